/*
 * Builds analytics events as ordered name/value pairs and writes them out as one form-encoded
 * string. The public factories check their own required arguments, then go through
 * initWithEventPath, which updates the session in WTDCManager and fills in the common pairs; the
 * factory adds its own pairs last, replacing defaults such as WT.sys. Names and values are encoded
 * as they enter, so lookups compare encoded names and description() only joins the parts. The
 * cached length of the pairs feeds the size check in setValue, so each change to the pairs must be
 * followed by a recount.
 */
#include "WTDC/WTEvent.h"

#include "WTDC/WTConfig.h"
#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTLog.h"

#include "platform/Clock.h"
#include "platform/PercentDecoding.h"
#include "platform/Resources.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <array>

namespace kesto {

namespace {

// Text made only of spaces or line breaks counts as missing, so it fails the required-argument
// checks like null does.
bool isBlank(const WTEvent::Text& text) {
    return !text || platform::TextCompare::trimWhitespaceAndNewlines(*text).empty();
}


void logIfOn(const std::string& line) {
    if (WTDC::WT_DC_DEBUG()) WTLog::line(line);
}

// Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as two
// against the name and value limits.
size_t characters(const std::string& text) { return platform::TextCompare::utf16Length(text); }

}  // namespace

const std::optional<std::string>& WTEvent::WTDCParameterMap(int index) {
    // The position is the public index, so entries must keep their places: 16 gives WT.sys and 25
    // gives WT.oss_r. Index 20 has no name and behaves like an index out of range, so setValue by
    // index ignores it.
    static const std::array<std::optional<std::string>, 26> names = {
        "WT.av",   "WT.a_cat", "WT.a_nm", "WT.a_pub", "WT.cg_n",   "WT.clip_ev", "WT.clip_n", "WT.clip_t", "WT.conv",
        "WT.si_cs", "WT.ets",  "WT.ev",   "WT.ti",    "WT.pi",     "WT.pn_id",   "WT.pn_sku", "WT.sys",    "WT.sr",
        "WT.ct",   "WT.er",    std::nullopt, "WT.a_ac", "WT.a_an", "WT.a_ai",    "WT.oss",    "WT.oss_r"};
    static const std::optional<std::string> none;
    if (index < 0 || index >= static_cast<int>(names.size())) return none;
    return names[static_cast<size_t>(index)];
}

std::string WTEvent::appName() {
    auto& bundle = platform::Resources::main();
    // The display name is preferred; a key that is absent, not text or empty passes on to the next
    // one.
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (auto value = bundle.infoValue(key)) {
            if (const auto* text = value->asText(); text && !text->empty()) return *text;
        }
    }
    return "Unknown Application";
}

// The listed characters stay as they are, so names such as WT.co_f read the same once encoded.
// "&", "=" and ";" are not among them, which keeps values from being mistaken for separators.
std::string WTEvent::EncodeValue(std::string_view text) {
    return platform::percentEncoded(text, [](unsigned char c) {
        return platform::isAsciiLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == '*' || c == ',';
    });
}

// RepeatAndJoin("1", ";", 3) gives "1;1;1". A count of zero or less gives an empty string.
std::string WTEvent::RepeatAndJoin(const std::string& text, const std::string& separator, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += separator;
        out += text;
    }
    return out;
}

WTEvent::WTEvent(std::string path, std::string description)
    : eventPath_(std::move(path)), eventDescription_(std::move(description)) {}

// Returns null for a blank path or description, and those checks come before the session is
// touched, so a rejected event neither extends a visit nor uses up its flags. After that the order
// matters: the session rules run first, then the session id and flags they may have changed are
// read.
std::shared_ptr<WTEvent> WTEvent::initWithEventPath(const Text& path, const Text& description, const Text& eventType) {
    if (isBlank(path)) {
        logIfOn("[Voduzuzer] Error: the eventPath argument cannot be nil (or empty)");
        return nullptr;
    }
    if (isBlank(description)) {
        logIfOn("[Voduzuzer] Error: the eventDescr argument cannot be nil (or empty)");
        return nullptr;
    }
    auto manager = WTDCManager::sharedInstance();
    // The word may stand anywhere in the path. Such events are always put through the session
    // rules, while the first other event after start-up is let past them.
    manager->checkSessionId(path->find("application") != std::string::npos);

    std::string storedPath = path->front() == '/' ? *path : "/" + *path;
    std::shared_ptr<WTEvent> event(new WTEvent(std::move(storedPath), *description));

    const WTConfig::Values config = manager->getConfig().values();
    const WTDCManager::ClientDefaults client = manager->clientDefaults();
    // Settings or device facts that are missing simply leave their pair out, since setValue
    // ignores a null value.
    event->setValue(config.appVersion, "WT.av");
    event->setValue(config.appCategory, "WT.a_cat");
    event->setValue(config.appName, "WT.a_nm");
    event->setValue(config.appPublisher, "WT.a_pub");
    event->setValue(client.localeLang, "WT.ul");
    event->setValue(client.localeCountry, "WT.uc");
    event->setValue(client.carrierCountry, "WT.g_co");
    event->setValue(client.dataCarrier, "WT.dc");
    event->setValue(client.screenSize, "WT.sr");
    event->setValue(client.deviceModel, "WT.dm");
    event->setValue(client.osVersion, "WT.os");
    event->setValue(manager->sessionId(), "WT.vtvs");
    event->setValue(client.strTimezone, "WT.tz");
    // These calls clear the flags they read, so the pair goes on the first event made after a
    // visit or day begins and not on the following ones.
    if (manager->isNewVisit()) event->setValue(std::string("1"), "WT.vt_f_s");
    if (manager->isNewDay()) event->setValue(std::string("1"), "WT.vt_f_d");
    event->setValue(manager->connectionType(), "WT.ct");
    event->setValue(WTLog::wholeNumber(platform::Clock::current()->now() * 1000.0), "WT.ets");
    if (eventType) {
        // The caller's type serves as WT.sys only until a factory sets its own kind. WT.ev keeps
        // the type, as the factories here do not write that name.
        if (!event->isKeySet("WT.sys")) event->setValue(eventType, "WT.sys");
        event->setValue(eventType, "WT.ev");
    }
    event->setValue(std::string("yes"), "WT.co");
    if (config.loggingEnabled) {
        WTLog::line("[Voduzuzer] Initialized event (path = " + event->eventPath_ +
                    ", description = " + event->eventDescription_ + ")");
    }
    return event;
}

// ---------------------------------------------------------------- pairs

void WTEvent::recountPairs() {
    pairsLength_ = 0;
    for (const auto& [name, value] : pairs_) pairsLength_ += name.size() + value.size() + 1;
    if (!pairs_.empty()) pairsLength_ += pairs_.size() - 1;
}

// A null value changes nothing, whereas an empty one removes the pair. A value over a limit is
// refused and logged if logging is on, and whatever the event held under that name stays. Callers
// get no result, so they must use isKeySet or valueFor to find out.
void WTEvent::setValue(const Text& value, const Text& name) {
    if (!name || name->empty() || !value) return;
    std::string encodedValue = EncodeValue(*value);
    std::string encodedName = EncodeValue(*name);
    auto found = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& pair) { return pair.first == encodedName; });
    if (encodedValue.empty()) {
        if (found != pairs_.end()) {
            pairs_.erase(found);
            recountPairs();
        }
        return;
    }
    const bool logging = WTDC::WT_DC_DEBUG();
    // The total is measured on encoded text, as it will be sent, and a value about to be replaced
    // is still part of it. The name and value limits below are measured on the text before
    // encoding.
    const size_t total = descriptionLength() + encodedValue.size() + encodedName.size();
    if (total > kMaxEventLength) {
        if (logging) {
            WTLog::line("[Voduzuzer] Error: total length of parameter name/value pairs exceeds maximum, allowed=" +
                        std::to_string(kMaxEventLength) + ", actual=" + std::to_string(total));
        }
        return;
    }
    if (characters(*name) > kMaxNameLength) {
        if (logging) {
            WTLog::line("[Voduzuzer] Error: length of parameter name exceeds maximum (" + *name + "), allowed=" +
                        std::to_string(kMaxNameLength) + ", actual=" + std::to_string(characters(*name)));
        }
        return;
    }
    if (characters(*value) > kMaxValueLength) {
        if (logging) {
            WTLog::line("[Voduzuzer] Error: length of parameter value exceeds maximum (" + *value + "), allowed=" +
                        std::to_string(kMaxValueLength) + ", actual=" + std::to_string(characters(*value)));
        }
        return;
    }
    if (logging) WTLog::line("[Voduzuzer] Setting parameter " + encodedName + " to " + encodedValue);
    // Replacing keeps the pair's place in the output; a new name goes to the end.
    if (found != pairs_.end()) {
        found->second = std::move(encodedValue);
    } else {
        pairs_.emplace_back(std::move(encodedName), std::move(encodedValue));
    }
    recountPairs();
}

void WTEvent::setValue(const Text& value, int index) {
    const auto& name = WTDCParameterMap(index);
    if (name) setValue(value, name);
}

bool WTEvent::isKeySet(const std::string& name) const { return valueFor(name).has_value(); }

// Returns the value in its encoded form, so text with escaped characters differs from what was
// passed to setValue. The name is encoded here to match the stored one.
std::optional<std::string> WTEvent::valueFor(const std::string& name) const {
    const std::string encoded = EncodeValue(name);
    for (const auto& [key, value] : pairs_) {
        if (key == encoded) return value;
    }
    return std::nullopt;
}

// This is the session id as it was when the event was made; a later change in the manager does not
// reach it.
std::optional<std::string> WTEvent::getSessionId() const { return valueFor("WT.vtvs"); }

// The path is taken as given: the leading slash is added only in initWithEventPath.
void WTEvent::setEventPath(std::string path) { eventPath_ = std::move(path); }

void WTEvent::setEventDescription(std::string description) { eventDescription_ = std::move(description); }

// Path and description travel percent-encoded like every other value: the
// string is posted as a form body, where a raw "&" or "=" would split it.
size_t WTEvent::descriptionLength() const {
    // Must stay in step with description(). Both "dcsuri=" and "&WT.ti=" are seven characters
    // long, and the extra 1 is the "&" before the first pair.
    size_t length = EncodeValue(eventPath_).size() + 7;
    if (!eventDescription_.empty()) length += EncodeValue(eventDescription_).size() + 7;
    if (!pairs_.empty()) length += 1 + pairsLength_;
    return length;
}

std::string WTEvent::description() const {
    std::string out;
    out.reserve(descriptionLength());
    out += "dcsuri=";
    out += EncodeValue(eventPath_);
    if (!eventDescription_.empty()) {
        out += "&WT.ti=";
        out += EncodeValue(eventDescription_);
    }
    // The pairs are already encoded, so they are joined as they stand; encoding them again would
    // escape their percent signs.
    if (!pairs_.empty()) out += '&';
    bool first = true;
    for (const auto& [name, value] : pairs_) {
        if (!first) out += '&';
        first = false;
        out += name;
        out += '=';
        out += value;
    }
    return out;
}

// ---------------------------------------------------------------- factories

namespace {

using Event = std::shared_ptr<WTEvent>;
const std::string k61 = "61";
const std::string k60 = "60";
const std::string k0 = "0";

// The name serves as the event's description, so a blank application name yields null and the
// callers pass that on. Each path given here contains "application", which sends the event through
// the session rules without using up the first screen event's exemption.
Event applicationEvent(const char* path, const std::string& applicationName) {
    return WTEvent::initWithEventPath(std::string(path), applicationName);
}

// Factories call this before initWithEventPath, so a missing argument is reported without
// advancing the session or clearing the new-visit and new-day flags.
bool required(const WTEvent::Text& argument, const char* message) {
    if (!isBlank(argument)) return true;
    logIfOn(message);
    return false;
}

}  // namespace

Event WTEvent::internalEventForAppLaunch(int launchType, const std::string& applicationName) {
    auto event = applicationEvent("/application/start", applicationName);
    if (!event) return nullptr;
    // 2, 1 and 0 give a plain start, a start by notification and a start by URL; another number is
    // sent as "unknown" rather than refused.
    const char* kind = launchType == 2 ? "startup" : launchType == 1 ? "startup_notification"
                                                     : launchType == 0 ? "startup_url" : "unknown";
    event->setValue(std::string(kind), "WT.sys");
    event->setValue(applicationName, "WT.pi");
    event->setValue(k61, "WT.dl");
    if (launchType == 0) {
        // The referrer is the dcsref that WTDCManager::takeVisitOver kept, so the URL must be
        // handed to the manager before this event is made. Reading it does not clear it.
        if (auto referrer = WTDCManager::sharedInstance()->dcsReferrer()) event->setValue(referrer, "DCS.dcsref");
    }
    return event;
}

// A null error name still produces an event, only without WT.er.
Event WTEvent::internalEventForError(const Text& errorName, const std::string& applicationName) {
    auto event = applicationEvent("/application/error", applicationName);
    if (!event) return nullptr;
    event->setValue(applicationName, "WT.pi");
    event->setValue(std::string("error"), "WT.sys");
    if (errorName) event->setValue(errorName, "WT.er");
    event->setValue(std::string("error"), "WT.sys");
    event->setValue(k61, "WT.dl");
    return event;
}

Event WTEvent::internalEventForAppExit(const std::string& applicationName) {
    auto event = applicationEvent("/application/terminate", applicationName);
    if (!event) return nullptr;
    event->setValue(std::string("exit"), "WT.sys");
    event->setValue(applicationName, "WT.pi");
    event->setValue(k61, "WT.dl");
    return event;
}

Event WTEvent::internalEventForAppBackground(const std::string& applicationName) {
    auto event = applicationEvent("/application/background", applicationName);
    if (!event) return nullptr;
    event->setValue(std::string("background"), "WT.sys");
    event->setValue(applicationName, "WT.pi");
    event->setValue(k61, "WT.dl");
    return event;
}

Event WTEvent::internalEventForAppForeground(const std::string& applicationName) {
    auto event = applicationEvent("/application/foreground", applicationName);
    if (!event) return nullptr;
    event->setValue(std::string("foreground"), "WT.sys");
    event->setValue(applicationName, "WT.pi");
    event->setValue(k61, "WT.dl");
    return event;
}

// Unlike the other application events, this one carries no WT.pi.
Event WTEvent::internalEventForNotification(const std::string& applicationName) {
    auto event = applicationEvent("/application/notification", applicationName);
    if (!event) return nullptr;
    event->setValue(std::string("notification"), "WT.sys");
    event->setValue(k61, "WT.dl");
    return event;
}

// The SKU is mandatory, while the product id and content group are added only if given. The kind
// "product" replaces the type in WT.sys.
Event WTEvent::eventForProductView(const Text& path, const Text& description, const Text& type,
                                   const Text& contentGroup, const Text& productId, const Text& productSku) {
    if (!required(productSku, "[Voduzuzer] Error: the productSku argument cannot be nil (or empty).")) return nullptr;
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    event->setValue(description, "WT.pi");
    event->setValue(productSku, "WT.pn_sku");
    if (contentGroup) event->setValue(contentGroup, "WT.cg_n");
    if (productId) event->setValue(productId, "WT.pn_id");
    event->setValue(std::string("product"), "WT.sys");
    event->setValue(k0, "WT.dl");
    return event;
}

// Only the media name is required besides path and description; the clip type and clip event are
// left out when null.
Event WTEvent::eventForMediaView(const Text& path, const Text& description, const Text& type, const Text& contentGroup,
                                 const Text& mediaName, const Text& mediaType, const Text& mediaEvent) {
    if (!required(mediaName, "[Voduzuzer] Error: the mediaName argument cannot be nil (or empty).")) return nullptr;
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    event->setValue(description, "WT.pi");
    event->setValue(mediaName, "WT.clip_n");
    if (contentGroup) event->setValue(contentGroup, "WT.cg_n");
    if (mediaType) event->setValue(mediaType, "WT.clip_t");
    if (mediaEvent) event->setValue(mediaEvent, "WT.clip_ev");
    event->setValue(std::string("media"), "WT.sys");
    event->setValue(k60, "WT.dl");
    return event;
}

Event WTEvent::eventForConversion(const Text& path, const Text& description, const Text& type,
                                  const Text& contentGroup, const Text& conversionName) {
    if (!required(conversionName, "[Voduzuzer] Error: the conversionName argument cannot be nil (or empty)"))
        return nullptr;
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    event->setValue(description, "WT.pi");
    // A fixed "1" accompanies the conversion name on each conversion event.
    event->setValue(std::string("1"), "WT.si_cs");
    event->setValue(conversionName, "WT.conv");
    if (contentGroup) event->setValue(contentGroup, "WT.cg_n");
    event->setValue(std::string("conversion"), "WT.sys");
    event->setValue(k0, "WT.dl");
    return event;
}

namespace {
// Shared by content and screen views, which differ only in the kind written to WT.sys. A change
// here affects both.
Event viewEvent(const WTEvent::Text& path, const WTEvent::Text& description, const WTEvent::Text& type,
                const WTEvent::Text& contentGroup, const char* kind) {
    auto event = WTEvent::initWithEventPath(path, description, type);
    if (!event) return nullptr;
    if (contentGroup) event->setValue(contentGroup, "WT.cg_n");
    event->setValue(std::string(kind), "WT.sys");
    event->setValue(description, "WT.pi");
    event->setValue(k0, "WT.dl");
    return event;
}
}  // namespace

Event WTEvent::eventForContentView(const Text& path, const Text& description, const Text& type,
                                   const Text& contentGroup) {
    return viewEvent(path, description, type, contentGroup, "content");
}

Event WTEvent::eventForScreenView(const Text& path, const Text& description, const Text& type,
                                  const Text& contentGroup) {
    return viewEvent(path, description, type, contentGroup, "screen");
}

Event WTEvent::eventForAction(const Text& path, const Text& description, const Text& type) {
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    event->setValue(description, "WT.pi");
    event->setValue(k60, "WT.dl");
    event->setValue(std::string("button"), "WT.sys");
    return event;
}

// One click names one ad, so WT.a_ac is a fixed "1"; eventForAdImpression instead counts one per
// name.
Event WTEvent::eventForAdClick(const Text& path, const Text& description, const Text& type, const Text& adName) {
    if (!required(adName,
                  "[Voduzuzer] Error: +(WTEvent*) eventForAdClick: the adName argument cannot be nil (or empty)."))
        return nullptr;
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    event->setValue(description, "WT.pi");
    event->setValue(adName, "WT.a_an");
    event->setValue(std::string("1"), "WT.a_ac");
    event->setValue(k60, "WT.dl");
    event->setValue(std::string("adclick"), "WT.sys");
    return event;
}

Event WTEvent::eventForAdImpression(const Text& path, const Text& description, const Text& type,
                                    const std::optional<std::vector<std::string>>& adNames) {
    // Only a missing or empty list is refused. Blank names inside it are kept, so the names and
    // the ones in WT.a_ai still match in number.
    if (!adNames || adNames->empty()) {
        logIfOn("[Voduzuzer] Error: +(WTEvent*) eventForAdImpression: the adNames argument cannot be nil (or empty).");
        return nullptr;
    }
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    std::string joined;
    // The separator goes before every name but the first: "a" and "b" give "a;b", and WT.a_ai
    // becomes "1;1". The joined text is one value, so a long list can exceed the value limit, and
    // setValue then leaves WT.a_an out.
    for (size_t i = 0; i < adNames->size(); ++i) joined += (i ? ";" : "") + (*adNames)[i];
    event->setValue(description, "WT.pi");
    event->setValue(joined, "WT.a_an");
    event->setValue(RepeatAndJoin("1", ";", static_cast<int>(adNames->size())), "WT.a_ai");
    event->setValue(std::string("adimpression"), "WT.sys");
    event->setValue(k60, "WT.dl");
    return event;
}

// Both the phrase and the result are required, and the phrase is checked first, so with both
// missing only its message is logged. The result is passed on as text, without being read as a
// number.
Event WTEvent::eventForSearchEvent(const Text& path, const Text& description, const Text& type,
                                   const Text& searchPhrase, const Text& searchResult) {
    if (!required(searchPhrase, "[Voduzuzer] Error: +(WTEvent*) eventForSearchEvent: the searchPhrase argument "
                                "cannot be nil (or empty)."))
        return nullptr;
    if (!required(searchResult, "[Voduzuzer] Error: +(WTEvent*) eventForSearchEvent: the searchResult argument "
                                "cannot be nil (or empty)."))
        return nullptr;
    auto event = initWithEventPath(path, description, type);
    if (!event) return nullptr;
    event->setValue(description, "WT.pi");
    event->setValue(searchPhrase, "WT.oss");
    event->setValue(searchResult, "WT.oss_r");
    event->setValue(std::string("search"), "WT.sys");
    event->setValue(k0, "WT.dl");
    return event;
}

}  // namespace kesto
