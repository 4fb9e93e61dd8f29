// The reusable widgets: the block alert, the placeholder text view, the copy-free
// text field and search bar, the keyboard mover, the header, the cell factories,
// the line-height label and button, and the nib-filled view.

#include <ostream>
#include <vector>

#include "ShellFixture.h"
#include "tests/support/CaseNames.h"

#include "model/Look.h"
#include "shell/widgets/AlertView.h"
#include "shell/widgets/BaseTableViewCell.h"
#include "shell/widgets/CustomAttributedLabel.h"
#include "shell/widgets/CustomAttributedTextButton.h"
#include "shell/widgets/HeaderViewCustomView.h"
#include "shell/widgets/MoveView.h"
#include "shell/widgets/SZTextView.h"
#include "shell/widgets/UISearchBarDisabledCP.h"
#include "shell/widgets/UITextFieldDiabledCP.h"
#include "shell/widgets/userInfview.h"

#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Storyboard.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

using WidgetsTest = ShellFixture;

// ---------------------------------------------------------------- AlertView

TEST_F(WidgetsTest, AlertTypeGivesItsButtons) {
    // The titles are listed by button index, so their order is checked as well as their wording.
    struct Case {
        int type;
        std::vector<std::string> buttons;
    };
    // Types 1 and 7 expect the same pair of buttons. The lookup flag passed below is false, so it
    // covers the message and title at most: the button titles are the same keys either way.
    const Case cases[] = {
        {0, {"OK_BUTTON_TEXT"}},
        {1, {"OK_BUTTON_TEXT", "CANCEL_BUTTON_TEXT"}},
        {2, {"YES_TEXT", "NO_TEXT"}},
        {7, {"OK_BUTTON_TEXT", "CANCEL_BUTTON_TEXT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto alert = AlertView::makeWithType(c.type, std::string("MSG"), std::string("TTL"), false);
        auto shown = alert->activeAlert();
        // The checks below read through this pointer, so a null stops the test here. The button
        // count is asserted in the same way, since the loop after it asks for a title at each
        // expected index.
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->numberOfButtons(), static_cast<int>(c.buttons.size()));
        for (size_t i = 0; i < c.buttons.size(); ++i) EXPECT_EQ(shown->buttonTitleAtIndex(static_cast<int>(i)), c.buttons[i]);
        // The platform's cancel button is the first one, whatever its title says. For types 1 and
        // 7 that is OK_BUTTON_TEXT at 0, while CANCEL_BUTTON_TEXT sits at 1 as an ordinary button.
        EXPECT_EQ(shown->cancelButtonIndex(), 0);
        // Every alert is the app's shared one, so logouts can dismiss it.
        EXPECT_EQ(app->sharedAlertView(), shown);
    }
}

TEST_F(WidgetsTest, AlertTextsFromKeysWithFallbacks) {
    struct Case {
        const char* name;
        // Optional, so that a text that was not given can be told from an empty one. With lookup
        // on, the rows below expect both to end in the same fallback message.
        std::optional<std::string> message;
        std::optional<std::string> title;
        bool fromResource;
        std::string shownTitle;
        std::string shownMessage;
    };
    // The first three rows have lookup on: an empty or missing message becomes
    // SERVER_PROCESSING_ERROR and a missing title becomes ALERT_TITLE_TEXT. The last row passes
    // the same empty message with lookup off, and there it must stay empty, so the fallback
    // belongs to the lookup and not to the showing.
    const Case cases[] = {
        {"keys looked up (a missing key shows itself)", "NO_SUCH_KEY", "TTL", true, "TTL", "NO_SUCH_KEY"},
        {"empty message falls back", "", "TTL", true, "TTL", "SERVER_PROCESSING_ERROR"},
        {"missing title and message fall back", std::nullopt, std::nullopt, true, "ALERT_TITLE_TEXT",
         "SERVER_PROCESSING_ERROR"},
        {"plain texts used unchanged", "", "", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = AlertView::makeWithType(0, c.message, c.title, c.fromResource);
        EXPECT_EQ(alert->activeAlert()->title(), c.shownTitle);
        EXPECT_EQ(alert->activeAlert()->message(), c.shownMessage);
    }
    // The form without a title argument brings a title of its own, ERROR_TEXT, and not the
    // ALERT_TITLE_TEXT that a missing title gets above.
    auto error = AlertView::makeWithType(0, std::string("ERROR_CODE_4011"), true);
    EXPECT_EQ(error->activeAlert()->title(), "ERROR_TEXT");
    EXPECT_EQ(error->activeAlert()->message(), "ERROR_CODE_4011");
}

TEST_F(WidgetsTest, AlertKeepsItselfUntilAButtonAndCallsTheBlockOnce) {
    std::vector<std::pair<int, std::string>> calls;
    std::weak_ptr<AlertView> weak;
    // The platform's alert is held apart from the AlertView that made it, so the test can still
    // press a button after its own reference to the AlertView has gone out of scope.
    std::shared_ptr<ui::AlertView> shown;
    {
        // The cancel title takes index 0 and the others follow in the order given: One is 1, Two
        // is 2, Three is 3. That makes four buttons from a list of three.
        auto alert = AlertView::make(std::string("T"), std::string("M"), std::string("Cancel"), {"One", "Two", "Three"});
        alert->showWithDismissHandler([&](int index, const std::string& title) { calls.emplace_back(index, title); });
        weak = alert;
        shown = alert->activeAlert();
    }
    // The caller kept no reference.
    ASSERT_FALSE(weak.expired());
    // An AlertView that died with the scope above would leave nobody to answer the tap. It has to
    // stay alive by itself from the moment it is shown until it goes.
    ASSERT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->numberOfButtons(), 4);
    EXPECT_EQ(shown->buttonTitleAtIndex(3), "Three");

    shown->clickButtonAtIndex(2);

    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{2, "Two"}}));
    // The platform's alert is still held by shown here, so the expiry also proves that this alert
    // no longer keeps the AlertView alive once the tap has been answered.
    EXPECT_TRUE(weak.expired());
}

// Going without a tap is a second way out, and it has to release the AlertView just as a tap does.
// If it let go only after running the block, each logout with an alert up would leave one behind.
TEST_F(WidgetsTest, AlertDismissedByALogoutLetsGoWithoutRunningTheBlock) {
    int calls = 0;
    std::weak_ptr<AlertView> weak;
    {
        auto alert = AlertView::makeWithType(2, std::string("M"), std::string("T"), false);
        alert->showWithDismissHandler([&](int, const std::string&) { ++calls; });
        weak = alert;
    }
    manager->removeUIPopUpOnLogout();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(weak.expired());
}

TEST_F(WidgetsTest, AlertStillUpWhenTheAppEndsLeavesNothingBehind) {
    // This string plays the part of an object captured by an alert's block. Its weak pointer tells
    // whether the block itself was freed, which the AlertView's own weak pointer could not show
    // alone.
    auto screen = std::make_shared<std::string>("the screen the block answers");
    std::weak_ptr<std::string> held = screen;
    std::weak_ptr<AlertView> weak;
    {
        auto alert = AlertView::makeWithType(0, std::string("M"), std::string("T"), false);
        alert->showWithDismissHandler([screen](int, const std::string&) {});
        weak = alert;
    }
    // With the test's reference gone, the copy captured by the block is the one that keeps the
    // string alive, so held expires exactly when the block is destroyed.
    screen.reset();
    ASSERT_FALSE(weak.expired());
    // The app ends with the alert up: the platform lets go of what it shows,
    // and once the application delegate's shared alert is another (this test
    // ends with another alert up: the sanitizer build's leak check sees what
    // the end of the test leaves), the alert, its block and what the block
    // holds go with it.
    ui::AlertCenter::reset();
    // Making this alert replaces the application's shared one, which would otherwise still refer
    // to the first. Its block owns an allocation too, so there is something to find if the last
    // alert is not freed when the test ends.
    AlertView::makeWithType(0, std::string("M"), std::string("T"), false)
        ->showWithDismissHandler([kept = std::make_shared<int>(1)](int, const std::string&) {});
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(held.expired());
    // The second alert must really be up at this point, or the end of the test would not exercise
    // an alert left on screen.
    EXPECT_TRUE(ui::AlertCenter::shared().frontmost() != nullptr);
}

// An alert that tells of the phone, not of a session: made and shown, the
// session's shared alert stays what it was, and a logout, which dismisses that
// one, leaves this one up for her tap.
TEST_F(WidgetsTest, AnUnsharedAlertLeavesTheSessionsAlertAndOutlivesALogout) {
    auto session = AlertView::makeWithType(0, std::string("M"), std::string("T"), false);
    session->showWithDismissHandler([](int, const std::string&) {});
    // Taken before the second alert exists, to have something to compare with. The shared alert is
    // checked after making and again after showing, because either step could have replaced it.
    const auto sessionAlert = app->sharedAlertView();
    ASSERT_NE(sessionAlert, nullptr);
    int calls = 0;
    auto phone = AlertView::makeUnshared(std::string("T"), std::string("Of the phone"), std::string("OK"), {"Later"});
    const auto phoneAlert = phone->activeAlert();
    ASSERT_NE(phoneAlert, nullptr);
    EXPECT_EQ(phoneAlert->numberOfButtons(), 2);
    EXPECT_EQ(app->sharedAlertView(), sessionAlert) << "made";
    phone->showWithDismissHandler([&](int, const std::string&) { ++calls; });
    EXPECT_EQ(app->sharedAlertView(), sessionAlert) << "shown";

    manager->removeUIPopUpOnLogout();

    EXPECT_FALSE(sessionAlert->isVisible());
    ASSERT_TRUE(phoneAlert->isVisible());
    // Index 0 is the OK title, given as the cancel button. The count of one shows that the logout
    // neither ran this block nor cut it off from the alert.
    phoneAlert->clickButtonAtIndex(0);
    EXPECT_EQ(calls, 1);
}

// How an alert goes and what it tells. Her tap tells the block which button,
// once. A logout or a link takes the session's shared alert away without her
// tap: its block does not run, and the word for its going is said once. An
// unshared alert, or a shared one that a newer one has replaced as the
// session's alert, stays up under them, says nothing, and still answers her
// tap. The tag stays what was set.
enum class AlertGoing { herTap, logout, link };

// The first three fields set up the alert and its end; the last three are what must be seen
// straight after it. A row with stillUp set gets one more tap at the end of the test.
struct AlertGoingCase {
    const char* name;
    bool shared;    // made with make, else makeUnshared
    bool replaced;  // a newer shared alert made after it
    AlertGoing going;
    std::vector<int> tapped;  // the buttons its block heard
    int takenAway;            // the words for its going without her tap
    bool stillUp;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AlertGoingCase. Without it a failing case would be printed as raw bytes and not by its name.
void PrintTo(const AlertGoingCase& c, std::ostream* out) { *out << c.name; }

// A row that ends with stillUp true must expect no taps and no word of going, because the end of
// the test taps such an alert and then expects that single tap. The replaced row shows that a
// logout reaches the alert that is shared now, not every alert once made as shared.
const AlertGoingCase kAlertGoingCases[] = {
    {"shared, her tap", true, false, AlertGoing::herTap, {1}, 0, false},
    {"shared, a logout", true, false, AlertGoing::logout, {}, 1, false},
    {"shared, a link", true, false, AlertGoing::link, {}, 1, false},
    {"shared but replaced, a logout", true, true, AlertGoing::logout, {}, 0, true},
    {"unshared, a logout", false, false, AlertGoing::logout, {}, 0, true},
    {"unshared, a link", false, false, AlertGoing::link, {}, 0, true},
    {"unshared, her tap", false, false, AlertGoing::herTap, {1}, 0, false},
};

// The fixture gives the cases the app, manager and window, and the interface gives them their row
// through GetParam.
class AnAlertGoingTest : public WidgetsTest, public ::testing::WithParamInterface<AlertGoingCase> {};

TEST_P(AnAlertGoingTest, TellsHerTapOrItsGoingOnce) {
    const auto& c = GetParam();
    std::vector<int> tapped;
    int takenAway = 0;
    std::shared_ptr<ui::AlertView> shown;
    {
        auto alert =
            c.shared
                ? AlertView::make(std::string("T"), std::string("M"), std::string("Cancel"), {"Go"})
                : AlertView::makeUnshared(std::string("T"), std::string("M"), std::string("Cancel"), {"Go"});
        alert->setTag(4711);
        // Two callbacks: the first hears the button tapped, the second hears that the alert went
        // without a tap. In every row at most one of them runs, and at most once.
        alert->showWithDismissHandler([&](int index, const std::string&) { tapped.push_back(index); },
                                      [&] { ++takenAway; });
        shown = alert->activeAlert();
    }
    ASSERT_TRUE(shown && shown->isVisible());
    EXPECT_EQ(shown->tag(), 4711);
    // The newer alert is made once the first is already up, so it takes over as the shared one
    // while the first stays on screen. Its handler is empty because only the first alert's answers
    // are counted.
    if (c.replaced)
        AlertView::make(std::string("Newer"), std::string("M"), std::string("OK"), {})
            ->showWithDismissHandler({});
    switch (c.going) {
        case AlertGoing::herTap:
            // Index 1 is Go, as Cancel holds index 0. The tap at the end of the test uses 0, so
            // the two cannot be mistaken for each other.
            shown->clickButtonAtIndex(1);
            break;
        case AlertGoing::logout:
            manager->removeUIPopUpOnLogout();
            break;
        case AlertGoing::link:
            manager->openURLProcessingforInapp("merchant://pay", "com.shop");
            // The main loop is run until nothing is queued, so work that the link put off to a
            // later turn is done before the checks below.
            platform::MainLoop::main().runUntilIdle();
            break;
    }
    EXPECT_EQ(shown->isVisible(), c.stillUp);
    EXPECT_EQ(tapped, c.tapped);
    EXPECT_EQ(takenAway, c.takenAway);
    // An alert that has gone has nothing left to tap. One that stayed up is now tapped on Cancel,
    // and the list must be exactly {0}: its block was still connected and had heard nothing
    // before.
    if (!c.stillUp) return;
    shown->clickButtonAtIndex(0);
    EXPECT_EQ(tapped, std::vector<int>{0});
    EXPECT_EQ(takenAway, 0);
}

// A TEST_P runs no case until it is instantiated. A row added to the table is picked up here
// without further change.
INSTANTIATE_TEST_SUITE_P(Goings, AnAlertGoingTest, ::testing::ValuesIn(kAlertGoingCases), ByCaseName{});

// ---------------------------------------------------------------- SZTextView

TEST_F(WidgetsTest, PlaceholderShowsOnlyWhileTheTextIsEmpty) {
    auto view = SZTextView::make(ui::Rect{{0, 0}, {200, 80}});
    view->setPlaceholder(std::string("Write a message"));
    auto placeholder = view->placeholderTextView();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), "Write a message");
    EXPECT_EQ(placeholder->superview().get(), view.get());
    EXPECT_EQ(view->subviews().front(), placeholder);  // behind the text
    EXPECT_FALSE(placeholder->isEditable());
    EXPECT_FALSE(placeholder->userInteractionEnabled());

    // The view goes into the window before typing is simulated. The text then changes by three
    // routes, typing, setText and setAttributedText, and each must update the placeholder, with
    // nullopt counting as empty. The placeholder is taken out of the view and not merely hidden,
    // which is why its superview is checked.
    window->addSubview(view);
    EXPECT_TRUE(ui::testing::typeText(view, "H"));
    EXPECT_EQ(placeholder->superview(), nullptr);
    view->setText("");
    EXPECT_EQ(placeholder->superview().get(), view.get());
    view->setAttributedText(ui::AttributedString("x"));
    EXPECT_EQ(placeholder->superview(), nullptr);
    view->setAttributedText(std::nullopt);
    EXPECT_EQ(placeholder->superview().get(), view.get());
}

TEST_F(WidgetsTest, PlaceholderFollowsTheTextViewsLook) {
    auto view = SZTextView::make(ui::Rect{{0, 0}, {200, 80}});
    // Fetched once, before the setters run, so the checks below prove that the setters pass their
    // values on to this same placeholder and do not depend on it being made anew.
    auto placeholder = view->placeholderTextView();
    view->setFont(look::light(14));
    view->setTextAlignment(ui::TextAlignment::Center);
    view->setTextContainerInset(ui::EdgeInsets{4, 5, 6, 7});
    view->setLineFragmentPadding(3);
    view->setPlaceholderTextColor(ui::Color::rgb(10, 20, 30));
    EXPECT_EQ(placeholder->font(), look::light(14));
    EXPECT_EQ(placeholder->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(placeholder->textContainerInset(), (ui::EdgeInsets{4, 5, 6, 7}));
    EXPECT_EQ(placeholder->lineFragmentPadding(), 3);
    EXPECT_EQ(view->placeholderTextColor(), ui::Color::rgb(10, 20, 30));
    // The test never sets a tint, so this colour comes from making the view.
    EXPECT_EQ(view->tintColor(), ui::Color::rgb(244, 123, 32));

    view->setFrame(ui::Rect{{0, 0}, {300, 120}});
    // Layout is called by hand because no layout pass runs in the test. The placeholder must then
    // have the view's new size, or a long placeholder would wrap at the old width.
    view->layoutSubviews();
    EXPECT_EQ(placeholder->frame().size, (ui::Size{300, 120}));

    view->setAttributedPlaceholder(ui::AttributedString("styled"));
    EXPECT_EQ(view->placeholder(), std::optional<std::string>("styled"));
    ASSERT_TRUE(placeholder->attributedText().has_value());
    EXPECT_EQ(placeholder->attributedText()->text(), "styled");
}

// ---------------------------------------------------------------- text field and search bar

TEST_F(WidgetsTest, DeleteInAnEmptyFieldReachesTheDelegate) {
    // Records the location, length and replacement text of each change asked for. It answers true
    // so that the deletion goes ahead and its effect on the text can be checked as well.
    struct Recorder : ui::TextFieldDelegate {
        std::vector<std::tuple<size_t, size_t, std::string>> changes;
        bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range, const std::string& text) override {
            changes.emplace_back(range.location, range.length, text);
            return true;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    auto field = std::make_shared<UITextFieldDiabledCP>(ui::Rect{{0, 0}, {100, 30}});
    field->setDelegate(recorder);

    // There is nothing to delete, yet the delegate must hear of the key, as an empty replacement
    // of the range at 0 with length 0. A screen can use that to notice backspace in an empty
    // field.
    field->deleteBackward();
    ASSERT_EQ(recorder->changes.size(), 1u);
    EXPECT_EQ(recorder->changes[0], std::make_tuple(size_t{0}, size_t{0}, std::string()));

    field->setText("12");
    // Cleared so that whatever setText may have reported is not counted. Deleting from "12" must
    // then give one report, location 1 and length 1, and leave "1". A second report would mean
    // that the one for an empty field is sent for a filled one too.
    recorder->changes.clear();
    field->deleteBackward();
    // Only the platform's own editing call, for the last character.
    ASSERT_EQ(recorder->changes.size(), 1u);
    EXPECT_EQ(recorder->changes[0], std::make_tuple(size_t{1}, size_t{1}, std::string()));
    EXPECT_EQ(field->text(), "1");
}

TEST_F(WidgetsTest, FieldOffersNoMenuAndNoPasteTarget) {
    auto field = std::make_shared<UITextFieldDiabledCP>();
    for (const char* action : {"cut:", "copy:", "paste:", "select:", "selectAll:", "_define:"}) {
        EXPECT_FALSE(field->canPerformAction(action)) << action;
    }
    // Paste is refused twice, as an action and as a target. Copy still finds a target, so it is
    // kept out by canPerformAction alone.
    EXPECT_EQ(field->targetForAction("paste:"), nullptr);
    EXPECT_NE(field->targetForAction("copy:"), nullptr);
    EXPECT_EQ(field->tintColor(), ui::Color::rgb(244, 123, 32));
}

TEST_F(WidgetsTest, SearchBarHidesTheEditMenuOnTheNextTurn) {
    auto bar = std::make_shared<UISearchBarDisabledCP>();
    ui::MenuController::shared().setMenuVisible(true, false);
    const bool answer = bar->canPerformAction("paste:");
    // The bar gives the same answer as a plain search bar. Being asked is what sets off the
    // hiding, which waits for the main loop: the menu is still visible right after the call and
    // gone once the loop has run.
    EXPECT_EQ(answer, ui::SearchBar().canPerformAction("paste:"));
    EXPECT_TRUE(ui::MenuController::shared().isMenuVisible());
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(ui::MenuController::shared().isMenuVisible());
}

// ---------------------------------------------------------------- MoveView, header, cell

TEST_F(WidgetsTest, MoveViewShiftsByTheButtonHeightOrPutsBack) {
    auto view = std::make_shared<ui::View>(ui::Rect{{0, 64}, {320, 400}});
    auto sub = std::make_shared<ui::View>(ui::Rect{{0, 136}, {320, 100}});
    auto button = std::make_shared<ui::View>(ui::Rect{{0, 0}, {100, 44}});
    // The animation log is shared by all views, so it is emptied first; the single entry expected
    // below then belongs to this move, which shifts both views in one animation.
    ui::View::resetAnimationLog();

    EXPECT_EQ(MoveView::setViewMovedUp(true, {}, button, {}, view, sub), view);
    // The shift is the button's height and 20 more: 44 + 20 = 64 takes the view from 64 to 0 and
    // the sub view from 136 to 72.
    EXPECT_EQ(view->frame().origin.y, 0);
    EXPECT_EQ(sub->frame().origin.y, 72);
    ASSERT_EQ(ui::View::animationLog().size(), 1u);
    EXPECT_DOUBLE_EQ(ui::View::animationLog().front().duration, 0.01);

    // Without a button its height counts as 0, leaving a shift of 20. It starts from where the
    // view now is, so 0 becomes -20.
    MoveView::setViewMovedUp(true, {}, nullptr, {}, view, sub);
    EXPECT_EQ(view->frame().origin.y, -20);

    // One call undoes both moves. The view goes from -20 to 64, a step of 84, so putting back is
    // not just the last shift of 20 reversed.
    MoveView::setViewMovedUp(false, {}, nullptr, {}, view, sub);
    EXPECT_EQ(view->frame().origin.y, 64);
    EXPECT_EQ(sub->frame().origin.y, 136);
}

TEST_F(WidgetsTest, HeaderLayoutAtHeight44) {
    HeaderViewCustomView header("header", 320, 44);
    // The checks below index the subviews, so their number is asserted first. The order matters
    // too: the background is at 0, behind the rest, and the line along the bottom is at 2.
    ASSERT_EQ(header.subviews().size(), 3u);
    EXPECT_EQ(header.subviews()[0]->frame(), (ui::Rect{{0, 0}, {320, 44}}));
    EXPECT_EQ(header.subviews()[0]->backgroundColor(), ui::Color::rgb(249, 249, 249));
    auto title = header.lblHeaderView();
    // The title keeps a margin of 10 on both sides, 320 - 2 * 10 = 300, and ends at 19 + 20 = 39.
    // The line starts at 43 and is 1 high, so it ends flush with the header's height of 44.
    EXPECT_EQ(title->frame(), (ui::Rect{{10, 19}, {300, 20}}));
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(title->textColor(), ui::Color::rgb(146, 146, 146));
    EXPECT_EQ(title->font(), look::medium(12));
    EXPECT_EQ(header.subviews()[2]->frame(), (ui::Rect{{0, 43}, {320, 1}}));
}

TEST_F(WidgetsTest, CellFactoriesMakeWhatTheyAreGiven) {
    BaseTableViewCell cell("cell");
    auto label = cell.CreatAlableWithFrame(ui::Rect{{1, 2}, {3, 4}}, "Title", ui::TextAlignment::Right,
                                           ui::Color::rgb(1, 2, 3), look::plain(9));
    EXPECT_EQ(label->frame(), (ui::Rect{{1, 2}, {3, 4}}));
    EXPECT_EQ(label->text(), "Title");
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Right);
    // The background stays clear and does not take the colour passed to the factory.
    EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(cell.createImage(ui::Rect{{5, 6}, {7, 8}})->frame(), (ui::Rect{{5, 6}, {7, 8}}));
}

// ---------------------------------------------------------------- line height, nib

TEST_F(WidgetsTest, LabelAndButtonTakeTheAppLineHeight) {
    CustomAttributedLabel label(ui::Rect{{0, 0}, {100, 40}});
    label.setText("Two\nlines");
    label.setFont(look::plain(13));
    label.setTextAlignment(ui::TextAlignment::Center);
    // No nib is loaded here, so the test makes the call itself. Text, font and alignment are set
    // before it because they are read when the attributed text is built; it keeps the size 13 but
    // changes the font from plain to light.
    label.awakeFromNib();
    ASSERT_TRUE(label.attributedText().has_value());
    const auto& attributes = label.attributedText()->attributes();
    EXPECT_EQ(label.attributedText()->text(), "Two\nlines");
    EXPECT_EQ(attributes.font, look::light(13));
    ASSERT_TRUE(attributes.paragraphStyle.has_value());
    EXPECT_EQ(attributes.paragraphStyle->lineHeightMultiple, 15);
    // Equal minimum and maximum heights fix every line at 15, two more than the font size of 13.
    // The button below follows the same sum: 20 gives 22.
    EXPECT_EQ(attributes.paragraphStyle->minimumLineHeight, 15);
    EXPECT_EQ(attributes.paragraphStyle->maximumLineHeight, 15);
    EXPECT_EQ(attributes.paragraphStyle->alignment, ui::TextAlignment::Center);

    CustomAttributedTextButton button;
    button.titleLabel()->setText("Pay");
    button.titleLabel()->setFont(look::plain(20));
    button.awakeFromNib();
    ASSERT_TRUE(button.titleLabel()->attributedText().has_value());
    EXPECT_EQ(button.titleLabel()->attributedText()->attributes().paragraphStyle->maximumLineHeight, 22);
}

TEST_F(WidgetsTest, UserInfoViewAddsTheNibsFirstView) {
    auto first = std::make_shared<ui::View>(ui::Rect{{0, 0}, {10, 10}});
    // The nib yields two views, of which the second must be left out. The first is captured by the
    // factory, so the test can check that this very object, and not an equal one, ends up in the
    // view.
    ui::Storyboard::registerNib("userInfo", [first] {
        return std::vector<std::shared_ptr<ui::View>>{first, std::make_shared<ui::View>()};
    });
    auto view = userInfview::make();
    EXPECT_EQ(view->view(), first);
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews().front(), first);
}

}  // namespace
}  // namespace kesto::testing
