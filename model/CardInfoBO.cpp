/*
 * Chooses a card's brand logo from the type stored in the card; both lookups share one helper and
 * differ only in the image names they pass.
 */
#include "model/CardInfoBO.h"

#include "platform/TextCompare.h"

namespace kesto {

namespace {
platform::ui::ImagePtr logoFor(const Text& type, const char* mastercard, const char* visa) {
    // A nil type becomes "", which matches neither brand and yields nullptr.
    const std::string brand = platform::TextCompare::uppercased(type.value_or(""));
    if (brand == "MASTERCARD") return platform::ui::Image::named(mastercard);
    if (brand == "VISA") return platform::ui::Image::named(visa);
    return nullptr;
}
}  // namespace

platform::ui::ImagePtr CardInfoBO::getCardTypeImage(const Text& /*cardType*/) const {
    return logoFor(strCardType, "logo_mastercard", "logo_visa");
}

platform::ui::ImagePtr CardInfoBO::getCardSmallTypeImage(const Text& /*cardType*/) const {
    return logoFor(strCardType, "logo_mastercard_small", "logo_visa_small");
}

}  // namespace kesto
