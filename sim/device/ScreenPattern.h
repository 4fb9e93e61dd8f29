#pragma once
// A regular expression (ECMAScript grammar) read against a screen's text or a
// control's description, compiled once. The standard library's regular
// expressions stay behind this class, in one file: instantiating them cost
// every journey file seconds of compile time.
#include <memory>
#include <optional>
#include <string>

namespace kesto::sim {

class ScreenPattern {
public:
    explicit ScreenPattern(const std::string& pattern);

    // Whether the pattern matches somewhere in `text`.
    bool foundIn(const std::string& text) const;
    // What group `group` of the first match in `text` reads; nullopt when
    // nothing matches.
    std::optional<std::string> groupIn(const std::string& text, int group = 1) const;

private:
    struct Compiled;
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace kesto::sim
