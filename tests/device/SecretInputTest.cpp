// Which inputs the run keeps to herself: an input says so itself (a secure
// entry, or a field marked as holding her identity, card or account number),
// whatever caption stands beside it. A marked field under another caption
// shows as stars in every dump; an unmarked field under the caption of a
// secret shows as typed.
#include <gtest/gtest.h>

#include "sim/device/SecretInput.h"

#include "platform/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiTestKit.h"

#include <memory>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

namespace ui = platform::ui;

std::string caption(const char* key) { return platform::Resources::main().text(key); }

// A field of `text` captioned `title`, as a form row's does (a label beside
// it in the row) or as a field's own title at its left edge.
struct Captioned {
    bool inRow;
    std::string title;
    ui::TextContentType holds;
    bool secure;
    std::string text;
    bool secret;
    std::string shown;
};

std::shared_ptr<ui::TextField> addCaptioned(ui::View& screen, const Captioned& c, double y) {
    auto field = std::make_shared<ui::TextField>(ui::Rect{120, 0, 190, 44});
    field->setTextContentType(c.holds);
    field->setSecureTextEntry(c.secure);
    field->setText(c.text);
    auto title = std::make_shared<ui::Label>(ui::Rect{10, 0, 100, 44});
    title->setText(c.title);
    if (c.inRow) {
        auto row = std::make_shared<ui::TableViewCell>();
        row->setFrame({0, y, 320, 44});
        row->contentView()->addSubview(title);
        row->contentView()->addSubview(field);
        screen.addSubview(row);
    } else {
        field->setFrame({10, y, 300, 44});
        field->setLeftView(title);
        field->setLeftViewMode(ui::TextFieldViewMode::Always);
        screen.addSubview(field);
    }
    return field;
}

TEST(SecretInputTest, AnInputIsSecretByWhatItSaysItHoldsNotByItsCaption) {
    using Holds = ui::TextContentType;
    const std::vector<Captioned> cases = {
        // Marked, under captions that name no secret.
        {true, caption("FIRST_NAME"), Holds::AccountNumber, false, "1503.27.48217", true, "****.**.*****"},
        {false, caption("MOBILE_NUMBER"), Holds::CardNumber, false, "4925 0012 34", true, "**** **** **"},
        {true, "", Holds::IdentityNumber, false, "15058510170", true, "***********"},
        // Unmarked, under the captions of the identity, card and account numbers.
        {true, caption("IDENTITY_NUMBER_TEXT"), Holds::Unspecified, false, "15058510171", false, "15058510171"},
        {false, caption("NUMBER_TEXT"), Holds::Unspecified, false, "4925001235", false, "4925001235"},
        {true, caption("Account_Number_Title"), Holds::Unspecified, false, "1503.27.48219", false,
         "1503.27.48219"},
        // A secure entry is secret under any caption; its own dump already hides it.
        {true, caption("FIRST_NAME"), Holds::Unspecified, true, "2468", true, "****"},
    };
    ui::testing::UiTestEnvironment env;
    auto screen = std::make_shared<ui::ViewController>();
    std::vector<std::shared_ptr<ui::TextField>> fields;
    for (std::size_t i = 0; i < cases.size(); ++i)
        fields.push_back(addCaptioned(*screen->view(), cases[i], 20 + 60.0 * static_cast<double>(i)));
    ui::testing::show(screen);
    const std::string dump = secretsHidden(ui::TextDump::ofApplication());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto& field = fields[i];
        SCOPED_TRACE("\"" + c.title + "\" " + c.text);
        EXPECT_EQ(isSecretInput(*field), c.secret);
        EXPECT_EQ(textShown(*field), c.shown);
        EXPECT_EQ(lineShown(*field).rfind("field " + ui::quoteForDump(c.shown), 0), 0u) << lineShown(*field);
        EXPECT_NE(dump.find("field " + ui::quoteForDump(c.shown)), std::string::npos) << dump;
        EXPECT_EQ(dump.find(c.text) == std::string::npos, c.secret) << dump;
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(typingASecret(), c.secret);
    }
}

TEST(SecretInputTest, AnInputOfAnyKindSaysItselfWhetherItIsSecret) {
    ui::testing::UiTestEnvironment env;
    auto screen = std::make_shared<ui::ViewController>();
    auto words = std::make_shared<ui::TextView>(ui::Rect{10, 20, 300, 80});
    auto search = std::make_shared<ui::SearchBar>(ui::Rect{10, 120, 300, 44});
    auto field = std::make_shared<ui::TextField>(ui::Rect{10, 180, 300, 44});
    auto label = std::make_shared<ui::Label>(ui::Rect{10, 240, 300, 44});
    label->setText("4925001234");
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{words, search, field, label})
        screen->view()->addSubview(view);
    ui::testing::show(screen);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{words, search, field, label})
        EXPECT_FALSE(isSecretInput(*view)) << view->dumpLine();
    EXPECT_FALSE(typingASecret());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(typingASecret());
    field->setTextContentType(ui::TextContentType::CardNumber);
    EXPECT_TRUE(isSecretInput(*field));
    EXPECT_TRUE(typingASecret());
    field->setTextContentType(ui::TextContentType::Unspecified);
    field->setSecureTextEntry(true);
    EXPECT_TRUE(typingASecret());
}

}  // namespace
}  // namespace kesto::sim
