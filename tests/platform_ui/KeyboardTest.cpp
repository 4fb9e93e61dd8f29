// The phone's keyboard: it comes up when an input takes the focus and goes
// when the input lets it go, telling the app as a phone does; it is drawn
// over the screen and under alerts; its keys follow the input and type when
// a finger taps them; an input's accessory view stands above the keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// Every keyboard notification posted, as "name end-frame-y/height".
struct Heard {
    std::vector<std::string> posts;
    std::vector<NotificationCenter::Subscription> subscriptions;
    Heard() {
        for (const char* name : {kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification,
                                 kKeyboardDidChangeFrameNotification, kKeyboardDidShowNotification,
                                 kKeyboardWillHideNotification, kKeyboardDidHideNotification}) {
            subscriptions.push_back(NotificationCenter::defaultCenter().observe(name, [this](const Notification& n) {
                const auto begin = Keyboard::frameFromUserInfo(n.userInfo.get(), kKeyboardFrameBeginUserInfoKey);
                const auto end = Keyboard::frameFromUserInfo(n.userInfo.get(), kKeyboardFrameEndUserInfoKey);
                const Value* duration = n.userInfo ? n.userInfo->find(kKeyboardAnimationDurationUserInfoKey) : nullptr;
                std::string shortName = n.name.substr(std::string("UIKeyboard").size());
                shortName.resize(shortName.size() - std::string("Notification").size());
                posts.push_back(shortName + " " + std::to_string(static_cast<int>(begin ? begin->y() : -1)) + "->" +
                                std::to_string(static_cast<int>(end ? end->y() : -1)) + " h" +
                                std::to_string(static_cast<int>(end ? end->height() : -1)) +
                                (duration ? "" : " no-duration"));
            }));
        }
    }
    std::vector<std::string> take() { return std::exchange(posts, {}); }
};

struct Form {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect{10, 80, 300, 30});
    std::shared_ptr<TextField> amount = std::make_shared<TextField>(Rect{10, 120, 300, 30});
    std::shared_ptr<TextView> note = std::make_shared<TextView>(Rect{10, 160, 300, 60});
    std::shared_ptr<SearchBar> search = std::make_shared<SearchBar>(Rect{0, 20, 320, 44});
    std::shared_ptr<Window> window;
    Form() {
        for (auto v : std::vector<std::shared_ptr<View>>{name, amount, note, search}) screen->view()->addSubview(v);
        amount->setKeyboardType(KeyboardType::NumberPad);
        name->setReturnKeyType(ReturnKeyNext);
        window = testing::show(screen);
    }
};

std::vector<std::string> captions(const std::shared_ptr<View>& keyboard) {
    std::vector<std::string> out;
    for (const auto& key : std::static_pointer_cast<KeyboardView>(keyboard)->keys()) out.push_back(key->caption());
    return out;
}

bool has(const std::vector<std::string>& all, const std::string& caption) {
    return std::find(all.begin(), all.end(), caption) != all.end();
}

std::shared_ptr<KeyView> keyCaptioned(const std::string& caption) {
    auto keyboard = std::static_pointer_cast<KeyboardView>(Keyboard::view());
    if (!keyboard) return nullptr;
    for (const auto& key : keyboard->keys())
        if (key->caption() == caption) return key;
    return nullptr;
}

// A finger on the key drawn with `caption`, through the application's hit test.
::testing::AssertionResult tapKey(const std::string& caption) {
    auto key = keyCaptioned(caption);
    if (!key) return ::testing::AssertionFailure() << "no key " << caption << " is drawn";
    const Point centre = key->convertToWindow({key->bounds().midX(), key->bounds().midY()});
    const auto target = Application::shared()->tapAt(centre);
    if (target.view != key) return ::testing::AssertionFailure() << "the finger missed the key " << caption;
    return ::testing::AssertionSuccess();
}

TEST(KeyboardTest, FocusBringsTheKeyboardUpWithItsNotificationsAndFramesAndResigningTakesItDown) {
    UiTestEnvironment env;
    Form f;
    Heard heard;
    ASSERT_TRUE(f.name->becomeFirstResponder());
    // 236 points high at the bottom of the 568-point screen, coming up from below it.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"WillChangeFrame 568->332 h236", "WillShow 568->332 h236",
                                                      "DidChangeFrame 568->332 h236", "DidShow 568->332 h236"}));
    EXPECT_TRUE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::frame(), (Rect{0, 332, 320, 236}));
    ASSERT_TRUE(Keyboard::view());

    ASSERT_TRUE(f.name->resignFirstResponder());
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"WillChangeFrame 332->568 h236", "WillHide 332->568 h236",
                                                      "DidChangeFrame 332->568 h236", "DidHide 332->568 h236"}));
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_FALSE(Keyboard::view());
    EXPECT_EQ(Keyboard::dumpLine(), "");
}

TEST(KeyboardTest, FocusMovingBetweenInputsKeepsTheKeyboardUpAndTellsItsShowAgain) {
    UiTestEnvironment env;
    Form f;
    ASSERT_TRUE(f.name->becomeFirstResponder());
    Heard heard;
    for (const std::shared_ptr<View>& next : std::vector<std::shared_ptr<View>>{f.amount, f.note, f.search, f.name}) {
        SCOPED_TRACE(next->typeName());
        ASSERT_TRUE(next->becomeFirstResponder());
        EXPECT_EQ(heard.take(), (std::vector<std::string>{"WillChangeFrame 332->332 h236", "WillShow 332->332 h236",
                                                          "DidChangeFrame 332->332 h236", "DidShow 332->332 h236"}));
        EXPECT_TRUE(Keyboard::isVisible());
    }
    // Ending the editing takes the keyboard down with the focus.
    f.window->endEditing(true);
    EXPECT_EQ(heard.take().size(), 4u);
    EXPECT_FALSE(Keyboard::isVisible());
    // An input leaving the window lets the focus go and the keyboard with it.
    ASSERT_TRUE(f.note->becomeFirstResponder());
    heard.take();
    f.note->removeFromSuperview();
    EXPECT_EQ(heard.take().at(1), "WillHide 332->568 h236");
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST(KeyboardTest, TheKeysFollowTheInputsKeyboardTypeAndReturnKey) {
    UiTestEnvironment env;
    Form f;
    struct Case {
        const char* name;
        std::function<void()> focus;
        std::string line;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    auto email = std::make_shared<TextField>(Rect{10, 240, 300, 30});
    email->setKeyboardType(KeyboardType::EmailAddress);
    email->setReturnKeyType(ReturnKeyDone);
    auto price = std::make_shared<TextField>(Rect{10, 280, 300, 30});
    price->setKeyboardType(KeyboardType::DecimalPad);
    f.screen->view()->addSubview(email);
    f.screen->view()->addSubview(price);
    const std::vector<Case> cases = {
        {"letters", [&] { f.name->becomeFirstResponder(); }, "keyboard letters, return key \"Next\"",
         {"q", "a", "z", "\u00E5", "123", "space", "Next"}, {"1", "@"}},
        {"number pad", [&] { f.amount->becomeFirstResponder(); }, "keyboard number pad",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "\u232B"}, {"a", ",", "return", "space"}},
        {"decimal pad", [&] { price->becomeFirstResponder(); }, "keyboard decimal pad", {"0", ","}, {"a", "return"}},
        {"e-mail", [&] { email->becomeFirstResponder(); }, "keyboard e-mail letters, return key \"Done\"",
         {"@", ".", "q", "Done"}, {"1"}},
        {"text view", [&] { f.note->becomeFirstResponder(); }, "keyboard letters, return key \"return\"",
         {"q", "return"}, {"@"}},
        {"search bar", [&] { f.search->becomeFirstResponder(); }, "keyboard letters, return key \"Search\"",
         {"q", "Search"}, {"return"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus();
        EXPECT_EQ(Keyboard::dumpLine(), c.line);
        const auto shown = captions(Keyboard::view());
        for (const auto& key : c.present) EXPECT_TRUE(has(shown, key)) << key;
        for (const auto& key : c.absent) EXPECT_FALSE(has(shown, key)) << key;
        // Every key lies inside the keyboard's frame.
        for (const auto& key : std::static_pointer_cast<KeyboardView>(Keyboard::view())->keys()) {
            const Point o = key->convertToWindow({0, 0});
            EXPECT_TRUE(Keyboard::frame().contains(o)) << key->caption();
        }
        EXPECT_NE(TextDump::ofApplication().find(c.line + "\n"), std::string::npos);
    }
}

TEST(KeyboardTest, TappedKeysTypeThroughTheDelegateChangePlanesDeleteAndReturn) {
    UiTestEnvironment env;
    Form f;
    struct Refuser : TextFieldDelegate {
        int returns = 0;
        bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& s) override { return s != "x"; }
        bool textFieldShouldReturn(TextField&) override {
            ++returns;
            return true;
        }
    };
    auto delegate = std::make_shared<Refuser>();
    f.name->setDelegate(delegate);
    ASSERT_TRUE(testing::tapOnScreen(f.name));
    ASSERT_TRUE(Keyboard::isVisible());
    // A capital is one letter's worth; digits and signs are a key away.
    for (const char* key : {"\u21E7", "H", "e", "x", "i", "123", "!", "ABC", "space", "\u00F8", "\u232B", "j"})
        ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(f.name->text(), "Hei! j");  // the delegate refused the x
    ASSERT_TRUE(tapKey("Next"));
    EXPECT_EQ(delegate->returns, 1);

    ASSERT_TRUE(testing::tapOnScreen(f.amount));
    // The amount field lies above the keyboard; the pad types digits.
    for (const char* key : {"1", "5", "0", "\u232B", "0"}) ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(f.amount->text(), "150");

    ASSERT_TRUE(testing::tapOnScreen(f.note));
    for (const char* key : {"o", "k", "return", "j"}) ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(f.note->text(), "ok\nj");
}

TEST(KeyboardTest, TheKeyboardIsDrawnOverTheScreenAndUnderAlertsAndCoversWhatLiesBelowItsTop) {
    UiTestEnvironment env;
    Form f;
    auto low = std::make_shared<Button>(Rect{10, 400, 300, 44});
    f.screen->view()->addSubview(low);
    low->setBackgroundColor(Color::rgb(255, 0, 0));
    ASSERT_TRUE(testing::tapOnScreen(low));  // nothing covers it yet
    ASSERT_TRUE(f.name->becomeFirstResponder());
    // A finger on the button's place lands on the keyboard now.
    EXPECT_FALSE(testing::tapOnScreen(low));
    auto picture = renderApplication(1);
    ASSERT_TRUE(picture);
    // The keyboard's grey, not the red button, shows where the button lies;
    // above the keyboard the screen shows.
    EXPECT_FALSE(testing::sameColour(testing::colourAt(*picture, {5, 420}), Color::rgb(255, 0, 0)));
    EXPECT_TRUE(testing::sameColour(testing::colourAt(*picture, {2, 334}), Color::rgb(209, 212, 217)));

    // An alert stands in front of the keyboard: the finger lands on the alert.
    AlertView::make("Wait", "", {}, "OK")->show();
    auto key = keyCaptioned("q");
    ASSERT_TRUE(key);
    const auto target = Application::shared()->hitTest(key->convertToWindow({5, 5}));
    EXPECT_TRUE(target.alert);
    EXPECT_FALSE(target.view);
    const std::string dump = TextDump::ofApplication();
    EXPECT_LT(dump.find("keyboard letters"), dump.find("alert"));
}

// An input whose delegate would rather keep editing (a form checking a field
// as she leaves it): the focus must still go when its screen goes.
struct KeepsEditing : TextFieldDelegate {
    bool textFieldShouldEndEditing(TextField&) override { return false; }
};

// A screen with one field, whose delegate refuses to end editing.
struct FieldScreen {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 100, 300, 30});
    std::shared_ptr<KeepsEditing> delegate = std::make_shared<KeepsEditing>();
    FieldScreen() {
        screen->view()->addSubview(field);
        field->setDelegate(delegate);
    }
};

TEST(KeyboardTest, AnInputWhoseScreenGoesGivesUpTheFocusAndTheKeyboardGoesWithIt) {
    struct Case {
        const char* name;
        // Shows the form's screen (`form`) and answers how to take it off screen.
        std::function<std::function<void()>(FieldScreen& form)> stage;
    };
    const std::vector<Case> cases = {
        {"popped",
         [](FieldScreen& form) {
             auto nav = NavigationController::withRoot(std::make_shared<ViewController>());
             testing::show(nav);
             nav->pushViewController(form.screen, true);
             return std::function<void()>([nav] { nav->popViewControllerAnimated(true); });
         }},
        {"dismissed",
         [](FieldScreen& form) {
             auto base = std::make_shared<ViewController>();
             testing::show(base);
             base->presentViewController(form.screen, true);
             return std::function<void()>([base] { base->dismissViewControllerAnimated(true); });
         }},
        {"replaced as root",
         [](FieldScreen& form) {
             auto window = testing::show(form.screen);
             return std::function<void()>(
                 [window] { window->setRootViewController(std::make_shared<ViewController>()); });
         }},
        {"covered by a presented screen",
         [](FieldScreen& form) {
             testing::show(form.screen);
             return std::function<void()>(
                 [&form] { form.screen->presentViewController(std::make_shared<ViewController>(), true); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        FieldScreen form;
        auto takeOff = c.stage(form);
        ASSERT_TRUE(form.field->becomeFirstResponder());
        ASSERT_TRUE(Keyboard::isVisible());
        // The screen asked for the focus on a later turn of the loop (as the
        // passcode screen opens its keyboard) and goes before that turn.
        env.loop().post([field = form.field] { field->becomeFirstResponder(); });
        Heard heard;
        takeOff();
        EXPECT_FALSE(form.field->isFirstResponder());
        EXPECT_FALSE(View::currentFirstResponder());
        EXPECT_FALSE(Keyboard::isVisible());
        const auto posts = heard.take();
        EXPECT_NE(std::find(posts.begin(), posts.end(), "DidHide 332->568 h236"), posts.end());
        env.runUntilIdle();
        EXPECT_FALSE(form.field->isFirstResponder());
        EXPECT_FALSE(Keyboard::isVisible());
        EXPECT_EQ(TextDump::ofApplication().find("keyboard"), std::string::npos);
    }
}

TEST(KeyboardTest, AnInputOutsideTheWindowCannotTakeTheFocus) {
    UiTestEnvironment env;
    Heard heard;
    // A field in views that were never put in a window.
    auto loose = std::make_shared<View>(Rect{0, 0, 320, 100});
    auto field = std::make_shared<TextField>(Rect{10, 10, 300, 30});
    loose->addSubview(field);
    EXPECT_FALSE(field->becomeFirstResponder());
    // A field of a screen that was shown and has gone.
    auto nav = NavigationController::withRoot(std::make_shared<ViewController>());
    testing::show(nav);
    FieldScreen gone;
    nav->pushViewController(gone.screen, false);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(gone.field->becomeFirstResponder());
    // A field taken out of its screen.
    FieldScreen shown;
    nav->pushViewController(shown.screen, false);
    shown.field->removeFromSuperview();
    EXPECT_FALSE(shown.field->becomeFirstResponder());
    env.runUntilIdle();

    for (const auto& input : std::vector<std::shared_ptr<TextField>>{field, gone.field, shown.field})
        EXPECT_FALSE(input->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_TRUE(heard.take().empty());
}

// A screen that focuses its field while it is being made, as the forms do.
class FocusingScreen : public ViewController {
public:
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 100, 300, 30});
    bool letGoBeforeShown = false;
    void viewDidLoad() override {
        view()->addSubview(field);
        field->becomeFirstResponder();
        if (letGoBeforeShown) field->resignFirstResponder();
    }
};

TEST(KeyboardTest, AFieldFocusedWhileItsScreenIsBeingMadeTakesTheFocusWhenTheScreenComesOn) {
    UiTestEnvironment env;
    auto nav = NavigationController::withRoot(std::make_shared<ViewController>());
    testing::show(nav);
    auto screen = std::make_shared<FocusingScreen>();
    screen->view();
    // Not yet in the window: no focus, no keyboard.
    EXPECT_FALSE(screen->field->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    nav->pushViewController(screen, true);
    EXPECT_TRUE(screen->field->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible());
    // Let go of before it showed, the request is forgotten.
    auto quiet = std::make_shared<FocusingScreen>();
    quiet->letGoBeforeShown = true;
    screen->field->resignFirstResponder();
    nav->pushViewController(quiet, true);
    EXPECT_FALSE(quiet->field->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
}

// Whether any pixel of `area` (points, at scale 1) is the caret's blue.
bool caretIn(const Image& picture, Rect area) {
    for (double y = area.minY(); y < area.maxY(); y += 1)
        for (double x = area.minX(); x < area.maxX(); x += 1)
            if (testing::sameColour(testing::colourAt(picture, {x, y}), Color::rgb(0, 122, 255), 30)) return true;
    return false;
}

// The leftmost column of `area` holding the caret's blue, or -1.
double caretColumn(const Image& picture, Rect area) {
    for (double x = area.minX(); x < area.maxX(); x += 1)
        for (double y = area.minY(); y < area.maxY(); y += 1)
            if (testing::sameColour(testing::colourAt(picture, {x, y}), Color::rgb(0, 122, 255), 30)) return x;
    return -1;
}

TEST(KeyboardTest, TheCaretIsDrawnInTheFocusedInputAndMovesWithTheFocusAndTheText) {
    UiTestEnvironment env;
    Form f;
    const Rect nameArea = f.name->frame();
    const Rect amountArea = f.amount->frame();
    ASSERT_TRUE(f.name->becomeFirstResponder());
    auto first = renderApplication(1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(caretIn(*first, nameArea));
    EXPECT_FALSE(caretIn(*first, amountArea));
    const double empty = caretColumn(*first, nameArea);
    EXPECT_LE(empty, nameArea.minX() + 2);

    ASSERT_TRUE(f.amount->becomeFirstResponder());
    auto second = renderApplication(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(caretIn(*second, nameArea));
    EXPECT_TRUE(caretIn(*second, amountArea));

    // Typing moves it along after the text.
    ASSERT_TRUE(tapKey("1"));
    ASSERT_TRUE(tapKey("5"));
    auto typed = renderApplication(1);
    ASSERT_TRUE(typed);
    EXPECT_GT(caretColumn(*typed, amountArea), caretColumn(*second, amountArea) + 10);

    // The text view and the search bar show theirs too.
    for (const std::shared_ptr<View>& input : std::vector<std::shared_ptr<View>>{f.note, f.search}) {
        SCOPED_TRACE(input->typeName());
        ASSERT_TRUE(input->becomeFirstResponder());
        auto picture = renderApplication(1);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(caretIn(*picture, input->frame()));
        EXPECT_FALSE(caretIn(*picture, amountArea));
    }
}

TEST(KeyboardTest, AHiddenFieldOfNoSizeShowsNoCaret) {
    UiTestEnvironment env;
    Form f;
    // The passcode screen types into a field of no size; only its dots show.
    auto hidden = std::make_shared<TextField>(Rect{0, 0, 0, 0});
    hidden->setKeyboardType(KeyboardType::NumberPad);
    hidden->setBackgroundColor(Color::black());
    f.screen->view()->addSubview(hidden);
    f.screen->view()->setBackgroundColor(Color::whiteColor());
    ASSERT_TRUE(f.amount->becomeFirstResponder());
    auto withField = renderApplication(1);
    ASSERT_TRUE(hidden->becomeFirstResponder());
    ASSERT_TRUE(tapKey("4"));
    auto withHidden = renderApplication(1);
    ASSERT_TRUE(withField && withHidden);
    EXPECT_FALSE(caretIn(*withHidden, Rect{0, 0, 320, 300}));
    EXPECT_TRUE(caretIn(*withField, Rect{0, 0, 320, 300}));
}

TEST(KeyboardTest, AFieldBeingEditedShowsTheEndOfATextLongerThanItselfWithNoEllipsis) {
    UiTestEnvironment env;
    Form f;
    f.name->setBorderStyle(3);
    const std::string address = "kari.nordmann.ostby-ramstad@epost.com";
    const auto drawnText = [&]() -> std::optional<DrawnPiece> {
        for (auto& piece : recordApplication())
            if (piece.kind == DrawnPiece::Kind::Text && piece.view == f.name.get()) return piece;
        return std::nullopt;
    };
    struct Case {
        const char* what;
        std::string text;
        int alignment;  // the field's: 0 left, 1 centred
    };
    const Case cases[] = {
        {"a short text, left", "ra@epost.com", 0},
        {"a long text, left", address + address, 0},
        {"a long text, centred", address + address, 1},
    };
    ASSERT_TRUE(f.name->becomeFirstResponder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.name->setTextAlignment(c.alignment);
        f.name->setText(c.text);
        const auto piece = drawnText();
        ASSERT_TRUE(piece);
        // Her whole text, scrolled: nothing left out for an ellipsis.
        EXPECT_FALSE(piece->ellipsized);
        EXPECT_EQ(piece->text, c.text);
        // Its last letter (where the caret stands) inside the field's box.
        EXPECT_LE(piece->ink.maxX(), piece->rect.maxX() + 0.5);
        if (c.text.size() < 20) {
            // A text that fits stands where its alignment puts it.
            EXPECT_GE(piece->ink.minX(), piece->rect.minX() - 0.5);
            EXPECT_LT(piece->ink.maxX(), piece->rect.midX());
        } else {
            // A longer one ends at the field's right, its start scrolled out at the left.
            EXPECT_GE(piece->ink.maxX(), piece->rect.maxX() - 10);
            EXPECT_LT(piece->ink.minX(), piece->rect.minX() - 20);
        }
    }
    auto picture = renderApplication(1);
    ASSERT_TRUE(picture);
    // The caret stands after the last letter, at the field's right.
    EXPECT_GT(caretColumn(*picture, f.name->frame()), f.name->frame().maxX() - 20);
}

TEST(KeyboardTest, CapitalsComeWhereTheInputsCapitalisationAsksAndTheShiftKeyShowsThem) {
    struct Case {
        int autocapitalization;
        const char* text;
        bool capital;
    };
    const std::vector<Case> cases = {
        {AutocapitalizationNone, "", false},          {AutocapitalizationNone, "Jan ", false},
        {AutocapitalizationWords, "", true},          {AutocapitalizationWords, "Jan", false},
        {AutocapitalizationWords, "Jan ", true},      {AutocapitalizationWords, "Jan\n", true},
        {AutocapitalizationSentences, "", true},      {AutocapitalizationSentences, "Hei", false},
        {AutocapitalizationSentences, "Hei ", false}, {AutocapitalizationSentences, "Hei.", false},
        {AutocapitalizationSentences, "Hei. ", true}, {AutocapitalizationSentences, "Hva? ", true},
        {AutocapitalizationAllCharacters, "AB", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capitalAskedAfter(c.autocapitalization, c.text), c.capital)
            << c.autocapitalization << " after \"" << c.text << "\"";

    UiTestEnvironment env;
    Form f;
    f.name->setAutocapitalizationType(AutocapitalizationWords);
    auto shiftKey = [] {
        auto keyboard = std::static_pointer_cast<KeyboardView>(Keyboard::view());
        for (const auto& key : keyboard->keys())
            if (key->kind() == KeyView::Kind::Shift) return key;
        return std::shared_ptr<KeyView>();
    };
    // A first name starts on the capitals, the shift key lit.
    ASSERT_TRUE(f.name->becomeFirstResponder());
    EXPECT_EQ(Keyboard::dumpLine(), "keyboard capital letters, return key \"Next\"");
    ASSERT_TRUE(shiftKey());
    EXPECT_TRUE(shiftKey()->isOn());
    const Rect shiftArea{shiftKey()->convertToWindow({0, 0}), shiftKey()->bounds().size};
    auto lit = renderApplication(1);
    for (const char* key : {"J", "a", "n"}) ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(Keyboard::dumpLine(), "keyboard letters, return key \"Next\"");
    EXPECT_FALSE(shiftKey()->isOn());
    auto unlit = renderApplication(1);
    ASSERT_TRUE(lit && unlit);
    // The shift key looks different on and off.
    const Point middle{shiftArea.midX() - 8, shiftArea.midY() + 6};
    EXPECT_FALSE(testing::sameColour(testing::colourAt(*lit, middle), testing::colourAt(*unlit, middle)));
    // The next word starts on the capitals again.
    ASSERT_TRUE(tapKey("space"));
    EXPECT_TRUE(shiftKey()->isOn());
    for (const char* key : {"O", "l", "s", "e", "n"}) ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(f.name->text(), "Jan Olsen");
    // A field that asks for none starts on the small letters.
    ASSERT_TRUE(f.note->becomeFirstResponder());
    EXPECT_EQ(Keyboard::dumpLine(), "keyboard letters, return key \"return\"");
}

TEST(KeyboardTest, AnInputsAccessoryViewStandsAboveTheKeysAsPartOfTheKeyboard) {
    UiTestEnvironment env;
    Form f;
    auto note = std::make_shared<Label>(Rect{0, 0, 100, 30});
    note->setText("Later in the settings.");
    note->setTextAlignment(TextAlignment::Center);
    f.amount->setInputAccessoryView(note);
    Heard heard;
    ASSERT_TRUE(f.amount->becomeFirstResponder());
    // The keys keep their 236 points; the note's 30 are the keyboard's too.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"WillChangeFrame 568->302 h266", "WillShow 568->302 h266",
                                                      "DidChangeFrame 568->302 h266", "DidShow 568->302 h266"}));
    EXPECT_EQ(Keyboard::frame(), (Rect{0, 302, 320, 266}));
    auto keyboard = std::static_pointer_cast<KeyboardView>(Keyboard::view());
    ASSERT_TRUE(keyboard);
    for (const auto& key : keyboard->keys()) EXPECT_GE(key->convertToWindow({0, 0}).y, 332) << key->caption();

    // Drawn: its text between the keyboard's top and the keys, on the keyboard's grey.
    auto drawnNote = [&]() -> std::optional<Rect> {
        for (const auto& piece : recordDrawing(*Keyboard::view()))
            if (piece.kind == DrawnPiece::Kind::Text && piece.text == "Later in the settings.") return piece.ink;
        return std::nullopt;
    };
    auto ink = drawnNote();
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->minY(), 302);
    EXPECT_LE(ink->maxY(), 332);
    EXPECT_NEAR(ink->midX(), 160, 1);  // as wide as the screen
    auto picture = renderApplication(1);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(testing::sameColour(testing::colourAt(*picture, {4, 304}), Color::rgb(209, 212, 217)));
    bool inked = false;
    for (double x = ink->minX(); x < ink->maxX() && !inked; x += 1)
        inked = !testing::sameColour(testing::colourAt(*picture, {x, ink->midY()}), Color::rgb(209, 212, 217));
    EXPECT_TRUE(inked);
    // A finger there lands on the keyboard, not on the screen below.
    EXPECT_TRUE(Application::shared()->hitTest({4, 304}).view);
    EXPECT_NE(Application::shared()->hitTest({4, 304}).view, f.screen->view());
    EXPECT_NE(TextDump::ofApplication().find("keyboard number pad\n  label \"Later in the settings.\""),
              std::string::npos)
        << TextDump::ofApplication();

    // It moves with the keyboard.
    Keyboard::show(Keyboard::frameOfHeight(300));
    ink = drawnNote();
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->minY(), 268);
    EXPECT_LE(ink->maxY(), 298);

    // Another input without one: the keyboard is the keys alone again.
    heard.take();
    ASSERT_TRUE(f.name->becomeFirstResponder());
    EXPECT_EQ(heard.take().at(1), "WillShow 268->332 h236");
    EXPECT_FALSE(drawnNote());
    EXPECT_EQ(note->superview(), nullptr);
    EXPECT_EQ(TextDump::ofApplication().find("Later in the settings."), std::string::npos);
}

TEST(KeyboardTest, ASpaceAfterAPunctuationMarkFromTheDigitsBringsTheLettersBack) {
    struct Case {
        std::vector<const char*> keys;
        const char* text;
        const char* keyboard;
    };
    const std::vector<Case> cases = {
        {{"h", "e", "i", "123", ".", "space"}, "hei. ", "letters"},
        {{"h", "e", "i", "123", ",", "space"}, "hei, ", "letters"},
        {{"123", "#+=", "#", "space"}, "# ", "letters"},
        // A digit, a currency sign, or a mark taken back, are not the end of an aside.
        {{"123", "5", "space"}, "5 ", "digits and punctuation"},
        {{"123", ".", "5", "space"}, ".5 ", "digits and punctuation"},
        {{"123", "$", "space"}, "$ ", "digits and punctuation"},
        {{"123", "!", "\u232B", "space"}, " ", "digits and punctuation"},
    };
    for (const auto& c : cases) {
        UiTestEnvironment env;
        Form f;
        ASSERT_TRUE(f.note->becomeFirstResponder());
        std::string played;
        for (const char* key : c.keys) {
            played.append(key).append(" ");
            ASSERT_TRUE(tapKey(key)) << played;
        }
        SCOPED_TRACE(played);
        EXPECT_EQ(f.note->text(), c.text);
        EXPECT_EQ(Keyboard::dumpLine(), std::string("keyboard ") + c.keyboard + ", return key \"return\"");
    }
    // Where the input asks for capitals after a sentence, the letters come as capitals.
    UiTestEnvironment env;
    Form f;
    f.name->setAutocapitalizationType(AutocapitalizationSentences);
    ASSERT_TRUE(f.name->becomeFirstResponder());
    for (const char* key : {"H", "e", "i", "123", "!", "space"}) ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(Keyboard::dumpLine(), "keyboard capital letters, return key \"Next\"");
}

TEST(KeyboardTest, AnInputEmptiedByItsScreenHasTheKeyboardStartOverOnItsFirstKeys) {
    UiTestEnvironment env;
    Form f;
    ASSERT_TRUE(f.note->becomeFirstResponder());
    for (const char* key : {"o", "k", "123", "5"}) ASSERT_TRUE(tapKey(key)) << key;
    // The screen rewrites the text: the keys stay.
    f.note->setText("ok 5");
    EXPECT_EQ(Keyboard::dumpLine(), "keyboard digits and punctuation, return key \"return\"");
    // A message sent: the screen empties the box, and the letters come back.
    f.note->setText("");
    EXPECT_EQ(Keyboard::dumpLine(), "keyboard letters, return key \"return\"");
    ASSERT_TRUE(tapKey("j"));
    EXPECT_EQ(f.note->text(), "j");
    // The same for a field and a search bar.
    for (const std::shared_ptr<View>& input : std::vector<std::shared_ptr<View>>{f.name, f.search}) {
        SCOPED_TRACE(input->typeName());
        ASSERT_TRUE(input->becomeFirstResponder());
        for (const char* key : {"a", "123", "7"}) ASSERT_TRUE(tapKey(key)) << key;
        if (auto field = std::dynamic_pointer_cast<TextField>(input)) field->setText("");
        if (auto bar = std::dynamic_pointer_cast<SearchBar>(input)) bar->setText("");
        EXPECT_EQ(Keyboard::dumpLine().rfind("keyboard letters, ", 0), 0u) << Keyboard::dumpLine();
    }
}

// The keyboard's rows of pixels in a screen's picture.
std::vector<uint8_t> keyboardRows(const Image& picture, double scale) {
    const auto width = static_cast<std::size_t>(picture.pixelWidth()) * 4;
    const auto top = static_cast<std::size_t>(Keyboard::frame().minY() * scale);
    const auto bottom = static_cast<std::size_t>(Keyboard::frame().maxY() * scale);
    return {picture.pixels().begin() + static_cast<std::ptrdiff_t>(top * width),
            picture.pixels().begin() + static_cast<std::ptrdiff_t>(bottom * width)};
}

TEST(KeyboardTest, TheKeyboardDrawnOnceAndCompositedShowsTheSamePixelsAsDrawnAnewForEachLook) {
    UiTestEnvironment env;
    Form f;
    auto email = std::make_shared<TextField>(Rect{10, 240, 300, 30});
    email->setKeyboardType(KeyboardType::EmailAddress);
    f.screen->view()->addSubview(email);
    std::vector<std::vector<uint8_t>> looks;
    const std::vector<std::function<void()>> steps = {
        [&] { f.name->becomeFirstResponder(); },  // letters
        [&] { ASSERT_TRUE(tapKey("\u21E7")); },   // capitals, the shift lit
        [&] { f.amount->becomeFirstResponder(); },  // number pad
        [&] { email->becomeFirstResponder(); },     // e-mail letters
        [&] { f.name->becomeFirstResponder(); },    // letters again, from what was kept
    };
    for (double scale : {2.0, 1.0}) {
        looks.clear();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", step " + std::to_string(i));
            steps[i]();
            auto screen = renderApplication(scale);
            auto direct = renderView(*Keyboard::view(), scale);
            ASSERT_TRUE(screen && direct);
            const auto composited = keyboardRows(*screen, scale);
            EXPECT_TRUE(composited == keyboardRows(*direct, scale));
            looks.push_back(composited);
        }
        // Each look shows its own keys; the same look shows the same pixels.
        for (std::size_t i = 0; i + 1 < 4; ++i)
            for (std::size_t j = i + 1; j < 4; ++j) EXPECT_FALSE(looks[i] == looks[j]) << i << " and " << j;
        EXPECT_TRUE(looks[0] == looks[4]);
        f.window->endEditing(true);
    }
}

}  // namespace
}  // namespace platform::ui
