#pragma once
// A page control: the number of pages and the current one, with optional dot
// colours. A touch on the right half moves one page on, on the left half one
// page back, and sends value-changed.

#include <optional>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class PageControl : public Control {
public:
    void draw(Canvas& canvas) const override;
    PageControl();

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n) {
        pages_ = n;
        setNeedsDisplay();
    }
    int currentPage() const { return current_; }
    void setCurrentPage(int p) {
        current_ = p;
        setNeedsDisplay();
    }
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h) {
        hidesForSinglePage_ = h;
        setNeedsDisplay();
    }
    const std::optional<Color>& pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<Color> c) {
        pageTint_ = c;
        setNeedsDisplay();
    }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> c) {
        currentTint_ = c;
        setNeedsDisplay();
    }

    void touchesEnded(const Touch& touch) override;
    std::string dumpLine() const override {
        return "page " + std::to_string(current_ + 1) + " of " + std::to_string(pages_);
    }

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> pageTint_;
    std::optional<Color> currentTint_;
};

}  // namespace platform::ui
