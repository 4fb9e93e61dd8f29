#include "merchant/infocards/InfoCard.h"

namespace kesto {

using platform::Value;

namespace {

Text textAt(const Value& page, const char* key) {
    const Value* value = page.isObject() ? page.find(key) : nullptr;
    return value && value->isText() ? Text(*value->asText()) : std::nullopt;
}

}  // namespace

std::shared_ptr<InfoCard> InfoCard::initInfoCardWithData(const Value& page) {
    auto card = std::make_shared<InfoCard>();
    card->titleText = textAt(page, "title");
    card->descriptionText = textAt(page, "description");
    card->imageUrl = textAt(page, "image");
    card->buttonText = textAt(page, "button");
    return card;
}

}  // namespace kesto
