/*
 * Keeps the segment titles and turns a touch position into a selected index. A touch goes through
 * segmentAt, and value-changed is sent once the new index is stored, so a handler reads the new
 * selection.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace platform::ui {

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    // Out-of-range positions are pulled to the nearest end: with three segments, 9 becomes 3 and
    // appends, and -1 becomes 0.
    index = std::clamp(index, 0, numberOfSegments());
    titles_.insert(titles_.begin() + index, title);
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    return index >= 0 && index < numberOfSegments() ? titles_[static_cast<std::size_t>(index)] : std::string();
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (index >= 0 && index < numberOfSegments()) titles_[static_cast<std::size_t>(index)] = title;
    setNeedsDisplay();
}

int SegmentedControl::segmentAt(Point location) const {
    if (titles_.empty() || frame().width() <= 0) return -1;
    const double width = frame().width() / numberOfSegments();
    // With three segments over a width of 300, x = 150 gives 1; x = 300 gives 3, which the clamp
    // brings back to the last segment, 2.
    return std::clamp(static_cast<int>(location.x / width), 0, numberOfSegments() - 1);
}

void SegmentedControl::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    if (!isEnabled()) return;
    const int segment = segmentAt(touch.location);
    // Touching the segment that is already selected sends no value-changed.
    if (segment < 0 || segment == selected_) return;
    selected_ = segment;
    sendActionsForControlEvents(ControlEventValueChanged);
}

std::string SegmentedControl::dumpLine() const {
    std::string line = "segments";
    for (int i = 0; i < numberOfSegments(); ++i) {
        line.append(i == selected_ ? " [*" : " [").append(quoteForDump(titles_[static_cast<std::size_t>(i)])).append("]");
    }
    return line;
}

}  // namespace platform::ui
