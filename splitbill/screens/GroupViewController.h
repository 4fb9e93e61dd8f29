#pragma once
// The groups tab, the second tab of the home tab bar: one row per split-bill
// group of the customer (picture in its progress ring, name, progress line,
// unread badge), ten at a time, the next ten when the list is pulled 30
// points past its end, an empty state when there are none. Every appearance
// drops the current group and reloads from the first page; tapping a row
// makes the current group from it and opens the group screen.
//
// Owned by the tab bar; it owns its group list loader and is that loader's
// (not retained) screen. Main thread only.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/BaseTabViewController.h"
#include "shell/FeatureScreens.h"
#include "splitbill/AllGroupListBO.h"

namespace kesto {

class GroupViewController : public BaseTabViewController,
                            public GroupTabScreen,
                            public AllGroupListBO_Delegate,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 71.96;
    static constexpr double kPagingPull = 30;
    static constexpr size_t kRowsKeptWhenLeaving = 10;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void dataRefreshInitiatedFromTabController() override;
    void resetOperation() override {}
    void showUnreadCount(bool selected);
    void checkMemoryforGroupList();
    void callWebseriveForUpdateGroup();
    void callWebserviceGroupPagination();
    void checkGroupListPresentorNot(bool firstPage);
    void navigateGroupDetailPage(std::shared_ptr<GroupInfoBase> entry);
    void cancelAllConnection();

    // ---- the loader's screen
    void getGroupListWithModifiedData(bool firstPage) override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    const std::shared_ptr<AllGroupListBO>& objAllGroup() const { return objAllGroup_; }
    const std::shared_ptr<platform::ui::TableView>& groupListTable() const { return groupListTable_; }
    const std::shared_ptr<platform::ui::View>& noGroupFound() const { return noGroupFound_; }

private:
    std::shared_ptr<platform::ui::View> noGroupFound_;
    std::shared_ptr<platform::ui::Label> noGroupFoundLable_;
    std::shared_ptr<platform::ui::TableView> groupListTable_;
    std::shared_ptr<AllGroupListBO> objAllGroup_;
};

}  // namespace kesto
