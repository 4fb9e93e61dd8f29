#pragma once
// One page of the info card as the older reader reads it: the title, the
// text, the picture's address and the button's caption, taken as they stand
// from one page dictionary of the card's template ("title", "description",
// "image", "button"). A value that is no text reads as nil.
//
// Plain value object, made by InfoCardManager and shown by a
// CardContentViewController. Main thread only.
#include <memory>

#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto {

class InfoCard {
public:
    static std::shared_ptr<InfoCard> initInfoCardWithData(const platform::Value& page);

    Text titleText;
    Text descriptionText;
    Text imageUrl;
    Text buttonText;
};

}  // namespace kesto
