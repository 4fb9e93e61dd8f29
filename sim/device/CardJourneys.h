#pragma once
// What the card journeys share: the card processor's page as the screen
// draws it, the drawn buttons known by their pictures, the customer's cards
// as the double's world holds them and the calls the app made. Main thread
// only.
#include <memory>
#include <string>
#include <vector>

#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"

namespace platform::ui {
class Button;
class TableViewCell;
class View;
class WebView;
}  // namespace platform::ui

namespace kesto::sim {

// The web view drawn on the screen when it shows the card processor's
// terminal page (the address the double hands out), else null.
std::shared_ptr<platform::ui::WebView> drawnTerminalPage(BackendDouble& backend);

// The drawn button under `root` that shows the picture `picture` (a button
// with a picture and no caption: a check box, a delete button), else null.
std::shared_ptr<platform::ui::Button> drawnButtonPicturing(const std::shared_ptr<platform::ui::View>& root,
                                                           const std::string& picture);

// Whether a drawn view of `row` is outlined (a border) in `rgb` (0xRRGGBB).
bool rowOutlinedIn(const std::shared_ptr<platform::ui::TableViewCell>& row, unsigned rgb);

// The customer's cards at the bank, as a person would read them:
// "VISA ending 1234 (default, expired), ...".
std::string cardsAtTheBank(World& world, const std::string& mobileNumber);

// The number of the customer's card `cardId` as the card rows draw it (the
// bank hands out only its last four digits, the rows mask all but two:
// "XXXX XXXX XXXX XX34"); "" when the bank holds no such card. With an empty
// `cardId`, her default card.
std::string rowNumberAtTheBank(BackendDouble& backend, const std::string& cardId);

// What the app asked of the bank from the `from`-th recorded call on: each
// call's endpoint key, or its path when it has none, joined by ", " (the
// pictures the screens load aside).
std::string callsSince(const BackendDouble& backend, std::size_t from);

// The fields `keys` of the last recorded call to `endpointKey`, as
// "key=value, ..."; "(no call)" when there was none.
std::string lastCallFields(const BackendDouble& backend, const std::string& endpointKey,
                           const std::vector<std::string>& keys);

}  // namespace kesto::sim
