#pragma once
// The common base of the business objects that talk to the back end over the
// older request road. A business object starts a call on one of the service
// classes, and its completion hands the call's outcome together with the
// call's service tag to the reply check here, which decides in one place for
// the whole app whether the answer is a success, a failure without a reply, an
// unreadable reply or a service code, reads the code from the right place of
// the reply and then calls the subclass's success parser or reports one code.
//
// A failure is reported through the object's one stored block, or, when none
// is stored, through the error hook of an object that implements
// WebServiceErrorHook (an object that does not hears nothing). The check shows
// nothing itself: alerts and forced logouts are the caller's business, except
// in the list loaders' helper manageErrorIncaseoflazyLoading.
//
// The base also holds the small helpers all business objects share: the
// null-to-empty rule, the en_US date helpers, the group-member look-ups and the
// equal share of an expense.
//
// Business objects are made with std::make_shared and owned by a screen, the
// tab bar or a shared instance; blocks they hand to service objects they keep
// refer back weakly (weak_from_this), so a call that never answers keeps
// nothing alive. Where the call owns its service object instead (the object
// only knows it), the block may hold the object (completionFor): ownership
// then runs one way and ends with the call.
// Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/CallOutcome.h"
#include "foundation/Types.h"
#include "platform/TextCompare.h"
#include "platform/Value.h"

namespace kesto {

// The service tags of the business objects' calls: every call passes its tag
// to the reply check and gets it back as the block's third argument, so one
// screen can tell apart the answers of several calls. Alert tags are another
// number space.
namespace ServiceTag {
inline constexpr int32_t createGroup = 1500;
inline constexpr int32_t editGroup = 1501;
inline constexpr int32_t fetchAllGroups = 1504;
inline constexpr int32_t fetchAllParticipants = 1505;
// The group-message page: its failures reach the success parser (its business
// object's failure hook).
inline constexpr int32_t fetchAllGroupChat = 1507;
inline constexpr int32_t sendMessageToUser = 1508;
inline constexpr int32_t addExpense = 1509;
inline constexpr int32_t editExpense = 1510;
inline constexpr int32_t fetchAllExpensesByParticipant = 1512;
inline constexpr int32_t fetchSettlementExpense = 1515;
inline constexpr int32_t removeExpense = 1516;
inline constexpr int32_t fetchAllExpenseDistribution = 1518;
inline constexpr int32_t markAsSettled = 1519;
inline constexpr int32_t markAsSettledAllForAdmin = 1520;
inline constexpr int32_t deleteGroup = 1523;
inline constexpr int32_t searchP2PProfile = 1524;
inline constexpr int32_t searchSaleUnitWithLocation = 1529;
inline constexpr int32_t fetchGroupBurden = 1533;
inline constexpr int32_t checkGroupBurdenIntegrity = 1535;
inline constexpr int32_t recentMessages = 1536;
inline constexpr int32_t searchRecentMessages = 1537;
// Read by the customer profile itself, without the reply check.
inline constexpr int32_t userDetails = 1538;
inline constexpr int32_t fetchLimits = 1539;
inline constexpr int32_t updateProfilePhoto = 1541;
inline constexpr int32_t logOut = 1542;
inline constexpr int32_t deleteProfile = 1543;
inline constexpr int32_t updateEmailAddress = 1550;
inline constexpr int32_t messagesByUser = 1552;
inline constexpr int32_t sendGroupChatMessage = 1553;
inline constexpr int32_t rejectRequestPayment = 1554;
inline constexpr int32_t enrollLoyaltyDetails = 1555;
inline constexpr int32_t getUserLoyalty = 1556;
inline constexpr int32_t transactionDetails = 1557;
inline constexpr int32_t receivePendingTransaction = 1558;
inline constexpr int32_t initializePSP = 1564;
inline constexpr int32_t deletePaymentCard = 1565;
inline constexpr int32_t updatePaymentCard = 1566;
inline constexpr int32_t addPaymentCard = 1567;
inline constexpr int32_t userDetailsForNotification = 1568;
inline constexpr int32_t unauthorizedToken = 1575;
inline constexpr int32_t bankIdURL = 1577;
inline constexpr int32_t updateNotificationToken = 1578;
inline constexpr int32_t surchargeFeeForPerson = 1580;
inline constexpr int32_t surchargeFeeForMerchant = 1581;
inline constexpr int32_t registerPayment = 1582;
inline constexpr int32_t payment = 1583;
inline constexpr int32_t activeInfoCardDetails = 12121223;

// The tags whose replies carry their code in the "responseInfo" envelope;
// every other tag reads the top-level "errorCode".
inline constexpr int32_t envelopedTags[] = {1547, 1548, 1569, 1571, 1572,
                                            1573, 1574, 1576, 1579, activeInfoCardDetails};
bool isEnveloped(int32_t tag);

// The payment calls whose failure a screen hears (errorForSendAndRequestMoney)
// before the error alert.
inline constexpr int32_t sendAndRequestMoneyTags[] = {1521, 1522, 1532, 1544};
}  // namespace ServiceTag

// The failure hook of a business object that keeps no block. Only objects
// that implement it hear failures without a block; the reply check asks for
// it by interface.
class WebServiceErrorHook {
public:
    virtual ~WebServiceErrorHook() = default;
    // (code, service tag, message); the reply check always passes "".
    virtual void webServiceError(int32_t code, int32_t tag, const std::string& message) = 0;
};

class BaseBO : public std::enable_shared_from_this<BaseBO> {
public:
    // The block's first argument: empty for nil; an enveloped reply's message
    // as std::string; on success whatever result object the subclass hands on.
    using WebserviceObject = std::any;
    // (object, code, service tag).
    using WebserviceCallback = std::function<void(const WebserviceObject& object, int32_t code, int32_t tag)>;

    BaseBO() = default;
    virtual ~BaseBO() = default;
    BaseBO(const BaseBO&) = delete;
    BaseBO& operator=(const BaseBO&) = delete;

    // One block per object: each call replaces it, so a second call started
    // before the first finished takes over the block.
    const WebserviceCallback& blockWebserviceCallback() const { return blockWebserviceCallback_; }
    void setBlockWebserviceCallback(WebserviceCallback block) { blockWebserviceCallback_ = std::move(block); }

    // The reply check, called from each call's completion with the outcome the
    // road handed it. Codes: 123456789 offline; a failure without a readable
    // reply reports CallOutcome::code() (the HTTP status of an answer other
    // than 200, -1001 for a time-out, -1012 for a refused certificate,
    // 12345678 for any other failure, never 0); 8787 for a reply that cannot
    // be read; otherwise the reply's code. A cancelled call reports nothing.
    virtual void checkErrorMessageForWebservice(const CallOutcome& outcome, int32_t tag);

    // Whether the failure the last check reported leaves unknown what the
    // server did: the request may have reached it, yet no readable reply says
    // it was refused (a time-out, an answer other than 200, a connection lost
    // once sent, a reply that cannot be read). A payment screen then says the
    // outcome is unknown instead of asking the customer to try again.
    bool isLastOutcomeUnknown() const { return lastOutcomeUnknown_; }

    // Two overridable operations that do nothing here; no subclass gives them
    // a body.
    // Nothing in the app calls them.
    virtual void executeResponce(WebserviceCallback block);
    virtual void checkNetworkisAvailable();

    // Success hook: the whole reply with its tag; empty here. An object's
    // failure hook may hand it a failure too, as nil.
    virtual void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag);

    // "responseCode" when present, else "errorCode" when present (a JSON null
    // counts as present), else 5000; the value through the null rule and read
    // as an integer (text that is not a number gives 0). A value that is no
    // text, number or flag, or a dictionary that is not an object, cannot be
    // read: 8787 and 5000.
    static int32_t errorCodeFromWebservice(const std::optional<platform::Value>& dictionary);

    // For loaders that page through lists: hides the loading overlay, then
    // acts on the codes that end the session (1003, 1031) or show the
    // service-down screen (4060); any other code, nothing more.
    static void manageErrorIncaseoflazyLoading(int32_t code);

    // The empty text for a JSON null and for the texts "<null>" and "(null)";
    // any other value (numbers and dictionaries too), and nil, unchanged.
    static std::optional<platform::Value> strConvertNulltoString(const std::optional<platform::Value>& value);

    // Dates as seconds since 1970, read and written in the en_US locale and
    // the device's time zone; nil when the text does not match the format.
    static std::optional<double> convertStringToDate(const Text& text, const std::string& format);
    static Text convertDateToSting(double date, const std::string& format);

    // The first member (a shared or plain pointer to an object with the Text
    // field strParticipantId / strMobileNumber) whose field matches the given
    // text as a case-insensitive LIKE pattern ("*" any run, "?" one
    // character, "\" escapes); null when none does or the text is nil.
    template <class MemberPointer>
    static MemberPointer getparticiPantId(const Text& participantId,
                                          const std::vector<MemberPointer>& members) {
        for (const auto& member : members)
            if (member && isLikeIgnoringCase(member->strParticipantId, participantId)) return member;
        return MemberPointer{};
    }
    // Nothing in the app calls it.
    template <class MemberPointer>
    static MemberPointer getparticpant(const Text& mobileNumber, const std::vector<MemberPointer>& members) {
        for (const auto& member : members)
            if (member && isLikeIgnoringCase(member->strMobileNumber, mobileNumber)) return member;
        return MemberPointer{};
    }

    // One participant's share of an amount: the amount's decimal text divided
    // by the count in decimal arithmetic, rounded down (toward minus infinity)
    // to two places, written with exactly two decimals ("100" among 3 is
    // "33.33", "-10" among 3 is "-3.34", "0.29" among 1 is "0.29"). An amount
    // that is not a number, or a count of 0, gives "NaN", which no request
    // body sends. The remainder is the caller's.
    // Nothing in the app calls it.
    static std::string addExpenseToParticipantWithAmount(const Text& amount, long participantCount);

protected:
    // A call's completion that hands its outcome to the reply check under
    // `tag`. It holds the object until the call ends, so a business object
    // whose request object is owned by the call (not by the object) still
    // hears the answer after its screen let it go.
    std::function<void(const CallOutcome& outcome)> completionFor(int32_t tag);

    // Report(code): the stored block with (nil, code, tag); without one, the
    // error hook with (code, tag, "") when the object implements it.
    void report(int32_t code, int32_t tag);

    // Whether a failed call reached the network at all.
    enum class Network {
        reached,  // the call went out; the service or the transport failed it
        offline,  // the phone had no network, so nothing went out
    };
    // Failure hook: the reply check found the call failed with `code`
    // (`network` says whether the phone had one; a service code of an
    // enveloped reply, which only the block hears with its message, is not
    // told here). Here the code is reported; an object whose screen hears a
    // call's failures another way overrides it for that call's tag.
    virtual void callFailed(int32_t code, int32_t tag, Network network);

    // The loading overlay off at once.
    static void hideActivityIndicator();

private:
    static bool isLikeIgnoringCase(const Text& value, const Text& pattern);
    void checkEnvelopedReply(const std::optional<platform::Value>& reply, int32_t tag);
    void checkTopLevelReply(const std::optional<platform::Value>& reply, int32_t tag);

    WebserviceCallback blockWebserviceCallback_;
    bool lastOutcomeUnknown_ = false;
};

}  // namespace kesto
