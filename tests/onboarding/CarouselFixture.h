#pragma once
// A carousel on a host view, fed by a data source of plain item views of a
// fixed size, with a delegate that records its notifications and may answer
// options. Time is the UI test environment's virtual clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "onboarding/carousel/iCarousel.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {

struct FixedItems : iCarouselDataSource {
    int count = 0;
    platform::ui::Size size{100, 100};
    bool doubleSided = true;
    // (index, the pooled view offered) of every view asked for.
    std::vector<std::pair<int, std::shared_ptr<platform::ui::View>>> asked;

    int numberOfItemsInCarousel(iCarousel&) override { return count; }
    std::shared_ptr<platform::ui::View> carousel_viewForItemAtIndex_reusingView(
        iCarousel&, int index, std::shared_ptr<platform::ui::View> view) override {
        asked.emplace_back(index, view);
        if (!view) view = std::make_shared<platform::ui::View>(platform::ui::Rect{{0, 0}, size});
        view->layer().doubleSided = doubleSided;
        return view;
    }
};

struct RecordingCarouselDelegate : iCarouselDelegate {
    std::vector<std::string> events;
    std::map<iCarouselOption, double> options;
    bool allowSelection = true;

    void carouselWillBeginScrollingAnimation(iCarousel&) override { events.push_back("willBeginScrolling"); }
    void carouselDidEndScrollingAnimation(iCarousel&) override { events.push_back("didEndScrolling"); }
    void carouselCurrentItemIndexDidChange(iCarousel& c) override {
        events.push_back("index " + std::to_string(c.currentItemIndex()));
    }
    void carouselWillBeginDragging(iCarousel&) override { events.push_back("willBeginDragging"); }
    void carouselDidEndDragging(iCarousel&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void carouselWillBeginDecelerating(iCarousel&) override { events.push_back("willBeginDecelerating"); }
    void carouselDidEndDecelerating(iCarousel&) override { events.push_back("didEndDecelerating"); }
    bool carousel_shouldSelectItemAtIndex(iCarousel&, int) override { return allowSelection; }
    void carousel_didSelectItemAtIndex(iCarousel&, int index) override {
        events.push_back("selected " + std::to_string(index));
    }
    platform::ui::Transform3D carousel(iCarousel&, double offset, platform::ui::Transform3D base) override {
        return base.translated(offset * 7, 8, 9);
    }
    double carousel(iCarousel&, iCarouselOption option, double value) override {
        auto it = options.find(option);
        return it == options.end() ? value : it->second;
    }
    bool saw(const std::string& event) const {
        for (const auto& e : events) {
            if (e == event) return true;
        }
        return false;
    }
};

class CarouselTest : public ::testing::Test {
protected:
    // A carousel of `count` items of `itemSize` on a 320-point wide host,
    // set up by `configure` before it gets its data source, laid out and at rest.
    std::shared_ptr<iCarousel> make(int count, platform::ui::Size itemSize = {100, 100},
                                    const std::function<void(iCarousel&)>& configure = nullptr) {
        items->count = count;
        items->size = itemSize;
        carousel = iCarousel::make(platform::ui::Rect{0, 0, 320, 400});
        host->addSubview(carousel);
        carousel->setDelegate(delegate);
        if (configure) configure(*carousel);
        carousel->setDataSource(items);
        settle();
        delegate->events.clear();
        return carousel;
    }
    // Runs pending layout and lets every motion end.
    void settle(double seconds = 2) {
        env.runUntilIdle();
        env.advance(seconds);
    }
    // A finger on the content view dragged by `dx` and let go at `vx` points a second.
    void fling(double dx, double vx) {
        platform::ui::Application::shared()->drag(carousel->contentView(), {160, 200}, {dx, 0}, {vx, 0});
    }

    platform::ui::testing::UiTestEnvironment env;
    std::shared_ptr<platform::ui::View> host = std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 320, 568});
    std::shared_ptr<FixedItems> items = std::make_shared<FixedItems>();
    std::shared_ptr<RecordingCarouselDelegate> delegate = std::make_shared<RecordingCarouselDelegate>();
    std::shared_ptr<iCarousel> carousel;
};

}  // namespace kesto::testing
