#pragma once
// The log-on answer: the authorised token, whether the phone is new to the
// account, whether the terms changed, the info card to show, and the
// lock-screen token, which it writes into the customer profile. Status form,
// code read null-safe.
#include <cstdint>
#include <memory>

#include "backend/road/BaseParser.h"

namespace kesto {

// Where the log-on answer's lock-screen token goes: the customer profile
// registers itself here. Held weakly; with none registered it goes nowhere.
class LockScreenTokenHolder {
public:
    virtual ~LockScreenTokenHolder() = default;
    virtual void setStrLockScreentoken(const std::string& token) = 0;

    static std::shared_ptr<LockScreenTokenHolder> shared();
    static void setShared(std::weak_ptr<LockScreenTokenHolder> holder);
};

class LoginP2PUserParser : public BaseParser {
public:
    void parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const Text& authorisedTokenID() const { return authorisedTokenID_; }
    bool isNewDevice() const { return isNewDevice_; }
    void setIsNewDevice(bool value) { isNewDevice_ = value; }
    bool termsUpdated() const { return termsUpdated_; }
    const Text& infoCardId() const { return infoCardId_; }

    // HMAC-SHA512 of the text's bytes under the key's bytes (both up to a
    // first NUL, as C strings): 64 bytes.
    // Nothing in the app calls it.
    static Bytes doHmacSha512(const std::string& text, const std::string& key);
    // Base64 of the bytes.
    // Nothing in the app calls it.
    static std::string convertHMACToString(const Bytes& hmac);

private:
    int32_t statusCode_ = 0;
    Text authorisedTokenID_;
    bool isNewDevice_ = false;
    bool termsUpdated_ = false;
    Text infoCardId_;
};

}  // namespace kesto
