#pragma once
// Stand-ins for the screens not built yet (the screens of later parts of the
// app), registered under their storyboard
// identifiers by AppMain so that the launch and the walkthrough have screens
// to open. Each says which screen (and mode) the app asked for.

#include "onboarding/OnboardingScreens.h"
#include "shell/BaseTabViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/OnboardingServices.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class Button;
class Label;
}

namespace kesto {

// A screen of a later subsystem: says which screen (by its storyboard
// identifier) the app opened and what it was told.
class FeaturePlaceholder : public platform::ui::ViewController,
                           public ContactListScreen,
                           public SplitBillScreen,
                           public PaymentSourceScreen,
                           public MyProfileScreen {
public:
    explicit FeaturePlaceholder(std::string identifier) : identifier_(std::move(identifier)) {}
    void viewDidLoad() override;
    void setRequestMoneyScreenType(int type) override { note("request money screen type " + std::to_string(type)); }
    void setParentScreen(int parent) override { note("parent screen " + std::to_string(parent)); }
    void setGroupScreenStatus(int status) override { note("group screen status " + std::to_string(status)); }
    void setSelectScreen(int selectScreen) override { note("select screen " + std::to_string(selectScreen)); }
    void setCallBackMyprofile(std::weak_ptr<profileViewController_delegate>) override {}
    const std::string& identifier() const { return identifier_; }

private:
    void note(const std::string& line);
    void describe();
    std::string identifier_;
    std::string notes_;
    std::shared_ptr<platform::ui::Label> label_;
};

// The three tabs of the home tab bar; the people and groups tabs ask for the
// user details when they appear, as those screens do.
class TabPlaceholder : public BaseTabViewController {
public:
    TabPlaceholder(std::string identifier, std::string title, bool loadsLoginInfo)
        : identifier_(std::move(identifier)), title_(std::move(title)), loadsLoginInfo_(loadsLoginInfo) {}
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    std::string identifier_;
    std::string title_;
    bool loadsLoginInfo_;
};
// The people tab's stand-in, for tests of the tab bar on its own.
class PeopleTabPlaceholder : public TabPlaceholder, public PeopleTabScreen {
public:
    PeopleTabPlaceholder() : TabPlaceholder(kPeopleViewController, "People", true) {}
};
class GroupTabPlaceholder : public TabPlaceholder, public GroupTabScreen {
public:
    GroupTabPlaceholder() : TabPlaceholder(kGroupViewController, "Groups", true) {}
};

}  // namespace kesto
