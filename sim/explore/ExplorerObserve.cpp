// What the explorer reads after every tick and step: the bank's calls and
// world, what the merchant apps were told, the phone's notifications, the
// screen's alerts, outcomes and pictures, and the stores; all into the
// history, which the invariants then check.
#include "sim/explore/Explorer.h"
#include "sim/explore/ExplorerWorld.h"
#include "sim/explore/BankCalls.h"
#include "shell/ShellBridges.h"

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/server/merchant/MerchantWorld.h"
#include "sim/server/p2p/P2pWorld.h"

#include "app/AppEnvironment.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "shell/OutcomeHold.h"

#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"
#include "platform/SqliteDatabase.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/TextDump.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace kesto::sim {

// The world's names, with `ui` for the platform's screens and `Value`.
using namespace explore;

namespace {

// How much shorter than the hold's delay an outcome may be seen standing:
// the first look may come a tick after the frame that first showed it.
constexpr double kLookSlack = 0.2;
// How long after the hold's delay a free moment is counted as her having been
// able to act: what was kept goes on a turn of the loop after it.
constexpr double kFreeAfterDelay = 0.5;
// After her return: the hold's delay for an outcome drawn again, and a
// second for what then goes on to reach her screen (a call to the bank first).
constexpr double kReturnSlack = 1.0;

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

// The session token a request carries: its "Authorization: Token <t>" header or its body's "tokenID".
std::string tokenOf(const RequestRecord& record) {
    for (const auto& [name, value] : record.headers)
        if ((name == "Authorization" || name == "authorization") && value.rfind("Token ", 0) == 0) return value.substr(6);
    if (record.json)
        if (const Value* token = record.json->find("tokenID"); token && token->asText()) return *token->asText();
    return "";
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

bool tellsDeletionUnconfirmed(const ui::Alert& alert) {
    const auto& message = alert.message();
    return message == bridge::localized("PROFILE_NOT_DELETED_AT_BANK_TEXT") ||
           message == bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT");
}

}  // namespace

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

void Explorer::readBank() {
    noteRegistrationsHeard();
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
    std::erase_if(alertsSeen_, [](const AlertSeen& seen) { return seen.alert.expired(); });
    const auto seen = [&](const AlertSeen& known) {
        return known.alert.lock() == alert && known.message == alert->message();
    };
    if (alert && std::none_of(alertsSeen_.begin(), alertsSeen_.end(), seen)) {
        alertsSeen_.push_back({alert, alert->message(), step_});
        history_.alertsSeen.push_back({alert->message(), step_});
    }
}

void Explorer::noteAlertAnswered(const std::shared_ptr<ui::Alert>& front) {
    if (!front) return;
    const auto& visible = ui::AlertCenter::shared().visible();
    if (std::find(visible.begin(), visible.end(), front) != visible.end()) return;
    const auto note = [&](const auto& up) { return up.first.lock() == front; };
    if (std::any_of(notesUp_.begin(), notesUp_.end(), note)) return;
    for (const AlertSeen& seen : alertsSeen_)
        if (seen.alert.lock() == front) {
            history_.alertsAnswered.push_back({seen.message, seen.step, step_});
            return;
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
    if (!order || !order->asText()) return;
    history_.registrations.push_back({*order->asText(), serial && serial->asText() ? *serial->asText() : "", step_});
    registrationsUnheard_.emplace_back(history_.registrations.size() - 1,
                                       playedFor_ + secondsUntilHeard(record.reply));
    noteRegistrationsHeard();
}

void Explorer::noteRegistrationsHeard() {
    std::erase_if(registrationsUnheard_, [&](const auto& unheard) {
        if (unheard.second > playedFor_ + 1e-9) return false;
        history_.registrations[unheard.first].heardAt = step_;
        return true;
    });
}

}  // namespace kesto::sim
