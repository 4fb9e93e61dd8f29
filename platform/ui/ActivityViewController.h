#pragma once
// The share sheet: offers data items (a picture's bytes, a text) to whatever
// the person picks. There is nothing to share with on this platform, so the
// sheet records what it was given when it is presented, and tests and the
// device read the record (sharedItems). What happens after the sheet is shown
// is the platform's: the presenting screen is never told.
//
// Presented modally like any screen. The record is process-wide and cleared
// by resetUiState. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

struct ActivityItem {
    std::vector<uint8_t> data;  // empty for a text item
    std::string text;
};

class ActivityViewController : public ViewController {
public:
    // applicationActivities is always empty here (none are offered).
    explicit ActivityViewController(std::vector<ActivityItem> activityItems);

    const std::vector<ActivityItem>& activityItems() const { return activityItems_; }

    void viewDidAppear(bool animated) override;

    // Every item of every sheet that was shown, oldest first.
    static const std::vector<ActivityItem>& sharedItems();
    static void resetSharedItems();

private:
    std::vector<ActivityItem> activityItems_;
    bool recorded_ = false;
};

}  // namespace platform::ui
