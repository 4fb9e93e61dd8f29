#include "model/CustomerProfile.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "backend/Utils/ErrorMessages.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "foundation/ReplyText.h"
#include "backend/road/SessionEndingCodes.h"
#include "backend/session/SessionHost.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "model/CustomerProfileHost.h"
#include "platform/Json.h"
#include "platform/TextCompare.h"
#include "platform/ThreadSafety.h"

namespace kesto {

using platform::Decimal;
using platform::Value;

namespace {

platform::Guarded<std::shared_ptr<CustomerProfile>>& sharedProfile() {
    static platform::Guarded<std::shared_ptr<CustomerProfile>> shared;
    return shared;
}

// ---- how the profile reads a reply's values: each through the business
// objects' null rule (a JSON null, "<null>" and "(null)" become ""), so a
// missing key stays missing. A text field is read by the same rule
// (ReplyText::businessObjects.text): nil for a missing key, a number or flag
// as its "%@" text.
using Reply = std::optional<Value>;

Reply valueFor(const Value* object, std::string_view key) {
    if (!object || !object->isObject()) return std::nullopt;
    return BaseBO::strConvertNulltoString(object->get(key));
}

// "int of": the integer value of the text (0 when it is not a number); a
// number's own integer value; 0 for a missing key or any other kind.
int32_t intOf(const Reply& value) {
    if (!value) return 0;
    if (const std::string* text = value->asText()) return Value::intValueOfText(*text);
    if (value->isNumber() || value->isFlag()) return value->intValue();
    return 0;
}

// "decimal of": the exact decimal of the text (NaN when it is not a number)
// or of a number; nil for a missing key.
std::optional<Decimal> decimalOf(const Reply& value) {
    if (!value) return std::nullopt;
    if (const std::string* text = value->asText()) return Decimal::fromString(*text);
    if (value->isNumber()) return value->decimalValue();
    return Decimal::notANumber();
}

// The flag readers: YES for the text "true" (in any letter case, or exactly),
// and for a JSON true.
bool trueFlag(const Reply& value) {
    if (!value) return false;
    if (const std::string* text = value->asText()) return platform::TextCompare::lowercased(*text) == "true";
    return value->isFlag() && value->boolValue();
}
bool exactTrueFlag(const Reply& value) {
    if (!value) return false;
    if (const std::string* text = value->asText()) return *text == "true";
    return value->isFlag() && value->boolValue();
}

// "text form": "%@" after the null rule, so a missing key is "(null)".
std::string textFormOf(const Reply& value) { return ReplyText::described.text(value).value_or("(null)"); }

// An object member that holds something: present, not null, an object.
const Value* objectMember(const Value& reply, std::string_view key) {
    const Value* member = reply.find(key);
    return member && member->isObject() ? member : nullptr;
}

// Byte offsets of the characters of UTF-8 text.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

std::shared_ptr<CardInfoBO> cardFromListEntry(const Value& entry) {
    auto card = std::make_shared<CardInfoBO>();
    card->strCardNumber =
        Utils::decryptData(ReplyText::businessObjects.text(valueFor(&entry, "paymentCardNumber")));
    card->strLast4CardNumber = CustomerProfile::maskedCardNumber(card->strCardNumber);
    card->strCardType = ReplyText::businessObjects.text(valueFor(&entry, "paymentCardType"));
    card->strExpMonth = ReplyText::businessObjects.text(valueFor(&entry, "paymentCardExpiryMonth"));
    card->strExpYear = ReplyText::businessObjects.text(valueFor(&entry, "paymentCardExpiryYear"));
    card->strCardId = ReplyText::businessObjects.text(valueFor(&entry, "paymentCardDetailID"));
    card->isCardExpired = trueFlag(valueFor(&entry, "isExpired"));
    card->isCardDeleted = trueFlag(valueFor(&entry, "isDeleted"));
    card->isCardActive = trueFlag(valueFor(&entry, "isActive"));
    card->isDefaultCard = trueFlag(valueFor(&entry, "isDefault"));
    return card;
}

}  // namespace

// ---------------------------------------------------------------- lifetime

CustomerProfile::CustomerProfile() : cardDetails_(std::make_shared<CardInfoBO>()) {}

CustomerProfile::~CustomerProfile() = default;

std::shared_ptr<CustomerProfile> CustomerProfile::customerProfileShareInsatnce() {
    auto& shared = sharedProfile();
    platform::MutexLock lock(shared.mutex);
    if (!shared.value) {
        shared.value = std::make_shared<CustomerProfile>();
        LockScreenTokenHolder::setShared(shared.value);
        Utils::setMobileNumberSink(shared.value);
    }
    return shared.value;
}

void CustomerProfile::resetForTests() {
    std::shared_ptr<CustomerProfile> dropped;
    {
        auto& shared = sharedProfile();
        platform::MutexLock lock(shared.mutex);
        dropped = std::move(shared.value);
    }
    if (dropped) dropped->cancelAllWebresponce();
}

// ---------------------------------------------------------------- local operations

void CustomerProfile::makeCustomerProfileobjectNilAfterlogout() {
    paymentCardInfoArray_.clear();
    profilePhotoId_ = std::string();
    ProfilePhotoUpdatedTime_ = std::string();
    profileImage_.clear();
    isImageLoaded_ = false;
    cardDetails_.reset();
    accountSatus_ = kInitialAccountStatus;
    for (Text* text : {&firstName_, &lastName_, &ssnNumber_, &mobileNumber_, &pinNumber_, &emailAddress_,
                       &accountNumber_, &bankname_, &strBalanceLimit_, &strtotalAvailableLimit_})
        *text = std::string();
    strDefaultpayment_ = Value(std::string());
    statusCode_ = 0;
    profileId_ = 0;
    maxYearlySendLimit_.reset();
    maxYearlyReceiveLimit_.reset();
    yearlySentAmount_.reset();
    yearlyReceiveAmount_.reset();
    transferLimitText_.reset();
    for (int32_t* number :
         {&maxWeeklySendLimit_, &weeklySentAmount_, &weeklyReceiveAmount_, &dailySentTransactionCount_,
          &dailyRequestPaymentCountLimit_, &weeklyRequestPaymentCountLimit_, &dailyRequestPaymentCount_,
          &weeklyRequestPaymentCount_})
        *number = 0;
    for (Text* text :
         {&receiverbankIDAmountLimit_, &senderbankIDAmountLimit_, &currentYear_,
          &maxReceivedAmountWithBankId_, &maxReceivedAmountWithoutBankId_, &maxSentAmountWithBankId_,
          &maxSentAmountWithoutBankId_, &maxDailySentTransactionCountLimit_,
          &maxWeeklySentTransactionCountLimit_, &paymentCardStatus_, &strLockScreenRandomKey_})
        *text = std::string();
    strUserMobileNumber_.clear();
    for (bool* flag :
         {&isBankIDAuthenticated_, &isForcedBankIDAuthenticationRequired_, &isCardExpirationAlertRequired_,
          &isPaymentStart_, &isUserdetailmodified_, &isPaymentProcessStart_, &isCardExpire_})
        *flag = false;
    intTotalLoyatyCount_ = 0;
    // The customer who logged out keeps no card and no account number on the
    // device: the next customer's reply may lack a default card, and must
    // then not show, or pay with, this one's.
    creditCard_.reset();
    strCardNumber_.reset();
    strCardType_.reset();
    accountNumberDisplay_.reset();
    Utils::setCardID(std::nullopt);
}

void CustomerProfile::setProfileImage(const std::string& path) {
    profileImage_ = path;
    isImageLoaded_ = true;
}

bool CustomerProfile::isImageAvailable() const { return profilePhotoId_ && !profilePhotoId_->empty(); }

platform::ui::ImagePtr CustomerProfile::getCardType() const {
    CardInfoBO card;
    card.strCardType = strCardType_;
    return card.getCardSmallTypeImage(strCardType_);
}

std::shared_ptr<CardInfoBO> CustomerProfile::getDefaultCard() const {
    const auto found = std::find_if(paymentCardInfoArray_.begin(), paymentCardInfoArray_.end(),
                                    [](const auto& card) { return card && card->isDefaultCard; });
    return found == paymentCardInfoArray_.end() ? nullptr : *found;
}

int32_t CustomerProfile::getInvoiceStatusFromServerValue(const Text& value) {
    if (value == "Y") return InvoiceChoice::receives;
    if (value == "N") return InvoiceChoice::doesNotReceive;
    return InvoiceChoice::notChosen;
}

void CustomerProfile::cancelAllWebresponce() {
    auto running = std::move(webserviceProfile_);
    webserviceProfile_.clear();
    for (const auto& call : running)
        if (auto service = call.lock()) service->removeAllConnectionWithCallbackNil();
}

std::string CustomerProfile::maskedCardNumber(const Text& number) {
    if (!number) return std::string();
    const auto starts = characterStarts(*number);
    if (starts.size() < 5) return *number;
    const size_t first = starts[starts.size() - 5];
    const size_t second = starts[starts.size() - 4];
    return number->substr(first, second - first) + "." + number->substr(second);
}

Text CustomerProfile::accountNumberWithDots(const Text& number) {
    if (!number || characterStarts(*number).size() <= 10) return number;
    // A dot before the fifth character and one before the seventh, appended
    // piece by piece (GCC 12 at -O3 warns falsely on inserting into a string).
    const auto starts = characterStarts(*number);
    std::string dotted;
    dotted.reserve(number->size() + 2);
    dotted.append(*number, 0, starts[4]).append(1, '.');
    dotted.append(*number, starts[4], starts[6] - starts[4]).append(1, '.');
    dotted.append(*number, starts[6]);
    return dotted;
}

// ---------------------------------------------------------------- calls

void CustomerProfile::runCall(int32_t tag, WebserviceCallback block,
                              const std::function<void(ProfileServiceAccess&, Completion)>& start) {
    // Calls that have ended are forgotten here; a call's own service object
    // lives as long as its connection does.
    std::erase_if(webserviceProfile_, [](const auto& call) { return call.expired(); });
    auto service = std::make_shared<ProfileServiceAccess>();
    webserviceProfile_.push_back(service);
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    start(*service, [weakSelf, tag, block = std::move(block)](const CallOutcome& outcome) {
        if (auto self = weakSelf.lock()) static_cast<CustomerProfile&>(*self).answer(outcome, tag, block);
    });
}

void CustomerProfile::answer(const CallOutcome& outcome, int32_t tag, WebserviceCallback block) {
    // The answering call's block is the stored block while its reply is handled.
    setBlockWebserviceCallback(std::move(block));
    if (tag == ServiceTag::userDetails) {
        answerUserDetails(outcome);
    } else {
        checkErrorMessageForWebservice(outcome, tag);
    }
}

void CustomerProfile::callBlock(const WebserviceObject& object, int32_t code, int32_t tag) {
    if (auto block = blockWebserviceCallback()) block(object, code, tag);
}

void CustomerProfile::getUserdetailfromWebservice(WebserviceCallback block) {
    runCall(ServiceTag::userDetails, std::move(block),
            [](ProfileServiceAccess& service, Completion done) { service.getUserDetail(std::move(done)); });
}

void CustomerProfile::getUserLimitsdetailfromWebservice(WebserviceCallback block) {
    runCall(ServiceTag::fetchLimits, std::move(block), [](ProfileServiceAccess& service, Completion done) {
        service.getUserLimitsDetail(std::move(done));
    });
}

void CustomerProfile::updateUserPhoto(const Text& base64Photo, WebserviceCallback block) {
    runCall(ServiceTag::updateProfilePhoto, std::move(block),
            [&](ProfileServiceAccess& service, Completion done) {
                service.updateProfilePicWithBase64PhotoString(base64Photo, std::move(done));
            });
}

void CustomerProfile::logOutApplicationWithBlock(WebserviceCallback block) {
    runCall(ServiceTag::logOut, std::move(block), [](ProfileServiceAccess& service, Completion done) {
        service.logOutFromKestoApplication(std::move(done));
    });
}

void CustomerProfile::deleteApplicationWithBlock(WebserviceCallback block) {
    runCall(ServiceTag::deleteProfile, std::move(block), [](ProfileServiceAccess& service, Completion done) {
        service.deleteProfileFromApplication(std::move(done));
    });
}

void CustomerProfile::updateMailId(const Text& email, WebserviceCallback block) {
    runCall(ServiceTag::updateEmailAddress, std::move(block),
            [&](ProfileServiceAccess& service, Completion done) {
                service.updateMailId(email, std::move(done));
            });
}

void CustomerProfile::initiatePSPwithBLock(WebserviceCallback block) {
    runCall(ServiceTag::initializePSP, std::move(block), [](ProfileServiceAccess& service, Completion done) {
        service.initializePSPForTokenId(Utils::getTokenID(), std::move(done));
    });
}

void CustomerProfile::deletePaymentCardId(const Text& cardId, WebserviceCallback block) {
    runCall(ServiceTag::deletePaymentCard, std::move(block),
            [&](ProfileServiceAccess& service, Completion done) {
                service.deletePaymentCardId(cardId, std::move(done));
            });
}

void CustomerProfile::updatePaymentCard(const Text& pspTransactionId, const std::shared_ptr<CardInfoBO>& card,
                                        WebserviceCallback block) {
    PaymentCardFields fields;
    if (card) fields = {card->strCardId, card->isDefaultCard, card->isCardExpired};
    runCall(ServiceTag::updatePaymentCard, std::move(block),
            [&](ProfileServiceAccess& service, Completion done) {
                service.updatePaymentCardTransationId(pspTransactionId, std::string("OK"), fields,
                                                      std::move(done));
            });
}

void CustomerProfile::addMorePaymentCard(const Text& pspTransactionId, WebserviceCallback block) {
    runCall(ServiceTag::addPaymentCard, std::move(block),
            [&](ProfileServiceAccess& service, Completion done) {
                service.addMorePaymentCardForPayment(pspTransactionId, std::move(done));
            });
}

void CustomerProfile::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    switch (tag) {
        case ServiceTag::fetchLimits:
            parserObjectForCustomerProfileLimits(reply);
            callBlock(reply ? WebserviceObject(*reply) : WebserviceObject(), 0, tag);
            break;
        case ServiceTag::updateProfilePhoto:
        case ServiceTag::logOut:
        case ServiceTag::deleteProfile:
        case ServiceTag::updateEmailAddress:
            callBlock({}, 0, tag);
            break;
        case ServiceTag::initializePSP:
        case ServiceTag::deletePaymentCard:
        case ServiceTag::updatePaymentCard:
        case ServiceTag::addPaymentCard:
            callBlock(reply ? WebserviceObject(*reply) : WebserviceObject(), 0, tag);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- user details

void CustomerProfile::answerUserDetails(const CallOutcome& outcome) {
    if (!outcome.reachesCaller()) return;
    // Offline: the caller hears it once, and that is all; the fake offline
    // body is no reply to be read, so it never leads to a logout or a second
    // answer, whether or not an outside payment waits.
    if (outcome.kind() == CallOutcome::Kind::offline) {
        callBlock({}, ReplyCode::noNetwork, ServiceTag::userDetails);
        return;
    }
    // No HTTP answer (a time-out, a broken connection, a refused certificate,
    // a body that could not be built): there is no reply to read, and its
    // empty code must not pass for a refused reply that logs the customer out.
    if (!outcome.hasWholeAnswer()) {
        callBlock({}, outcome.code(), ServiceTag::userDetails);
        return;
    }
    // An HTTP answer is read whatever its status.
    parserObjectForCustomerProfile(outcome.body());
}

void CustomerProfile::parserObjectForCustomerProfile(const Text& body) {
    std::optional<Value> reply;
    if (body) {
        auto read = platform::Json::read(std::string_view(*body));
        if (read.value && read.value->isObject()) reply = std::move(read.value);
    }
    const Value noReply = Value::object();
    const Value& object = reply ? *reply : noReply;
    statusCode_ = intOf(valueFor(&object, "errorCode"));
    if (statusCode_ != ReplyCode::success) {
        routeRefusedUserDetails(statusCode_);
        return;
    }
    fillFromUserDetails(object);
    // Only a filled profile is up to date; a failed load leaves it marked for
    // the next refresh.
    isUserdetailmodified_ = false;
    callBlock({}, 0, ServiceTag::userDetails);
}

void CustomerProfile::fillFromUserDetails(const Value& reply) {
    const auto at = [&reply](std::string_view key) { return valueFor(&reply, key); };

    intTotalLoyatyCount_ = intOf(at("userLoyaltyCount"));
    profilePhotoId_ = textFormOf(at("profilePhotoId"));
    ProfilePhotoUpdatedTime_ = textFormOf(at("profilePhotoUpdatedDate"));
    isImageLoaded_ = false;

    firstName_ = ReplyText::businessObjects.text(at("firstName"));
    lastName_ = ReplyText::businessObjects.text(at("lastName"));
    mobileNumber_ = Utils::decryptData(ReplyText::businessObjects.text(at("mobileNumber")));
    emailAddress_ = ReplyText::businessObjects.text(at("emailAddress"));
    accountNumber_ = Utils::decryptData(ReplyText::businessObjects.text(at("bankAccountNumber")));
    strBalanceLimit_ = ReplyText::businessObjects.text(at("balanceAmount"));
    invoiceStatus_ = getInvoiceStatusFromServerValue(ReplyText::businessObjects.text(at("invoiceOpted")));
    strtotalAvailableLimit_ = ReplyText::businessObjects.text(at("totalAvailableLimit"));
    // Read without the null rule: "%@" of the value as it came.
    const auto accountStatus = reply.get("bankAccountStatus");
    accountSatus_ = Value::intValueOfText(ReplyText::described.textOrEmpty(accountStatus));

    dailyRequestPaymentCountLimit_ = intOf(at("dailyRequestPaymentCountLimit"));
    weeklyRequestPaymentCountLimit_ = intOf(at("weeklyRequestPaymentCountLimit"));
    dailyRequestPaymentCount_ = intOf(at("dailyRequestPaymentCount"));
    weeklyRequestPaymentCount_ = intOf(at("weeklyRequestPaymentCount"));
    isCardExpirationAlertRequired_ = trueFlag(at("isCardExpirationAlertRequired"));
    isBankIDAuthenticated_ = trueFlag(at("isBankIdAuthenticated"));

    paymentCardInfoArray_.clear();
    if (const Value* list = reply.find("paymentCardInfoList"); list && list->isArray()) {
        for (const Value& entry : list->elements())
            if (entry.isObject()) paymentCardInfoArray_.push_back(cardFromListEntry(entry));
    }

    receiverbankIDAmountLimit_ = ReplyText::businessObjects.text(at("receiverbankIDAmountLimit"));
    senderbankIDAmountLimit_ = ReplyText::businessObjects.text(at("senderbankIDAmountLimit"));
    dailySentTransactionCount_ = intOf(at("dailySentTransactionCount"));
    weeklySentTransactionCount_ = intOf(at("weeklySentTransactionCount"));
    currentYear_ = ReplyText::businessObjects.text(at("currentYear"));
    strDefaultpayment_ = at("defaultPaymentSourceDetails");

    if (const Value* source = objectMember(reply, "paymentCardInfo")) {
        const auto in = [source](std::string_view key) { return valueFor(source, key); };
        auto card = std::make_shared<CardInfoBO>();
        card->strCardNumber = Utils::decryptData(ReplyText::businessObjects.text(in("paymentCardNumber")));
        card->strExpYear = ReplyText::businessObjects.text(in("paymentCardExpiryYear"));
        card->strExpMonth = ReplyText::businessObjects.text(in("paymentCardExpiryMonth"));
        card->strCVVNUmber = ReplyText::businessObjects.text(in("paymentCardCVV"));
        card->strCardType = ReplyText::businessObjects.text(in("paymentCardType"));
        paymentCardStatus_ = ReplyText::businessObjects.text(in("paymentCardStatus"));
        card->strCardId = ReplyText::businessObjects.text(in("paymentCardDetailID"));
        creditCard_ = std::move(card);
    } else {
        // No default payment source any more (its card was deleted): none is
        // kept that a payment could still be sent with.
        creditCard_.reset();
    }

    if (const Value* dto = objectMember(reply, "transactionViewDTO"); dto && dto->count() > 0) {
        const auto in = [dto](std::string_view key) { return valueFor(dto, key); };
        isForcedBankIDAuthenticationRequired_ = exactTrueFlag(in("forcedBankIDAuthenticationRequired"));
        maxReceivedAmountWithBankId_ = ReplyText::businessObjects.text(in("maxReceivedAmountWithBankId"));
        maxReceivedAmountWithoutBankId_ =
            ReplyText::businessObjects.text(in("maxReceivedAmountWithoutBankId"));
        maxSentAmountWithBankId_ = ReplyText::businessObjects.text(in("maxSentAmountWithBankId"));
        maxSentAmountWithoutBankId_ = ReplyText::businessObjects.text(in("maxSentAmountWithoutBankId"));
        yearlySentAmount_ = decimalOf(in("sentYearlyAmount"));
        yearlyReceiveAmount_ = decimalOf(in("receivedYearlyAmount"));
        weeklySentAmount_ = intOf(in("sentWeeklyAmount"));
        maxYearlyReceiveLimit_ = decimalOf(in("yearlyReceivedAmountLimit"));
        maxWeeklySendLimit_ = intOf(in("weeklySentAmountLimit"));
        maxYearlySendLimit_ = decimalOf(in("yearlySentAmountLimit"));
        transferLimitText_ = ReplyText::businessObjects.text(in("transferLimitText"));
        maxDailySentTransactionCountLimit_ =
            ReplyText::businessObjects.text(in("dailySentTransactionCountLimit"));
        maxWeeklySentTransactionCountLimit_ =
            ReplyText::businessObjects.text(in("weeklySentTransactionCountLimit"));
    }

    takeDefaultCard();
    accountNumberDisplay_ = accountNumberWithDots(accountNumber_);
}

void CustomerProfile::takeDefaultCard() {
    if (const auto card = getDefaultCard()) {
        isCardExpire_ = card->isCardExpired;
        strCardNumber_ = maskedCardNumber(card->strCardNumber);
        strCardType_ = card->strCardType;
        Utils::setCardID(card->strCardId);
        return;
    }
    // No default card in the reply: nothing of a card that is gone is shown,
    // and no payment is sent with its id.
    isCardExpire_ = false;
    strCardNumber_.reset();
    strCardType_.reset();
    Utils::setCardID(std::nullopt);
}

void CustomerProfile::routeRefusedUserDetails(int32_t code) {
    // A merchant app waiting for its in-app payment hears the code through
    // the caller, and nothing else happens.
    // A reply without a readable code (no JSON, no "errorCode") reads as 0,
    // which the block would take for success: it hears the unreadable-reply
    // code instead.
    if (auto host = SessionHost::shared(); host && host->externalPaymentRequestMerchantType() == MerchantType::inApp) {
        callBlock({}, code == 0 ? ReplyCode::unreadableReply : code, ServiceTag::userDetails);
        return;
    }
    // No block is called from here on, so the loading overlay the caller put
    // up comes down first; then 1031 and 1003 end the session and 4060 shows
    // the service-down screen.
    manageErrorIncaseoflazyLoading(code);
    if (SessionEndingCodes::endsSession(SessionEndingCodes::actionFor(code))) return;
    Utils::showErrorMessage(code);
    if (auto host = CustomerProfileHost::shared()) host->dropExternalPaymentAndLogout();
}

// ---------------------------------------------------------------- limits

void CustomerProfile::parserObjectForCustomerProfileLimits(const std::optional<Value>& reply) {
    if (!reply || !reply->isObject()) return;
    const auto at = [&reply](std::string_view key) { return valueFor(&*reply, key); };
    dailyRequestPaymentCountLimit_ = intOf(at("dailyRequestPaymentCountLimit"));
    weeklyRequestPaymentCountLimit_ = intOf(at("weeklyRequestPaymentCountLimit"));
    dailyRequestPaymentCount_ = intOf(at("dailyRequestPaymentCount"));
    weeklyRequestPaymentCount_ = intOf(at("weeklyRequestPaymentCount"));
    receiverbankIDAmountLimit_ = ReplyText::businessObjects.text(at("receiverBankIdAmountLimit"));
    senderbankIDAmountLimit_ = ReplyText::businessObjects.text(at("senderBankIdAmountLimit"));
    dailySentTransactionCount_ = intOf(at("dailySentTransactionCount"));
    weeklySentTransactionCount_ = intOf(at("weeklySentTransactionCount"));
    yearlySentAmount_ = decimalOf(at("sentYearlyAmount"));
    yearlyReceiveAmount_ = decimalOf(at("receivedYearlyAmount"));
    weeklySentAmount_ = intOf(at("sentWeeklyAmount"));
    maxWeeklySendLimit_ = intOf(at("weeklySentAmountLimit"));
    maxDailySentTransactionCountLimit_ =
        ReplyText::businessObjects.text(at("dailySentTransactionCountLimit"));
    maxWeeklySentTransactionCountLimit_ =
        ReplyText::businessObjects.text(at("weeklySentTransactionCountLimit"));
    isBankIDAuthenticated_ = trueFlag(at("isBankIdAuthenticated"));
}

}  // namespace kesto
