/*
 * When the nib yields nothing or a null first object, the view is still returned, without a
 * subview, and view() gives null.
 */
#include "shell/widgets/userInfview.h"

#include "platform/ui/Storyboard.h"

namespace kesto {

std::shared_ptr<userInfview> userInfview::make(platform::ui::Rect frame) {
    auto view = std::make_shared<userInfview>(frame);
    auto objects = platform::ui::Storyboard::loadNibNamed("userInfo");
    if (!objects.empty() && objects.front()) {
        view->view_ = objects.front();
        view->addSubview(objects.front());
    }
    return view;
}

}  // namespace kesto
