/*
 * Holds one counter-party of person-to-person payments and runs the service calls made for that
 * person. Actions go through send(), which passes the values from requestFields() and ties the
 * outcome to a service tag; webserviceResponceParse() then stores the reply by that tag and tells
 * the delegate. A payment is registered by startPayment(), which brings back its id, verification
 * address and fee, and is sent by processPayment(), with a stop for 3-D Secure when there is an
 * address. Money requests skip registration. The profile picture loads separately and answers
 * through a callback list.
 */
#include "model/P2pUser.h"

#include "backend/p2p/P2pPaymentType.h"
#include "backend/road/AppDelegateServices.h"
#include "foundation/ReplyText.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/Dates.h"
#include "model/AsyncImageView.h"
#include "model/CustomerProfile.h"
#include "model/CustomerProfileHost.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/Localized.h"

namespace kesto {

using platform::Value;

namespace {

// Null and empty count as the same, since the reply reader turns a null or missing value into the
// empty text.
bool isEmpty(const Text& text) { return !text || text->empty(); }

}  // namespace

// An empty text is replaced by the default for the payment kind. If the kind is neither paying nor
// requesting, the item keeps the message it had. Without an item nothing is stored.
void P2pUser::updateMessage(const Text& text) {
    if (!objP2pTransactionHistory) return;
    if (!isEmpty(text)) {
        objP2pTransactionHistory->strMessage = text;
    } else if (isPayingKind(paymentType)) {
        objP2pTransactionHistory->strMessage = platform::localized("KESTO_TEXT");
    } else if (isRequestingKind(paymentType)) {
        objP2pTransactionHistory->strMessage = platform::localized("REQUEST_MONEY_DEFAULT_MESSAGE");
    }
}

// Either status being "200" is enough here, whereas checkUserStatus() looks at profileStatus
// alone.
bool P2pUser::checkProfileStatusBlock() const { return accountStatus == "200" || profileStatus == "200"; }

// Decides whether the person can take part, and shows the matching alert on each refusal. The id
// is tested first, so someone without one gets the unregistered message whatever the profile
// status says. A status other than "200" or "300", an empty one included, passes.
bool P2pUser::checkUserStatus() {
    if (isEmpty(strProfileId) || strProfileId == "0") {
        showErrorAlert("UNREGISTERED_USER_MONEY_REQUEST");
        return false;
    }
    if (profileStatus == "200") {
        if (auto app = AppDelegateServices::shared())
            app->customAlert("", platform::localized("FRAUD_MESSAGE"), platform::localized("OK_BUTTON_TEXT"));
        return false;
    }
    if (profileStatus == "300") {
        showErrorAlert("DELETED_USER_MONEY_REQUEST");
        return false;
    }
    return true;
}

void P2pUser::showErrorAlert(const char* messageKey) {
    // The person is the alert's delegate and answers none of its buttons.
    if (auto host = CustomerProfileHost::shared())
        host->showSharedAlert(platform::localized("ERROR_TEXT"), platform::localized(messageKey),
                              platform::localized("OK_BUTTON_TEXT"), {}, 0,
                              std::weak_ptr<platform::ui::AlertViewDelegate>(self()));
}

void P2pUser::parserUserInformation(const Value& entry) {
    profilePhotoId = ReplyText::businessObjects.textOrEmpty(entry, "profilePhotoId");
    ProfilePhotoUpdatedTime = ReplyText::businessObjects.textOrEmpty(entry, "profilePhotoUpdatedDate");
    strUserName = ReplyText::businessObjects.textOrEmpty(entry, "name");
    profileStatus = ReplyText::businessObjects.textOrEmpty(entry, "profileStatus");
    accountStatus = ReplyText::businessObjects.textOrEmpty(entry, "accountStatus");
    strMobileNumber = Utils::decryptData(ReplyText::businessObjects.textOrEmpty(entry, "mobileNumber"));
    // Only a value equal to the text "true" sets the flag.
    isQELAccount = entry.get("isQELAccount") == Value("true");
    // A missing id means not registered; a null one reads as the empty text.
    strProfileId = entry.find("profileID") ? ReplyText::businessObjects.textOrEmpty(entry, "profileID")
                                           : std::string("0");
}

void P2pUser::parserTransactionInfo(const Value& entry) {
    // An item already there is refilled, not replaced, so others holding it see the new values.
    // Fields not read here, such as the fee and the verification address, keep what they had.
    if (!objP2pTransactionHistory) objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    auto& item = *objP2pTransactionHistory;
    item.strCategory = ReplyText::businessObjects.textOrEmpty(entry, "category");
    item.strType = ReplyText::businessObjects.textOrEmpty(entry, "type");
    item.strTransactionAmount = ReplyText::businessObjects.textOrEmpty(entry, "transactionAmount");
    item.strTransactionStatus = ReplyText::businessObjects.textOrEmpty(entry, "transactionStatus");
    item.strMessage = ReplyText::businessObjects.textOrEmpty(entry, "lastMessage");
    item.strTransactionId = ReplyText::businessObjects.textOrEmpty(entry, "transactionId");
    item.strRequestId = item.strType == "300" ? item.strTransactionId : std::nullopt;
}

void P2pUser::parserLatestTransactionforPeopleTab(const Value& entry) {
    parserUserInformation(entry);
    // Needs the photo id and date just parsed. When the id is empty the waiting callbacks run
    // right here, before the transaction part of the entry has been read.
    loadImage();
    parserTransactionInfo(entry);
    // parserTransactionInfo() has made the item if there was none, so this dereference holds.
    auto& item = *objP2pTransactionHistory;

    // A time stamp that is missing or off the pattern gives no date and an
    // empty day label.
    const std::string stamp = ReplyText::businessObjects.textOrEmpty(entry, "lastMessageTimeStamp");
    const std::string day = Utils::relativeDateStringForDate(stamp, kWireDateFormat, "dd.MM.yyyy");
    lastMessageTimeStamp = convertStringToDate(stamp, kWireDateFormat);

    // A copy for the row text; shortening it below leaves the item's own message whole.
    std::string message = item.strMessage.value_or("");
    if (item.strType == "200") {
        item.transationType = 1;
    } else if (item.strType == "300") {
        item.transationType = 2;
    } else {
        item.transationType = 3;
        // A chat row shows the first line only: "Hi\nthere" becomes "Hi". With no line break
        // find() gives npos, and substr() keeps the whole text.
        message = message.substr(0, message.find('\n'));
    }
    // A null count reads as the empty text, that is 0; so does a list or a dictionary.
    const auto unread = strConvertNulltoString(entry.get("unreadCount"));
    intUnreadCount = unread && (unread->isText() || unread->isNumber()) ? unread->intValue() : 0;
    // An amount that does not read as one is not shown: the row tells the
    // day and the message instead of "kr NaN".
    const auto shown = Utils::amountForDisplay(item.strTransactionAmount);
    // Chat rows go on without an amount, as their text never uses one.
    if (!shown && item.transationType != 3) {
        strTempMessageToDisplay = platform::format("%@: %@", day, message);
        return;
    }
    const std::string amount = shown.value_or("");

    // Anything other than "Sent" is worded as coming from the other person.
    const bool sent = item.strCategory == "Sent";
    switch (item.transationType) {
        case 1:
            // With the untranslated pattern, day "05.03.2024" and amount "250" give "05.03.2024:
            // You sent kr 250".
            strTempMessageToDisplay =
                sent ? platform::format(platform::localized("%@: You sent kr %@"), day, amount)
                     : platform::format("%@: %@ kr %@", day, platform::localized("SENT_YOU"), amount);
            break;
        case 2:
            strTempMessageToDisplay =
                sent ? platform::format(platform::localized("%@: You request kr %@"), day, amount)
                     : platform::format("%@: %@ kr %@", day, platform::localized("IS_REQUESTING"), amount);
            break;
        default:
            strTempMessageToDisplay = platform::format("%@: %@", day, message);
    }
}

// Each object in the list overwrites the one before, so the last one decides. A missing, empty or
// wrongly typed list leaves the person unchanged.
void P2pUser::parserValidateKesto(const Value& reply) {
    const Value* list = reply.find("searchProfileList");
    if (!list || !list->isArray()) return;
    for (const Value& entry : list->elements()) {
        if (!entry.isObject()) continue;
        const std::string first = ReplyText::businessObjects.textOrEmpty(entry, "firstName");
        const std::string last = ReplyText::businessObjects.textOrEmpty(entry, "lastName");
        // "Ada" and "Berg" give "Ada Berg"; with no first name the last name stands alone, without
        // a leading blank.
        strUserName = first.empty() ? last : first + " " + last;
        strMobileNumber = Utils::decryptData(ReplyText::businessObjects.textOrEmpty(entry, "mobileNumber"));
        strRegisterInP2P = ReplyText::businessObjects.textOrEmpty(entry, "isRegistredInP2P");
        isAccountActive = ReplyText::businessObjects.textOrEmpty(entry, "bankAccountStatus");
        profileStatus = ReplyText::businessObjects.textOrEmpty(entry, "profileStatus");
        // The key is spelt "profileId" here but "profileID" in parserUserInformation(). In this
        // reply a missing, null or empty id becomes "0", which checkUserStatus() takes as
        // unregistered.
        const std::string id = ReplyText::businessObjects.textOrEmpty(entry, "profileId");
        strProfileId = id.empty() ? std::string("0") : id;
        profilePhotoId = ReplyText::businessObjects.textOrEmpty(entry, "profilePhotoId");
        ProfilePhotoUpdatedTime = ReplyText::businessObjects.textOrEmpty(entry, "profilePhotoUpdatedDate");
    }
}

// Only adds to an item that is already there; unlike parserRegisterPayment(), it makes none.
void P2pUser::parseTransactionDetail(const Value& reply) {
    if (!objP2pTransactionHistory) return;
    objP2pTransactionHistory->parseTransactionDetail(reply);
}

// Keeps what the next step needs: requestFields() passes the id, address and fee on to the payment
// call, and a non-empty address makes processPaymentP2pUser() stop for verification.
void P2pUser::parserRegisterPayment(const Value& reply) {
    if (!objP2pTransactionHistory) objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    auto& item = *objP2pTransactionHistory;
    item.strTransactionId = ReplyText::businessObjects.textOrEmpty(reply, "netsTransactionId");
    item.str3dUrl = ReplyText::businessObjects.textOrEmpty(reply, "terminalURL");
    item.strTransactionFee = ReplyText::businessObjects.textOrEmpty(reply, "surchargeFee");
}

void P2pUser::loadImage() {
    if (isEmpty(profilePhotoId)) {
        // Nothing to load: the placeholder stands, and whoever waits learns it now.
        imageLoaded(std::nullopt);
        return;
    }
    // Available but not loaded means a picture is on its way. imageLoaded() settles both flags,
    // and a failed load ends as loaded but not available.
    isImageAvailable_ = true;
    isImageLoaded_ = false;
    auto view = std::make_shared<AsyncImageView>();
    // Held weakly so that a running load does not keep the person alive; an answer that comes
    // after the person is gone is dropped.
    std::weak_ptr<P2pUser> weak = self();
    view->getProfileImagefromCache(profilePhotoId, kContactImageType, ProfilePhotoUpdatedTime,
                                   [weak](const std::shared_ptr<AsyncImageView>&, const Text& path) {
                                       if (auto person = weak.lock()) person->imageLoaded(path);
                                   });
}

// The single end point of a load, with or without a picture. An empty path means there is none and
// also clears the picture of an earlier load.
void P2pUser::imageLoaded(const Text& path) {
    if (!isEmpty(path)) {
        profileImage = path;
        isImageAvailable_ = true;
    } else {
        profileImage = std::nullopt;
        isImageAvailable_ = false;
    }
    isImageLoaded_ = true;
    // Each callback hears one answer; the list is empty before any is called,
    // so a callback may add itself again for the next load.
    auto callbacks = std::move(imageCallBackHandlerList_);
    imageCallBackHandlerList_.clear();
    auto person = self();
    for (const auto& callback : callbacks)
        if (callback) callback(person, path);
}

// Only queues the callback. One added after a load has finished is not answered at once but waits
// for the next load to end.
void P2pUser::addImageUpdateCallback(ImageUpdateCallback callback) {
    imageCallBackHandlerList_.push_back(std::move(callback));
}

// The service object is made on first use and then kept, so later calls share it and
// cancelAllOperation() can reach them.
void P2pUser::initlizeP2pPaymentWebService() {
    if (!webServiceP2pPayment_) webServiceP2pPayment_ = std::make_shared<P2PPaymentWebService>();
}

void P2pUser::cancelAllOperation() {
    if (webServiceP2pPayment_) webServiceP2pPayment_->removeConnection();
}

// Collects the values as they are at the moment of the call. Without an item the transaction part
// keeps its defaults.
P2pUserFields P2pUser::requestFields() const {
    P2pUserFields fields;
    fields.strMobileNumber = strMobileNumber;
    fields.paymentType = paymentType;
    fields.strProfileId = strProfileId;
    if (objP2pTransactionHistory) fields.transaction = objP2pTransactionHistory->requestFields();
    return fields;
}

// The common path of the service calls: makes sure the service exists, gathers the fields and lets
// the caller's function pick the request. The completion carries the tag, which later selects the
// branch in webserviceResponceParse(), and holds the person weakly, so an outcome for a person
// already gone is ignored.
void P2pUser::send(int32_t serviceTag, const std::function<void(P2PPaymentWebService&, const P2pUserFields&,
                                                                ConnectionUtility::Completion)>& call) {
    initlizeP2pPaymentWebService();
    std::weak_ptr<P2pUser> weak = self();
    call(*webServiceP2pPayment_, requestFields(), [weak, serviceTag](const CallOutcome& outcome) {
        if (auto person = weak.lock()) person->checkErrorMessageForWebservice(outcome, serviceTag);
    });
}

void P2pUser::validateKestoUser() {
    const auto profile = CustomerProfile::customerProfileShareInsatnce();
    // Customers cannot pay themselves: when the number equals their own, the delegate is told and
    // no search is sent. The texts must match exactly. Without a profile or a number the search
    // goes ahead.
    if (profile && !isEmpty(strMobileNumber) && profile->mobileNumber() == strMobileNumber) {
        tell<P2pUserCallback::CanNotPerformActionSameMobileNumber>(
            [](auto& d) { d.canNotPerformActionSameMobileNumber(); });
        return;
    }
    send(ServiceTag::searchP2PProfile,
         [](auto& s, const auto& f, auto done) { s.validateUserInKestoDatabase(f, std::move(done)); });
}

void P2pUser::sendMessageToUser(const Text& text) {
    // Capturing the text by reference is enough because send() runs this function before it
    // returns; the completion, which lives longer, does not use the text.
    send(ServiceTag::sendMessageToUser,
         [&text](auto& s, const auto& f, auto done) { s.sendMessageToUser(f, text, std::move(done)); });
}

// A money request has nothing to register, so the delegate hears at once the same callback that a
// registered payment brings later, and both kinds go on from there alike.
void P2pUser::startPayment() {
    if (isRequestingKind(paymentType)) {
        registrPaymentSucessFul();
    } else {
        // The paying kinds; any other kind is refused by the service without sending.
        registerP2pPayment();
    }
}

void P2pUser::processPayment() {
    if (isRequestingKind(paymentType)) {
        processPaymentRequestMoney();
    } else if (isPayingKind(paymentType)) {
        processPaymentP2pUser();
    } else {
        sendPayment();  // refused by the service: nothing is sent
    }
}

// With a verification address nothing is sent yet: the delegate is told, and the payment waits for
// autheticatePayment(). An empty address, or no item, sends it straight away.
void P2pUser::processPaymentP2pUser() {
    if (objP2pTransactionHistory && !isEmpty(objP2pTransactionHistory->str3dUrl)) {
        tell<P2pUserCallback::Is3dSecureAutheticateRequired>(
            [](auto& d) { d.is3dSecureAutheticateRequired(true); });
        return;
    }
    sendPayment();
}

// Calls sendPayment() directly, because processPaymentP2pUser() would find the address still set
// and ask for verification again.
void P2pUser::autheticatePayment(bool) { sendPayment(); }

void P2pUser::sendPayment() {
    send(ServiceTag::payment,
         [](auto& s, const auto& f, auto done) { s.processP2pPayment(f, false, std::move(done)); });
}

// Uses the same tag as sendPayment(), so a money request that succeeds is also reported through
// sucessfulPaymentProcess().
void P2pUser::processPaymentRequestMoney() {
    send(ServiceTag::payment, [](auto& s, const auto& f, auto done) { s.requestMoney(f, std::move(done)); });
}

void P2pUser::registerP2pPayment() {
    send(ServiceTag::registerPayment,
         [](auto& s, const auto& f, auto done) { s.registerP2pPayment(f, std::move(done)); });
}

void P2pUser::registrPaymentSucessFul() {
    tell<P2pUserCallback::SucessfulRegisterP2pPayment>([](auto& d) { d.sucessfulRegisterP2pPayment(); });
}

void P2pUser::rejectP2pTransactionRquest() {
    send(ServiceTag::rejectRequestPayment,
         [](auto& s, const auto& f, auto done) { s.rejectMoneyRequst(f, std::move(done)); });
}

void P2pUser::getTransactionDetail() {
    send(ServiceTag::transactionDetails,
         [](auto& s, const auto& f, auto done) { s.getTransactionDetail(f, std::move(done)); });
}

void P2pUser::getUserDetailForNotification() {
    send(ServiceTag::userDetailsForNotification,
         [](auto& s, const auto& f, auto done) { s.acceptPushNotification(f, std::move(done)); });
}

void P2pUser::webserviceResponceParse(const std::optional<Value>& reply, int32_t serviceTag) {
    // Must come before the delegate is told: a callback may start the next call on the same
    // service object, and cancelling afterwards would stop that one.
    cancelAllOperation();
    // A missing reply is treated as an empty object, so the parsers below need no separate check
    // for it.
    const Value answer = reply.value_or(Value::object({}));
    switch (serviceTag) {
        case ServiceTag::sendMessageToUser:
        case ServiceTag::transactionDetails:
            // Sending a message brings nothing to store, so only the detail answer is parsed
            // before the shared callback, which passes the tag to tell the two apart.
            if (serviceTag == ServiceTag::transactionDetails) parseTransactionDetail(answer);
            tell<P2pUserCallback::SucessfulWebService>(
                [serviceTag](auto& d) { d.sucessfulWebService(serviceTag); });
            break;
        case ServiceTag::searchP2PProfile: {
            parserValidateKesto(answer);
            // Follows the parse because it uses the photo id found by the search. The delegate is
            // told next without waiting for the download, so the picture may arrive later through
            // the callbacks.
            loadImage();
            auto person = self();
            tell<P2pUserCallback::CompletionValidateKestoUser>(
                [&person](auto& d) { d.completionValidateKestoUser(person); });
            break;
        }
        case ServiceTag::rejectRequestPayment:
            // Only a delegate that hears the rejection sees the item marked rejected.
            tell<P2pUserCallback::RejectP2pTransactionSucessful>([this](auto& d) {
                if (objP2pTransactionHistory)
                    objP2pTransactionHistory->strTransactionStatus = std::string("7");
                d.rejectP2pTransactionSucessful();
            });
            break;
        case ServiceTag::userDetailsForNotification: {
            const Value* users = answer.find("users");
            // Only the first user is read. Without one the person keeps the old values, and the
            // delegate is told either way.
            if (users && users->isArray() && users->count() > 0 && users->at(0)->isObject()) {
                const Value first = *users->at(0);
                parserUserInformation(first);
                loadImage();
                parserTransactionInfo(first);
            }
            tell<P2pUserCallback::SucessfulWebService>(
                [serviceTag](auto& d) { d.sucessfulWebService(serviceTag); });
            break;
        }
        case ServiceTag::registerPayment: {
            // Also makes the item when there is none, which the fee check below relies on when it
            // dereferences it.
            parserRegisterPayment(answer);
            // A fee that does not read as an amount is never shown or paid:
            // the reply is one that cannot be read.
            // An empty fee is how the service says there is none.
            const Value* fee = answer.find("surchargeFee");
            const bool noFee = fee && fee->isText() && fee->asText()->empty();
            // A reply without the fee key passes, and so does an empty text. Any other fee must
            // read as an amount: "12.50" would go on, while "abc" is reported as an unreadable
            // reply, and the break skips the success callback so the flow does not move on to
            // paying.
            if (fee && !noFee && !Utils::amountForDisplay(objP2pTransactionHistory->strTransactionFee)) {
                report(ReplyCode::unreadableReply, serviceTag);
                break;
            }
            tell<P2pUserCallback::SucessfulRegisterP2pPayment>(
                [](auto& d) { d.sucessfulRegisterP2pPayment(); });
            break;
        }
        case ServiceTag::payment:
            // Reached by payments and money requests alike; the reply holds nothing that is kept.
            tell<P2pUserCallback::SucessfulPaymentProcess>([](auto& d) { d.sucessfulPaymentProcess(); });
            break;
        default:
            break;
    }
}

// Passes the failure on with its tag, so the delegate can tell which step failed. The person and
// the item are left as they were.
void P2pUser::webServiceError(int32_t code, int32_t serviceTag, const std::string& message) {
    tell<P2pUserCallback::WebServiceError>([&](auto& d) { d.webServiceError(code, serviceTag, message); });
}

}  // namespace kesto
