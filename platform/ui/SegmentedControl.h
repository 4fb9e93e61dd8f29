#pragma once
// A segmented control: titled segments and the selected one (-1 for none).
// A touch selects the segment under it and sends value-changed; setting the
// index by code sends nothing.

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform::ui {

class SegmentedControl : public Control {
public:
    void draw(Canvas& canvas) const override;
    SegmentedControl() = default;
    explicit SegmentedControl(std::vector<std::string> titles) : titles_(std::move(titles)) {}

    int numberOfSegments() const { return static_cast<int>(titles_.size()); }
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(const std::string& title, int index);
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index) {
        selected_ = index;
        setNeedsDisplay();
    }

    // Segment under `location` (equal widths).
    int segmentAt(Point location) const;
    void touchesEnded(const Touch& touch) override;
    std::string dumpLine() const override;

private:
    std::vector<std::string> titles_;
    int selected_ = -1;
};

}  // namespace platform::ui
