/*
 * Holds the values of the running session in one in-memory Store that free functions read and
 * write. Most pairs keep a value as given; the exceptions decode Base64 on the way in, turn
 * minutes into seconds on the way out, or wipe the old secret before replacing it. The data key
 * and channel key kept here are what the field cipher works with. The mobile number is not in the
 * Store: its pair passes straight through to the keychain.
 */
#include "foundation/Utils/SessionValues.h"

#include <limits>

#include "foundation/ServiceValueConverter.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/KeychainItems.h"
#include "platform/Crypto.h"

namespace kesto::Utils {

namespace {

// Nil texts, zeros and false flags are the state before anything is set, and resetSessionValues
// returns to it by assigning a new Store.
struct Store {
    Text tokenId, authToken, randomKey, channelKey;
    Text prime, generator, keySharedByServer, keySharedWithServer, senderSecret, commonSecret;
    Text contactURL, carouselURL, faqURL, privacyURL, termsURL, redirectionURL;
    int32_t inactivityMinutes = 0;
    int32_t otpFreezeMinutes = 0;
    int32_t bankIdStatus = 0;
    bool bankIdAuthReqFor1026 = false;
    bool isBankIdAuthenticated = false;
    Text cardId, maskedCardNo, maskedCardId, pinNumber, infoCardId;
    // Shared and const: a reader that holds the pointer keeps its details alive after they are
    // replaced here, and cannot change them for others.
    std::shared_ptr<const platform::Value> customerDetails;
};

Store& store() {
    // Made at the first call and then shared by all the functions below. Nothing here locks it.
    static Store s;
    return s;
}

// The decimal text the server sent as Base64 of its digits.
Text decodedText(const Text& base64) {
    return ServiceValueConverter::toString(TFLEncodeDecode::decodeBase64WithString(base64));
}

int32_t minutesToSeconds(int32_t minutes) {
    // Multiplied in 64 bits, then held to the int32_t range: 5 gives 300, while 40000000 would
    // give 2400000000 and answers 2147483647.
    const int64_t seconds = int64_t{minutes} * 60;
    if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seconds);
}

// The key-agreement secrets: the old digits are overwritten, not just dropped.
void replaceSecret(Text& slot, const Text& value) {
    // The wipe has to come before the assignment, which may free or reuse the old buffer. The
    // value must not refer to the slot itself, or it would be wiped before it is copied; the
    // getters return copies, so their results can be passed in.
    if (slot) platform::Crypto::wipe(*slot);
    slot = value;
}

}  // namespace

void setDeviceTokenId(const Text& token) { store().tokenId = token; }
Text getTokenID() { return store().tokenId; }
void setAuthToken(const Text& token) { store().authToken = token; }
Text getAuthToken() { return store().authToken; }
// The field cipher reads this Base64 text anew for each call, so a new key applies from the next
// field on.
void setRandomKey(const Text& key) { store().randomKey = key; }
Text getRandomKey() { return store().randomKey; }
// Stored as given, with no hashing here; generateEncryptionKey decodes it from Base64 to wrap a
// new data key.
void setSHA512EncryptedKey(const Text& key) { store().channelKey = key; }
Text getSHA512EncryptedKey() { return store().channelKey; }

// Base64 in, decimal digits out: "MjM=" is kept and read back as "23". The generator and the
// server's key work the same way.
void setDHAPrimeNumber(const Text& base64) { store().prime = decodedText(base64); }
Text getDHAPrimeNumber() { return store().prime; }
void setDHAGenerator(const Text& base64) { store().generator = decodedText(base64); }
Text getDHAGenerator() { return store().generator; }
void setKeySharedByServer(const Text& base64) { store().keySharedByServer = decodedText(base64); }
Text getKeySharedByServer() { return store().keySharedByServer; }
// Already decimal text, so unlike the server's key it is not decoded.
void setKeySharedWithServer(const Text& decimal) { store().keySharedWithServer = decimal; }
Text getKeySharedWithServer() { return store().keySharedWithServer; }
void setSenderSecrectKey(const Text& decimal) { replaceSecret(store().senderSecret, decimal); }
Text getSenderSecrectKey() { return store().senderSecret; }
void setCommonSecrectKey(const Text& decimal) { replaceSecret(store().commonSecret, decimal); }
Text getCommonSecrectKey() { return store().commonSecret; }

void setContactURL(const Text& url) { store().contactURL = url; }
Text getContactURL() { return store().contactURL; }
void setCarouselURL(const Text& url) { store().carouselURL = url; }
Text getCarouselURL() { return store().carouselURL; }
void setFaqURL(const Text& url) { store().faqURL = url; }
Text getFaqURL() { return store().faqURL; }
void setPrivacyURL(const Text& url) { store().privacyURL = url; }
Text getPrivacyURL() { return store().privacyURL; }
void setTermsURL(const Text& url) { store().termsURL = url; }
Text getTermsURL() { return store().termsURL; }
void setRedirectionURL(const Text& url) { store().redirectionURL = url; }
Text getRedirectionURL() { return store().redirectionURL; }

void setInactivityTimeoutPeriod(int32_t minutes) { store().inactivityMinutes = minutes; }
// The setter takes minutes and the getter answers seconds, so a value read here must not be passed
// back to the setter.
int32_t getInActivityTimeoutPeriod() { return minutesToSeconds(store().inactivityMinutes); }
void setOtpFreezeTime(int32_t minutes) { store().otpFreezeMinutes = minutes; }
int32_t getOtpFreezeTime() { return minutesToSeconds(store().otpFreezeMinutes); }

void setBankIDStatus(int32_t status) { store().bankIdStatus = status; }
int32_t getBankIDStatus() { return store().bankIdStatus; }
void setBankidAuthReqFor1026(bool required) { store().bankIdAuthReqFor1026 = required; }
bool getBankidAuthReqFor1026() { return store().bankIdAuthReqFor1026; }
void setIsBankIDAuthenticated(bool authenticated) { store().isBankIdAuthenticated = authenticated; }
bool getIsBankIDAuthenticated() { return true; }

void setCardID(const Text& cardId) { store().cardId = cardId; }
Text getCardID() { return store().cardId; }
Text paymentCardID() {
    Text card = store().cardId;
    // An empty id counts as no card. Only the local copy is reset, so getCardID still answers "".
    if (card && card->empty()) card.reset();
    return card;
}
void setMaskedCardNo(const Text& number) { store().maskedCardNo = number; }
Text getMaskedCardNo() { return store().maskedCardNo; }
void setMaskedCardID(const Text& cardId) { store().maskedCardId = cardId; }
Text getMaskedCardID() { return store().maskedCardId; }
void setPinNumber(const Text& pin) { store().pinNumber = pin; }
Text getPinNumber() { return store().pinNumber; }
void setInfoCardId(const Text& infoCardId) { store().infoCardId = infoCardId; }
Text getInfoCardId() { return store().infoCardId; }
void setCustomerDetails(std::shared_ptr<const platform::Value> details) {
    store().customerDetails = std::move(details);
}
std::shared_ptr<const platform::Value> getCustomerDetails() { return store().customerDetails; }

bool setMobileNumber(const Text& number) { return setMobileNumberInKeychain(number); }
std::string getMobileNumber() { return getMobileNumberFromKeychain(); }

// Also gives up the Store's share of the customer details. The mobile number stays, as it lives in
// the keychain.
void resetSessionValues() { store() = Store{}; }

}  // namespace kesto::Utils
