#pragma once
// How the platform lays out and draws an alert or an action sheet over the
// screen: an alert is a box in the middle with its title, message and buttons
// (two side by side, more one under the other); an action sheet sits at the
// bottom with its title and message above its buttons and the cancel button
// apart below them. The same layout draws the box and finds the button a
// finger lands on, so a tap hits what is drawn.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Alert;
class AlertController;
class Canvas;

struct AlertBoxContent {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    int cancelIndex = -1;
    bool actionSheet = false;
};

struct AlertBoxLayout {
    Rect box;       // the alert's box, or the sheet's upper group
    Rect cancelBox; // the sheet's cancel button group (empty otherwise)
    Rect title;
    Rect message;
    std::vector<Rect> buttons;  // by button index
};

AlertBoxContent contentOf(const Alert& alert);
AlertBoxContent contentOf(const AlertController& alert);
AlertBoxLayout layOutAlertBox(const AlertBoxContent& content, Size screen);
// The button index under `point` (screen coordinates), or -1.
int alertButtonAt(const AlertBoxLayout& layout, Point point);
// Draws the box (screen coordinates) over what is dimmed below it.
void drawAlertBox(Canvas& canvas, const AlertBoxContent& content, Size screen);

// The view of a presented alert controller: it covers the screen, draws the
// alert and picks the action under a finger that lifts on a button.
class AlertBoxView : public View {
public:
    AlertBoxView(Rect frame, std::weak_ptr<AlertController> controller)
        : View(frame), controller_(std::move(controller)) {}
    void draw(Canvas& canvas) const override;
    void touchesEnded(const Touch& touch) override;

private:
    std::weak_ptr<AlertController> controller_;
};

}  // namespace platform::ui
