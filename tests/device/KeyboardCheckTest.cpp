// The keyboard check on small screens built for it: the keyboard up with its
// input in the window or gone from it, and a label, button or field above,
// under or partly under the keyboard, beside what the check leaves alone (a
// hidden label, a list row's label, a scroll view's content, a label an
// opaque view hides). Each fault is shown beside the same screen without it.
#include <gtest/gtest.h>

#include "sim/device/KeyboardCheck.h"

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/testing/UiTestKit.h"

#include <functional>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

namespace ui = platform::ui;

// A list of one row that holds a label at `labelY` in the row.
class OneRowList : public ui::ViewController, public ui::TableViewDataSource {
public:
    // The table is built with its frame here but joins the view tree only in viewDidLoad, so a
    // test picks where in the window the rows fall through this one rectangle.
    explicit OneRowList(ui::Rect frame) : table(std::make_shared<ui::TableView>(frame)) {}
    std::shared_ptr<ui::TableView> table;
    // Null until the table asks for its cell, then the label made by the latest request. A test
    // has to lay the screen out before it reads this.
    std::shared_ptr<ui::Label> rowLabel;

    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::whiteColor());
        // With the test's list frame starting at 330, the single row spans 330 to 410 in the
        // window, wholly within the keyboard's area but for its first two points.
        table->setRowHeight(80);
        table->setDataSource(sharedAs<ui::TableViewDataSource>());
        view()->addSubview(table);
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    // Builds a new cell on each call instead of reusing one, and keeps its label in rowLabel so
    // that the test can confirm the row really reached the window.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        // The frame is in the cell's coordinates: in a list whose frame starts at 330, the label
        // covers 360 to 380 in the window, below the keyboard's top at 332.
        rowLabel = std::make_shared<ui::Label>(ui::Rect{15, 30, 200, 20});
        rowLabel->setText("Anna owes you");
        cell->contentView()->addSubview(rowLabel);
        return cell;
    }
};

// One white screen on the key window with the keyboard's frame as the phone
// has it (236 points at the bottom of the 568-point screen).
struct KeyboardScreen {
    // Declared first, so it is constructed before the members below and destroyed after them. Keep
    // it at the top when adding members.
    ui::testing::UiTestEnvironment env;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Window> window;
    const ui::Rect keyboard = ui::Keyboard::standardFrame();

    // Takes a ready-made controller such as OneRowList, or makes a plain one. The screen is in a
    // window by the time the constructor ends, so views added afterwards join a shown tree.
    explicit KeyboardScreen(std::shared_ptr<ui::ViewController> shown = std::make_shared<ui::ViewController>())
        : screen(std::move(shown)) {
        screen->view()->setBackgroundColor(ui::Color::whiteColor());
        window = ui::testing::show(screen);
    }

    // Adds a label with a fixed text, which the expected messages quote. The frame is in the
    // coordinates of the parent, which is the screen's own view when `in` is null.
    std::shared_ptr<ui::Label> label(ui::Rect frame, const std::shared_ptr<ui::View>& in = nullptr) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setText("Choose your card");
        (in ? in : screen->view())->addSubview(l);
        return l;
    }

    // Runs the check on the screen as it stands now. An empty shownKeyboard means that the
    // keyboard is down, and a null input means that nothing is being edited.
    std::vector<KeyboardProblem> problems(const ui::View* input, std::optional<ui::Rect> shownKeyboard) const {
        // Layout comes first, so that the check sees settled frames and a list has the chance to
        // create its rows.
        screen->view()->layoutIfNeeded();
        return keyboardProblems(*window, *screen->view(), shownKeyboard, input, ui::recordApplication());
    }
    // The common case, with the keyboard up at its standard frame. Called without an argument, it
    // also stands for a keyboard with no input.
    std::vector<KeyboardProblem> problems(const ui::View* input = nullptr) const { return problems(input, keyboard); }
};

// Puts each told text on its own line for the failure messages, so a wrong count also shows what
// was reported.
std::string joined(const std::vector<KeyboardProblem>& problems) {
    std::string all;
    for (const auto& p : problems) all += p.told + "\n";
    return all;
}

TEST(KeyboardCheckTest, TheKeyboardUpWithoutItsInputInTheWindowIsTold) {
    struct Case {
        const char* name;
        bool removeInput;  // the input's view leaves the window
        bool keyboardUp;
        const char* told;  // null: nothing is told
    };
    // The third case differs from the second only in the keyboard being down, which shows that a
    // missing input matters only while the keyboard is up.
    const Case cases[] = {
        {"input in the window", false, true, nullptr},
        {"input gone from the window", true, true, "the keyboard is up while its input TextField"},
        {"input gone, keyboard down", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardScreen s;
        auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 30});
        s.screen->view()->addSubview(field);
        // The local pointer still owns the field after it leaves the window, so field.get()
        // remains valid for the check and for the comparison below.
        if (c.removeInput) field->removeFromSuperview();
        const auto problems = s.problems(field.get(), c.keyboardUp ? std::optional(s.keyboard) : std::nullopt);
        if (!c.told) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].told.find(c.told), std::string::npos) << problems[0].told;
        EXPECT_NE(problems[0].told.find("is not in the window"), std::string::npos) << problems[0].told;
        // The problem points at the input itself, even though that view is no longer in the
        // window's tree.
        EXPECT_EQ(problems[0].view, field.get());
    }

    // Up with no input at all.
    KeyboardScreen s;
    const auto problems = s.problems(nullptr);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0].told, "the keyboard is up while no input is being edited");
}

TEST(KeyboardCheckTest, ALabelButtonOrFieldAtAFixedPlaceUnderTheKeyboardIsTold) {
    // The keyboard's top is at 332.
    struct Case {
        const char* name;
        // Puts views on the screen; answers the one the check should tell
        // (null: nothing is told).
        std::function<std::shared_ptr<ui::View>(KeyboardScreen&)> build;
        // A part of the expected message is enough, as it is searched for within the told text.
        // Null means that the case must report nothing at all.
        const char* told;
    };
    const Case cases[] = {
        {"a label above the keyboard",
         [](KeyboardScreen& s) {
             // Ends at 290 + 40 = 330, two points above the keyboard's top.
             s.label({20, 290, 280, 40});
             return nullptr;
         },
         nullptr},
        {"a label under the keyboard", [](KeyboardScreen& s) { return s.label({20, 400, 280, 20}); },
         "Label (label \"Choose your card\") at (20.0, 400.0, 280.0 x 20.0) lies under the keyboard (its top at 332)"},
        {"a label partly under the keyboard", [](KeyboardScreen& s) { return s.label({20, 320, 280, 20}); },
         "lies partly under the keyboard"},
        {"a label reaching half a point into the keyboard",
         [](KeyboardScreen& s) {
             // Ends at 312.5 + 20 = 332.5, an overlap of 0.5 points that must be tolerated. The
             // case before it ends at 340, an overlap of 8 points, and is told.
             s.label({20, 312.5, 280, 20});
             return nullptr;
         },
         nullptr},
        {"a hidden label under the keyboard",
         [](KeyboardScreen& s) {
             s.label({20, 400, 280, 20})->setHidden(true);
             return nullptr;
         },
         nullptr},
        {"a label under the keyboard in a hidden panel",
         [](KeyboardScreen& s) {
             auto panel = std::make_shared<ui::View>(ui::Rect{0, 300, 320, 200});
             s.screen->view()->addSubview(panel);
             // Lands at 300 + 100 = 400 in the window, where a visible label is told. The label
             // itself is not hidden, so the check has to take its parent's alpha into account.
             s.label({20, 100, 280, 20}, panel);
             panel->setAlpha(0);
             return nullptr;
         },
         nullptr},
        {"an empty label under the keyboard",
         [](KeyboardScreen& s) {
             s.label({20, 400, 280, 20})->setText("");
             return nullptr;
         },
         nullptr},
        {"a label under the keyboard outside the window",
         [](KeyboardScreen& s) {
             // Starts at x = 330, past the right edge of the 320-point screen, so no part of it
             // could be seen even without the keyboard.
             s.label({330, 400, 280, 20});
             return nullptr;
         },
         nullptr},
        {"a label under the keyboard in a scroll view's content",
         [](KeyboardScreen& s) {
             auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, 320, 504});
             // The content is 800 points high in a 504-point frame, so the user can scroll the
             // label out from under the keyboard.
             scroll->setContentSize({320, 800});
             s.screen->view()->addSubview(scroll);
             s.label({20, 400, 280, 20}, scroll);
             return nullptr;
         },
         nullptr},
        {"a label under the keyboard hidden by an opaque view in front",
         [](KeyboardScreen& s) {
             s.label({20, 400, 280, 20});
             auto panel = std::make_shared<ui::View>(ui::Rect{0, 380, 320, 100});
             panel->setBackgroundColor(ui::Color::whiteColor());
             // Added after the label and so drawn in front of it. Its span of 380 to 480 covers
             // the whole label at 400 to 420, which was already out of sight without the keyboard.
             s.screen->view()->addSubview(panel);
             return nullptr;
         },
         nullptr},
        {"a label under the keyboard behind a see-through view",
         [](KeyboardScreen& s) {
             auto l = s.label({20, 400, 280, 20});
             auto dim = std::make_shared<ui::View>(ui::Rect{0, 380, 320, 100});
             // The same frame as the opaque panel in the case above, but at half alpha: the label
             // still shows through, so the keyboard is what hides it.
             dim->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
             s.screen->view()->addSubview(dim);
             return l;
         },
         "lies under the keyboard"},
        {"a label under the keyboard in front of an opaque view",
         [](KeyboardScreen& s) {
             auto panel = std::make_shared<ui::View>(ui::Rect{0, 380, 320, 100});
             panel->setBackgroundColor(ui::Color::whiteColor());
             // The order of adding is the point here: the panel goes in first and the label lands
             // in front of it, so the panel hides nothing.
             s.screen->view()->addSubview(panel);
             return s.label({20, 400, 280, 20});
         },
         "lies under the keyboard"},
        {"a button under the keyboard",
         [](KeyboardScreen& s) {
             auto button = std::make_shared<ui::Button>(ui::Rect{20, 480, 280, 44});
             button->setTitle("Next", ui::ControlStateNormal);
             s.screen->view()->addSubview(button);
             return button;
         },
         "Button (button \"Next\") at (20.0, 480.0, 280.0 x 44.0) lies under the keyboard"},
        {"a button that draws nothing under the keyboard",
         [](KeyboardScreen& s) {
             // No title or background is set, so covering this button takes nothing visible from
             // the user.
             s.screen->view()->addSubview(std::make_shared<ui::Button>(ui::Rect{20, 480, 280, 44}));
             return nullptr;
         },
         nullptr},
        {"a field under the keyboard that is not being edited",
         [](KeyboardScreen& s) {
             auto field = std::make_shared<ui::TextField>(ui::Rect{20, 420, 280, 30});
             s.screen->view()->addSubview(field);
             return field;
         },
         "TextField"},
        {"a field with its title as its left view under the keyboard, told once as the field",
         [](KeyboardScreen& s) {
             auto field = std::make_shared<ui::TextField>(ui::Rect{20, 420, 280, 30});
             auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 30});
             title->setText("E-mail");
             // The title is a label with text inside the field's area, so it could count as a
             // second problem. The test's demand for exactly one problem, pointing at the field,
             // rules that out.
             field->setLeftView(title);
             field->setLeftViewMode(ui::TextFieldViewMode::Always);
             s.screen->view()->addSubview(field);
             return field;
         },
         "TextField"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardScreen s;
        // The input sits at 100 to 130, in the window and clear of the keyboard, so it causes no
        // problem itself and whatever is told comes from the view the case builds.
        auto input = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 30});
        s.screen->view()->addSubview(input);
        // Built after the input, on a fresh screen for each case, so no view carries over from one
        // case to the next.
        const auto expected = c.build(s);
        const auto problems = s.problems(input.get());
        if (!c.told) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].told.find(c.told), std::string::npos) << problems[0].told;
        EXPECT_EQ(problems[0].view, expected.get());
    }
}

TEST(KeyboardCheckTest, ARowOfAListUnderTheKeyboardIsNotTold) {
    // The same label, once in a list's row under the keyboard and once on the
    // screen at the row's place: only the second is told.
    auto list = std::make_shared<OneRowList>(ui::Rect{0, 330, 320, 238});
    KeyboardScreen s(list);
    auto input = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 30});
    s.screen->view()->addSubview(input);
    s.screen->view()->layoutIfNeeded();
    // Without a row that was really created and placed in this window, the empty result below
    // would prove nothing about list rows.
    ASSERT_TRUE(list->rowLabel);
    ASSERT_EQ(list->rowLabel->window(), s.window);
    EXPECT_TRUE(s.problems(input.get()).empty()) << joined(s.problems(input.get()));

    // Covers 390 to 410, within the row's span in the window, but belongs to the screen's view, so
    // no scrolling of the list can move it.
    auto fixed = s.label({15, 390, 200, 20});
    const auto problems = s.problems(input.get());
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0].view, fixed.get());
}

// The same covered field is checked twice: nothing is told while it is the input, and it is told
// once another field takes that role.
TEST(KeyboardCheckTest, TheInputBeingEditedIsLeftToTheScreenCheck) {
    KeyboardScreen s;
    // Covers 420 to 450, wholly below the keyboard's top at 332.
    auto input = std::make_shared<ui::TextField>(ui::Rect{20, 420, 280, 30});
    s.screen->view()->addSubview(input);
    EXPECT_TRUE(s.problems(input.get()).empty()) << joined(s.problems(input.get()));
    auto other = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 30});
    s.screen->view()->addSubview(other);
    // Only the input passed to the check has changed. The new one lies above the keyboard, so the
    // single problem must be the first field.
    const auto problems = s.problems(other.get());
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0].view, input.get());
}

}  // namespace
}  // namespace kesto::sim
