#pragma once
// The reply object of the two Touch ID calls: the Touch ID token the server
// gave. Made fresh for each answer. The Touch ID log-on (which makes the
// token and nonce it sends) builds on it.
#include "backend/road/iSerializableProtocol.h"
#include "foundation/Types.h"

namespace kesto {

class TouchId : public iSerializableProtocol {
public:
    // Copies the reply's "touchIdToken" when it is text; otherwise the token is nil.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // {"touchIdToken": token}, or an empty dictionary without one.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    const Text& touchIdToken() const { return touchIdToken_; }
    void setTouchIdToken(const Text& token) { touchIdToken_ = token; }

private:
    Text touchIdToken_;
};

}  // namespace kesto
