#pragma once
// The info card that is active now, as the tab screen asks after a log-on
// whether to show it: the card's id (from the log-on answer), whether this
// phone has seen it, its pages fetched from the back end in the customer's
// language, and the store of the cards seen on this phone.
//
// The store is the user-defaults key "INFOCARD": a dictionary whose one key
// "infoCardIds" holds the ids of the cards closed or finished on this phone,
// in the order they were seen, joined with "||". Nothing removes an id, and
// logging out leaves the store alone.
//
// Made (std::make_shared) by the tab screen for one check; a running fetch
// keeps it alive, the reply is written into it, and it is handed to the info
// card screen as that screen's card. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/ResponseCompletion.h"
#include "backend/road/iSerializableProtocol.h"
#include "foundation/Types.h"
#include "merchant/infocards/P2BInfoCardPageModel.h"
#include "shell/FeatureScreens.h"

namespace kesto {

inline constexpr const char* kInfoCardStoreKey = "INFOCARD";
inline constexpr const char* kInfoCardIdsKey = "infoCardIds";

class P2BInfoCardBMO : public iSerializableProtocol,
                       public InfoCardLookup,
                       public std::enable_shared_from_this<P2BInfoCardBMO> {
public:
    using Pages = std::vector<std::shared_ptr<P2BInfoCardPageModel>>;

    Text infoCardIdString;
    Text cardNameString;
    Text publishedDateString;
    // Nil until a reply with a template arrives.
    std::optional<Pages> infoCardPages;

    // An empty dictionary: the card is never sent.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
    // Fills the card from the reply's "result": the pages of the template in
    // the customer's language (infoCardLanguage), the name and the date.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;

    // The one check the tab screen makes: the handler gets the answer whose
    // result is this card, filled, when the active card is to be shown; nil
    // when there is no active card, this phone has seen it, or the fetch did
    // not succeed (nothing is shown to the customer then).
    void checkAndfetchActiveInfoCardWithCompletionHandler(ResponseCompletion handler) override;
    // An id that is nil, empty, "null" or "(null)" is skipped (skip YES, no
    // id); otherwise the store decides.
    void checkLocalDBForInfoCardID(const Text& cardId, const std::function<void(bool skip, const Text& cardId)>& handler);
    // Whether the store holds the id as one of its "||" pieces, character for
    // character.
    void cardAvaialbleInLocalDBForCardID(const Text& cardId, const std::function<void(bool seen)>& handler);
    // Asks the back end for the active card's details; the reply's "result"
    // is written into this object.
    void fetchInfoCardDetailsWithCompletionHandler(ResponseCompletion handler);
    // The answer on success ("9000"), nil for anything else.
    void processInfoCardDetailsResponse(const std::shared_ptr<Response>& response, const ResponseCompletion& handler);
    // Records the card as seen on this phone (the card screen, when she closes
    // or finishes it) and writes the store through at once.
    void saveCardIDInLocalDBForCardID(const Text& cardId);

    // The store's pieces, for whoever reads the store.
    static bool isCardSeen(const std::string& cardId);
    // "nb" when the first preferred language contains "nb", else "en".
    static std::string infoCardLanguage();
};

}  // namespace kesto
