#pragma once
// The headless view: a node of the view tree holding the state the screens
// set and read (frame, transform, colours, tag, visibility, layer styling,
// subviews). A view says what it draws of its own (`draw`, and `drawOver` for
// what lies over its subviews) on a Canvas it is handed; the renderer
// (ViewRenderer.h) walks the tree and paints backgrounds, corners, borders,
// alpha and transforms around those calls, so a view never draws by itself.
// A view owns its subviews (shared) and points to its superview and to the
// controller whose root view it is weakly. Views are always made with
// std::make_shared. Everything runs on the main thread.
//
// Class operations of the platform's view live here too: the animation block
// (`animateWithDuration`), which applies its changes at once and runs the
// completion on the main loop when the duration has passed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Transform3D.h"

namespace platform::ui {

class Window;
class ViewController;
class Canvas;

// Whether what the screen shows changed: the kit counts every change to what
// is drawn (a view's geometry, colours, visibility or content, a view added,
// removed or brought forward, an alert shown or gone, and every
// setNeedsDisplay and setNeedsLayout), so whoever shows the screen (the
// browser page) draws it again only after a change, never to find out.
// Counted on the main loop.
namespace Display {
void changed();
// How many changes were counted so far.
std::uint64_t changes();
}  // namespace Display

// A layer animation or transition added to a layer, recorded as given.
struct LayerAnimation {
    std::string kind;     // "basic", "keyframe" or "transition"
    std::string keyPath;  // e.g. "position", "transform.rotation"
    double duration = 0;
    double repeatCount = 0;
    bool autoreverses = false;
    std::vector<double> fromValue;
    std::vector<double> toValue;
    std::string type;     // transition type, e.g. "push", "fade"
    std::string subtype;  // transition subtype, e.g. "fromRight"
    std::string timingFunction;
};

// The styling the screens set on a view's layer.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    std::optional<Color> borderColor;
    bool masksToBounds = false;
    double zPosition = 0;
    std::optional<Color> shadowColor;
    double shadowOpacity = 0;
    double shadowRadius = 3;
    Size shadowOffset{0, -3};
    bool shouldRasterize = false;
    double rasterizationScale = 1;
    // The 3-D transform about the layer's centre, and whether its back face is
    // drawn when it is turned away from the viewer.
    Transform3D transform;
    bool doubleSided = true;
    // Added animations by key (a later one with the same key replaces it).
    std::map<std::string, LayerAnimation> animations;

    void addAnimation(LayerAnimation a, const std::string& key) { animations[key] = std::move(a); }
    void removeAllAnimations() { animations.clear(); }
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Animation options the screens pass; recorded only.
enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1u << 1,
    AnimationOptionBeginFromCurrentState = 1u << 2,
    AnimationOptionRepeat = 1u << 3,
    AnimationOptionAutoreverse = 1u << 4,
    AnimationOptionCurveEaseInOut = 0u << 16,
    AnimationOptionCurveEaseIn = 1u << 16,
    AnimationOptionCurveEaseOut = 2u << 16,
    AnimationOptionCurveLinear = 3u << 16,
    AnimationOptionTransitionFlipFromLeft = 1u << 20,
    AnimationOptionTransitionCrossDissolve = 5u << 20,
};

// One animation block as it was asked for.
struct AnimationRecord {
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    // The virtual time (seconds) at which the completion is due.
    double completionDue = 0;
};

class View : public std::enable_shared_from_this<View> {
public:
    View() = default;
    explicit View(Rect frame) : frame_(frame) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. The frame is in the superview's coordinates; the bounds keep
    // their origin (the scroll offset of scroll views) and follow the size.
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return Rect{boundsOrigin_, frame_.size}; }
    void setBounds(Rect bounds);
    Point center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(Point c);
    // The affine transform about the view's centre: the renderer draws the
    // view (and everything in it) turned, scaled or moved by it; the frame
    // stays the untransformed one, and hit testing goes by the frame.
    const Transform& transform() const { return transform_; }
    void setTransform(Transform t) {
        if (t == transform_) return;
        transform_ = t;
        Display::changed();
    }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    double alpha() const { return alpha_; }
    void setAlpha(double a) {
        if (a == alpha_) return;
        alpha_ = a;
        Display::changed();
    }
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool h) {
        if (h == hidden_) return;
        hidden_ = h;
        Display::changed();
    }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c) {
        if (c == backgroundColor_) return;
        backgroundColor_ = c;
        Display::changed();
    }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> c) {
        if (c == tintColor_) return;
        tintColor_ = c;
        Display::changed();
    }
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool c) {
        if (c == layer_.masksToBounds) return;
        layer_.masksToBounds = c;
        Display::changed();
    }
    bool userInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
    bool exclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    bool multipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool e) { multipleTouchEnabled_ = e; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) {
        if (m == contentMode_) return;
        contentMode_ = m;
        Display::changed();
    }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string l) { accessibilityLabel_ = std::move(l); }
    // The layer to style: taken to be changed.
    Layer& layer() {
        Display::changed();
        return layer_;
    }
    const Layer& layer() const { return layer_; }

    // The tree.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that has another superview moves it; adding it again to
    // the same superview brings it to the front.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View& ancestor) const;
    // The window holding this view, or null when it is not in one.
    std::shared_ptr<Window> window() const;
    // The first view with `tag`, depth first, this view first.
    std::shared_ptr<View> viewWithTag(int tag);
    // The first direct subview with `tag`.
    std::shared_ptr<View> subviewWithTag(int tag) const;
    // The controller whose root view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }

    // Layout runs by itself, as on the phone: a view marked as needing layout
    // (setNeedsLayout, a new size, a subview added or removed, a table's
    // reload) runs layoutSubviews in the layout pass the main loop runs after
    // the mark, and before anything reads the screen (drawing, the text dump,
    // a hit test or a touch). A controller's root view runs the controller's
    // layout hooks around its own layout; containers place their children's
    // views there.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (when marked) and then its subviews.
    void layoutIfNeeded();
    // When the size changes, subviews follow their autoresizing masks
    // (AutoresizingMask bits), as the phone resizes them.
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size) const { return frame_.size; }
    void sizeToFit();
    void setNeedsDisplay() {
        ++displayRequests_;
        Display::changed();
    }
    // Draws the view's content (not its background, corners or border, which
    // the renderer paints, nor its subviews) in its own coordinates.
    virtual void draw(Canvas&) const {}
    // Draws what lies over the view's subviews (a table row's separator line),
    // before its border and, as the border, with the origin at the view's top
    // left corner whatever its bounds origin.
    virtual void drawOver(Canvas&) const {}
    int displayRequests() const { return displayRequests_; }

    // Gestures.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Touch handling, called by the application's event delivery with the
    // touches on this view. The base passes them on to the superview, as the
    // responder chain does.
    virtual void touchesBegan(const Touch& t);
    virtual void touchesMoved(const Touch& t);
    virtual void touchesEnded(const Touch& t);
    virtual void touchesCancelled(const Touch& t);

    // First responder (text input). Only one view is first responder, and
    // only while it is in a window: the focus goes (with the keyboard) when
    // the view leaves its window by any road (its screen popped, dismissed,
    // replaced as the window's root or covered by a full-screen presentation,
    // or the view taken out), even from an input whose delegate would rather
    // keep editing. A view outside a window is refused the focus; one that
    // has never yet been in a window (a field focused while its screen is
    // being made) takes it when it enters one, as such a screen expects,
    // unless another input took the focus or it resigned meanwhile.
    virtual bool canBecomeFirstResponder() const { return false; }
    // Whether the view, as first responder, is typed into on the keyboard.
    virtual bool bringsKeyboard() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> currentFirstResponder();
    // Resigns the first responder inside this view's subtree; `force` takes
    // the focus even from an input that refuses to let it go.
    bool endEditing(bool force);

    // Whether a person could touch this view now: it and every ancestor are
    // shown (not hidden, alpha above 0.01) and accept touches, and the window
    // does. `reason` (optional) tells why not.
    bool acceptsTouches(std::string* reason = nullptr) const;

    // Hit testing: how the application finds the view a finger lands on.
    // `point` is in this view's own coordinates (its bounds). A view that is
    // hidden, transparent or does not take touches answers null, and so does
    // a point outside its bounds: a subview sticking out of its superview
    // cannot be touched there. Otherwise the frontmost subview that answers
    // wins, else the view itself.
    virtual bool pointInside(Point point) const;
    virtual std::shared_ptr<View> hitTest(Point point);
    // `point` in this view's coordinates, in its window's (or its root
    // view's, when it is in no window) and back.
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;

    // The type name used in text dumps ("Label", "PasscodeField").
    std::string typeName() const;
    // One line describing this view for the text dump, or "" when the view
    // shows nothing worth reading by itself (plain containers).
    virtual std::string dumpLine() const { return ""; }
    // Whether `subview` can be seen at all where it is placed; views that move
    // their subviews out of sight (a carousel's pages beside the current one)
    // answer false for those, and the text dump leaves them out.
    virtual bool isSubviewOnScreen(const View& /*subview*/) const { return true; }

    // --- animation blocks -------------------------------------------------
    // The changes of `animations` apply at once; the block is recorded and
    // `completion(true)` runs on the main loop at now + delay + duration.
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion);
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = nullptr);
    static void transitionWithView(const std::shared_ptr<View>& view, double duration, unsigned options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool finished)> completion);
    // Every animation block since the last reset, oldest first.
    static const std::vector<AnimationRecord>& animationLog();
    static void resetAnimationLog();

protected:
    // Called after the view moved into or out of a window.
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}
    // What an input outside a window answers when asked to take the focus:
    // no; the request is kept when the input was never in a window (see above).
    bool focusOutsideWindow();

private:
    friend class ViewController;
    void detachFromSuperview();
    // Moves and sizes the subviews by their masks after this view's size
    // went from `old` to the present one.
    void resizeSubviews(Size old);
    void notifyMovedToWindow();
    // The first responder inside this view lets the focus go: asked first,
    // and made to when it refuses.
    void releaseFocusInside();
    // This view entered a window: an input in it that asked for the focus
    // before it was ever in one takes it now.
    void takePendingFocus();

    Rect frame_;
    Point boundsOrigin_;
    Transform transform_;
    int tag_ = 0;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool multipleTouchEnabled_ = false;
    unsigned autoresizingMask_ = 0;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    Layer layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    bool needsLayout_ = true;
    bool inLayout_ = false;
    bool autoresizesSubviews_ = true;
    bool everInWindow_ = false;
    int displayRequests_ = 0;
};

// The autoresizing mask's bits.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1u << 0,
    AutoresizingFlexibleWidth = 1u << 1,
    AutoresizingFlexibleRightMargin = 1u << 2,
    AutoresizingFlexibleTopMargin = 1u << 3,
    AutoresizingFlexibleHeight = 1u << 4,
    AutoresizingFlexibleBottomMargin = 1u << 5,
};

// The layout pass over the application's windows.
namespace Layout {
// Lays out every marked view of the application's windows (and of the tree
// holding `reading`, when given) until nothing is marked: what the screen
// shows is then current. Reads of the screen call it; the main loop runs it
// after a mark.
void layOutPending(const View* reading = nullptr);
// Whether a view was marked since the last pass.
bool pending();
}  // namespace Layout

// Quotes text for dumps: "text" with new lines shown as \n.
std::string quoteForDump(const std::string& text);

}  // namespace platform::ui
