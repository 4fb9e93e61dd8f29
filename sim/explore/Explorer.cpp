// The explorer's frame: a seed's streams, the start of the app on the
// simulated device with her world set up, the phone's clock passing, her
// finger through the hit test, and the play from first step to its end.
// What a step draws is in ExplorerDraws.cpp and ExplorerMoments.cpp, what it
// reads after it in ExplorerObserve.cpp.
#include "sim/explore/Explorer.h"
#include "sim/explore/ExplorerWorld.h"
#include "shell/ShellBridges.h"

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/ScreenPattern.h"
#include "sim/device/SecretInput.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/server/merchant/MerchantWorld.h"

#include "app/AppEnvironment.h"
#include "model/P2pUser.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "profile/watch/CoredataConstant.h"
#include "shell/OutcomeHold.h"

#include "platform/MainLoop.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualClock.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/TextDump.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>

namespace kesto::sim {

// The world's names, with `ui` for the platform's screens and `Value`.
using namespace explore;

namespace {

// The groups whose settlement has started: in one she owes Ola, in the other
// Ola owes her.
void addSettledGroups(World& world) {
    const auto group = [&](int64_t id, const char* name, int64_t herId, int64_t olaId, const char* amount,
                           const char* share, int64_t payer) {
        SplitBillGroup added;
        added.groupId = id;
        added.name = name;
        added.createdDate = "2017-05-20 10:00:00.000";
        added.lastRefreshDate = "2017-05-20 10:00:00.000";
        added.members.push_back({herId, kHerNumber, "5001", false, true});
        added.members.push_back({olaId, "91234501", "5002", true, true});
        GroupExpense expense;
        expense.expenseId = id * 10;
        expense.name = name;
        expense.amount = platform::Decimal::fromString(amount);
        expense.payerParticipantId = payer;
        expense.shares = {{herId, platform::Decimal::fromString(share)}, {olaId, platform::Decimal::fromString(share)}};
        added.expenses.push_back(expense);
        world.splitBill.groups.push_back(added);
    };
    group(150, kSettleGroup, 1501, 1502, "240.00", "120.00", 1502);
    group(151, kAskGroup, 1511, 1512, "300.00", "150.00", 1511);
}

}  // namespace

uint64_t SeededRandom::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

Explorer::Explorer(Options options)
    : options_(options),
      random_(options.seed),
      aside_(SeededRandom(options.seed ^ 0x6a09e667f3bcc909ULL).next()),
      moments_(SeededRandom(options.seed ^ 0xbb67ae8584caa73bULL).next()),
      looks_(SeededRandom(options.seed ^ 0x3c6ef372fe94f82bULL).next()),
      lasts_(SeededRandom(options.seed ^ 0xa54ff53a5f1d36f1ULL).next()),
      pauses_(SeededRandom(options.seed ^ 0x510e527fade682d1ULL).next()),
      oddLinks_(SeededRandom(options.seed ^ 0x359366c445e19f0bULL).next()),
      rejects_(SeededRandom(options.seed ^ 0xe186a6651a8ca9a3ULL).next()),
      logOns_(SeededRandom(options.seed ^ 0x8126c1aa62eafe96ULL).next()),
      tillEnds_(SeededRandom(options.seed ^ 0xcbbb9d5dc1059ed8ULL).next()) {
    sink_ = options_.transcript ? options_.transcript : std::fopen("/dev/null", "w");
}

Explorer::~Explorer() {
    run_.reset();
    if (!options_.transcript && sink_) std::fclose(sink_);
}

void Explorer::log(const std::string& line) {
    // The explorer's own words are not the app's output: a delay of 2468 ms
    // is no PIN.
    outcome_.events.push_back(line);
}

bool Explorer::appRunning() const { return running_ && run_->appRunning(); }

std::string Explorer::screen() const {
    return appRunning() ? secretsHidden(ui::TextDump::ofApplication()) : std::string();
}

bool Explorer::start() {
    DeviceOptions device;
    device.scenario = "explore";
    // Some seeds play on the 3.5-inch phone, whose screens scroll where the 4-inch one's do not.
    smallPhone_ = random_.chance(kSmallPhonePercent);
    if (smallPhone_) device.screen = *phoneScreenNamed("3.5");
    device.answersOnPhoneTime = true;
    // A wait that is not met at once is not met: everything runs on the phone's clock.
    device.patience = 5;
    run_ = std::make_unique<DeviceRun>(device, sink_);
    if (!run_->setUp()) return false;
    auto& backend = run_->backend();
    backend.setRecordLimit(1000000);
    // The café's app beside the hotel's: a second merchant app with its own orders.
    backend.withWorld([](World& world) {
        SaleUnit cafe;
        cafe.saleUnitId = kMerchants[1].saleUnitId;
        cafe.serialNumber = kMerchants[1].serialNumber;
        cafe.saleUnitName = "Fjordkafeen";
        cafe.saleUnitType = "2";
        cafe.companyName = "Fjordkafeen AS";
        cafe.orgNumber = "956789012";
        cafe.website = "https://fjordkafe.kesto.test";
        cafe.appId = kMerchants[1].appId;
        cafe.appIdentifier = kMerchants[1].appIdentifier;
        cafe.address1 = "Kaien 2";
        cafe.postalCode = "5004";
        cafe.city = "Bergen";
        world.merchant.saleUnits.push_back(cafe);
    });
    // What the bank had paid before the play is not the play's; and how long
    // it lets her phone lie untouched before it logs her out.
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.status == PaymentStatus::paid) paidSeen_.push_back(payment.kestoTransactionId);
        const Value* minutes = world.configuration.find("inactiveTimeOutPeriod");
        idlePeriod_ = minutes && minutes->asInteger() ? static_cast<double>(*minutes->asInteger()) * 60 : 0;
        const Value* limits = world.configuration.find("timeOutConfigParam");
        const Value* inApp = limits ? limits->find("INAPP") : nullptr;
        // The app takes 5 minutes where the bank names none.
        orderLimit_ = (inApp && inApp->asInteger() && *inApp->asInteger() > 0 ? *inApp->asInteger() : 5) * 60.0;
    });
    history_.herNumber = kHerNumber;
    defaultsFile_ = platform::UserDefaults::fileInLibrary(platform::Sandbox::current()->library());
    // Her address book and position, as the journeys give them: the people
    // and the businesses near her she pays.
    seedAddressBook();
    run_->prepareReturningUser();
    run_->pairWatch();
    // Some tills send her to her card issuer's page first.
    const bool issuerPage = random_.chance(40);
    tillsToPage_ = issuerPage;
    backend.withWorld([&](World& world) {
        world.merchant.tillSecureAddress = issuerPage ? "https://3ds.kesto.test/acs/till" : "";
    });
    // Two groups whose settlement has started: in one she owes Ola 120 kr, in
    // the other Ola owes her 150 kr.
    backend.withWorld([](World& world) { addSettledGroups(world); });
    // From an earlier visit her watch may hold quick messages and a favourite.
    const bool watchHolds = random_.chance(50);
    if (watchHolds) {
        auto live = std::make_shared<P2pUser>();
        live->strUserName = "Live Brekke";
        live->strMobileNumber = "91234567";
        live->strRegisterInP2P = "Y";
        CoredataConstant::sharedDBManager()->saveContactList({live});
        CoredataConstant::sharedDBManager()->saveMessageList({"On my way", "Running late"});
    }
    history_.life = 1;
    running_ = true;
    active_ = true;
    run_->driver().launch();
    log(std::string("step 0: the app starts on Kari Nordmann's ") + (smallPhone_ ? "3.5-inch" : "4-inch") +
        " phone; her watch is paired" +
        (watchHolds ? " and holds her quick messages and a favourite" : "") +
        (issuerPage ? "; tills send her to her card issuer's page" : ""));
    pass(1);
    observe();
    return true;
}

void Explorer::pass(double seconds) {
    // Short waits in tenths of a second, so the app's own short delays come
    // in order with what the watch's link thread hands over; long ones in
    // steps of 15 s (the app's timers fire at their moments either way). The
    // analytics library's threads are not waited for: what they send does
    // not change what the app does, and waiting for them at each of their
    // moments made a long wait cost seconds of real time. While her Pay still
    // waits for its outcome a long wait looks every tenth as well: the outcome
    // may stand only its two seconds before what waited takes its place, and
    // its first look must come within the count's slack of its first frame
    // (looks half a second apart counted an outcome that stood its whole two
    // seconds as 1.6).
    auto& loop = platform::MainLoop::main();
    for (double passed = 0; passed < seconds - 1e-9;) {
        // An outcome in front is timed look by look.
        const double tick =
            std::min(seconds <= 5 || outcomeInFrontSince_ || outcomeAwaited() ? 0.1 : 15.0, seconds - passed);
        passed += tick;
        playedFor_ += tick;
        if (appRunning()) {
            loop.advance(tick);
            loop.runUntilIdle();
            if (auto* watch = run_->watch()) watch->drain();
            readBank();
            readAnswers();
            readSendings();
            readNotifications();
            noteOutcomeTold();
            noteDeletionNotice();
            noteAlerts();
            pressWithinTheDelay();
        }
    }
    if (appRunning()) loop.runUntilIdle();
}

bool Explorer::tapControl(const std::string& pattern, const std::string& what, bool settle) {
    if (!appRunning()) return false;
    const ScreenPattern wanted(pattern);
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements()) {
        if (isKey(control) || !wanted.foundIn(controlLine(control))) continue;
        log("  she taps " + what);
        tapAt(middleOf(control), settle);
        // The calls her tap sent are read before what it drew: a picture is
        // held to the calls that reached the bank before it.
        if (settle) {
            readBank();
            noteOutcomeTold();
        }
        return true;
    }
    log("  no " + what + " is drawn");
    return false;
}

void Explorer::tapAt(const ui::Point& point, bool settle) {
    noteDeletionNotice();
    // What she taps she saw: an alert that came while she was away is read
    // here when her first tap after her return answers it.
    noteAlertInFront();
    // Her tap on the alert that the bank ended her session at her Pay
    // answers it: she has read what became of her payment, however short
    // the alert stood.
    if (tellsHerPayEndedSession(ui::AlertCenter::shared().frontmost().get()) &&
        (history_.outcomesTold.empty() || history_.outcomesTold.back() != step_))
        history_.outcomesTold.push_back(step_);
    const auto alert = deletionAlertInFront();
    const auto front = ui::AlertCenter::shared().frontmost();
    touched();
    ui::Application::shared()->tapAt(point);
    if (!settle) return;
    platform::MainLoop::main().runUntilIdle();
    const auto& visible = ui::AlertCenter::shared().visible();
    noteAlertAnswered(front);
    if (alert && std::find(visible.begin(), visible.end(), alert) == visible.end() &&
        !history_.deletionNotices.empty())
        history_.deletionNotices.back().answered = true;
}

void Explorer::launch(const std::string& url, const std::string& source) {
    if (appRunning()) return;
    if (!run_->startApp()) {
        log("  the app could not start again");
        outcome_.broken = true;
        return;
    }
    checkStores();
    ++history_.life;
    running_ = true;
    active_ = true;
    ui::LifecycleDriver::LaunchOptions options;
    if (!url.empty()) {
        options.url = url;
        options.sourceApplication = source;
    }
    run_->driver().launch(options);
    platform::MainLoop::main().runUntilIdle();
}

void Explorer::ended() {
    if (history_.endings.empty() || history_.endings.back() != step_) history_.endings.push_back(step_);
}

bool Explorer::playsOn() const {
    if (lastActPlayed_) return false;
    return stepsSinceDeletion_ < kStepsAfterDeletion || (registerAfter_ && !history_.registeringAgainAt);
}

bool Explorer::noProfile() const { return inDeletionWindow(history_, step_); }

Explorer::Outcome Explorer::play() {
    if (!start()) {
        outcome_.broken = true;
        return std::move(outcome_);
    }
    check();
    // After the bank recorded her deletion, a few outside events and either
    // her registration again or the end: the phone has no customer to play.
    for (step_ = 1; step_ <= options_.steps && !outcome_.broken && playsOn(); ++step_) {
        step();
        observe();
        check();
    }
    // The end: she comes back to the app, if it runs, answers what it asks
    // and leaves it past the merchant's time limit, again while that still
    // answers an order (one may wait for another's answer, which the idle
    // log-out can bring) or an order of this start still waits for its
    // answer: the idle log-out late in a rest can hand on a link kept while
    // her payment was at the bank, and that order's time limit only begins
    // then. Every order of this start is answered by the last rest.
    if (!outcome_.broken) {
        // A start owes her the alert of a deletion the bank did not confirm.
        if (!appRunning() && unconfirmedDeletionUntold(history_)) {
            log("end: she opens the app again");
            toForeground();
        }
        repeatOrdersKeptAtAnEnd();
        if (appRunning()) {
            log("end: she comes back to the app, answers its alerts, logs on if it asks her to, and leaves it 400 s at a time");
            if (!active_) toForeground();
            answerAlert();
            pass(1);
            if (appRunning() && !noProfile() && ui::Keyboard::view() && typingASecret()) {
                log("  she types her PIN");
                touched();
                run_->typeOnKeyboard(pin_);
                pass(2);
                answerAlert();
            }
            for (int round = 0; round < kSettleRounds && appRunning(); ++round) {
                const std::size_t told = history_.answers.size();
                if (round > 0) log("  she leaves it another 400 s");
                pass(400);
                observe();
                // An alert that came meanwhile waits for her; her tap may answer an order.
                if (!answerAlert() && history_.answers.size() == told && unansweredOrders(history_).empty()) break;
            }
        } else {
            log("end: the app stays ended");
            // No start of the app is current: the ended one cannot answer.
            ++history_.life;
        }
        observe();
        history_.settled = true;
        check();
        // What the bank recorded, road by road.
        std::map<std::string, int> roads;
        for (const auto& payment : history_.paid) ++roads[payment.road + (payment.request ? "" : " (paid)")];
        std::string recorded;
        for (const auto& [road, count] : roads) recorded += (recorded.empty() ? "" : ", ") + std::to_string(count) + " " + road;
        log("end: the bank recorded " + (recorded.empty() ? std::string("nothing of hers") : recorded));
    }
    run_.reset();
    return std::move(outcome_);
}

}  // namespace kesto::sim
