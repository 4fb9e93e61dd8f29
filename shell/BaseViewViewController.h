#pragma once
// The base of almost every full screen of the app. It holds once what every
// screen shares, so a screen says only what is its own:
//   - the navigation bar's look and the standard bar buttons;
//   - the alerts (each kept as the application delegate's shared alert) and the
//     standard network and server-error messages;
//   - the loading overlay;
//   - the result dispatch of a business object's answer: success to the
//     screen's hook, every failure to the standard error display;
//   - the error callback business objects send to the screen that is their
//     delegate, with the forced logouts (1003, 1031, 4060);
//   - the set-up cancel question and the deletion of a half-made profile;
//   - leaving a payment flow back to where it started;
//   - the error label under a text field, the contacts permission, the
//     analytics event helper and small view helpers.
//
// A screen derives from it and overrides the hooks it needs (all empty here).
// One instance per screen, owned by its navigation controller or presenter.
// Business objects and service blocks refer to a screen weakly. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/BaseBO.h"
#include "model/Look.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "shell/AnalyticsServices.h"
#include "shell/ShellScreens.h"

namespace platform::ui {
class NavigationController;
class TextField;
}  // namespace platform::ui

namespace kesto {

class BaseViewViewController : public platform::ui::ViewController,
                               public platform::ui::AlertViewDelegate,
                               public WebServiceErrorHook,
                               public KeyboardHiding,
                               public platform::ui::ImagePickerControllerDelegate {
public:
    using Answer = BaseBO::WebserviceObject;

    // Alert tags the base answers.
    static constexpr int kCancelSetUpAlertTag = 100023;
    static constexpr int kMaxPinAttemptsAlertTag = 100027;
    // The message alert of the error callback.
    static constexpr int kErrorMessageAlertTag = 1;
    // The service tags whose failures the payment screens hear first.
    static bool isSendAndRequestMoneyTag(int32_t tag);

    // Look constants.
    static platform::ui::Color screenBackgroundColor() { return platform::ui::Color::rgb(249, 249, 249); }
    static platform::ui::Color barTintColor() { return look::kBrand; }

    void viewDidLoad() override;

    // ---- hooks: empty here, a screen overrides what it needs
    // Codes 0 and 9000 of the result dispatch.
    virtual void webserviceResponce(const Answer& answer, int32_t tag);
    // A failure of a payment call (ServiceTag::sendAndRequestMoneyTags), before its alert.
    virtual void errorForSendAndRequestMoney(int32_t code, int32_t tag);
    // The JPEG bytes of a picked picture.
    virtual void updateUserPhoto(const std::vector<uint8_t>& jpeg);
    // After a forced logout and the tab screens' logout.
    virtual void removeMemory();
    void hideKeyBoard() override;
    virtual void BackButtonClickForHome();
    virtual void backButtonClick();
    virtual void rightButtonClick();

    // ---- navigation bar and buttons
    void showTitleoftheNavigationBarTitle(const std::string& title, bool styleLeftItem, bool styleRightItem);
    void enableNextButton();
    void disableNextButton();
    void changeColorRightButtombar();
    void customBackButton(const std::string& title);
    // Image buttons on either side (left: backButtonClick, right:
    // rightButtonClick). The tab screens put them on the tab bar's item.
    virtual void createCustomNavigationBarWithBackButton(bool leftButton, const std::string& leftImage,
                                                         bool rightButton, const std::string& rightImage);
    void setNavigationTitleImage();
    virtual void setWhiteNavigationTitleImage();
    static void removeNavigationBarDefaultLine(
        const std::shared_ptr<platform::ui::NavigationController>& nav);
    void backGroudColorForCreateProfile();
    static platform::ui::LayerAnimation showPushAnimationFromRight();
    static platform::ui::LayerAnimation showPushAnimationFromLeft();

    // ---- navigation actions
    // Hides the keyboard, then back to the first screen of the stack (animated).
    void CrossButtonClick();
    // Asks whether to abandon the set-up (tag 100023).
    void cancelButtonClickToRoot();
    void returnToRootView() { cancelButtonClickToRoot(); }
    // Leaves a payment flow by where it was started from (see the .cpp table).
    void dismissTransactionProcess(int code, bool animated);

    // ---- alerts (each becomes the application delegate's shared alert)
    // The screen is always the delegate; the delegate argument is not consulted.
    void ShowAlertWithTitle(const std::string& title, const std::string& message, const std::string& cancel,
                            const std::string& ok, bool withDelegate, int tag);
    void showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                   const std::string& ok, int tag);
    void showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                   const std::string& first, const std::string& second, int tag);
    // One "OK_BUTTON_TEXT" button (index 0); with the delegate flag the screen
    // answers it and the tag is set, without it neither.
    void ShowAlertView(const std::string& message, bool withDelegate, int tag, const std::string& title);
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    // Deletes the half-made profile at the back end (the set-up was abandoned).
    void deleteIncompleteProfile();

    // ---- loader and standard messages
    void showLoader();
    void hideLoader();
    void showInternetConnectionError();
    void showServerErrorMessage();
    // A payment (to a person, a business, or a settlement) whose outcome is
    // unknown: the request may have reached the bank, but no answer says
    // what it did. Tells the customer so, and to look before paying again.
    void showPaymentOutcomeUnknown();
    // The failure of a payment call: the outcome-unknown message when the
    // business object's last call left it unknown (the one decision every
    // payment screen shares, UnknownPaymentOutcome), else the standard
    // message of the code.
    void showPaymentFailure(const BaseBO& payment, int32_t code);

    // ---- service answers
    // The dispatch screens call from their business objects' blocks.
    void checkWebservicewithResponce(const Answer& answer, int32_t code, int32_t tag);
    void sendAndRequestMoneyError(int32_t code, int32_t tag);
    // The error callback of business objects whose delegate this screen is.
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

    // ---- fields, permissions, analytics, helpers
    // Red border on the field and one error label under it (the screen's only one).
    void ChangeBorderToredColorOftextFiled(const std::shared_ptr<platform::ui::TextField>& field,
                                           const std::string& key);
    const std::shared_ptr<platform::ui::Label>& lblErroMessage() const { return lblErroMessage_; }
    void checkContactListAccess();
    // Presents the picker the screen prepared (camera or album) once the
    // photo library may be read: at once when authorised; after the customer
    // agrees when not asked yet (a refusal dismisses it); never when
    // restricted or denied.
    void checkStatusoftheOftheImageControllerForlabum(
        const std::shared_ptr<platform::ui::ImagePickerController>& picker);
    // The picked picture, reduced to 60 x 60 points when both its sides pass
    // 120, as JPEG to updateUserPhoto; then the picker goes away.
    void didFinishPickingMediaWithInfo(platform::ui::ImagePickerController& picker,
                                       const platform::ui::ImagePickerMediaInfo& info) override;
    // The picture scaled to fill `size` (the larger of the two ratios), centred
    // and cropped, at the screen's scale.
    static platform::ui::ImagePtr squareAndSmall(const platform::ui::ImagePtr& image, platform::ui::Size size);
    bool isContactAccessPermissionGranted() const { return isContactAccessPermissionGranted_; }
    void trackWebTrendEventsWithEventDescription(const std::string& description, const std::string& value,
                                                 int parameter);
    const std::shared_ptr<AnalyticsEvent>& webtrendEvent() const { return webtrendEvent_; }
    const std::string& documentsDirectoryPath() const { return documentsDirectoryPath_; }
    static std::shared_ptr<platform::ui::Label> createLable(platform::ui::Rect frame, const std::string& text,
                                                            const platform::ui::Font& font,
                                                            platform::ui::TextAlignment alignment,
                                                            platform::ui::Color textColor);
    static void animationShake(const std::shared_ptr<platform::ui::View>& view);
    // The time now as "HH:mm" (en_US).
    static std::string getCurrentDate();
    // The width screens lay their rows and headers out to: the main window's,
    // or the narrowest phone's (320) before there is a window.
    static double windowWidth();

protected:
    // Makes the session's shared alert (`AlertView::make`) with `tag`, answered
    // by this screen's clickedButtonAtIndex, and shows it.
    void showSharedAlert(const std::string& title, const std::string& message,
                         const std::optional<std::string>& cancel, const std::vector<std::string>& others,
                         int tag = 0);
    void setIsContactAccessPermissionGranted(bool granted) { isContactAccessPermissionGranted_ = granted; }
    // The standard display of a failure code: nothing for a refused certificate
    // (the road showed it), the server-error alert for an unreadable reply, else
    // the error table (whose forced logouts act on their own).
    void showErrorForCode(int32_t code);

private:
    void cancelSetUpConfirmed();
    void presentForgottenPin();

    std::shared_ptr<platform::ui::Label> lblErroMessage_;
    bool isContactAccessPermissionGranted_ = false;
    std::shared_ptr<AnalyticsEvent> webtrendEvent_;
    std::string documentsDirectoryPath_;
};

}  // namespace kesto
