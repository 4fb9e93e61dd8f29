#include "sim/device/KeyboardCheck.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SecretInput.h"

#include <map>

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

std::string viewTold(const ui::View& view) {
    const std::string line = lineShown(view);
    return line.empty() ? view.typeName() : view.typeName() + " (" + line + ")";
}

bool buttonDrawsNothing(const ui::Button& button) {
    const auto background = button.backgroundColor();
    return button.currentTitle().empty() && !button.currentImage() && !button.currentBackgroundImage() &&
           (!background || background->alpha <= 0.01);
}

namespace {

// Half a point either way is drawing, not placement.
constexpr double kKeyboardSlack = 0.5;

bool isField(const ui::View& view) {
    return dynamic_cast<const ui::TextInput*>(&view) != nullptr;
}

// A label, button or field that draws something of its own.
bool isCheckedKind(const ui::View& view) {
    if (auto button = dynamic_cast<const ui::Button*>(&view)) return !buttonDrawsNothing(*button);
    if (auto label = dynamic_cast<const ui::Label*>(&view)) return !label->text().empty();
    return isField(view);
}

// What moves with a finger's drag: a list's rows and a scroll view's content.
bool holdsMovingContent(const ui::View& view) {
    return dynamic_cast<const ui::ScrollView*>(&view) || dynamic_cast<const ui::TableViewCell*>(&view) ||
           dynamic_cast<const ui::CollectionViewCell*>(&view);
}

struct Candidate {
    const ui::View* view;
    ui::Rect frame;  // window coordinates
    ui::Rect shown;  // what its clipping ancestors leave of it
    int last;        // the last view of its subtree in drawing order
};

// Walks the window's tree in the order the renderer draws it, numbering the
// views, and collects the checked views of the screen at fixed places.
class Walk {
public:
    Walk(const ui::View& screen, const ui::View* input) : screen_(screen), input_(input) {}

    void view(const ui::View& view, ui::Point origin, ui::Rect clip, bool inScreen, bool moving, bool inCandidate) {
        if (view.isHidden() || view.alpha() <= 0.01) return;
        const int index = next_++;
        order_[&view] = index;
        inScreen = inScreen || &view == &screen_;
        const ui::Rect frame{origin, view.frame().size};
        std::optional<std::size_t> candidate;
        if (&view == input_) {
            // The input being edited is the screen check's own case.
            inCandidate = true;
        } else if (inScreen && !moving && !inCandidate && isCheckedKind(view)) {
            candidate = candidates_.size();
            candidates_.push_back({&view, frame, ui::intersectionOf(frame, clip), index});
            inCandidate = true;
        }
        const ui::Rect inner = view.clipsToBounds() ? ui::intersectionOf(clip, frame) : clip;
        const bool childrenMove = moving || (inScreen && holdsMovingContent(view));
        const ui::Rect bounds = view.bounds();
        for (const auto& child : view.subviews()) {
            if (!view.isSubviewOnScreen(*child)) continue;
            const ui::Rect f = child->frame();
            this->view(*child, ui::Point{origin.x + f.origin.x - bounds.origin.x, origin.y + f.origin.y - bounds.origin.y},
                       inner, inScreen, childrenMove, inCandidate);
        }
        if (candidate) candidates_[*candidate].last = next_ - 1;
    }

    const std::vector<Candidate>& candidates() const { return candidates_; }

    // Whether `piece` is drawn in front of the candidate: an alert's, or a
    // view's drawn after the candidate and all it holds.
    bool inFront(const ui::DrawnPiece& piece, const Candidate& candidate) const {
        if (!piece.view) return true;
        const auto found = order_.find(piece.view);
        return found != order_.end() && found->second > candidate.last;
    }

private:
    const ui::View& screen_;
    const ui::View* input_;
    int next_ = 0;
    std::map<const ui::View*, int> order_;
    std::vector<Candidate> candidates_;
};

// Whether `area` lies wholly under one opaque fill, or the opaque pixels of
// one picture, drawn in front of the candidate.
bool hiddenInFront(const Walk& walk, const Candidate& candidate, const std::vector<ui::DrawnPiece>& pieces,
                   const ui::Rect& area) {
    for (const auto& piece : pieces) {
        if (piece.kind == ui::DrawnPiece::Kind::Text || !walk.inFront(piece, candidate)) continue;
        const ui::Rect shows = ui::intersectionOf(piece.rect, piece.clip);
        const bool covers = area.minX() >= shows.minX() && area.maxX() <= shows.maxX() &&
                            area.minY() >= shows.minY() && area.maxY() <= shows.maxY();
        if (!covers) continue;
        if (piece.kind == ui::DrawnPiece::Kind::OpaqueFill || ui::hidesWholly(piece, area)) return true;
    }
    return false;
}

std::string wholePoints(double points) { return std::to_string(static_cast<int>(points)); }

}  // namespace

std::vector<KeyboardProblem> keyboardProblems(const ui::View& window, const ui::View& screen,
                                              std::optional<ui::Rect> keyboard, const ui::View* input,
                                              const std::vector<ui::DrawnPiece>& pieces) {
    std::vector<KeyboardProblem> problems;
    if (!keyboard || keyboard->isEmpty()) return problems;

    if (!input) {
        problems.push_back({nullptr, *keyboard, "the keyboard is up while no input is being edited"});
    } else if (input->window().get() != &window) {
        problems.push_back({input, *keyboard,
                            "the keyboard is up while its input " + viewTold(*input) + " is not in the window"});
    }

    Walk walk(screen, input);
    walk.view(window, ui::Point{0, 0}, window.bounds(), false, false, false);
    for (const auto& candidate : walk.candidates()) {
        // The keyboard lies in the window: what shows under it is in the window.
        const ui::Rect under = ui::intersectionOf(candidate.shown, *keyboard);
        if (under.size.width <= kKeyboardSlack || under.size.height <= kKeyboardSlack) continue;
        if (hiddenInFront(walk, candidate, pieces, under)) continue;
        const bool whole = candidate.shown.minY() >= keyboard->minY() - kKeyboardSlack;
        problems.push_back({candidate.view, candidate.frame,
                            viewTold(*candidate.view) + " at " + frameText(candidate.frame) + " lies " +
                                (whole ? "" : "partly ") + "under the keyboard (its top at " +
                                wholePoints(keyboard->minY()) + ")"});
    }
    return problems;
}

}  // namespace kesto::sim
