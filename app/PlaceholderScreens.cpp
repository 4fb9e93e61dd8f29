#include "app/PlaceholderScreens.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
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

void CustomerIdentificationPlaceholder::viewDidLoad() {
    addLine(view(), std::string("placeholder: customer identification (") + kCustomerIdentificationViewController + ")");
}

void ReactivationPlaceholder::viewDidLoad() {
    label_ = addLine(view(), "");
    describe();
}

void ReactivationPlaceholder::setReactivateScreenDetails(int details) {
    details_ = details;
    describe();
}

void ReactivationPlaceholder::customBackButton(const std::string& title) {
    navigationItem().setHidesBackButton(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            auto self = weak.lock();
            if (auto nav = self ? self->navigationController() : nullptr) nav->popViewControllerAnimated(true);
        }));
}

void ReactivationPlaceholder::describe() {
    if (!label_) return;
    label_->setText(std::string("placeholder: reactivation (") + kReactivateViewContoller + "), details " +
                    std::to_string(details_));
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
