#include "model/CardInfoBO.h"

#include <algorithm>
#include <cctype>

namespace kesto {

namespace {
std::string upper(const Text& text) {
    std::string out = text.value_or("");
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

platform::ui::ImagePtr logoFor(const Text& type, const char* mastercard, const char* visa) {
    const std::string brand = upper(type);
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
