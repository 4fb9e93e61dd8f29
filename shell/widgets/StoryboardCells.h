#pragma once
// Three table cells that only interface files make (no code of the app makes
// them): a title-and-value row of a transaction's details, a row with a round
// user picture, a name and an address, and a row of a place found by a
// search. Each is made for a table width W and cell height H and builds its
// subviews at once; selection is the platform's. Owned by their table. Main
// thread only.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace kesto {

class DetailTransatoinTableViewCell : public platform::ui::TableViewCell {
public:
    DetailTransatoinTableViewCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                  double tableViewFrameWidth, double cellHeight);
    const std::shared_ptr<platform::ui::Label>& lblTile() const { return lblTile_; }
    const std::shared_ptr<platform::ui::Label>& lblTileValue() const { return lblTileValue_; }

private:
    std::shared_ptr<platform::ui::Label> lblTile_;
    std::shared_ptr<platform::ui::Label> lblTileValue_;
};

class UserInfoTableViewCell : public platform::ui::TableViewCell {
public:
    UserInfoTableViewCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                          double tableViewFrameWidth, double cellHeight);
    const std::shared_ptr<platform::ui::Label>& lblUserName() const { return lblUserName_; }
    const std::shared_ptr<platform::ui::Label>& lblAddress() const { return lblAddress_; }
    const std::shared_ptr<platform::ui::ImageView>& imgUser() const { return imgUser_; }

private:
    std::shared_ptr<platform::ui::Label> lblUserName_;
    std::shared_ptr<platform::ui::Label> lblAddress_;
    std::shared_ptr<platform::ui::ImageView> imgUser_;
};

class SearchListTableViewCell : public platform::ui::TableViewCell {
public:
    SearchListTableViewCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                            double tableViewFrameWidth, double cellHeight);
    const std::shared_ptr<platform::ui::ImageView>& imgLocation() const { return imgLocation_; }
    const std::shared_ptr<platform::ui::Label>& lblLocationName() const { return lblLocationName_; }
    const std::shared_ptr<platform::ui::Label>& lblLocationAdress() const { return lblLocationAdress_; }

private:
    std::shared_ptr<platform::ui::ImageView> imgLocation_;
    std::shared_ptr<platform::ui::Label> lblLocationName_;
    std::shared_ptr<platform::ui::Label> lblLocationAdress_;
};

}  // namespace kesto
