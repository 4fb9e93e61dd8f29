// The reply envelope (Response and its ResponseInfo) over any JSON value, in
// both the newer form and the older one ("isOldService"). Properties: what the
// envelope reads from a reply, put back into a reply of that form, reads the
// same again (nothing invented or lost on the way); success is exactly a code
// of "9000"; and no kind of value makes it fail.
#include "backend/road/Response.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Json.h"

namespace {

// The caller's result object: keeps what it is given.
class KeptResult : public kesto::iSerializableProtocol {
public:
    platform::Value readObject(const std::optional<platform::Value>&) const override { return kept_; }
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>&) override {
        kept_ = object;
    }

private:
    platform::Value kept_ = platform::Value::object();
};

platform::Value envelopeOf(const platform::Value& reply, const std::optional<platform::Value>& params, bool* success) {
    auto response = kesto::Response::initWithEmptyResult(std::make_shared<KeptResult>());
    response->writeToObject(reply, params);
    const auto& info = response->responseInfo();
    *success = response->isSuccess();
    kesto::fuzz::check(*success == (info && info->responseCode() == std::string("9000")), "success is code 9000");
    return response->readObject(params);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::Value;
    const auto read = platform::Json::read(std::string_view(reinterpret_cast<const char*>(data), size),
                                           platform::Json::ReadOptions{true});
    if (!read.ok()) return 0;
    for (const bool older : {false, true}) {
        const std::optional<Value> params =
            older ? std::optional<Value>(Value::object({{"isOldService", true}})) : std::nullopt;
        bool firstSuccess = false;
        bool secondSuccess = false;
        const Value first = envelopeOf(*read.value, params, &firstSuccess);
        const Value* result = first.find("result");
        kesto::fuzz::check(result != nullptr, "the result object is always read back");
        // A null result stands for "the whole reply", so it cannot travel on.
        if (result->isNull()) continue;
        // The reply that holds what the envelope read: the same shape in the
        // newer form; the older form keeps its code and message at the top.
        Value reply = first;
        if (older) {
            Value::Entries entries;
            if (const Value* info = first.find("responseInfo")) entries = info->entries();
            entries.emplace_back("result", *result);
            reply = Value::object(std::move(entries));
        }
        const Value second = envelopeOf(reply, params, &secondSuccess);
        kesto::fuzz::check(second == first, "the envelope reads back what it holds", first.describe());
        kesto::fuzz::check(secondSuccess == firstSuccess, "success survives the trip");
    }
    return 0;
}
