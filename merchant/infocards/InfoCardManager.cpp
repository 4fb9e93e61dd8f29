/*
 * Asks for the active card and, as a separate step, turns a reply into InfoCards. The call hands
 * the whole reply to the kept block without reading the pages; initWithInfoCardsDictionary fills
 * the name, date and pages from such a reply.
 */
#include "merchant/infocards/InfoCardManager.h"

#include "foundation/ReplyText.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"

namespace kesto {

using platform::Value;

namespace {

// One step down the reply. A null parent, a parent that is no object, a missing key and a null
// value all give nullptr, so steps can be nested without checks between them.
const Value* cardEntry(const Value* parent, const char* key) {
    const Value* value = parent && parent->isObject() ? parent->find(key) : nullptr;
    return value && !value->isNull() ? value : nullptr;
}

}  // namespace

std::string InfoCardManager::infoCardLanguage() {
    const auto languages = platform::DeviceInfo::current().preferredLanguages();
    const std::string first = languages.empty() ? "" : languages.front();
    // Whole codes are compared, so "nn-NO" or an empty list gives "en".
    return first == "nb-NO" || first == "nb" || first == "NB" ? "nb" : "en";
}

void InfoCardManager::initWithInfoCardsDictionary(const Value& reply) {
    const Value* card = cardEntry(cardEntry(cardEntry(&reply, "result"), "infoCardTemplate"), "infocard");
    // A new reply replaces the old pages; one without a page list leaves none.
    infoCardPages.clear();
    const std::string language = infoCardLanguage();
    if (const Value* pages = cardEntry(card, "page"); pages && pages->isArray()) {
        for (const auto& entry : pages->elements()) {
            const Value* inLanguage = cardEntry(&entry, language.c_str());
            // A page lacking the language still takes its place, so the pages keep the reply's
            // count and order.
            infoCardPages.push_back(InfoCard::initInfoCardWithData(inLanguage ? *inLanguage : Value::object()));
        }
    }
    cardNameString = ReplyText::textOnly(cardEntry(card, "infoCardName"));
    publishedDateString = ReplyText::textOnly(cardEntry(card, "publishedDate"));
}

void InfoCardManager::getActiveInfoCardDetailsgetActiveInfoCardDetailsForTokenID(const Text& tokenId,
                                                                               const Text& infoCardId, Answer block) {
    setBlockWebserviceCallback(std::move(block));
    // Kept as a member so it lives while the call runs.
    if (!utilityServiceAccess_) utilityServiceAccess_ = std::make_shared<UtilityServiceAccess>();
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    (void)utilityServiceAccess_->getActiveInfoCardDetailsForTokenID(
        tokenId, infoCardId, [weakSelf](const CallOutcome& outcome) {
            // Held for the whole answer: the caller may drop the reader in its block.
            auto self = std::static_pointer_cast<InfoCardManager>(weakSelf.lock());
            if (!self) return;
            // Released before the outcome is passed on, so a request started from the block gets
            // its own access object and this line can't drop it.
            self->utilityServiceAccess_.reset();
            self->checkErrorMessageForWebservice(outcome, ServiceTag::activeInfoCardDetails);
        });
}

void InfoCardManager::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    // A local copy, which stays valid even if the block replaces the kept one while running.
    auto block = blockWebserviceCallback();
    if (!block || tag != ServiceTag::activeInfoCardDetails) return;
    block(reply ? *reply : Value(), 0, tag);
}

}  // namespace kesto
