/*
 * Tests how the analytics settings are checked, read and overridden. The static checks and the
 * setting makers are tried directly; the other tests set up an AnalyticsInstall with chosen
 * shipped settings and then read them through WTConfig or the WTDC facade. The install comes first
 * in each of those because it provides the settings and the documents folder that the code under
 * test uses. The persisted overrides live in a property list in the WT folder below the documents.
 */
#include "WTDC/WTConfig.h"
#include "WTDC/WTConfigSetting.h"
#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/testing/AnalyticsInstall.h"

#include "platform/FileSystem.h"
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::AnalyticsInstall;

// Starts from the typical settings and replaces a single key, so a case that behaves differently
// can only do so because of that key.
platform::Value settingsWith(const std::string& key, platform::Value value) {
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set(key, std::move(value));
    return settings;
}

TEST(WTConfigTest, TheFourChecksAcceptOnlyWhatTheyShould) {
    struct Case {
        const char* text;
        bool dcsId;
        bool url;
    };
    // Each text goes through both checks, so the ids also prove that the address check refuses
    // them and the other way round. Each faulty id breaks one rule: length 30, the dcs prefix or
    // the underscore. An address may use http or https, a port and a closing slash, but its path
    // has to be exactly v1.
    const Case cases[] = {
        {"dcskesto0phone0app00000_000001", true, false},   // 30, "dcs", "_"
        {"dcskesto0phone0app0000_000001", false, false},   // 29
        {"dcskesto0phone0app000000_000001", false, false}, // 31
        {"xcskesto0phone0app00000_000001", false, false},  // not "dcs"
        {"dcskesto0phone0app0000000000001", false, false}, // no "_"
        {"https://collector.kesto.test/v1", false, true},
        {"https://collector.kesto.test:8443/v1/", false, true},
        {"http://10.0.0.1/v1", false, true},
        {"https://collector.kesto.test/v2", false, false},
        {"https://collector.kesto.test/v1/events", false, false},
        {"ftp://collector.kesto.test/v1", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WTConfig::isValidDcsId(c.text), c.dcsId) << c.text;
        EXPECT_EQ(WTConfig::isValidDcUrl(c.text), c.url) << c.text;
    }
    // Both ends of the range from 0 to 100 are valid.
    for (int value : {0, 30, 100}) EXPECT_TRUE(WTConfig::isValidBatteryThreshold(value)) << value;
    for (int value : {-1, 101}) EXPECT_FALSE(WTConfig::isValidBatteryThreshold(value)) << value;
    EXPECT_TRUE(WTConfig::isValidIdMethod("vendor_id"));
    EXPECT_TRUE(WTConfig::isValidIdMethod("custom_id"));
    // The comparison is case-sensitive.
    EXPECT_FALSE(WTConfig::isValidIdMethod("Vendor_ID"));
    EXPECT_FALSE(WTConfig::isValidIdMethod("device_id"));
}

TEST(WTConfigTest, EachShorterSettingMakerChecksOnlyTheFormItNames) {
    // Each check refuses one probe value; the maker sets only the check it names.
    const auto refuseText = [](const std::string& v) { return v != "refused"; };
    const auto refuseInt = [](int32_t v) { return v >= 0; };
    const auto refuseNumber = [](int64_t v) { return v >= 0; };
    // The three flags are the expected answers to the refused probe of each form. Exactly one is
    // false in each row, because a form without a check of its own accepts any value.
    struct Case {
        const char* name;
        WTConfigSetting setting;
        bool text, integer, number;
    } cases[] = {
        {"text", WTConfigSetting::initWithKey_defaultValue_validateString("wt_dc_a", "x", refuseText), false, true,
         true},
        {"integer", WTConfigSetting::initWithKey_defaultValue_validateInt("wt_dc_b", "1", refuseInt), true, false,
         true},
        {"number", WTConfigSetting::initWithKey_defaultValue_validateNumber("wt_dc_c", "2", refuseNumber), true, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.setting.acceptsString("refused"), c.text);
        EXPECT_EQ(c.setting.acceptsInt(-1), c.integer);
        EXPECT_EQ(c.setting.acceptsNumber(-1), c.number);
        // A value that passes must be accepted in all three forms, which rules out a check that
        // simply refuses everything.
        EXPECT_TRUE(c.setting.acceptsString("fine"));
        EXPECT_TRUE(c.setting.acceptsInt(1));
        EXPECT_TRUE(c.setting.acceptsNumber(1));
    }
    EXPECT_EQ(cases[1].setting.key, "wt_dc_b");
    EXPECT_EQ(cases[1].setting.defaultValue, "1");
}

// A failed check gives the default and not the nearest valid value: 101 and -1 both become 30,
// while 0 is kept. Numbers may be shipped as text, and "45 minutes" reads as 45. The v2 address
// and device_id are read as they stand, although the static checks refuse both.
TEST(WTConfigTest, ShippedSettingsAreReadWithTheirDefaultsAndChecks) {
    struct Case {
        const char* key;
        platform::Value shipped;
        std::function<void(const WTConfig::Values&)> check;
    };
    const std::vector<Case> cases = {
        {"wt_dc_dcsid", "dcs_too_short", [](const auto& v) { EXPECT_EQ(v.dcsId, "NO DCSID PROVIDED"); }},
        {"wt_dc_url", "https://collector.kesto.test/v2",
         [](const auto& v) { EXPECT_EQ(v.dcUrlPath, "https://collector.kesto.test/v2"); }},
        {"wt_dc_charge_threshold_minimum", 101, [](const auto& v) { EXPECT_EQ(v.batteryThresholdPercent, 30); }},
        {"wt_dc_charge_threshold_minimum", -1, [](const auto& v) { EXPECT_EQ(v.batteryThresholdPercent, 30); }},
        {"wt_dc_charge_threshold_minimum", 0, [](const auto& v) { EXPECT_EQ(v.batteryThresholdPercent, 0); }},
        {"wt_dc_charge_threshold_minimum", "100", [](const auto& v) { EXPECT_EQ(v.batteryThresholdPercent, 100); }},
        {"wt_dc_id_method", "Vendor_ID", [](const auto& v) { EXPECT_EQ(v.idMethod, "vendor_id"); }},
        {"wt_dc_id_method", "device_id", [](const auto& v) { EXPECT_EQ(v.idMethod, "device_id"); }},
        {"wt_dc_session_timeout", "45 minutes", [](const auto& v) { EXPECT_EQ(v.sessionTimeout, 45); }},
        {"wt_dc_debug", "yes", [](const auto& v) { EXPECT_TRUE(v.loggingEnabled && v.dcsVerboseEnabled); }},
        {"wt_dc_enabled", "0", [](const auto& v) { EXPECT_FALSE(v.trackingEnabled); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.shipped.describe());
        // Built anew for each case and gone at the end of the pass, so no setting carries over
        // into the next case or into the install below the loop.
        AnalyticsInstall install(settingsWith(c.key, c.shipped));
        WTConfig config(install.documents());
        c.check(config.values());
    }
    // The second half reads the typical settings with nothing replaced.
    AnalyticsInstall install;
    WTConfig config(install.documents());
    const auto v = config.values();
    EXPECT_EQ(v.sessionTimeout, 30);
    EXPECT_EQ(v.sessionMaximum, 480);
    EXPECT_EQ(v.datasourcetimezone, -8);
    EXPECT_EQ(v.maxQueueSize, 10000);
    EXPECT_EQ(v.maxRetryCount, 5);
    EXPECT_EQ(v.idMethod, "vendor_id");
}

// An install given no settings stands for a bundle without the shipped file. The override file
// says YES, so tracking could only come out as on if that file were read. The id is empty here,
// unlike the placeholder text that a malformed shipped id produces.
TEST(WTConfigTest, WithoutTheShippedFileTrackingStaysOffAndTheOverridesAreNotRead) {
    AnalyticsInstall install(std::nullopt);
    std::filesystem::create_directories(install.documents() / "WT");
    platform::FileSystem::writeAtomically(install.documents() / "WT" / "PersistedConfig.plist",
                                          *platform::PropertyList::write(platform::Value::object({{"wt_dc_enabled", "YES"}})));
    // The config is given the very folder that holds the override file, so the file is within its
    // reach and still has no effect.
    WTConfig config(install.documents() / "WT");
    EXPECT_FALSE(config.trackingEnabled());
    EXPECT_EQ(config.dcsId(), "");
    EXPECT_TRUE(install.logged("[Voduzuzer] Error: unable to load Voduzuzer.plist. Tracking will not work without "
                               "this file in your application bundle."));
}

// Covers two ways of having no value: the name is missing altogether, while the version still
// holds the template's placeholder text. Both are taken from the bundle instead.
TEST(WTConfigTest, AppNameAndVersionFallBackToTheBundle) {
    auto settings = AnalyticsInstall::typicalSettings();
    settings.remove("wt_dc_app_name");
    settings.set("wt_dc_app_version", "YOUR_APPLICATION_VERSION_HERE");
    AnalyticsInstall install(settings);
    WTConfig config(install.documents());
    EXPECT_EQ(config.appName(), "Kesto");
    EXPECT_EQ(config.appVersion(), "7");
}

// The second argument of the setters asks for the value to be persisted. A change takes effect at
// once and is also written to the file, where numbers and flags are stored as text: 200 as "200",
// false as "NO" and true as "YES".
TEST(WTConfigTest, APersistedValueWinsOverTheShippedOneAtTheNextStart) {
    AnalyticsInstall install;
    EXPECT_TRUE(WTDC::WT_DC_ENABLED());
    EXPECT_TRUE(WTDC::set_WT_DC_ENABLED(false, true));
    EXPECT_TRUE(WTDC::set_WT_DC_SESSION_TIMEOUT(200, true));
    EXPECT_TRUE(WTDC::set_WT_DC_DEBUG(true, true));
    EXPECT_EQ(WTDC::WT_DC_SESSION_TIMEOUT(), 200);
    // Turning on debug turns on verbose output as well.
    EXPECT_TRUE(WTDC::DCSVerbose());

    auto file = platform::PropertyList::readFile(install.documents() / "WT" / "PersistedConfig.plist");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value->get("wt_dc_session_timeout"), platform::Value("200"));
    EXPECT_EQ(file.value->get("wt_dc_enabled"), platform::Value("NO"));
    EXPECT_EQ(file.value->get("wt_dc_debug"), platform::Value("YES"));

    // Without the restart, the checks below would pass on the values still in memory and say
    // nothing about reading the file back.
    install.restart();
    EXPECT_FALSE(WTDC::WT_DC_ENABLED());
    EXPECT_EQ(WTDC::WT_DC_SESSION_TIMEOUT(), 200);
    EXPECT_TRUE(WTDC::WT_DC_DEBUG());
}

// A refused value returns false and leaves the earlier one in place, as the reads after each
// refusal show. An accepted one passed with false as the second argument holds for the running app
// alone.
TEST(WTConfigTest, TheFacadeRefusesAnInvalidDataSourceOrAddress) {
    AnalyticsInstall install;
    // These two calls ask for persistence and are refused, while the accepted calls below do not
    // ask for it. The final check that no file exists rests on both.
    EXPECT_FALSE(WTDC::set_WT_DC_DCSID(std::string("dcs_short"), true));
    EXPECT_FALSE(WTDC::set_WT_DC_DCSID(std::nullopt, true));
    EXPECT_EQ(WTDC::WT_DC_DCSID(), "dcskesto0phone0app00000_000001");
    EXPECT_TRUE(WTDC::set_WT_DC_DCSID(std::string("dcsanother0phone0app000_000002"), false));
    EXPECT_EQ(WTDC::WT_DC_DCSID(), "dcsanother0phone0app000_000002");
    EXPECT_FALSE(WTDC::set_WT_DC_URL(std::string("https://collector.kesto.test/v2"), false));
    EXPECT_EQ(WTDC::WT_DC_URL(), "https://collector.kesto.test:8443/v1");
    EXPECT_FALSE(WTDC::set_WT_DC_APP_NAME(std::nullopt, false));
    // The setter applies no upper limit: 150 is accepted and read back, whereas a shipped 101 is
    // replaced by the default of 30.
    EXPECT_TRUE(WTDC::set_WT_DC_CHARGE_THRESHOLD_MINIMUM(150, false));
    EXPECT_EQ(WTDC::WT_DC_CHARGE_THRESHOLD_MINIMUM(), 150);
    // Nothing was persisted: the override file was never written.
    EXPECT_FALSE(std::filesystem::exists(install.documents() / "WT" / "PersistedConfig.plist"));
}

}  // namespace
}  // namespace kesto
