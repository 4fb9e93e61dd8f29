/*
 * Checks the web view delegate from both sides: its lenient JSON reader on its own, then the path
 * from a wtdc: address in a page to a stored analytics event. The bridge test needs an installed
 * analytics setup and drains the manager's queue before it looks at the store.
 */
#include "WTDC/WTDCManager.h"
#include "WTDC/WTUIWebViewDelegate.h"
#include "WTDC/testing/AnalyticsInstall.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::AnalyticsInstall;
using testing::pairIn;

TEST(WTBridgeTest, TheReaderAnswersItsErrorsByName) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The numbers in two of the messages are character codes: 125 is the closing brace and 93 the
    // closing bracket. The last row shows a nesting limit, since a long run of brackets gives a
    // syntax error where a single one gives an early end.
    const Case cases[] = {
        {"[\"open", "Unterminated string"},
        {"[", "Unexpected end of JSON stream"},
        {"[1] 2", "Unprocessed tokens"},
        {"{{\"a\":1}:2}", "Dictionary keys should be strings"},
        {"{\"a\" 1}", "Expected colon between object key and value"},
        {"{\"a\":}", "Expected object value"},
        {"[1 }", "Expected comma or end of array, intstead got 125"},
        {"{\"a\":1 ]", "Expected comma or end of object, intstead got 93"},
        {",", "Syntax error"},
        {"", "Unexpected end of JSON stream"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "Syntax error"},
    };
    WTUIWebViewDelegate reader;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(reader.parseJson(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Single quotes, a doubled comma and a missing comma are all accepted, and the input still yields
// exactly five elements. Numbers, true and null stay text, and the backslash of an escape is kept.
TEST(WTBridgeTest, TheReaderKeepsWordsAndEscapesAsText) {
    WTUIWebViewDelegate reader;
    std::string error;
    const auto value = reader.parseJson("['a b', 42, true ,, \"x\\\"y\" {\"k\": null}]", error);
    ASSERT_TRUE(value) << error;
    const auto& array = *value->array();
    ASSERT_EQ(array.size(), 5u);
    EXPECT_EQ(*array[0].text(), "a b");
    EXPECT_EQ(*array[1].text(), "42");
    EXPECT_EQ(*array[2].text(), "true");
    EXPECT_EQ(*array[3].text(), "x\\\"y");
    EXPECT_EQ(*(*array[4].object())[0].value.text(), "null");
}

TEST(WTBridgeTest, APagesCallBecomesAnEventAndNeverALoad) {
    AnalyticsInstall install;
    WTUIWebViewDelegate bridge;
    EXPECT_TRUE(bridge.shouldStartLoad("https://www.kesto.test/help"));
    const std::string call =
        "wtdc:track?%5B%22onScreenView%22%2C%5B%22%2Fscreen%2FCart%22%2C%22Cart%22%2C%22view%22%2C%7B%22"
        "campaign%22%3A%22spring%22%7D%2C%22Shop%22%5D%5D";
    // Decoded, the call is an array of the method name and its arguments: path, title, event type,
    // an object of extra pairs and a content group. False tells the web view not to load it.
    EXPECT_FALSE(bridge.shouldStartLoad(call));
    auto manager = WTDCManager::sharedInstance();
    manager->drainEventQueue();
    auto stored = install.storedEvents();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].rfind("dcsuri=%2Fscreen%2FCart&WT.ti=Cart&", 0), 0u);
    EXPECT_EQ(pairIn(stored[0], "WT.sys"), "screen");
    EXPECT_EQ(pairIn(stored[0], "WT.ev"), "view");
    EXPECT_EQ(pairIn(stored[0], "WT.cg_n"), "Shop");
    EXPECT_EQ(pairIn(stored[0], "campaign"), "spring");

    // Calls of any other shape are refused, and nothing is tracked.
    for (const char* refused : {"wtdc:x?%5B", "wtdc:x?%ZZ", "wtdc:x?%5B%22onScreenView%22%5D", "wtdc:x?42",
                                "wtdc:x?%5B%22onNothing%22%2C%5B%5D%5D", "wtdc:x",
                                "wtdc:x?%5B%22onProductView%22%2C%5B%22%2Fp%22%5D%5D",
                                "wtdc:x?%5B%22onScreenView%22%2C%5B%5B1%5D%2C%7B%7D%5D%5D"}) {
        EXPECT_FALSE(bridge.shouldStartLoad(refused)) << refused;
    }
    manager->drainEventQueue();
    // Still the one event from the accepted call.
    EXPECT_EQ(install.storedEvents().size(), 1u);
}

}  // namespace
}  // namespace kesto
