/*
 * Puts the placeholder in first, then replaces it straight away from the cached file or later
 * through a callback left with the person.
 */
#include "p2p/PersonPicture.h"

#include "model/P2pUser.h"
#include "platform/ui/ImageView.h"

namespace kesto {

namespace ui = platform::ui;

void showPersonPicture(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<P2pUser>& person,
                       const char* placeholder) {
    view->setImage(ui::Image::named(placeholder));
    if (!person->isImageAvailable()) return;
    if (person->isImageLoaded() && person->profileImage) {
        view->setImage(ui::Image::withContentsOfFile(*person->profileImage));
        return;
    }
    // A strong pointer captured here would let a waiting callback keep the image view alive after
    // its screen is gone.
    std::weak_ptr<ui::ImageView> picture = view;
    person->addImageUpdateCallback([picture](const std::shared_ptr<P2pUser>& who, const Text& path) {
        auto shown = picture.lock();
        if (shown && who && who->isImageAvailable() && path) shown->setImage(ui::Image::withContentsOfFile(*path));
    });
}

}  // namespace kesto
