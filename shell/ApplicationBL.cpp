/*
 * Sends four requests to the utility service (log-out, the bank ID address, a new notification
 * token, a session token for the device) and brings their answers back to the caller's block. A
 * request makes sure the access object exists, stores the block, then starts the call with a
 * handler from answerFor that carries the request's tag. The answer goes through
 * checkErrorMessageForWebservice, and webserviceResponceParse uses the tag to choose what the
 * block receives. The block is looked up only when the answer arrives, so one object should serve
 * one request at a time.
 */
#include "shell/ApplicationBL.h"

#include "backend/session/UtilityServiceAccess.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/Resources.h"

namespace kesto {

using platform::Value;

void ApplicationBL::initilizeWebAcess() {
    if (!utilityWebAcess_) utilityWebAcess_ = std::make_shared<UtilityServiceAccess>();
}

void ApplicationBL::removeWebServices() {
    // Unlike the release in answerFor, this can come while a call is running, so the connection is
    // removed before the object is let go.
    if (!utilityWebAcess_) return;
    utilityWebAcess_->removeConnection();
    utilityWebAcess_.reset();
}

std::function<void(const CallOutcome&)> ApplicationBL::answerFor(int32_t tag, bool release) {
    // The object must be owned by a shared_ptr: otherwise this weak pointer is empty and the
    // answer is dropped.
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    return [weakSelf, tag, release](const CallOutcome& outcome) {
        // Held for the whole answer: the caller may drop the object in its block.
        auto self = std::static_pointer_cast<ApplicationBL>(weakSelf.lock());
        if (!self) return;
        // Released before the answer is handed on, so that a new request made from the block gets
        // its own access object and does not lose it here.
        if (release && self->utilityWebAcess_) {
            // The call has ended; only the object is let go (cancelling now would
            // cancel nothing).
            self->utilityWebAcess_.reset();
        }
        self->checkErrorMessageForWebservice(outcome, tag);
    };
}

void ApplicationBL::logOutApplication(WebserviceCallback block) {
    initilizeWebAcess();
    setBlockWebserviceCallback(std::move(block));
    (void)utilityWebAcess_->logOutP2PForTokenID(Utils::getTokenID(), answerFor(ServiceTag::logOut, true));
}

void ApplicationBL::getbankidAndbankIdMobileAuthetication(bool bankIdMobile, WebserviceCallback block) {
    initilizeWebAcess();
    setBlockWebserviceCallback(std::move(block));
    utilityWebAcess_->setIsActivityIndicatorRequired(false);
    (void)utilityWebAcess_->getBankOrBankidMobileUrl(bankIdMobile, answerFor(ServiceTag::bankIdURL, false));
}

void ApplicationBL::updateNotificationToken(const std::string& token, WebserviceCallback block) {
    initilizeWebAcess();
    setBlockWebserviceCallback(std::move(block));
    utilityWebAcess_->setIsActivityIndicatorRequired(false);
    // Without a session token nothing is sent and nothing is called.
    (void)utilityWebAcess_->updateNotificationToken(token,
                                                    answerFor(ServiceTag::updateNotificationToken, true));
}

void ApplicationBL::getunAuthToken(WebserviceCallback block) {
    initilizeWebAcess();
    setBlockWebserviceCallback(std::move(block));
    (void)utilityWebAcess_->requestTokenforDeviceID(
        deviceIdentifier::deviceVendorIdentifier(), Utils::generateEncryptionKey(),
        platform::Resources::main().shortVersion(), answerFor(ServiceTag::unauthorizedToken, true));
}

std::string ApplicationBL::getBakIdUrl(const std::optional<Value>& reply) {
    const Value* url = reply ? reply->find("bankIdURL") : nullptr;
    return platform::describe(strConvertNulltoString(url ? std::optional<Value>(*url) : std::nullopt));
}

void ApplicationBL::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    // A copy, so the block may store another callback while it runs.
    auto block = blockWebserviceCallback();
    if (!block) return;
    switch (tag) {
        case ServiceTag::bankIdURL:
            block(getBakIdUrl(reply), 0, tag);
            break;
        case ServiceTag::logOut:
        case ServiceTag::updateNotificationToken:
            // The block gets this object as a shared_ptr of exactly this type, which a caller's
            // any_cast must name.
            block(std::static_pointer_cast<ApplicationBL>(shared_from_this()), 0, tag);
            break;
        default:  // the unauthenticated token: nothing on success
            break;
    }
}

void ApplicationBL::logOutApplication(std::function<void(int code)> block) {
    // The three-parameter lambda selects the WebserviceCallback overload, so this does not call
    // itself.
    logOutApplication([block = std::move(block)](const WebserviceObject&, int32_t code, int32_t) {
        if (block) block(code);
    });
}

void ApplicationBL::getbankidAndbankIdMobileAuthetication(
    bool bankIdMobile, std::function<void(const std::string& url, int code)> block) {
    getbankidAndbankIdMobileAuthetication(
        bankIdMobile, [block = std::move(block)](const WebserviceObject& object, int32_t code, int32_t) {
            // The pointer form gives null for any other type instead of throwing. A string with
            // code 0 is passed on; with code 5 the caller gets an empty string and 5.
            const auto* url = std::any_cast<std::string>(&object);
            if (block) block(url && code == 0 ? *url : std::string(), code);
        });
}

void ApplicationBL::updateNotificationToken(const std::string& token, std::function<void(int code)> block) {
    updateNotificationToken(token,
                            [block = std::move(block)](const WebserviceObject&, int32_t code, int32_t) {
                                if (block) block(code);
                            });
}

}  // namespace kesto
