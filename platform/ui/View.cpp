#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/MainLoop.h"
#include "platform/ThreadCheck.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TypeName.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
std::weak_ptr<View>& firstResponderSlot() {
    static std::weak_ptr<View> slot;
    return slot;
}

// Whether `view` is in a window, found without owning it (a view being made
// has no owner yet).
bool inWindow(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (dynamic_cast<const Window*>(v)) return true;
    }
    return false;
}

// The input that asked for the focus before it was ever in a window (a
// field focused while its screen is being made), until it enters one.
std::weak_ptr<View>& pendingFocusSlot() {
    static std::weak_ptr<View> slot;
    return slot;
}
}  // namespace

// ---------------------------------------------------------------- what the screen shows

namespace {
std::atomic<std::uint64_t> displayChanges{0};
}  // namespace

// Every setter of what a view shows comes through here, so a screen touched
// from another thread stops a sanitizer build at the change it makes. The
// count itself is read by the browser page's server from its own threads.
void Display::changed() {
    KESTO_MAIN_THREAD_ONLY();
    displayChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Display::changes() { return displayChanges.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------- the layout pass

namespace {
struct LayoutState {
    // A view was marked since the last pass.
    bool requested = false;
    // The loop a pass is posted on (a reset loop drops it).
    std::weak_ptr<MainLoop> postedOn;
    bool running = false;
};
LayoutState& layoutState() {
    static LayoutState state;
    return state;
}

void requestLayoutPass() {
    auto& state = layoutState();
    state.requested = true;
    auto loop = MainLoop::mainShared();
    if (state.postedOn.lock() == loop) return;
    state.postedOn = loop;
    loop->post([] {
        layoutState().postedOn.reset();
        Layout::layOutPending();
    });
}
}  // namespace

bool Layout::pending() { return layoutState().requested; }

void Layout::layOutPending(const View* reading) {
    auto& state = layoutState();
    if (state.running) return;
    std::shared_ptr<View> extra;
    if (reading) {
        extra = std::const_pointer_cast<View>(reading->weak_from_this().lock());
        while (extra && extra->superview()) extra = extra->superview();
    }
    // A tree outside the application's windows is read as it is laid out.
    if (!state.requested && !extra) return;
    state.running = true;
    // A layout that marks other views runs again; a view that keeps marking
    // itself cannot hold the loop.
    for (int round = 0; round < 8 && (round == 0 || state.requested); ++round) {
        state.requested = false;
        std::vector<std::shared_ptr<View>> roots;
        if (auto app = Application::existing()) {
            for (const auto& window : app->windows()) roots.push_back(window);
        }
        if (extra && std::find(roots.begin(), roots.end(), extra) == roots.end()) roots.push_back(extra);
        for (const auto& root : roots) root->layoutIfNeeded();
    }
    state.running = false;
}

void View::setNeedsLayout() {
    // A view that marks itself while it lays itself out (a table adding the
    // cells of its rows) is done with that layout.
    if (inLayout_) return;
    Display::changed();
    needsLayout_ = true;
    requestLayoutPass();
}

void View::setFrame(Rect frame) {
    if (frame == frame_) return;
    Display::changed();
    const Size old = frame_.size;
    frame_ = frame;
    if (frame.size != old) {
        setNeedsLayout();
        resizeSubviews(old);
    }
}

void View::setBounds(Rect bounds) {
    const bool moved = bounds.origin != boundsOrigin_;
    if (moved || bounds.size != frame_.size) Display::changed();
    boundsOrigin_ = bounds.origin;
    if (bounds.size != frame_.size) {
        // The size changes around the centre, as on the platform.
        const Size old = frame_.size;
        const Point c = center();
        frame_ = Rect{c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height()};
        setNeedsLayout();
        resizeSubviews(old);
    } else if (moved) {
        // What a scrolled view shows changes with its bounds' origin.
        setNeedsLayout();
    }
}

namespace {
// One axis of a subview under its mask: the change of the superview's length
// is shared among the flexible parts (margin before, length, margin after) in
// proportion to their sizes, or equally when they have none.
std::pair<double, double> resizeAxis(double position, double length, double oldSuper, double delta, bool flexBefore,
                                     bool flexLength, bool flexAfter) {
    const int count = int(flexBefore) + int(flexLength) + int(flexAfter);
    if (count == 0 || delta == 0) return {position, length};
    const double before = std::max(0.0, position);
    const double own = std::max(0.0, length);
    const double after = std::max(0.0, oldSuper - position - length);
    const double total = (flexBefore ? before : 0) + (flexLength ? own : 0) + (flexAfter ? after : 0);
    auto share = [&](bool flexible, double part) {
        if (!flexible) return 0.0;
        return total > 0 ? delta * part / total : delta / count;
    };
    position += share(flexBefore, before);
    length = std::max(0.0, length + share(flexLength, own));
    return {position, length};
}
}  // namespace

void View::resizeSubviews(Size old) {
    if (!autoresizesSubviews_) return;
    const Size now = frame_.size;
    const auto children = subviews_;
    for (const auto& child : children) {
        const unsigned mask = child->autoresizingMask_;
        if (mask == AutoresizingNone) continue;
        const Rect f = child->frame_;
        const auto [x, width] =
            resizeAxis(f.origin.x, f.size.width, old.width, now.width - old.width, mask & AutoresizingFlexibleLeftMargin,
                       mask & AutoresizingFlexibleWidth, mask & AutoresizingFlexibleRightMargin);
        const auto [y, height] = resizeAxis(f.origin.y, f.size.height, old.height, now.height - old.height,
                                            mask & AutoresizingFlexibleTopMargin, mask & AutoresizingFlexibleHeight,
                                            mask & AutoresizingFlexibleBottomMargin);
        child->setFrame(Rect{x, y, width, height});
    }
}

void View::setCenter(Point c) {
    Display::changed();
    frame_.origin = {c.x - frame_.width() / 2, c.y - frame_.height() / 2};
}

void View::detachFromSuperview() {
    if (auto parent = superview_.lock()) {
        Display::changed();
        auto& siblings = parent->subviews_;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const std::shared_ptr<View>& v) { return v.get() == this; }),
                       siblings.end());
    }
    superview_.reset();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    KESTO_MAIN_THREAD_ONLY();
    insertSubview(view, subviews_.size() + 1);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this) return;
    auto keep = view;
    const bool hadWindow = view->window() != nullptr;
    // A view added while this one was still being made (an initialiser that
    // builds its subviews) is listed here but has no link back: nothing owns
    // this view yet to link to. Adding it again moves it; it is never listed
    // twice.
    const auto listed = std::find(subviews_.begin(), subviews_.end(), view);
    const bool sameParent = view->superview_.lock().get() == this || listed != subviews_.end();
    // An input moved into a tree outside the windows lets the focus go first
    // (this view may still be being made: its tree is walked without owning it).
    if (hadWindow && !inWindow(*this)) view->releaseFocusInside();
    if (listed != subviews_.end()) {
        if (static_cast<std::size_t>(listed - subviews_.begin()) < index) --index;
        subviews_.erase(listed);
    }
    view->detachFromSuperview();
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    Display::changed();
    // Once this view is owned, the subviews it took while being made get their link.
    const auto self = weak_from_this();
    if (!self.expired()) {
        for (const auto& child : subviews_)
            if (child->superview_.expired()) child->superview_ = self;
    }
    setNeedsLayout();
    if (!sameParent) view->didMoveToSuperview();
    if (hadWindow != (view->window() != nullptr)) {
        view->notifyMovedToWindow();
        if (!hadWindow) view->takePendingFocus();
    }
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    // The index counts the view where it stands now; insertSubview allows
    // for its leaving that place.
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
    auto keep = shared_from_this();
    const bool hadWindow = window() != nullptr;
    if (hadWindow) releaseFocusInside();
    const auto parent = superview_.lock();
    const bool had = parent != nullptr;
    detachFromSuperview();
    if (parent) parent->setNeedsLayout();
    if (had) didMoveToSuperview();
    if (hadWindow) notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    const auto children = subviews_;
    for (const auto& child : children) child->notifyMovedToWindow();
    if (inWindow(*this)) everInWindow_ = true;
}

void View::takePendingFocus() {
    auto pending = pendingFocusSlot().lock();
    if (!pending || !pending->isDescendantOfView(*this) || !inWindow(*pending)) return;
    pendingFocusSlot().reset();
    pending->becomeFirstResponder();
}

void View::releaseFocusInside() {
    auto responder = currentFirstResponder();
    if (!responder || !responder->isDescendantOfView(*this)) return;
    if (responder->resignFirstResponder() && !responder->isFirstResponder()) return;
    // Its input gone from the window, the keyboard cannot stay for it.
    firstResponderSlot().reset();
    responder->setNeedsDisplay();
    Keyboard::inputEnded();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
    Display::changed();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    Display::changed();
}

bool View::isDescendantOfView(const View& ancestor) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == &ancestor) return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const {
    std::shared_ptr<View> v = std::const_pointer_cast<View>(shared_from_this());
    while (v) {
        if (auto w = std::dynamic_pointer_cast<Window>(v)) return w;
        v = v->superview();
    }
    return nullptr;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return shared_from_this();
    for (const auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::subviewWithTag(int tag) const {
    for (const auto& child : subviews_) {
        if (child->tag() == tag) return child;
    }
    return nullptr;
}

void View::layoutIfNeeded() {
    KESTO_MAIN_THREAD_ONLY();
    if (needsLayout_) {
        auto keep = weak_from_this().lock();
        needsLayout_ = false;
        const auto controller = viewController_.lock();
        if (controller) controller->rootViewWillLayout();
        inLayout_ = true;
        layoutSubviews();
        inLayout_ = false;
        if (controller) controller->viewDidLayoutSubviews();
    }
    const auto children = subviews_;
    for (const auto& child : children) child->layoutIfNeeded();
}

void View::sizeToFit() {
    const Size s = sizeThatFits(frame_.size);
    setFrame(Rect{frame_.origin, s});
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    if (!g) return;
    if (auto old = g->view_.lock()) old->removeGestureRecognizer(g);
    gestures_.push_back(g);
    g->view_ = weak_from_this();
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    auto it = std::find(gestures_.begin(), gestures_.end(), g);
    if (it == gestures_.end()) return;
    g->view_.reset();
    gestures_.erase(it);
}

void View::touchesBegan(const Touch& t) {
    if (auto s = superview()) s->touchesBegan(t);
}
void View::touchesMoved(const Touch& t) {
    if (auto s = superview()) s->touchesMoved(t);
}
void View::touchesEnded(const Touch& t) {
    if (auto s = superview()) s->touchesEnded(t);
}
void View::touchesCancelled(const Touch& t) {
    if (auto s = superview()) s->touchesCancelled(t);
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    if (!window()) return focusOutsideWindow();
    auto current = currentFirstResponder();
    if (current.get() == this) return true;
    if (current) {
        // The focus passing from one input to another keeps the keyboard up.
        std::optional<Keyboard::FocusHandOver> handOver;
        if (bringsKeyboard()) handOver.emplace();
        if (!current->resignFirstResponder()) return false;
    }
    firstResponderSlot() = weak_from_this();
    pendingFocusSlot().reset();
    // A field being edited shows its caret.
    setNeedsDisplay();
    return true;
}

bool View::resignFirstResponder() {
    if (isFirstResponder()) {
        firstResponderSlot().reset();
        setNeedsDisplay();
    } else if (pendingFocusSlot().lock().get() == this) {
        // Let go before it showed: it does not take the focus then.
        pendingFocusSlot().reset();
    }
    return true;
}

bool View::focusOutsideWindow() {
    if (!everInWindow_) pendingFocusSlot() = weak_from_this();
    return false;
}

bool View::isFirstResponder() const { return firstResponderSlot().lock().get() == this; }

std::shared_ptr<View> View::currentFirstResponder() { return firstResponderSlot().lock(); }

bool View::endEditing(bool force) {
    auto current = currentFirstResponder();
    if (!current || !current->isDescendantOfView(*this)) return true;
    if (force) {
        releaseFocusInside();
        return true;
    }
    return current->resignFirstResponder();
}

bool View::pointInside(Point point) const { return bounds().contains(point); }

std::shared_ptr<View> View::hitTest(Point point) {
    if (hidden_ || alpha_ <= 0.01 || !userInteractionEnabled_ || !pointInside(point)) return nullptr;
    // Front to back; the list is copied because a hit test may not change it,
    // but a view answering may be dropped by its owner meanwhile.
    const auto children = subviews_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = *it;
        if (!isSubviewOnScreen(*child)) continue;
        const Rect frame = child->frame();
        const Rect childBounds = child->bounds();
        const Point inChild{point.x - frame.origin.x + childBounds.origin.x, point.y - frame.origin.y + childBounds.origin.y};
        if (auto hit = child->hitTest(inChild)) return hit;
    }
    return shared_from_this();
}

Point View::convertToWindow(Point point) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (!v->superview_.lock()) break;
        point.x += v->frame_.origin.x - v->boundsOrigin_.x;
        point.y += v->frame_.origin.y - v->boundsOrigin_.y;
    }
    return point;
}

Point View::convertFromWindow(Point point) const {
    const Point origin = convertToWindow(Point{0, 0});
    return {point.x - origin.x, point.y - origin.y};
}

bool View::acceptsTouches(std::string* reason) const {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    const View* last = nullptr;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        const std::string who = v == this ? "the view" : "its ancestor " + v->typeName();
        if (v->hidden_) return fail(who + " is hidden");
        if (v->alpha_ <= 0.01) return fail(who + " is transparent (alpha " + std::to_string(v->alpha_) + ")");
        if (!v->userInteractionEnabled_) {
            const bool isWindow = dynamic_cast<const Window*>(v) != nullptr;
            return fail(isWindow ? "the window does not accept touches" : who + " does not accept touches");
        }
        last = v;
    }
    if (!last || !dynamic_cast<const Window*>(last)) return fail("the view is not in a window");
    return true;
}

std::string View::typeName() const { return readableTypeName(typeid(*this)); }

std::string quoteForDump(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace platform::ui
