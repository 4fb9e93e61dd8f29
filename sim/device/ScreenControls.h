#pragma once
// What a person can read and reach on the phone's screen, as the browser page
// and the journeys that act only through the hit test see it: the controls a
// finger can reach now (each shown view that takes touches and that the hit
// test finds at its middle, with the texts it shows; the buttons of the alert
// in front), and what a finger landing somewhere touches. Main thread only.
#include "platform/Value.h"
#include "platform/ui/Application.h"

#include <memory>
#include <string>

namespace kesto::sim {

// The texts shown inside `view` (labels, titles, fields), in the order of the tree.
void textsInside(const platform::ui::View& view, platform::Value& into);

// Every control a finger can reach on the screen now, in the order of the
// tree, then the alert's buttons: objects with "what" (the view's dump line or
// "alert button \"title\""), "texts", and the frame in window points ("x",
// "y", "width", "height"). With `partly`, a control covered at its middle
// but reachable elsewhere is listed too, with a small frame around a point
// that reaches it.
platform::Value controlsOnScreen(bool partly = false);

// What a finger landed on, in a few words (a row with the first text it shows).
std::string describeTarget(const platform::ui::TouchTarget& target);

}  // namespace kesto::sim
