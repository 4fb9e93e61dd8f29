/*
 * Copies four texts from a page dictionary into the page, each independently of the others, so a
 * partly filled dictionary still gives a page.
 */
#include "merchant/infocards/P2BInfoCardPageModel.h"

namespace kesto {

using platform::Value;

Value P2BInfoCardPageModel::readObject(const std::optional<Value>&) const { return Value::object(); }

void P2BInfoCardPageModel::writeToObject(const Value& object, const std::optional<Value>&) {
    if (!object.isObject()) return;
    // For a new page, {"title": "Hi"} sets infoCardTitle and leaves the other three texts nil.
    auto apply = [&](const char* key, Text& field) {
        const Value* value = object.find(key);
        if (value && value->isText()) field = *value->asText();
    };
    apply("title", infoCardTitle);
    apply("description", infoCardDescription);
    apply("image", infoCardImageURL);
    apply("button", infoCardButtontext);
}

}  // namespace kesto
