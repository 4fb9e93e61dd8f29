#pragma once
// The payment another app on the phone asks for by opening this app's URL:
// the request read from the URL's query, the checks it must pass (in their
// order), the status codes the merchant app is answered with, and the
// fallback URL that carries the answer back. One request at a time: a new
// URL replaces the previous one, and nothing of an earlier request (its
// fallback URL above all) survives into a new one.
//
// The query is split into its items first and each name and value is
// percent-decoded once, so an escaped "&", "=" or "?" inside a value stays in
// that value. A value that does not decode to UTF-8 text reads as empty.
//
// One instance for the process (sharedManager); main thread only.
#include <optional>
#include <string>
#include <vector>

#include "backend/merchant/InAppStatus.h"
#include "backend/road/BaseBO.h"

namespace kesto {

// What the application delegate and the passcode screens may be told about a
// merchant app's payment. Every method is optional and nothing sends them.
class InAppPaymentProcessManager_Delegate {
public:
    virtual ~InAppPaymentProcessManager_Delegate() = default;
    // Nothing in the app calls them.
    virtual void errorUserDetail(const std::string& /*errorCode*/) {}
    virtual void errorInprocessPayment(const std::string& /*errorCode*/) {}
    virtual void getPaymentrequestidNavigateToReceiptPage() {}
};

class InAppPaymentProcessManager {
public:
    // One item of a URL's query: its name and its value, both decoded; no
    // value for an item without "=".
    struct QueryItem {
        std::string name;
        std::optional<std::string> value;
    };

    static InAppPaymentProcessManager& sharedManager();
    // A fresh record, and the time limit back to 0.
    static void resetForTests();

    std::string versionNumberString;
    std::string actionString;  // "sale", "reserve" or ""
    std::string appIdString;
    std::string amountString;  // minor units; digits only once the request passed its checks
    std::string orderIdString;
    std::string merchantSerialNumberString;
    std::string fallbackUrlString;
    std::string messageString;
    std::string dataString;
    std::string appIdentifierString;
    std::string transactionIdString;
    std::string errorMessageString;
    int inAppTransactionTimeout = 0;  // seconds
    // The back-end code of the customer's details, for whoever reads it.
    std::string errorCode;
    // Receives the customer's details that getUserDetails fetches.
    BaseBO::WebserviceCallback onRequestCompletion;
    // Every name and value of the last query decoded (a malformed escape or
    // text that is not UTF-8 makes the request invalid).
    bool queryDecodes = true;

    // Empties the request values; the app identifier, transaction id, error
    // message and time limit stay.
    void clearAllData();
    // Clears the request and reads the URL's query into it.
    void readUrl(const std::string& url);
    // Takes the request values (and whether they decoded) and the app
    // identifier of a link read on its own (the source application's, or the
    // query's "appIdentifier"); the transaction id, error message and time
    // limit stay.
    void takeRequestOf(const InAppPaymentProcessManager& read);
    // Fills the request from query items: a known name sets its field (an
    // item without a value sets it empty), a repeated name keeps the last.
    void parseUrlComponents(const std::vector<QueryItem>& items);
    // Every check in order; the first failure makes the request invalid.
    bool isInAppDataValid();
    bool isActionSale() const { return actionString == "sale" || actionString == "reserve"; }
    // Minor units: digits (plain spaces ignored), at least 100 and at most 99999999.
    static bool isAmountValid(const std::string& amount);
    static bool isWhiteSpacePresent(const std::string& text);
    // Whether the text holds a control character (U+0000 to U+001F, U+007F to
    // U+009F); with `whiteSpaceAllowed`, the ones that are white space (tab,
    // the line breaks, vertical tab, form feed) do not count.
    static bool isControlCharacterPresent(const std::string& text, bool whiteSpaceAllowed = false);
    // Whether an answer may be opened at `address`: it holds no control
    // character and names a scheme, and not one that would run a script, show
    // data or a local file, or open a page in place of the merchant's app.
    // Schemes compare without regard to case.
    static bool isAppAddress(const std::string& address);
    // The fallback URL with the answer appended; "" without a fallback URL.
    std::string getFallbackUrlWithIsSuccessStatus(bool success, const std::string& status) const;
    // The text with each percent escape replaced; nullopt when an escape is
    // malformed or the result is not UTF-8.
    static std::optional<std::string> decodeURLString(const std::string& text);
    // Every byte but ASCII letters, digits and "-_.~" as %XX.
    static std::string escape(const std::string& text);
    // ---- the operations nothing in the app calls
    // Fills the request from the pieces of a decoded query split on "&": each
    // piece takes the first key it begins with (in the order version, action,
    // appID, amount, orderID, message, merchantSerialNumber, data,
    // fallbackURL, appIdentifier) and the text between its first "=" and the
    // next "=" as the value (empty without "=").
    // Nothing in the app calls it.
    void parseUrlComponentsLowerversion7(const std::vector<std::string>& pieces);
    // The escaping of the fallback URL's answer.
    // Nothing in the app calls it.
    static std::string encodeUrlString(const std::string& text) { return escape(text); }
    // Each " " as "%20", and back.
    // Nothing in the app calls them.
    static std::string encodecomponent(const std::string& text);
    static std::string decodecomponent(const std::string& text);
    // Fetches the customer's details and hands the outcome to onRequestCompletion.
    // Nothing in the app calls it.
    void getUserDetails();
    // Does nothing: the fee and the transaction id come with the registration.
    // Nothing in the app calls it.
    void callWebserviceForTransactionFeeAndTransactionId() {}
    // The time limit from the configured minutes (below 1: 5 minutes).
    // Nothing in the app calls it.
    void setTimeoutFromMinutes(int minutes) { inAppTransactionTimeout = (minutes < 1 ? 5 : minutes) * 60; }

private:
    // Sets the field a query key names; "action" is mapped to "sale",
    // "reserve" or "". Any other name is ignored.
    void setQueryValue(const std::string& name, const std::string& value);
};

}  // namespace kesto
