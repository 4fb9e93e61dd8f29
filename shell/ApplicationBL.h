#pragma once
// The business object of the app-level calls of the older request road that
// belong to no feature: the back-end logout (1542), the BankID page address
// (1577), the push-token upload (1578) and an unauthenticated token (1575).
// The application delegate and the shell manager make one per request (through
// ShellServices::makeApplicationCalls) and drop it in the answer block.
//
// Every operation makes the service object when none is held and stores the
// caller's block (a new request replaces it). Answers go through the reply
// check of BaseBO: failures reach the block as (nil, code, tag), successes
// as (result, 0, tag). The logout, token upload and unauthenticated-token
// answers let go of the service object before they are checked; the BankID
// answer keeps it until the object itself goes.
//
// Ownership: made with std::make_shared; the service's completion holds the
// object weakly but locks it for the whole answer, so a caller may drop the
// object inside its block. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "backend/road/BaseBO.h"
#include "shell/SessionServices.h"

namespace kesto {

class UtilityServiceAccess;

class ApplicationBL : public BaseBO, public ApplicationCalls {
public:
    // The block's result objects: the business object itself for the logout and
    // the token upload, the page address (std::string) for the BankID page.
    void logOutApplication(WebserviceCallback block);
    void getbankidAndbankIdMobileAuthetication(bool bankIdMobile, WebserviceCallback block);
    void updateNotificationToken(const std::string& token, WebserviceCallback block);
    // Only failures reach the block.
    // Nothing in the app calls it.
    void getunAuthToken(WebserviceCallback block);

    // The reply's "bankIdURL" with null made empty, as "%@" writes it.
    static std::string getBakIdUrl(const std::optional<platform::Value>& reply);

    void initilizeWebAcess();
    // Cancels the running call (no block is called for it) and lets the
    // service object go.
    // Nothing in the app calls them.
    void removeWebServices();
    bool holdsWebAcess() const { return static_cast<bool>(utilityWebAcess_); }

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

    // ---- what the shell asks of it (ApplicationCalls): the code alone
    void logOutApplication(std::function<void(int code)> block) override;
    void getbankidAndbankIdMobileAuthetication(
        bool bankIdMobile, std::function<void(const std::string& url, int code)> block) override;
    void updateNotificationToken(const std::string& token, std::function<void(int code)> block) override;

private:
    // The completion of a call with `tag`; `release` lets the service object go
    // before the answer is checked.
    std::function<void(const CallOutcome&)> answerFor(int32_t tag, bool release);

    std::shared_ptr<UtilityServiceAccess> utilityWebAcess_;
};

}  // namespace kesto
