#pragma once
// The values of one running session: the session token, the two AES keys, the
// key-agreement values, the configuration the server sends at start-up, BankID
// progress and a few identifiers one screen hands to a later one. One
// process-wide store with class-level accessors only; nothing in it is written
// to disk, and a new process starts with every slot empty (nil, 0 or NO). The
// mobile number is the exception: its accessors forward to the keychain item.
//
// Main thread only; no lock. resetSessionValues() empties every slot (tests).

#include <cstdint>
#include <memory>

#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto::Utils {

// Session token.
void setDeviceTokenId(const Text& token);
Text getTokenID();
// Authorised token from the log-on.
void setAuthToken(const Text& token);
Text getAuthToken();
// Session data key: Base64 of 32 bytes.
void setRandomKey(const Text& key);
Text getRandomKey();
// Channel key from the key agreement: Base64 of 32 bytes.
void setSHA512EncryptedKey(const Text& key);
Text getSHA512EncryptedKey();

// The server sends p, g and its public value as Base64 of their decimal digits;
// these setters keep the decoded text ("" for no bytes, nil for bytes that are
// not UTF-8 or text that does not decode).
void setDHAPrimeNumber(const Text& base64);
Text getDHAPrimeNumber();
void setDHAGenerator(const Text& base64);
Text getDHAGenerator();
void setKeySharedByServer(const Text& base64);
Text getKeySharedByServer();
// Decimal texts kept as given.
void setKeySharedWithServer(const Text& decimal);
Text getKeySharedWithServer();
void setSenderSecrectKey(const Text& decimal);
Text getSenderSecrectKey();
void setCommonSecrectKey(const Text& decimal);
Text getCommonSecrectKey();

// Configured web addresses.
void setContactURL(const Text& url);
Text getContactURL();
void setCarouselURL(const Text& url);
Text getCarouselURL();
void setFaqURL(const Text& url);
Text getFaqURL();
void setPrivacyURL(const Text& url);
Text getPrivacyURL();
void setTermsURL(const Text& url);
Text getTermsURL();
void setRedirectionURL(const Text& url);
Text getRedirectionURL();

// Configured times arrive in minutes; the getters answer seconds (minutes x 60),
// held at the 32-bit limits instead of wrapping round.
void setInactivityTimeoutPeriod(int32_t minutes);
int32_t getInActivityTimeoutPeriod();
void setOtpFreezeTime(int32_t minutes);
int32_t getOtpFreezeTime();

// BankID progress (status 1 = success).
void setBankIDStatus(int32_t status);
int32_t getBankIDStatus();
void setBankidAuthReqFor1026(bool required);
bool getBankidAuthReqFor1026();
void setIsBankIDAuthenticated(bool authenticated);
// Answers YES whatever was stored.
bool getIsBankIDAuthenticated();

// Identifiers handed from one screen to a later one.
void setCardID(const Text& cardId);
Text getCardID();
// The card a payment goes with: none when the session holds no card id or
// an empty one (a payment never goes without its card).
Text paymentCardID();
void setMaskedCardNo(const Text& number);
Text getMaskedCardNo();
void setMaskedCardID(const Text& cardId);
Text getMaskedCardID();
void setPinNumber(const Text& pin);
Text getPinNumber();
void setInfoCardId(const Text& infoCardId);
Text getInfoCardId();
void setCustomerDetails(std::shared_ptr<const platform::Value> details);
std::shared_ptr<const platform::Value> getCustomerDetails();

// The registered mobile number, kept in the keychain (see KeychainItems.h).
bool setMobileNumber(const Text& number);
std::string getMobileNumber();

// Empties every slot, as at the start of a process (the keychain is untouched).
void resetSessionValues();

}  // namespace kesto::Utils
