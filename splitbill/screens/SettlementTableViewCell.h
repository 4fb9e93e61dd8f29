#pragma once
// The rows of the settlement pivot: a settlement line (two pictures or their
// initials, who owes whom, the amount and the state line on a front face
// that slides 70 points aside to uncover the pay button on the left or the
// request button on the right) and the single row shown when there is no
// line. A line row accepts a swipe to the left in state 1 (request), to the
// right in state 2 (pay), none otherwise; it reports its taps, swipes and
// touches to the settlement view, which moves the rows. A button the front
// face covers is not drawn at all: the faces meet edge to edge, and a pixel
// their edges share would otherwise show the button's colour as a seam.
// Main thread only.
#include <functional>
#include <memory>

#include "model/AsyncImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "splitbill/SplitSettlementBO.h"

namespace kesto {

class SettlementTableViewCell : public platform::ui::TableViewCell {
public:
    enum class Gesture { Tap, SwipeRight, SwipeLeft, Touch };
    using Report = std::function<void(SettlementTableViewCell& cell, Gesture gesture)>;

    static std::shared_ptr<SettlementTableViewCell> make(double width, double height, Report report);

    // The swipe the line allows, and its placeholders for missing pictures.
    void addOrRemoveGesture(const SplitSettlementBO& line);
    // The swipe recognisers on the front face (for the rule above).
    // Nothing in the app calls it.
    size_t swipeCount() const;

    void touchesBegan(const platform::ui::Touch& touch) override;

    std::shared_ptr<platform::ui::Button> btnSend;
    std::shared_ptr<platform::ui::Button> btnRequest;
    std::shared_ptr<AsyncImageView> imgUserFrom;
    std::shared_ptr<AsyncImageView> imgUserTo;
    std::shared_ptr<platform::ui::Label> lblOwe;
    std::shared_ptr<platform::ui::Label> lblPrice;
    std::shared_ptr<platform::ui::Label> lblSwipetosettle;
    std::shared_ptr<platform::ui::Label> lblTo;
    std::shared_ptr<platform::ui::Label> lblFrom;
    std::shared_ptr<platform::ui::View> viewFrontView;
    std::shared_ptr<platform::ui::View> viewBackView;

    SettlementTableViewCell()
        : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, "tableCellIndifier") {}

private:
    void addSwipe(platform::ui::SwipeDirection direction);
    // Shows the button the front face uncovers, and only that one.
    void showUncoveredButton();
    Report report_;
};

class NoSettleMentCustomCell : public platform::ui::TableViewCell {
public:
    static std::shared_ptr<NoSettleMentCustomCell> make(double width, double height, bool isExpensesAdded);
    std::shared_ptr<platform::ui::Label> lblNotheingTosettle;
    std::shared_ptr<platform::ui::Label> lblAddExpences;
    NoSettleMentCustomCell()
        : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, "tableCellIndifierw") {}
};

}  // namespace kesto
