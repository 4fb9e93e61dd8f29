#pragma once
// The customer's loyalty memberships: one programme entry (LoyaltyBO), built
// from the list reply and able to save its member id, and the list loader
// (LoyaltyBL), which fetches the programmes, builds the two sections the list
// screen shows (her memberships first, then the programmes she can join) and
// deletes memberships, several in one request.
//
// Both report finished calls through the one block BaseBO keeps: (nil, 0,
// tag) on success, (nil, code, tag) on failure; neither shows anything. The
// list screen owns the loader; the edit screen works on one entry of it.
// Each keeps its service object from the first call on. Main thread only.
#include "backend/loyalty/LoyaltyWebAcessBL.h"
#include "backend/road/BaseBO.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesto {

class LoyaltyBO : public BaseBO {
public:
    std::string strLoyaltyId;
    std::string strLoyaltyName;
    std::string strLoyaltyDes;
    // "<logo id>/<update time's digits>"; empty without a picture.
    std::string strLoyaltyImageUrl;
    std::string strMemberId;
    // Unset when not enrolled, or when the back end gave none.
    std::optional<std::string> strEnrolmentNumber;
    // "ADD" when not enrolled, "EDIT" when enrolled.
    std::string strAction;
    bool loyaltyType = false;

    // Fills id, name, description and picture from an "availableLoyalty" item.
    void parserLoyaltyObject(const platform::Value& item);
    // Saves `memberId`: an "ADD" item or an "EDIT" item by strAction (tag 1555).
    void addUpdateDeleteWithText(const std::string& memberId, WebserviceCallback block);
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    void chekMemoryForWebAcessLayer();

    // The membership item a save sends.
    platform::Value saveItem(const std::string& memberId) const;
    // The membership item a deletion sends.
    platform::Value deleteItem() const;

private:
    std::shared_ptr<LoyaltyWebAcessBL> webAcessLoyalty_;
};

class LoyaltyBL : public BaseBO {
public:
    // One section: its localised title and its entries.
    using Section = std::pair<std::string, std::vector<std::shared_ptr<LoyaltyBO>>>;

    std::vector<Section>& arrListLoyalty() { return arrListLoyalty_; }
    void setArrListLoyalty(std::vector<Section> sections) { arrListLoyalty_ = std::move(sections); }

    // Loads the programmes and memberships (tag 1556); the sections are rebuilt on success only.
    void retriveAllLoyaltyWithBlock(WebserviceCallback block);
    // Deletes the memberships of `entries` in one request (tag 1555).
    void deleteLoyalty(const std::vector<std::shared_ptr<LoyaltyBO>>& entries, WebserviceCallback block);
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    // Rebuilds the sections from a list reply.
    void parserDetailofLoyalty(const platform::Value& reply);
    void removeRequest();
    void checkmemoryForLoyalty();

    // The localised titles of the two sections.
    static std::string enrolledTitle();
    static std::string availableTitle();

private:
    std::vector<Section> arrListLoyalty_;
    std::shared_ptr<LoyaltyWebAcessBL> webAcessLoyalty_;
};

}  // namespace kesto
