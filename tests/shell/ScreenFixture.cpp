/*
 * Puts a fake URL transport into ConnectionUtility once the shell is up and takes it out before
 * the shell goes down, so no test leaves its transport behind. The helpers reach the window's
 * root, the front alert and the main loop.
 */
#include "ScreenFixture.h"

#include "backend/road/ConnectionUtility.h"
#include "platform/MainLoop.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {

namespace ui = platform::ui;

void ScreenFixture::SetUp() {
    ShellFixture::SetUp();
    transport = std::make_shared<platform::testing::FakeUrlTransport>();
    ConnectionUtility::setTransport(transport);
}

void ScreenFixture::TearDown() {
    ConnectionUtility::setTransport(nullptr);
    transport.reset();
    ShellFixture::TearDown();
}

// Null when the root is not a navigation controller; pushScreen() uses the result unchecked.
std::shared_ptr<ui::NavigationController> ScreenFixture::rootNavigation() const {
    return std::dynamic_pointer_cast<ui::NavigationController>(root());
}

std::string ScreenFixture::frontMessage() const {
    auto alert = ui::testing::frontmostAlert();
    return alert ? alert->message : std::string();
}

void ScreenFixture::run() { platform::MainLoop::main().runUntilIdle(); }

}  // namespace kesto::testing
