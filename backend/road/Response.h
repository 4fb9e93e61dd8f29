#pragma once
// One answer of the newer request road as a whole: the caller's result object
// (usually the business object that made the call), which the reply's payload
// is written into, and the reply information. The data handler makes one per
// answer and hands it to the caller's completion; the Response shares the
// result object with the caller. Main thread only.
#include <memory>
#include <optional>

#include "backend/road/ResponseInfo.h"
#include "backend/road/iSerializableProtocol.h"

namespace kesto {

class Response : public iSerializableProtocol {
public:
    // nullptr for a missing result object; otherwise a Response around it
    // with a fresh, empty ResponseInfo.
    static std::shared_ptr<Response> initWithEmptyResult(std::shared_ptr<iSerializableProtocol> result);

    // Writes a parsed reply: the "result" payload (or, when it is absent or
    // null, the whole reply) into the result object, and "responseInfo" or the
    // older top-level "errorCode"/"errorMessage" into the reply information.
    // A reply that is not an object writes nothing and leaves the reply
    // information empty.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // {"responseInfo": ..., "result": ...} from the two parts' own readObject.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // The reply information exists and its code is exactly "9000".
    bool isSuccess() const;
    // The reply information's code as a number; 0 without reply information.
    int intResponseCode() const;

    const std::shared_ptr<iSerializableProtocol>& result() const { return result_; }
    void setResult(std::shared_ptr<iSerializableProtocol> result) { result_ = std::move(result); }
    const std::shared_ptr<ResponseInfo>& responseInfo() const { return responseInfo_; }
    void setResponseInfo(std::shared_ptr<ResponseInfo> info) { responseInfo_ = std::move(info); }

private:
    Response() = default;

    std::shared_ptr<iSerializableProtocol> result_;
    std::shared_ptr<ResponseInfo> responseInfo_;
};

// The code of a reply that may be missing altogether: 0 for none.
inline int intResponseCode(const std::shared_ptr<Response>& response) {
    return response ? response->intResponseCode() : 0;
}

}  // namespace kesto
