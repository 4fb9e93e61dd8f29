#pragma once
// A test case's description as a name the test framework accepts: each word
// begins with a capital and everything but letters and digits goes
// ("a timer with no callback" reads "ATimerWithNoCallback"). A table of cases
// run as parameterised tests reports each case under its own name.
#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kesto::testing {

inline std::string caseName(std::string_view description) {
    std::string name;
    bool wordStarts = true;
    for (unsigned char c : description) {
        if (!std::isalnum(c) || c >= 0x80) {
            wordStarts = true;
            continue;
        }
        name.push_back(static_cast<char>(wordStarts ? std::toupper(c) : c));
        wordStarts = false;
    }
    return name.empty() ? "Unnamed" : name;
}

// The name generator of a table whose cases carry their description in `name`.
struct ByCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace kesto::testing
