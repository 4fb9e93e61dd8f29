#pragma once
// The share sheet: offers data items (a picture's bytes, a text) to whatever
// the person picks. There is nothing to share with on this platform, so the
// sheet records what it was given when it is presented, and tests and the
// device read the record (sharedItems). What happens after the sheet is shown
// is the platform's: the presenting screen is never told.
//
// On screen it is a sheet at the bottom over the dimmed screen it was
// presented from: one line per item with its kind (a JPEG or PNG picture with
// its size and a thumbnail, or a text with its words), and Cancel apart below,
// which closes the sheet.
//
// Presented modally over the presenting screen. The record is process-wide
// and cleared by resetUiState. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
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

    void loadView() override;
    void viewDidAppear(bool animated) override;

    // Closes the sheet.
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

    // What an item is, as the sheet names it: "JPEG picture, 48 KB", "Text".
    static std::string kindOf(const ActivityItem& item);

    // Every item of every sheet that was shown, oldest first.
    static const std::vector<ActivityItem>& sharedItems();
    static void resetSharedItems();

private:
    std::vector<ActivityItem> activityItems_;
    std::shared_ptr<Button> cancelButton_;
    bool recorded_ = false;
};

}  // namespace platform::ui
