#include "platform/RegularExpression.h"

#include "platform/IcuText.h"

#include <unicode/regex.h>

namespace platform {
namespace {
// In the matcher's own steps, about a millisecond each: far above what any
// of the app's patterns needs on any sane text.
constexpr int32_t kWorkLimit = 200;
}  // namespace

struct RegularExpression::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;

    // `find` false: the whole text must match; true: any part of it.
    bool run(std::string_view text, bool find) const {
        if (!pattern) return false;
        // The matcher reads the input in place: it must outlive the matcher,
        // or matches() answers from freed memory.
        const icu::UnicodeString input = IcuText::fromUtf8(text);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
        if (U_FAILURE(status) || !matcher) return false;
        // Patterns with nested repeats (the web-address check's
        // "((\w)*|...)+") backtrack exponentially on a long text that
        // almost matches; bound the work so such a text is refused at once
        // instead of hanging the main thread.
        matcher->setTimeLimit(kWorkLimit, status);
        const bool found = find ? matcher->find(status) : matcher->matches(status);
        return U_SUCCESS(status) && found;
    }
};

RegularExpression::RegularExpression(std::string_view pattern, bool caseInsensitive)
    : impl_(std::make_unique<Impl>()) {
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        IcuText::fromUtf8(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    if (U_FAILURE(status) || !compiled) {
        errorName_ = u_errorName(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
        return;
    }
    impl_->pattern = std::move(compiled);
}

RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

bool RegularExpression::isValid() const { return impl_ && impl_->pattern != nullptr; }

bool RegularExpression::matchesWhole(std::string_view text) const {
    return impl_ && impl_->run(text, false);
}

bool RegularExpression::contains(std::string_view text) const {
    return impl_ && impl_->run(text, true);
}

bool RegularExpression::matchesWhole(std::string_view pattern, std::string_view text,
                                     bool* patternError) {
    const RegularExpression expression(pattern);
    if (patternError) *patternError = !expression.isValid();
    return expression.matchesWhole(text);
}

}  // namespace platform
