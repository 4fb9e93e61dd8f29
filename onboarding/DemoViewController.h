#pragma once
// The walkthrough: the first screen of a phone that holds no customer. A
// horizontally paged carousel shows a fixed introduction page and one page per
// entry of the tutorial feed, with a page indicator under it, and two buttons:
// "Sign up" opens the customer identification, "Existing user" the
// reactivation. The screen stores nothing.
//
// The screen owns its carousel, page indicator and buttons, the feed entries
// and the reader of the last load; it is the carousel's data source and
// delegate and the reader's callback (all of which refer back weakly). The
// picture of each entry page is looked up off the main loop and set on the
// main loop. Its two buttons record their analytics events through the base
// screen. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "onboarding/NSXmlParser.h"
#include "onboarding/carousel/iCarousel.h"
#include "shell/BaseViewViewController.h"

#include "platform/ui/ViewController.h"

namespace platform::ui {
class Button;
class PageControl;
class ScrollView;
}  // namespace platform::ui

namespace kesto {

class DemoViewController : public BaseViewViewController,
                           public iCarouselDataSource,
                           public iCarouselDelegate,
                           public NSXmlParser_delegate {
public:
    // The tag of the introduction page's container.
    static constexpr int kIntroductionTag = 1000;
    // The brand colour of the buttons and the page indicator.
    static constexpr int kBrandRed = 0, kBrandGreen = 114, kBrandBlue = 114;

    ~DemoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The feed reader's answers.
    void parsingFinishWithDataArray(const std::optional<std::vector<NSxmlParserBO>>& entries) override;
    void parsingWithError(const XmlParseError& error) override;
    // Loads the feed again and shows the introduction alone until it is read.
    void parserXmlParser();

    // The carousel's data source and delegate.
    int numberOfItemsInCarousel(iCarousel& carousel) override;
    std::shared_ptr<platform::ui::View> carousel_viewForItemAtIndex_reusingView(
        iCarousel& carousel, int index, std::shared_ptr<platform::ui::View> view) override;
    void carouselCurrentItemIndexDidChange(iCarousel& carousel) override;
    using iCarouselDelegate::carousel;

    // The buttons' actions.
    void nextBtnAction();
    void existinUserAction();
    // Pushes the registration's terms screen; the walkthrough has no control for it.
    // Nothing in the app calls it.
    void LoginBtnAction();

    const std::shared_ptr<iCarousel>& carouselView() const { return carouselView_; }
    const std::shared_ptr<platform::ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::ui::Button>& signUpButton() const { return signUpButton_; }
    const std::shared_ptr<platform::ui::Button>& existingUserButton() const { return existingUserButton_; }
    const std::vector<NSxmlParserBO>& arrListOfObject() const { return arrListOfObject_; }
    bool pageControlBeingUsed() const { return pageControlBeingUsed_; }
    void setPageControlBeingUsed(bool used) { pageControlBeingUsed_ = used; }

private:
    std::shared_ptr<platform::ui::View> introductionPage();
    void fillEntryPage(const std::shared_ptr<platform::ui::View>& page, int index);
    void addCaption(const std::shared_ptr<platform::ui::View>& picture, const std::string& title,
                    const std::string& text);
    bool isIPhone4s() const;
    double ratioHeight() const;

    std::shared_ptr<iCarousel> carouselView_;
    std::shared_ptr<NSXmlParser> parser_;
    std::vector<NSxmlParserBO> arrListOfObject_;
    std::shared_ptr<platform::ui::PageControl> pageControl_;
    bool pageControlBeingUsed_ = false;
    std::shared_ptr<platform::ui::Button> signUpButton_;
    std::shared_ptr<platform::ui::Button> existingUserButton_;
    // Outlets of a laid-out scene that the walkthrough neither shows nor
    // uses; the screen lays itself out in code, so nothing fills them.
    std::weak_ptr<platform::ui::Button> registerButton_;
    std::weak_ptr<platform::ui::Button> btnExistingUser_;
    std::weak_ptr<platform::ui::ScrollView> scrollView_;
};

}  // namespace kesto
