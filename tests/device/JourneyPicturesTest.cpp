// Pictures of a journey: a returning customer's log-on on the simulated
// device, drawn screen by screen. Every screen the transcript prints has a
// PNG that decodes, has the phone's size at its scale and shows something,
// and the index lists them in order.
#include <gtest/gtest.h>

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyPictures.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/ui/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kesto::sim {
namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(JourneyPicturesTest, EveryScreenOfTheTranscriptIsAPictureOfTheScreen) {
    char folderTemplate[] = "/tmp/kesto-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder(folderTemplate);
    const auto transcriptPath = folder / "transcript.txt";
    std::FILE* transcript = std::fopen(transcriptPath.c_str(), "w");
    ASSERT_NE(transcript, nullptr);
    DeviceOptions options;
    options.scenario = "returning-user";
    options.patience = 120;
    options.picturesFolder = folder / "pictures";
    int result = 0;
    {
        DeviceRun run(options, transcript);
        result = run.run();
    }
    std::fclose(transcript);
    ASSERT_EQ(result, 0) << readText(transcriptPath);

    std::istringstream lines(readText(transcriptPath));
    std::string line;
    int screens = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("--- screen ", 0) == 0) {
            ++screens;
            EXPECT_EQ(line, "--- screen " + std::to_string(screens));
        }
    }
    ASSERT_GE(screens, 3);

    const auto bounds = platform::ui::Screen::mainBounds().size;
    const double scale = platform::ui::Screen::scale();
    const std::string index = readText(options.picturesFolder / "index.html");
    std::size_t lastAt = 0;
    for (int n = 1; n <= screens; ++n) {
        SCOPED_TRACE(n);
        const std::string name = JourneyPictures::fileName(n);
        const auto bytes = platform::FileSystem::readAll((options.picturesFolder / name).string());
        ASSERT_TRUE(bytes.has_value());
        const auto pixels = platform::ImageCodec::decode(*bytes);
        ASSERT_TRUE(pixels.has_value());
        EXPECT_EQ(pixels->width, static_cast<int>(bounds.width * scale));
        EXPECT_EQ(pixels->height, static_cast<int>(bounds.height * scale));
        // A drawn screen, not an empty canvas of one colour.
        std::set<uint32_t> colours;
        for (std::size_t i = 0; i + 3 < pixels->rgba.size() && colours.size() < 20; i += 4) {
            colours.insert(static_cast<uint32_t>(pixels->rgba[i]) << 16 | static_cast<uint32_t>(pixels->rgba[i + 1]) << 8 |
                           pixels->rgba[i + 2]);
        }
        EXPECT_GE(colours.size(), 2u);
        // In the index, after the screen before it.
        const auto at = index.find("src=\"" + name + "\"");
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(at, lastAt);
        lastAt = at;
    }
    EXPECT_FALSE(std::filesystem::exists(options.picturesFolder / JourneyPictures::fileName(screens + 1)));
    EXPECT_NE(index.find("shown: the home tab bar"), std::string::npos) << "the narration beside the pictures";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kesto::sim
