/*
 * Records calls and plays back answers for the services the shell uses. A request first appends
 * its line to the shared log; where the answer comes later, its callback is then parked in a
 * member until the matching answer method runs it. That method empties the member before running
 * the callback, so the callback may itself start the next request. Installing makes one set of
 * fakes over one log and puts them into ShellServices, while application business objects are made
 * later by a factory that lists them in that set.
 */
#include "shell/testing/ServiceFakes.h"

#include "shell/PushPayload.h"

#include <algorithm>

namespace kesto::testing {

namespace {
std::string flag(bool value) { return value ? "YES" : "NO"; }
}  // namespace

bool CallLog::inOrder(const std::vector<std::string>& wanted) const {
    // Walks the log once, moving to the next wanted entry at each match. With a, b, a, c logged
    // and a, c wanted, next goes to 1 at the first a and to 2 at c, which is true. A wanted entry
    // named twice needs two log entries, and an empty list is always in order.
    size_t next = 0;
    for (const auto& entry : entries_) {
        if (next < wanted.size() && entry == wanted[next]) ++next;
    }
    return next == wanted.size();
}

bool CallLog::contains(const std::string& entry) const { return count(entry) > 0; }

size_t CallLog::count(const std::string& entry) const {
    // Compares whole entries, so arguments must be included: "chain.openChannel" does not match
    // "chain.openChannel YES".
    return static_cast<size_t>(std::count(entries_.begin(), entries_.end(), entry));
}

void FakeCustomerProfile::makeCustomerProfileobjectNilAfterlogout() {
    log_->add("profile.reset");
    number_.clear();
}

void FakeCustomerProfile::getUserdetailfromWebservice(std::function<void(int code)> block) {
    log_->add("profile.getUserdetail");
    if (immediateAnswer) {
        // As the profile does: any answer marks the details as fetched.
        userdetailModified = false;
        // The flag is cleared before this call, so the block already sees the details as fetched,
        // whatever the code.
        if (block) block(*immediateAnswer);
        return;
    }
    // There is one slot: a second request before the answer replaces the first, whose block then
    // never runs.
    pending_ = std::move(block);
}

void FakeCustomerProfile::answerUserDetails(int code) {
    auto block = std::move(pending_);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly;
    // otherwise a second answer might run something again.
    pending_ = nullptr;
    userdetailModified = false;
    if (block) block(code);
}

void FakeCustomerProfile::getUserLimitsdetailfromWebservice(std::function<void(const std::any& answer, int code)> block) {
    log_->add("profile.getUserLimits");
    if (immediateLimitsAnswer) {
        // The reply goes along with every code, failures included, and unlike the user details
        // this leaves userdetailModified alone.
        if (block) block(limitsReply, *immediateLimitsAnswer);
        return;
    }
    pendingLimits_ = std::move(block);
}

void FakeCustomerProfile::answerLimits(int code) {
    auto block = std::move(pendingLimits_);
    pendingLimits_ = nullptr;
    if (block) block(limitsReply, code);
}

void FakeSessionChain::openChannelforDHA(bool indicator, std::function<void()> completion) {
    log_->add("chain.openChannel " + flag(indicator));
    // Shares its slot with getRequestToken, so whichever step was started last is the one
    // complete() finishes.
    pending_ = std::move(completion);
}

void FakeSessionChain::getRequestToken(bool configure, bool indicator, std::function<void()> completion) {
    log_->add("chain.getRequestToken " + flag(configure) + " " + flag(indicator));
    pending_ = std::move(completion);
}

void FakeSessionChain::complete() {
    auto completion = std::move(pending_);
    pending_ = nullptr;
    // If the completion starts the next step, that step waits in the emptied slot, so a chain of
    // two steps needs two calls of complete().
    if (completion) completion();
}

void FakeApplicationCalls::logOutApplication(std::function<void(int code)> block) {
    log_->add("bl.logOutApplication");
    // Logout, BankID address and token update each have their own slot, so a test can answer them
    // in any order.
    logout_ = std::move(block);
}

void FakeApplicationCalls::getbankidAndbankIdMobileAuthetication(
    bool bankIdMobile, std::function<void(const std::string&, int)> block) {
    log_->add("bl.getBankIdUrl " + flag(bankIdMobile));
    bankId_ = std::move(block);
}

void FakeApplicationCalls::updateNotificationToken(const std::string& token, std::function<void(int code)> block) {
    log_->add("bl.updateNotificationToken " + token);
    tokenUpdate_ = std::move(block);
}

void FakeApplicationCalls::answerLogout(int code) {
    auto block = std::move(logout_);
    logout_ = nullptr;
    if (block) block(code);
}

void FakeApplicationCalls::answerBankId(const std::string& url, int code) {
    auto block = std::move(bankId_);
    bankId_ = nullptr;
    if (block) block(url, code);
}

void FakeApplicationCalls::answerTokenUpdate(int code) {
    auto block = std::move(tokenUpdate_);
    tokenUpdate_ = nullptr;
    if (block) block(code);
}

void FakeWatchLink::checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) {
    auto type = message.get("dataType");
    log_->add("watch.send " + (type ? type->describe() : std::string("(none)")));
}

void FakeInterAppCoordinator::checkErrorForInapp(int code, const std::string& message) {
    log_->add("interApp.checkErrorForInapp " + std::to_string(code) + " " + message);
}

void FakeLocationUpdates::startUpdatingLocation(double distanceFilter, std::function<void(double, double)> onUpdate) {
    // The cast drops the fraction, so a filter of 99.9 is logged as 99.
    log_->add("location.start " + std::to_string(static_cast<int>(distanceFilter)));
    onUpdate_ = std::move(onUpdate);
}

void FakeLocationUpdates::moveTo(double latitude, double longitude) {
    // The callback stays in place after a move, so one start can receive many positions; before a
    // start, a move does nothing.
    if (onUpdate_) onUpdate_(latitude, longitude);
}

void FakeAnalytics::trackEvent(const std::shared_ptr<AnalyticsEvent>& event) {
    // The cast gives nullptr for a null event as well as for a foreign type, and both are logged
    // as "(unknown)".
    auto* known = dynamic_cast<const Event*>(event.get());
    std::string entry = "analytics.trackEvent " + (known ? known->name : std::string("(unknown)"));
    // The parameter starts at -1, meaning no value was set. An event named "open" with value "7"
    // and parameter 2 is logged as "analytics.trackEvent open = 7 (2)"; the path is not logged.
    if (known && known->parameter >= 0) entry += " = " + known->value + " (" + std::to_string(known->parameter) + ")";
    log_->add(entry);
}

void FakeP2pPushHandler::processTransaction(bool keepOpenFlows) {
    log_->add("p2p.processTransaction " + flag(keepOpenFlows));
}

void FakeP2pPushHandler::getUserDetailsResponceWithStatusP2P(int code) {
    log_->add("p2p.getUserDetailsResponce " + std::to_string(code));
}

void FakeInterAppCoordinator::pendingPaymentDropped(PaymentDrop reason) {
    const char* told = reason == PaymentDrop::answered    ? "answered"
                       : reason == PaymentDrop::abandoned ? "abandoned"
                                                          : "replacedByPush";
    log_->add(std::string("interApp.pendingPaymentDropped ") + told);
}

void FakeInterAppCoordinator::getUserDetailsResponceWithStatusInapp(int code) {
    log_->add("interApp.getUserDetailsResponce " + std::to_string(code));
}

void FakeInterAppCoordinator::getTransactionDetailForPayment(bool keepOpenFlows) {
    log_->add("interApp.getTransactionDetailForPayment " + flag(keepOpenFlows));
}

void FakeInAppPaymentState::setAppIdentifierString(const std::string& identifier) {
    log_->add("inApp.setAppIdentifierString " + identifier);
}

void FakeP2pPushHandler::receiveP2PNotification(const platform::Value& aps, const std::string& identifier) {
    log_->add("p2p.receive " + identifier + " " + pushIdText(aps, "requestId").value_or("-"));
    // Runs after the entry is added, so whatever the hook logs follows the receive line.
    if (received) received();
}

void FakeMerchantPushHandler::receiveEcomP2bNotification(const platform::Value& aps, const std::string& identifier,
                                                         const std::string& action) {
    std::string entry = "merchantPush.receive " + identifier + " " + action + " " +
                        pushIdText(aps, "transactionId").value_or("-");
    // Only the invoice action adds the second id; a missing id is written as "-", which keeps the
    // number of fields steady for each action.
    if (action == kPushActionInvoice) entry += " " + pushIdText(aps, "kestoInvoiceId").value_or("-");
    log_->add(entry);
}

void FakeMerchantPushHandler::setLocalNotificationForEcomP2bNotification(const platform::Value& aps) {
    log_->add("merchantPush.setLocalNotification");
    scheduleMerchantPushAsLocalNotification(aps);
}

void FakeMerchantPushHandler::getUserDetailsResponceWithStatusEcom(int code) {
    log_->add("merchantPush.getUserDetailsResponce " + std::to_string(code));
}

void FakeMerchantPushHandler::getTransactionDetailForPayment(bool keepOpenFlows) {
    log_->add("merchantPush.getTransactionDetailForPayment " + flag(keepOpenFlows));
}

std::shared_ptr<FakeApplicationCalls> InstalledFakes::lastApplicationCalls() const {
    return applicationCalls.empty() ? nullptr : applicationCalls.back();
}

// Overwrites the entries of the shared ShellServices, so a second install points the shell at new
// fakes and a new, empty log. The caller should keep the returned set, since the factory for
// application business objects refers to it only weakly.
std::shared_ptr<InstalledFakes> InstalledFakes::install() {
    auto fakes = std::make_shared<InstalledFakes>();
    auto log = fakes->log;
    fakes->profile = std::make_shared<FakeCustomerProfile>(log);
    fakes->sessionChain = std::make_shared<FakeSessionChain>(log);
    fakes->watch = std::make_shared<FakeWatchLink>(log);
    fakes->pictures = std::make_shared<FakePictureCache>(log);
    fakes->location = std::make_shared<FakeLocationUpdates>(log);
    fakes->analytics = std::make_shared<FakeAnalytics>(log);
    fakes->p2p = std::make_shared<FakeP2pPushHandler>(log);
    fakes->interApp = std::make_shared<FakeInterAppCoordinator>(log);
    fakes->inApp = std::make_shared<FakeInAppPaymentState>(log);
    fakes->merchantPush = std::make_shared<FakeMerchantPushHandler>(log);
    fakes->profileDeletion = std::make_shared<FakeProfileDeletion>(log);

    auto& services = ShellServices::shared();
    services.customerProfile = fakes->profile;
    services.sessionChain = fakes->sessionChain;
    services.watchLink = fakes->watch;
    services.pictureCache = fakes->pictures;
    services.location = fakes->location;
    services.analytics = fakes->analytics;
    services.makeApplicationBMO = [log]() -> std::shared_ptr<ApplicationBMOAccess> {
        log->add("bmo.make");
        return std::make_shared<FakeApplicationBMO>(log);
    };
    services.p2pPushHandler = fakes->p2p;
    services.interAppCoordinator = fakes->interApp;
    services.inAppPaymentState = fakes->inApp;
    services.merchantPushHandler = fakes->merchantPush;
    services.profileDeletion = fakes->profileDeletion;
    // ShellServices keeps the factory, so a strong capture would keep the whole set alive for as
    // long as the factory stays installed. Once the set is gone, the factory still makes and logs
    // objects but lists them nowhere.
    std::weak_ptr<InstalledFakes> weak = fakes;
    services.makeApplicationCalls = [weak, log]() -> std::shared_ptr<ApplicationCalls> {
        auto made = std::make_shared<FakeApplicationCalls>(log);
        log->add("bl.make");
        if (auto owner = weak.lock()) owner->applicationCalls.push_back(made);
        return made;
    };
    return fakes;
}

void FakeApplicationBMO::fetchUnreadCountForAllTabsWithCompletionHandler(ResponseCompletion handler) {
    // The log is optional for this fake, whose constructor defaults it to nullptr, hence the
    // check.
    if (log_) log_->add("bmo.fetchUnreadCount");
    pending_.push_back(std::move(handler));
}

void FakeApplicationBMO::updateReceiveInvoiceStatus(bool optIn, ResponseInfoCompletion handler) {
    if (log_) log_->add(std::string("bmo.updateReceiveInvoiceStatus ") + (optIn ? "true" : "false"));
    if (handler) handler(invoiceAnswer);
}

void FakeApplicationBMO::answerFetches() {
    // Takes the whole list first, so a handler that fetches again neither disturbs the loop nor is
    // answered in this round; its fetch waits for the next call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& handler : pending)
        if (handler) handler(nullptr);
}

}  // namespace kesto::testing
