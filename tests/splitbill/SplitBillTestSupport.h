#pragma once
// A current group for the split-bill tests: members by participant id (the
// first one the logged-in customer and the administrator unless told
// otherwise) and a group burden list, inside a fresh app environment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppEnvironment.h"
#include "backend/road/ConnectionUtility.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/MainLoop.h"
#include "platform/testing/FakeUrlTransport.h"
#include "app/AppMain.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "platform/Decimal.h"
#include "splitbill/GroupBO.h"

namespace kesto::testing {

struct MemberSpec {
    std::string id;
    bool loggedIn = false;
    bool admin = false;
    bool done = false;
    std::string name = "";
};

class CurrentGroupTest : public ::testing::Test {
protected:
    void SetUp() override { environment = std::make_unique<AppEnvironment>(); }
    void TearDown() override {
        GroupBO::resetForTests();
        environment.reset();
    }

    static std::shared_ptr<GroupParticipantBO> member(const MemberSpec& spec) {
        auto made = std::make_shared<GroupParticipantBO>();
        made->strParticipantId = spec.id;
        made->isLoginUser = spec.loggedIn;
        made->isAdmin = spec.admin;
        made->isSettled = spec.done;
        const std::string name = spec.name.empty() ? "Member " + spec.id : spec.name;
        made->strGroupUserName = spec.loggedIn ? std::string("You") : name;
        made->strGroupUserFastName = spec.loggedIn ? std::string("You") : name.substr(0, name.find(' '));
        made->strGroupUserDisplayName = made->strGroupUserFastName;
        made->strImageId = std::string("0");
        return made;
    }

    // The current group "G1" with `members`, and a group burden list in the
    // order given (not sorted).
    std::shared_ptr<GroupBO> openGroup(const std::vector<MemberSpec>& members,
                                       const std::vector<std::pair<std::string, std::string>>& burden = {}) {
        // A group held before goes; what the app installed stays.
        GroupBO().removeShareInstanceBO();
        auto group = GroupBO::createGroupshareInstanceCreateGroup();
        group->strGroupId = std::string("G1");
        group->strGroupName = std::string("Hytta");
        group->arrGroupParticipant = std::make_shared<GroupParticipantList>();
        for (const auto& spec : members) group->arrGroupParticipant->push_back(member(spec));
        group->arrBurdenOnGroup = std::make_shared<GroupBurdenList>();
        for (const auto& [id, amount] : burden)
            group->arrBurdenOnGroup->push_back(std::make_shared<GroupBurdenEntry>(
                GroupBurdenEntry{id, "G1", platform::Decimal::fromString(amount)}));
        return group;
    }

    static std::vector<MemberSpec> ids(const std::vector<std::string>& list) {
        std::vector<MemberSpec> specs;
        for (const auto& id : list) specs.push_back({id});
        if (!specs.empty()) specs.front().loggedIn = specs.front().admin = true;
        return specs;
    }

    std::unique_ptr<AppEnvironment> environment;
};

// The same, with the app's window and a navigation stack at its root on
// which a test shows the split-bill screens.
class SplitBillScreenTest : public CurrentGroupTest {
protected:
    void SetUp() override {
        CurrentGroupTest::SetUp();
        AppMain::registerScreens();
        AppMain::installApplication();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::mainBounds());
        window->makeKeyAndVisible();
        AppDelegate::shared()->setWindow(window);
        root = platform::ui::NavigationController::withRoot(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(root);
    }
    void TearDown() override {
        root.reset();
        window.reset();
        CurrentGroupTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> root;
};

// The screens over a scripted transport: every call answers 9000 unless a
// test scripts it otherwise; the session has a token, so the calls go out.
class SplitBillScreenOverFakeTest : public SplitBillScreenTest {
protected:
    void SetUp() override {
        SplitBillScreenTest::SetUp();
        fake = std::make_shared<platform::testing::FakeUrlTransport>();
        fake->setDefaultReply(platform::testing::FakeReply::body(200, R"({"errorCode":"9000"})"));
        ConnectionUtility::setTransport(fake);
        Utils::setDeviceTokenId(std::string("T1"));
        AppDelegate::shared()->setIsInterNetAvailbaleOrnot(true);
        GroupBO::install();
    }
    void TearDown() override {
        ConnectionUtility::setTransport(nullptr);
        SplitBillScreenTest::TearDown();
    }
    // Answers requests whose address ends in `path` with the reply.
    void answer(const std::string& path, platform::testing::FakeReply reply) {
        fake->respond([path](const platform::UrlRequest& request) { return request.url.ends_with(path); },
                      std::move(reply));
    }
    // Answers requests to `path` whose body holds `content` with the reply.
    void answer(const std::string& path, const std::string& content, platform::testing::FakeReply reply) {
        fake->respond(
            [path, content](const platform::UrlRequest& request) {
                return request.url.ends_with(path) &&
                       std::string(request.body.begin(), request.body.end()).find(content) != std::string::npos;
            },
            std::move(reply));
    }
    // The requests sent to addresses ending in `path`.
    size_t sentTo(const std::string& path) const {
        size_t count = 0;
        for (const auto& request : fake->requests())
            if (request.url.ends_with(path)) ++count;
        return count;
    }
    static void run() { platform::MainLoop::main().runUntil([] { return false; }, 0.05); }

    std::shared_ptr<platform::testing::FakeUrlTransport> fake;
};

}  // namespace kesto::testing
