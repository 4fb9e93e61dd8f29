#include "shell/AppDelegateExtension.h"

#include "backend/p2p/P2pPaymentType.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/AlertView.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/road/SessionEndingCodes.h"
#include "model/merchant/MerchantNavigation.h"

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <utility>

namespace kesto {

namespace ui = platform::ui;

namespace {

std::shared_ptr<AppDelegateExtension>& extensionSlot() {
    static std::shared_ptr<AppDelegateExtension> instance;
    return instance;
}

void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

std::shared_ptr<AppDelegate> app() { return AppDelegate::shared(); }

ShellServices& services() { return ShellServices::shared(); }

// The waiting merchant request when it is an in-app request opened by another app.
std::shared_ptr<ExternalMerchantPayment> waitingInAppRequest() { return services().waitingPayment->fromMerchantApp(); }

std::shared_ptr<ui::ViewController> keyWindowRoot() {
    auto key = ui::Application::shared()->keyWindow();
    return key ? key->rootViewController() : nullptr;
}

// The screens presented one over the other from the window's root, the
// lowest first: what presenting a payment walks, and what closing one does.
std::vector<std::shared_ptr<ui::ViewController>> presentedChain() {
    std::vector<std::shared_ptr<ui::ViewController>> chain;
    const auto root = keyWindowRoot();
    for (auto level = root ? root->presentedViewController() : nullptr; level; level = level->presentedViewController())
        chain.push_back(level);
    return chain;
}

// The screens of one presented level: a navigation's stack, or the screen itself.
std::vector<std::shared_ptr<ui::ViewController>> screensOf(const std::shared_ptr<ui::ViewController>& level) {
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(level)) return nav->viewControllers();
    return {level};
}

bool isServiceDown(const std::shared_ptr<ui::ViewController>& level) {
    return dynamic_cast<ServiceDownScreen*>(level.get()) != nullptr;
}

}  // namespace

AppDelegateExtension::AppDelegateExtension() = default;

AppDelegateExtension::~AppDelegateExtension() = default;

std::shared_ptr<AppDelegateExtension> AppDelegateExtension::sharedManager() {
    auto& slot = extensionSlot();
    if (!slot) slot = std::make_shared<AppDelegateExtension>();
    return slot;
}

void AppDelegateExtension::resetForTests() { extensionSlot().reset(); }

// ---------------------------------------------------------------- common logout

void AppDelegateExtension::logoutApplication() {
    // Her screens go with the session: nothing waits for an outcome they would show.
    OutcomeHold::shared().releaseAll();
    // So does the flow her log-on resumed: a note she answers on the PIN
    // screen afterwards must not send her home, past the log-on, dropping
    // what waits for the next one.
    isScreenFromPasscodeScreen_ = false;
    if (auto profile = services().customerProfile) profile->makeCustomerProfileobjectNilAfterlogout();
    services().sessionPresence->setIdleLogoutArmed(false);

    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(keyWindowRoot())) {
        auto visible = nav->visibleViewController();
        if (dynamic_cast<HomeTabBarScreen*>(visible.get())) {
            auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(visible);
            hidekeyBoard(tabs ? tabs->selectedViewController() : nullptr);
        } else {
            hidekeyBoard(visible);
        }
    }
    post(kRemoveNotificationNotification);

    // The rest runs after the caller's current work (an alert answer, a URL open).
    auto self = shared_from_this();
    platform::MainLoop::main().post([self] {
        auto delegate = app();
        services().sessionPresence->setLoggedOn(false);
        self->showLoader();
        self->initililizeWebservice();
        delegate->applicationFirstLaunchActivity();

        // The session this logout ends is the one whose token it sends. The
        // bank's answer can come after she has logged on again: a token other
        // than that one (her new session's, or a fresh one asked for
        // meanwhile) is a newer session, which the answer leaves as it is.
        const std::string ended = bridge::getTokenID();
        // The answer block lives in the business object this manager holds: it
        // refers back weakly, so an unanswered request leaves no cycle.
        std::weak_ptr<AppDelegateExtension> weakSelf = self;
        auto finish = [weakSelf, ended] {
            auto self = weakSelf.lock();
            if (!self) return;
            // Its call has ended (a later call on the same object would have
            // taken its place, and this answer would not have come).
            self->removeApplicationlayer();
            const std::string held = bridge::getTokenID();
            if (!held.empty() && held != ended) {
                // Nothing here is the logout's any more. The overlay it put up
                // went with what came since (her log-on takes it down when
                // answered; the logout's own call let go of its hold as its
                // answer came): one standing now is a newer call's. Her new
                // session takes up the merchant app's request after its log-on;
                // a token asked for now would replace hers.
                return;
            }
            self->hideLoader();
            services().sessionPresence->setLoggedOn(false);
            bridge::setDeviceTokenId("");
            // The merchant app's request can still be validated after the next log-on.
            auto request = waitingInAppRequest();
            if (request && !request->isValidateMerchant()) self->getUnAuthTokenForInapp();
        };
        auto calls = self->blApplication_;
        if (!ended.empty() && calls) {
            calls->logOutApplication([finish](int /*code*/) { finish(); });
        } else {
            // No token, so no back-end logout and no answer to wait for: the same
            // ending runs now, and the overlay does not stay over the window.
            finish();
        }
    });
}

void AppDelegateExtension::logoutDueToInactivityLogout() {
    auto& presence = *services().sessionPresence;
    if (!presence.loggedOn()) return;
    post(kHidekeyBoardValueNotification);
    checkConditionForExternalPayment();
    presence.setLoggedOn(false);
    logoutApplication();
}

void AppDelegateExtension::checkConditionForExternalPayment() {
    // What she had opened goes with the session; what waits unopened is
    // carried out after her next log-on.
    auto p2p = services().waitingAnswer->answer();
    displace(Displacement::these(services().waitingPayment->underWay(), p2p && p2p->isPaymentProcess()));
}

void AppDelegateExtension::dropWithEndedSession() {
    // What her log-on resumed goes with the session (the service-down end
    // does not pass through logoutApplication).
    isScreenFromPasscodeScreen_ = false;
    if (waitingInAppRequest()) dropMerchantPayment(PaymentDrop::abandoned);
    checkConditionForExternalPayment();
}

AppDelegateExtension::Displacement AppDelegateExtension::Displacement::both(PaymentDrop reason) {
    Displacement displacement;
    displacement.reason = reason;
    return displacement;
}

AppDelegateExtension::Displacement AppDelegateExtension::Displacement::merchantAlone(PaymentDrop reason) {
    auto displacement = these(true, false);
    displacement.reason = reason;
    return displacement;
}

AppDelegateExtension::Displacement AppDelegateExtension::Displacement::these(bool merchant, bool personToPerson) {
    Displacement displacement;
    displacement.merchant = merchant;
    displacement.personToPerson = personToPerson;
    return displacement;
}

AppDelegateExtension::Displacement AppDelegateExtension::Displacement::byMerchantPush(std::string transaction) {
    auto displacement = both(PaymentDrop::replacedByPush);
    displacement.arrivingTransaction = std::move(transaction);
    return displacement;
}

AppDelegateExtension::Displacement AppDelegateExtension::Displacement::byHerAnswer(std::string request) {
    auto displacement = these(false, true);
    displacement.arrivingRequest = std::move(request);
    return displacement;
}

void AppDelegateExtension::dropExternalPayment(PaymentDrop reason) { displace(Displacement::both(reason)); }

void AppDelegateExtension::dropMerchantPayment(PaymentDrop reason) { displace(Displacement::merchantAlone(reason)); }

void AppDelegateExtension::displace(const Displacement& displacement) {
    // The payment being opened (dismissPreviousPayment) came after what its
    // opening closes: the drops of the flows it closes leave it be.
    bool untold = false;
    if (displacement.merchant && opening_ != OutsidePayment::merchant) untold = settleMerchantPayment(displacement);
    // A link read after her answer came, though it came first, leaves her
    // answer beside its order: it is the newer.
    const bool answerCameAfterTheLink = linkBeingRead_ != 0 && answerArrival_ > linkBeingRead_;
    if (displacement.personToPerson && opening_ != OutsidePayment::personToPerson && !answerCameAfterTheLink)
        untold = settlePersonToPersonAnswer(displacement) || untold;
    // With no profile left on the phone there is no one to tell.
    if (untold && phoneHoldsAProfile()) tellOfAnAnswerNotCarriedOut();
}

bool AppDelegateExtension::settleMerchantPayment(const Displacement& displacement) {
    const auto merchant = services().waitingPayment->payment();
    if (!merchant) return false;
    // Her answer on a merchant's notification, never opened: she pressed it
    // and would otherwise believe it done. Opened, its own flow told her.
    const bool herUnopenedAnswer = !services().waitingPayment->fromMerchantApp() && !services().waitingPayment->underWay();
    // A merchant app's order is answered before its payment goes.
    if (waitingInAppRequest())
        if (auto coordinator = services().interAppCoordinator) coordinator->pendingPaymentDropped(displacement.reason);
    // Its screen goes with it while it still offers Pay.
    for (const auto& level : presentedChain())
        for (const auto& screen : screensOf(level))
            if (auto* pay = dynamic_cast<MerchantPayScreen*>(screen.get()); pay && pay->transactionInProcess() == merchant)
                pay->paymentGone();
    if (services().waitingPayment->payment() == merchant) services().waitingPayment->drop();
    return herUnopenedAnswer && (displacement.arrivingTransaction.empty() ||
                                 merchant->transactionId() != displacement.arrivingTransaction);
}

bool AppDelegateExtension::settlePersonToPersonAnswer(const Displacement& displacement) {
    const auto answer = services().waitingAnswer->answer();
    if (!answer) return false;
    services().waitingAnswer->drop();
    // Never carried out (waiting, or opened and taken before she sent it),
    // nor told by its own flow, and not taken over by her newer answer on the
    // same request.
    return !answer->toldHer() &&
           (displacement.arrivingRequest.empty() || answer->requestId() != displacement.arrivingRequest);
}

void AppDelegateExtension::tellOfAnAnswerNotCarriedOut() {
    // One Note at a time: the one standing tells this drop too.
    if (const auto standing = note_.lock(); standing && standing->isVisible()) return;
    // Not the session's shared alert: a link or a logout that takes that one
    // away without her tap would take this word with it.
    auto note = AlertView::makeUnshared(bridge::localized("ALERT_WORD_TEXT"),
                                        bridge::localized("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT"),
                                        bridge::localized("OK"), {});
    note_ = note->activeAlert();
    note->showWithDismissHandler({});
}

void AppDelegateExtension::herAnswerCarriedOut() { openSetAsidePaymentWhenFree(); }

void AppDelegateExtension::openSetAsidePaymentWhenFree() {
    // A merchant payment that waits unopened (set aside for her answer or her
    // outcome, or kept beside her answer) opens as soon as she can act: not
    // at some later return, while she stands in the app with nothing before
    // her.
    const auto merchant = services().waitingPayment->payment();
    if (!merchant || merchant->isPaymentProcess() || !app()->isUserLogin()) return;
    if (OutcomeHold::shared().resumeWhenFree()) return;
    auto self = shared_from_this();
    platform::MainLoop::main().post([self] { self->resumeWhatWaits(); });
}

float AppDelegateExtension::timeDifferenceForInacityLogout() {
    return services().sessionPresence->idleSecondsAt(bridge::systemUpTime());
}

// ---------------------------------------------------------------- idle check on return

void AppDelegateExtension::chekInActivityLogout() {
    auto delegate = app();
    auto& presence = *services().sessionPresence;
    if (presence.loggedOn()) {
        presence.setIdleLogoutArmed(true);
        const float elapsed = timeDifferenceForInacityLogout();
        const float period = static_cast<float>(bridge::getInActivityTimeoutPeriod());
        if (elapsed < period && !presence.logOnAskedByWatch()) {
            presence.armIdleLogout();
            auto p2p = services().waitingAnswer->answer();
            auto request = services().waitingPayment->payment();
            // What she chose before her own payment went to the bank (a
            // request's button on its push, an order waiting for her) would
            // take the screen of that payment, or of its outcome: it waits as
            // an arrival does, and is carried out once she saw her outcome.
            const bool carriesOut = p2p ? !p2p->isPaymentProcess() : request && !request->isPaymentProcess();
            if (carriesOut && OutcomeHold::shared().resumeWhenFree()) return;
            if (p2p) {
                if (!p2p->isPaymentProcess()) processPaymentForExternalApplicationP2p();
            } else if (request) {
                if (!request->isPaymentProcess()) processPaymentForExternalApplication();
            } else {
                chekInActivityLogoutForInappPayment(elapsed);
            }
            return;
        }

        post(kHidekeyBoardValueNotification);
        if (auto request = waitingInAppRequest()) {
            if (request->isPaymentProcess() || request->isValidateMerchant()) {
                // The request is dropped with the session, so the merchant app is told
                // of the time-out now, whether or not its own limit has passed yet;
                // otherwise it would never hear back.
                inAppTransactionTimeout();
                dropMerchantPayment(PaymentDrop::abandoned);
            }
        } else {
            checkConditionForExternalPayment();
        }
        if (presence.logOnAskedByWatch()) {
            if (auto watch = services().watchLink) watch->showPasscodeScreenWhenapplicationLoginIwatch();
            return;
        }
        removeUIPopUpOnLogout();
        logoutApplication();
        return;
    }

    auto request = waitingInAppRequest();
    if (!bridge::getTokenID().empty()) {
        if (!request) return;
        if (request->isValidateMerchant()) {
            chekInActivityLogoutForInappPayment(timeDifferenceForInacityLogout());
        } else if (auto chain = services().sessionChain) {
            chain->getRequestToken(false, false, [] {
                if (auto coordinator = ShellServices::shared().interAppCoordinator) coordinator->validateMerchantId();
            });
        }
        return;
    }
    if (!delegate->isFromApplicationLunch() && request && !request->isValidateMerchant()) getUnAuthTokenForInapp();
}

void AppDelegateExtension::resumeWhatWaits() {
    if (app()->isUserLogin()) {
        chekInActivityLogout();
        return;
    }
    // Logged off (the PIN screen): a merchant app's order is checked with the
    // merchant there, as a link that comes in front is; what else waits is
    // carried out after her log-on.
    if (!waitingInAppRequest()) return;
    if (!app()->isFromApplicationLunch())
        chekInActivityLogout();
    else
        app()->resumeFailedLaunch();
}

void AppDelegateExtension::chekInActivityLogoutForInappPayment(float elapsed) {
    auto request = waitingInAppRequest();
    if (!request || !(request->isPaymentProcess() || request->isValidateMerchant())) return;
    auto state = services().inAppPaymentState;
    const int limit = state ? state->inAppTransactionTimeout() : 0;
    if (elapsed >= static_cast<float>(limit)) inAppTransactionTimeout();
}

// ---------------------------------------------------------------- in-app time limit

void AppDelegateExtension::startInAppTransactionTimer() {
    auto state = services().inAppPaymentState;
    const int limit = state ? state->inAppTransactionTimeout() : 0;
    invalidateTimer();
    std::weak_ptr<AppDelegateExtension> weakSelf = weak_from_this();
    inAppTransactionTimer_ = platform::MainLoop::main().scheduleTimer(static_cast<double>(limit), false, [weakSelf] {
        if (auto self = weakSelf.lock()) self->inAppTransactionTimeout();
    });
}

void AppDelegateExtension::invalidateTimer() { inAppTransactionTimer_.reset(); }

void AppDelegateExtension::inAppTransactionTimeout() {
    invalidateTimer();
    if (!waitingInAppRequest()) return;
    if (auto coordinator = services().interAppCoordinator) coordinator->handleInAppTransactionTimeout();
    const auto& presence = *services().sessionPresence;
    if (presence.loggedOn() &&
        timeDifferenceForInacityLogout() < static_cast<float>(bridge::getInActivityTimeoutPeriod()) &&
        !presence.logOnAskedByWatch()) {
        post(kTimeOutNotification);
    }
}

// ---------------------------------------------------------------- resuming payments

void AppDelegateExtension::checkForInAppInstoreEcomP2bNotification() {
    isScreenFromPasscodeScreen_ = true;
    if (services().waitingAnswer->answer() || *services().waitingPayment) getUserDetailsBeforePayment();
}

void AppDelegateExtension::getUserDetailsBeforePayment() {
    showLoader();
    if (!app()->IsInterNetAvailbaleOrnot()) {
        dropExternalPayment(PaymentDrop::abandoned);
        // The overlay must not stay over the window, and the user learns why the
        // payment did not open.
        hideLoader();
        app()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized("NETWORK_NOT_AVAILABLE"),
                           bridge::localized("OK_BUTTON_TEXT"));
        return;
    }
    auto profile = services().customerProfile;
    if (!profile) {
        hideLoader();
        return;
    }
    std::weak_ptr<AppDelegateExtension> weakSelf = weak_from_this();
    profile->getUserdetailfromWebservice([weakSelf](int code) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (code != 0) {
            self->hideLoader();
            self->showErrorInWebservice(code, "");
            return;
        }
        auto delegate = app();
        services().sessionPresence->armIdleLogout();
        // The handler that takes the payment over hides the overlay when its screen
        // is shown; when none takes it (the payment went meanwhile, or its kind has
        // no handler), the overlay must not stay over the window.
        bool handedOver = false;
        if (services().waitingAnswer->answer()) {
            if (auto handler = services().p2pPushHandler) {
                handler->getUserDetailsResponceWithStatusP2P(0);
                handedOver = true;
            }
        } else if (auto request = services().waitingPayment->payment()) {
            switch (request->enumTypeOfMerchant()) {
                case MerchantType::inApp:
                    if (auto coordinator = services().interAppCoordinator) {
                        coordinator->getUserDetailsResponceWithStatusInapp(0);
                        handedOver = true;
                    }
                    break;
                case MerchantType::webShop:
                case MerchantType::invoice:
                case MerchantType::paymentRequest:
                    if (auto handler = services().merchantPushHandler) {
                        handler->getUserDetailsResponceWithStatusEcom(0);
                        handedOver = true;
                    }
                    break;
                default:
                    break;
            }
        }
        if (!handedOver) self->hideLoader();
    });
}

void AppDelegateExtension::processPaymentForExternalApplication() {
    auto request = services().waitingPayment->payment();
    if (!request) return;
    switch (request->enumTypeOfMerchant()) {
        case MerchantType::inApp:
            startInAppTransactionTimer();
            if (auto coordinator = services().interAppCoordinator) coordinator->getTransactionDetailForPayment(false);
            break;
        case MerchantType::webShop:
        case MerchantType::invoice:
        case MerchantType::paymentRequest:
            if (auto handler = services().merchantPushHandler) handler->getTransactionDetailForPayment(false);
            break;
        default:
            break;
    }
}

void AppDelegateExtension::processPaymentForExternalApplicationP2p() {
    if (!services().waitingAnswer->answer()) return;
    if (auto handler = services().p2pPushHandler) handler->processTransaction(false);
}

void AppDelegateExtension::validateMerchantForInappAfterUnuthKey() {
    if (!waitingInAppRequest()) return;
    startInAppTransactionTimer();
    if (auto coordinator = services().interAppCoordinator) coordinator->validateMerchantId();
}

void AppDelegateExtension::getUnAuthTokenForInapp() {
    showLoader();
    auto chain = services().sessionChain;
    if (!chain) {
        hideLoader();
        return;
    }
    // Without a network the token step stops at once with its network alert and
    // never completes, so nothing else would take the overlay away.
    const bool reachable = Utils::isReachableOnNetWork();
    std::weak_ptr<AppDelegateExtension> weakSelf = weak_from_this();
    chain->getRequestToken(true, true, [weakSelf] {
        if (auto self = weakSelf.lock()) self->hideLoader();
    });
    if (!reachable) hideLoader();
}

void AppDelegateExtension::dismissPreviousPayment(OutsidePayment opening) {
    const auto outer = std::exchange(opening_, opening);
    closePreviousPaymentFlow();
    opening_ = outer;
}

void AppDelegateExtension::closePreviousPaymentFlow() {
    auto root = keyWindowRoot();
    if (!root) return;
    if (dynamic_cast<MerchantPayScreen*>(root.get())) {
        root->dismissViewControllerAnimated(false);
        return;
    }
    // Every payment flow presented, the topmost first, walked as presenting
    // walks them: one closed from below would take those over it away
    // without their own closing, and one left above would stand over the new
    // payment's screen. The service-down screen covers everything: nothing
    // under it is closed, as nothing opens over it.
    const auto chain = presentedChain();
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        if (isServiceDown(*level)) return;
        closePaymentFlowIn(*level);
    }
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root);
    if (!nav) return;
    auto top = nav->topViewController();
    if (dynamic_cast<MerchantPayScreen*>(top.get()) || dynamic_cast<MerchantPaymentDetailScreen*>(top.get())) {
        for (const auto& screen : nav->viewControllers()) {
            if (dynamic_cast<HomeTabBarScreen*>(screen.get())) {
                nav->popToViewController(screen, false);
                break;
            }
        }
    }
}

void AppDelegateExtension::closePaymentFlowIn(const std::shared_ptr<ui::ViewController>& level) {
    for (const auto& screen : screensOf(level)) {
        if (auto* picker = dynamic_cast<ContactPickerScreen*>(screen.get())) {
            picker->cancelButtonClickedToHomeViewController();
            return;
        }
        if (auto* amount = dynamic_cast<AmountScreen*>(screen.get())) {
            amount->disMissViewControllerForNewPaymnet();
            return;
        }
        if (auto* pay = dynamic_cast<MerchantPayScreen*>(screen.get())) {
            auto payment = pay->transactionInProcess();
            if (payment && payment->enumAplicationNavigation() == MerchantNavigation::resumedAfterLogOn) {
                screen->dismissViewControllerAnimated(false);
            } else {
                pay->dismissViewController();
            }
            // Her answer on a person's request takes the screen of the
            // merchant payment that waits: the payment keeps its place and
            // opens again once her answer's outcome was told.
            if (opening_ == OutsidePayment::personToPerson && payment && payment == services().waitingPayment->payment())
                payment->setAside();
            return;
        }
        if (auto* preview = dynamic_cast<PreviewScreen*>(screen.get())) {
            preview->dismissViewController();
            return;
        }
    }
}

void AppDelegateExtension::startProcessPayment(OutsidePayment which) {
    hideLoader();
    auto presenter = keyWindowRoot();
    if (!presenter) return;
    const auto p2p = which == OutsidePayment::personToPerson ? services().waitingAnswer->answer() : nullptr;
    const auto merchant = which == OutsidePayment::merchant ? services().waitingPayment->payment() : nullptr;
    if (!p2p && !merchant) return;
    // Her answer on a person's request under way has the screen: a
    // merchant's payment keeps its place and opens once that answer's
    // outcome was told.
    if (const auto answer = services().waitingAnswer->answer(); merchant && answer && answer->isPaymentProcess()) {
        merchant->setAside();
        return;
    }
    // A screen that already presents another cannot present again: the last
    // one presented (a navigation's visible screen) presents the payment,
    // however many are presented one over the other (a share sheet with a
    // purchase over it). A payment one of them already shows is not
    // presented again (one screen per payment): two registrations of one
    // order, or two presses on one request, would give it two screens, and
    // a second Pay or Send.
    for (const auto& level : presentedChain()) {
        // The service-down screen covers everything: what would have opened
        // over it goes, settled as anything displaced is.
        if (isServiceDown(level)) {
            displace(Displacement::these(merchant != nullptr, p2p != nullptr));
            return;
        }
        for (const auto& screen : screensOf(level)) {
            auto* pay = dynamic_cast<MerchantPayScreen*>(screen.get());
            auto* amount = dynamic_cast<AmountScreen*>(screen.get());
            if ((merchant && pay && pay->transactionInProcess() == merchant) || (p2p && amount && amount->shows(p2p)))
                return;
        }
        auto levelNav = std::dynamic_pointer_cast<ui::NavigationController>(level);
        auto visible = levelNav ? levelNav->visibleViewController() : nullptr;
        presenter = visible ? visible : level;
    }
    // Her outcome stands (drawn, and not yet before her eyes for its moment):
    // a merchant's payment whose checks answered meanwhile (an order
    // registered with her log-on) does not cover it. It keeps its place, set
    // aside, and opens once she can act, as after her answer's outcome.
    if (merchant && OutcomeHold::shared().outcomeStands()) {
        merchant->setAside();
        openSetAsidePaymentWhenFree();
        return;
    }
    const int navigation =
        isScreenFromPasscodeScreen_ ? MerchantNavigation::resumedAfterLogOn : MerchantNavigation::outsidePayment;
    std::shared_ptr<ui::ViewController> screen;
    if (p2p) {
        screen = Utils::getViewControllerObjectFromStoryBoard(kInitiatePaymentViewController);
        p2p->setEnumAplicationNavigation(navigation);
        p2p->setPaymentType(P2pPaymentType::payRequest);
        if (auto* amount = dynamic_cast<AmountScreen*>(screen.get())) {
            amount->setObjSeletedUser(p2p);
            amount->setTransactionProcess(0);
        }
    } else {
        screen = Utils::getViewControllerObjectFromStoryBoard(kP2bProcessPaymentViewController);
        if (auto* pay = dynamic_cast<MerchantPayScreen*>(screen.get())) pay->setTransactionInProcess(merchant);
        merchant->setEnumAplicationNavigation(navigation);
    }
    auto nav = ui::NavigationController::withRoot(screen);
    nav->setNavigationBarHidden(false, false);
    AppDelegate::removeNavigationBarDefaultLine(nav);
    presenter->presentViewController(nav, true);
}

void AppDelegateExtension::navigateToHomeScreen() {
    hideLoader();
    dropExternalPayment(PaymentDrop::abandoned);
    if (isScreenFromPasscodeScreen_) {
        post(kGotoHomeNotification);
        isScreenFromPasscodeScreen_ = false;
    }
}

// ---------------------------------------------------------------- alerts, loader

void AppDelegateExtension::showErrorInWebservice(int code, const std::string& message) {
    hideLoader();
    if (message.empty()) {
        Utils::showErrorMessage(code);
        navigateToHomeScreen();
    } else if (const auto action = SessionEndingCodes::actionFor(code); SessionEndingCodes::endsSession(action)) {
        dropExternalPayment(PaymentDrop::abandoned);
        SessionEndingCodes::perform(action);
    } else {
        showAlert("", message, 1);
        navigateToHomeScreen();
    }
}

void AppDelegateExtension::showAlert(const std::string& /*title*/, const std::string& message, int tag) {
    auto alert =
        AlertView::make(bridge::localized("ERROR_TEXT"), message, bridge::localized("OK_BUTTON_TEXT"), {});
    alert->setTag(tag);
    alert->showWithDelegate(weak_from_this());
}

void AppDelegateExtension::clickedButtonAtIndex(ui::AlertView& /*alert*/, int /*buttonIndex*/) {}

void AppDelegateExtension::showLoader() {
    Utils::showActivityIndicator(true, bridge::localized("Loading..."));
}

void AppDelegateExtension::hideLoader() {
    Utils::showActivityIndicator(false, bridge::localized("Loading..."));
}

void AppDelegateExtension::hidekeyBoard(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto* hiding = dynamic_cast<KeyboardHiding*>(screen.get())) hiding->hideKeyBoard();
}

void AppDelegateExtension::removeUIPopUpOnLogout() {
    auto delegate = app();
    if (auto alert = delegate->sharedAlertView()) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    if (auto sheet = delegate->sharedActionSheet()) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
}

void AppDelegateExtension::openURLProcessingforInapp(const std::string& url, const std::string& sourceApplication) {
    receiveLink(url, sourceApplication);
}

void AppDelegateExtension::receiveLink(const std::string& url, const std::string& sourceApplication) {
    // The same order's link again, while that order waits, is that wait: it
    // joins the order now, and the order's one answer answers it. Kept until
    // she could act, it could find the order answered meanwhile (another
    // order or a push taking its place) and open it again as a new attempt,
    // so its app, which asked while it waited, would hear twice.
    if (const auto coordinator = services().interAppCoordinator; coordinator && coordinator->joinsOpenOrder(url)) return;
    // While she cannot act (her payment at the bank, its outcome standing, a
    // merchant app's order she paid not yet answered), or behind what came
    // before it, the link waits its turn, and is then read as if it came
    // then; what it leaves waiting is carried out once the hold has handed
    // on everything kept with it.
    std::weak_ptr<AppDelegateExtension> weakSelf = weak_from_this();
    const uint64_t arrival = takeArrivalPlace();
    const OutcomeHold::Key key{OutcomeHold::Key::Kind::link, {sourceApplication, url}};
    if (OutcomeHold::shared().keep(key, [weakSelf, url, sourceApplication, arrival] {
            if (auto self = weakSelf.lock()) self->openLink(url, sourceApplication, false, arrival);
        }))
        return;
    // A URL that reaches the app while it is already in front brings no
    // return to the app after it, so nothing else would resume its request.
    const bool alreadyActive = ui::Application::shared()->applicationState() == ui::ApplicationState::Active;
    auto self = shared_from_this();
    platform::MainLoop::main().post([self, url, sourceApplication, alreadyActive, arrival] {
        self->openLink(url, sourceApplication, alreadyActive, arrival);
    });
}

void AppDelegateExtension::openLink(const std::string& url, const std::string& sourceApplication, bool alreadyActive,
                                    uint64_t arrival) {
    // The same order's link again joins that order and changes nothing:
    // the note that tells her of its refusal stays up, and her tap on it
    // answers the order. Taken down here (or by a resume that logs her
    // out), it would answer the order before the link could join it, and
    // the link would open the order again.
    const auto coordinator = services().interAppCoordinator;
    if (coordinator && coordinator->joinsOpenOrder(url)) return;
    removeUIPopUpOnLogout();
    if (auto state = services().inAppPaymentState) state->setAppIdentifierString(sourceApplication);
    if (coordinator) {
        linkBeingRead_ = arrival;
        coordinator->handleOpenUrl(url);
        linkBeingRead_ = 0;
    }
    // Resumed as a return to the app resumes it.
    if (alreadyActive && waitingInAppRequest()) resumeWhatWaits();
}

// ---------------------------------------------------------------- business object

void AppDelegateExtension::initililizeWebservice() {
    if (blApplication_) return;
    auto& make = services().makeApplicationCalls;
    if (make) blApplication_ = make();
}

void AppDelegateExtension::removeApplicationlayer() { blApplication_.reset(); }

void AppDelegateExtension::updateNotificationToken() {
    if (bridge::userDefaultText(kRegisterForNotificationsKey).empty()) return;
    if (bridge::getTokenID().empty()) return;
    initililizeWebservice();
    auto calls = blApplication_;
    if (!calls) return;
    std::weak_ptr<AppDelegateExtension> weakSelf = weak_from_this();
    calls->updateNotificationToken(app()->strDeviceToken(), [weakSelf](int code) {
        // A failed upload is tried again the next time.
        bridge::setUserDefaultText(kRegisterForNotificationsKey, code == 0 ? "" : kRegisterForNotificationsValue);
        bridge::synchronizeUserDefaults();
        if (auto self = weakSelf.lock()) self->removeApplicationlayer();
    });
}

// ---------------------------------------------------------------- launch values

void AppDelegateExtension::registerForNotification() {
    ui::NotificationAction reject;
    reject.identifier = "REJECT_ACTION";
    reject.title = bridge::localized("REJECT_TEXT");
    reject.activationMode = 0;
    reject.destructive = true;
    reject.authenticationRequired = false;
    ui::NotificationAction accept;
    accept.identifier = "ACCEPT_ACTION";
    accept.title = bridge::localized("ACCEPT_TEXT");
    accept.activationMode = 0;
    accept.destructive = false;
    accept.authenticationRequired = false;

    ui::UserNotificationSettings settings;
    settings.types = ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert;
    settings.categories = {
        {"REQUEST_PAYMENT_FLOW", {reject, accept}},
        {"INVOICE_REQUEST_PAYMENT", {accept}},
        {"INVOICE_REMINDER", {accept}},
    };
    ui::Application::shared()->registerUserNotificationSettings(settings);
}

void AppDelegateExtension::getFrameOfscreenSize(ui::Application& application) {
    application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    const double height = ui::Screen::applicationFrame().size.height + 20;
    auto delegate = app();
    struct Row {
        double height;
        float ratioHeight;
        float ratioWidth;
        float keyboard;
        const char* type;
    };
    static const Row rows[] = {
        {480, 1.0f, 1.0f, 236, "iPhone4s"},
        {568, 1.18f, 1.0f, 236, "iPhone5s"},
        {667, 1.38f, 1.17f, 246, nullptr},
        {736, 1.53f, 1.29f, 256, nullptr},
    };
    for (const auto& row : rows) {
        if (height == row.height) {
            delegate->setRatioHeight(row.ratioHeight);
            delegate->setRatioWidth(row.ratioWidth);
            delegate->setHeightOfkeyBoard(row.keyboard);
            if (row.type) delegate->setIPhoneType(std::string(row.type));
            return;
        }
    }
    delegate->setRatioHeight(1.0f);
    delegate->setRatioWidth(1.0f);
}

bool AppDelegateExtension::checkLocationPermission() const {
    auto location = services().location;
    if (!location || !location->locationServicesEnabled()) return false;
    const int status = location->authorizationStatus();
    return status == 3 || status == 4;
}

std::vector<ui::ImagePtr> AppDelegateExtension::getAnimationImage() const {
    std::vector<ui::ImagePtr> images;
    images.reserve(25);
    for (int i = 1; i <= 25; ++i) images.push_back(ui::Image::named("morph_shape_" + std::to_string(i)));
    return images;
}

}  // namespace kesto
