#pragma once
// The app-wide business object of the newer request road: the unread counts
// of the tabs (people, groups, purchases) and the customer's choice to receive
// invoices in the app. One lives in the application delegate for the whole
// process (made at launch through ShellServices::makeApplicationBMO) and is
// read by the tab bar and the screens that show a count.
//
// Each call gets an application data handler made for this object, which
// writes a successful reply's "result" into it (writeToObject); a failure
// leaves the counts as they were. Counts the reply leaves out, or sends as
// null, keep their earlier values.
//
// Ownership: made with std::make_shared (the data handler holds it as its
// result object while a call runs). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "backend/road/ResponseCompletion.h"
#include "backend/road/iSerializableProtocol.h"
#include "shell/LaunchServices.h"

namespace kesto {

class ApplicationBMO : public std::enable_shared_from_this<ApplicationBMO>,
                       public iSerializableProtocol,
                       public ApplicationBMOAccess {
public:
    // POSTs to "profile/getUnreadCounts"; the handler gets the whole answer.
    void fetchUnreadCountForAllTabsWithCompletionHandler(ResponseCompletion handler) override;
    // POSTs to "profile/invoice/true" or ".../false"; the handler gets the
    // answer's reply information (nil when there is no answer object).
    void updateReceiveInvoiceStatus(bool optIn, ResponseInfoCompletion handler) override;

    // A new empty dictionary.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
    // Fills the counts from a reply's "result" (see the class comment).
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;

    std::optional<std::string> peopleUnreadCount() const override { return peopleUnreadCount_; }
    std::optional<std::string> groupUnreadCount() const override { return groupUnreadCount_; }
    // Kept but read by nobody: the purchases tab shows duePaymentsUnreadCount.
    std::optional<std::string> purchaseUnreadCount() const { return purchaseUnreadCount_; }
    std::optional<std::string> duePaymentsUnreadCount() const override { return duePaymentsUnreadCount_; }

private:
    std::optional<std::string> peopleUnreadCount_;
    std::optional<std::string> groupUnreadCount_;
    std::optional<std::string> purchaseUnreadCount_;
    std::optional<std::string> duePaymentsUnreadCount_;
};

}  // namespace kesto
