/*
 * Drives Resources against two kinds of folder: the app's shipped one and a temporary one that a
 * test fills with hand-written tables and property lists. Texts, display name, version and file
 * lookups are asked through the shared main instance or a local one, and problems() then shows
 * which files could not be used. A read file is kept until the folder is set again, so tests write
 * their files before they ask for them. The last test stands apart from the folders and checks how
 * the app's localisations are matched to the phone's languages.
 */
#include "platform/Resources.h"

#include "platform/testing/TemporaryFolder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using platform::Resources;

class ResourcesTest : public ::testing::Test {
protected:
    // The main instance outlives each test, so it is turned away from the temporary folder here,
    // before the fixture's members are destroyed. Without this a later test that expects the
    // shipped folder would still read this one.
    void TearDown() override {
        Resources::resetMain();
    }
    // The stream is a temporary, so it is flushed and closed when the statement ends and the test
    // can read the file on its next line. Writing to an existing name replaces its contents. A
    // stream makes no folders, so a name such as "sub/Info.plist" needs its folder first.
    void write(const std::string& name, const std::string& contents) {
        std::ofstream(folder_ / name, std::ios::binary) << contents;
    }
    platform::testing::TemporaryFolder temporary_{"kesto-resources"};
    // Must stay below temporary_: members are initialised in the order they are declared, and this
    // one asks temporary_ for its path.
    fs::path folder_ = temporary_.path();
};

TEST_F(ResourcesTest, ShippedFolderNamesTheAppAndAnswersMissingKeysWithTheKey) {
    Resources& main = Resources::main();
    EXPECT_EQ(main.folder(), Resources::defaultFolder());
    EXPECT_EQ(main.displayName(), "Kesto");
    EXPECT_FALSE(main.shortVersion().empty());
    EXPECT_EQ(main.text("OK"), "OK");
    EXPECT_EQ(main.text("NO_SUCH_KEY_ANYWHERE"), "NO_SUCH_KEY_ANYWHERE");
    // An unknown table still answers with the key, but unlike a key missing from a known table it
    // is noted as a problem.
    EXPECT_EQ(main.text("YOU_SENT_KR_%@", "NoSuchTable"), "YOU_SENT_KR_%@");
    EXPECT_TRUE(main.pathForResource("Info", "plist").has_value());
    // One problem in all: the unknown table. The missing key asked for above has added none.
    EXPECT_TRUE(main.problems().size() == 1 && main.problems()[0].find("NoSuchTable") != std::string::npos);
}

// A key given twice in a shipped table silently takes the later text (once a
// conversation with a person was titled with the purchases' text).
TEST_F(ResourcesTest, EveryShippedTableGivesEachKeyOnce) {
    // Counted so that a folder without any tables fails the test instead of passing with nothing
    // checked.
    size_t tables = 0;
    for (const auto& entry : fs::directory_iterator(Resources::defaultFolder())) {
        if (entry.path().extension() != ".strings") continue;
        ++tables;
        std::ifstream in(entry.path());
        std::map<std::string, int> lines;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // An entry is taken to start with a quote in the first column; comments, blank lines
            // and indented lines are passed over.
            if (line.empty() || line[0] != '"') continue;
            const auto end = line.find('"', 1);
            if (end == std::string::npos) continue;
            // For a line that starts with "OK" in quotes, the closing quote is at index 3, so two
            // characters from index 1 give OK.
            const auto key = line.substr(1, end - 1);
            // emplace leaves an existing key alone and returns its entry, so a repeat is reported
            // against the line that gave the key first.
            const auto [earlier, fresh] = lines.emplace(key, number);
            EXPECT_TRUE(fresh) << entry.path().filename() << ": \"" << key << "\" on lines " << earlier->second
                               << " and " << number;
        }
    }
    EXPECT_GT(tables, 0u);
}

TEST_F(ResourcesTest, ReadsTextsWithEscapesAndCommentsFromAnotherFolder) {
    write("Localizable.strings",
          "/* block\n comment */\n"
          "\"GREETING\" = \"Hei \\\"du\\\"\\n\"; // trailing comment\n"
          "\"KR\"=\"kr\";\n"
          "\"UNICODE\" = \"Bj\\u00f8rn \\\\ \\t end\";\n"
          "\"Loading...\" = \"Loading...\";\n");
    write("Info.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleDisplayName</key><string>Test App</string>"
          "<key>CFBundleShortVersionString</key><string>2.5</string></dict></plist>");
    write("getTutorial.xml", "<rss/>");
    Resources::setMainFolder(folder_);
    Resources& main = Resources::main();
    EXPECT_EQ(main.text("GREETING"), "Hei \"du\"\n");
    EXPECT_EQ(main.text("KR"), "kr");
    EXPECT_EQ(main.text("UNICODE"), "Bjørn \\ \t end");
    EXPECT_EQ(main.text("Loading..."), "Loading...");
    EXPECT_EQ(main.text("OK"), "OK");
    EXPECT_EQ(main.displayName(), "Test App");
    EXPECT_EQ(main.shortVersion(), "2.5");
    EXPECT_FALSE(main.infoValue("UIApplicationExitsOnSuspend").has_value());
    EXPECT_EQ(main.pathForResource("getTutorial", "xml"), folder_ / "getTutorial.xml");
    // With an empty extension the name is taken as it stands, its own ending included.
    EXPECT_EQ(main.pathForResource("getTutorial.xml", ""), folder_ / "getTutorial.xml");
    EXPECT_FALSE(main.pathForResource("getTutorial", "json").has_value());
    EXPECT_FALSE(main.pathForResource("", "xml").has_value());
    // A name is a file of the folder itself, never a path (which could climb
    // out of it with "..").
    fs::create_directories(folder_ / "sub");
    // The file is really there, so the refusal below comes from the slash in the name and not from
    // a missing file.
    write("sub/Info.plist", "<plist><dict/></plist>");
    EXPECT_FALSE(main.pathForResource("sub/Info", "plist").has_value());
    // This path climbs out and comes straight back to getTutorial.xml, which exists, so a plain
    // check for existence would have found it.
    EXPECT_FALSE(main.pathForResource("../" + folder_.filename().string() + "/getTutorial", "xml").has_value());
    // Lookups that find nothing are ordinary answers and leave no problem behind.
    EXPECT_TRUE(main.problems().empty());

    // Back to the shipped folder: the cached texts of the other folder are gone.
    Resources::resetMain();
    // The reference taken before the reset is used again here, so resetMain has to change the
    // shared object in place, not replace it.
    EXPECT_EQ(main.text("GREETING"), "GREETING");
    EXPECT_EQ(main.displayName(), "Kesto");
}

TEST_F(ResourcesTest, MalformedFilesAreReportedAndKeysStillAnswer) {
    write("Localizable.strings", "\"A\" = \"first\";\n\"B\" = \"second\"\n\"C\" = \"third\";\n");
    write("Info.plist", "<plist><dict><key>CFBundleDisplayName</key></dict></plist>");
    Resources resources(folder_);
    EXPECT_EQ(resources.text("A"), "first");
    EXPECT_EQ(resources.text("B"), "B");
    EXPECT_EQ(resources.text("C"), "C");
    EXPECT_EQ(resources.displayName(), "");
    const auto problems = resources.problems();
    // Three texts were asked for, yet the broken table is reported once. An ASSERT is used because
    // the next lines index the list.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("line 3"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Info.plist"), std::string::npos) << problems[1];
}

TEST_F(ResourcesTest, PropertyListsAreReadOnceUntilTheFolderChanges) {
    const std::string first =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>login</key><string>v1/login</string></dict></plist>";
    write("Endpoints.plist", first);
    write("Broken.plist", "<plist><dict><key>login</key></dict></plist>");
    Resources resources(folder_);
    auto list = resources.propertyList("Endpoints");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->get("login"), platform::Value("v1/login"));

    // A later change of the file is not seen: the list was read once.
    write("Endpoints.plist", "<plist><dict><key>login</key><string>v2/login</string></dict></plist>");
    EXPECT_EQ(resources.propertyList("Endpoints")->get("login"), platform::Value("v1/login"));
    // Pointing the instance at a folder (even the same one) reads it again.
    resources.setFolder(folder_);
    EXPECT_EQ(resources.propertyList("Endpoints")->get("login"), platform::Value("v2/login"));

    EXPECT_FALSE(resources.propertyList("Missing").has_value());
    EXPECT_FALSE(resources.propertyList("../Endpoints").has_value());
    EXPECT_FALSE(resources.propertyList("Broken").has_value());
    const auto problems = resources.problems();
    // The absent list and the name with ".." gave no value and no problem; the one entry is for
    // the file that exists but cannot be parsed.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Broken.plist"), std::string::npos) << problems[0];
}

}  // namespace

namespace {

TEST(PreferredLocalizations, TheAppsOwnLocalisationsInThePhonesOrder) {
    const std::vector<std::string> app{"en", "nb"};
    // A phone language matches with or without its region, whatever its case or separator:
    // {"sv-SE", "NB_no"} skips Swedish and gives {"nb"}. The development region steps in when
    // nothing matches, as for {"de-DE"} or an empty list.
    struct Case {
        std::vector<std::string> phone;
        std::vector<std::string> preferred;
    } cases[] = {
        {{"nb-NO", "en-GB"}, {"nb", "en"}},
        {{"en-GB", "nb-NO"}, {"en", "nb"}},
        {{"da-DK", "en-US"}, {"en"}},
        {{"sv-SE", "NB_no"}, {"nb"}},
        {{"de-DE"}, {"en"}},
        {{}, {"en"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.phone));
        EXPECT_EQ(platform::preferredLocalizationsFrom(app, c.phone, "en"), c.preferred);
    }
    EXPECT_EQ(platform::preferredLocalizationsFrom({"nb-NO", "en"}, {"nb-NO"}, "en"),
              (std::vector<std::string>{"nb-NO"}))
        << "a whole match";
    EXPECT_EQ(platform::preferredLocalizationsFrom({"nb"}, {"de"}, "en"), (std::vector<std::string>{"nb"}))
        << "without the development region among them, the app's first";
    // The shipped app: English (its development region) and Norwegian Bokmål.
    EXPECT_EQ(Resources::main().localizations(), app);
    EXPECT_EQ(Resources::main().preferredLocalizations({"da", "nb-NO"}), (std::vector<std::string>{"nb"}));
}

}  // namespace
