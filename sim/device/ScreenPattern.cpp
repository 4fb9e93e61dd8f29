/*
 * Searches screen text with regular expressions and hands back plain strings or a yes or no, so
 * callers handle no match objects. Most helpers take one group of the first match through groupIn
 * and turn a missing match into an empty string. Fixed patterns are compiled once, on first use;
 * those built from arguments are compiled on every call.
 */
#include "sim/device/ScreenPattern.h"

#include <regex>

namespace kesto::sim {

struct ScreenPattern::Compiled {
    std::regex regex;
};

ScreenPattern::ScreenPattern(const std::string& pattern)
    : compiled_(std::make_shared<const Compiled>(Compiled{std::regex(pattern)})) {}

bool ScreenPattern::foundIn(const std::string& text) const {
    return std::regex_search(text, compiled_->regex);
}

std::optional<std::string> ScreenPattern::groupIn(const std::string& text, int group) const {
    std::smatch found;
    if (!std::regex_search(text, found, compiled_->regex)) return std::nullopt;
    // A group that took no part in the match reads as an empty string; nullopt is kept for no
    // match at all.
    return found[group].str();
}

// The helpers of JourneySupport.h that read a screen's text.

std::string literally(const std::string& shown) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(shown, special, R"(\$&)");
}

bool screenShows(const std::string& screen, const std::string& pattern) {
    return std::regex_search(screen, std::regex(pattern));
}

std::string alertTold(const std::string& screen) {
    // The lazy second group stops before " [0 ", so a line reading alert Sorry [0 OK] gives "
    // Sorry", whose leading space is then cut. The word must start its line, and the line must end
    // in a newline.
    static const ScreenPattern alert(R"((^|\n)alert( ?[^\n]*?)( \[0 [^\n]*)?\n)");
    const std::string told = alert.groupIn(screen, 2).value_or("");
    return told.starts_with(" ") ? told.substr(1) : told;
}

std::string tabBadge(const std::string& screen, const std::string& tab) {
    // The badge counts only on the line directly after the tab's own, so another tab's badge is
    // not picked up.
    auto value =
        ScreenPattern("\n\\s*tab \"" + literally(tab) + "\"[^\n]*\n\\s*badge \"([^\"]*)\"").groupIn(screen);
    if (!value) return "";
    while (!value->empty() && value->back() == ' ') value->pop_back();
    return *value;
}

std::string readOff(const std::string& screen, const std::string& pattern) {
    return ScreenPattern(pattern).groupIn(screen).value_or("");
}

std::string oneLine(const std::string& text) {
    static const std::regex breaks(R"( *\n *)");
    return std::regex_replace(text, breaks, " ");
}

std::string lineUnderDots(const std::string& screen) {
    static const ScreenPattern under(R"re(\n\s*passcode[^\n]*\n\s*label "([^"]*)")re");
    return under.groupIn(screen).value_or("");
}

}  // namespace kesto::sim
