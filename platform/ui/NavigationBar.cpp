/*
 * Builds the bar's subviews from a navigation item and lays them out. showItem holds the item
 * weakly and listens to it; that call and each later change run rebuild, which makes the item
 * views anew. placeItems then works inwards from both edges and leaves the remaining room to
 * placeTitle, while layoutSubviews repeats only the placing. Changes of translucency or visibility
 * are passed to the placement handler, through which the bar's owner can move its content.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// The background starts a status bar's height above the bar's own top, so it lies behind the
// status bar too.
NavigationBar::NavigationBar()
    : View(Rect{0, Screen::kStatusBarHeight, Screen::mainBounds().width(), 44}),
      background_(std::make_shared<View>(Rect{0, -Screen::kStatusBarHeight, Screen::mainBounds().width(), 64})),
      hairline_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()) {
    const auto& look = Appearance::shared().navigationBar;
    // The shared looks are copied once, here; a value that is not set leaves the bar's default.
    barTintColor_ = look.barTintColor;
    if (look.tintColor) setTintColor(look.tintColor);
    if (look.translucent) translucent_ = *look.translucent;
    if (look.backgroundImage) backgroundImage_ = *look.backgroundImage;
    if (look.shadowImage) shadowImage_ = *look.shadowImage;
    // In the background's coordinates, where 64 is the bottom edge: the line hangs directly below
    // it.
    hairline_->setFrame(Rect{0, 64, frame().width(), 0.5});
    background_->addSubview(hairline_);
    background_->setUserInteractionEnabled(false);
    background_->setAutoresizingMask(AutoresizingFlexibleWidth);
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // Comes after the bold default font, so that a font from the shared looks wins. No room is
    // known yet, so the title gets width 0 until placeItems runs.
    setTitleTextAttributes(look.titleTextAttributes);
}

void NavigationBar::setTranslucent(bool t) {
    if (t == translucent_) return;
    translucent_ = t;
    setNeedsDisplay();
    if (onPlacementChange_) onPlacementChange_();
}

void NavigationBar::setHidden(bool h) {
    if (h == isHidden()) return;
    // Before the handler, which may read isHidden() to work out the content's frame.
    View::setHidden(h);
    if (onPlacementChange_) onPlacementChange_();
}

void NavigationBar::setTitleTextAttributes(std::optional<TextAttributes> a) {
    titleTextAttributes_ = std::move(a);
    if (titleTextAttributes_ && titleTextAttributes_->font) titleLabel_->setFont(*titleTextAttributes_->font);
    if (titleTextAttributes_ && titleTextAttributes_->foregroundColor) {
        titleLabel_->setTextColor(*titleTextAttributes_->foregroundColor);
    }
    // Another font changes the title's width, so its frame is worked out again.
    placeTitle();
}

void NavigationBar::placeTitle() {
    // The title is centred on the bar when it fits between the items, else
    // it takes the room between them (and is cut only there).
    const auto [left, right] = titleRoom_;
    // Items that meet or overlap leave a room of 0, not a negative one.
    const double room = std::max(0.0, right - left);
    const double natural = std::ceil(titleLabel_->sizeThatFits({}).width);
    // Cut, a title keeps at least its first letter before the ellipsis; where
    // not even that fits the bar shows none rather than a stray dot.
    const std::string& text = titleLabel_->text();
    // Ends as the byte length of the first UTF-8 character: continuation bytes (10xxxxxx) are
    // stepped over so that the cut never splits a character. "Edit" gives 1, "École" with a
    // two-byte first letter gives 2.
    size_t firstLetter = text.empty() ? 0 : 1;
    while (firstLetter < text.size() && (static_cast<unsigned char>(text[firstLetter]) & 0xC0) == 0x80) ++firstLetter;
    const double least = std::ceil(TextMeasure::singleLine(text.substr(0, firstLetter) + "\u2026", titleLabel_->font()).width);
    // With a least width of 20 and a room of 15, a title 80 wide is hidden, but one 12 wide shows
    // because it needs no cut.
    titleLabel_->setHidden(natural > room && room < least);
    const double width = std::min(room, natural);
    // On a bar 320 wide with room from 120 to 304, a title 100 wide would be centred at 110 and is
    // moved to 120. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires, when the items overlap.
    const double x = std::clamp((frame().width() - width) / 2, left, std::max(left, right - width));
    titleLabel_->setFrame(Rect{x, 0, width, 44});
}

bool NavigationBar::hairlineVisible() const {
    // A superview alone is not enough: the hairline may still sit in a background view that was
    // itself taken out of the bar.
    if (!hairline_->superview() || hairline_->isHidden() || !hairline_->isDescendantOfView(*this)) return false;
    // A custom background together with a custom shadow image replaces the hairline.
    return !(backgroundImage_ && shadowImage_);
}

void NavigationBar::showItem(const std::shared_ptr<NavigationItem>& item, std::optional<std::string> backTitle,
                             std::function<void()> onBack) {
    // Otherwise changes to an item no longer shown would still rebuild the bar.
    if (auto old = item_.lock(); old && old != item) old->setChangeListener(nullptr);
    item_ = item;
    backTitle_ = std::move(backTitle);
    onBack_ = std::move(onBack);
    if (item) {
        // Weak, so that the item does not keep the bar alive. shared_from_this needs a bar already
        // owned by a shared_ptr.
        std::weak_ptr<NavigationBar> weak = std::static_pointer_cast<NavigationBar>(shared_from_this());
        item->setChangeListener([weak] {
            if (auto bar = weak.lock()) bar->rebuild();
        });
    }
    rebuild();
}

void NavigationBar::rebuild() {
    for (auto& v : itemViews_) v->removeFromSuperview();
    itemViews_.clear();
    leftViews_.clear();
    rightViews_.clear();
    titleView_.reset();
    backItem_.reset();
    // Done before the item is checked, so a bar without an item has its background too. A
    // background that was removed comes back behind the items, but a hairline taken out of it is
    // not put back.
    if (background_->superview().get() != this) insertSubview(background_, 0);
    auto item = item_.lock();
    if (!item) return;
    auto show = [&](const std::shared_ptr<View>& v, std::vector<std::shared_ptr<View>>* side) {
        if (!v) return;
        addSubview(v);
        itemViews_.push_back(v);
        if (side) side->push_back(v);
    };
    // Left items take the place of the back button unless the item says they supplement it.
    const bool showBack = backTitle_ && !item->hidesBackButton() &&
                          (item->leftBarButtonItems().empty() || item->leftItemsSupplementBackButton());
    if (showBack) {
        std::string title = *backTitle_;
        // An empty back title still gives a button, named "Back"; only nullopt means no button.
        if (title.empty()) title = "Back";
        // The button takes its own copy of the handler, since going back can lead to showItem,
        // which replaces onBack_.
        backItem_ = std::make_shared<BarButtonItem>(title, BarButtonItemStyle::Plain, [onBack = onBack_](BarButtonItem&) {
            if (onBack) onBack();
        });
        show(backItem_->makeBarView(), &leftViews_);
    }
    for (const auto& i : item->leftBarButtonItems()) show(i->makeBarView(), &leftViews_);
    if (item->titleView()) {
        titleView_ = item->titleView();
        show(titleView_, nullptr);
    } else {
        titleLabel_->setText(item->title());
        show(titleLabel_, nullptr);
    }
    // Right items run from the right edge inwards, the first item rightmost.
    for (const auto& i : item->rightBarButtonItems()) show(i->makeBarView(), &rightViews_);
    placeItems();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    placeItems();
}

void NavigationBar::placeItems() {
    if (!item_.lock()) return;
    const double width = frame().width();
    double left = 8;
    double right = width - 8;
    auto place = [&](const std::shared_ptr<View>& v, bool atLeft) {
        Rect f = v->frame();
        if (f.width() <= 0 || f.height() <= 0) f.size = {44, 44};
        // On a bar 320 wide, a left view of 60 by 30 lands at x 8, y 7 and moves left to 76; a
        // right view 50 wide lands at 262 and moves right to 254. The title's room is then 76 to
        // 254.
        f.origin = {atLeft ? left : right - f.width(), (44 - f.height()) / 2};
        if (atLeft) left += f.width() + 8;
        else right -= f.width() + 8;
        v->setFrame(f);
    };
    for (const auto& v : leftViews_) place(v, true);
    for (const auto& v : rightViews_) place(v, false);
    // A title view keeps its own size and the bar's centre, whatever room the items leave.
    if (titleView_) {
        Rect f = titleView_->frame();
        f.origin = {(width - f.width()) / 2, (44 - f.height()) / 2};
        titleView_->setFrame(f);
    } else {
        titleRoom_ = {left, right};
        placeTitle();
    }
}

std::string NavigationBar::dumpLine() const { return "navigation bar"; }

}  // namespace platform::ui
