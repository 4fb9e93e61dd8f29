/*
 * Builds a swipeable walkthrough of an introduction page and one page per feed entry, above two
 * buttons that push further screens. viewDidLoad lays out the views and then starts the feed
 * request; its reply goes to the XML parser, which calls back with the entries, and the carousel
 * then asks for its pages again. arrListOfObject_ ties these steps together: page 0 is the
 * introduction and page n shows entry n - 1, so the carousel and the page dots both count its size
 * plus one. Without entries the introduction stands alone.
 */
#include "onboarding/DemoViewController.h"

#include <algorithm>
#include <cctype>

#include "onboarding/OnboardingScreens.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/AlertView.h"

#include "backend/Utils/NetworkStatus.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/BackgroundExecutor.h"
#include "platform/DeviceInfo.h"
#include "platform/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

constexpr const char* kIntroductionPicture = "img1.jpg";
constexpr const char* kSmallScreenPrefix = "iPhone4_";
// Both button events share this description and the parameter below; they differ only in the text
// "Sign Up" or "Existing User".
constexpr const char* kAnalyticsDescription = "Open Kesto New";
constexpr int kAnalyticsParameter = 11;

using bridge::localized;

ui::Color brand(double alpha = 1.0) {
    return ui::Color::rgb(DemoViewController::kBrandRed, DemoViewController::kBrandGreen,
                          DemoViewController::kBrandBlue, alpha);
}

// Whether the device's first preferred language is English ("en", "en-GB",
// "EN" ...); every other language shows the Norwegian texts.
bool prefersEnglish() {
    const auto languages = platform::DeviceInfo::current().preferredLanguages();
    if (languages.empty()) return false;
    std::string first = languages.front();
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
    return first.find("en") != std::string::npos;
}

}  // namespace

DemoViewController::~DemoViewController() {
    // The carousel is made in viewDidLoad, so it is null for a screen destroyed before its view
    // was loaded.
    if (carouselView_) {
        carouselView_->setDelegate(nullptr);
        // A copy of the list, because removing a subview changes the carousel's own list while the
        // loop runs.
        const auto subviews = carouselView_->subviews();
        for (const auto& subview : subviews) subview->removeFromSuperview();
    }
}

bool DemoViewController::isIPhone4s() const {
    // An unset phone type compares unequal, so an unknown device gets the layout and pictures of
    // the larger screens.
    return AppDelegate::shared()->iPhoneType() == std::optional<std::string>("iPhone4s");
}

double DemoViewController::ratioHeight() const { return AppDelegate::shared()->ratioHeight(); }

void DemoViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto self = std::static_pointer_cast<DemoViewController>(shared_from_this());
    auto root = view();
    const double width = root->frame().width();
    auto app = AppDelegate::shared();

    // With no entries the first layout has exactly one page, the introduction.
    arrListOfObject_.clear();
    // No idle logout while the walkthrough is shown.
    app->setIsActivitTimeOut(false);
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    if (auto nav = navigationController()) {
        for (const auto& barSubview : nav->navigationBar()->subviews()) {
            const auto inner = barSubview->subviews();
            // Only image views one level below the bar's direct subviews are taken out. The copied
            // list keeps the loop valid while they are removed.
            for (const auto& view : inner) {
                if (std::dynamic_pointer_cast<ui::ImageView>(view)) view->removeFromSuperview();
            }
        }
    }

    const auto window = app->window();
    const double windowHeight = window ? window->frame().height() : ui::Screen::mainBounds().height();
    // The distance from the bottom scales with the screen but the button's height does not. With a
    // window height of 667 and a ratio of 1.2 the button runs from 667 - 108 = 559 to 604, and
    // with the usual gap of 20 the existing-user button starts at 624.
    signUpButton_ = std::make_shared<ui::Button>(ui::Rect{25, windowHeight - 90 * ratioHeight(), width - 50, 45});
    signUpButton_->layer().cornerRadius = 3;
    signUpButton_->setClipsToBounds(true);
    signUpButton_->setExclusiveTouch(true);
    signUpButton_->setBackgroundColor(brand());
    signUpButton_->setTitle(localized("SIGN_UP_TEXT"), ui::ControlStateNormal);
    signUpButton_->setTitleColor(ui::Color::rgb(249, 249, 249), ui::ControlStateNormal);
    signUpButton_->titleLabel()->setFont(ui::Font::systemFont(25));
    signUpButton_->addTarget(self, &DemoViewController::nextBtnAction, ui::ControlEventTouchUpInside);
    root->addSubview(signUpButton_);

    const double gap = isIPhone4s() ? 10 : 20;
    existingUserButton_ =
        std::make_shared<ui::Button>(ui::Rect{60, signUpButton_->frame().maxY() + gap, width - 120, 30});
    existingUserButton_->setExclusiveTouch(true);
    existingUserButton_->setBackgroundColor(ui::Color::whiteColor());
    existingUserButton_->layer().cornerRadius = 3;
    existingUserButton_->setTitle(localized("EXISTING_USER_TEXT"), ui::ControlStateNormal);
    existingUserButton_->setTitleColor(brand(), ui::ControlStateNormal);
    existingUserButton_->titleLabel()->setFont(ui::Font::systemFont(15));
    existingUserButton_->addTarget(self, &DemoViewController::existinUserAction, ui::ControlEventTouchUpInside);
    root->addSubview(existingUserButton_);

    // Lets carouselCurrentItemIndexDidChange move the page dots; it is set before the carousel
    // gets its delegate.
    pageControlBeingUsed_ = true;

    // The page area is a square on the small phone and 3:4 upright elsewhere: a width of 375 gives
    // a height of 500, and the page dots follow directly below it.
    const double carouselHeight = isIPhone4s() ? width : width / 3 * 4;
    carouselView_ = iCarousel::make(ui::Rect{0, 0, width, carouselHeight});
    pageControl_ = std::make_shared<ui::PageControl>();
    pageControl_->setFrame(ui::Rect{0, carouselView_->frame().maxY(), width, 35});

    carouselView_->setDelegate(self);
    carouselView_->setDataSource(self);
    carouselView_->setType(iCarouselTypeLinear);
    carouselView_->setPagingEnabled(true);
    carouselView_->setBackgroundColor(ui::Color::whiteColor());
    carouselView_->setClipsToBounds(true);
    carouselView_->setBounces(false);
    root->addSubview(carouselView_);
    root->addSubview(pageControl_);

    pageControl_->setPageIndicatorTintColor(brand(0.5));
    pageControl_->setCurrentPageIndicatorTintColor(brand(1.0));
    pageControl_->setCurrentPage(0);
    // The dots only mirror the carousel. If they took touches, a tap could move the current dot
    // without turning the page.
    pageControl_->setUserInteractionEnabled(false);
    pageControl_->setNumberOfPages(static_cast<int>(arrListOfObject_.size()) + 1);

    // Must come last: it reloads the carousel at once, and its callback uses both the carousel and
    // the page dots.
    parserXmlParser();
}

// Runs again when the customer comes back from a pushed screen, so the see-through bar is restored
// each time and not just on the first showing.
void DemoViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    ui::Application::shared()->setStatusBarStyle(ui::StatusBarStyle::Default, false);
    if (auto nav = navigationController()) {
        const auto& bar = nav->navigationBar();
        bar->setBackgroundColor(ui::Color::clear());
        // An empty image replaces the bar's standard background, and the one below replaces its
        // shadow line; a clear background colour alone would leave both visible.
        bar->setBackgroundImage(ui::Image::withSize({0, 0}));
        bar->setShadowImage(ui::Image::withSize({0, 0}));
        bar->setTranslucent(true);
    }
}

void DemoViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    ui::Application::shared()->setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
}

// --- the feed ------------------------------------------------------------------

void DemoViewController::parserXmlParser() {
    // Shows the introduction right away, before the feed has been asked for.
    carouselView_->reloadData();
    Utils::checkNetworkConnection();
    // The request may outlast the screen; a late reply then finds nothing to lock and is dropped
    // without an alert.
    std::weak_ptr<DemoViewController> weak = std::static_pointer_cast<DemoViewController>(shared_from_this());
    auto service = std::make_shared<UtilityServiceAccess>();
    const bool answers = service->getTutorialDataForURL(Utils::getCarouselURL(), [weak](const CallOutcome& outcome) {
        auto self = weak.lock();
        if (!self) return;
        // Only an error-free reply with status 200 is parsed. Anything else gives an alert and
        // leaves the pages as they are.
        if (outcome.error() || outcome.httpStatus() != 200) {
            if (auto app = AppDelegate::shared()) {
                app->customAlert(localized("ERROR_TEXT"), localized("SERVER_PROCESSING_ERROR"),
                                 localized("OK_BUTTON_TEXT"));
            }
            return;
        }
        // Each reply gets a parser of its own, held in a member so that it outlives this handler.
        // Its callback is set before parsing starts, so that the result has a receiver.
        self->parser_ = std::make_shared<NSXmlParser>();
        self->parser_->setCallBackParsing(std::static_pointer_cast<NSXmlParser_delegate>(self));
        self->parser_->initParserWithResponseString(outcome.body().value_or(""));
    });
    (void)answers;  // the demo answer always comes; nothing waits on it here
}

// Replaces the whole list, and no value counts as no entries. The reload and the dot count must
// both follow the assignment to stay in step with it: three entries give four pages and four dots.
void DemoViewController::parsingFinishWithDataArray(const std::optional<std::vector<NSxmlParserBO>>& entries) {
    arrListOfObject_ = entries.value_or(std::vector<NSxmlParserBO>{});
    carouselView_->reloadData();
    pageControl_->setNumberOfPages(static_cast<int>(arrListOfObject_.size()) + 1);
}

void DemoViewController::parsingWithError(const XmlParseError&) {
    // An unreadable feed shows nothing: the introduction stays alone.
}

// --- the pages -----------------------------------------------------------------

int DemoViewController::numberOfItemsInCarousel(iCarousel&) { return static_cast<int>(arrListOfObject_.size()) + 1; }

// Lays a half-transparent band with title and text over the lower part of a picture. For an area
// 500 high and a ratio of 1 the band starts at 500 - 100 - 5 = 395 and is 88 high, which leaves 17
// free below it. The carousel must already exist, since its bounds set the sizes.
void DemoViewController::addCaption(const std::shared_ptr<ui::View>& picture, const std::string& title,
                                    const std::string& text) {
    const ui::Rect area = carouselView_->bounds();
    const double ratio = ratioHeight();
    const double bandHeight = 88 * ratio;
    auto band = std::make_shared<ui::View>(ui::Rect{0, area.height() - 100 * ratio - 5, area.width(), bandHeight});
    band->setBackgroundColor(ui::Color::black().withAlpha(0.5));

    auto titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 10, area.width(), 30});
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->setFont(ui::Font::systemFont(25));
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setText(title);
    band->addSubview(titleLabel);

    // The text starts at 40, below the title, and is 88 - 45 = 43 high at a ratio of 1. The lower
    // bound of 0 prevents a negative height when the ratio is so small that the band is under 45
    // high.
    auto textLabel = std::make_shared<ui::Label>(
        ui::Rect{10, titleLabel->frame().maxY(), area.width() - 20, std::max(0.0, bandHeight - 45)});
    textLabel->setTextAlignment(ui::TextAlignment::Center);
    textLabel->setTextColor(ui::Color::whiteColor());
    textLabel->setFont(ui::Font::systemFont(15));
    textLabel->setNumberOfLines(10);
    textLabel->setAdjustsFontSizeToFitWidth(true);
    textLabel->setText(text);
    band->addSubview(textLabel);

    picture->addSubview(band);
}

std::shared_ptr<ui::View> DemoViewController::introductionPage() {
    const ui::Rect area = carouselView_->bounds();
    auto page = std::make_shared<ui::View>(ui::Rect{{0, 0}, area.size});
    // This tag is how a page handed back for reuse is recognised as the introduction. Entry pages
    // carry their index as tag, so its value must stay outside the range of entry indexes.
    page->setTag(kIntroductionTag);
    page->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, area.size});
    // The small phone has its own picture under a prefixed name, "iPhone4_img1.jpg" in place of
    // "img1.jpg".
    picture->setImage(ui::Image::named(isIPhone4s() ? std::string(kSmallScreenPrefix) + kIntroductionPicture
                                                    : std::string(kIntroductionPicture)));
    addCaption(picture, localized("DEMO_SCREEN_TITLE"), localized("DEMO_SCREEN_SUBTITLE"));
    page->addSubview(picture);
    return page;
}

// Takes the carousel's index, not the list's: index 1 shows entry 0. It must lie between 1 and the
// number of entries, which the caller checks because the access below does not.
void DemoViewController::fillEntryPage(const std::shared_ptr<ui::View>& page, int index) {
    const ui::Rect area = carouselView_->bounds();
    const NSxmlParserBO& entry = arrListOfObject_[static_cast<std::size_t>(index - 1)];
    // Besides marking the page as an entry page, the tag tells a late picture lookup which entry
    // the page shows now.
    page->setTag(index);
    page->setBackgroundColor(ui::Color::clear());
    // A page handed back for reuse shows nothing of the entry it showed before.
    const auto old = page->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();

    auto picture = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, area.size});
    page->addSubview(picture);
    const bool english = prefersEnglish();
    addCaption(picture, english ? entry.strTitleEN : entry.strTitleNO, english ? entry.strEncodedEN : entry.strEncodedNO);

    // The picture is looked up off the main loop and set on it, but only while
    // the page still shows this entry and still holds this picture view.
    const std::string name = isIPhone4s() ? std::string(kSmallScreenPrefix) + entry.strImage : entry.strImage;
    // Carries the picture from the background step to the main loop. The second step runs only
    // after the first has ended, so the two never touch it at the same time.
    auto found = std::make_shared<ui::ImagePtr>();
    std::weak_ptr<ui::View> weakPage = page;
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    platform::BackgroundExecutor::shared()->runThenPost([found, name] { *found = ui::Image::named(name); },
                                                        [found, weakPage, weakPicture, index] {
                                                            auto shown = weakPage.lock();
                                                            auto view = weakPicture.lock();
                                                            if (!shown || !view || !*found) return;
                                                            // A page reused for entry 3 while the picture of
                                                            // entry 2 was being looked up has tag 3 and fails
                                                            // the first test. A page filled again for the same
                                                            // entry keeps its tag, but its old picture view was
                                                            // removed, which the second test catches.
                                                            if (shown->tag() != index || view->superview() != shown)
                                                                return;
                                                            view->setImage(*found);
                                                        });
}

std::shared_ptr<ui::View> DemoViewController::carousel_viewForItemAtIndex_reusingView(iCarousel&, int index,
                                                                                     std::shared_ptr<ui::View> view) {
    // The introduction is handed back unchanged when the carousel offers it for reuse; an entry
    // page offered here is passed over and a new introduction is built.
    if (index == 0) {
        if (view && view->tag() == kIntroductionTag) return view;
        return introductionPage();
    }
    // An index equal to the number of entries is still valid, because the introduction takes index
    // 0.
    if (index < 0 || index > static_cast<int>(arrListOfObject_.size())) return nullptr;
    // The introduction is never reused for an entry.
    if (!view || view->tag() == kIntroductionTag) {
        view = std::make_shared<ui::View>(ui::Rect{{0, 0}, carouselView_->bounds().size});
    }
    // Fresh and reused pages are filled in the same way, so a reused page also picks up entries
    // that a reload has replaced.
    fillEntryPage(view, index);
    return view;
}

void DemoViewController::carouselCurrentItemIndexDidChange(iCarousel& carousel) {
    if (pageControlBeingUsed_) pageControl_->setCurrentPage(carousel.currentItemIndex());
}

// --- the buttons ---------------------------------------------------------------

void DemoViewController::nextBtnAction() {
    signUpButton_->setExclusiveTouch(true);
    // The reachability test comes before anything else: without a network the customer gets an
    // alert, no event is tracked and no screen is pushed.
    if (Utils::isReachableOnNetWork()) {
        trackWebTrendEventsWithEventDescription(kAnalyticsDescription, "Sign Up", kAnalyticsParameter);
        auto identification = Utils::getViewControllerObjectFromStoryBoard(kCustomerIdentificationViewController);
        if (auto nav = navigationController()) nav->pushViewController(identification, true);
        return;
    }
    AlertView::make(localized("ERROR"), localized("NETWORK_NOT_AVAILABLE"), localized("OK"), {})
        ->showWithDelegate({});
}

void DemoViewController::LoginBtnAction() {
    auto terms = Utils::getViewControllerObjectFromStoryBoard(kTermsAndConditionViewController);
    if (auto nav = navigationController()) nav->pushViewController(terms, true);
}

void DemoViewController::existinUserAction() {
    existingUserButton_->setExclusiveTouch(true);
    auto reactivation = Utils::getViewControllerObjectFromStoryBoard(kReactivateViewContoller);
    // The screen details and back button text are set before the push, so they are in place when
    // the screen appears. A controller of another type is pushed without them.
    if (auto screen = std::dynamic_pointer_cast<ReactivationScreen>(reactivation)) {
        screen->setReactivateScreenDetails(0);
        screen->customBackButton(localized("Back"));
    }
    if (auto nav = navigationController()) nav->pushViewController(reactivation, true);
    trackWebTrendEventsWithEventDescription(kAnalyticsDescription, "Existing User", kAnalyticsParameter);
}

}  // namespace kesto
