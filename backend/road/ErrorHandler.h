#pragma once
// Reports failed answers of the newer request road: decides from a
// ResponseInfo between an error alert, a session-ending action (logout,
// service-down screen, BankID alert) and silence, and tells the caller
// through its completion whether an action took over. One instance per
// process, holding no state. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/road/ResponseInfo.h"

namespace kesto {

class ErrorHandler {
public:
    using Completion = std::function<void(bool actionTookOver)>;

    static ErrorHandler& instance();

    // The same as the next with only-mandatory NO.
    void handleError(const std::shared_ptr<ResponseInfo>& info, Completion completion);
    // Reports `info`. The completion runs exactly once: at once, or when the
    // error alert is dismissed. YES means an action took over (logout,
    // service-down screen or BankID alert) and the caller must stop its flow.
    // With `onlyMandatory` only the four action codes are acted on.
    void handleError(const std::shared_ptr<ResponseInfo>& info, bool onlyMandatory, Completion completion);
    // The message for callers that show it their own way.
    std::string getErrorMessage(const std::shared_ptr<ResponseInfo>& info) const;
    // The error alert with "SERVER_PROCESSING_ERROR"; completion(NO) on dismissal.
    // Nothing in the app calls it.
    void showDefaultError(Completion completion);
    // Has no behaviour; answers nil.
    // Nothing in the app calls it.
    std::optional<std::string> getClientErrorCode(int32_t code) const;
    // The status reported back to a merchant app for a failed in-app payment:
    // 301 for 8107/8108, 451 for 7000/8105, 999 otherwise.
    // Nothing in the app calls it.
    int32_t generateInAppSpecificErrorCodeFromResponse(const std::shared_ptr<ResponseInfo>& info) const;

private:
    ErrorHandler() = default;
    void showErrorAlert(const std::string& message, bool fromResource, Completion completion);
};

}  // namespace kesto
