// The transcript writes every line and screen whole: a NUL, an escape or
// another control character in a text is written as its code point, where
// the line would otherwise end at the NUL or a terminal act on the escape;
// line breaks still part the screen's lines.
#include <gtest/gtest.h>

#include "sim/device/Narration.h"

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiTestKit.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kesto::sim {
namespace {

namespace ui = platform::ui;

using namespace std::string_literals;

// What was written to `file` from its start.
std::string written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) out.append(chunk, got);
    return out;
}

TEST(NarrationTest, ControlCharactersAreWrittenAsTheirCodes) {
    struct Case {
        std::string text;
        std::string written;
    } cases[] = {
        {"Order: B11\0X"s, "Order: B11\\u0000X"},
        {"\x1b[2Jcleared", "\\u001b[2Jcleared"},
        {"tab\there, bell\a, delete\x7f", "tab\\u0009here, bell\\u0007, delete\\u007f"},
        {"a control of the second block \xC2\x9B, a no-break space \xC2\xA0", "a control of the second block \\u009b, a no-break space \xC2\xA0"},
        {"Bjørn \xE2\x80\x8B Ødegård", "Bjørn \xE2\x80\x8B Ødegård"},
        {"a byte that is not UTF-8 \xFF stays", "a byte that is not UTF-8 \xFF stays"},
        {"two\nlines", "two\nlines"},
    };
    for (const auto& c : cases) EXPECT_EQ(transcriptText(c.text), c.written) << c.written;
}

TEST(NarrationTest, ALineWithANulIsWrittenWhole) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Narration narration(file, 1);
    narration.note("the pay screen reads \"Order: B11\0X\"; she looks"s);
    EXPECT_EQ(written(file), "kesto-device: the pay screen reads \"Order: B11\\u0000X\"; she looks\n");
    std::fclose(file);
}

TEST(NarrationTest, AScreenWithANulIsWrittenWhole) {
    ui::testing::UiTestEnvironment env;
    auto screen = std::make_shared<ui::ViewController>();
    auto order = std::make_shared<ui::Label>(ui::Rect{10, 40, 300, 30});
    order->setText("Order: B11\0X"s);
    auto amount = std::make_shared<ui::Label>(ui::Rect{10, 80, 300, 30});
    amount->setText("Kr 150,00");
    screen->view()->addSubview(order);
    screen->view()->addSubview(amount);
    ui::testing::show(screen);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Narration narration(file, 1);
    narration.printIfChanged();
    const std::string transcript = written(file);
    std::fclose(file);
    EXPECT_NE(transcript.find("label \"Order: B11\\u0000X\"\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("label \"Kr 150,00\"\n"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find('\0'), std::string::npos);
    // What the journeys read is the screen as it is.
    EXPECT_NE(narration.screen().find("Order: B11\0X"s), std::string::npos);
}

}  // namespace
}  // namespace kesto::sim
