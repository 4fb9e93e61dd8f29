#pragma once
// Regular expressions in ICU syntax (so "\w", "\A", "\Z" and classes such as
// "[.|/]" mean what the app's patterns expect), backed by ICU. The compiled
// pattern is immutable and may be shared between threads; every match makes
// its own matcher over a UTF-16 copy of the input that lives as long as the
// matcher does.
//
// An invalid pattern never crashes: the object reports !isValid() and every
// match answers false.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class RegularExpression {
public:
    explicit RegularExpression(std::string_view pattern, bool caseInsensitive = false);
    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    bool isValid() const;
    // ICU's name for why the pattern did not compile; "" when it did.
    const std::string& errorName() const { return errorName_; }

    // The whole text matches (a predicate's MATCHES).
    bool matchesWhole(std::string_view text) const;
    // Some part of the text matches.
    bool contains(std::string_view text) const;

    // One-shot whole-text match; `patternError`, when given, is set to whether
    // the pattern failed to compile.
    static bool matchesWhole(std::string_view pattern, std::string_view text,
                             bool* patternError = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string errorName_;
};

}  // namespace platform
