#pragma once
// The members of the current group, from which the administrator chooses who
// paid an expense. The current payer carries the mark; a member who has said
// he is done adding expenses cannot be chosen. The choice goes back to the
// expense entry screen as "whopaidThisKey". Main thread only.
#include <memory>

#include "platform/ui/TableView.h"
#include "shell/BaseViewViewController.h"
#include "splitbill/GroupParticipantBO.h"

namespace kesto {

inline constexpr const char* kGroupMemberStatuslistViewController = "GroupMemberStatuslistViewController";

class GroupMemberStatuslistViewController : public BaseViewViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate {
public:
    ~GroupMemberStatuslistViewController() override;

    void viewDidLoad() override;
    void BackButtonClickForHome() override;
    void callWebserviceForGetGroupStaus();

    int numberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    const std::shared_ptr<platform::ui::TableView>& tblListOfMember() const { return tblListOfMember_; }

private:
    std::shared_ptr<GroupParticipantBO> objAdmingroup_;
    std::shared_ptr<platform::ui::TableView> tblListOfMember_;
};

}  // namespace kesto
