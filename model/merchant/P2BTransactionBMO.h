#pragma once
// One merchant payment as the app works on it: its merchant and transaction,
// what the back end returns along the way (the card processor's id, the
// surcharge fee), the flags that tell the rest of the app a payment is under
// way, and where the customer returns afterwards. It also carries a merchant's
// purchase history, grouped by month.
//
// Every call to the merchant service is one operation here: it takes the ids
// and amounts it needs from its own records, asks a new TransactionDataHandler
// (with this object as the owner) to send it, and the reply is written back
// into this object before the caller's completion gets the Response. The
// object decides nothing about screens and shows nothing.
//
// Made with std::make_shared by whoever starts the payment; a running call
// keeps it alive until its reply. Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/loyalty/P2BMerchantInfo.h"
#include "backend/merchant/P2BTransactionOwner.h"
#include "backend/road/ResponseCompletion.h"
#include "backend/road/TransactionDataAccess.h"
#include "backend/road/iSerializableProtocol.h"
#include "model/merchant/MerchantNavigation.h"
#include "model/merchant/P2BTransactionInfo.h"

namespace kesto {

// How the confirm-and-pay screen acts when it opens.
namespace NotificationIdentifier {
inline constexpr int none = 0;
inline constexpr int pay = 1;
inline constexpr int reject = 2;
inline constexpr int show = 3;
}  // namespace NotificationIdentifier

// One month section of a purchase history: its label and its transactions.
using MonthSection = std::pair<std::string, std::vector<std::shared_ptr<P2BTransactionInfo>>>;

class P2BTransactionBMO : public iSerializableProtocol,
                          public P2BTransactionOwner,
                          public std::enable_shared_from_this<P2BTransactionBMO> {
public:
    std::string purchaseSettlementText;
    std::shared_ptr<P2BMerchantInfo> merchant = std::make_shared<P2BMerchantInfo>();
    std::shared_ptr<P2BTransactionInfo> transaction = std::make_shared<P2BTransactionInfo>();
    bool isPaymentProcess = false;
    bool isValidateMerchant = false;
    bool isPaymentProcessStatus = false;
    // Where her payment stands with the bank since her Pay. The pay screen
    // writes it in one step with her hold on what comes from outside
    // (P2bProcessPaymentViewController::toBankStage); the in-app coordinator
    // reads it for its order, and the shell asks the hold (OutcomeHold).
    enum class BankStage {
        // Not paid yet.
        notSent,
        // The bank has it: only its outcome answers it.
        atBank,
        // The card issuer's page for it is open; the bank has it again once
        // the page reports.
        issuerPage,
        // The bank turned it back to ask her for BankID again.
        bankIdAgain,
        // The bank answered: its outcome was shown to her, or a log-out, the
        // service-down screen or the bank's own BankID question took over. A
        // merchant app's payment stays atBank after its outcome is shown,
        // until its app is answered (which drops it).
        answered,
    };
    BankStage bankStage = BankStage::notSent;
    // The bank has it now (the card issuer's page does not count): a merchant
    // app's order dropped meanwhile waits for the bank's outcome, not
    // answered as before Pay.
    bool bankHasIt() const { return bankStage == BankStage::atBank; }
    std::string surchrgeFee;  // "5,00"
    std::string netsTransactionId;
    // Read from the reply ("false" gives NO, any other text YES); no flow
    // reads it: the transaction's secure3dUrl decides whether 3-D Secure runs.
    bool secureValidationRequired = false;
    int notificationIdentifier = NotificationIdentifier::none;
    int enumAplicationNavigation = MerchantNavigation::close;
    std::vector<MonthSection> datewiseGroupedTransactionArray;
    std::vector<std::shared_ptr<P2BTransactionInfo>> transactionHistoryContainerArray;
    // The last history page asked for came with its list of transactions (a
    // reply without one, or with something else there, cannot be read).
    bool transactionListRead = false;

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // P2BTransactionOwner
    MerchantType enumTypeOfMerchant() const override;
    void setTransactionIsNeedTobeRemoved(bool value) override;

    void loadTransactionHistoryForSalesUnitId(const std::string& saleUnitId, int fromIndex, int toIndex,
                                              ResponseCompletion completion);
    // The reply's order id replaces any order id held before; an amount in
    // the reply that does not read leaves the amount held (the one she paid).
    void loadTransactionHistoryDetailsWithCompletionHandler(ResponseCompletion completion);
    void rejectRequestForTransactionId(const std::string& transactionId, ResponseCompletion completion);
    void approveRequestForTransactionId(const std::string& requestId, ResponseCompletion completion);
    void fetchPendingTransactionDetailWithCompletionHandler(ResponseCompletion completion);
    // After 3-D Secure was passed (true) or when none was needed (false), by
    // merchant kind: the till process, the in-app process, or the
    // authenticate of a web shop, invoice or payment request.
    void authenticateRequestFor3DSecureStatus(bool passed, ResponseCompletion completion);
    void processPaymentForEcomAndPushNotificationForHandler(const std::shared_ptr<TransactionDataAccess>& handler,
                                                            bool passed, ResponseCompletion completion);
    // The two registrations (at a till, for a merchant app) offer the bank's
    // amount only when it is the amount asked (the transaction's amount when
    // the call is sent): a reply that gives another amount, or none (missing,
    // null, unreadable), leaves the payment with no amount to pay, which no
    // road pays. A registration that fails keeps the amount asked.
    void registerP2BWithCompletionHandler(ResponseCompletion completion);
    void initiateCheckOutWithCompletionHandler(ResponseCompletion completion);
    void registerInAppWithCompletionHandler(ResponseCompletion completion);
    void processInAppForTransactionId(const std::string& transactionId, ResponseCompletion completion);
    void validateMerchantWithCompletionHandler(ResponseCompletion completion);
    void fetchMerchantDetailWithCompletionHandler(ResponseCompletion completion);
    void archiveTransactionwithCompletionHandler(ResponseCompletion completion);
    void fetchInvoiceDetailwithCompletionHandler(ResponseCompletion completion);
    // The Response's result is a new P2BInvoiceSecureURLInfo, not this object.
    void fetchInvoiceSecureURLWithCompletionHandler(ResponseCompletion completion);

    // Adds one history page (reply dictionaries) to the history and groups
    // everything held by month: months newest first, arrival order inside.
    void createDateWiseSortedArrayofDictionariesFromDataArray(const platform::Value& page);
    // The list line of a payment: the status text and, for some statuses, " kr " and the amount.
    static std::string createPurchaseMessageFromTransctionAmount(const std::string& amount,
                                                                 const std::string& timeStamp, int status);
    // "100" for an active merchant, else the text to show the customer.
    std::string checkForBusinessUserStatus() const;

private:
    std::shared_ptr<TransactionDataAccess> newHandler();
    // `completion` of a registration sent for the amount held now: on a
    // registered reply the payment's amount is the reply's own, and only
    // when it is the amount asked; a reply that gives none offers nothing.
    ResponseCompletion takingAmountAsked(ResponseCompletion completion);
};

}  // namespace kesto
