// Tab badges, web-view navigation decisions, animations on the virtual clock,
// text entry through delegates, a text field's clear button, what a field
// holds, and the navigation bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// Follows one badge through its life: absent, made by the first value, kept while the value
// changes, taken off by an empty optional. A last item gets its value before it belongs to a bar.
TEST(TabBarItemTest, TheBadgeViewExistsOnlyWhileABadgeValueIsSet) {
    UiTestEnvironment env;
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({std::make_shared<ViewController>(), std::make_shared<ViewController>()});
    testing::show(tabs);
    auto item = tabs->tabBar()->items()[1];
    ASSERT_TRUE(item->view());
    EXPECT_EQ(item->badgeView(), nullptr);

    // The trailing space is part of the value and has to come through to the label untrimmed.
    item->setBadgeValue("3 ");
    auto badge = item->badgeView();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->label()->text(), "3 ");
    EXPECT_GE(badge->frame().width(), 18);
    EXPECT_GE(badge->frame().height(), 18);
    // A screen's own label on the badge stays while the value changes.
    auto own = std::make_shared<Label>();
    own->setTag(99);
    badge->addSubview(own);
    item->setBadgeValue("12");
    // The same view object is expected, not just a similar one: a badge rebuilt for "12" would
    // lose the label the screen added.
    EXPECT_EQ(item->badgeView(), badge);
    EXPECT_EQ(badge->viewWithTag(99), own);

    item->setBadgeValue(std::nullopt);
    EXPECT_EQ(item->badgeView(), nullptr);
    // The local badge still holds the view, so its removal from the bar can be checked after the
    // item has stopped handing it out.
    EXPECT_EQ(badge->superview(), nullptr);
    // A value set before the item is in a bar shows once it is.
    auto later = std::make_shared<ViewController>();
    later->tabBarItem()->setBadgeValue("1");
    EXPECT_EQ(later->tabBarItem()->badgeView(), nullptr);
    tabs->setViewControllers({later});
    ASSERT_TRUE(later->tabBarItem()->badgeView());
}

struct PageDelegate : WebViewDelegate {
    std::vector<std::string> calls;
    bool shouldStartLoadWithRequest(WebView&, const WebRequest& r, WebViewNavigationType) override {
        calls.push_back("should " + r.url);
        // rfind with position 0 can match only at the very start, so the same scheme appearing
        // later, inside a query, would not cause a refusal.
        return r.url.rfind("js2ios://", 0) != 0;
    }
    // Takes the URL from the view, which also shows that the current request is already the new
    // one when the start is told.
    void webViewDidStartLoad(WebView& w) override { calls.push_back("start " + w.currentRequest()->url); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void didFailLoadWithError(WebView&, const WebError& e) override { calls.push_back("fail " + std::to_string(e.code)); }
};

// Takes one page through a full load, then tries a refused navigation, then one that starts and
// fails. The test itself ends each load, through finishLoad or failLoad, and finishLoad answers
// false when nothing is loading.
TEST(WebViewTest, ARefusedNavigationNeverStarts) {
    UiTestEnvironment env;
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    auto delegate = std::make_shared<PageDelegate>();
    web->setDelegate(delegate);
    WebRequest request{"https://bank.example/3ds"};
    request.setValue("appVersion=1", "Cookie");
    web->loadRequest(request);
    EXPECT_TRUE(delegate->calls.empty()) << "the load starts on the next turn of the main loop";
    env.runUntilIdle();
    ASSERT_TRUE(web->finishLoad());

    EXPECT_FALSE(web->navigate({"js2ios://done?status=OK"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->currentRequest()->url, "https://bank.example/3ds");
    EXPECT_FALSE(web->finishLoad()) << "nothing is loading after a refusal";

    EXPECT_TRUE(web->navigate({"https://shop.example/return?responseCode=OK"}));
    ASSERT_TRUE(web->failLoad({-1009, "NSURLErrorDomain", "offline"}));
    // The refused navigation leaves a "should" with no "start" after it; an accepted one is asked,
    // started and then ended by either "finish" or "fail".
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"should https://bank.example/3ds", "start https://bank.example/3ds", "finish",
                                        "should js2ios://done?status=OK",
                                        "should https://shop.example/return?responseCode=OK",
                                        "start https://shop.example/return?responseCode=OK", "fail -1009"}));
    // Only the loadRequest call is listed, not the two navigate calls. The header set as Cookie is
    // found as cookie, so the look-up ignores case.
    ASSERT_EQ(web->requestedLoads().size(), 1u);
    EXPECT_EQ(web->requestedLoads()[0].header("cookie"), "appVersion=1");
}

// Two animations start at time 3: one is due at 3 + 0.5 = 3.5, the other at 3 + 0.1 + 0.35 = 3.45.
// The one started second therefore finishes first, and the clock is stopped just before and just
// after each due time: at 3.44, 3.46, 3.49 and 3.51.
TEST(AnimationTest, ChangesApplyAtOnceAndTheCompletionRunsAtNowPlusTheDuration) {
    UiTestEnvironment env;
    env.advance(3);  // the loop's time is not zero
    auto banner = std::make_shared<View>(Rect{0, -54, 320, 54});
    std::vector<std::string> done;
    View::animateWithDuration(0.5, 0, AnimationOptionCurveEaseOut, [&] { banner->setFrame(Rect{0, 20, 320, 54}); },
                              [&](bool finished) { done.push_back(finished ? "down" : "down cut"); });
    View::animateWithDuration(0.35, 0.1, AnimationOptionNone, [] {}, [&](bool) { done.push_back("up"); });
    EXPECT_EQ(banner->frame().y(), 20);
    // Running the loop until it is idle does not move the clock, so no completion may come from
    // this.
    env.runUntilIdle();
    EXPECT_TRUE(done.empty());
    env.advance(0.44);
    EXPECT_TRUE(done.empty());
    env.advance(0.02);  // past 0.1 delay + 0.35
    EXPECT_EQ(done, std::vector<std::string>{"up"});
    env.advance(0.03);  // 0.49: not yet
    EXPECT_EQ(done, std::vector<std::string>{"up"});
    env.advance(0.02);
    EXPECT_EQ(done, (std::vector<std::string>{"up", "down"}));
    const auto& log = View::animationLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_DOUBLE_EQ(log[0].duration, 0.5);
    EXPECT_EQ(log[0].options, AnimationOptionCurveEaseOut);
    EXPECT_DOUBLE_EQ(log[0].completionDue, 3.5);
    EXPECT_DOUBLE_EQ(log[1].completionDue, 3.45);
}

// Records each offered change as location, length and the quoted text, then accepts deletions,
// which come with an empty string, and text whose first byte is an ASCII digit.
struct DigitsOnly : TextFieldDelegate {
    std::vector<std::string> offers;
    bool shouldChangeCharactersInRange(TextField&, TextRange r, const std::string& s) override {
        offers.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + " \"" + s + "\"");
        return s.empty() || (s[0] >= '0' && s[0] <= '9');
    }
};

// The offers in order: "1" goes in at 0, "a" is offered at 1 and refused, so "2" is offered at 1
// as well. The emoji takes two UTF-16 units, so deleting it offers 1,2 and leaves the é, whose
// deletion offers 0,1. The press on the empty field offers nothing.
TEST(TextFieldTest, TypingGoesThroughTheDelegateWithUtf16Ranges) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    auto delegate = std::make_shared<DigitsOnly>();
    field->setDelegate(delegate);
    int changes = 0;
    field->addTarget([&](Control&) { ++changes; }, ControlEventEditingChanged);
    screen->view()->addSubview(field);
    testing::show(screen);

    ASSERT_TRUE(testing::typeText(field, "1a2"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(changes, 2);
    field->setText("é😀");  // by code: nobody is asked
    testing::pressDelete(field, 1);
    EXPECT_EQ(field->text(), "é");
    testing::pressDelete(field, 2);  // the second press finds the field empty
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(delegate->offers,
              (std::vector<std::string>{"0,0 \"1\"", "1,0 \"a\"", "1,0 \"2\"", "1,2 \"\"", "0,1 \"\""}));
}

// A field with text in a screen; the clear button's grey disc, where it is
// drawn, lies around (205, 115) in the window.
struct ClearForm {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    // The field spans 100 to 130 down the screen, so its middle is at y 115, the height at which
    // discDrawn looks. Moving or resizing it means moving that point too.
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 100, 200, 30});
    // Gives the editing somewhere to move to, so a test can end it in the first field.
    std::shared_ptr<TextField> other = std::make_shared<TextField>(Rect{20, 150, 200, 30});
    ClearForm() {
        screen->view()->setBackgroundColor(Color::whiteColor());
        screen->view()->addSubview(field);
        screen->view()->addSubview(other);
        testing::show(screen);
    }
    // Draws the whole application at scale 1, so window points and pixels agree, and looks at a
    // single pixel four points left of the disc's middle. A picture that could not be made counts
    // as no disc.
    bool discDrawn() const {
        auto picture = renderApplication(1);
        return picture && testing::sameColour(testing::colourAt(*picture, {201, 115}), Color::rgb(142, 142, 147));
    }
};

// Each row must agree in three places: the button the field hands out, the pixels drawn and the
// text dump.
TEST(TextFieldTest, TheClearButtonIsDrawnOverTextAsItsModeSays) {
    struct Case {
        TextFieldViewMode mode;
        bool editing;
        const char* text;
        bool shown;
    };
    using M = TextFieldViewMode;
    // The four modes are tried with and without editing on a field with text; the last two rows
    // show that an empty field has no button even in modes that would otherwise show it.
    const std::vector<Case> cases = {
        {M::Never, false, "1503", false},        {M::Never, true, "1503", false},
        {M::WhileEditing, false, "1503", false}, {M::WhileEditing, true, "1503", true},
        {M::UnlessEditing, false, "1503", true}, {M::UnlessEditing, true, "1503", false},
        {M::Always, false, "1503", true},        {M::Always, true, "1503", true},
        {M::Always, true, "", false},            {M::UnlessEditing, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.editing ? " editing" : " not editing") + " \"" +
                     c.text + "\"");
        UiTestEnvironment env;
        ClearForm f;
        f.field->setClearButtonMode(c.mode);
        f.field->setText(c.text);
        if (c.editing) {
            ASSERT_TRUE(f.field->becomeFirstResponder());
        }
        EXPECT_EQ(f.field->shownClearButton() != nullptr, c.shown);
        EXPECT_EQ(f.discDrawn(), c.shown);
        EXPECT_EQ(TextDump::ofApplication().find("clear button") != std::string::npos, c.shown);
    }
    // The button comes with the first letter typed and goes with the last deleted.
    UiTestEnvironment env;
    ClearForm f;
    f.field->setClearButtonMode(M::WhileEditing);
    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_FALSE(f.discDrawn());
    ASSERT_TRUE(f.field->insertText("7"));
    EXPECT_TRUE(f.discDrawn());
    ASSERT_TRUE(f.field->deleteBackward());
    EXPECT_FALSE(f.discDrawn());
    // Editing moves on to another field: the button goes with the editing.
    ASSERT_TRUE(f.field->insertText("7"));
    ASSERT_TRUE(f.other->becomeFirstResponder());
    EXPECT_FALSE(f.discDrawn());
}

// The finger is sent to the button's place on the screen, first with a delegate that refuses and
// then with the same one agreeing, so one field shows both outcomes.
TEST(TextFieldTest, AFingerOnTheClearButtonAsksTheDelegateAndEmptiesTheField) {
    struct Asked : TextFieldDelegate {
        bool allow = true;
        int asked = 0;
        bool textFieldShouldClear(TextField&) override {
            ++asked;
            return allow;
        }
    };
    UiTestEnvironment env;
    ClearForm f;
    auto delegate = std::make_shared<Asked>();
    f.field->setDelegate(delegate);
    int changes = 0;
    f.field->addTarget([&](Control&) { ++changes; }, ControlEventEditingChanged);
    f.field->setClearButtonMode(TextFieldViewMode::Always);
    // Set after the change counter is attached: the count is still 0 after the refusal below, so
    // text set by code tells no editing change.
    f.field->setText("1503.27.48217");

    // Refused: the text stays, nothing changes, the button stays.
    delegate->allow = false;
    ASSERT_TRUE(testing::tapOnScreen(f.field->shownClearButton()));
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(f.field->text(), "1503.27.48217");
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(f.field->shownClearButton());
    // The finger on the button started the editing, as a finger on the field does.
    EXPECT_TRUE(f.field->isFirstResponder());

    // Allowed: the field empties, tells its change, and the button goes.
    delegate->allow = true;
    ASSERT_TRUE(testing::tapOnScreen(f.field->shownClearButton()));
    EXPECT_EQ(delegate->asked, 2);
    EXPECT_EQ(f.field->text(), "");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(f.field->shownClearButton());
    EXPECT_FALSE(f.discDrawn());
    EXPECT_TRUE(f.field->isFirstResponder());
}

// What a field holds is said for those who tell the screen; the field draws,
// dumps, types and clears the same whatever it holds. The same form drawn
// as a secure entry shows that the pictures compared would tell a field
// that masked its digits.
TEST(TextFieldTest, WhatAFieldHoldsChangesNothingItDrawsOrDoes) {
    // What one run of the form shows and does, kept by value so that it can be compared after the
    // form is gone.
    struct Seen {
        std::vector<uint8_t> pixels;
        std::string dump;
        std::string typed;
        KeyboardType keyboard = KeyboardType::Default;
        bool cleared = false;
    };
    // Runs the same entry in a fresh environment and form, so that two runs differ only in holds
    // and secure. Without a value for holds the field's type is left alone and must then read
    // Unspecified.
    auto seen = [](std::optional<TextContentType> holds, bool secure) {
        UiTestEnvironment env;
        ClearForm f;
        f.field->setKeyboardType(KeyboardType::NumberPad);
        f.field->setClearButtonMode(TextFieldViewMode::WhileEditing);
        if (holds) f.field->setTextContentType(*holds);
        f.field->setSecureTextEntry(secure);
        Seen out;
        EXPECT_TRUE(testing::typeText(f.field, "1503.27.48217"));
        out.typed = f.field->text();
        out.keyboard = f.field->keyboardType();
        auto picture = renderApplication(1);
        if (picture) out.pixels = picture->pixels();
        out.dump = TextDump::ofApplication();
        // Clearing comes last because the text, picture and dump have to be taken while the number
        // is still in the field.
        out.cleared = f.field->clear() && f.field->text().empty();
        EXPECT_EQ(f.field->textContentType(), holds.value_or(TextContentType::Unspecified));
        return out;
    };
    const Seen plain = seen(std::nullopt, false);
    // If drawing failed, both runs would hold empty pixels and compare equal; this stops the test
    // before that can pass for a match.
    ASSERT_FALSE(plain.pixels.empty());
    EXPECT_EQ(plain.typed, "1503.27.48217");
    EXPECT_NE(plain.dump.find("field \"1503.27.48217\" (editing)"), std::string::npos) << plain.dump;
    for (auto holds : {TextContentType::Unspecified, TextContentType::IdentityNumber, TextContentType::CardNumber,
                       TextContentType::AccountNumber}) {
        SCOPED_TRACE(static_cast<int>(holds));
        const Seen marked = seen(holds, false);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel bytes.
        EXPECT_TRUE(marked.pixels == plain.pixels);
        EXPECT_EQ(marked.dump, plain.dump);
        EXPECT_EQ(marked.typed, plain.typed);
        EXPECT_EQ(marked.keyboard, KeyboardType::NumberPad);
        EXPECT_TRUE(marked.cleared);
        EXPECT_EQ(holdsPrivateNumber(holds), holds != TextContentType::Unspecified);
    }
    const Seen secure = seen(std::nullopt, true);
    EXPECT_FALSE(secure.pixels == plain.pixels);
    EXPECT_NE(secure.dump, plain.dump);
}

// Walks a stack of two screens: the root has no back item, the pushed screen brings its own Save
// item and a back item named after the screen below, and going back returns to the root.
TEST(NavigationBarTest, TheBarShowsTheTopScreensItemsAndABackButton) {
    UiTestEnvironment env;
    auto first = std::make_shared<ViewController>();
    first->setTitle("Home");
    auto nav = NavigationController::withRoot(first);
    testing::show(nav);
    EXPECT_EQ(nav->navigationBar()->backItem(), nullptr);
    EXPECT_TRUE(nav->navigationBar()->hairlineVisible());

    auto second = std::make_shared<ViewController>();
    int saves = 0;
    second->navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>("Save", BarButtonItemStyle::Done, [&](BarButtonItem&) { ++saves; }));
    nav->pushViewController(second, true);
    ASSERT_TRUE(testing::tap(second->navigationItem().rightBarButtonItem()));
    EXPECT_EQ(saves, 1);
    second->navigationItem().rightBarButtonItem()->setEnabled(false);
    EXPECT_FALSE(testing::tap(second->navigationItem().rightBarButtonItem()));
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(nav->navigationBar()->backItem());
    EXPECT_EQ(nav->navigationBar()->backItem()->title(), "Home");

    second->navigationItem().setHidesBackButton(true);
    EXPECT_FALSE(testing::tapBack(nav));
    second->navigationItem().setHidesBackButton(false);
    ASSERT_TRUE(testing::tapBack(nav));
    EXPECT_EQ(nav->topViewController(), first);
    EXPECT_TRUE(nav->lastStackChangeAnimated());

    // An empty background and shadow image hide the hairline.
    nav->navigationBar()->setBackgroundImage(Image::withSize({}));
    nav->navigationBar()->setShadowImage(Image::withSize({}));
    EXPECT_FALSE(nav->navigationBar()->hairlineVisible());
}

// Adds one obstacle at a time to the same bar and reads the title's frame after each: no items,
// one on the left, one on each side. The title's text stays the same throughout, so only the room
// for it changes.
TEST(NavigationBarTest, TheTitleIsAsWideAsItsTextAndIsCutOnlyWhereTheItemsLeaveNoRoom) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    auto nav = NavigationController::withRoot(screen);
    testing::show(nav);
    auto bar = nav->navigationBar();
    TextAttributes look;
    look.font = Font::named("FedraSansAltPro-Book", 20);
    bar->setTitleTextAttributes(look);
    const double barWidth = bar->frame().width();
    auto titleFrame = [&] { return bar->titleLabel()->frame(); };
    auto textWidth = [&] { return TextMeasure::singleLine(bar->titleLabel()->text(), bar->titleLabel()->font()).width; };

    // Alone on the bar: centred, and wide enough for all of it.
    screen->setTitle("Confirm payment");
    EXPECT_GE(titleFrame().width(), textWidth());
    EXPECT_NEAR(titleFrame().midX(), barWidth / 2, 0.5);

    // A wide item on the left: the title moves right of it rather than under it.
    auto back = std::make_shared<Button>(Rect{0, 0, 110, 40});
    back->setTitle("Back to purchases", ControlStateNormal);
    screen->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(back));
    EXPECT_GE(titleFrame().minX(), back->frame().maxX());
    EXPECT_GE(titleFrame().width(), textWidth());

    // Items on both sides leave less room than the text needs: it gets all the room there is.
    auto right = std::make_shared<Button>(Rect{0, 0, 110, 40});
    screen->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(right));
    EXPECT_GE(titleFrame().minX(), back->frame().maxX());
    EXPECT_LE(titleFrame().maxX(), right->frame().minX());
    // Together with the next check this bounds the title from both sides: it must fill all but
    // less than 20 points of the gap between the buttons, yet stay narrower than its text. In a
    // gap of 100 points it would have to be wider than 80.
    EXPECT_GT(titleFrame().width(), right->frame().minX() - back->frame().maxX() - 20);
    EXPECT_LT(titleFrame().width(), textWidth());
}

// A screen whose bar shows its title in the app's 20-point face between two
// plain items, styled after they are on the bar, as the screens do.
struct BarWithItems {
    // Needs a UiTestEnvironment already in place, since the member initialisers below put up the
    // window before this body runs.
    BarWithItems(const std::string& title, const std::string& leftTitle, const std::string& rightTitle, Font itemFont)
        : left(std::make_shared<BarButtonItem>(leftTitle, BarButtonItemStyle::Plain)),
          right(std::make_shared<BarButtonItem>(rightTitle, BarButtonItemStyle::Plain)),
          font(std::move(itemFont)) {
        TextAttributes look;
        look.font = Font::named("FedraSansAltPro-Book", 20);
        bar->setTitleTextAttributes(look);
        screen->navigationItem().setLeftBarButtonItem(left);
        screen->navigationItem().setRightBarButtonItem(right);
        screen->setTitle(title);
        TextAttributes items;
        items.font = font;
        // The fonts arrive after the items are on the bar, so widths worked out for the earlier
        // font no longer hold; the layout call below settles the frames before a test reads them.
        left->setTitleTextAttributes(items, ControlStateNormal);
        right->setTitleTextAttributes(items, ControlStateNormal);
        window->layoutIfNeeded();
    }
    // The width an item should take: its title in the items' font, rounded up to a whole point, so
    // 41.2 becomes 42. Rounded down, the box would be narrower than its text.
    double width(const std::string& text) const { return std::ceil(TextMeasure::singleLine(text, font).width); }

    // The order of these declarations matters: members are initialised from top to bottom, and nav
    // needs screen, window needs nav, and bar is taken from nav.
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> nav = NavigationController::withRoot(screen);
    std::shared_ptr<Window> window = testing::show(nav);
    std::shared_ptr<NavigationBar> bar = nav->navigationBar();
    std::shared_ptr<BarButtonItem> left, right;
    Font font;
};

// The loyalty list's Cancel and Done beside its long title.
TEST(NavigationBarTest, AnItemTakesTheWidthOfItsTitleInItsOwnFontAndTheTitleTheRoomLeft) {
    UiTestEnvironment env;
    BarWithItems shown("Loyalty programmes", "Cancel", "Done", Font::named("FedraSansAltPro-Book", 16));
    const Rect left = shown.left->view()->frame(), right = shown.right->view()->frame();
    // Exact equality is meant: the item's view has no padding beyond its rounded text width, so a
    // wrong font or an added margin fails here.
    EXPECT_EQ(right.width(), shown.width("Done"));
    EXPECT_EQ(left.width(), shown.width("Cancel"));
    // The item ends 8 points short of the bar's edge: on a bar 320 wide that would be at 312.
    EXPECT_EQ(right.maxX(), shown.bar->frame().width() - 8) << "at the right edge";
    const auto& title = shown.bar->titleLabel();
    EXPECT_FALSE(title->isHidden());
    EXPECT_GE(title->frame().width(), TextMeasure::singleLine(title->text(), title->font()).width) << "not cut";
    EXPECT_GE(title->frame().minX(), left.maxX());
    EXPECT_LE(title->frame().maxX(), right.minX());

    // A longer title for the item: it grows to the left and the title keeps clear of it.
    shown.right->setTitle("Done editing");
    // The item's new title is still measured in the font it was given earlier, and its frame is
    // read only after this layout.
    shown.window->layoutIfNeeded();
    EXPECT_EQ(shown.right->view()->frame().width(), shown.width("Done editing"));
    EXPECT_LE(title->frame().maxX(), shown.right->view()->frame().minX());
}

// The log-on's terms page: its accept button leaves the title almost no room.
TEST(NavigationBarTest, ATitleWithNoRoomForALetterIsNotShownAtAll) {
    UiTestEnvironment env;
    // The items take the width of their titles first and the bar's title gets what is left between
    // them. When that is too little the label is hidden, and it has to come back once the right
    // item shrinks.
    BarWithItems shown("Terms of service", "Cancel", "I accept the terms of service",
                       Font::named("FedraSansStd-Medium", 17));
    const auto& title = shown.bar->titleLabel();
    EXPECT_TRUE(title->isHidden()) << "room left: "
                                   << shown.right->view()->frame().minX() - shown.left->view()->frame().maxX();
    EXPECT_EQ(testing::dump().find("label \"Terms of service\""), std::string::npos);

    // A shorter item leaves room: the title shows, cut if it must be.
    shown.right->setTitle("Accept");
    shown.window->layoutIfNeeded();
    EXPECT_FALSE(title->isHidden());
    EXPECT_GE(title->frame().minX(), shown.left->view()->frame().maxX());
    EXPECT_LE(title->frame().maxX(), shown.right->view()->frame().minX());
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// The size is configured before the controller and the window are made, because new ones take it
// from the screen. Going through three sizes in one environment shows that no earlier size is
// kept.
TEST(ScreenTest, NewWindowsAndScreensTakeTheChosenScreenSize) {
    testing::UiTestEnvironment env;
    for (Size size : {Size{320, 480}, Size{375, 667}, Size{414, 736}}) {
        Screen::configure(size, 3);
        auto screen = std::make_shared<ViewController>();
        auto window = testing::show(screen);
        EXPECT_EQ(window->frame().size, size);
        EXPECT_EQ(screen->view()->frame().size, size);
        // The application frame is 20 points shorter than the screen, so a height of 480 gives
        // 460.
        EXPECT_EQ(Screen::applicationFrame().height(), size.height - 20);
    }
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// Inserting below or above a sibling puts the view right beside it, whether
// the view is new, already an earlier or a later sibling, or the sibling itself.
TEST(ViewTreeTest, InsertingBelowOrAboveASiblingPutsTheViewRightBesideIt) {
    UiTestEnvironment env;
    struct Case {
        const char* name;
        std::vector<std::string> before;  // the superview's subviews, back to front
        std::string moved;                // "N" is a view not yet in the superview
        bool below;
        std::string sibling;
        std::vector<std::string> after;
    };
    // Moving a sibling shifts the others: with V, A, B, taking V out moves B from place 2 to place
    // 1, so "below B" means place 1 and gives A, V, B. A place worked out before the removal would
    // put V after B.
    const std::vector<Case> cases = {
        {"earlier sibling below a later one", {"V", "A", "B"}, "V", true, "B", {"A", "V", "B"}},
        {"earlier sibling above a later one", {"V", "A", "B"}, "V", false, "A", {"A", "V", "B"}},
        {"earlier sibling above the last", {"V", "A", "B"}, "V", false, "B", {"A", "B", "V"}},
        {"later sibling below an earlier one", {"A", "B", "V"}, "V", true, "A", {"V", "A", "B"}},
        {"later sibling above an earlier one", {"A", "B", "V"}, "V", false, "A", {"A", "V", "B"}},
        {"new view below", {"A", "B"}, "N", true, "B", {"A", "N", "B"}},
        {"new view above", {"A", "B"}, "N", false, "A", {"A", "N", "B"}},
        {"the same view below itself", {"A", "V", "B"}, "V", true, "V", {"A", "V", "B"}},
        {"the same view above itself", {"A", "V", "B"}, "V", false, "V", {"A", "V", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
        std::map<std::string, std::shared_ptr<View>> views;
        for (const auto& name : c.before) {
            views[name] = std::make_shared<View>();
            parent->addSubview(views[name]);
        }
        // Only a view that is new to the parent is missing from the map here. In the other rows
        // the moved view is the one already added, and in the same-view rows it and the sibling
        // are one object.
        if (!views.count(c.moved)) views[c.moved] = std::make_shared<View>();
        if (c.below) parent->insertSubviewBelow(views[c.moved], views[c.sibling]);
        else parent->insertSubviewAbove(views[c.moved], views[c.sibling]);
        std::vector<std::string> order;
        // Turns the subviews back into names, back to front. A view left in its old place as well
        // as the new one would be listed twice and fail the comparison.
        for (const auto& v : parent->subviews())
            for (const auto& [name, view] : views)
                if (view == v) order.push_back(name);
        EXPECT_EQ(order, c.after);
        EXPECT_EQ(views[c.moved]->superview(), parent);
    }
}

}  // namespace
}  // namespace platform::ui
