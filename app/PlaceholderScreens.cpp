/*
 * Shows a centred line of text naming the screen that was opened. A feature screen gathers what
 * its setters are told and rewrites the line each time, before or after its view loads; a tab's
 * line is fixed, and some tabs also post a notification on appearing.
 */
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
    // Leaves 20 on either side: a view 320 wide gets a label 280 wide.
    auto label = std::make_shared<ui::Label>(ui::Rect{{20, 200}, {view->frame().size.width - 40, 40}});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    view->addSubview(label);
    return label;
}

}  // namespace

void FeaturePlaceholder::viewDidLoad() {
    label_ = addLine(view(), "");
    describe();
}

void FeaturePlaceholder::note(const std::string& line) {
    // The first note follows a comma and later ones a semicolon, as in "placeholder: X, parent
    // screen 1; group screen status 2".
    notes_ += (notes_.empty() ? ", " : "; ") + line;
    describe();
}

void FeaturePlaceholder::describe() {
    // Notes may arrive before the view loads; they are kept, and viewDidLoad shows them.
    if (label_) label_->setText("placeholder: " + identifier_ + notes_);
}

void TabPlaceholder::viewDidLoad() {
    BaseTabViewController::viewDidLoad();
    addLine(view(), "placeholder: " + identifier_);
}

void TabPlaceholder::viewDidAppear(bool animated) {
    BaseTabViewController::viewDidAppear(animated);
    // Posted on every appearance, not just the first.
    if (loadsLoginInfo_) platform::NotificationCenter::defaultCenter().post("LoadLoginInfo");
}

}  // namespace kesto
