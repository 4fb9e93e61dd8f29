/*
 * Decides whether the active info card is to be shown and, if so, fetches it.
 * checkAndfetchActiveInfoCardWithCompletionHandler looks the id up in the store of seen cards,
 * then asks the back end, and passes nullptr on when there is nothing to show. writeToObject turns
 * the reply into page models. The store is one joined text, read by isCardSeen and extended by
 * saveCardIDInLocalDBForCardID once the card has been closed.
 */
#include "merchant/infocards/P2BInfoCardBMO.h"

#include "backend/road/P2PDataHandlerFactory.h"
#include "foundation/ReplyText.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"
#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"

namespace kesto {

using platform::Value;

namespace {

constexpr const char* kSeparator = "||";

// The stored text of seen ids; nil when there is no store or no text in it.
Text storedIds() {
    const auto store = platform::UserDefaults::standard()->objectForKey(kInfoCardStoreKey);
    if (!store || !store->isObject()) return std::nullopt;
    const Value* ids = store->find(kInfoCardIdsKey);
    // A value of another type counts as no store, so the next save starts a new list in its place.
    if (!ids || !ids->isText()) return std::nullopt;
    return *ids->asText();
}

// Compares whole pieces, so "12" is not found in "112||7". In "7||12" the first piece ends at 1,
// the next starts at 3 and matches.
bool holdsPiece(const std::string& joined, const std::string& cardId) {
    size_t start = 0;
    while (true) {
        const size_t end = joined.find(kSeparator, start);
        if (joined.compare(start, end == std::string::npos ? std::string::npos : end - start, cardId) == 0)
            return true;
        if (end == std::string::npos) return false;
        // The 2 is the length of kSeparator, and the two must change together. When the text ends
        // in a separator, start equals its size, which compare still accepts.
        start = end + 2;
    }
}

}  // namespace

Value P2BInfoCardBMO::readObject(const std::optional<Value>&) const { return Value::object(); }

void P2BInfoCardBMO::writeToObject(const Value& object, const std::optional<Value>&) {
    if (!object.isObject()) return;
    // The id asked for stands; the reply's id is taken only by a card that had none.
    if (!infoCardIdString) {
        if (const Value* id = object.find("infoCardId")) infoCardIdString = id->describe();
    }
    if (auto date = ReplyText::textOnly(object.find("publishedDate"))) publishedDateString = std::move(date);
    const Value* cardTemplate = object.find("infoCardTemplate");
    // A reply without a template has given its id and date by now, but leaves the pages and the
    // name as they were.
    if (!cardTemplate || cardTemplate->isNull()) return;
    // The pages lie under infoCardTemplate, infocard, page. A step of the wrong type gives
    // nullptr, so the reply then yields a name but no pages.
    const Value* card = cardTemplate->isObject() ? cardTemplate->find("infocard") : nullptr;
    const Value* pages = card && card->isObject() ? card->find("page") : nullptr;
    const std::string language = infoCardLanguage();
    if (pages && pages->isArray()) {
        for (const Value& entry : pages->elements()) {
            auto page = std::make_shared<P2BInfoCardPageModel>();
            // A page without this language is still a page, with nothing on it.
            if (const Value* inLanguage = entry.isObject() ? entry.find(language) : nullptr)
                page->writeToObject(*inLanguage, std::nullopt);
            // The list is made with the first page, so an empty "page" array leaves it nil and the
            // card screen falls back to its fixed number of blank pages.
            if (!infoCardPages) infoCardPages.emplace();
            infoCardPages->push_back(std::move(page));
        }
    }
    if (auto name = ReplyText::textOnly(object.find("infoCardName"))) cardNameString = std::move(name);
}

std::string P2BInfoCardBMO::infoCardLanguage() {
    const auto languages = platform::DeviceInfo::current().preferredLanguages();
    // "nb-NO" gives "nb"; "da-DK" gives "en". The test for an empty list must come first, since
    // front() needs an element.
    return !languages.empty() && languages.front().find("nb") != std::string::npos ? "nb" : "en";
}

void P2BInfoCardBMO::checkAndfetchActiveInfoCardWithCompletionHandler(ResponseCompletion handler) {
    // This id is kept through the fetch, because writeToObject does not replace one that is set,
    // and it is the id the card screen later records as seen.
    infoCardIdString = Utils::getInfoCardId();
    auto self = shared_from_this();
    checkLocalDBForInfoCardID(infoCardIdString, [self, handler](bool skip, const Text&) {
        if (skip) {
            if (handler) handler(nullptr);
            return;
        }
        self->fetchInfoCardDetailsWithCompletionHandler([self, handler](const std::shared_ptr<Response>& response) {
            self->processInfoCardDetailsResponse(response, handler);
        });
    });
}

void P2BInfoCardBMO::checkLocalDBForInfoCardID(const Text& cardId,
                                               const std::function<void(bool, const Text&)>& handler) {
    if (!cardId || cardId->empty() || *cardId == "null" || *cardId == "(null)") {
        handler(true, std::nullopt);
        return;
    }
    // Capturing by reference works because the lookup calls its handler before it returns. A
    // lookup that answered later would need copies.
    cardAvaialbleInLocalDBForCardID(cardId, [&](bool seen) { handler(seen, seen ? std::nullopt : cardId); });
}

void P2BInfoCardBMO::cardAvaialbleInLocalDBForCardID(const Text& cardId, const std::function<void(bool)>& handler) {
    handler(cardId && isCardSeen(*cardId));
}

bool P2BInfoCardBMO::isCardSeen(const std::string& cardId) {
    const Text ids = storedIds();
    return ids && holdsPiece(*ids, cardId);
}

void P2BInfoCardBMO::fetchInfoCardDetailsWithCompletionHandler(ResponseCompletion handler) {
    auto dataHandler = P2PDataHandlerFactory::createApplictionDataHandlerForType(0, shared_from_this());
    if (!dataHandler) {
        if (handler) handler(nullptr);
        return;
    }
    dataHandler->fetchInfoCardDetailsForInfoCardID(Utils::getInfoCardId(), std::move(handler));
}

void P2BInfoCardBMO::processInfoCardDetailsResponse(const std::shared_ptr<Response>& response,
                                                    const ResponseCompletion& handler) {
    // A failed answer and a missing one both become nullptr, so the caller has one case to test.
    if (handler) handler(response && response->isSuccess() ? response : nullptr);
}

void P2BInfoCardBMO::saveCardIDInLocalDBForCardID(const Text& cardId) {
    const std::string id = cardId.value_or("");
    const Text stored = storedIds();
    // With "7" stored, saving "12" gives "7||12". Duplicates are not looked for: saving "7" again
    // adds a second piece, which the lookup treats like the first.
    const std::string joined = stored ? *stored + kSeparator + id : id;
    auto defaults = platform::UserDefaults::standard();
    defaults->setObject(Value::object({{kInfoCardIdsKey, Value(joined)}}), kInfoCardStoreKey);
    defaults->synchronize();
}

}  // namespace kesto
