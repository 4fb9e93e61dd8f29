// Every picture the app asks for by name has a drawing of its own: the names
// the app registers, the names its screens ask for in their code (read from
// the sources, so a screen that names a new picture fails here before any
// journey shows a grey box), the texts that name pictures, the walkthrough
// feed's pages and the names made from parts. And every drawing draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "KestoTestData.h"
#include "app/AppMain.h"
#include "app/AppPictures.h"
#include "model/AsyncImageLoader.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/HomeTabBarController.h"

namespace kesto {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

const fs::path kSources = fs::path(KESTO_TEST_DATA_DIR).parent_path();

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The app's texts by key, from the texts file ("KEY" = "text";).
std::map<std::string, std::string> texts() {
    std::map<std::string, std::string> byKey;
    const std::string all = readFile(kSources / "resources" / "Localizable.strings");
    const std::regex pair(R"re("([^"]+)"\s*=\s*"([^"]*)"\s*;)re");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), pair); it != std::sregex_iterator(); ++it)
        byKey[(*it)[1]] = (*it)[2];
    return byKey;
}

// Every picture name the app's code asks for in so many words: the text
// literals inside `Image::named(...)` (a text key inside `localized(...)`
// stands for its text), those given to a field named `imageName`, and every
// icon's name ("icn...").
std::map<std::string, std::string> namesInTheCode() {
    const auto byKey = texts();
    std::map<std::string, std::string> found;  // name -> where
    const std::regex wholeLiteral(R"re(\s*"([^"]+)"\s*)re");
    const std::regex wholeText(R"re(\s*(?:bridge::)?localized\("([^"]+)"\)\s*)re");
    const std::regex branch(R"re([?:]\s*"([^"]+)")re");
    const std::regex field(R"re(imageName\s*=\s*"([^"]+)")re");
    const std::regex icon(R"re("(icn[A-Za-z0-9_]+)")re");
    for (const char* folder : {"app", "foundation", "backend", "model", "shell", "onboarding", "cards", "p2p", "merchant",
                               "splitbill", "profile", "WTDC"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSources / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            const std::string code = readFile(entry.path());
            const std::string where = fs::relative(entry.path(), kSources).string();
            for (std::size_t at = code.find("Image::named("); at != std::string::npos;
                 at = code.find("Image::named(", at + 1)) {
                // The call's argument, up to its closing parenthesis.
                std::size_t end = at + 13;
                for (int depth = 1; end < code.size() && depth > 0; ++end) {
                    if (code[end] == '"') end = code.find('"', end + 1);
                    else if (code[end] == '(') ++depth;
                    else if (code[end] == ')') --depth;
                }
                const std::string argument = code.substr(at + 13, end - at - 14);
                std::smatch whole;
                if (std::regex_match(argument, whole, wholeLiteral)) {
                    found[whole[1]] = where;
                } else if (std::regex_match(argument, whole, wholeText)) {
                    const auto named = byKey.find(whole[1]);
                    found[named == byKey.end() ? std::string(whole[1]) : named->second] = where;
                } else {
                    // One name or another ("a ? "x" : "y""); a name made of
                    // parts is not read here.
                    for (auto it = std::sregex_iterator(argument.begin(), argument.end(), branch);
                         it != std::sregex_iterator(); ++it)
                        found[(*it)[1]] = where;
                }
            }
            for (auto it = std::sregex_iterator(code.begin(), code.end(), field); it != std::sregex_iterator(); ++it)
                found[(*it)[1]] = where;
            // The app's icons are named "icn...": such a text anywhere (a
            // status's picture, a row's picture handed to the row) is one.
            for (auto it = std::sregex_iterator(code.begin(), code.end(), icon); it != std::sregex_iterator(); ++it)
                found[(*it)[1]] = where;
        }
    }
    return found;
}

TEST(AppPicturesTest, EveryNameTheAppAsksForHasADrawing) {
    const auto inCode = namesInTheCode();
    // Not a search that found nothing: the screens name well over a hundred pictures.
    ASSERT_GT(inCode.size(), 60u);
    std::map<std::string, std::string> asked = inCode;
    // Names made from parts: the tabs, the loader's frames, the placeholders
    // of the picture loader's kinds.
    for (const char* tab : {"People", "Groups", "Purchases"}) asked[std::string("navIcn") + tab] = "app/AppMain.cpp";
    for (std::size_t i = 0; i < 3; ++i) asked[HomeTabBarController::selectedImageName(i)] = "shell/HomeTabBarController.cpp";
    for (int frame = 1; frame <= 25; ++frame) asked["morph_shape_" + std::to_string(frame)] = "shell/AppDelegateExtension.cpp";
    for (int type = 1; type <= 8; ++type)
        if (auto name = AsyncImageLoader::placeholderImageName(type); !name.empty()) asked[name] = "model/AsyncImageLoader.cpp";
    // The walkthrough feed's pages, on tall and on 480-point screens.
    const std::string feed = readFile(kSources / "resources" / "getTutorial.xml");
    const std::regex page(R"re(<image>([^<]+)</image>)re");
    for (auto it = std::sregex_iterator(feed.begin(), feed.end(), page); it != std::sregex_iterator(); ++it) {
        asked[(*it)[1]] = "resources/getTutorial.xml";
        asked["iPhone4_" + std::string((*it)[1])] = "resources/getTutorial.xml";
    }
    for (const auto& [name, where] : asked)
        EXPECT_TRUE(AppPictures::drawingOf(name)) << "\"" << name << "\" (" << where << ") has no drawing";

    // What the app registers is what the table draws, every name of it.
    ui::testing::UiTestEnvironment env;
    AppMain::registerImages();
    auto& images = ui::ImageRegistry::shared();
    EXPECT_TRUE(images.namesWithoutDrawing().empty());
    for (const auto& name : AppPictures::names()) {
        const auto image = ui::Image::named(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->drawing(), AppPictures::drawingOf(name)) << name;
        EXPECT_EQ(image->size(), AppPictures::sizeOf(name)) << name;
    }
    EXPECT_TRUE(images.missingNames().empty());
}

TEST(AppPicturesTest, EveryDrawingInksItsBoxAtThePhonesScale) {
    ui::testing::UiTestEnvironment env;
    for (const auto& name : AppPictures::names()) {
        SCOPED_TRACE(name);
        const ui::Size size = AppPictures::sizeOf(name);
        const auto picture = AppPictures::drawingOf(name)->picture(size, static_cast<int>(size.width * 2),
                                                                   static_cast<int>(size.height * 2), std::nullopt);
        ASSERT_TRUE(picture);
        int inked = 0;
        const auto& rgba = picture->pixels();
        for (std::size_t i = 3; i < rgba.size(); i += 4) inked += rgba[i] > 0;
        // Something to see, however small (a one-point line is all ink).
        EXPECT_GT(inked, static_cast<int>(size.width * size.height * 4 / 20)) << "of " << rgba.size() / 4;
    }
}

// The due list writes its badge text over these pictures: their middle is
// left clear of ink (a ring) or white (a calendar leaf), never a glyph the
// text would run into.
TEST(AppPicturesTest, TheDueBadgesLeaveTheirMiddleFreeForTheirText) {
    ui::testing::UiTestEnvironment env;
    for (const char* name : {"icnDue", "icnDuein", "icnExpired", "icnArchived"}) {
        SCOPED_TRACE(name);
        const auto picture = AppPictures::drawingOf(name)->picture({50, 50}, 100, 100, std::nullopt);
        ASSERT_TRUE(picture);
        for (double y = 20; y <= 38; y += 2) {
            for (double x = 15; x <= 35; x += 2) {
                const ui::Color c = ui::testing::colourAt(*picture, {x, y});
                EXPECT_TRUE(c.alpha < 0.05 || ui::testing::sameColour(c, ui::Color::whiteColor()))
                    << "ink at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace kesto
