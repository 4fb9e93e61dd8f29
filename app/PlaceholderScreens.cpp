#include "app/PlaceholderScreens.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>

namespace kesto {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::Label> addLine(const std::shared_ptr<ui::View>& view, const std::string& text) {
    auto label = std::make_shared<ui::Label>(ui::Rect{{20, 200}, {view->frame().size.width - 40, 40}});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    view->addSubview(label);
    return label;
}

}  // namespace

void WalkthroughPlaceholder::viewDidLoad() {
    addLine(view(), std::string("placeholder: walkthrough (") + kDemoViewController + ")");
}

void PasscodePlaceholder::viewDidLoad() {
    label_ = addLine(view(), "");
    describe();
}

void PasscodePlaceholder::setSelectScreen(int selectScreen) {
    selectScreen_ = selectScreen;
    describe();
}

void PasscodePlaceholder::updatePasscodeScreen() { describe(); }

void PasscodePlaceholder::describe() {
    if (!label_) return;
    const std::string mode = selectScreen_ == kPasscodeSelectScreenLogOn ? "log on" : "other";
    label_->setText(std::string("placeholder: PIN screen (") + kPasscodeNewViewController + "), mode " +
                    std::to_string(selectScreen_) + " (" + mode + ")");
}

}  // namespace kesto
