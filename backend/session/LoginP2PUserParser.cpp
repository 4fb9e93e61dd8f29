/*
 * Reads the log-on reply into the parser's members and passes the lock-screen token to the
 * registered holder; it also offers an HMAC-SHA512 and its Base64 text. The holder sits in one
 * process-wide weak slot, so it must be registered and still owned elsewhere when a reply is
 * parsed, or the token is dropped.
 */
#include "backend/session/LoginP2PUserParser.h"

#include <cstring>

#include "foundation/ReplyText.h"
#include "foundation/TFLEncodeDecode.h"
#include "platform/Crypto.h"

namespace kesto {

namespace {
std::weak_ptr<LockScreenTokenHolder>& holderSlot() {
    static std::weak_ptr<LockScreenTokenHolder> holder;
    return holder;
}

// Stops at the first NUL: "ab", NUL, "c" has size 4 but gives 2 bytes.
Bytes cStringBytes(const std::string& text) {
    const size_t length = std::strlen(text.c_str());
    return Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}
}  // namespace

// The returned pointer keeps the holder alive while the caller uses it; null once the holder is
// gone.
std::shared_ptr<LockScreenTokenHolder> LockScreenTokenHolder::shared() { return holderSlot().lock(); }
// A later registration replaces the earlier one.
void LockScreenTokenHolder::setShared(std::weak_ptr<LockScreenTokenHolder> holder) { holderSlot() = std::move(holder); }

void LoginP2PUserParser::parseJSONResponse(const Text& body) {
    readStatusForm(body, statusCode_, [&](const Reply& reply) {
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        authorisedTokenID_ = ReplyText::parsers.text(field(reply, "tokenID"));
        isNewDevice_ = isTrueText(ReplyText::parsers.text(field(reply, "isNewDevice")));
        termsUpdated_ = isTrueText(ReplyText::parsers.text(field(reply, "termsUpdated")));
        infoCardId_ = ReplyText::parsers.text(field(reply, "infoCardId"));
        // Written into the customer profile while reading: cleared first, so
        // an answer without the key leaves no earlier token behind.
        auto holder = LockScreenTokenHolder::shared();
        if (holder) holder->setStrLockScreentoken("");
        if (auto token = field(reply, "lockScreenToken"); token && holder) {
            // A value that yields no text stores "", the same as a missing key.
            holder->setStrLockScreentoken(ReplyText::parsers.text(token).value_or(""));
        }
    });
}

Bytes LoginP2PUserParser::doHmacSha512(const std::string& text, const std::string& key) {
    // The key goes first here, the reverse of this method's own parameters.
    return platform::Crypto::hmacSha512(cStringBytes(key), cStringBytes(text));
}

std::string LoginP2PUserParser::convertHMACToString(const Bytes& hmac) { return TFLEncodeDecode::encodeByBase64(hmac); }

}  // namespace kesto
