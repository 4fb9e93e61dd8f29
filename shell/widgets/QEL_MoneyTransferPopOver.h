#pragma once
// The small menu the "+" buttons drop over a screen: a list of rows (a title
// with an icon on the right) at the top of a full-size view, on a blurred
// panel from system version 8 on (a tinted list before), over a close area and
// a background layer the owner dims. A row tap tells the owner the row; a tap
// anywhere outside the list asks the owner to close the menu. The owner
// places, animates and removes the menu.
//
// Ownership: the owner holds the menu strongly and is held weakly by it
// (callBackPopover); the menu owns its list, which refers back weakly as its
// data source and delegate. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/VisualEffectView.h"

namespace kesto {

// The menu's owner; both operations optional (empty here).
class QEL_MoneyTransferPopOver_delegate {
public:
    virtual ~QEL_MoneyTransferPopOver_delegate() = default;
    virtual void tableViewDidselectIndexpath(int /*row*/) {}
    virtual void dismissPopover() {}
};

class QEL_MoneyTransferPopOver : public platform::ui::View,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "tableCellIndifier";
    // The blur panel's opacity.
    static constexpr double kBlurAlpha = 0.847021;

    using View::View;
    ~QEL_MoneyTransferPopOver() override;

    // Builds the menu inside the current frame: the titles, their icons' image
    // names and the list's total height (each row gets an equal share).
    void designPopOverScreen(const std::vector<std::string>& titles, const std::vector<std::string>& images,
                             double heightOfPopover);
    // The close area's action.
    void btnTouchToDismissview();
    // Sets the blur panel's opacity.
    // Nothing in the app calls it.
    void sliderValueChange(double value);

    std::shared_ptr<QEL_MoneyTransferPopOver_delegate> callBackPopover() const {
        return callBackPopover_.lock();
    }
    void setCallBackPopover(std::weak_ptr<QEL_MoneyTransferPopOver_delegate> owner) {
        callBackPopover_ = std::move(owner);
    }
    const std::shared_ptr<platform::ui::TableView>& tblPopOver() const { return tblPopOver_; }
    const std::shared_ptr<platform::ui::ImageView>& imgBackground() const { return imgBackground_; }
    const std::shared_ptr<platform::ui::Button>& closeArea() const { return closeArea_; }
    const std::shared_ptr<platform::ui::VisualEffectView>& visualEffectView() const {
        return visualEffectView_;
    }
    bool lessIos8() const { return lessIos8_; }
    double cellHeight() const { return cellHeight_; }

    // Table data source and delegate.
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(
        platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

private:
    double rowHeight() const;

    std::weak_ptr<QEL_MoneyTransferPopOver_delegate> callBackPopover_;
    std::shared_ptr<platform::ui::TableView> tblPopOver_;
    std::shared_ptr<platform::ui::ImageView> imgBackground_;
    std::shared_ptr<platform::ui::Button> closeArea_;
    std::shared_ptr<platform::ui::VisualEffectView> visualEffectView_;
    bool lessIos8_ = false;
    std::vector<std::string> arrListOfRecordForPopover_;
    std::vector<std::string> arrListImages_;
    // The list's total height.
    double cellHeight_ = 0;
};

}  // namespace kesto
