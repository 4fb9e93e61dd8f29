// The phone's keyboard: it comes up when an input takes the focus and goes
// when the input lets it go, telling the app as a phone does; it is drawn
// over the screen and under alerts; its keys follow the input and type when
// a finger taps them.
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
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

}  // namespace
}  // namespace platform::ui
