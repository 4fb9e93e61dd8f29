/*
 * Builds a static message screen in code when its view loads. designAllUI reads the root view's
 * size once and works out fixed frames from it, so each row is placed from the bottom edge of the
 * one above. The message rows go into dataView_, which sits with the button in fullView_, and that
 * goes into the root view. After that the button's tap is the one input handled, and it leads to
 * navigateToKestoPage.
 */
#include "shell/KestoDownViewController.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// An empty key gives an empty text without a lookup in the localised strings.
std::shared_ptr<ui::Label> makeInfoLabel(ui::Rect frame, const std::string& key) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(key.empty() ? "" : bridge::localized(key));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(look::book(15));
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

}  // namespace

void KestoDownViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    designAllUI();
}

// Meant to run once per loaded view: a second call would put another full view over the first,
// which is not removed.
void KestoDownViewController::designAllUI() {
    auto root = view();
    const double width = root->frame().size.width;
    const double height = root->frame().size.height;
    const double ratio = AppDelegate::shared()->ratioHeight();

    root->setBackgroundColor(ui::Color::whiteColor());
    fullView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, height}});

    // The middle third of the screen holds the message.
    dataView_ = std::make_shared<ui::View>(ui::Rect{{0, height / 3}, {width, height / 3}});
    dataView_->setBackgroundColor(ui::Color::clear());
    const double dataWidth = dataView_->frame().size.width;

    // Frames from here to the third info label are relative to dataView_, so y = 0 is a third of
    // the way down the screen.
    infoLabel_ = makeInfoLabel(ui::Rect{{0, 0}, {dataWidth, 20}}, "KESTO_DOWN_SORRY_MESSAGE");

    kestoImage_ = ui::Image::named("sad_smiley");
    // Without the image the view gets height 0 and the lines below move up instead of failing: at
    // ratio 1 the first one then starts at 30.
    const double imageHeight = kestoImage_ ? kestoImage_->size().height : 0;
    kestoImageView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 20 * ratio}, {width, imageHeight}});
    kestoImageView_->setContentMode(ui::ContentMode::Center);
    kestoImageView_->setBackgroundColor(ui::Color::clear());
    kestoImageView_->setImage(kestoImage_);

    // For example, at ratio 1 a 60-point image ends at 80, so the three lines start at 90, 110 and
    // 130 and end at 150, inside the 160 points that a 480-point screen gives dataView_.
    const double imageBottom = kestoImageView_->frame().maxY();
    infoLabel1_ = makeInfoLabel(ui::Rect{{0, imageBottom + 10}, {dataWidth, 20}}, "KESTO_DOWN_REMAINING_MESSAGE_INFO1");
    infoLabel2_ = makeInfoLabel(ui::Rect{{0, infoLabel1_->frame().maxY()}, {dataWidth, 20}},
                            "KESTO_DOWN_REMAINING_MESSAGE_INFO2");
    infoLabel3_ = makeInfoLabel(ui::Rect{{0, infoLabel2_->frame().maxY()}, {dataWidth, 20}}, "");

    dataView_->addSubview(infoLabel_);
    dataView_->addSubview(kestoImageView_);
    dataView_->addSubview(infoLabel1_);
    dataView_->addSubview(infoLabel2_);
    dataView_->addSubview(infoLabel3_);

    // Only the distance from the bottom scales, not the height of 45: at ratio 1 on a 480-point
    // screen the button runs from 390 to 435.
    btnNavigation_ = std::make_shared<ui::Button>(ui::Rect{{25, height - 90 * ratio}, {width - 50, 45}});
    btnNavigation_->setExclusiveTouch(true);
    btnNavigation_->setBackgroundColor(look::kBrand);
    btnNavigation_->layer().cornerRadius = 3;
    const ui::Size buttonSize = btnNavigation_->frame().size;
    auto title = std::make_shared<ui::Label>(ui::Rect{{0, 0}, buttonSize});
    title->setBackgroundColor(ui::Color::clear());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText(bridge::localized("GO_TO_KESTO_NO_TEXT"));
    title->setFont(look::book(20));
    title->setTextColor(ui::Color::rgb(249, 249, 249));
    btnNavigation_->addSubview(title);
    // The screen owns the button and the button keeps this handler, so a strong capture would form
    // a cycle and the screen would never be freed.
    std::weak_ptr<KestoDownViewController> weakSelf =
        std::static_pointer_cast<KestoDownViewController>(shared_from_this());
    btnNavigation_->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->navigateToKestoPage();
        },
        ui::ControlEventTouchUpInside);

    fullView_->addSubview(btnNavigation_);
    fullView_->addSubview(dataView_);
    root->addSubview(fullView_);
}

// The screen stays up after the tap, as nothing here dismisses it.
void KestoDownViewController::navigateToKestoPage() { ui::Application::shared()->openURL(kNoAccessPageURL); }

}  // namespace kesto
