// The drawn-text check on small screens built for it: a text cut on one line
// or over its lines, cut by a view that clips it, another view's text or
// picture over it, and what is not checked (a text wholly
// hidden, a list row's data, data in a label shrunk to its smallest, a field
// being edited scrolled to its caret, a scrolled list's edge). Each fault is shown
// beside the same screen without it, so the check is seen to tell the two
// apart.
#include <gtest/gtest.h>

#include "sim/device/DrawnTextCheck.h"

#include "model/Look.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/testing/UiTestKit.h"

#include <set>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

namespace ui = platform::ui;

const ui::Font kFont = look::book(15);
const std::string kLong = "The money goes to your account when the other person accepts the request";

// One white screen on the key window; views are put on it and the check read.
struct CheckedScreen {
    ui::testing::UiTestEnvironment env;
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window;
    std::set<std::string> appTexts;

    CheckedScreen() {
        screen->view()->setBackgroundColor(ui::Color::whiteColor());
        window = ui::testing::show(screen);
    }

    std::shared_ptr<ui::Label> label(const std::string& text, ui::Rect frame, int lines = 1,
                                     const std::shared_ptr<ui::View>& in = nullptr) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setText(text);
        l->setFont(kFont);
        l->setNumberOfLines(lines);
        (in ? in : screen->view())->addSubview(l);
        return l;
    }

    std::vector<std::string> problems() const {
        return drawnTextProblems(ui::recordApplication(), window->bounds(),
                                 [this](const std::string& text) { return appTexts.count(text) > 0; });
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

double oneLineWidth(const std::string& text) { return ui::TextMeasure::singleLine(text, kFont).width; }

TEST(DrawnTextCheckTest, ALabelsTextCutOnItsOneLineOrOverItsLinesIsTold) {
    const double line = ui::TextMeasure::lineHeight(kFont);
    const double wide = oneLineWidth("Visit the web site");
    struct Case {
        const char* name;
        std::string text;
        ui::Rect frame;
        int lines;
        const char* told;  // null: nothing is told
    };
    const Case cases[] = {
        {"one line that fits", "Visit the web site", {20, 100, wide + 2, 21}, 1, nullptr},
        {"one line a few points too wide", "Visit the web site", {20, 100, wide - 4, 21}, 1, "its line needs"},
        {"wrapped into the lines its box holds", kLong, {20, 100, 200, 4 * line}, 0, nullptr},
        {"wrapped into more lines than its box holds", kLong, {20, 100, 200, 2 * line}, 0,
         "its lines do not all fit its box (20.0, 100.0"},
        {"wrapped into more lines than it may have", kLong, {20, 100, 200, 4 * line}, 2, "do not all fit"},
        {"one line in a box half its height", "Pay a friend", {20, 100, wide + 2, line / 2}, 1,
         "run past its box (20.0, 100.0"},
        {"one line in a box a little lower than its line", "Pay a friend", {20, 100, wide + 2, line - 2}, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedScreen s;
        s.label(c.text, c.frame, c.lines);
        const auto problems = s.problems();
        if (!c.told) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("Label at (20.0, 100.0"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(ui::quoteForDump(c.text) + " cut: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.told), std::string::npos) << problems[0];
    }
}

TEST(DrawnTextCheckTest, ATextHalfUnderAnotherViewsTextOrPictureIsToldAndOneBesideItIsNot) {
    const double width = oneLineWidth("Updating...") + 2;
    {
        CheckedScreen s;
        s.label("Updating...", {20, 100, width, 21});
        s.label("Due", {20 + width / 2, 104, 60, 21});
        const auto problems = s.problems();
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("\"Updating...\" partly covered by the text \"Due\" of Label at"), std::string::npos)
            << problems[0];
    }
    {
        CheckedScreen s;
        s.label("Updating...", {20, 100, width, 21});
        s.label("Due", {20, 121, 60, 21});  // the line below
        EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    }
    {
        // A picture in front of the number, as a card logo drawn over a field's text.
        CheckedScreen s;
        s.label("4925 0000 0000 0004", {20, 100, 200, 21});
        auto logo = std::make_shared<ui::ImageView>(ui::Rect{90, 103, 27, 15});
        logo->setImage(ui::Image::withSize({27, 15}));
        s.screen->view()->addSubview(logo);
        const auto problems = s.problems();
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("partly covered by a picture of ImageView at (90.0, 103.0"), std::string::npos)
            << problems[0];
    }
    {
        // A picture behind all of the text is its ground.
        CheckedScreen s;
        auto bubble = std::make_shared<ui::ImageView>(ui::Rect{10, 95, 240, 31});
        bubble->setImage(ui::Image::withSize({240, 31}));
        s.screen->view()->addSubview(bubble);
        s.label("4925 0000 0000 0004", {20, 100, 200, 21});
        EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    }
    {
        // A logo behind part of it runs into it, as a card's brand into its name.
        CheckedScreen s;
        auto logo = std::make_shared<ui::ImageView>(ui::Rect{10, 100, 40, 21});
        logo->setImage(ui::Image::withSize({40, 21}));
        s.screen->view()->addSubview(logo);
        s.label("MASTERCARD", {30, 100, 200, 21});
        const auto problems = s.problems();
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("\"MASTERCARD\" running into a picture of ImageView at (10.0, 100.0"),
                  std::string::npos)
            << problems[0];
    }
}

TEST(DrawnTextCheckTest, WhatAnOpaqueViewOrPhotoHidesIsNotChecked) {
    const auto cover = [](CheckedScreen& s, ui::Rect frame, double alpha) {
        auto v = std::make_shared<ui::View>(frame);
        v->setBackgroundColor(ui::Color::white(0.2, alpha));
        s.screen->view()->addSubview(v);
    };
    {
        // Cut, and under an opaque panel: nobody sees it.
        CheckedScreen s;
        s.label(kLong, {20, 100, 150, 21});
        cover(s, {0, 90, 320, 200}, 1);
        EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    }
    {
        // Under a see-through panel it shows, and is cut.
        CheckedScreen s;
        s.label(kLong, {20, 100, 150, 21});
        cover(s, {0, 90, 320, 200}, 0.5);
        const auto problems = s.problems();
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("its line needs"), std::string::npos) << problems[0];
    }
    {
        // A see-through dim over the whole screen (the loader's, an alert's):
        // what waits under it is not read.
        CheckedScreen s;
        s.label(kLong, {20, 100, 150, 21});
        cover(s, {0, 0, 320, 568}, 0.5);
        s.label("Loading...", {20, 104, 100, 21});
        EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    }
    for (const bool opaque : {true, false}) {
        // A panel over the right half of a text, with its own text there: an
        // opaque panel hides what the two would share, a clear one does not.
        SCOPED_TRACE(opaque ? "an opaque panel" : "a clear panel");
        CheckedScreen s;
        s.label("Visit the web site", {20, 100, 200, 21});
        auto panel = std::make_shared<ui::View>(ui::Rect{70, 90, 250, 40});
        if (opaque) panel->setBackgroundColor(ui::Color::white(0.9));
        s.screen->view()->addSubview(panel);
        s.label("Due", {0, 10, 60, 21}, 1, panel);
        const auto problems = s.problems();
        if (opaque) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("partly covered by the text \"Due\" of Label at (70.0, 100.0"), std::string::npos)
            << problems[0];
    }
    for (const bool photo : {true, false}) {
        // A photo without a see-through pixel hides the label under it; a
        // drawing that lets it show through lies over it.
        SCOPED_TRACE(photo ? "a photo" : "a see-through picture");
        CheckedScreen s;
        s.label("Visit the web site", {20, 100, 200, 21});
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 90, 320, 40});
        picture->setImage(ui::Image::withPixels(32, 4, std::vector<uint8_t>(32 * 4 * 4, photo ? 255 : 0)));
        s.screen->view()->addSubview(picture);
        const auto problems = s.problems();
        if (photo) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("\"Visit the web site\" partly covered by a picture of ImageView at (0.0, 90.0"),
                  std::string::npos)
            << problems[0];
    }
}

TEST(DrawnTextCheckTest, AListRowsDataMayBeCutButTheAppsOwnTextInARowMayNot) {
    const std::string name = "Fjellsport Nettbutikk Trondheim Sentrum AS";
    const std::string appText = "Transfer to another bank account";
    for (const bool asAppText : {false, true}) {
        SCOPED_TRACE(asAppText ? "the app's text" : "her data");
        CheckedScreen s;
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->setFrame({0, 100, 320, 44});
        s.screen->view()->addSubview(cell);
        const std::string text = asAppText ? appText : name;
        s.appTexts.insert(appText);
        s.label(text, {15, 11, 120, 21}, 1, cell->contentView());
        const auto problems = s.problems();
        if (!asAppText) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find(ui::quoteForDump(appText) + " cut: its line needs"), std::string::npos)
            << problems[0];
    }
    {
        // Outside a row the same data is a text she is meant to read whole.
        CheckedScreen s;
        s.label(name, {15, 111, 120, 21});
        EXPECT_EQ(s.problems().size(), 1u) << joined(s.problems());
    }
}

TEST(DrawnTextCheckTest, DataTooLongForALabelThatShrinksToItsSmallestMayBeCutButNotTheAppsOwnText) {
    // A push's alert is as long as the bank wrote it; the banner's one line
    // shrinks it as far as the label allows, then cuts it.
    const std::string alert =
        "Kari Nordmann asks you for 250 kr for the tickets to the concert in Bergen on Saturday, the dinner "
        "afterwards and the taxi home, and says thank you so much for last time";
    const std::string appText = "Transfer to another bank account";
    struct Case {
        const char* what;
        std::string text;
        bool shrinks;
        double minimumScaleFactor;
        bool told;
    };
    const Case cases[] = {
        {"her data, shrunk to half and cut", alert, true, 0, false},
        {"her data, shrunk to the label's own smallest and cut", alert, true, 0.6, false},
        {"her data in a label that does not shrink", alert, false, 0, true},
        {"the app's own text, shrunk to half and cut", appText, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedScreen s;
        s.appTexts.insert(appText);
        const double width = c.text == appText ? oneLineWidth(appText) / 3 : 270;
        auto label = s.label(c.text, {20, 100, width, 21});
        label->setAdjustsFontSizeToFitWidth(c.shrinks);
        label->setMinimumScaleFactor(c.minimumScaleFactor);
        const auto problems = s.problems();
        if (!c.told) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find(" cut: its line needs"), std::string::npos) << problems[0];
    }
}

TEST(DrawnTextCheckTest, AFieldBeingEditedMayScrollItsTextButAFieldAtRestMayNotCutIt) {
    const std::string address = "kari.nordmann.ostby-ramstad.hansen@epost.com";
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "being edited" : "at rest");
        CheckedScreen s;
        auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 30});
        field->setFont(kFont);
        field->setText(address);
        s.screen->view()->addSubview(field);
        if (editing) {
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        const auto problems = s.problems();
        if (editing) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("TextField at (20.0, 100.0"), std::string::npos) << problems[0];
    }
}

TEST(DrawnTextCheckTest, ATextCutByAClippingViewIsToldButNotAtAScrolledListsEdge) {
    const std::string text = "Delete my profile";
    const double width = oneLineWidth(text) + 2;
    {
        CheckedScreen s;
        auto strip = std::make_shared<ui::View>(ui::Rect{0, 100, 320, 12});
        strip->setClipsToBounds(true);
        s.screen->view()->addSubview(strip);
        s.label(text, {20, 0, width, 21}, 1, strip);
        const auto problems = s.problems();
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("cut: it runs past the edge of View at (0.0, 100.0, 320.0 x 12.0)"),
                  std::string::npos)
            << problems[0];
    }
    {
        CheckedScreen s;
        auto list = std::make_shared<ui::ScrollView>(ui::Rect{0, 100, 320, 12});
        s.screen->view()->addSubview(list);
        s.label(text, {20, 0, width, 21}, 1, list);
        EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    }
}

}  // namespace
}  // namespace kesto::sim
