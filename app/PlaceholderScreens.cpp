#include "app/PlaceholderScreens.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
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

void TermsPagePlaceholder::viewDidLoad() {
    addLine(view(), std::string("placeholder: terms page (") + kTermConditonDetailViewController + "), " + address_);
    auto button = [&](const char* title, bool accepted, double y) {
        auto made = std::make_shared<ui::Button>(ui::Rect{{20, y}, {view()->frame().size.width - 40, 44}});
        made->setTitle(std::string(title), ui::ControlStateNormal);
        made->addTarget([this, accepted](ui::Control&) { answer(accepted); }, ui::ControlEventTouchUpInside);
        view()->addSubview(made);
        return made;
    };
    if (detailScreenType_ == 2) accept_ = button("Accept", true, 300);
    decline_ = button("Decline", false, 360);
}

void TermsPagePlaceholder::answer(bool accepted) {
    auto self = shared_from_this();  // alive while it leaves its stack
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    if (auto delegate = delegate_.lock()) delegate->termsAcceptedWithSuccess(accepted);
}

void FeaturePlaceholder::viewDidLoad() {
    label_ = addLine(view(), "");
    describe();
}

void FeaturePlaceholder::note(const std::string& line) {
    notes_ += (notes_.empty() ? ", " : "; ") + line;
    describe();
}

void FeaturePlaceholder::describe() {
    if (label_) label_->setText("placeholder: " + identifier_ + notes_);
}

void TabPlaceholder::viewDidLoad() {
    BaseTabViewController::viewDidLoad();
    addLine(view(), "placeholder: " + identifier_);
}

void TabPlaceholder::viewDidAppear(bool animated) {
    BaseTabViewController::viewDidAppear(animated);
    if (loadsLoginInfo_) platform::NotificationCenter::defaultCenter().post("LoadLoginInfo");
}

}  // namespace kesto
