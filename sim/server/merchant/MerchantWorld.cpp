/*
 * Keeps the merchant side's sale units and payments as plain vectors and looks them up by linear
 * search, so the first match in stored order wins. seedMerchantWorld fills both vectors from the
 * fixture and refuses entries that would break what the lookups count on: ids present, no
 * duplicates, time stamps in one form. Time order rests on sortableTimeStamp, which paymentsOf
 * sorts by and nextTimeStamp compares with; settle uses the latter to put a changed payment at the
 * top of the history. The lookups hand out pointers into the vectors, so adding an element can
 * leave an earlier result dangling.
 */
#include "sim/server/merchant/MerchantWorld.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/Clock.h"
#include "platform/DateFormatter.h"

namespace kesto::sim {

using platform::Value;

namespace {

// Running past the end of the text counts as not a digit, so a short text gives false instead of
// reading out of range.
bool digitsAt(const std::string& text, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
}

PaymentKind kindNamed(const FixtureReader& entry) {
    // The match is exact, so "Purchase" is refused as an unknown kind. No return follows the
    // refusal below, so this function depends on refuse not coming back to its caller.
    const std::string name = entry.text("kind");
    if (name == "purchase") return PaymentKind::purchase;
    if (name == "request") return PaymentKind::request;
    if (name == "webShop") return PaymentKind::webShop;
    if (name == "invoice") return PaymentKind::invoice;
    entry.refuse("\"kind\" is not purchase, request, webShop or invoice: " + name);
}

}  // namespace

std::string sortableTimeStamp(const std::string& t) {
    // dd.MM.yyyy HH:mm:ss:SSS
    if (t.size() != 23 || !digitsAt(t, 0, 2) || !digitsAt(t, 3, 2) || !digitsAt(t, 6, 4) ||
        !digitsAt(t, 11, 2) || !digitsAt(t, 14, 2) || !digitsAt(t, 17, 2) || !digitsAt(t, 20, 3))
        return "";
    // Puts the largest unit first and pads nothing, since the check above has fixed the width of
    // every part: "05.03.2026 14:07:09:120" becomes "20260305140709120". With equal lengths and
    // digits alone, comparing two results as text compares the times. The separators themselves
    // are not checked, just the length and the digit positions.
    return t.substr(6, 4) + t.substr(3, 2) + t.substr(0, 2) + t.substr(11, 2) + t.substr(14, 2) +
           t.substr(17, 2) + t.substr(20, 3);
}

const SaleUnit* MerchantWorld::saleUnitWithId(const std::string& saleUnitId) const {
    for (const auto& unit : saleUnits)
        if (unit.saleUnitId == saleUnitId) return &unit;
    return nullptr;
}

const SaleUnit* MerchantWorld::saleUnitWithSerialNumber(const std::string& serialNumber) const {
    for (const auto& unit : saleUnits)
        if (unit.serialNumber == serialNumber) return &unit;
    return nullptr;
}

MerchantPayment* MerchantWorld::paymentWithTransactionId(const std::string& customer,
                                                         const std::string& transactionId) {
    // An empty id matches nothing, because payments may carry empty id fields and would otherwise
    // be found by a call that sent no id. The customer is part of the match, so one customer
    // cannot reach another's payment through its id. The result is not const: callers change the
    // payment in place.
    for (auto& payment : payments)
        if (payment.customer == customer && !transactionId.empty() &&
            payment.kestoTransactionId == transactionId)
            return &payment;
    return nullptr;
}

MerchantPayment* MerchantWorld::paymentWithInvoiceId(const std::string& customer,
                                                     const std::string& invoiceId) {
    for (auto& payment : payments)
        if (payment.customer == customer && payment.kind == PaymentKind::invoice && !invoiceId.empty() &&
            payment.kestoInvoiceId == invoiceId)
            return &payment;
    return nullptr;
}

MerchantPayment* MerchantWorld::paymentWithNetsId(const std::string& customer,
                                                  const std::string& netsTransactionId) {
    // A payment without a registration has an empty netsTransactionId, which is why an empty
    // search text is ruled out here as well.
    for (auto& payment : payments)
        if (payment.customer == customer && !netsTransactionId.empty() &&
            payment.netsTransactionId == netsTransactionId)
            return &payment;
    return nullptr;
}

std::vector<const MerchantPayment*> MerchantWorld::paymentsOf(
    const std::string& customer, const std::function<bool(const MerchantPayment&)>& keep) const {
    // Holds pointers rather than copies, so the result is good until world.payments next grows or
    // shrinks. A payment whose time stamp has another form sorts as "" and therefore lands at the
    // end.
    std::vector<const MerchantPayment*> found;
    for (const auto& payment : payments)
        if (payment.customer == customer && keep(payment)) found.push_back(&payment);
    // Newest first; equal times keep the world's order.
    std::stable_sort(found.begin(), found.end(), [](const MerchantPayment* a, const MerchantPayment* b) {
        return sortableTimeStamp(a->timeStamp) > sortableTimeStamp(b->timeStamp);
    });
    return found;
}

int64_t MerchantWorld::dueCount(const std::string& customer, const std::string& saleUnitId) const {
    int64_t count = 0;
    // isDue also accepts expired payments, so the extra status test narrows the count to status 5.
    // A purchase with status 5 is left out by isDue, since it is registered and not something the
    // customer has been asked to pay.
    for (const auto& payment : payments)
        if (payment.customer == customer && payment.isDue() && payment.status == PaymentStatus::due &&
            (saleUnitId.empty() || payment.saleUnitId == saleUnitId))
            ++count;
    return count;
}

std::string MerchantWorld::nextTimeStamp() const {
    std::string newest;
    // A stamp of another form turns into "", which is less than any real stamp and so cannot
    // become the newest.
    for (const auto& payment : payments) newest = std::max(newest, sortableTimeStamp(payment.timeStamp));
    // What happens now is stamped with the phone's clock, so a receipt shows
    // the moment she paid; only a clock behind the newest record is stepped
    // past it, so the newest payment still lists first.
    const platform::DateFormatter now("dd.MM.yyyy HH:mm:ss:SSS", "en_US", platform::Clock::localTimeZoneId());
    // The comparison is strict: a clock reading equal to the newest stamp also takes the fallback
    // below, so two payments made in the same millisecond still get different stamps.
    if (const auto stamp = now.format(platform::Clock::current()->now()); stamp && sortableTimeStamp(*stamp) > newest)
        return *stamp;
    std::tm time{};
    if (newest.empty()) {
        time.tm_year = 2026 - 1900;
        time.tm_mday = 1;
    } else {
        // The offsets follow the yyyyMMddHHmmss layout of sortableTimeStamp, not the wire form,
        // and must change together with it. The milliseconds are dropped, which the added minute
        // more than makes up for.
        time.tm_year = std::stoi(newest.substr(0, 4)) - 1900;
        time.tm_mon = std::stoi(newest.substr(4, 2)) - 1;
        time.tm_mday = std::stoi(newest.substr(6, 2));
        time.tm_hour = std::stoi(newest.substr(8, 2));
        time.tm_min = std::stoi(newest.substr(10, 2));
        time.tm_sec = std::stoi(newest.substr(12, 2));
    }
    // timegm and gmtime_r both work in UTC, so no summer-time shift can disturb the step, and the
    // calendar carries over: 31.12.2026 23:59:30:500 gives 01.01.2027 00:00:30:000.
    const std::time_t next = timegm(&time) + 60;
    std::tm out{};
    gmtime_r(&next, &out);
    char text[80];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d:000", out.tm_mday, out.tm_mon + 1,
                  out.tm_year + 1900, out.tm_hour, out.tm_min, out.tm_sec);
    return text;
}

// The new stamp is taken from all payments, this one's old stamp included, so it is later than
// both. Clearing awaitingAuthentication ends a pending 3-D Secure step whatever the new status is.
void MerchantWorld::settle(MerchantPayment& payment, int status) {
    payment.status = status;
    payment.awaitingAuthentication = false;
    payment.timeStamp = nextTimeStamp();
}

std::string MerchantWorld::newId(const std::string& prefix) {
    // Counts up before use, so a counter at 0 gives "<prefix>-1". The counter is shared by all
    // prefixes, so the numbers of one prefix can have gaps.
    return prefix + "-" + std::to_string(++idCounter);
}

std::optional<std::string> issuerPageRedirect(const MerchantWorld& world, const std::string& address,
                                              const std::string& redirectURL) {
    // An address that starts with the till page is settled in this branch alone: an id that no
    // payment has gives nullopt and does not go on to the transaction ids below. The check for an
    // empty tillSecureAddress keeps a world without a scripted till page out of the branch.
    const std::string tillPage = world.tillSecureAddress + "?transaction=";
    if (!world.tillSecureAddress.empty() && address.rfind(tillPage, 0) == 0) {
        const std::string id = address.substr(tillPage.size());
        for (const auto& payment : world.payments)
            if (payment.netsTransactionId == id)
                return redirectURL + "?netsTransactionId=" + id + "&responseCode=" + world.issuerOutcome;
        return std::nullopt;
    }
    for (const auto& payment : world.payments)
        if (payment.needs3DSecure && address == kIssuerPageAddress + payment.kestoTransactionId)
            return redirectURL + "?kestoTransactionId=" + payment.kestoTransactionId +
                   "&responseCode=" + world.issuerOutcome;
    return std::nullopt;
}

void seedMerchantWorld(MerchantWorld& world, const FixtureReader& section) {
    // The fixture is written as of one day ("asOf"); its dates move with the
    // phone's today, so an invoice due in three weeks stays due in three weeks.
    const int64_t daysLater = section.daysSinceAsOf();
    // Sale units are read before payments because each payment is checked against them below.
    for (const auto& element : section.objects("saleUnits")) {
        const FixtureReader entry = section.in(element, "sale unit");
        SaleUnit unit;
        unit.saleUnitId = entry.text("saleUnitId");
        unit.serialNumber = entry.text("serialNumber");
        unit.saleUnitName = entry.text("saleUnitName");
        unit.saleUnitType = entry.text("saleUnitType");
        unit.companyName = entry.text("companyName");
        unit.orgNumber = entry.text("orgNumber");
        unit.website = entry.text("merchantWebsite");
        unit.status = entry.text("status", "100");
        unit.canCheckout = entry.flag("canCheckout");
        unit.logoId = entry.integer("logoId");
        unit.logoUpdatedOn = entry.text("logoUpdatedOn");
        const FixtureReader address = entry.section("address");
        unit.address1 = address.text("address1");
        unit.address2 = address.text("address2");
        unit.postalCode = address.text("postalCode");
        unit.city = address.text("city");
        unit.latitude = entry.text("latitude");
        unit.longitude = entry.text("longitude");
        unit.appId = entry.text("appId");
        unit.appIdentifier = entry.text("appIdentifier");
        if (unit.saleUnitId.empty() || unit.serialNumber.empty())
            entry.refuse("has no id or serial number");
        // Either value repeated is enough to refuse the entry, since both lookups return the first
        // match and would hide the second unit.
        if (world.saleUnitWithId(unit.saleUnitId) || world.saleUnitWithSerialNumber(unit.serialNumber))
            entry.refuse("sale unit " + unit.saleUnitId + " is listed twice");
        world.saleUnits.push_back(std::move(unit));
    }
    for (const auto& element : section.objects("payments")) {
        const FixtureReader entry = section.in(element, "payment");
        MerchantPayment payment;
        payment.customer = entry.text("customer");
        payment.saleUnitId = entry.text("saleUnitId");
        payment.kind = kindNamed(entry);
        payment.kestoTransactionId = entry.text("kestoTransactionId");
        payment.kestoInvoiceId = entry.text("kestoInvoiceId");
        payment.action = entry.text("action");
        payment.amount = entry.integer("amount");
        payment.transactionText = entry.text("transactionText");
        payment.orderId = entry.text("orderId");
        payment.timeStamp = movedByDays(entry.text("timeStamp"), daysLater);
        payment.dueDate = movedByDays(entry.text("dueDate"), daysLater);
        payment.invoiceURL = entry.text("invoiceURL");
        // An entry without a status starts as due. For a purchase that means registered but not
        // yet processed, so it shows neither in the due list nor in the history.
        payment.status = static_cast<int>(entry.integer("status", PaymentStatus::due));
        payment.checkOut = entry.text("checkOut", CheckOut::notApplicable);
        payment.checkOutTime = movedByDays(entry.text("checkOutTime"), daysLater);
        payment.needs3DSecure = entry.flag("needs3DSecure");
        payment.paymentCardId = entry.text("paymentCardId");
        payment.cardType = entry.text("cardType");
        payment.cardNumber = entry.text("cardNumber");
        if (payment.customer.empty() || payment.kestoTransactionId.empty())
            entry.refuse("has no customer or transaction id");
        if (!world.saleUnitWithId(payment.saleUnitId))
            entry.refuse("payment " + payment.kestoTransactionId + " names no sale unit");
        // Checked after the move by days, so it is the stored text that must have the form.
        // Sorting and nextTimeStamp would otherwise pass over the payment's time.
        if (sortableTimeStamp(payment.timeStamp).empty())
            entry.refuse("payment " + payment.kestoTransactionId +
                 " has no time stamp of the form dd.MM.yyyy HH:mm:ss:SSS");
        if (payment.kind == PaymentKind::invoice && payment.kestoInvoiceId.empty())
            entry.refuse("invoice " + payment.kestoTransactionId + " has no invoice id");
        // The duplicate check is per customer: two customers may hold the same transaction id. It
        // works because an empty id was refused above, as the lookup does not match one.
        if (world.paymentWithTransactionId(payment.customer, payment.kestoTransactionId))
            entry.refuse("payment " + payment.kestoTransactionId + " is listed twice");
        world.payments.push_back(std::move(payment));
    }
}

}  // namespace kesto::sim
