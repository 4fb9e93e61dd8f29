#pragma once
// The older reader of the active info card, which only the tab screen's
// loadInfoCardView starts (and no screen of the app calls that): it asks for
// the card over the older road ("login/getActiveInfoCardDetails" with the
// token and the active card's id in the body, the loading overlay showing)
// and reads the pages of a reply in the customer's language.
//
// The language is "nb" when the phone's first preferred language is exactly
// "nb-NO", "nb" or "NB", otherwise "en". The card's name and date are read
// from inside "infocard", where this reader looks for them.
//
// Made (std::make_shared) by its caller, who keeps it while the call runs;
// the call refers back weakly. Main thread only.
#include <memory>
#include <vector>

#include "backend/road/BaseBO.h"
#include "merchant/infocards/InfoCard.h"
#include "shell/FeatureScreens.h"

namespace kesto {

class UtilityServiceAccess;

class InfoCardManager : public BaseBO, public OlderInfoCardReader {
public:
    Text cardNameString;
    Text publishedDateString;
    std::vector<std::shared_ptr<InfoCard>> infoCardPages;

    // Reads "result" → "infoCardTemplate" → "infocard" → "page" of the whole
    // reply: each page's entry in the customer's language becomes an
    // InfoCard (a page without that language, an empty one).
    void initWithInfoCardsDictionary(const platform::Value& reply) override;
    // Keeps `block` as this object's block and asks for the card; the id
    // sent is the session's active card id (the argument is not used).
    void getActiveInfoCardDetailsgetActiveInfoCardDetailsForTokenID(const Text& tokenId, const Text& infoCardId,
                                                                  Answer block) override;
    // On success (the card's tag): the block gets the whole reply, 0 and the tag.
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

    static std::string infoCardLanguage();

private:
    std::shared_ptr<UtilityServiceAccess> utilityServiceAccess_;
};

}  // namespace kesto
