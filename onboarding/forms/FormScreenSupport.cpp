#include "onboarding/forms/FormScreenSupport.h"

#include <algorithm>

#include "backend/Utils/ErrorMessages.h"
#include "model/Look.h"
#include "shell/BaseViewViewController.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

namespace kesto::forms {

namespace ui = platform::ui;

KeyboardFrame::KeyboardFrame() {
    observer_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardWillChangeFrameNotification, [this](const platform::Notification& notification) {
            const auto end =
                ui::Keyboard::frameFromUserInfo(notification.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
            if (!end) return;
            height_ = std::max(0.0, ui::Screen::mainBounds().height() - end->minY());
        });
}

std::shared_ptr<ui::Label> makeMessageLine(const std::shared_ptr<ui::View>& screen,
                                           std::optional<ui::Color> background, double keyboardHeight) {
    auto line = std::make_shared<ui::Label>(ui::Rect{{0, 0}, {screen->frame().size.width, kMessageLineHeight}});
    line->setTextColor(ui::Color::rgb(224, 0, 118));
    line->setTextAlignment(ui::TextAlignment::Center);
    // A message longer than the phone is wide keeps all its words: it shrinks
    // a little on one line, or takes a second line in the same 30 points.
    line->setNumberOfLines(2);
    line->setAdjustsFontSizeToFitWidth(true);
    line->setMinimumScaleFactor(kMessageLineSmallestScale);
    if (background) line->setBackgroundColor(*background);
    line->setHidden(true);
    screen->addSubview(line);
    moveAboveKeyboard(*line, *screen, keyboardHeight);
    return line;
}

void moveAboveKeyboard(ui::Label& line, const ui::View& screen, double keyboardHeight) {
    const ui::Size size = screen.frame().size;
    line.setFrame(ui::Rect{{0, size.height - keyboardHeight - kMessageLineHeight}, {size.width, kMessageLineHeight}});
}

void showMessage(ui::Label& line, const std::string& text) {
    line.setText(text);
    line.setHidden(false);
}

std::shared_ptr<ui::TableViewCell> makeFormRow(const std::string& reuseIdentifier, const std::string& title,
                                               const std::shared_ptr<ui::View>& input, double width,
                                               std::optional<ui::Rect> inputFrame) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame(ui::Rect{{0, 0}, {width, kRowHeight}});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The row's normal colours from the start, the ones an edit restores.
    cell->setBackgroundColor(ui::Color::whiteColor());
    ui::Rect placed = inputFrame.value_or(ui::Rect{{width / 2 - 20, 0}, {width / 2 + 10, kRowHeight}});
    auto label = std::make_shared<ui::Label>();
    label->setText(title);
    label->setFont(look::medium(15));
    // The title has the room left of the input, 5 points short of it; a
    // title longer than that room ("Account number") moves the input's
    // start right rather than being cut, the input keeping its right end.
    const double titleEnd = 15 + label->sizeThatFits({}).width + 5;
    if (titleEnd > placed.minX()) {
        const double right = placed.maxX();
        placed.origin.x = std::min(titleEnd, right);
        placed.size.width = right - placed.origin.x;
    }
    label->setFrame(ui::Rect{{15, 0}, {std::max(0.0, placed.minX() - 20), kRowHeight}});
    cell->addSubview(label);
    input->setFrame(placed);
    cell->addSubview(input);
    return cell;
}

bool answerEndedAtTransport(const CallOutcome& answer, BaseViewViewController& screen) {
    if (!answer.reachesCaller() || answer.isReportedByRoad()) return true;
    if (answer.isReplied()) return false;
    screen.showServerErrorMessage();
    return true;
}

bool answerEndedWithoutAnyAnswer(const CallOutcome& answer, BaseViewViewController& screen) {
    return answerEndedAtTransport(answer.readWhateverItsStatus(), screen);
}

bool succeeded(int32_t code) {
    if (code == ReplyCode::success) return true;
    Utils::showErrorMessage(code);
    return false;
}

}  // namespace kesto::forms
