#pragma once
// One page of an info card, in the language the card was read in: its
// title, text, the address of its picture and its button caption, and the
// picture itself once the card screen has fetched it (nil until then).
//
// Shared (std::shared_ptr) by the card's page list; the card screen sets the
// picture. Main thread only.
#include <optional>
#include <string>

#include "backend/road/iSerializableProtocol.h"
#include "foundation/Types.h"
#include "platform/ui/Image.h"

namespace kesto {

class P2BInfoCardPageModel : public iSerializableProtocol {
public:
    Text infoCardTitle;        // "title"
    Text infoCardButtontext;   // "button": the page button's caption
    Text infoCardImageURL;     // "image": where the page's picture is
    Text infoCardDescription;  // "description"
    platform::ui::ImagePtr infoCardImage;

    // An empty dictionary: a page is never sent.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
    // Fills the page from one page dictionary; a key that is missing, null or
    // not a text changes nothing.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
};

}  // namespace kesto
