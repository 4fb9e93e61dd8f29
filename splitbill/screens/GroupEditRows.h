#pragma once
// The rows of the group create and edit screen: the name row (the group's
// picture under an invisible button, the name field and the creation date),
// the administrator row (picture, name, the administrator note) and a
// member row (small picture, name, remove button), which is also the add row
// at the end of the member section. The rows only build their views; the
// screen fills them and decides what may be changed. Main thread only.
#include <memory>

#include "model/AsyncImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

namespace kesto {

class SplitBillAddTitleCellTableViewCell : public platform::ui::TableViewCell {
public:
    SplitBillAddTitleCellTableViewCell(double width, double height);

    std::shared_ptr<AsyncImageView> imgUser;
    std::shared_ptr<platform::ui::Label> lbldate;
    std::shared_ptr<UITextFieldDiabledCP> titleTxt;
    std::shared_ptr<platform::ui::Button> btnUploadImage;
};

class SplitBillAdministratorTableViewCell : public platform::ui::TableViewCell {
public:
    SplitBillAdministratorTableViewCell(double width, double height);

    std::shared_ptr<AsyncImageView> imgUser;
    std::shared_ptr<platform::ui::Label> titleLbl;
    std::shared_ptr<platform::ui::Label> adminInfoLabel;
};

class SplitBillAddParticipantTableViewCell : public platform::ui::TableViewCell {
public:
    SplitBillAddParticipantTableViewCell(double width, double height);

    std::shared_ptr<AsyncImageView> imgUser;
    std::shared_ptr<platform::ui::Label> lblTitle;
    std::shared_ptr<platform::ui::Button> btnCross;
};

}  // namespace kesto
