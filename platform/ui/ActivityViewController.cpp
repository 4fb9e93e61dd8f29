/*
 * Builds the share sheet's views from its items, and copies those items into a process-wide list
 * the first time the sheet appears. loadView works from the bottom of the screen upwards: the
 * Cancel group first, then a group with one row per item placed above it. kindOf and sizeText turn
 * an item's bytes into the words of its row.
 */
#include "platform/ui/ActivityViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cstdio>

namespace platform::ui {

namespace {

// Built at first use, so it is ready whichever code asks first. It holds copies, which outlive the
// sheets they came from.
std::vector<ActivityItem>& record() {
    static std::vector<ActivityItem> items;
    return items;
}

constexpr double kMargin = 8;
// A row is the thumbnail with 8 points above and below: 8 + 60 + 8 = 76.
constexpr double kItemHeight = 76;
constexpr double kCancelHeight = 57;
constexpr double kThumbnail = 60;

bool startsWith(const std::vector<uint8_t>& data, std::initializer_list<uint8_t> magic) {
    // Data shorter than the magic is a mismatch; without this check the loop would read past its
    // end.
    if (data.size() < magic.size()) return false;
    std::size_t i = 0;
    for (uint8_t byte : magic) {
        if (data[i++] != byte) return false;
    }
    return true;
}

// "48 KB", "1.2 MB", "312 bytes".
std::string sizeText(std::size_t bytes) {
    // Units are decimal and whole KB are rounded to the nearest: 48,499 bytes give "48 KB", 48,500
    // give "49 KB".
    char text[32];
    if (bytes < 1000) std::snprintf(text, sizeof text, "%zu bytes", bytes);
    else if (bytes < 1000 * 1000) std::snprintf(text, sizeof text, "%zu KB", (bytes + 500) / 1000);
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

std::shared_ptr<Label> line(Rect frame, const std::string& text, Font font, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(color);
    return label;
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems)
    : activityItems_(std::move(activityItems)) {
    // The screen it was shared from stays in sight, dimmed, above the sheet.
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

// Judges by the leading bytes alone, so a picture damaged further on still counts as one. An item
// without bytes is Text even when its text is empty.
std::string ActivityViewController::kindOf(const ActivityItem& item) {
    if (item.data.empty()) return "Text";
    if (startsWith(item.data, {0xFF, 0xD8, 0xFF})) return "JPEG picture";
    if (startsWith(item.data, {0x89, 'P', 'N', 'G'})) return "PNG picture";
    return "Data";
}

void ActivityViewController::loadView() {
    const Rect screen = Screen::mainBounds();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(Color::white(0, 0.4));
    setView(root);

    const double width = screen.width() - 2 * kMargin;
    const Color face = Color::white(0.97);
    // On a screen 480 high, Cancel starts at 480 - 8 - 57 = 415. Two items, 152 high together,
    // then end at 407 and start at 255.
    auto cancelGroup = std::make_shared<View>(
        Rect{kMargin, screen.height() - kMargin - kCancelHeight, width, kCancelHeight});
    cancelGroup->setBackgroundColor(face);
    cancelGroup->layer().cornerRadius = 13;
    cancelButton_ = std::make_shared<Button>(Rect{0, 0, width, kCancelHeight}, ButtonType::System);
    cancelButton_->setTitle("Cancel", ControlStateNormal);
    cancelButton_->titleLabel()->setFont(Font::named("Helvetica-Bold", 17));
    // The controller owns the button and the button its handler, so a strong pointer here would
    // close a cycle and keep both alive.
    std::weak_ptr<ActivityViewController> weak = sharedAs<ActivityViewController>();
    cancelButton_->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
        },
        ControlEventTouchUpInside);
    cancelGroup->addSubview(cancelButton_);

    const double itemsHeight = kItemHeight * static_cast<double>(activityItems_.size());
    auto items = std::make_shared<View>(
        Rect{kMargin, cancelGroup->frame().origin.y - kMargin - itemsHeight, width, itemsHeight});
    items->setBackgroundColor(face);
    items->layer().cornerRadius = 13;
    items->setClipsToBounds(true);
    for (std::size_t i = 0; i < activityItems_.size(); ++i) {
        const ActivityItem& item = activityItems_[i];
        const double top = kItemHeight * static_cast<double>(i);
        if (i > 0) {
            auto separator = std::make_shared<View>(Rect{0, top, width, 0.5});
            separator->setBackgroundColor(Color::white(0.8));
            items->addSubview(separator);
        }
        // Text starts at 16, or at 16 + 60 + 12 = 88 beside a thumbnail. Bytes that give no image
        // leave x at 16, and the row shows just its kind and size.
        double x = 16;
        if (!item.data.empty()) {
            if (auto picture = Image::withData(item.data)) {
                auto thumbnail = std::make_shared<ImageView>(Rect{x, top + 8, kThumbnail, kThumbnail});
                thumbnail->setContentMode(ContentMode::ScaleAspectFit);
                thumbnail->setImage(picture);
                items->addSubview(thumbnail);
                x += kThumbnail + 12;
            }
        }
        items->addSubview(line({x, top + 16, width - x - 16, 22}, kindOf(item), Font::named("Helvetica-Bold", 15),
                               Color::black()));
        const std::string detail = item.data.empty() ? item.text : sizeText(item.data.size());
        items->addSubview(line({x, top + 40, width - x - 16, 20}, detail, Font::named("Helvetica", 13), Color::gray()));
    }
    root->addSubview(items);
    root->addSubview(cancelGroup);
}

void ActivityViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Shown once: the items count as shared.
    if (recorded_) return;
    recorded_ = true;
    // Appending keeps the sheets in the order they appeared; one that is built but does not appear
    // adds nothing.
    record().insert(record().end(), activityItems_.begin(), activityItems_.end());
}

const std::vector<ActivityItem>& ActivityViewController::sharedItems() { return record(); }

// Empties the very vector sharedItems refers to, so a reference kept from before sees it empty.
void ActivityViewController::resetSharedItems() { record().clear(); }

}  // namespace platform::ui
