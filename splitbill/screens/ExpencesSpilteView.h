#pragma once
// The expenses pivot of the group screen: one row per member of the current
// group (picture, display name, expense status line in the member's status
// colour, a green receipt when the member is done, orange otherwise), and
// while the customer may still add expenses a footer inviting her to use the
// plus button. A tapped member goes to the owner. Reads the current group on
// every reload; keeps nothing. Owned by the group screen; the owner is not
// retained. Main thread only.
#include <memory>

#include "model/AsyncImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "splitbill/GroupParticipantBO.h"

namespace kesto {

class ExpencesSpilteView_deleagte {
public:
    virtual ~ExpencesSpilteView_deleagte() = default;
    virtual void tableSeletedtableCell(const std::shared_ptr<GroupParticipantBO>& member) = 0;
};

class ExpencesTableViewCell : public platform::ui::TableViewCell {
public:
    static std::shared_ptr<ExpencesTableViewCell> make(double height);
    std::shared_ptr<AsyncImageView> imgUser;
    std::shared_ptr<platform::ui::Label> lblUserName;
    std::shared_ptr<platform::ui::Label> lblSettlementStatus;
    std::shared_ptr<platform::ui::ImageView> imgFile;
    ExpencesTableViewCell()
        : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, "tableCellIndifier") {}
};

class ExpencesSpilteView : public platform::ui::View,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
public:
    using platform::ui::View::View;

    void designSelfView();
    void updateExpences();
    void removeMemory();

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<std::string> titleForFooterInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    std::weak_ptr<ExpencesSpilteView_deleagte> callBackExpences;
    const std::shared_ptr<platform::ui::TableView>& tblExpences() const { return tblExpences_; }

private:
    std::shared_ptr<platform::ui::TableView> tblExpences_;
};

}  // namespace kesto
