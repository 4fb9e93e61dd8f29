#pragma once
// What the explorer's files share: the world it plays in (the merchant apps
// and their paths at the bank, the pushes that come, the groups she settles)
// and how it reads the screen's controls, the bank's calls and what the
// merchant apps are told. Its own files only (Explorer*.cpp).
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.h"
#include "platform/ui/Geometry.h"
#include "shell/PushPayload.h"

namespace kesto::sim::explore {

namespace ui = platform::ui;
using platform::Value;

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

inline constexpr const char* kRegisterPath = "/p2bMobileWebService/v1/payment/inapp/register";
inline constexpr const char* kProcessPath = "/p2bMobileWebService/v1/payment/inapp/process";
inline constexpr const char* kValidatePath = "/p2bMobileWebService/validate/v01/inApp";

// The hotel of the in-app journeys, and a café whose app the explorer adds to the bank's world.
inline constexpr Merchant kMerchants[] = {
    {"the hotel's app", "SU-4001", "400101", "bryggen-app-1", "test.kesto.bryggen", "bryggen://payment-done", "A"},
    {"the café's app", "SU-4002", "400202", "fjordkafe-app-2", "test.kesto.fjordkafe", "fjordkafe://paid", "F"},
};

inline constexpr const char* kTillRegisterPath = "/p2bMobileWebService/payment/register";

// The groups whose settlement she pays or asks for.
inline constexpr const char* kSettleGroup = "Båttur";
inline constexpr const char* kAskGroup = "Hyttemiddag";

// The road a call that pays or asks for money is on, as a reader names it.
inline std::string roadOfCall(const std::string& path) {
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
inline std::optional<int64_t> oreOfKroner(const std::string& text) {
    static const std::regex amount(R"re(\s*([0-9]{1,12})(?:[.,]([0-9]{1,2}))?\s*)re");
    std::smatch found;
    if (!std::regex_match(text, found, amount)) return std::nullopt;
    const std::string part = found[2].matched ? found[2].str() : "0";
    return std::stoll(found[1].str()) * 100 + std::stoll(part) * (part.size() == 1 ? 10 : 1);
}

// The items of the answer's query ("?status=100&orderID=A1"): the value of `name`, "" without it.
inline std::string queryValue(const std::string& query, const std::string& name) {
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

// What the frontmost confirm screen draws: the dump from its last
// "screen P2bProcessPaymentViewController" on (a screen beneath, such as a
// payment's detail with its own amount, comes before it); the whole dump
// when none is named.
inline std::string confirmScreenPart(const std::string& dump) {
    const auto at = dump.rfind("screen P2bProcessPaymentViewController");
    return at == std::string::npos ? dump : dump.substr(at);
}

// The order the confirm screen names (its line "...: A1").
inline std::string orderShown(const std::string& dump) {
    static const std::regex order(R"re(label "[^"\n]*: ([A-Z][0-9]+)")re");
    std::smatch found;
    return std::regex_search(dump, found, order) ? found[1].str() : "";
}

inline bool isKey(const Value& control) {
    const Value* what = control.find("what");
    return what && what->asText() && what->asText()->rfind("key ", 0) == 0;
}

inline std::string controlLine(const Value& control) {
    const Value* what = control.find("what");
    return what && what->asText() ? *what->asText() : "";
}

inline ui::Point middleOf(const Value& control) {
    auto number = [&](const char* key) {
        const Value* v = control.find(key);
        if (!v) return 0.0;
        if (auto whole = v->asInteger()) return static_cast<double>(*whole);
        return v->asDouble().value_or(0.0);
    };
    return {number("x") + number("width") / 2, number("y") + number("height") / 2};
}

// A notification's user information: a push's "aps" (a notification made of
// a merchant's push holds that "aps" itself); null when it is no dictionary.
inline const Value* apsOf(const Value& info) {
    if (const Value* aps = info.find("aps"); aps && aps->isObject()) return aps;
    return info.isObject() ? &info : nullptr;
}

// What a push's or a notification's "aps" names: its transaction, invoice or request.
inline std::vector<std::string> namesIn(const Value& aps) {
    std::vector<std::string> names;
    for (const char* key : {"transactionId", "kestoInvoiceId", "requestId"})
        if (const auto id = pushIdText(aps, key)) names.push_back(*id);
    return names;
}

// Whom a notification's text names (the business that asks, the one whose
// invoice or order it is), as an alert telling her of her press on it would
// name it; the whole text when it names none.
inline std::string pressedFor(const std::string& body) {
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

struct Push {
    const char* told;
    const char* json;
};

inline constexpr Push kPushes[] = {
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

}  // namespace kesto::sim::explore
