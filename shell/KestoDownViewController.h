#pragma once
// The service-down screen: shown over everything when the back end answers that
// the service is down (code 4060). An apology, a sad face, two lines of
// explanation and one button that opens the service's public no-access page. It
// offers nothing else; the application delegate dismisses it the next time the
// app becomes active and opens the session again.
//
// Ownership: presented by the application delegate's service-down logout; the
// screen owns its views. Main thread only.

#include "shell/ShellScreens.h"

#include "platform/ui/ViewController.h"

#include <memory>

namespace platform::ui {
class Button;
class Image;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

namespace kesto {

class KestoDownViewController : public platform::ui::ViewController, public ServiceDownScreen {
public:
    // The service's public page for users who cannot reach the service.
    static constexpr const char* kNoAccessPageURL = "https://www.kesto.test/ingen-tilgang";

    void viewDidLoad() override;
    // Builds the whole screen in code, scaled by the device's height ratio.
    void designAllUI();
    // Asks the system to open the public no-access page.
    void navigateToKestoPage();

    const std::shared_ptr<platform::ui::View>& fullView() const { return fullView_; }
    const std::shared_ptr<platform::ui::View>& dataView() const { return dataView_; }
    const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<platform::ui::Label>& infoLabel1() const { return infoLabel1_; }
    const std::shared_ptr<platform::ui::Label>& infoLabel2() const { return infoLabel2_; }
    const std::shared_ptr<platform::ui::Label>& infoLabel3() const { return infoLabel3_; }
    const std::shared_ptr<platform::ui::ImageView>& kestoImageView() const { return kestoImageView_; }
    const std::shared_ptr<platform::ui::Button>& btnNavigation() const { return btnNavigation_; }

private:
    std::shared_ptr<platform::ui::View> fullView_;
    std::shared_ptr<platform::ui::View> dataView_;
    std::shared_ptr<platform::ui::Label> infoLabel_;
    std::shared_ptr<platform::ui::Label> infoLabel1_;
    std::shared_ptr<platform::ui::Label> infoLabel2_;
    std::shared_ptr<platform::ui::Label> infoLabel3_;
    std::shared_ptr<platform::ui::ImageView> kestoImageView_;
    std::shared_ptr<const platform::ui::Image> kestoImage_;
    std::shared_ptr<platform::ui::Button> btnNavigation_;
};

}  // namespace kesto
