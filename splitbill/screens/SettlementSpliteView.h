#pragma once
// The settlement pivot of the group screen: one row per settlement line of
// the current group, or the single placeholder row when there is none. A row
// the customer may act on can be swiped open (right: pay, left: request);
// only one row is open at a time and a tap, a touch, a button or a reload
// closes it. A tapped pay or request button hands the line to the owner; a
// request that would pay an unregistered member is refused here.
// Owned by the group screen; the owner is not retained. Main thread only.
#include <memory>

#include "platform/ui/TableView.h"
#include "splitbill/SplitSettlementBO.h"
#include "splitbill/screens/SettlementTableViewCell.h"

namespace kesto {

class SettlementSpliteView_delegate {
public:
    virtual ~SettlementSpliteView_delegate() = default;
    virtual void meakeSettlementFroUser(const std::shared_ptr<SplitSettlementBO>& line) { (void)line; }
    // The owner's settlement of every member at once. The view never asks for
    // it: the owner starts it itself, from its early-settlement question.
    // Nothing in the app calls it.
    virtual void makeAsSettlementForAllUserByAdmin() {}
};

class SettlementSpliteView : public platform::ui::View,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 95;
    static constexpr double kOpenOffset = 70;
    static constexpr int kSendTag = 10000;
    static constexpr int kRequestTag = 100000;

    using platform::ui::View::View;

    void designSelfView();
    void updateSettlement();
    void removeMemory();
    void checkCellPrevioslyOpenOrNot();
    void btnSendtMoneyClick(int tag);
    void btnRequestMoneyClick(int tag);
    bool isRegisteredParticipant(const std::string& participantId) const;
    // Does nothing: the view shows no message of its own about a settlement.
    // Nothing in the app calls it.
    void showMessageAlertMessageForSettlement() {}

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    std::weak_ptr<SettlementSpliteView_delegate> callbackSettlement;
    const std::shared_ptr<platform::ui::TableView>& tblSettlement() const { return tblSettlement_; }
    bool openCell() const { return openCell_; }
    // How many settlement fetches the view has shown.
    int updates() const { return updates_; }

private:
    void gesture(SettlementTableViewCell& cell, SettlementTableViewCell::Gesture gesture);
    void open(SettlementTableViewCell& cell, double offset);
    std::shared_ptr<SettlementTableViewCell> rowAt(platform::ui::IndexPath path);
    std::shared_ptr<SplitSettlementBO> lineAt(int index) const;

    std::shared_ptr<platform::ui::TableView> tblSettlement_;
    bool openCell_ = false;
    int updates_ = 0;
    platform::ui::IndexPath pathSelectRow_{0, 0};
};

}  // namespace kesto
