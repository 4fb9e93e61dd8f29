#include "sim/explore/Explorer.h"
#include "sim/explore/BankCalls.h"
#include "shell/ShellBridges.h"

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/ScreenPattern.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/device/SecretInput.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/server/merchant/MerchantWorld.h"
#include "sim/server/p2p/P2pWorld.h"

#include "app/AppEnvironment.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "model/P2pUser.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "profile/watch/CoredataConstant.h"
#include "shell/OutcomeHold.h"
#include "shell/PushPayload.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"
#include "platform/Sandbox.h"
#include "platform/SqliteDatabase.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualClock.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <system_error>
#include <utility>

namespace kesto::sim {

namespace ui = platform::ui;
using platform::Value;

uint64_t SeededRandom::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

namespace {

// A merchant's app that opens this app's payment URL.
struct Merchant {
    const char* name;
    const char* saleUnitId;
    const char* serialNumber;
    const char* appId;
    const char* appIdentifier;
    const char* fallback;
    const char* orderPrefix;
};

constexpr const char* kRegisterPath = "/p2bMobileWebService/v1/payment/inapp/register";
constexpr const char* kProcessPath = "/p2bMobileWebService/v1/payment/inapp/process";
constexpr const char* kValidatePath = "/p2bMobileWebService/validate/v01/inApp";

// The hotel of the in-app journeys, and a café whose app the explorer adds to the bank's world.
const Merchant kMerchants[] = {
    {"the hotel's app", "SU-4001", "400101", "bryggen-app-1", "test.kesto.bryggen", "bryggen://payment-done", "A"},
    {"the café's app", "SU-4002", "400202", "fjordkafe-app-2", "test.kesto.fjordkafe", "fjordkafe://paid", "F"},
};

constexpr const char* kTillRegisterPath = "/p2bMobileWebService/payment/register";

// Live Brekke, whose request for money (kLiveRequestId) she answers on its push.
constexpr const char* kLiveNumber = "91234567";

// How much shorter than the hold's delay an outcome may be seen standing:
// the first look may come a tick after the frame that first showed it.
constexpr double kLookSlack = 0.2;
// How long after the hold's delay a free moment is counted as her having been
// able to act: what was kept goes on a turn of the loop after it.
constexpr double kFreeAfterDelay = 0.5;
// After her return: the hold's delay for an outcome drawn again, and a
// second for what then goes on to reach her screen (a call to the bank first).
constexpr double kReturnSlack = 1.0;

// The till she pays at, found by search.
constexpr const char* kTillName = "Fjellkaffe Torggata";

// The groups whose settlement she pays or asks for.
constexpr const char* kSettleGroup = "Båttur";
constexpr const char* kAskGroup = "Hyttemiddag";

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

// The road a call that pays or asks for money is on, as a reader names it.
std::string roadOfCall(const std::string& path) {
    static const std::pair<const char*, const char*> kRoads[] = {
        {"/payment/inapp/process", "a merchant app"},   {"/v1/payment/process", "the till"},
        {"/p2b/", "a merchant's request"},             {"/ecomm/", "a web shop"},
        {"/invoice/", "an invoice"},                    {"/splitBillPayment/makePayment", "a group's settlement"},
        {"/splitBillPayment/requestPayment", "a group's request for money"},
        {"/makePaymentV02", "a person"},                {"/requestPaymentV02", "a money request"}};
    for (const auto& [part, road] : kRoads)
        if (path.find(part) != std::string::npos) return road;
    return path;
}

// Øre of an amount in kroner as the bank's calls write it ("100", "100.50",
// "100,5"); nullopt for anything else.
std::optional<int64_t> oreOfKroner(const std::string& text) {
    static const std::regex amount(R"re(\s*([0-9]{1,12})(?:[.,]([0-9]{1,2}))?\s*)re");
    std::smatch found;
    if (!std::regex_match(text, found, amount)) return std::nullopt;
    const std::string part = found[2].matched ? found[2].str() : "0";
    return std::stoll(found[1].str()) * 100 + std::stoll(part) * (part.size() == 1 ? 10 : 1);
}

// The amount of the line the bank holds for her in `group`'s settlement, in
// øre: the one she pays (`pays`) or the one she is owed; nullopt for none.
std::optional<int64_t> lineFor(BackendDouble& backend, const char* group, bool pays) {
    std::optional<int64_t> owed;
    backend.withWorld([&](World& world) {
        for (const auto& candidate : world.splitBill.groups) {
            if (candidate.name != group) continue;
            int64_t her = -1;
            for (const auto& member : candidate.members)
                if (member.mobileNumber == kHerNumber) her = member.participantId;
            for (const auto& line : settlementOf(candidate))
                if ((pays ? line.from : line.to) == her) owed = oreOfKroner(line.amount.toFixedString(2));
        }
    });
    return owed;
}

// What the bank keeps of her conversations' item `id`, in the journeys'
// words: "with Ola Hansen: a payment of 120 kr, ...".
std::string p2pItemTold(BackendDouble& backend, const std::string& id) {
    std::string told = "an item " + id + " of her conversations";
    backend.withWorld([&](World& world) {
        for (const auto& conversation : world.p2p.conversations)
            for (const auto& item : conversation.items)
                if (item.transactionId == id) {
                    std::string name = conversation.mobileNumber;
                    if (const P2pPerson* person = world.p2p.personWithMobileNumber(name)) name = person->name();
                    told = "with " + name + ": " + describeP2pItem(item);
                }
    });
    return told;
}

// The transaction a push's or a notification's user information names, at
// any depth ("" when none).
std::string transactionIn(const Value& info) {
    for (const auto& [key, entry] : info.entries()) {
        if (key == "transactionId") {
            if (const std::string* text = entry.asText()) return *text;
            if (const auto whole = entry.asInteger()) return std::to_string(*whole);
        }
        if (std::string inside = transactionIn(entry); !inside.empty()) return inside;
    }
    return "";
}

// The items of the answer's query ("?status=100&orderID=A1"): the value of `name`, "" without it.
std::string queryValue(const std::string& query, const std::string& name) {
    std::size_t at = query.find('?');
    at = at == std::string::npos ? 0 : at + 1;
    while (at < query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string item = query.substr(at, end - at);
        if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

// The amount the confirm screen draws ("Kr", "150", ",00"), in øre.
std::optional<int64_t> amountShown(const std::string& dump) {
    static const std::regex amount(R"re(label "Kr"\n\s*label "([^"\n]+)"\n\s*label ",([0-9]{2})")re");
    // The preview of a payment to a person: "Ready to send 6 000,00 kr".
    static const std::regex preview(R"re(\n\s*label "[^"\n0-9]*([0-9][0-9 \xC2\xA0.]*),([0-9]{2}) kr"\n)re");
    std::smatch found;
    if (!std::regex_search(dump, found, amount) && !std::regex_search(dump, found, preview)) return std::nullopt;
    std::string digits;
    for (char c : found[1].str())
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty() || digits.size() > 12) return std::nullopt;
    return std::stoll(digits) * 100 + std::stoll(found[2].str());
}

// What the frontmost confirm screen draws: the dump from its last
// "screen P2bProcessPaymentViewController" on (a screen beneath, such as a
// payment's detail with its own amount, comes before it); the whole dump
// when none is named.
std::string confirmScreenPart(const std::string& dump) {
    const auto at = dump.rfind("screen P2bProcessPaymentViewController");
    return at == std::string::npos ? dump : dump.substr(at);
}

// The order the confirm screen names (its line "...: A1").
std::string orderShown(const std::string& dump) {
    static const std::regex order(R"re(label "[^"\n]*: ([A-Z][0-9]+)")re");
    std::smatch found;
    return std::regex_search(dump, found, order) ? found[1].str() : "";
}

// The session token a request carries: its "Authorization: Token <t>" header or its body's "tokenID".
std::string tokenOf(const RequestRecord& record) {
    for (const auto& [name, value] : record.headers)
        if ((name == "Authorization" || name == "authorization") && value.rfind("Token ", 0) == 0) return value.substr(6);
    if (record.json)
        if (const Value* token = record.json->find("tokenID"); token && token->asText()) return *token->asText();
    return "";
}

bool isKey(const Value& control) {
    const Value* what = control.find("what");
    return what && what->asText() && what->asText()->rfind("key ", 0) == 0;
}

std::string controlLine(const Value& control) {
    const Value* what = control.find("what");
    return what && what->asText() ? *what->asText() : "";
}

ui::Point middleOf(const Value& control) {
    auto number = [&](const char* key) {
        const Value* v = control.find(key);
        if (!v) return 0.0;
        if (auto whole = v->asInteger()) return static_cast<double>(*whole);
        return v->asDouble().value_or(0.0);
    };
    return {number("x") + number("width") / 2, number("y") + number("height") / 2};
}


// Whether `value` (any nesting) holds `text` as a whole text or number.
bool holdsText(const Value& value, const std::string& text) {
    if (const std::string* own = value.asText()) return *own == text;
    if (const auto whole = value.asInteger()) return std::to_string(*whole) == text;
    for (const auto& element : value.elements())
        if (holdsText(element, text)) return true;
    for (const auto& [key, entry] : value.entries())
        if (holdsText(entry, text)) return true;
    return false;
}

// The bank's call (the `call`th it received) names a transaction or request
// an arrival named: noted once per name and call.
void noteNamedAtBank(ExploredHistory& history, const RequestRecord& record, int step, std::size_t call) {
    std::vector<std::string> named;
    for (const auto& arrival : history.arrivals)
        for (const auto& name : arrival.names) {
            if (std::find(named.begin(), named.end(), name) != named.end()) continue;
            const bool inPath = record.path.find(name) != std::string::npos;
            if (inPath || (record.json && holdsText(*record.json, name))) named.push_back(name);
        }
    for (auto& name : named) {
        history.namings.push_back({name, call, false, false, paysOrAsks(record.path)});
        history.namedAtBank.push_back({std::move(name), step});
    }
}

// A notification's user information: a push's "aps" (a notification made of
// a merchant's push holds that "aps" itself); null when it is no dictionary.
const Value* apsOf(const Value& info) {
    if (const Value* aps = info.find("aps"); aps && aps->isObject()) return aps;
    return info.isObject() ? &info : nullptr;
}

// What a push's or a notification's "aps" names: its transaction, invoice or request.
std::vector<std::string> namesIn(const Value& aps) {
    std::vector<std::string> names;
    for (const char* key : {"transactionId", "kestoInvoiceId", "requestId"})
        if (const auto id = pushIdText(aps, key)) names.push_back(*id);
    return names;
}

// Whom a notification's text names (the business that asks, the one whose
// invoice or order it is), as an alert telling her of her press on it would
// name it; the whole text when it names none.
std::string pressedFor(const std::string& body) {
    for (const char* before : {" asks you", " is ready"}) {
        const auto at = body.find(before);
        if (at == std::string::npos) continue;
        std::string who = body.substr(0, at);
        for (const char* lead : {"Your invoice from ", "Your "})
            if (who.rfind(lead, 0) == 0) who = who.substr(std::string(lead).size());
        if (!who.empty()) return who;
    }
    return body;
}

}  // namespace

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
    touched();
    ui::Application::shared()->tapAt(point);
    if (!settle) return;
    platform::MainLoop::main().runUntilIdle();
    const auto& visible = ui::AlertCenter::shared().visible();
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

void Explorer::links() {
    int count = random_.chance(60) ? 1 : random_.chance(85) ? 2 : 3;
    // One new order whose link brings the app to the front, when aimed so.
    const bool oneNew = std::exchange(oneLink_, false);
    if (oneNew) count = 1;
    const std::size_t first = random_.chance(75) ? 0 : 1;
    static const int64_t kAmounts[] = {15000, 30000, 40000, 11100, 22200, 9900};
    // (merchant, URL, index of its order in the history; none for a link opened before)
    struct Link {
        std::size_t merchant;
        std::string url;
        std::optional<std::size_t> order;
        bool reads = true;  // its amount is a number
    };
    std::vector<Link> urls;
    std::string told;
    for (int i = 0; i < count; ++i) {
        const int kind = oneNew ? 99 : random_.below(100);
        const std::size_t m = i > 0 && random_.chance(30) ? static_cast<std::size_t>(random_.below(2)) : first;
        const Merchant& merchant = kMerchants[m];
        // The same order's link again: one opened before (in this start of
        // the app or an ended one), or in this batch; half the time, when
        // there is one, an order answered without a payment, which its app
        // tries again. (A link it cannot read is no order: it is not opened
        // again as one.)
        const bool lastReads = !urls.empty() && urls.back().reads;
        if (kind < 20 && (!linksOpened_.empty() || lastReads)) {
            const bool batch = lastReads && (linksOpened_.empty() || random_.chance(50));
            std::vector<std::size_t> retried;
            for (std::size_t l = 0; l < linksOpened_.size(); ++l)
                if (answeredUnpaid(linksOpened_[l].first, queryValue(linksOpened_[l].second, "orderID"))) retried.push_back(l);
            const bool retries = !batch && !retried.empty() && random_.chance(50);
            const auto pick = [&](int n) { return static_cast<std::size_t>(random_.below(n)); };
            const auto again = batch     ? std::make_pair(urls.back().merchant, urls.back().url)
                               : retries ? linksOpened_[retried[pick(static_cast<int>(retried.size()))]]
                                         : linksOpened_[pick(static_cast<int>(linksOpened_.size()))];
            urls.push_back({again.first, again.second, std::nullopt, true});
            told += (i ? ", " : "") + std::string(kMerchants[again.first].name) +
                    (retries ? " tries an order answered without a payment again (" : " opens the same order's link again (") +
                    queryValue(again.second, "orderID") + ")";
            continue;
        }
        const bool unreadable = kind >= 20 && kind < 28;
        const int64_t amount = kAmounts[random_.below(6)];
        const std::string order = merchant.orderPrefix + std::to_string(++ordersMade_);
        const std::string url = std::string("kesto://inapp?version=1&action=inAppPayment&appID=") + merchant.appId +
                                "&amount=" + (unreadable ? "1O0x" : std::to_string(amount)) + "&orderID=" + order +
                                "&merchantSerialNumber=" + merchant.serialNumber + "&fallbackURL=" +
                                InAppPaymentProcessManager::escape(merchant.fallback) + "&message=Order%20" + order +
                                "&data=xyz";
        urls.push_back({m, url, history_.orders.size(), !unreadable});
        told += (i ? ", " : "") + std::string(merchant.name) +
                (unreadable ? " sends a link for " + order + " whose amount is no number"
                            : " asks " + kronerText(amount) + " for " + order);
        history_.orders.push_back({merchant.fallback, merchant.saleUnitId, order, unreadable ? 0 : amount, step_, 0});
    }
    const bool staysAway = random_.chance(15) && !oneNew;
    const bool pauses = random_.chance(30);
    log("step " + std::to_string(step_) + ": links: " + told + (pauses ? " (a pause between)" : "") +
        (staysAway ? "; she stays in the merchant's app" : ""));
    bool broughtToFront = false;
    for (const auto& link : urls) {
        const Merchant& merchant = kMerchants[link.merchant];
        // A link again waits for an answer of its own unless the order's last one still waits.
        if (!link.order) {
            // The bank first, as at the end of a step: a refusal that came
            // before an answer read here is counted before it.
            readBank();
            readAnswers();
            const std::string order = queryValue(link.url, "orderID");
            const auto answers = std::count_if(history_.answers.begin(), history_.answers.end(), [&](const auto& a) {
                return a.fallback == merchant.fallback && a.orderId == order;
            });
            history_.reopenings.push_back({merchant.fallback, order, step_, 0, static_cast<int>(answers)});
        }
        const std::size_t reopening = history_.reopenings.size();
        if (link.reads)
            noteLinkArrival(queryValue(link.url, "orderID"),
                            std::string(merchant.name) + "'s link for order " + queryValue(link.url, "orderID"));
        if (!appRunning()) {
            launch(link.url, merchant.appIdentifier);
            broughtToFront = false;
        } else {
            // She leaves for the merchant's app; a link that follows one the
            // phone brought to the front reaches the app still in front.
            if (active_ && !broughtToFront) {
                run_->driver().resignActive();
                run_->driver().enterBackground();
                active_ = false;
                leftApp();
            }
            run_->driver().openURL(link.url, std::string(merchant.appIdentifier));
            platform::MainLoop::main().runUntilIdle();
            // The phone brings the app to the front on the link: the pause
            // after it is time in front.
            active_ = true;
            broughtToFront = true;
        }
        if (link.order) history_.orders[*link.order].life = history_.life;
        else history_.reopenings[reopening - 1].life = history_.life;
        if (link.reads) linksOpened_.push_back({link.merchant, link.url});
        if (pauses) pass(random_.between(1, 20) / 10.0);
    }
    if (!appRunning()) return;
    // The phone brings the app to the front on each link; staying in the
    // merchant's app, she goes back to it and the app is away again, as the
    // play counts it (a button she presses then is pressed away from the app).
    if (staysAway) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
        active_ = false;
        leftApp();
        platform::MainLoop::main().runUntilIdle();
    } else if (!active_) {
        toForeground();
    }
}

bool Explorer::answeredUnpaid(std::size_t merchant, const std::string& order) const {
    const bool answered = std::any_of(history_.answers.begin(), history_.answers.end(), [&](const auto& answer) {
        return answer.fallback == kMerchants[merchant].fallback && answer.orderId == order;
    });
    const bool paid = std::any_of(history_.paid.begin(), history_.paid.end(), [&](const auto& payment) {
        return payment.saleUnitId == kMerchants[merchant].saleUnitId && payment.orderId == order;
    });
    return answered && !paid;
}

void Explorer::typePin() {
    // Now and then her finger slips: three wrong PINs in a row lock her profile.
    const bool wrong = random_.chance(kWrongPinPercent);
    log("step " + std::to_string(step_) + (wrong ? ": she types a wrong PIN" : ": she types her PIN"));
    touched();
    run_->typeOnKeyboard(wrong ? kWrongPin : pin_);
}

void Explorer::reactivate() {
    // Her profile locked, she proves who she is with her card's digits; the
    // PIN she chooses next (typed as her PIN is) is hers from then on.
    log("step " + std::to_string(step_) + ": she reactivates her locked profile with her card");
    if (!tapControl("^field ", "the card number")) return;
    log("  she types the first six and the last four digits of her card");
    touched();
    if (!run_->typeOnKeyboard(kHerCardDigits)) return;
    if (tapControl("^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$", "Next"))
        pin_ = kRecoveryPin;
}

std::string Explorer::payPattern() const {
    std::string titles = literally(bridge::localized("PAY_BUTTON_TEXT")) + "|" + literally(bridge::localized("PAY_NOW_BUTTON_TEXT"));
    // The preview's Send and Ask for money send the payment or the request; elsewhere a Send sends a message.
    if (ui::TextDump::describeChain().ends_with("> PreviewViewController"))
        titles += "|" + literally(bridge::localized("KESTO_IT_BUTTON_TEXT")) + "|" +
                  literally(bridge::localized("REQUEST_BUTTON_TEXT"));
    return "^button \"(" + titles + ")\"$";
}

bool Explorer::payShown() const {
    if (!appRunning()) return false;
    const ScreenPattern pattern(payPattern());
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements())
        if (!isKey(control) && pattern.foundIn(controlLine(control))) return true;
    return false;
}

bool Explorer::tapToPay(const std::string& what) {
    const std::size_t taps = history_.payTaps.size();
    notePayTap();
    if (tapControl(payPattern(), what)) return true;
    history_.payTaps.resize(taps);
    return false;
}

void Explorer::notePayTap() {
    // What reached the bank before her tap is read as before it.
    readBank();
    payEndedSession_.clear();
    const std::string shown = confirmScreenPart(screen());
    // The amount she typed counts on the screen her road led to, not on one
    // that came over it.
    const auto top = topmostScreen();
    const bool onRoad = top && top == roadScreen_.lock();
    history_.payTaps.push_back({amountShown(shown), orderShown(shown), step_, onRoad ? typedAmount_ : std::nullopt,
                                onRoad ? owedAmount_ : std::nullopt, history_.paymentCalls.size(),
                                history_.outcomesTold.size()});
}

void Explorer::tapPay() {
    log("step " + std::to_string(step_) + ": she taps the payment's button");
    tillFailureAimed();
    const bool full = diskFullAt("her Pay");
    tapToPay("it");
    if (!full) return;
    pass(1);
    diskFreed();
}

void Explorer::tapSomething() {
    Value controls = controlsOnScreen();
    std::vector<Value> reachable, alertButtons;
    for (const auto& control : controls.elements()) {
        if (isKey(control)) continue;
        reachable.push_back(control);
        if (controlLine(control).rfind("alert button ", 0) == 0) alertButtons.push_back(control);
    }
    const auto& from = !alertButtons.empty() && random_.chance(70) ? alertButtons : reachable;
    if (from.empty()) {
        log("step " + std::to_string(step_) + ": she looks for something to tap; nothing takes a finger");
        return;
    }
    const Value& chosen = from[static_cast<std::size_t>(random_.below(static_cast<int>(from.size())))];
    const std::string line = controlLine(chosen);
    log("step " + std::to_string(step_) + ": she taps " + line);
    if (ScreenPattern(payPattern()).foundIn(line)) notePayTap();
    tapAt(middleOf(chosen));
}

bool Explorer::answerAlert() {
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements()) {
        if (controlLine(control).rfind("alert button ", 0) != 0) continue;
        log("  she taps " + controlLine(control));
        tapAt(middleOf(control));
        observe();
        return true;
    }
    return false;
}

void Explorer::toBackground() {
    log("step " + std::to_string(step_) + ": she leaves the app (background)");
    run_->driver().resignActive();
    run_->driver().enterBackground();
    active_ = false;
    leftApp();
}

void Explorer::leftApp() {
    outcomeInFrontSince_.reset();
    freeSince_.reset();
    returnedAt_.reset();
}

void Explorer::toForeground() {
    if (!appRunning()) {
        log("  she opens the app from the home screen");
        launch("", "");
        return;
    }
    log("  she returns to the app (foreground)");
    const bool back = !active_;
    run_->driver().enterForeground();
    run_->driver().becomeActive();
    active_ = true;
    if (back) returnedAt_ = playedFor_;
}

void Explorer::comeBack() {
    log("step " + std::to_string(step_) + ": she comes back to the app");
    toForeground();
}

void Explorer::endInOrder() { endAndLaunch(false); }

void Explorer::kill() { endAndLaunch(true); }

void Explorer::endAndLaunch(bool kill) {
    log("step " + std::to_string(step_) + (kill ? ": the phone kills the app" : ": she ends the app"));
    endApp(kill);
    if (random_.chance(60)) toForeground();
}

void Explorer::endApp(bool kill) {
    ended();
    // What the bank received before the end is read as before it.
    readBank();
    // What the app waited for from the bank is lost with it; her merchant
    // apps remember their orders, answered or not, and may open them again.
    history_.appEnds.push_back(step_);
    history_.appEndCalls.push_back(recordsRead_);
    if (kill) {
        // Ended as a killed process ends: nothing of the app runs at its end.
        run_->killApp();
    } else {
        run_->endApp();
    }
    running_ = false;
    active_ = false;
    readStoredOrders();
}

void Explorer::readStoredOrders() {
    // A new process knows of the orders only what the disk holds: the
    // statics of this one (where an app could keep them in memory alone)
    // outlive its end here, so the record is read where the next start reads it.
    ExploredStoredOrders stored{step_, history_.ordersAsked.size(), {}};
    const auto read = platform::PropertyList::readFile(defaultsFile_);
    const Value* record = read.ok() && read.value->isObject() ? read.value->find(MerchantOrderRecord::kKey) : nullptr;
    for (const auto& entry : record ? record->elements() : Value::Elements{}) {
        const Value* appId = entry.isObject() ? entry.find("appID") : nullptr;
        const Value* orderId = entry.isObject() ? entry.find("orderID") : nullptr;
        const Value* called = entry.isObject() ? entry.find("paymentCalled") : nullptr;
        if (appId && appId->asText() && orderId && orderId->asText() && called && called->asFlag().value_or(false))
            stored.kept.push_back({*appId->asText(), *orderId->asText()});
    }
    history_.storedAtEnds.push_back(std::move(stored));
}

namespace {

struct Push {
    const char* told;
    const char* json;
};

const Push kPushes[] = {
    {"a person's request (Anna, 50 kr)", R"({"aps":{"alert":{"body":"Anna asked you for 50 kr"},"requestId":"R-1"}})"},
    {"an invoice (Oslo Energi, 842,50 kr)",
     R"({"aps":{"action":"INVOICE","alert":"Your invoice from Oslo Energi is ready","transactionId":"TX-3001","kestoInvoiceId":"INV-3001"}})"},
    {"a payment from a person (Ola, 120 kr)",
     R"({"aps":{"alert":{"body":"Ola Hansen sent you 120 kr"},"requestId":"R-2"}})"},
    {"a merchant's payment request (Kaffebrenneriet Torget, 120,00 kr)",
     R"({"aps":{"action":"P2B","alert":"Kaffebrenneriet Torget asks you for 120,00 kr","transactionId":"TX-1003"}})"},
    {"a web shop's order (2 499,00 kr)",
     R"({"aps":{"action":"ECOMM","alert":"Your order 55120 is ready to pay","transactionId":"TX-2002"}})"},
    {"a person's request (Live Brekke, 120 kr)",
     R"({"aps":{"alert":"Live Brekke asks you for 120 kr","category":"REQUEST_PAYMENT_FLOW","requestId":"7003"}})"},
};

}  // namespace

void Explorer::push() {
    const Push& push = kPushes[random_.below(static_cast<int>(std::size(kPushes)))];
    log("step " + std::to_string(step_) + ": a push arrives: " + push.told);
    const auto read = platform::Json::read(push.json);
    if (!read.ok()) return;
    // A merchant's push is to reach her: at once, or kept as a notification.
    if (const Value* aps = read.value->find("aps"); aps && aps->find("action") && !noProfile())
        noteArrival(*aps, std::string("a push of ") + push.told, true);
    run_->driver().remotePush(*read.value, true);
}

void Explorer::pushAction() { answerRequestPush(random_.chance(75)); }

void Explorer::answerRequestPush(bool accept) {
    // A person's request for money: she answers it on the push itself.
    log("step " + std::to_string(step_) + ": a push says \"Live Brekke asks you for 120 kr\"; she presses " +
        (accept ? "Accept" : "Reject") + " on it");
    if (!accept) history_.otherPaymentStarts.push_back(step_);
    const Value request = liveRequestPush("120");
    if (const Value* aps = request.find("aps"))
        noteArrival(*aps, std::string("her ") + (accept ? "Accept" : "Reject") + " on Live Brekke's request's push", false,
                    "Live Brekke");
    // She presses it away from the app (the banner over another app, the
    // notification centre over this one), and the button brings the app to
    // the front, as a notification's button does.
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
    }
    leftApp();
    if (accept) history_.requestAccepts.push_back({kLiveRequestId, kLiveNumber, step_});
    run_->driver().pushAction(accept ? kAcceptAction : kRejectAction, request);
    run_->driver().enterForeground();
    run_->driver().becomeActive();
    active_ = true;
    platform::MainLoop::main().runUntilIdle();
    if (!accept) return;
    // Accepted, the request's amount stands locked; her Next leads to its preview, where her Send pays it.
    pass(1);
    if (ui::TextDump::describeChain().ends_with("> InitiatePaymentViewController"))
        tapControl("^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$", "Next");
}

void Explorer::notificationAction() {
    auto& application = *ui::Application::shared();
    const auto& shown = application.scheduledLocalNotifications();
    if (shown.empty()) return;
    const ui::LocalNotification notification = shown[static_cast<std::size_t>(random_.below(static_cast<int>(shown.size())))];
    const bool accept = random_.chance(60);
    log("step " + std::to_string(step_) + ": she presses " + (accept ? "Accept" : "Reject") + " on the notification \"" +
        notification.alertBody + "\"");
    pressOnNotification(notification, accept);
}

void Explorer::pressOnNotification(const ui::LocalNotification& notification, bool accept) {
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
    }
    leftApp();
    // Either button starts the bank's work on that payment, whose outcome the screen draws.
    history_.otherPaymentStarts.push_back(step_);
    if (accept) history_.acceptances.push_back({transactionIn(notification.userInfo), step_});
    if (const Value* aps = apsOf(notification.userInfo))
        noteArrival(*aps, std::string("her ") + (accept ? "Accept" : "Reject") + " on the notification \"" +
                              notification.alertBody + "\"", true, pressedFor(notification.alertBody));
    run_->driver().localAction(accept ? kAcceptAction : kRejectAction, notification);
    run_->driver().enterForeground();
    run_->driver().becomeActive();
    active_ = true;
}

void Explorer::watchRequest() {
    auto& watch = *run_->watch();
    const int which = random_.below(6);
    const std::string at = "step " + std::to_string(step_) + ": ";
    switch (which) {
        case 0:
            log(at + "the watch asks the phone for the session values");
            watch.sendToPhone(Value::object({{"dataType", "NOMOBILENUMBERPRESENT"}}), true);
            break;
        case 1:
            log(at + "the watch asks her to log on (a message)");
            history_.logoutsByDesign.push_back(step_);
            history_.watchLogOnAsks.push_back({step_, !active_});
            watch.sendToPhone(Value::object({{"dataType", "loginFromiWatch"}}), false);
            break;
        case 2:
            log(at + "the watch asks her to log on (a transfer)");
            history_.logoutsByDesign.push_back(step_);
            history_.watchLogOnAsks.push_back({step_, !active_});
            watch.transferToPhone(Value::object({{"dataType", "loginFromiWatch"}}));
            break;
        case 3:
            log(at + "the watch app opens (a transfer)");
            watch.transferToPhone(Value::object({{"dataType", "openIwatch"}}));
            break;
        default: {
            const bool near = !watch.isReachable();
            log(at + (near ? "her watch comes near the phone again" : "her watch goes out of reach"));
            watch.setReachable(near);
            break;
        }
    }
    watch.drain();
}

void Explorer::bankFault() {
    BackendDouble::Fault fault;
    fault.once = true;
    // Where: the merchant app's three calls most often, then every other
    // call a road to a payment makes, her log-on, the session's, the
    // deletion's and the log-out's.
    struct Place {
        const char* path;
        bool registers;  // its reply carries the amount registered
    };
    static const Place kMerchantApp[] = {{kRegisterPath, true}, {kProcessPath, false}, {kValidatePath, false}};
    static const Place kElsewhere[] = {
        {kTillRegisterPath, true},
        {kMerchantProcessPath, false},
        {"/p2bMobileWebService/v1/payment/p2b/approve", false},
        {"/p2bMobileWebService/v1/payment/ecomm/approve", false},
        {"/p2bMobileWebService/v1/payment/ecomm/authenticate", false},
        {"/p2bMobileWebService/v1/payment/invoice/approve", false},
        {"/p2bMobileWebService/v1/bankauthentication/fetchsaleunit", false},
        {"/p2pMobileWebService/payment/getSurchargeFee", false},
        {"/p2pMobileWebService/payment/makePaymentV02", false},
        {"/p2pMobileWebService/payment/requestPaymentV02", false},
        {"LOGIN_P2P_USER_URL", false},
        {"OPEN_CHANNEL_FOR_DHA_URL", false},
        {"FINALIZE_CHANNEL_FOR_DHA_URL", false},
        {"REQUEST_UNAUTHORIZED_TOKEN_URL", false},
        {"DELETE_P2P_PROFILE_URL", false},
        {"LOGOUT_P2P_URL", false},
        // The groups' calls: her settlement, her request for money, what the Groups tab reads.
        {"/p2pMobileWebService/splitBillPayment/makePayment", false},
        {"/p2pMobileWebService/splitBillPayment/requestPayment", false},
        {"/p2pMobileWebService/SplitBillGroup/fetchAllGroups", false},
        {"/p2pMobileWebService/SplitBillParticipants/fetchAllParticipants", false},
        {"/p2pMobileWebService/SplitBillExpense/fetchSettlementExpense", false},
    };
    const int where = random_.below(10);
    const Place& place = where < 6 ? kMerchantApp[where < 2 ? 0 : where < 5 ? 1 : 2]
                                   : kElsewhere[random_.below(static_cast<int>(std::size(kElsewhere)))];
    const char* path = place.path;
    const int kind = random_.below(10);
    std::string told;
    if (kind < 4) {
        const int ms = random_.chance(75) ? random_.between(200, 8000) : random_.between(30000, 75000);
        fault.delay = std::chrono::milliseconds(ms);
        told = "answers after " + std::to_string(ms) + " ms";
    } else if (kind < 5) {
        fault.refuse = true;
        fault.status = 500;
        told = "refuses with 500, doing nothing";
    } else if (kind < 6) {
        static const char* const kCodes[] = {"6003", "8107", "4060", "9136", "7000", "1003", "1031"};
        const char* code = kCodes[random_.below(static_cast<int>(std::size(kCodes)))];
        fault.errorCode = Value(code);
        fault.refuse = true;
        told = std::string("refuses with code ") + code;
    } else if (kind < 8 && place.registers) {
        static const int64_t kOther[] = {1000, 99999999, 15000, 100};
        const int which = random_.below(6);
        if (which < 4) {
            fault.setFields = {{"result/transactionInfo/amount", Value(kOther[which])}};
            told = "registers the payment but gives its amount as " + std::to_string(kOther[which]) + " øre";
        } else if (which == 4) {
            fault.removeFields = {"result/transactionInfo/amount"};
            told = "registers the payment but gives no amount";
        } else {
            fault.nullFields = {"result/transactionInfo/amount"};
            told = "registers the payment but gives its amount as null";
        }
    } else {
        fault.dropConnection = true;
        told = "acts, then its answer is lost";
    }
    log("step " + std::to_string(step_) + ": the bank's next answer at " + path + " " + told);
    run_->backend().setFault(path, fault);
}

namespace {

// Every call that pays or asks for money, on every road (paysOrAsks).
constexpr const char* kPayingPaths[] = {
    kProcessPath,
    kMerchantProcessPath,
    "/p2bMobileWebService/v1/payment/p2b/approve",
    "/p2bMobileWebService/v1/payment/ecomm/approve",
    "/p2bMobileWebService/v1/payment/invoice/approve",
    "/p2bMobileWebService/v1/payment/p2b/authenticate",
    "/p2bMobileWebService/v1/payment/ecomm/authenticate",
    "/p2bMobileWebService/v1/payment/invoice/authenticate",
    "/p2pMobileWebService/payment/makePaymentV02",
    "/p2pMobileWebService/payment/requestPaymentV02",
    "/p2pMobileWebService/splitBillPayment/makePayment",
    "/p2pMobileWebService/splitBillPayment/requestPayment",
};

}  // namespace

void Explorer::payWhileBankWorks() {
    // The bank takes its time over the call her Pay makes, whichever road it
    // is on; while it works she ends the app, the phone kills it, she leaves
    // it and a merchant app's link comes, or she leaves the phone to its
    // idle time-out.
    const int ms = random_.chance(70) ? random_.between(2000, 20000) : random_.between(30000, 75000);
    // On her own roads, an end or a kill more often than the rest.
    const bool ownRoad = orderShown(confirmScreenPart(screen())).empty();
    int then = ownRoad && random_.chance(40) ? random_.below(2) : random_.below(5);
    // Now and then (aimed) one merchant app's link comes while the bank
    // works, and she presses a button within her outcome's delay.
    const bool oneLinkKept = ownRoad && then != 2 && moments_.chance(kOneLinkAtPayPercent);
    if (oneLinkKept) {
        then = 2;
        oneLink_ = true;
        outcome_.played.push_back("one link kept behind her Pay, her press within its outcome's delay");
    }
    static const char* const kThen[] = {"she ends the app", "the phone kills the app",
                                        "she leaves the app and a merchant app's link comes",
                                        "she leaves the phone past its idle time-out", "she waits"};
    log("step " + std::to_string(step_) + ": the bank takes " + std::to_string(ms) + " ms over her payment; " +
        kThen[then]);
    slowOverPaying(ms);
    tillFailureAimed(ms);
    diskFullAt("her Pay");
    const bool tapped = tapToPay("the payment's button");
    pass(random_.between(1, 20) / 10.0);
    diskFreed();
    if (!lastPayingPath_.empty()) log("  the bank works on her payment on " + roadOfCall(lastPayingPath_));
    // The slowness was for this Pay's call alone.
    run_->backend().clearFaults();
    if (!tapped || !appRunning()) return;
    switch (then) {
        case 0:
        case 1:
            if (!lastPayingPath_.empty())
                outcome_.played.push_back("an end or a kill while the bank worked on " + roadOfCall(lastPayingPath_));
            endApp(then == 1);
            if (random_.chance(60)) toForeground();
            break;
        case 2:
            toBackground();
            pass(random_.between(1, 30) / 10.0);
            links();
            // Now and then she presses a button within the outcome's delay.
            if (!pressInDelayAt_ && linkKept() && (oneLinkKept || moments_.chance(kPressWithinDelayPercent)))
                pressInDelayAt_ = moments_.between(1, 17) / 10.0;
            // Aimed: she stays while the bank answers and the outcome stands.
            if (oneLinkKept) pass(ms / 1000.0 + 3);
            break;
        case 3:
            history_.logoutsByDesign.push_back(step_);
            toBackground();
            pass(random_.between(300, 330));
            break;
        default:
            pass(ms / 1000.0);
            break;
    }
}

void Explorer::slowOverPaying(int ms) {
    BackendDouble::Fault slow;
    slow.once = true;
    slow.delay = std::chrono::milliseconds(ms);
    for (const char* path : kPayingPaths) run_->backend().setFault(path, slow);
    lastPayingPath_.clear();
}

void Explorer::endWhileBankWorks(bool kill) {
    pass(random_.between(1, 20) / 10.0);
    run_->backend().clearFaults();
    if (lastPayingPath_.empty() || !appRunning()) return;
    log("  the bank works on her payment on " + roadOfCall(lastPayingPath_) + "; " +
        (kill ? "the phone kills the app" : "she ends the app"));
    outcome_.played.push_back("an end or a kill while the bank worked on " + roadOfCall(lastPayingPath_));
    endApp(kill);
    if (random_.chance(60)) toForeground();
}

void Explorer::moveClock() {
    // She sets the phone's clock (or the network does): back, or forward,
    // while no time passes.
    if (random_.chance(15)) {
        const auto clock = std::dynamic_pointer_cast<platform::VirtualClock>(platform::Clock::current());
        const int hours = random_.chance(50) ? -random_.between(1, 72) : random_.between(1, 72);
        log("step " + std::to_string(step_) + ": the phone's clock is set " + (hours < 0 ? "back " : "forward ") +
            std::to_string(std::abs(hours)) + " h");
        if (clock) clock->setNow(clock->now() + hours * 3600.0);
        history_.clockMoves.push_back({step_, hours});
        if (hours > 0) history_.logoutsByDesign.push_back(step_);
        pass(0.5);
        return;
    }
    const int kind = random_.below(10);
    const int seconds = kind < 4 ? random_.between(1, 10) : kind < 7 ? random_.between(20, 70)
                                                      : kind < 9 ? random_.between(295, 330)
                                                                 : random_.between(600, 900);
    log("step " + std::to_string(step_) + ": the phone lies untouched for " + std::to_string(seconds) + " s");
    // Reaching the idle time-out, counted from her last touch as the app
    // counts it: its log-out is the phone's design.
    if (idlePeriod_ > 0 && playedFor_ - touchedAt_ + seconds >= idlePeriod_) {
        history_.logoutsByDesign.push_back(step_);
        if (appRunning() && active_) history_.untouchedRests.push_back(step_);
    }
    pass(seconds);
}

namespace {

constexpr const char* kHeaderPhoto = R"(^(image "kesto_homepage_default_image"|picture \d+ x \d+)$)";

}  // namespace

bool Explorer::openHerProfile() {
    if (!homeTabBarInFront(screen())) {
        log("  the home tab bar is not in front");
        return false;
    }
    if (!tapControl(kHeaderPhoto, "her photo in the header")) return false;
    pass(1);
    return true;
}

void Explorer::logOut() {
    log("step " + std::to_string(step_) + ": she logs out from her profile");
    if (!openHerProfile()) return;
    if (!tapControl(R"(^bar button "Log out"$)", "Log out")) return;
    pass(1);
    if (tapControl("^alert button \"" + literally(bridge::localized("OK")) + "\"$", "OK")) ended();
}

void Explorer::ended() {
    if (history_.endings.empty() || history_.endings.back() != step_) history_.endings.push_back(step_);
}

void Explorer::deleteProfile() {
    log("step " + std::to_string(step_) + ": she deletes her profile");
    if (!openHerProfile()) return;
    const std::string label = bridge::localized("DELETE_PROFILE_HEADING_BUTTON");
    const auto row = run_->scrollListTo(label) ? onscreen::rowShowing(onscreen::frontList(), label) : nullptr;
    if (!row) {
        log("  no row reads Delete profile");
        return;
    }
    log("  she taps Delete profile");
    touched();
    run_->swipe(row, 0);
    pass(1);
    // What left the phone before her confirmation is still hers to send.
    readBank();
    readSendings();
    const double answerTakes = drawDeletionAnswer();
    // Between her confirmation and the bank's answer the app may end: killed
    // as her Delete is pressed (before its call leaves the phone), killed or
    // ended a moment later (before or after the answer); she then opens it again.
    const int end = random_.below(10);
    const bool atOnce = end >= 8;
    const std::size_t confirmed = history_.deletionsConfirmed.size();
    history_.deletionsConfirmed.push_back(step_);
    history_.deletionsConfirmedIn.push_back({step_, history_.life});
    const bool full = diskFullAt("her Delete");
    const std::size_t deletionCalls = deletionCalls_;
    if (!tapControl("^alert button \"" + literally(bridge::localized("DELETE_BUTTON_TEXT")) + "\"$", "Delete",
                    !atOnce || full)) {
        history_.deletionsConfirmed.resize(confirmed);
        history_.deletionsConfirmedIn.resize(confirmed);
        diskFreed();
        return;
    }
    if (full) {
        readBank();
        diskFreed();
        // The disk took no mark: the deletion began nothing, and her profile stays (she is told so).
        if (deletionCalls_ == deletionCalls) {
            log("  the deletion did not begin: its call never left the phone");
            history_.deletionsConfirmed.resize(confirmed);
            history_.deletionsConfirmedIn.resize(confirmed);
            run_->backend().clearFaults();
        }
        return;
    }
    if (end < 5) return;
    double waited = 0;
    if (atOnce) {
        log("  the phone kills the app as she presses Delete");
    } else {
        waited = random_.between(1, static_cast<int>(answerTakes * 10) + 20) / 10.0;
        pass(waited);
        if (!appRunning()) return;
        log(end == 7 ? "  she ends the app" : "  the phone kills the app");
    }
    if (atOnce || waited < answerTakes) outcome_.played.push_back("an end or a kill before the bank answered her deletion");
    endApp(end != 7);
    toForeground();
}

double Explorer::drawDeletionAnswer() {
    BackendDouble::Fault fault;
    fault.once = true;
    const int kind = random_.below(10);
    double takes = 0;
    std::string told;
    if (kind < 3) return 0;
    if (kind < 7) {
        // Refused, the bank doing nothing: a failure without a code, or a code.
        fault.refuse = true;
        if (kind < 6) {
            fault.status = 500;
            told = "refuses with 500, doing nothing";
        } else {
            static const char* const kEnds[] = {"4060", "1003", "1031"};
            const char* code = kEnds[random_.below(3)];
            fault.errorCode = Value(code);
            told = std::string("refuses with code ") + code + ", doing nothing";
        }
        if (random_.chance(50)) takes = random_.between(2, 20);
    } else if (kind < 8) {
        fault.dropConnection = true;
        told = "deletes her, then its answer is lost";
    } else {
        // Now and then later than the phone waits (its minute).
        takes = kind < 9 ? random_.between(61, 75) : random_.between(2, 20);
        told = "deletes her and answers";
    }
    fault.delay = std::chrono::milliseconds(static_cast<int>(takes * 1000));
    log("  the bank " + told + (takes > 0 ? " after " + std::to_string(static_cast<int>(takes)) + " s" : "") +
        (takes > 60 ? ", later than the phone waits" : ""));
    run_->backend().setFault(kDeletionEndpoint, fault);
    return takes;
}

namespace {

bool tellsDeletionUnconfirmed(const ui::Alert& alert) {
    const auto& message = alert.message();
    return message == bridge::localized("PROFILE_NOT_DELETED_AT_BANK_TEXT") ||
           message == bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT");
}

}  // namespace

std::shared_ptr<ui::Alert> Explorer::deletionAlertInFront() const {
    if (!appRunning()) return nullptr;
    auto alert = ui::AlertCenter::shared().frontmost();
    return alert && tellsDeletionUnconfirmed(*alert) ? alert : nullptr;
}

bool Explorer::deletionAlertUp() const {
    if (!appRunning()) return false;
    const auto& visible = ui::AlertCenter::shared().visible();
    return std::any_of(visible.begin(), visible.end(), [](const auto& alert) { return tellsDeletionUnconfirmed(*alert); });
}

void Explorer::noteDeletionNotice() {
    // What she sees: only with the app in front.
    if (!appRunning() || !active_) return;
    const int life = history_.life;
    auto& walkthroughs = history_.walkthroughs;
    const int confirmed = history_.deletionsConfirmed.empty() ? 0 : history_.deletionsConfirmed.back();
    if ((walkthroughs.empty() || walkthroughs.back().first != life || walkthroughs.back().second < confirmed) &&
        ui::TextDump::describeChain().find("> DemoViewController") != std::string::npos)
        walkthroughs.push_back({life, step_});
    // Told wherever it stands among her alerts: under another (a session's),
    // it stays until her OK.
    auto& notices = history_.deletionNotices;
    if (deletionAlertUp() && (notices.empty() || notices.back().life != life || notices.back().step < confirmed)) {
        notices.push_back({life, step_, false});
        log("  the app tells her the bank did not confirm her profile's deletion");
    }
}

namespace {

// One thing she does on a road to a payment's screen.
struct RoadStep {
    enum Kind { tap, row, segment, type, amount, returnKey } kind;
    // tap: the pattern of the control; row: a text its row shows; segment:
    // which of the segments in front (a digit); type: the keys
    std::string what;
    std::string told;  // how the transcript names it
    double dx = 0;     // a row swiped this far to the side (0: tapped)
};

struct Road {
    const char* name;
    std::vector<RoadStep> steps;
    // Whom the road's payment screen names: a screen that names another is
    // not the road's (a merchant's request that came over it); "" for a road
    // whose screen the explorer does not hold to an amount of hers.
    const char* payee = "";
    // A group's settlement: the group, and whether she pays (or asks for) its line.
    const char* group = nullptr;
    bool pays = false;
};

// Every road she pays on from the home tab bar, as the journeys take them.
const std::vector<Road>& roads() {
    static const std::vector<Road> all = [] {
        const auto row = [](const char* key) {
            return RoadStep{RoadStep::row, bridge::localized(key), bridge::localized(key)};
        };
        const RoadStep plus{RoadStep::tap, R"(image "plussbutton"$)", "the plus button"};
        const RoadStep search{RoadStep::tap, R"(^field placeholder "Search)", "the search field"};
        const RoadStep back{RoadStep::returnKey, "", "the return key"};
        const RoadStep amount{RoadStep::amount, "", ""};
        const RoadStep next{RoadStep::tap, "^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$",
                            "Next"};
        const RoadStep purchases{RoadStep::tap, R"(^tab "Purchases)", "the Purchases tab"};
        const auto pick = [](const std::string& name) { return RoadStep{RoadStep::row, name, name}; };
        const auto type = [](const std::string& keys) { return RoadStep{RoadStep::type, keys, "\"" + keys + "\""}; };
        const RoadStep groups{RoadStep::tap, R"(^tab "Groups)", "the Groups tab"};
        const RoadStep settlement{RoadStep::segment, "2", bridge::localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT")};
        const auto swipe = [](const char* key, double dx) {
            return RoadStep{RoadStep::row, bridge::localized(key), bridge::localized(key), dx};
        };
        const auto button = [](const char* key) {
            return RoadStep{RoadStep::tap, "^button \"" + literally(bridge::localized(key)) + "\"$", bridge::localized(key)};
        };
        return std::vector<Road>{
            {"a till found by search",
             {plus, row("SEND_MONEY_TEXT"), search, type("fjell"), back, pick("Fjellkaffe Torggata"), amount, next},
             "Fjellkaffe Torggata"},
            {"a person", {plus, row("SEND_MONEY_TEXT"), search, type("Ola"), back, pick("Ola Hansen"), amount, next},
             "Ola Hansen"},
            {"a money request",
             {plus, row("REQUEST_MONEY_TEXT"), search, type("Live"), back, pick("Live Brekke"), amount, next},
             "Live Brekke"},
            {"an invoice on the due list", {purchases, pick("Kr 842,50")}},
            {"the web shop's order on the due list", {purchases, pick("Fjellsport Nettbutikk")}},
            {"a merchant's request on the due list", {purchases, pick("Kaffebrenneriet Torget")}},
            {"a group's settlement",
             {groups, pick(kSettleGroup), settlement, swipe("SWIPE_RIGHT_TO_SETTLE_TEXT", 80), button("SEND_TEXT"), next},
             "Ola",
             kSettleGroup,
             true},
            {"a group's request for money",
             {groups, pick(kAskGroup), settlement, swipe("SWIPE_LEFT_TO_SETTLE_TEXT", -80), button("REQUEST_TEXT"), next},
             "Ola",
             kAskGroup,
             false},
        };
    }();
    return all;
}

}  // namespace

void Explorer::road() {
    const Road& chosen = roads()[static_cast<std::size_t>(random_.below(static_cast<int>(roads().size())))];
    log("step " + std::to_string(step_) + ": she pays on " + chosen.name);
    typedAmount_.reset();
    roadScreen_.reset();
    roadAdopted_ = false;
    roadPayee_ = chosen.payee;
    owedAmount_ = chosen.group ? lineFor(run_->backend(), chosen.group, chosen.pays) : std::nullopt;
    static const int kKroner[] = {50, 120, 150, 240, 999, 5200};
    for (const auto& step : chosen.steps) {
        if (!appRunning()) return;
        // Every step of the road is her finger on the screen.
        if (step.kind != RoadStep::tap) touched();
        switch (step.kind) {
            case RoadStep::tap:
                if (!tapControl(step.what, step.told)) return;
                break;
            case RoadStep::row: {
                const auto row = onscreen::rowShowing(onscreen::frontList(), step.what);
                if (!row) {
                    log("  no row shows " + step.told);
                    return;
                }
                log(std::string("  she ") + (step.dx == 0 ? "taps" : step.dx > 0 ? "swipes right" : "swipes left") +
                    " the row showing " + step.told);
                run_->swipe(row, step.dx);
                platform::MainLoop::main().runUntilIdle();
                break;
            }
            case RoadStep::segment: {
                const auto segments = onscreen::frontSegments();
                if (!segments) {
                    log("  no segments are drawn");
                    return;
                }
                log("  she taps " + step.told);
                run_->tapSegment(segments, std::stoi(step.what));
                break;
            }
            case RoadStep::type:
                log("  she types " + step.told);
                if (!run_->typeOnKeyboard(step.what)) return;
                break;
            case RoadStep::amount: {
                const int kroner = kKroner[random_.below(static_cast<int>(std::size(kKroner)))];
                log("  she types " + std::to_string(kroner) + " kr");
                if (!run_->typeOnKeyboard(std::to_string(kroner))) return;
                typedAmount_ = int64_t{kroner} * 100;
                break;
            }
            case RoadStep::returnKey:
                if (!run_->pressReturnKey()) return;
                break;
        }
        pass(1);
    }
    roadStep_ = step_;
    tillEndArmed_ = tillsToPage_ && tillConfirmShown() && tillEnds_.chance(kEndAtTillPercent);
    const bool atTill = !tillsToPage_ && tillConfirmShown();
    tillLookArmed_ = atTill && looks_.chance(kTillFailureLookedAtPercent);
    tillAcceptArmed_ = atTill && !tillLookArmed_ && lasts_.chance(kTillAcceptBesideKeptPercent);
}

void Explorer::issuerPage() {
    const int kind = random_.below(4);
    auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
    if (pages.empty()) return;
    if (kind == 3) {
        log("step " + std::to_string(step_) + ": she closes the card issuer's page");
        // She gave the payment up: there is no outcome to wait for.
        if (tapControl("^bar button ", "the page's bar button")) history_.outcomesTold.push_back(step_);
        return;
    }
    const std::string outcome = kind < 2 ? "OK" : "Failed";
    // A failed check is told by the issuer's own page.
    if (outcome == "Failed") history_.outcomesTold.push_back(step_);
    log("step " + std::to_string(step_) + ": she answers her card issuer; its page ends with \"" + outcome + "\"");
    // Passed, the payment goes to the bank only now: now and then the bank
    // takes its time over it, and the app ends or is killed meanwhile.
    const bool slowAfter = outcome == "OK" && random_.chance(35);
    if (slowAfter) slowOverPaying(random_.between(2000, 20000));
    if (!playCardPage(*pages.back(), run_->backend(), outcome)) log("  the page is no card issuer's");
    platform::MainLoop::main().runUntilIdle();
    if (slowAfter) endWhileBankWorks(random_.chance(50));
}

auto Explorer::choicesNow() const {
    const std::string dump = screen();
    const bool running = appRunning();
    const bool alertUp = running && ui::AlertCenter::shared().frontmost() != nullptr;
    const bool pinUp = running && !alertUp && ui::Keyboard::view() && typingASecret();
    const bool payable = running && payShown();
    // Her Pay on a road of her own (not a merchant app's order, which most
    // links make): the bank slow over it more often, so that an end or a
    // kill while the bank works comes on every road.
    const bool ownRoad = payable && orderShown(confirmScreenPart(dump)).empty();
    // While the phone holds no profile of hers only the world outside acts.
    const bool hers = !noProfile();
    const bool homeInFront = running && hers && homeTabBarInFront(dump);
    const bool notifications = running && !ui::Application::shared()->scheduledLocalNotifications().empty();
    const bool pageShown = running && ui::TextDump::describeChain().ends_with("> D3SecureVerifyViewController");
    // Her locked profile's reactivation: the screen that asks for her card.
    const bool reactivation = running && ui::TextDump::describeChain().ends_with("> ForGotPinViewController");
    return std::to_array<Choice>({
        {14, &Explorer::links, false},
        {pinUp ? 30 : 0, &Explorer::typePin, true},
        {payable ? 25 : 0, &Explorer::tapPay, true},
        {payable ? (ownRoad ? 20 : 8) : 0, &Explorer::payWhileBankWorks, true},
        {homeInFront ? 22 : 0, &Explorer::road, true},
        {pageShown ? 25 : 0, &Explorer::issuerPage, true},
        {running ? (alertUp ? 25 : 10) : 0, &Explorer::tapSomething, true},
        {running && active_ ? 5 : 0, &Explorer::toBackground, false},
        {!running || !active_ ? 15 : 0, &Explorer::comeBack, false},
        {running ? 2 : 0, &Explorer::endInOrder, false},
        {running ? 2 : 0, &Explorer::kill, false},
        {running ? 6 : 0, &Explorer::push, false},
        {notifications ? 5 : 0, &Explorer::notificationAction, false},
        {running && hers ? 3 : 0, &Explorer::pushAction, false},
        {reactivation ? 30 : 0, &Explorer::reactivate, true},
        {running ? 9 : 0, &Explorer::watchRequest, false},
        {hers ? 10 : 0, &Explorer::bankFault, false},
        {running ? 7 : 0, &Explorer::moveClock, false},
        {homeInFront ? 4 : 0, &Explorer::logOut, true},
        {homeInFront ? 4 : 0, &Explorer::deleteProfile, true},
    });
}

void Explorer::step() {
    // At the deletion the seed chooses whether she registers again on this
    // phone after a few outside events, or whether it ends (once: a second
    // deletion always ends it).
    if (history_.deletedAt && !afterDeletionDrawn_) {
        afterDeletionDrawn_ = true;
        if (random_.chance(kRegistersAgainPercent)) registerAfter_ = 1 + random_.below(kStepsAfterDeletion);
    }
    if (registerAfter_ && !history_.registeringAgainAt && stepsSinceDeletion_ == *registerAfter_) {
        registerAgain();
        pass(random_.between(2, 30) / 10.0);
        return;
    }
    if (answerBesideWaitingOrder()) return;
    if (lastActGoesOn() || acceptAtTillBesideKeptLink()) return;
    if (tillFailureLookedAt()) {
        pass(looks_.between(2, 30) / 10.0);
        return;
    }
    if (endAtTillWhileBankWorks() || rejectOnPayScreen() || pushAfterLogOnWithoutDetails() ||
        unsafeLinkComes())
        return;
    if (aimedAtWhatWaits()) {
        pass(moments_.between(2, 30) / 10.0);
        return;
    }
    std::size_t chosen = 0;
    auto choices = choicesNow();
    int total = 0;
    for (const auto& choice : choices) total += choice.weight;
    int pick = random_.below(total);
    for (; chosen < choices.size(); ++chosen) {
        if (pick < choices[chosen].weight) break;
        pick -= choices[chosen].weight;
    }
    // Called through a copy read out of the table first: the sanitizer
    // build's bounds check of a member-function call made straight from the
    // array reads its index again after the call.
    const auto act = choices[chosen].act;
    // Her finger reaches the app only in front: with the app away she comes
    // back to it first, and acts if what she meant to use is still there.
    bool acts = true;
    if (choices[chosen].finger && appRunning() && !active_) {
        log("step " + std::to_string(step_) + ": she comes back to the app to use it");
        toForeground();
        pass(0.5);
        acts = choicesNow()[chosen].weight > 0;
        if (!acts) log("  what she meant to use is no longer there");
    }
    // Her finger on the screen that tells her a payment's outcome: she has
    // read it, whatever she does next.
    if (acts && choices[chosen].finger && outcomeInFrontSince_ &&
        (history_.outcomesTold.empty() || history_.outcomesTold.back() != step_))
        history_.outcomesTold.push_back(step_);
    if (acts) (this->*act)();
    // She reads the screen for a moment before the next event.
    pass(random_.between(2, 30) / 10.0);
    if (noProfile() || registrationStopped_) ++stepsSinceDeletion_;
}

bool Explorer::orderWaits() const {
    const auto answersTo = [&](const std::string& fallback, const std::string& order) {
        return std::count_if(history_.answers.begin(), history_.answers.end(),
                             [&](const auto& a) { return a.fallback == fallback && a.orderId == order; });
    };
    const bool orderOpen = std::any_of(history_.orders.begin(), history_.orders.end(), [&](const auto& order) {
        return order.life == history_.life && order.amount > 0 && answersTo(order.fallback, order.orderId) == 0;
    });
    return orderOpen || std::any_of(history_.reopenings.begin(), history_.reopenings.end(), [&](const auto& again) {
               return again.life == history_.life && answersTo(again.fallback, again.orderId) <= again.answersBefore;
           });
}

bool Explorer::answerBesideWaitingOrder() {
    if (!appRunning() || noProfile() || ui::AlertCenter::shared().frontmost()) return false;
    const bool onPinScreen = ui::TextDump::describeChain().ends_with("> PasscodeNewViewController");
    const auto requestOpen = [&] {
        std::string status = "5";
        for (const auto& change : history_.requestStatuses)
            if (change.requestId == kLiveRequestId) status = change.status;
        return status == "5";
    };
    if (!onPinScreen || !orderWaits() || !requestOpen()) return false;
    if (!aside_.chance(kAnswerBesideOrderPercent)) return false;
    answerRequestPush(aside_.chance(50));
    log("  she leaves the phone until the order's time limit has passed");
    pass(orderLimit_ + 5);
    return true;
}

bool Explorer::playsOn() const {
    if (lastActPlayed_) return false;
    return stepsSinceDeletion_ < kStepsAfterDeletion || (registerAfter_ && !history_.registeringAgainAt);
}

bool Explorer::noProfile() const { return inDeletionWindow(history_, step_); }

void Explorer::registerAgain() {
    log("step " + std::to_string(step_) + ": she registers again on this phone, with her own number");
    run_->note("her profile deleted, she registers again on this phone with her own number");
    // What left the phone before her registration began is the deletion's.
    readBank();
    readSendings();
    history_.registeringAgainAt = step_;
    stepsSinceDeletion_ = 0;
    // The bank's faults still waiting were drawn for her deleted profile's calls.
    run_->backend().clearFaults();
    if (!appRunning() || !active_) toForeground();
    // She answers what the app asks her first (three alerts at most).
    int alerts = 0;
    while (alerts < 3 && appRunning() && answerAlert()) ++alerts;
    if (appRunning() && !ui::TextDump::describeChain().ends_with("> DemoViewController")) {
        // She starts from the walkthrough the app opens with.
        log("  the walkthrough is not in front: she ends the app and opens it again");
        endApp(false);
        toForeground();
    }
    if (!appRunning()) return;
    run_->forgetScreen();
    pin_ = kHerAgain.pin;
    touched();
    if (run_->registerFromWalkthrough(kHerAgain)) {
        log("  she is registered again: the tab bar is drawn");
    } else {
        // Where the journey stopped, without the list of what a finger could reach.
        const std::string where = run_->lastNote();
        log("  her registration stopped: " + where.substr(0, where.find(": {")));
        registrationStopped_ = true;
    }
}

void Explorer::readBank() {
    auto& backend = run_->backend();
    const auto records = backend.recordsFrom(recordsRead_);
    if (records.empty()) return;
    const std::size_t paidBefore = history_.paid.size();
    // A payment the bank made in these records, as what it did with her Pay's call.
    // (Its answer lost, the phone never heard that it paid.)
    struct NotePaid {
        ExploredHistory& history;
        std::size_t before;
        std::size_t outcomesBefore;
        int step;
        ~NotePaid() {
            for (std::size_t i = outcomesBefore; i < history.bankOutcomes.size(); ++i)
                if (history.bankOutcomes[i].kind == ExploredBankOutcome::lost) return;
            for (std::size_t i = before; i < history.paid.size(); ++i)
                if (!history.paid[i].request) {
                    history.bankOutcomes.push_back({ExploredBankOutcome::paid, step});
                    break;
                }
        }
    } notePaid{history_, paidBefore, history_.bankOutcomes.size(), step_};
    const std::size_t firstCall = recordsRead_;
    const std::size_t refusalsBefore = history_.refusals.size();
    recordsRead_ += records.size();
    bool paysOrAsked = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& record = records[i];
        readHerTraffic(record);
        noteNamedAtBank(history_, record, step_, firstCall + i);
        readFullDiskCall(record);
        readSessionEnd(record);
        paysOrAsked = readPayingCall(record) || paysOrAsked;
        readMerchantAppCall(record);
        readRegistration(record);
        readPersonPayment(record);
        readRefusalAsSent(record);
        readTakenOrRegistered(record, firstCall + i);
    }
    // What the merchant apps were told by now, read with these calls: an
    // answer's place among the bank's calls is known no later than this, and
    // one read now may have come before a refusal read now, or after it.
    readAnswers();
    for (std::size_t i = refusalsBefore; i < history_.refusals.size(); ++i)
        history_.refusals[i].answersBy = static_cast<int>(history_.answers.size());
    // Without a profile of hers only the bank's record of its deletion is still to be read.
    const bool deletionRecorded =
        history_.deletedAt && (!history_.registeringAgainAt || history_.deletedAgainAt);
    if (!paysOrAsked && noProfile() && deletionRecorded) return;
    backend.withWorld([&](World& world) {
        readMerchantPayments(world);
        readDeletion(world);
        readPersonRequest(world);
    });
}

void Explorer::readHerTraffic(const RequestRecord& record) {
    const std::string token = tokenOf(record);
    if (noProfile()) {
        const auto number = record.deciphered.find("mobileNumber");
        history_.afterDeletion.push_back(
            {"bank",
             Value::object({{"number", number == record.deciphered.end() ? std::string() : number->second},
                            {"sentToken", token},
                            {"endpoint", record.endpointKey},
                            {"body", record.body}}),
             step_});
        if (!token.empty()) noOnesTokens_.insert(token);
    } else if (!token.empty() && !noOnesTokens_.contains(token) &&
               std::find(history_.herTokens.begin(), history_.herTokens.end(), token) == history_.herTokens.end()) {
        // A token the phone was given while it held no profile of hers is
        // no one's, though her registration goes on with it.
        history_.herTokens.push_back(token);
    }
}

bool Explorer::readPayingCall(const RequestRecord& record) {
    // Her rejection of a merchant's request or a web shop's order starts
    // the bank's work on it too, whose outcome the screen draws. Her Reject
    // on a notification noted its start in this step already; the call is
    // still her rejection.
    if (record.path.ends_with("/p2b/reject") || record.path.ends_with("/ecomm/reject")) {
        if (history_.otherPaymentStarts.empty() || history_.otherPaymentStarts.back() != step_)
            history_.otherPaymentStarts.push_back(step_);
        if (history_.rejections.empty() || history_.rejections.back() != step_) history_.rejections.push_back(step_);
    }
    if (paysOrAsks(record.path)) {
        history_.paymentCalls.push_back(step_);
        lastPayingPath_ = record.path;
        // The bank ended her session, or its service is down, instead of
        // acting on her payment.
        if (const std::string code = replyCode(record.reply); code == "1003" || code == "1031" || code == "4060")
            payEndedSession_ = code;
    }
    // What the phone heard the bank do with a call that pays (a payment
    // made is read off the bank's record of it, by notePaid).
    if (const auto heard = outcomeHeard(record.path, record.reply))
        history_.bankOutcomes.push_back({*heard, step_});
    return paysOrAsks(record.path);
}

void Explorer::readMerchantAppCall(const RequestRecord& record) {
    auto& backend = run_->backend();
    if (record.path == kRegisterPath || record.path == kProcessPath || record.path == kValidatePath)
        log("  the bank answers " + record.path.substr(record.path.rfind('/') + 1) + " of the merchant app's payment: " +
            (record.reply.dropConnection ? std::string("nothing, the answer lost")
                                         : "status " + std::to_string(record.reply.status) +
                                               (record.reply.delay.count() ? " after " + std::to_string(record.reply.delay.count()) + " ms" : "")));
    // An answer later than the phone waits is lost to it as well.
    const bool lost = answerLost(record.reply);
    const Value* info = record.json ? record.json->find("transactionInfo") : nullptr;
    const Value* id = info ? info->find("kestoTransactionId") : nullptr;
    if (record.path == kProcessPath && lost && id && id->asText())
        history_.lostTransactions.push_back({*id->asText(), step_});
    // The order a payment call names reached the bank: the phone's record keeps it from then on.
    if (record.path == kProcessPath && id && id->asText())
        backend.withWorld([&](World& world) {
            for (const auto& payment : world.merchant.payments)
                for (const auto& merchant : kMerchants)
                    if (payment.kestoTransactionId == *id->asText() && payment.saleUnitId == merchant.saleUnitId)
                        history_.ordersAsked.push_back({merchant.appId, payment.orderId, step_});
        });
    // A refusal of a merchant app's order the phone heard.
    if (!lost && refusedBy(record.reply) && (record.path == kRegisterPath || record.path == kProcessPath)) {
        ExploredRefusal refusal{"", "", record.path == kProcessPath, replyCode(record.reply), step_};
        if (refusal.atPayment && id && id->asText()) {
            backend.withWorld([&](World& world) {
                for (const auto& payment : world.merchant.payments)
                    if (payment.kestoTransactionId == *id->asText()) {
                        refusal.saleUnitId = payment.saleUnitId;
                        refusal.orderId = payment.orderId;
                    }
            });
        } else if (!refusal.atPayment && record.json) {
            const Value* merchantInfo = record.json->find("merchantInfo");
            const Value* serial = merchantInfo ? merchantInfo->find("serialNumber") : nullptr;
            const Value* support = info ? info->find("transactionSupportData") : nullptr;
            const Value* order = support ? support->find("orderId") : nullptr;
            for (const auto& merchant : kMerchants)
                if (serial && serial->asText() && *serial->asText() == merchant.serialNumber)
                    refusal.saleUnitId = merchant.saleUnitId;
            if (order && order->asText()) refusal.orderId = *order->asText();
        }
        refusal.answersBefore = static_cast<int>(history_.answers.size());
        if (!refusal.orderId.empty()) history_.refusals.push_back(refusal);
    }
    // Her log-on refused: it names no order, and stands for those that wait for it.
    if (!lost && record.endpointKey == "LOGIN_P2P_USER_URL" && refusedBy(record.reply))
        history_.refusals.push_back(
            {"", "", false, replyCode(record.reply), step_, false, true, static_cast<int>(history_.answers.size())});
    // The merchant app refused at its validation: it names no order.
    if (!lost && record.path == kValidatePath && refusedBy(record.reply) && record.json) {
        const Value* serial = record.json->find("serialNumber");
        for (const auto& merchant : kMerchants)
            if (serial && serial->asText() && *serial->asText() == merchant.serialNumber)
                history_.refusals.push_back({merchant.saleUnitId, "", false, replyCode(record.reply), step_, true, false,
                                             static_cast<int>(history_.answers.size())});
    }
}

void Explorer::readRegistration(const RequestRecord& record) {
    // A registration whose reply gives no amount one could pay.
    if ((record.path == kRegisterPath || record.path == kTillRegisterPath) && !refusedBy(record.reply)) {
        const auto reply = platform::Json::read(record.reply.body);
        const Value* result = reply.ok() && reply.value->isObject() ? reply.value->find("result") : nullptr;
        const Value* registered = result && result->isObject() ? result->find("transactionInfo") : nullptr;
        const Value* amount = registered && registered->isObject() ? registered->find("amount") : nullptr;
        const Value* made = registered && registered->isObject() ? registered->find("kestoTransactionId") : nullptr;
        const bool readable = amount && (amount->asInteger() || (amount->asText() && !amount->asText()->empty()));
        if (!readable && made && made->asText()) history_.registeredWithoutAmount.push_back(*made->asText());
    }
}

void Explorer::readPersonPayment(const RequestRecord& record) {
    auto& backend = run_->backend();
    // A payment to a person (or a group's settlement) the bank made, or her request for money.
    const bool pays = record.path.ends_with("/makePaymentV02") || record.path.ends_with("/splitBillPayment/makePayment");
    const bool asks =
        record.path.ends_with("/requestPaymentV02") || record.path.ends_with("/splitBillPayment/requestPayment");
    if (pays || asks) {
        const auto reply = platform::Json::read(record.reply.body);
        const Value* made = reply.ok() && reply.value->isObject() ? reply.value->find("transactionId") : nullptr;
        const Value* amount = record.json ? record.json->find("transactionAmount") : nullptr;
        const bool group = record.path.find("/splitBillPayment/") != std::string::npos;
        const Value* settlement = group && record.json ? record.json->find("expenseSettlementId") : nullptr;
        // A group's line as the bank holds it, after what this call did.
        std::optional<int64_t> owed;
        if (settlement && settlement->asText())
            backend.withWorld([&](World& world) {
                if (const auto line = startedLine(world.splitBill, *settlement->asText()))
                    owed = oreOfKroner(line->second.amount.toFixedString(2));
            });
        if (asks && made && made->asText()) {
            const int64_t asked = amount && amount->asText() ? oreOfKroner(*amount->asText()).value_or(-1) : -1;
            ExploredPayment request{"", "", *made->asText(), asked, step_, "",
                                    group ? "a group's request for money" : "a money request"};
            request.request = true;
            request.owed = owed;
            history_.paid.push_back(request);
            if (group)
                log("  the bank recorded a group's request for money of " + kronerText(asked));
            else
                log("  the bank recorded " + p2pItemTold(backend, *made->asText()));
        }
        if (pays && made && made->asText() && amount && amount->asText()) {
            const Value* request = record.json->find("requestPaymentId");
            ExploredPayment payment{"", "", *made->asText(), oreOfKroner(*amount->asText()).value_or(-1), step_,
                                    group && settlement && settlement->asText() ? *settlement->asText()
                                    : request && request->asText()              ? *request->asText()
                                                                                : "",
                                    group ? "a group's settlement" : request ? "a person's request" : "a person"};
            payment.owed = owed;
            if (!group)
                backend.withWorld([&](World& world) {
                    for (const auto& conversation : world.p2p.conversations)
                        for (const auto& item : conversation.items)
                            if (item.transactionId == payment.transactionId) payment.to = conversation.mobileNumber;
                });
            history_.paid.push_back(payment);
            log("  the bank recorded " + p2pItemTold(backend, payment.transactionId));
        }
    }
}

void Explorer::readRefusalAsSent(const RequestRecord& record) {
    // What the bank's double found wrong in what the phone sent (a fault the
    // explorer armed answers without its checks).
    if (!refusedAsSent(record.path, record.reply, record.problems)) return;
    std::string problems;
    for (const auto& problem : record.problems) problems += (problems.empty() ? "" : "; ") + problem;
    history_.refusedAsSent.push_back({record.path + ": " + problems, step_});
}

void Explorer::readPersonRequest(World& world) {
    // Live's request for money, as the bank holds it.
    const auto* item = world.p2p.findItem(kLiveRequestId).second;
    const std::string status = item ? item->status : "";
    std::string last = "5";
    for (const auto& change : history_.requestStatuses)
        if (change.requestId == kLiveRequestId) last = change.status;
    if (status != last) history_.requestStatuses.push_back({kLiveRequestId, status, step_});
}

void Explorer::readMerchantPayments(World& world) {
    for (const auto& payment : world.merchant.payments) {
        if (payment.status != PaymentStatus::paid) continue;
        if (std::find(paidSeen_.begin(), paidSeen_.end(), payment.kestoTransactionId) != paidSeen_.end()) continue;
        paidSeen_.push_back(payment.kestoTransactionId);
        const bool inApp = !payment.action.empty();
        const char* road = inApp                                     ? "a merchant app"
                           : payment.kind == PaymentKind::request    ? "a merchant's request"
                           : payment.kind == PaymentKind::webShop    ? "a web shop"
                           : payment.kind == PaymentKind::invoice    ? "an invoice"
                                                                     : "a till";
        history_.paid.push_back({payment.saleUnitId, inApp ? payment.orderId : "", payment.kestoTransactionId,
                                 payment.amount, step_, payment.kind == PaymentKind::purchase ? "" : payment.kestoTransactionId,
                                 road});
        log("  the bank recorded " + describeMerchantPayment(world.merchant, payment) +
            (inApp ? " (order " + payment.orderId + ")" : ""));
    }
}

void Explorer::readDeletion(World& world) {
    // The deletion as the bank records it: her profile gone (her new
    // profile's once the bank has it).
    const bool hasHer = world.customerWithMobileNumber(history_.herNumber) != nullptr;
    if (hasHer && history_.registeringAgainAt) herBack_ = true;
    const bool deletable = !history_.deletedAt || (herBack_ && !history_.deletedAgainAt);
    if (deletable && !hasHer) {
        (history_.deletedAt ? history_.deletedAgainAt : history_.deletedAt) = step_;
        history_.endings.push_back(step_);
        log(std::string("  the bank recorded the deletion of her ") + (herBack_ ? "new " : "") + "profile");
    }
}

void Explorer::readSendings() {
    if (!appRunning()) return;
    // What reached the watch: from the bank's record of the deletion on, nothing of hers.
    if (auto* watch = run_->watch()) {
        watch->deliverQueuedTransfers();
        watch->drain();
        const auto received = watch->received();
        for (; watchRead_ < received.size(); ++watchRead_) {
            const auto& message = received[watchRead_].message;
            if (noProfile()) history_.afterDeletion.push_back({"watch", message, step_});
            else rememberHerKey(message);
            history_.outputs.push_back({describeWatchMessage(message), step_});
        }
        const auto replies = watch->phoneReplies();
        for (; repliesRead_ < replies.size(); ++repliesRead_) {
            if (noProfile()) history_.afterDeletion.push_back({"watch", replies[repliesRead_], step_});
            else rememberHerKey(replies[repliesRead_]);
        }
    }
    if (auto* collector = run_->collector()) {
        const auto events = collector->received();
        for (; collectorRead_ < events.size(); ++collectorRead_) {
            history_.outputs.push_back({events[collectorRead_].body, step_});
            if (noProfile())
                history_.afterDeletion.push_back({"collector", Value(events[collectorRead_].body), step_});
        }
    }
}

bool Explorer::outcomeAwaited() const {
    if (history_.payTaps.empty()) return false;
    const int tapped = history_.payTaps.back().step;
    const auto after = [tapped](const std::vector<int>& steps) { return !steps.empty() && steps.back() >= tapped; };
    return !after(history_.outcomesTold) && !after(history_.endings);
}

void Explorer::noteOutcomeTold() {
    noteOutcomeWords();
    if (!appRunning()) return;
    const std::string chain = ui::TextDump::describeChain();
    // Back at the log-on screen without her asking (the idle log-out, a
    // log-out for another phone, the service down): the screens of her
    // payment are gone.
    // Her use goes on: what she was doing is still to be told her after she logs on again.
    const bool loggedOut = chain.ends_with("NavigationController > PasscodeNewViewController");
    if (loggedOut && !loggedOut_ && (history_.endings.empty() || history_.endings.back() != step_))
        history_.sessionEnds.push_back(step_);
    if (!loggedOut && loggedOut_ && !history_.sessionEnds.empty() &&
        (history_.sessionsResumed.empty() || history_.sessionsResumed.back() < history_.sessionEnds.back()) &&
        homeTabBarInFront(screen()))
        history_.sessionsResumed.push_back(step_);
    loggedOut_ = loggedOut;
    // The road's payment screen may come only after the bank's answer to its
    // last step; the first payment screen within two steps that names the
    // road's payee is the road's, whatever amount it shows.
    if ((typedAmount_ || owedAmount_) && !roadAdopted_ && step_ <= roadStep_ + 2 &&
        (chain.ends_with("> PreviewViewController") || chain.ends_with("> P2bProcessPaymentViewController"))) {
        if (roadPayee_.empty() || confirmScreenPart(screen()).find(roadPayee_) != std::string::npos)
            roadScreen_ = topmostScreen();
        roadAdopted_ = true;
    }
    // Shown to her only with the app in front: a receipt drawn while she is away is not yet seen.
    if (!active_) {
        leftApp();
        return;
    }
    const bool toldThisStep = !history_.outcomesTold.empty() && history_.outcomesTold.back() == step_;
    const auto inFront = [&](const char* screen) { return chain.ends_with(std::string("> ") + screen); };
    bool told = inFront("P2bPaymentDetailViewController") || inFront("MessageViewController");
    // An alert over a payment's own screen tells her what became of it.
    const auto alert = ui::AlertCenter::shared().frontmost();
    told = told || (alert && (inFront("P2bProcessPaymentViewController") || inFront("PreviewViewController") ||
                              inFront("InitiatePaymentViewController")));
    // The bank refused her payment's call by ending her session, paying
    // nothing: the app tells her that (its alert over the log-on screen) and
    // nothing more.
    if (tellsHerPayEndedSession(alert.get())) told = true;
    for (const auto& image : onscreen::drawn<ui::ImageView>(onscreen::screen())) {
        const std::string name = image->image() ? image->image()->name() : std::string();
        if (!name.starts_with("InAppPaymentProgress")) continue;
        told = true;
        notePicture(name.substr(std::string("InAppPaymentProgress").size()));
    }
    // Logged on in front with nothing of a payment of hers up (no alert, no
    // payment's screen, no outcome, no Pay waiting for its outcome) and the
    // service not down, for the hold's delay and a look more: what came from
    // outside has had its time to go on. The BankID check a payment asked
    // for is that payment's screen too (presented over it).
    static const char* const kPaymentScreens[] = {"P2bProcessPaymentViewController", "PreviewViewController",
                                                  "InitiatePaymentViewController", "D3SecureVerifyViewController",
                                                  "KestoDownViewController", "BankIDValidationViewController"};
    const bool canAct = !loggedOut && !alert && !outcomeAwaited() &&
                        chain.find("HomeTabBarController") != std::string::npos &&
                        std::none_of(std::begin(kPaymentScreens), std::end(kPaymentScreens),
                                     [&](const char* screen) { return chain.ends_with(std::string(" ") + screen); });
    const bool free = canAct && !told;
    if (!free) freeSince_.reset();
    else if (!freeSince_) freeSince_ = playedFor_;
    // Back in the app and able to act since (an outcome she saw may be drawn
    // again: its delay runs within the wait here). The loader over the
    // window takes no touch: what her return set going is at the bank.
    if (!canAct || onscreen::loaderDrawn()) {
        returnedAt_.reset();
    } else if (returnedAt_ && playedFor_ - *returnedAt_ >= OutcomeHold::kHandOnDelay + kReturnSlack - 1e-9) {
        history_.freeAfterReturns.push_back({step_, history_.life});
        returnedAt_.reset();
    }
    if (chain.ends_with("> P2bProcessPaymentViewController")) {
        const std::string order = orderShown(confirmScreenPart(screen()));
        const auto& shown = history_.ordersOnScreen;
        if (!order.empty() && (shown.empty() || shown.back() != std::make_pair(order, step_)))
            history_.ordersOnScreen.push_back({order, step_});
    }
    if (free && playedFor_ - *freeSince_ >= OutcomeHold::kHandOnDelay + kFreeAfterDelay - 1e-9 &&
        (history_.loggedOnInFront.empty() || history_.loggedOnInFront.back() != step_))
        history_.loggedOnInFront.push_back(step_);
    // Told only once it stood in front, look after look, for the hold's
    // delay (less a look: the first look may come a tick after its first frame).
    if (!told) outcomeInFrontSince_.reset();
    else if (!outcomeInFrontSince_) outcomeInFrontSince_ = playedFor_;
    if (told && playedFor_ - *outcomeInFrontSince_ >= OutcomeHold::kHandOnDelay - kLookSlack - 1e-9 && !toldThisStep)
        history_.outcomesTold.push_back(step_);
}

bool Explorer::tellsHerPayEndedSession(const ui::Alert* alert) const {
    if (payEndedSession_.empty()) return false;
    const int lastPay = history_.payTaps.empty() ? 0 : history_.payTaps.back().step;
    const bool paidSince = !history_.paid.empty() && history_.paid.back().step >= lastPay;
    // The service down: its screen, over everything, is what the app tells her.
    if (payEndedSession_ == "4060")
        return !paidSince && ui::TextDump::describeChain().ends_with(" KestoDownViewController");
    return alert && !paidSince &&
           alert->message() ==
               bridge::localized(payEndedSession_ == "1031" ? "LOGGED_ON_ANOTHER_DEVICE_TEXT" : "SESSION_EXPIRED");
}

void Explorer::notePicture(const std::string& kind) {
    // Once per picture after her last Pay (or acceptance): it stands while she looks at it.
    int started = history_.payTaps.empty() ? -1 : history_.payTaps.back().step;
    if (!history_.otherPaymentStarts.empty()) started = std::max(started, history_.otherPaymentStarts.back());
    const auto& last = history_.pictures;
    if (!last.empty() && last.back().kind == kind && last.back().step >= started &&
        last.back().payTapsBefore == history_.payTaps.size())
        return;
    history_.pictures.push_back(
        {kind, step_, history_.paymentCalls.size(), history_.rejections.size(), history_.payTaps.size()});
}

void Explorer::readAnswers() {
    // An ended app answers nothing: a look then is a look too.
    if (!appRunning()) {
        callsAtAnswersLook_ = recordsRead_;
        return;
    }
    // What the merchant apps were told.
    auto application = ui::Application::shared();
    if (application != application_.lock()) {
        application_ = application;
        urlsRead_ = 0;
    }
    const auto& opened = application->openedURLs();
    for (; urlsRead_ < opened.size(); ++urlsRead_) {
        history_.outputs.push_back({opened[urlsRead_], step_});
        for (std::size_t m = 0; m < std::size(kMerchants); ++m) {
            const auto answer = merchantAnswer(opened[urlsRead_], kMerchants[m].fallback);
            if (!answer) continue;
            history_.answers.push_back({kMerchants[m].fallback, queryValue(*answer, "orderID"),
                                        queryValue(*answer, "status"), queryValue(*answer, "transactionId"), step_});
            // It came after the last look at the answers, and may have come
            // before any call read since.
            noteNaming({history_.answers.back().orderId, callsAtAnswersLook_, false, true});
            // Answered, she is back in the merchant's app, which tells her the outcome.
            history_.outcomesTold.push_back(step_);
            log(std::string("  ") + kMerchants[m].name + " receives ?status=" + history_.answers.back().status +
                " for order " + history_.answers.back().orderId);
        }
    }
    callsAtAnswersLook_ = recordsRead_;
}

void Explorer::noteArrival(const Value& aps, const std::string& what, bool merchant, const std::string& pressedFor) {
    // The bank's calls before it came are read first: the order of hand-ons
    // is theirs. So are the answers and notifications: what is read of them
    // afterwards came after it.
    readBank();
    readAnswers();
    readNotifications();
    ExploredArrival arrival{namesIn(aps), what, step_, merchant};
    arrival.press = !pressedFor.empty();
    arrival.who = pressedFor;
    arrival.callsBefore = recordsRead_;
    arrival.requestAnswer = arrival.press && !merchant;
    arrival.loggedOff = loggedOut_ || !appRunning();
    history_.arrivals.push_back(std::move(arrival));
}

void Explorer::noteLinkArrival(const std::string& orderId, const std::string& what) {
    readBank();
    readAnswers();
    readNotifications();
    ExploredArrival arrival{{orderId}, what, step_, true};
    arrival.callsBefore = recordsRead_;
    arrival.link = true;
    arrival.answersBefore = history_.answers.size();
    arrival.loggedOff = loggedOut_ || !appRunning();
    history_.arrivals.push_back(std::move(arrival));
}

void Explorer::readNotifications() {
    if (!appRunning()) {
        callsAtNotificationsLook_ = recordsRead_;
        return;
    }
    auto application = ui::Application::shared();
    if (application != notifyingApplication_.lock()) {
        notifyingApplication_ = application;
        notificationsRead_ = 0;
        notificationsCancelled_ = application->cancelAllCount();
    }
    // Emptied since the last look: what it holds now was put there since.
    if (application->cancelAllCount() != notificationsCancelled_) {
        notificationsCancelled_ = application->cancelAllCount();
        notificationsRead_ = 0;
    }
    // Each was made after the last look, and may have come before any call
    // read since: it is placed at the earliest call it could belong to.
    const auto& scheduled = application->scheduledLocalNotifications();
    for (; notificationsRead_ < scheduled.size(); ++notificationsRead_)
        if (const Value* aps = apsOf(scheduled[notificationsRead_].userInfo))
            for (auto& name : namesIn(*aps)) {
                noteNaming({name, callsAtNotificationsLook_, true});
                history_.notificationsMade.push_back({std::move(name), step_});
            }
    callsAtNotificationsLook_ = recordsRead_;
}

void Explorer::noteNaming(ExploredNaming naming) {
    // In the order of the bank's calls: before every call it may have come before.
    auto& namings = history_.namings;
    const auto at = std::find_if(namings.begin(), namings.end(),
                                 [&](const ExploredNaming& other) { return other.call >= naming.call; });
    namings.insert(at, std::move(naming));
}

void Explorer::observe() {
    readBank();
    if (!appRunning()) return;
    readSendings();
    readNotifications();
    noteOutcomeTold();
    noteDeletionNotice();
    noteAlerts();
    readAnswers();
    // What the screen draws of a merchant payment's outcome.
    if (onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")))
        history_.outcomesDrawn.push_back({true, step_});
    const std::string dump = screen();
    if (dump.find("\"" + bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")) != std::string::npos)
        history_.outcomesDrawn.push_back({false, step_});
    history_.outputs.push_back({dump, step_});
    log("  screens: " + ui::TextDump::describeChain());
}

void Explorer::rememberHerKey(const Value& message) {
    // The channel key the phone gave the watch while her profile was there is hers.
    const Value* key = message.find("DHKey");
    const std::string* text = key ? key->asText() : nullptr;
    if (text && !text->empty() &&
        std::find(history_.herTokens.begin(), history_.herTokens.end(), *text) == history_.herTokens.end())
        history_.herTokens.push_back(*text);
}

void Explorer::checkStores() {
    // What the killed or ended app left opens whole at the next start.
    const auto folder = run_->environment().installFolder();
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto& path = it->path();
        if (path.filename() == "resources" && it->is_directory()) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string extension = path.extension().string();
        const std::string name = std::filesystem::relative(path, folder).string();
        std::string broken;
        if (extension == ".json" || extension == ".plist" || extension == ".png") {
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (extension == ".json" && !platform::Json::read(bytes).ok()) broken = "not whole JSON";
            if (extension == ".plist" && !platform::PropertyList::read(bytes).ok()) broken = "not a whole property list";
            if (extension == ".png" &&
                !platform::ImageCodec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
                broken = "not a whole picture";
        } else if (extension == ".sqlite") {
            platform::SqliteDatabase database;
            const auto rows = database.open(path) ? database.query("PRAGMA integrity_check") : std::nullopt;
            if (!rows || rows->empty() || platform::SqliteDatabase::text(rows->front().front()) != "ok")
                broken = "not a whole database";
        }
        if (!broken.empty()) history_.brokenStores.push_back({name + ": " + broken, step_});
    }
}

void Explorer::check() {
    for (auto& found : checkInvariants(history_)) {
        const bool told = std::any_of(outcome_.violations.begin(), outcome_.violations.end(), [&](const Violation& v) {
            return v.invariant == found.invariant && v.what == found.what;
        });
        if (!told) {
            outcome_.violations.push_back(found);
            outcome_.events.push_back("  VIOLATION (" + found.invariant + "): " + found.what);
        }
    }
    // Each output is read once.
    history_.outputs.clear();
}

void Explorer::noteAlertInFront() {
    if (!appRunning()) return;
    noteNotCarriedOut();
    if (!active_) return;
    const auto alert = ui::AlertCenter::shared().frontmost();
    // Each alert once, known by what it is: one that her OK uncovers again is
    // no new word.
    std::erase_if(alertsSeen_, [](const auto& seen) { return seen.first.expired(); });
    const auto seen = [&](const auto& known) {
        return known.first.lock() == alert && known.second == alert->message();
    };
    if (alert && std::none_of(alertsSeen_.begin(), alertsSeen_.end(), seen)) {
        alertsSeen_.push_back({alert, alert->message()});
        history_.alertsSeen.push_back({alert->message(), step_});
    }
}

void Explorer::noteNotCarriedOut() {
    // The app's word that an answer of hers was not carried out: from the
    // look at which it was first up, in front of her or under another alert,
    // the app in front or away, until the last look at which it still stood.
    const std::string word = bridge::localized("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT");
    const auto& visible = ui::AlertCenter::shared().visible();
    std::erase_if(notesUp_, [](const auto& up) { return up.first.expired(); });
    for (const auto& [note, at] : notesUp_)
        if (std::find(visible.begin(), visible.end(), note.lock()) != visible.end())
            history_.notCarriedOut[at].until = step_;
    for (const auto& alert : visible) {
        if (alert->message() != word ||
            std::any_of(notesUp_.begin(), notesUp_.end(), [&](const auto& up) { return up.first.lock() == alert; }))
            continue;
        // What the merchant apps were told and the notifications made by now
        // came before it; the bank's calls are counted, not read (reading
        // them is the look's).
        readAnswers();
        readNotifications();
        ExploredNotCarriedOut note{step_, history_.arrivals.size(), history_.answers.size(),
                                   recordsRead_ + run_->backend().recordsFrom(recordsRead_).size()};
        note.notifications = history_.notificationsMade.size();
        note.until = step_;
        notesUp_.push_back({alert, history_.notCarriedOut.size()});
        history_.notCarriedOut.push_back(note);
        log("  the app tells her that an answer of hers was not carried out");
    }
}

void Explorer::noteAlerts() {
    if (!appRunning()) return;
    noteAlertInFront();
    if (!active_) return;
    const auto alert = ui::AlertCenter::shared().frontmost();
    // The alert of the deletion the bank did not confirm, shown in this start
    // and not answered by her OK, is gone and nothing else is in front: told
    // once a start.
    const auto& notices = history_.deletionNotices;
    const int confirmed = history_.deletionsConfirmed.empty() ? 0 : history_.deletionsConfirmed.back();
    auto& gone = history_.deletionAlertGone;
    if (!alert && !notices.empty() && notices.back().life == history_.life && !notices.back().answered &&
        notices.back().step >= confirmed && (gone.empty() || gone.back().first != history_.life)) {
        gone.push_back({history_.life, step_});
        log("  the alert that the bank did not confirm her deletion is gone before her OK");
    }
}

void Explorer::readFullDiskCall(const RequestRecord& record) {
    if (record.endpointKey == kDeletionEndpoint) ++deletionCalls_;
    if (!diskFull_ || record.path != kProcessPath) return;
    const Value* info = record.json ? record.json->find("transactionInfo") : nullptr;
    const Value* id = info ? info->find("kestoTransactionId") : nullptr;
    std::string order = id && id->asText() ? "of transaction " + *id->asText() : "?";
    if (id && id->asText())
        run_->backend().withWorld([&](World& world) {
            for (const auto& payment : world.merchant.payments)
                if (payment.kestoTransactionId == *id->asText()) order = payment.orderId;
        });
    history_.paidOnAFullDisk.push_back({order, step_});
}

void Explorer::readSessionEnd(const RequestRecord& record) {
    if (!record.endpointKey.empty()) endpointsCalled_.insert(record.endpointKey);
    if (sessionEndArmed_.empty() || replyCode(record.reply) != sessionEndArmed_) return;
    log("  the bank ends her session with code " + sessionEndArmed_ + " at " + record.path);
    sessionEndArmed_.clear();
    // The other endpoints it was armed at answer as before.
    run_->backend().clearFaults();
}

void Explorer::tillFailureAimed(int delayMs) {
    // Her Pay on the till's confirm screen: now and then the bank refuses it, or its answer is lost.
    if (confirmScreenPart(screen()).find(kTillName) == std::string::npos || !moments_.chance(kTillFailurePercent)) return;
    tillFails(moments_, delayMs);
}

void Explorer::tillFails(SeededRandom& from, int delayMs, bool refusal) {
    BackendDouble::Fault fault;
    fault.once = true;
    fault.delay = std::chrono::milliseconds(delayMs);
    const int kind = refusal ? from.below(3) : 1 + from.below(2);
    if (kind == 0) {
        fault.refuse = true;
        fault.errorCode = Value("6003");
    } else if (kind == 1) {
        fault.refuse = true;
        fault.status = 500;
    } else {
        fault.dropConnection = true;
    }
    static const char* const kTold[] = {"refuses with code 6003", "refuses with 500, doing nothing",
                                        "acts, then its answer is lost"};
    log(std::string("  (aimed) the bank's answer to the till's payment ") + kTold[kind]);
    outcome_.played.push_back("the till's payment refused or its answer lost");
    run_->backend().setFault(kMerchantProcessPath, fault);
}

bool Explorer::tillConfirmShown() const {
    return appRunning() && confirmScreenPart(screen()).find(kTillName) != std::string::npos && payShown();
}

bool Explorer::tillConfirmInFront() const {
    return active_ && !ui::AlertCenter::shared().frontmost() && tillConfirmShown();
}

bool Explorer::tillFailureLookedAt() {
    if (!std::exchange(tillLookArmed_, false) || !tillConfirmInFront()) return false;
    log("step " + std::to_string(step_) + ": (aimed) she taps the payment's button at the till");
    outcome_.played.push_back("her look at the till's failure or lost answer");
    // The outcome unknown: the screen draws it with "Tap to go on", as a failure.
    tillFails(looks_, 0, false);
    if (!tapToPay("it")) return true;
    log("  she looks at what the screen tells her, touching nothing");
    pass(looks_.between(25, 40) / 10.0);
    return true;
}

bool Explorer::acceptAtTillBesideKeptLink() {
    if (!std::exchange(tillAcceptArmed_, false) || !tillConfirmInFront()) return false;
    log("step " + std::to_string(step_) +
        ": (aimed) her Pay at the till, a link kept behind it and her Accept within its outcome's delay, carried "
        "through; the play's last act");
    outcome_.played.push_back("her Accept within her outcome's delay at the till, a link kept behind it");
    const int ms = lasts_.between(2000, 4000);
    slowOverPaying(ms);
    if (!tapToPay("the payment's button")) {
        run_->backend().clearFaults();
        lastActPlayed_ = true;
        return true;
    }
    // At once she leaves for the hotel's app, which opens one order and brings her back.
    toBackground();
    oneLink_ = true;
    links();
    pressInDelayAt_ = lasts_.between(3, 15) / 10.0;
    acceptInDelay_ = true;
    pass(ms / 1000.0 + 3);
    run_->backend().clearFaults();
    lastActStage_ = 1;
    return true;
}

bool Explorer::lastActGoesOn() {
    if (!lastActStage_) return false;
    if (lastActStage_ == 1) {
        lastActStage_ = 2;
        log("step " + std::to_string(step_) + ": (aimed) she sends Live Brekke's request she accepted");
        // Her Accept opened Live's request with its amount locked: Next leads
        // to its preview, where she sends it.
        if (appRunning() && ui::TextDump::describeChain().ends_with("> InitiatePaymentViewController")) {
            tapControl("^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$", "Next");
            pass(1);
        }
        if (appRunning() && ui::TextDump::describeChain().ends_with("> PreviewViewController") && payShown())
            tapToPay("Send");
        pass(3);
        return true;
    }
    lastActStage_ = 0;
    lastActPlayed_ = true;
    if (!appRunning()) return true;
    if (active_) toBackground();
    pass(1);
    comeBack();
    pass(4);
    return true;
}

bool Explorer::diskFullAt(const char* what) {
    if (!moments_.chance(std::string(what) == "her Delete" ? kFullDiskAtDeletePercent : kFullDiskAtPayPercent))
        return false;
    log(std::string("  the phone's disk is full at ") + what + ": it takes no write");
    outcome_.played.push_back(std::string("a full disk at ") + what);
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::writing);
    diskFull_ = true;
    return true;
}

void Explorer::diskFreed() {
    if (!diskFull_) return;
    // What reached the bank while it was full is read as such.
    readBank();
    platform::FileSystem::setWriteFailureForTests(std::nullopt);
    diskFull_ = false;
    log("  the disk has room again");
}

bool Explorer::linkKept() const {
    // Of this start, and of the last few steps: what waits longer was dropped or is at the bank.
    const int since = std::max(history_.appEnds.empty() ? 0 : history_.appEnds.back(), step_ - kRecentSteps);
    for (const auto& arrival : history_.arrivals) {
        if (!arrival.link || arrival.step < since) continue;
        const bool named = std::any_of(history_.namings.begin(), history_.namings.end(), [&](const auto& naming) {
            return naming.call >= arrival.callsBefore && naming.name == arrival.names.front();
        });
        const bool answered = std::any_of(history_.answers.begin(), history_.answers.end(), [&](const auto& answer) {
            return answer.step >= arrival.step && answer.orderId == arrival.names.front();
        });
        if (!named && !answered) return true;
    }
    return false;
}

bool Explorer::arrivalWaits() const {
    const int since = std::max(history_.appEnds.empty() ? 0 : history_.appEnds.back(), step_ - kRecentSteps);
    return std::any_of(history_.arrivals.begin(), history_.arrivals.end(), [&](const ExploredArrival& arrival) {
        if (arrival.link || arrival.step < since) return false;
        return std::none_of(history_.namings.begin(), history_.namings.end(), [&](const auto& naming) {
            return naming.call >= arrival.callsBefore &&
                   std::find(arrival.names.begin(), arrival.names.end(), naming.name) != arrival.names.end();
        });
    });
}

void Explorer::pressWithinTheDelay() {
    if (!pressInDelayAt_ || !outcomeInFrontSince_ || !appRunning() || playedFor_ - *outcomeInFrontSince_ < *pressInDelayAt_)
        return;
    pressInDelayAt_.reset();
    log("  (aimed) within her outcome's delay, a link kept behind it, she presses a button from away");
    outcome_.played.push_back("her press within her outcome's delay, a link kept behind it");
    answerRequestPush(std::exchange(acceptInDelay_, false) || moments_.chance(60));
}

bool Explorer::aimedAtWhatWaits() {
    if (!appRunning() || noProfile()) return false;
    const bool alertUp = ui::AlertCenter::shared().frontmost() != nullptr;
    const bool pinUp = !alertUp && ui::TextDump::describeChain().ends_with("> PasscodeNewViewController");
    const bool kept = linkKept();
    // Her Pay awaits its outcome and a link is kept behind it: now and then
    // (a stream of its own) a log-out she leaves within its pause, and a push.
    if (kept && outcomeAwaited() && !pressInDelayAt_ && pushAwayAfterLogOut()) return true;
    // Her Pay awaits its outcome and a link is kept behind it: now and then
    // she presses a button within the outcome's delay, once it stands in front.
    if (kept && outcomeAwaited() && !pressInDelayAt_ && moments_.chance(kPressWithinDelayPercent))
        pressInDelayAt_ = moments_.between(1, 17) / 10.0;
    // Her Accept or Reject beside a kept link (more often), or on the PIN screen.
    if ((kept || pinUp) && moments_.chance(kept ? kPressBesideKeptPercent : kPressOnPinPercent)) {
        log("step " + std::to_string(step_) + ": (aimed) " +
            (kept ? "a merchant app's link is kept" : "the PIN screen is up") + ", and she presses a button from away");
        outcome_.played.push_back(kept ? "her press beside a kept link" : "her press on the PIN screen");
        const bool notifications = !ui::Application::shared()->scheduledLocalNotifications().empty();
        if (notifications && moments_.chance(30)) notificationAction();
        else answerRequestPush(moments_.chance(60));
        return true;
    }
    // Her Pay at the bank with a link kept behind it: she leaves the phone
    // past its idle time-out (the log-out lets what was kept wait for her
    // return), and a merchant's push comes while she is away.
    if (kept && outcomeAwaited() && !pressInDelayAt_ && moments_.chance(kPushAfterLogOutPercent)) {
        log("step " + std::to_string(step_) +
            ": (aimed) her Pay at the bank, a link kept behind it: she leaves the phone past its idle time-out");
        history_.logoutsByDesign.push_back(step_);
        if (active_) toBackground();
        pass(idlePeriod_ + moments_.between(5, 30));
        merchantPushFromAway(moments_);
        return true;
    }
    if (kept && moments_.chance(pinUp || !active_ ? kPushBehindKeptLoggedOffPercent : kPushBehindKeptPercent)) {
        merchantPushFromAway(moments_);
        return true;
    }
    if ((kept || arrivalWaits()) && sessionEndArmed_.empty() && moments_.chance(kSessionEndWhileWaitingPercent)) {
        endSessionAtNextCall();
        return true;
    }
    return false;
}

bool Explorer::pushAwayAfterLogOut() {
    if (!pauses_.chance(kPushAwayAfterLogOutPercent)) return false;
    log("step " + std::to_string(step_) +
        ": (aimed) her Pay at the bank, a link kept behind it: she leaves the phone past its idle time-out, comes back "
        "to the log-on screen and leaves again at once");
    outcome_.played.push_back("her leaving again after a log-out, a link kept, and a merchant's push from away");
    history_.logoutsByDesign.push_back(step_);
    if (active_) toBackground();
    pass(idlePeriod_ + pauses_.between(5, 30));
    if (!appRunning()) return true;
    toForeground();
    // Within the pause after the log-out, before what was kept goes on.
    pass(pauses_.between(1, 10) / 10.0);
    if (appRunning() && active_) toBackground();
    pass(pauses_.between(1, 30) / 10.0);
    merchantPushFromAway(pauses_);
    return true;
}

void Explorer::merchantPushFromAway(SeededRandom& from) {
    // The merchant's request, the web shop's order and the invoice of the pushes.
    static const std::size_t kMerchantPushes[] = {3, 4, 1};
    const Push& push = kPushes[kMerchantPushes[from.below(3)]];
    log("step " + std::to_string(step_) + ": (aimed) a merchant app's link is kept; away from the app, a push arrives: " +
        push.told);
    outcome_.played.push_back("a merchant's push behind a kept link");
    const auto read = platform::Json::read(push.json);
    if (!read.ok()) return;
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
        active_ = false;
        leftApp();
    }
    if (const Value* aps = read.value->find("aps")) noteArrival(*aps, std::string("a push of ") + push.told, true);
    run_->driver().remotePush(*read.value, true);
    platform::MainLoop::main().runUntilIdle();
    pass(from.between(1, 20) / 10.0);
    if (appRunning()) toForeground();
}

void Explorer::endSessionAtNextCall() {
    static const char* const kCodes[] = {"1003", "1031", "4060"};
    const char* code = kCodes[moments_.below(3)];
    log("step " + std::to_string(step_) + ": (aimed) something waits unopened; the bank is to end her session with code " +
        code + " at the app's next call");
    // Her log-on and the session's own calls are left as they are, so she can log on again.
    static const char* const kLeft[] = {"LOGIN_P2P_USER_URL", "OPEN_CHANNEL_FOR_DHA_URL", "FINALIZE_CHANNEL_FOR_DHA_URL",
                                        "REQUEST_UNAUTHORIZED_TOKEN_URL", "LOGOUT_P2P_URL", kDeletionEndpoint};
    BackendDouble::Fault fault;
    fault.once = true;
    fault.refuse = true;
    fault.errorCode = Value(code);
    std::set<std::string> endpoints = endpointsCalled_;
    endpoints.insert({kValidatePath, kRegisterPath, kProcessPath});
    for (const auto& endpoint : endpoints)
        if (std::find(std::begin(kLeft), std::end(kLeft), endpoint) == std::end(kLeft))
            run_->backend().setFault(endpoint, fault);
    sessionEndArmed_ = code;
    outcome_.played.push_back(std::string("the bank ending her session (") + code + ") while something waits unopened");
    // She comes back to the app, which hands on what waits.
    if (!active_) toForeground();
}

void Explorer::openLinkFromAway(const std::string& url, const std::string& source) {
    if (!appRunning()) {
        launch(url, source);
        return;
    }
    // She is in the merchant's app; the phone brings this app to the front on the link.
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
        leftApp();
    }
    run_->driver().openURL(url, source);
    platform::MainLoop::main().runUntilIdle();
    active_ = true;
}

void Explorer::repeatOrdersKeptAtAnEnd() {
    // A merchant app that had no answer for its order when this app ended
    // asks again: the order is answered when its app repeats it.
    std::vector<std::pair<std::size_t, std::string>> again;
    auto kept = ordersKeptAtAnEnd(history_);
    // The app ended and not started again: this start's orders were kept at its end too.
    if (!appRunning())
        for (const ExploredOrder* order : unansweredOrders(history_))
            if (order->amount > 0) kept.push_back(order);
    for (const ExploredOrder* order : kept)
        for (const auto& [merchant, url] : linksOpened_)
            if (kMerchants[merchant].fallback == order->fallback && queryValue(url, "orderID") == order->orderId) {
                again.push_back({merchant, url});
                break;
            }
    if (again.empty()) return;
    std::string told;
    for (const auto& [merchant, url] : again)
        told += (told.empty() ? "" : ", ") + std::string(kMerchants[merchant].name) + " " + queryValue(url, "orderID");
    log("end: the merchant apps whose orders this app never answered before it ended ask again: " + told);
    for (const auto& [merchant, url] : again) {
        readBank();
        readAnswers();
        const std::string order = queryValue(url, "orderID");
        const Merchant& app = kMerchants[merchant];
        const auto answers = std::count_if(history_.answers.begin(), history_.answers.end(), [&](const auto& a) {
            return a.fallback == app.fallback && a.orderId == order;
        });
        history_.reopenings.push_back({app.fallback, order, step_, 0, static_cast<int>(answers)});
        const std::size_t reopening = history_.reopenings.size() - 1;
        noteLinkArrival(order, std::string(app.name) + "'s link for order " + order + " again");
        openLinkFromAway(url, app.appIdentifier);
        history_.reopenings[reopening].life = history_.life;
        pass(1);
    }
}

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

// ---------------------------------------------------------------- moments no other draw reaches

namespace {

// A control character as a link may carry it: the character itself, or its
// percent code.
struct ControlCharacter {
    char byte;
    const char* code;
    const char* told;
};

constexpr ControlCharacter kControlCharacters[] = {
    {'\0', "%00", "NUL"}, {'\x1b', "%1B", "ESC"}, {'\x7f', "%7F", "DEL"}};

// The identifiers of a merchant app's link, as the link names them.
constexpr const char* kLinkIdentifiers[] = {"appID", "orderID", "merchantSerialNumber", "fallbackURL"};

}  // namespace

bool Explorer::unsafeLinkComes() {
    if (noProfile() || oddLinks_.below(1000) >= kUnsafeLinkPerThousand) return false;
    const Merchant& merchant = kMerchants[static_cast<std::size_t>(oddLinks_.below(2))];
    const auto field =
        static_cast<std::size_t>(oddLinks_.below(static_cast<int>(std::size(kLinkIdentifiers))));
    const ControlCharacter& control = kControlCharacters[static_cast<std::size_t>(oddLinks_.below(3))];
    const bool raw = oddLinks_.chance(50);
    const std::string put = raw ? std::string(1, control.byte) : std::string(control.code);
    const std::string order = "U" + std::to_string(++unsafeLinksMade_);
    // The character inside the identifier drawn; the serial number keeps its six places.
    const std::string appId = merchant.appId, serial = merchant.serialNumber, fallback = merchant.fallback;
    const std::size_t path = fallback.find("://") + 6;
    const std::string url =
        "kesto://inapp?version=1&action=inAppPayment&appID=" +
        (field == 0 ? appId.substr(0, 4) + put + appId.substr(4) : appId) +
        "&amount=15000&orderID=" + (field == 1 ? order + put + "X" : order) +
        "&merchantSerialNumber=" + (field == 2 ? serial.substr(0, 2) + put + serial.substr(3) : serial) +
        "&fallbackURL=" +
        (field == 3 ? InAppPaymentProcessManager::escape(fallback.substr(0, path)) + put +
                          InAppPaymentProcessManager::escape(fallback.substr(path))
                    : InAppPaymentProcessManager::escape(fallback)) +
        "&message=Order%20" + order + "&data=xyz";
    log("step " + std::to_string(step_) + ": (aimed) " + merchant.name + " sends a link for " + order +
        " with " + control.told + (raw ? "" : " percent-encoded") + " in its " + kLinkIdentifiers[field]);
    outcome_.played.push_back("a merchant app's link with a control character in an identifier");
    history_.unsafeLinks.push_back({fallback, order, kLinkIdentifiers[field], field == 3, step_, 0});
    openLinkFromAway(url, merchant.appIdentifier);
    history_.unsafeLinks.back().life = history_.life;
    pass(oddLinks_.between(2, 30) / 10.0);
    return true;
}

bool Explorer::rejectOnPayScreen() {
    if (!appRunning() || !active_ || ui::AlertCenter::shared().frontmost() ||
        !ui::TextDump::describeChain().ends_with("> P2bProcessPaymentViewController") || !payShown())
        return false;
    // A merchant app's order names its order, and its Cancel cancels it; a
    // request's and a web shop's Cancel rejects it.
    if (!orderShown(confirmScreenPart(screen())).empty()) return false;
    const std::string cancel = "^bar button \"" + literally(bridge::localized("CANCEL_BUTTON_TEXT")) + "\"$";
    const ScreenPattern cancelPattern(cancel);
    const Value controls = controlsOnScreen();
    if (std::none_of(controls.elements().begin(), controls.elements().end(),
                     [&](const Value& control) { return cancelPattern.foundIn(controlLine(control)); }))
        return false;
    if (!rejects_.chance(kRejectOnPayScreenPercent)) return false;
    log("step " + std::to_string(step_) + ": (aimed) she rejects the payment on its screen");
    outcome_.played.push_back("her Reject on the pay screen with its confirm");
    if (!tapControl(cancel, "Cancel")) return true;
    pass(rejects_.between(3, 10) / 10.0);
    tapControl("^alert button \"" + literally(bridge::localized("OK")) + " ", "its confirm");
    pass(rejects_.between(15, 40) / 10.0);
    return true;
}

bool Explorer::pushAfterLogOnWithoutDetails() {
    if (!appRunning() || !active_ || noProfile() || ui::AlertCenter::shared().frontmost() ||
        !ui::Keyboard::view() || !typingASecret() ||
        !ui::TextDump::describeChain().ends_with("> PasscodeNewViewController"))
        return false;
    if (!logOns_.chance(kPushAfterNoDetailsPercent)) return false;
    // Her log-on goes through, but the bank's answer to its reading of her
    // details is lost: she is logged on, and the session names no card of hers.
    BackendDouble::Fault fault;
    fault.once = true;
    fault.dropConnection = true;
    run_->backend().setFault("GET_PROFILE_URL_KEY", fault);
    log("step " + std::to_string(step_) +
        ": (aimed) the bank's answer to her log-on's reading of her details is lost; "
        "she types her PIN");
    outcome_.played.push_back("a merchant's push after her log-on read no details of hers");
    readBank();
    const std::size_t callsBefore = recordsRead_;
    run_->typeOnKeyboard(pin_);
    pass(logOns_.between(5, 20) / 10.0);
    if (!appRunning()) return true;
    // No log-on read her details (her PIN opened no session): the lost answer is for no later call.
    const auto calls = run_->backend().recordsFrom(callsBefore);
    if (std::none_of(calls.begin(), calls.end(),
                     [](const RequestRecord& call) { return call.endpointKey == "GET_PROFILE_URL_KEY"; })) {
        log("  no log-on read her details");
        run_->backend().clearFaults();
        return true;
    }
    static const std::size_t kMerchantPushes[] = {3, 4, 1};
    const Push& push = kPushes[kMerchantPushes[logOns_.below(3)]];
    log(std::string("  a push arrives: ") + push.told);
    const auto read = platform::Json::read(push.json);
    if (!read.ok()) return true;
    if (const Value* aps = read.value->find("aps"))
        noteArrival(*aps, std::string("a push of ") + push.told, true);
    run_->driver().remotePush(*read.value, true);
    pass(logOns_.between(10, 30) / 10.0);
    if (!appRunning()) return true;
    // Where its payment's screen came up, her Pay; where it was made a
    // notification, her Accept on it, which pays as its screen opens.
    const auto& notifications = ui::Application::shared()->scheduledLocalNotifications();
    const auto made =
        std::find_if(notifications.rbegin(), notifications.rend(), [&](const ui::LocalNotification& shown) {
            const Value* aps = apsOf(shown.userInfo);
            const Value* pushed = read.value->find("aps");
            return aps && pushed && namesIn(*aps) == namesIn(*pushed);
        });
    if (active_ && !ui::AlertCenter::shared().frontmost() && payShown()) {
        tapToPay("the payment's button");
    } else if (made != notifications.rend()) {
        const ui::LocalNotification notification = *made;
        log("  she presses Accept on the notification \"" + notification.alertBody + "\"");
        pressOnNotification(notification, true);
    } else {
        return true;
    }
    pass(logOns_.between(20, 40) / 10.0);
    return true;
}

bool Explorer::endAtTillWhileBankWorks() {
    if (!std::exchange(tillEndArmed_, false) || !tillConfirmInFront()) return false;
    log("step " + std::to_string(step_) +
        ": (aimed) her Pay at the till, her card issuer's page passed, the bank slow over the payment");
    if (!tapToPay("the payment's button")) return true;
    pass(1);
    const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
    if (pages.empty()) {
        log("  no card issuer's page is drawn");
        return true;
    }
    const int ms = tillEnds_.between(2000, 20000);
    slowOverPaying(ms);
    log("  she answers her card issuer; its page ends with \"OK\"; the bank takes " + std::to_string(ms) +
        " ms over the payment");
    if (!playCardPage(*pages.back(), run_->backend(), "OK")) log("  the page is no card issuer's");
    platform::MainLoop::main().runUntilIdle();
    pass(tillEnds_.between(1, 20) / 10.0);
    run_->backend().clearFaults();
    if (lastPayingPath_.empty() || !appRunning()) return true;
    const bool kill = tillEnds_.chance(50);
    log("  the bank works on her payment on " + roadOfCall(lastPayingPath_) + "; " +
        (kill ? "the phone kills the app" : "she ends the app"));
    outcome_.played.push_back("an end or a kill while the bank worked on " + roadOfCall(lastPayingPath_));
    endApp(kill);
    if (tillEnds_.chance(60)) toForeground();
    return true;
}

void Explorer::noteOutcomeWords() {
    // What she sees: only with the app in front.
    if (!appRunning() || !active_) return;
    int started = history_.payTaps.empty() ? -1 : history_.payTaps.back().step;
    if (!history_.otherPaymentStarts.empty()) started = std::max(started, history_.otherPaymentStarts.back());
    std::erase_if(wordsSeen_, [](const WordsSeen& seen) { return seen.picture.expired(); });
    const std::pair<const char*, ExploredOutcomeWords::Words> kHeadlines[] = {
        {"IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT", ExploredOutcomeWords::paid},
        {"PAYMENT_REQUEST_REJECTED_TEXT", ExploredOutcomeWords::rejected},
        {"IN_APP_PAYMENT_FAILED_MESSAGE_TEXT", ExploredOutcomeWords::failed}};
    for (const auto& image : onscreen::drawn<ui::ImageView>(onscreen::screen())) {
        const std::string name = image->image() ? image->image()->name() : std::string();
        const std::string prefix = "InAppPaymentProgress";
        const auto panel = image->superview();
        if (!name.starts_with(prefix) || !panel) continue;
        // The words the picture's own panel draws: a headline, or the message that the outcome is not known.
        ExploredOutcomeWords::Words words = ExploredOutcomeWords::none;
        for (const auto& label : onscreen::drawn<ui::Label>(panel)) {
            for (const auto& [key, said] : kHeadlines)
                if (label->text() == bridge::localized(key)) words = said;
            if (words == ExploredOutcomeWords::none && label->text() == UnknownPaymentOutcome::message())
                words = ExploredOutcomeWords::unknown;
        }
        const std::string kind = name.substr(prefix.size());
        const std::string key = kind + "/" + std::to_string(static_cast<int>(words));
        // Once per picture and words after her last Pay or other start.
        const auto seen = std::find_if(wordsSeen_.begin(), wordsSeen_.end(),
                                       [&](const WordsSeen& one) { return one.picture.lock() == image; });
        if (seen != wordsSeen_.end() && seen->key == key && seen->step >= started) continue;
        history_.outcomeWords.push_back({words, kind, step_});
        if (seen != wordsSeen_.end())
            *seen = {image, key, step_};
        else
            wordsSeen_.push_back({image, key, step_});
    }
}

void Explorer::readTakenOrRegistered(const RequestRecord& record, std::size_t call) {
    if (record.endpointKey == "LOGIN_P2P_USER_URL" && !answerLost(record.reply) && !refusedBy(record.reply))
        history_.logOnCalls.push_back(call);
    if (record.path == kValidatePath) history_.validationCalls.push_back(call);
    // Her rejection of a merchant's request or a web shop's order, taken by the bank and heard so.
    const bool rejection = record.path.ends_with("/p2b/reject") || record.path.ends_with("/ecomm/reject");
    if (rejection && !answerLost(record.reply) && !refusedBy(record.reply) &&
        (history_.rejectionsTaken.empty() || history_.rejectionsTaken.back() != step_))
        history_.rejectionsTaken.push_back(step_);
    if (const std::string code = replyCode(record.reply);
        (code == "1003" || code == "1031" || code == "4060") &&
        (history_.sessionEndedByBank.empty() || history_.sessionEndedByBank.back() != step_))
        history_.sessionEndedByBank.push_back(step_);
    // A merchant app's order the bank registered: the order id its registration carried.
    if (record.path != kRegisterPath || !record.json) return;
    const Value* info = record.json->find("transactionInfo");
    const Value* support = info ? info->find("transactionSupportData") : nullptr;
    const Value* order = support ? support->find("orderId") : nullptr;
    const Value* merchant = record.json->find("merchantInfo");
    const Value* serial = merchant ? merchant->find("serialNumber") : nullptr;
    if (order && order->asText())
        history_.registrations.push_back(
            {*order->asText(), serial && serial->asText() ? *serial->asText() : "", step_});
}

}  // namespace kesto::sim
