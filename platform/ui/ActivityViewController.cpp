#include "platform/ui/ActivityViewController.h"

namespace platform::ui {

namespace {

std::vector<ActivityItem>& record() {
    static std::vector<ActivityItem> items;
    return items;
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems)
    : activityItems_(std::move(activityItems)) {}

void ActivityViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Shown once: the items count as shared.
    if (recorded_) return;
    recorded_ = true;
    record().insert(record().end(), activityItems_.begin(), activityItems_.end());
}

const std::vector<ActivityItem>& ActivityViewController::sharedItems() { return record(); }

void ActivityViewController::resetSharedItems() { record().clear(); }

}  // namespace platform::ui
