/*
 * Turns one page dictionary into an InfoCard, reading each field on its own, so a value that is no
 * text empties that field and leaves the others.
 */
#include "merchant/infocards/InfoCard.h"

#include "foundation/ReplyText.h"

namespace kesto {

using platform::Value;

std::shared_ptr<InfoCard> InfoCard::initInfoCardWithData(const Value& page) {
    auto card = std::make_shared<InfoCard>();
    card->titleText = ReplyText::textOnly(page.find("title"));
    card->descriptionText = ReplyText::textOnly(page.find("description"));
    card->imageUrl = ReplyText::textOnly(page.find("image"));
    card->buttonText = ReplyText::textOnly(page.find("button"));
    return card;
}

}  // namespace kesto
