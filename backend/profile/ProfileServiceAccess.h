#pragma once
// The older road's client for the user's own profile: the registration
// identity check and activation, PIN, payout bank account, payment cards and
// the card registration with the payment service provider, e-mail, profile
// photo, profile details and limits, logout and profile deletion. It only
// builds requests: callers read the answers with the reply parsers
// (UpdatePINParser, GetBankNameParser, MultiplePaymentCardParser, ...) or the
// customer profile's own reply handling.
//
// Two body forms. Fixed JSON texts ("template" calls below) take the caller's
// token argument, go to the address of a "ServiceURL" key and run with the
// loader (unless the caller cleared isActivityIndicatorRequired first); every
// value placed into them is escaped by the JSON writer's string rule, a nil
// one is written "(null)". Dictionary calls always send the session token,
// go to a fixed path of the person-to-person service and run without the
// loader, and only when the network is reachable.
//
// Numbers marked "enciphered here" are enciphered under the session data key
// by this class; when that cannot be done nothing is sent and the call fails
// locally. Other enciphered fields arrive enciphered from the caller.
//
// One object per call (std::make_shared); main thread only.
#include <vector>

#include "backend/road/EndpointClient.h"

namespace kesto {

// The fields of a payment card that the card update sends.
struct PaymentCardFields {
    Text strCardId;
    bool isDefaultCard = false;
    bool isCardExpired = false;
};

class ProfileServiceAccess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // ---- template calls (loader)
    // Number and identity number arrive enciphered.
    void validateSSNAndMobileNumForTokenID(const Text& tokenId, const Text& ssn, const Text& mobileNumber,
                                           const Text& firstName, const Text& lastName, Completion completionBlock);
    // With the session's BankID re-authentication flag set the body carries
    // "forcedBankIDAuthenticated" (the session's BankID status); "invoiceOpted" is always "X".
    void activateProfileForTokenID(const Text& tokenId, const Text& email, Completion completionBlock);
    // Every number enciphered here; with no number nothing is sent.
    // Nothing in the app calls it.
    void searchP2PProfileForTokenID(const Text& tokenId, const std::vector<std::string>& searchMobileNumbers,
                                    Completion completionBlock);
    // The PINs arrive enciphered.
    void addPINForTokenID(const Text& tokenId, const Text& newPin, Completion completionBlock);
    void updatePINForTokenID(const Text& tokenId, const Text& newPin, const Text& oldPin,
                             Completion completionBlock);
    // PIN and the keychain's mobile number arrive enciphered.
    void validatePINForTokenID(const Text& tokenId, const Text& pinNumber, const Text& mobileNumber,
                               Completion completionBlock);
    // The account number arrives enciphered (dots removed before).
    void addBankDetailsForTokenID(const Text& tokenId, const Text& accountNumber, Completion completionBlock);
    // A BankID status of non-zero length: the status is sent; otherwise the
    // masked card number (enciphered here) and the card id are.
    void updateBankDetailsForTokenID(const Text& tokenId, const Text& accountNumber, const Text& bankIDStatus,
                                     const Text& cardID, const Text& maskedCardNo, Completion completionBlock);
    // `update` selects both the card-update address and the card id in the body.
    void registerCreditCardForTokenID(const Text& tokenId, const Text& transactionId, const Text& status, bool update,
                                      const Text& cardID, Completion completionBlock);
    // Nothing in the app calls it.
    void getProfileDetailOfuserTokenId(const Text& tokenId, Completion completionBlock);
    // The next two have no key of their own: fixed paths on the person-to-person service.
    // Nothing in the app calls it.
    void resetPINForTokenId(const Text& tokenId, const Text& mobileNumber, Completion completionBlock);
    // Nothing in the app calls it.
    void deleteProfileForTokenId(const Text& tokenId, Completion completionBlock);
    void deleteIncompleteProfileForTokenId(const Text& tokenId, Completion completionBlock);
    // The account number is plain (the first four digits of a number being typed).
    // Nothing in the app calls it.
    void getBankNameForTokenId(const Text& tokenId, const Text& accountNumber, Completion completionBlock);
    // nil and "" are both sent as "".
    // Nothing in the app calls it.
    void updateEmialidOfuserToken(const Text& tokenId, const Text& email, bool toUpdate,
                                  Completion completionBlock);
    // Nothing in the app calls it.
    void getBalanceDetailsForTokenId(const Text& tokenId, Completion completionBlock);
    // The same request as getPaymentSourcesForTokenId.
    // Nothing in the app calls it.
    void getAllPaymentSourceForTokenId(const Text& tokenId, Completion completionBlock);
    // Nothing in the app calls it.
    void requestHigherTransferLimitForTokenId(const Text& tokenId, Completion completionBlock);
    // Card number, mobile number and PIN arrive enciphered.
    void reactiveProfileByCardForTokenId(const Text& tokenId, const Text& maskedCardNo, const Text& mobileNumber,
                                         const Text& cardID, const Text& newPIN, Completion completionBlock);
    void updatePaymentCardForTokenID(const Text& tokenId, const Text& transactionId, const Text& status,
                                     bool isDefault, bool isExpired, const Text& cardID,
                                     Completion completionBlock);
    // The mobile number arrives enciphered.
    void getCardInfoForTokenId(const Text& tokenId, const Text& mobileNumber, Completion completionBlock);
    // Card and mobile number arrive enciphered.
    void validateCardForTokenId(const Text& tokenId, const Text& maskedCardNo, const Text& mobileNumber,
                                const Text& cardID, Completion completionBlock);
    // Mobile number and PIN enciphered here.
    void reactiveProfileByBankIDForTokenId(const Text& tokenId, long bankIDStatus, const Text& mobileNumber,
                                           const Text& newPIN, Completion completionBlock);
    // Account number enciphered here.
    // Nothing in the app calls it.
    void checkBankAccountExistForTokenId(const Text& tokenId, const Text& bankAccountNumber,
                                         Completion completionBlock);
    void addPaymentCardForTokenID(const Text& tokenId, const Text& transactionId, const Text& status, bool update,
                                  const Text& cardID, Completion completionBlock);
    void makePaymentCardDefaultForTokenId(const Text& tokenId, const Text& cardId, Completion completionBlock);
    void updateCardExpirationForTokenId(const Text& tokenId, bool cardExpirationAlertRequired,
                                        Completion completionBlock);
    void getPaymentSourcesForTokenId(const Text& tokenId, Completion completionBlock);
    // The account number arrives enciphered.
    void getBankNameForAccountNumberWithTokenId(const Text& tokenId, const Text& accountNumber,
                                                bool accountExistStatus, Completion completionBlock);

    // ---- dictionary calls (session token, no loader, network gate)
    void updateProfilePicWithBase64PhotoString(const Text& base64Photo, Completion completionBlock);
    // The token argument is not used: the session token is sent.
    void initializePSPForTokenId(const Text& tokenId, Completion completionBlock);
    void getUserDetail(Completion completionBlock);
    void getUserLimitsDetail(Completion completionBlock);
    void deleteProfileFromApplication(Completion completionBlock);
    void logOutFromKestoApplication(Completion completionBlock);
    void updateMailId(const Text& email, Completion completionBlock);
    // A nil or empty card id is sent as "".
    void deletePaymentCardId(const Text& cardId, Completion completionBlock);
    // nil values are sent as "".
    void updatePaymentCardTransationId(const Text& transactionId, const Text& status, const PaymentCardFields& card,
                                       Completion completionBlock);
    // Nothing in the app calls it.
    void addMorePaymentCardForPayment(const Text& transactionId, Completion completionBlock);

    // Has no request behind it: sends nothing and fails locally, so that a
    // caller waiting on the block is answered.
    // Nothing in the app calls it.
    void callBackNotificationBlock(Completion completionBlock);

private:
    void runTemplate(const char* urlKey, std::string body, Completion completion);
    void runDictionary(const char* path, const std::vector<Field>& fields, Completion completion);
    void runCardRegistration(const char* newCardKey, const Text& tokenId, const Text& transactionId,
                             const Text& status, bool update, const Text& cardID, Completion completion);
};

}  // namespace kesto
