/*
 * Sends the profile, PIN, bank account and payment card calls by two routes. Template calls fill a
 * JSON text with a token given by the caller and run with the loader, mostly to an address looked
 * up by key. Dictionary calls take the session token, run without the loader and go to a path on
 * the person-to-person base. Where a method encrypts a value itself, it does so before sending,
 * and a failed encryption ends the call through refuse. The two calls that delete a full profile
 * set the deletion flag before they send.
 */
#include "backend/profile/ProfileServiceAccess.h"

#include "backend/Utils/JsonTemplate.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using platform::Value;
using Utils::fillJsonTemplate;

namespace {

// Turns a missing value into an empty string. In a dictionary call this keeps the field from
// emptying the whole body, so the call is sent with "" in that place.
Text orEmpty(const Text& value) { return value.value_or(std::string()); }

}  // namespace

// The body is a plain string and so is always present for sendWithLoader. A method that must not
// send with a missing value has to check for it and call refuse before it comes here.
void ProfileServiceAccess::runTemplate(const char* urlKey, std::string body, Completion completion) {
    sendWithLoader(Utils::getURLFromPlistForKey(urlKey), body, std::move(completion));
}

// The path is appended to the base as it stands, with no slash put between them. A missing value
// in the fields, the session token included, makes dictionaryBody give nothing and the call is
// refused.
void ProfileServiceAccess::runDictionary(const char* path, const std::vector<Field>& fields, Completion completion) {
    sendWithoutLoader(Utils::getP2PBaseURL() + path, dictionaryBody(fields), std::move(completion));
}

// ---- template calls

void ProfileServiceAccess::validateSSNAndMobileNumForTokenID(const Text& tokenId, const Text& ssn,
                                                             const Text& mobileNumber, const Text& firstName,
                                                             const Text& lastName, Completion completionBlock) {
    // The two raw strings join into one template with five places, filled in the order of the
    // list. Exchanging two values would still give valid JSON, only with the values under the
    // wrong keys.
    runTemplate("VALIDATE_SSN_URL",
                fillJsonTemplate(R"({"tokenID":"%@","socialSecurityNumber":"%@","mobileNumber":"%@",)"
                                 R"("firstName":"%@","lastName":"%@"})",
                                 {tokenId, ssn, mobileNumber, firstName, lastName}),
                std::move(completionBlock));
}

void ProfileServiceAccess::activateProfileForTokenID(const Text& tokenId, const Text& email,
                                                     Completion completionBlock) {
    // When getBankidAuthReqFor1026 is true the body gains "forcedBankIDAuthenticated", holding the
    // BankID status as decimal text, so a status of 1 is sent as "1". Otherwise the key is left
    // out altogether rather than sent empty. Both forms carry the same "invoiceOpted" value.
    const std::string body =
        Utils::getBankidAuthReqFor1026()
            ? fillJsonTemplate(
                  R"({"tokenID":"%@","emailAddress":"%@","forcedBankIDAuthenticated":"%@","invoiceOpted":"X"})",
                  {tokenId, email, std::to_string(Utils::getBankIDStatus())})
            : fillJsonTemplate(R"({"tokenID":"%@","emailAddress":"%@","invoiceOpted":"X"})", {tokenId, email});
    runTemplate("ACTIVATE_PROFILE_URL", body, std::move(completionBlock));
}

void ProfileServiceAccess::searchP2PProfileForTokenID(const Text& tokenId,
                                                      const std::vector<std::string>& searchMobileNumbers,
                                                      Completion completionBlock) {
    // An empty list is refused here, because the code below would otherwise send a search for [].
    if (searchMobileNumbers.empty()) {
        refuse(std::move(completionBlock));
        return;
    }
    // The list is written in place of a quoted value, so it cannot go through
    // a placeholder; each element is escaped like one.
    std::string list = "[";
    // One number that cannot be encrypted refuses the whole search, so a partial list is never
    // sent. Nothing has left at that point, since the request is made only after the loop, and the
    // return keeps the moved completion from being used again.
    for (const auto& number : searchMobileNumbers) {
        const Text cipher = Utils::encryptData(number);
        if (!cipher) {
            refuse(std::move(completionBlock));
            return;
        }
        // The list starts as "[" with size 1, so only the second and later elements get a comma
        // before them: two ciphers a and b give ["a","b"].
        if (list.size() > 1) list += ',';
        list += '"' + Utils::escapeJsonStringContent(*cipher) + '"';
    }
    list += ']';
    // Only the opening part goes through the template; the list and the closing brace are added
    // afterwards. With token T and ciphers a and b the body is
    // {"tokenID":"T","searchMobileNumbers":["a","b"]}.
    runTemplate("SEARCH_P2P_PROFILE_URL",
                fillJsonTemplate(R"({"tokenID":"%@","searchMobileNumbers":)", {tokenId}) + list + "}",
                std::move(completionBlock));
}

void ProfileServiceAccess::addPINForTokenID(const Text& tokenId, const Text& newPin, Completion completionBlock) {
    runTemplate("ADD_PIN_URL", fillJsonTemplate(R"({"tokenID":"%@","pinNumber":"%@"})", {tokenId, newPin}),
                std::move(completionBlock));
}

void ProfileServiceAccess::updatePINForTokenID(const Text& tokenId, const Text& newPin, const Text& oldPin,
                                               Completion completionBlock) {
    // The new PIN comes before the old one in the template and in the list, the same order as the
    // parameters. Keep the three in step.
    runTemplate("UPDATE_PIN_URL",
                fillJsonTemplate(R"({"tokenID":"%@","pinNumber":"%@","oldPinNumber":"%@"})", {tokenId, newPin, oldPin}),
                std::move(completionBlock));
}

void ProfileServiceAccess::validatePINForTokenID(const Text& tokenId, const Text& pinNumber,
                                                 const Text& mobileNumber, Completion completionBlock) {
    runTemplate("VALIDATE_PIN_USER_URL",
                fillJsonTemplate(R"({"tokenID":"%@","pinNumber":"%@","mobileNumber":"%@"})",
                                 {tokenId, pinNumber, mobileNumber}),
                std::move(completionBlock));
}

void ProfileServiceAccess::addBankDetailsForTokenID(const Text& tokenId, const Text& accountNumber,
                                                    Completion completionBlock) {
    // The account number goes in as passed; checkBankAccountExistForTokenId, by contrast, encrypts
    // its account number itself.
    runTemplate("ADD_ACCOUNT_NUMBER_URL",
                fillJsonTemplate(R"({"tokenID":"%@","bankAccountNumber":"%@"})", {tokenId, accountNumber}),
                std::move(completionBlock));
}

void ProfileServiceAccess::updateBankDetailsForTokenID(const Text& tokenId, const Text& accountNumber,
                                                       const Text& bankIDStatus, const Text& cardID,
                                                       const Text& maskedCardNo, Completion completionBlock) {
    // Two body shapes share one address. A BankID status that is present and not empty chooses the
    // first, and the card arguments are then ignored. Only emptiness is tested, so a status of "0"
    // also takes this branch.
    if (bankIDStatus && !bankIDStatus->empty()) {
        runTemplate("UPDATE_ACCOUNT_NUMBER_URL",
                    fillJsonTemplate(R"({"tokenID":"%@","bankAccountNumber":"%@","isBankIdAuthenticated":"%@"})",
                                     {tokenId, accountNumber, bankIDStatus}),
                    std::move(completionBlock));
        // The completion has been moved away by now, so the card branch must not run after this
        // one.
        return;
    }
    // Encrypted only on the card path, so a failure here cannot stop an update backed by a BankID
    // status. The caller passes the masked number unencrypted, while the account number is used as
    // it comes.
    const Text cardNumber = Utils::encryptData(maskedCardNo);
    if (!cardNumber) {
        refuse(std::move(completionBlock));
        return;
    }
    runTemplate("UPDATE_ACCOUNT_NUMBER_URL",
                fillJsonTemplate(R"({"tokenID":"%@","bankAccountNumber":"%@","cardNumber":"%@","cardId":"%@"})",
                                 {tokenId, accountNumber, cardNumber, cardID}),
                std::move(completionBlock));
}

void ProfileServiceAccess::runCardRegistration(const char* newCardKey, const Text& tokenId, const Text& transactionId,
                                               const Text& status, bool update, const Text& cardID,
                                               Completion completion) {
    // An update names the card to replace in a fourth field; for a new card, cardID is not used.
    const std::string body =
        update ? fillJsonTemplate(R"({"tokenID":"%@","pspTransactionId":"%@","pspStatus":"%@","paymentCardDetailID":"%@"})",
                                  {tokenId, transactionId, status, cardID})
               : fillJsonTemplate(R"({"tokenID":"%@","pspTransactionId":"%@","pspStatus":"%@"})",
                                  {tokenId, transactionId, status});
    // The address follows the same flag as the body, so the two choices must change together. With
    // update true, newCardKey is ignored.
    runTemplate(update ? "UPDATE_CREDIT_CARD_URL" : newCardKey, body, std::move(completion));
}

void ProfileServiceAccess::registerCreditCardForTokenID(const Text& tokenId, const Text& transactionId,
                                                        const Text& status, bool update, const Text& cardID,
                                                        Completion completionBlock) {
    // Differs from addPaymentCardForTokenID only in the key for a new card; with update true both
    // send the same request.
    runCardRegistration("REGISTER_CREDIT_CARD_URL", tokenId, transactionId, status, update, cardID,
                        std::move(completionBlock));
}

void ProfileServiceAccess::addPaymentCardForTokenID(const Text& tokenId, const Text& transactionId,
                                                    const Text& status, bool update, const Text& cardID,
                                                    Completion completionBlock) {
    runCardRegistration("ADD_PAYMENT_CARD", tokenId, transactionId, status, update, cardID,
                        std::move(completionBlock));
}

void ProfileServiceAccess::getProfileDetailOfuserTokenId(const Text& tokenId, Completion completionBlock) {
    runTemplate("GET_PROFILE_URL_KEY", fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}), std::move(completionBlock));
}

void ProfileServiceAccess::resetPINForTokenId(const Text& tokenId, const Text& mobileNumber,
                                              Completion completionBlock) {
    // The address is built from the base and a fixed path instead of a configured key, so this
    // goes straight to sendWithLoader and not through runTemplate.
    sendWithLoader(Utils::getP2PBaseURL() + "profile/resetPIN",
                   fillJsonTemplate(R"({"tokenID":"%@","mobileNumber":"%@"})", {tokenId, mobileNumber}),
                   std::move(completionBlock));
}

void ProfileServiceAccess::deleteProfileForTokenId(const Text& tokenId, Completion completionBlock) {
    // The one call that leaves while her deletion is under way.
    setIsProfileDeletion(true);
    // The flag is already set when the request is run; setting it after this line would be too
    // late for this call.
    runTemplate("DELETE_P2P_PROFILE_URL", fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}),
                std::move(completionBlock));
}

void ProfileServiceAccess::deleteIncompleteProfileForTokenId(const Text& tokenId, Completion completionBlock) {
    // Unlike deleteProfileForTokenId, this leaves the deletion flag alone.
    runTemplate("DELETE_INCOMPLETE_P2P_PROFILE_URL", fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}),
                std::move(completionBlock));
}

void ProfileServiceAccess::getBankNameForTokenId(const Text& tokenId, const Text& accountNumber,
                                                 Completion completionBlock) {
    runTemplate("GET_BANK_NAME_URL",
                fillJsonTemplate(R"({"tokenID":"%@","accountNumber":"%@"})", {tokenId, accountNumber}),
                std::move(completionBlock));
}

void ProfileServiceAccess::updateEmialidOfuserToken(const Text& tokenId, const Text& email, bool toUpdate,
                                                    Completion completionBlock) {
    // The flag chooses only the address; the body is the same for both. A missing token or email
    // is sent as an empty string, whereas updateMailId refuses a missing email.
    runTemplate(toUpdate ? "UPDATE_EMAIL_URL" : "ADD_EMAIL_AND_ACTIVATE_PROFILE_URL",
                fillJsonTemplate(R"({"tokenID":"%@","emailAddress":"%@"})", {orEmpty(tokenId), orEmpty(email)}),
                std::move(completionBlock));
}

void ProfileServiceAccess::getBalanceDetailsForTokenId(const Text& tokenId, Completion completionBlock) {
    runTemplate("BALANCE_DETAILS_URL", fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}), std::move(completionBlock));
}

void ProfileServiceAccess::getAllPaymentSourceForTokenId(const Text& tokenId, Completion completionBlock) {
    // Sends the very same request as getPaymentSourcesForTokenId, so a change there reaches
    // callers of both.
    getPaymentSourcesForTokenId(tokenId, std::move(completionBlock));
}

void ProfileServiceAccess::requestHigherTransferLimitForTokenId(const Text& tokenId, Completion completionBlock) {
    sendWithLoader(Utils::getP2PBaseURL() + "profile/requestHigherTransferLimit",
                   fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}), std::move(completionBlock));
}

void ProfileServiceAccess::reactiveProfileByCardForTokenId(const Text& tokenId, const Text& maskedCardNo,
                                                           const Text& mobileNumber, const Text& cardID,
                                                           const Text& newPIN, Completion completionBlock) {
    // The card number, mobile number and new PIN go in as passed. The BankID variant,
    // reactiveProfileByBankIDForTokenId, encrypts its mobile number and PIN itself, so the two
    // expect their arguments in different forms.
    runTemplate("GET_REACTIVE_PROFILE_BY_CARD_URL",
                fillJsonTemplate(R"({"tokenID":"%@","cardNumber":"%@","mobileNumber":"%@","cardID":"%@",)"
                                 R"("newPinNumber":"%@"})",
                                 {tokenId, maskedCardNo, mobileNumber, cardID, newPIN}),
                std::move(completionBlock));
}

void ProfileServiceAccess::updatePaymentCardForTokenID(const Text& tokenId, const Text& transactionId,
                                                       const Text& status, bool isDefault, bool isExpired,
                                                       const Text& cardID, Completion completionBlock) {
    // Uses the same address as the update branch of runCardRegistration but adds two flags. They
    // are written as the words true and false inside quotes, so the service receives strings and
    // not JSON booleans.
    runTemplate("UPDATE_CREDIT_CARD_URL",
                fillJsonTemplate(R"({"tokenID":"%@","pspTransactionId":"%@","pspStatus":"%@",)"
                                 R"("paymentCardDetailID":"%@","isDefault":"%@","isExpired":"%@"})",
                                 {tokenId, transactionId, status, cardID, std::string(isDefault ? "true" : "false"),
                                  std::string(isExpired ? "true" : "false")}),
                std::move(completionBlock));
}

void ProfileServiceAccess::getCardInfoForTokenId(const Text& tokenId, const Text& mobileNumber,
                                                 Completion completionBlock) {
    runTemplate("GET_CARD_INFO_URL",
                fillJsonTemplate(R"({"tokenID":"%@","mobileNumber":"%@"})", {tokenId, mobileNumber}),
                std::move(completionBlock));
}

void ProfileServiceAccess::validateCardForTokenId(const Text& tokenId, const Text& maskedCardNo,
                                                  const Text& mobileNumber, const Text& cardID,
                                                  Completion completionBlock) {
    // The card number goes under "paymentCardNumber" and the card id under "paymentCardDetailID",
    // while reactiveProfileByCardForTokenId sends the same two arguments as "cardNumber" and
    // "cardID". The keys cannot be shared between the two templates.
    runTemplate("GET_VALIDATE_CARD_URL",
                fillJsonTemplate(R"({"tokenID":"%@","paymentCardNumber":"%@","mobileNumber":"%@",)"
                                 R"("paymentCardDetailID":"%@"})",
                                 {tokenId, maskedCardNo, mobileNumber, cardID}),
                std::move(completionBlock));
}

void ProfileServiceAccess::reactiveProfileByBankIDForTokenId(const Text& tokenId, long bankIDStatus,
                                                             const Text& mobileNumber, const Text& newPIN,
                                                             Completion completionBlock) {
    // Both values must arrive unencrypted, or they would be encrypted twice. The check below needs
    // both results, so one failure is enough to stop the call before a request exists.
    const Text mobile = Utils::encryptData(mobileNumber);
    const Text pin = Utils::encryptData(newPIN);
    if (!mobile || !pin) {
        refuse(std::move(completionBlock));
        return;
    }
    // The status is a number turned into decimal text, so 2 is sent as "2" in quotes.
    runTemplate("GET_REACTIVE_PROFILE_BY_BANKID_URL",
                fillJsonTemplate(R"({"tokenID":"%@","bankIdStatus":"%@","mobileNumber":"%@","newPinNumber":"%@"})",
                                 {tokenId, std::to_string(bankIDStatus), mobile, pin}),
                std::move(completionBlock));
}

void ProfileServiceAccess::checkBankAccountExistForTokenId(const Text& tokenId, const Text& bankAccountNumber,
                                                           Completion completionBlock) {
    // Encrypted here, so the caller passes the plain account number; a failure refuses the call
    // and no lookup is made.
    const Text account = Utils::encryptData(bankAccountNumber);
    if (!account) {
        refuse(std::move(completionBlock));
        return;
    }
    runTemplate("GET_ACCOUNT_NUMBER_CHECK_URL",
                fillJsonTemplate(R"({"tokenID":"%@","bankAccountNumber":"%@"})", {tokenId, account}),
                std::move(completionBlock));
}

void ProfileServiceAccess::makePaymentCardDefaultForTokenId(const Text& tokenId, const Text& cardId,
                                                            Completion completionBlock) {
    runTemplate("MAKE_PAYMENT_CARD_DEFAULT",
                fillJsonTemplate(R"({"tokenID":"%@","paymentCardDetailID":"%@"})", {tokenId, cardId}),
                std::move(completionBlock));
}

void ProfileServiceAccess::updateCardExpirationForTokenId(const Text& tokenId, bool cardExpirationAlertRequired,
                                                          Completion completionBlock) {
    // The switch is sent as a quoted word, in the same form as the card flags in
    // updatePaymentCardForTokenID.
    runTemplate("UPDATE_CARD_EXPIRATION_ALERT",
                fillJsonTemplate(R"({"tokenID":"%@","isCardExpirationAlertRequired":"%@"})",
                                 {tokenId, std::string(cardExpirationAlertRequired ? "true" : "false")}),
                std::move(completionBlock));
}

void ProfileServiceAccess::getPaymentSourcesForTokenId(const Text& tokenId, Completion completionBlock) {
    runTemplate("GET_ALL_PAYMENT_SOURCE", fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}),
                std::move(completionBlock));
}

void ProfileServiceAccess::getBankNameForAccountNumberWithTokenId(const Text& tokenId, const Text& accountNumber,
                                                                  bool accountExistStatus,
                                                                  Completion completionBlock) {
    // The flag goes out as a word under "checkBankAccountExists", while
    // GetBankNameForAccountNumberParser reads the field of that name as a number and compares it
    // with 1. The two forms are not interchangeable.
    runTemplate("GET_BANK_NAME",
                fillJsonTemplate(R"({"tokenID":"%@","accountNumber":"%@","checkBankAccountExists":"%@"})",
                                 {tokenId, accountNumber, std::string(accountExistStatus ? "true" : "false")}),
                std::move(completionBlock));
}

// ---- dictionary calls

void ProfileServiceAccess::updateProfilePicWithBase64PhotoString(const Text& base64Photo,
                                                                 Completion completionBlock) {
    // A missing photo refuses the call instead of sending an empty picture, because text is used
    // here without orEmpty.
    runDictionary("profile/UpdateP2PProfilePhoto",
                  {sessionTokenField(), {"profileImage", text(base64Photo)}},
                  std::move(completionBlock));
}

void ProfileServiceAccess::initializePSPForTokenId(const Text& /*tokenId*/, Completion completionBlock) {
    // The token argument is ignored; the body carries the session token, so passing a different
    // token has no effect.
    runDictionary("psp/initializePSP", {sessionTokenField()}, std::move(completionBlock));
}

void ProfileServiceAccess::getUserDetail(Completion completionBlock) {
    // This field is the text "Y", not the "true" or "false" that flagText gives.
    runDictionary("profile/getProfileInfoV02",
                  {sessionTokenField(), {"isImageNotRequired", Value("Y")}},
                  std::move(completionBlock));
}

void ProfileServiceAccess::getUserLimitsDetail(Completion completionBlock) {
    runDictionary("profile/fetchLimits", {sessionTokenField()}, std::move(completionBlock));
}

void ProfileServiceAccess::deleteProfileFromApplication(Completion completionBlock) {
    // The one call that leaves while her deletion is under way.
    setIsProfileDeletion(true);
    // Does the work of deleteProfileForTokenId by the dictionary route: the session token replaces
    // the argument and no loader is shown. If there is no session token the call is refused, but
    // the deletion flag has been set by then.
    runDictionary("profile/deleteP2PProfile", {sessionTokenField()}, std::move(completionBlock));
}

void ProfileServiceAccess::logOutFromKestoApplication(Completion completionBlock) {
    // The token is read while the body is built, so the session must still hold it at this point.
    // Clearing it before this call would refuse the log-out and send nothing.
    runDictionary("login/logoutP2PUser", {sessionTokenField()}, std::move(completionBlock));
}

void ProfileServiceAccess::updateMailId(const Text& email, Completion completionBlock) {
    // A missing email refuses the call, while an empty one is sent.
    runDictionary("profile/updateEmailAddress",
                  {sessionTokenField(), {"emailAddress", text(email)}},
                  std::move(completionBlock));
}

void ProfileServiceAccess::deletePaymentCardId(const Text& cardId, Completion completionBlock) {
    // A missing card id becomes "", so only a missing session token can refuse this call.
    runDictionary("paymentCard/deletePaymentCard",
                  {sessionTokenField(), {"paymentCardDetailID", text(orEmpty(cardId))}},
                  std::move(completionBlock));
}

void ProfileServiceAccess::updatePaymentCardTransationId(const Text& transactionId, const Text& status,
                                                         const PaymentCardFields& card,
                                                         Completion completionBlock) {
    // Carries the same values as updatePaymentCardForTokenID, with the id and both flags taken
    // from the card. A default card with no id that has not expired gives
    // "paymentCardDetailID":"", "isDefault":"true" and "isExpired":"false".
    runDictionary("paymentCard/updatePaymentCard",
                  {sessionTokenField(),
                   {"pspTransactionId", text(orEmpty(transactionId))},
                   {"pspStatus", text(orEmpty(status))},
                   {"paymentCardDetailID", text(orEmpty(card.strCardId))},
                   {"isDefault", flagText(card.isDefaultCard)},
                   {"isExpired", flagText(card.isCardExpired)}},
                  std::move(completionBlock));
}

void ProfileServiceAccess::addMorePaymentCardForPayment(const Text& transactionId, Completion completionBlock) {
    // The status is always "OK", so a caller has no way to report another outcome through this
    // method; updatePaymentCardTransationId takes the status as an argument.
    runDictionary("paymentCard/addPaymentCard",
                  {sessionTokenField(),
                   {"pspTransactionId", text(orEmpty(transactionId))},
                   {"pspStatus", Value("OK")}},
                  std::move(completionBlock));
}

// No request is made, but the completion is still handed to refuse, so the caller is not left
// without an answer.
void ProfileServiceAccess::callBackNotificationBlock(Completion completionBlock) { refuse(std::move(completionBlock)); }

}  // namespace kesto
