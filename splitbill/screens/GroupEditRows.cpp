/*
 * Three row constructors that lay out their subviews once, from the width and height passed in and
 * the scale factor SplitBillLook::ratio(). Each one places the picture first, derives the text
 * position from the picture's size or frame, and adds the views to the content view in the order
 * in which they lie over each other. The views stay in public members, so that a reused row can be
 * filled again without being rebuilt. Nothing here follows a later change of the row's size, so
 * the caller must pass the size the row will really have.
 */
#include "splitbill/screens/GroupEditRows.h"

#include "platform/ui/Image.h"
#include "shell/ShellBridges.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

// The text column starts 20 after the picture, which itself begins at 15, and ends 10 before the
// right edge. With a ratio of 1 and a width of 320 the picture is 50 wide, x is 85 and the field
// is 225 wide, ending at 310.
SplitBillAddTitleCellTableViewCell::SplitBillAddTitleCellTableViewCell(double width, double height)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "addTitleTableCellIndifier") {
    const double r = SplitBillLook::ratio();
    const double side = 50 * r;
    auto content = contentView();
    imgUser = std::make_shared<AsyncImageView>(ui::Rect{15, (height - side) / 2, side, side});
    // Half the side as corner radius, together with clipping, turns the square picture into a
    // circle.
    imgUser->layer().cornerRadius = side / 2;
    imgUser->setClipsToBounds(true);
    imgUser->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    imgUser->setUserInteractionEnabled(true);
    content->addSubview(imgUser);
    // The button takes over the picture's frame and is added after it, so it lies on top and
    // receives the touches.
    btnUploadImage = std::make_shared<ui::Button>(imgUser->frame());
    btnUploadImage->setExclusiveTouch(true);
    btnUploadImage->setAccessibilityLabel("group picture");
    content->addSubview(btnUploadImage);
    const double x = side + 35;
    titleTxt = std::make_shared<UITextFieldDiabledCP>(ui::Rect{x, imgUser->frame().minY(), width - (side + 45), 31 * r});
    titleTxt->setAutocorrectionType(1);
    titleTxt->setPlaceholder(localized("ENTER_TITLE_TEXT"));
    titleTxt->setFont(SplitBillLook::light(18 * r));
    content->addSubview(titleTxt);
    // The date hangs from the lower edge of the title field, so the field must be built first. Its
    // height of 20 is not scaled, unlike that of the field.
    lbldate = std::make_shared<ui::Label>(ui::Rect{x, titleTxt->frame().maxY(), width - (side + 45), 20});
    lbldate->setFont(SplitBillLook::book(15));
    lbldate->setTextColor(ui::Color::rgb(71, 72, 73));
    content->addSubview(lbldate);
}

// Picture and name are placed from the top by the ratio alone; only the height of the note below
// them depends on the row height. With a ratio of 1 and a height of 60 the name takes 10 to 30 and
// the note 30 to 55.
SplitBillAdministratorTableViewCell::SplitBillAdministratorTableViewCell(double width, double height)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "administratorTableCellIndifier") {
    const double r = SplitBillLook::ratio();
    auto content = contentView();
    imgUser = std::make_shared<AsyncImageView>(ui::Rect{15, 5.39 * r, 50 * r, 50 * r});
    imgUser->layer().cornerRadius = 25 * r;
    imgUser->setClipsToBounds(true);
    imgUser->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    content->addSubview(imgUser);
    const double x = imgUser->frame().maxX() + 20;
    titleLbl = std::make_shared<ui::Label>(ui::Rect{x, 10 * r, width - x - 15, 20 * r});
    titleLbl->setFont(SplitBillLook::medium(14 * r));
    titleLbl->setTextColor(ui::Color::rgb(88, 89, 91));
    content->addSubview(titleLbl);
    adminInfoLabel = std::make_shared<ui::Label>(ui::Rect{x, titleLbl->frame().maxY(), width - x - 15, height / 2 - 5});
    adminInfoLabel->setFont(SplitBillLook::book(12));
    adminInfoLabel->setTextColor(ui::Color::lightGray());
    // Zero lifts the limit on lines, so a long note wraps within its frame.
    adminInfoLabel->setNumberOfLines(0);
    adminInfoLabel->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(adminInfoLabel);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

SplitBillAddParticipantTableViewCell::SplitBillAddParticipantTableViewCell(double width, double height)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "addParticipantTableCellIndifier") {
    const double r = SplitBillLook::ratio();
    const double side = 30 * r;
    auto content = contentView();
    imgUser = std::make_shared<AsyncImageView>(ui::Rect{15, (height - side) / 2, side, side});
    imgUser->layer().cornerRadius = side / 2;
    imgUser->setClipsToBounds(true);
    content->addSubview(imgUser);
    // The last 40 of the width are kept free for the remove button. The button needs its side plus
    // 5, so the two stay apart up to a row height of 76, where the side is 35.
    lblTitle = std::make_shared<ui::Label>(ui::Rect{side + 35, 0, width - (side + 35) - 40, height});
    lblTitle->setFont(SplitBillLook::medium(11 * r));
    lblTitle->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(lblTitle);
    const double s = (height - 6) / 2;
    btnCross = std::make_shared<ui::Button>(ui::Rect{width - s - 5, (height - s) / 2, s, s});
    btnCross->setExclusiveTouch(true);
    btnCross->setImage(ui::Image::named("Clear"), ui::ControlStateNormal);
    btnCross->setAccessibilityLabel("remove");
    content->addSubview(btnCross);
}

}  // namespace kesto
