/*
 * Checks how an event collects named pairs and writes them out as one string of name=value parts
 * joined by "&", which starts with the path and the description. Factories build the event or
 * return nothing, setValue adds or removes pairs within length limits, and valueFor and
 * description give the values back percent-encoded. Most tests hold an AnalyticsInstall for their
 * whole length, since it supplies the surroundings an event is built from. The launch event also
 * reads a URL handed to the shared manager beforehand.
 */
#include "WTDC/WTEvent.h"
#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/testing/AnalyticsInstall.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::AnalyticsInstall;
using testing::pairIn;

TEST(WTEventTest, ValuesArePercentEncodedOverTheirUtf8Bytes) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Letters, digits and the marks - _ . * , pass unchanged. Other bytes become % and two
    // upper-case hex digits, one group a byte, so the two-byte "\xC3\xB8" gives two groups and the
    // three-byte "\xE2\x82\xAC" gives three.
    const Case cases[] = {
        {"a b", "a%20b"},       {"a&b", "a%26b"},         {"a=b", "a%3Db"},   {"-_.*,", "-_.*,"},
        {"\xC3\xB8", "%C3%B8"}, {"~!@$()+':;?/", "%7E%21%40%24%28%29%2B%27%3A%3B%3F%2F"},
        {"Az09", "Az09"},       {"\xE2\x82\xAC", "%E2%82%AC"},
    };
    for (const auto& c : cases) EXPECT_EQ(WTEvent::EncodeValue(c.text), c.encoded) << c.text;
}

TEST(WTEventTest, PathAndDescriptionAreEncodedInTheEventString) {
    AnalyticsInstall install;
    auto event = WTEvent::initWithEventPath(std::string("screen/home page"), std::string("Home & away=1"));
    ASSERT_TRUE(event);
    // The missing leading slash is added, and eventPath() gives the path unencoded; encoding shows
    // up in the description string.
    EXPECT_EQ(event->eventPath(), "/screen/home page");
    const std::string text = event->description();
    EXPECT_EQ(text.rfind("dcsuri=%2Fscreen%2Fhome%20page&WT.ti=Home%20%26%20away%3D1&", 0), 0u) << text;
    // The length counts encoded characters, so a space costs three.
    EXPECT_EQ(event->descriptionLength(), text.size());
    EXPECT_EQ(pairIn(text, "WT.co"), "yes");
    EXPECT_EQ(pairIn(text, "WT.a_nm"), "Kesto");
    EXPECT_EQ(pairIn(text, "WT.ets"), "1500000000000");
    EXPECT_EQ(pairIn(text, "WT.ct"), "ReachableViaWiFi");
    EXPECT_EQ(pairIn(text, "WT.sr"), "640x1136");
}

TEST(WTEventTest, BlankPathsAndDescriptionsMakeNoEvent) {
    AnalyticsInstall install;
    EXPECT_FALSE(WTEvent::initWithEventPath(std::string("   \n"), std::string("x")));
    EXPECT_FALSE(WTEvent::initWithEventPath(std::nullopt, std::string("x")));
    EXPECT_FALSE(WTEvent::initWithEventPath(std::string("/x"), std::string("\t")));
    // Here the path and title are fine, and the factory still returns nothing: blank or absent
    // later arguments can stop an event too.
    EXPECT_FALSE(WTEvent::eventForAdClick(std::string("/ad"), std::string("Ad"), std::nullopt, std::string(" ")));
    EXPECT_FALSE(WTEvent::eventForSearchEvent(std::string("/s"), std::string("S"), std::nullopt, std::string("q"),
                                              std::nullopt));
}

TEST(WTEventTest, NamesAndValuesAreHeldWithinTheirLimits) {
    AnalyticsInstall install;
    auto event = WTEvent::initWithEventPath(std::string("/x"), std::string("X"));
    ASSERT_TRUE(event);
    struct Case {
        size_t nameLength;
        size_t valueLength;
        bool stored;
    };
    // Each limit is tried at its last accepted length and one above it, with the other length kept
    // at 1. The letters used encode to themselves, so these cases do not tell whether lengths are
    // counted before or after encoding.
    const Case cases[] = {{64, 1, true}, {65, 1, false}, {1, 512, true}, {1, 513, false}};
    char letter = 'a';
    for (const auto& c : cases) {
        auto fresh = WTEvent::initWithEventPath(std::string("/x"), std::string("X"));
        const std::string name = std::string(c.nameLength, letter++);
        fresh->setValue(std::string(c.valueLength, 'v'), name);
        EXPECT_EQ(fresh->isKeySet(name), c.stored) << c.nameLength << " / " << c.valueLength;
    }
    // "" removes a pair, an absent value leaves it.
    event->setValue(std::string("view"), 11);
    // Index 11 stands for the name WT.ev, so a value set by number is read back by name.
    EXPECT_EQ(event->valueFor("WT.ev"), "view");
    event->setValue(std::nullopt, "WT.ev");
    EXPECT_EQ(event->valueFor("WT.ev"), "view");
    event->setValue(std::string(""), "WT.ev");
    EXPECT_FALSE(event->isKeySet("WT.ev"));
    // Index 20 names nothing.
    event->setValue(std::string("x"), 20);
    // Had the pair been added under any name, "=x&" would appear. The event's own path "%2Fx" and
    // title "X" do not match that text.
    EXPECT_EQ(event->description().find("=x&"), std::string::npos);
}

TEST(WTEventTest, TheWholeEventStaysWithin4096Characters) {
    AnalyticsInstall install;
    // Counts the name and value of the last pair, without its "=" and "&": 4090 + 6 is still
    // accepted, 4090 + 7 is not.
    for (size_t pairLength : {6u, 7u}) {
        auto event = WTEvent::initWithEventPath(std::string("/x"), std::string("X"));
        // Fill up to exactly 4090 characters with pairs of at most 512-character values.
        int index = 0;
        while (event->descriptionLength() < 4090) {
            const size_t room = 4090 - event->descriptionLength();
            const std::string name = "p" + std::to_string(index++);
            // A new pair adds name + value + "=" + "&".
            if (room < name.size() + 3) {
                // With less room, no value of at least one character fits: the subtraction below
                // would give 0, and an empty value adds nothing, or wrap round to a huge size.
                ASSERT_TRUE(false) << "cannot fill to 4090 exactly";
            }
            // The last pair takes exactly what is left: with 300 characters of room and the name
            // "p3", the value is 296 long, and 2 + 296 + 2 = 300.
            const size_t value = std::min<size_t>(500, room - name.size() - 2);
            event->setValue(std::string(value, 'v'), name);
        }
        ASSERT_EQ(event->descriptionLength(), 4090u);
        event->setValue(std::string(pairLength - 3, 'w'), "zzz");
        EXPECT_EQ(event->isKeySet("zzz"), pairLength == 6) << pairLength;
    }
}

TEST(WTEventTest, FactoriesSetTheirPairs) {
    AnalyticsInstall install;
    auto impression = WTEvent::eventForAdImpression(std::string("/ads"), std::string("Ads"), std::nullopt,
                                                    std::vector<std::string>{"a", "b", "c"});
    ASSERT_TRUE(impression);
    EXPECT_EQ(impression->valueFor("WT.a_an"), "a%3Bb%3Bc");
    // One "1" for each of the three ads, joined by ";" and then encoded as %3B.
    EXPECT_EQ(impression->valueFor("WT.a_ai"), "1%3B1%3B1");
    EXPECT_EQ(impression->valueFor("WT.sys"), "adimpression");

    auto unknown = WTEvent::eventForAppLaunch(7);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->valueFor("WT.sys"), "unknown");
    EXPECT_EQ(unknown->eventDescription(), "Kesto");
    EXPECT_FALSE(unknown->isKeySet("DCS.dcsref"));

    // This has to come after the check that DCS.dcsref is unset, because later launch events take
    // their referrer from this URL. The bare "x" without a value must not disturb the reading of
    // dcsref.
    WTDCManager::sharedInstance()->takeVisitOver("kesto://open?dcsref=partner&x");
    auto byUrl = WTEvent::eventForAppLaunch(0);
    EXPECT_EQ(byUrl->valueFor("WT.sys"), "startup_url");
    EXPECT_EQ(byUrl->valueFor("DCS.dcsref"), "partner");

    auto exit = WTEvent::eventForAppExit();
    EXPECT_EQ(exit->eventPath(), "/application/terminate");
    EXPECT_EQ(exit->valueFor("WT.sys"), "exit");
    EXPECT_EQ(exit->valueFor("WT.dl"), "61");

    auto screen = WTEvent::eventForScreenView(std::string("/screen/Cart"), std::string("Cart"), std::string("view"),
                                              std::string("Shop"));
    EXPECT_EQ(screen->valueFor("WT.sys"), "screen");
    EXPECT_EQ(screen->valueFor("WT.ev"), "view");
    EXPECT_EQ(screen->valueFor("WT.cg_n"), "Shop");
    EXPECT_EQ(screen->valueFor("WT.dl"), "0");
    // Zero repeats give an empty string, with no stray separator.
    EXPECT_EQ(WTEvent::RepeatAndJoin("1", ";", 0), "");
}

}  // namespace
}  // namespace kesto
