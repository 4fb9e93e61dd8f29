#pragma once
// Finds businesses (merchant sale units) by a search text near the customer's
// position, 25 at a time, and hands the accumulated results to its caller as
// one titled section (BusinessSearchSection, service tag 1529, code 0 in every
// case). The caller sets strSearchUnit before every call, and for a new text
// also resets the window to 1..25 and empties the list first.
//
// One page request runs at a time. A call made while one runs is not lost:
// the running request's reply is dropped once it arrives (it belongs to an
// older text, or to a list the caller has since emptied) and the latest call
// is sent in its place, so the section reported always belongs to the latest
// text. Failures all end in the no-result section; 1003 and 1031 log out and
// 4060 shows the service-down screen on the way.
//
// Made with std::make_shared and owned by the picker; the request refers back
// weakly. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/loyalty/P2BMerchantInfo.h"
#include "backend/loyalty/P2BSearchUserWebAcess.h"
#include "backend/road/BaseBO.h"

namespace kesto {

class P2BSearchBusinessUnitBL : public BaseBO {
public:
    static constexpr int kPageSize = 25;
    static constexpr const char* kNoRecordBusiness = "No record business";

    P2BSearchBusinessUnitBL() = default;
    ~P2BSearchBusinessUnitBL() override;

    std::string strSearchUnit;
    long intStartIndex = 1;
    long intEndIndex = kPageSize;
    std::vector<std::shared_ptr<P2BMerchantInfo>> arrAllP2brasactionList;

    bool isBusy() const { return busy_; }

    // Fetches the next page for strSearchUnit; the block hears (section or
    // nothing, 0, 1529). While a page runs the call waits (see above).
    void callWebserviceGetAllSearchUnitPaginationSearchTextwithBlock(WebserviceCallback block);
    // Cancels the request under way and any waiting call; the block hears nothing.
    void cancelAllOperation();

    void checkErrorMessageForWebservice(const CallOutcome& outcome, int32_t tag) override;
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

    // A distance in metres as the list shows it: up to 999 the number with a
    // decimal comma and " m"; above, kilometres with two decimals and " km".
    static std::string distanceText(const std::string& metres);
    // One "result" entry as a business (a till).
    static std::shared_ptr<P2BMerchantInfo> merchantFromEntry(const platform::Value& entry);

private:
    void send();
    void errorInSearchWebservice();
    void setNoRecordForMercantSearch();
    // Ends the running request; YES when a waiting call was sent in its place.
    bool finishAndRunWaiting();

    bool busy_ = false;
    bool waiting_ = false;
    std::shared_ptr<P2BSearchUserWebAcess> webAccess_;
};

}  // namespace kesto
