// Every text key the app's code hands to the string table has its English
// text in resources/Localizable.strings: a missing key answers the key
// itself, so the customer would read "IN_APP_INPUT_IS_NOT_VALID" on screen.
// The code is read as text: each call of localized(...) or of the table's
// own text(...) whose argument is a quoted key, or a choice between quoted
// keys (cond ? "A" : "B"). Keys built at run time ("ERROR_CODE_" and a
// number) are the error table's business and are not found here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KestoTestData.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"

namespace {

namespace fs = std::filesystem;

// The folders of the app's own code.
const char* const kAppFolders[] = {"foundation", "backend", "model",   "shell",   "onboarding", "cards",
                                   "p2p",        "merchant", "splitbill", "profile", "WTDC",       "app"};

std::string readText(const fs::path& path) {
    const auto bytes = platform::FileSystem::readAll(path.string()).value_or(std::vector<uint8_t>{});
    return std::string(bytes.begin(), bytes.end());
}

// The end of the quoted literal that opens at `open` (the index of its quote).
size_t literalEnd(const std::string& text, size_t open) {
    size_t at = open + 1;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    return at;
}

// The argument text of the call whose "(" ends just before `start`: up to the
// first "," or the ")" at its own depth.
std::string firstArgument(const std::string& text, size_t start) {
    int depth = 0;
    size_t at = start;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            at = literalEnd(text, at);
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return text.substr(start, at - start);
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The quoted keys an argument stands for: a literal alone, or the literals a
// choice picks from; a literal that is only part of an expression (a format,
// a concatenation) is no key.
std::vector<std::string> keysOf(const std::string& argument) {
    std::vector<std::string> keys;
    int depth = 0;
    for (size_t at = 0; at < argument.size(); ++at) {
        const char c = argument[at];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c != '"') continue;
        const size_t end = literalEnd(argument, at);
        const std::string before = trimmed(argument.substr(0, at));
        const std::string after = trimmed(argument.substr(std::min(end + 1, argument.size())));
        const bool standsAlone = (before.empty() || before.back() == '?' || before.back() == ':') &&
                                 (after.empty() || after.front() == ':');
        if (depth == 0 && standsAlone) keys.push_back(argument.substr(at + 1, end - at - 1));
        at = end;
    }
    return keys;
}

// The keys resources/Localizable.strings gives a text.
std::set<std::string> shippedKeys() {
    std::set<std::string> keys;
    const std::string table = readText(platform::Resources::defaultFolder() / "Localizable.strings");
    size_t start = 0;
    while (start < table.size()) {
        const size_t end = std::min(table.find('\n', start), table.size());
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] != '"') continue;
        const size_t close = literalEnd(line, 0);
        if (close < line.size() && line.find('=', close) != std::string::npos) keys.insert(line.substr(1, close - 1));
    }
    return keys;
}

TEST(AppTextsTest, EveryKeyTheCodeLooksUpHasItsText) {
    const fs::path root = fs::path(KESTO_TEST_DATA_DIR).parent_path();
    const std::set<std::string> table = shippedKeys();
    ASSERT_GT(table.size(), 500u);
    const std::string callNames[] = {"localized(", "main().text("};
    std::map<std::string, std::string> missing;  // key -> where it is looked up
    size_t lookups = 0;
    for (const char* folder : kAppFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            const std::string source = readText(entry.path());
            for (const auto& name : callNames) {
                for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
                    // "localized(" also ends other names ("TextCompare::localizedCompare(" does not).
                    if (name[0] == 'l' && at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_'))
                        continue;
                    for (const auto& key : keysOf(firstArgument(source, at + name.size()))) {
                        ++lookups;
                        // An empty key is no text: it stands for an empty title.
                        if (key.empty() || table.count(key)) continue;
                        const auto line = 1 + std::count(source.begin(), source.begin() + static_cast<long>(at), '\n');
                        missing.emplace(key, fs::relative(entry.path(), root).string() + ":" + std::to_string(line));
                    }
                }
            }
        }
    }
    EXPECT_GT(lookups, 500u) << "the code was read";
    for (const auto& [key, where] : missing) ADD_FAILURE() << "\"" << key << "\" (" << where << ") has no text";
}

TEST(AppTextsTest, KeysAreFoundAsTheCodeWritesThem) {
    EXPECT_EQ(keysOf("\"IN_APP_INPUT_IS_NOT_VALID\""), std::vector<std::string>{"IN_APP_INPUT_IS_NOT_VALID"});
    EXPECT_EQ(keysOf("overdue > 1 ? \"days\" : \"day\""), (std::vector<std::string>{"days", "day"}));
    EXPECT_EQ(keysOf("a ? \"A\" : b ? \"B\" : \"C\""), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(keysOf("platform::format(\"ERROR_CODE_%@\", code)").empty());
    EXPECT_TRUE(keysOf("\"ERROR_CODE_\" + std::to_string(code)").empty());
    EXPECT_TRUE(keysOf("key").empty());
    EXPECT_EQ(firstArgument("\"A, B\" ), rest", 0), "\"A, B\" ");
    EXPECT_EQ(firstArgument("f(\"x\", 1), \"T\")", 0), "f(\"x\", 1)");
}

}  // namespace
