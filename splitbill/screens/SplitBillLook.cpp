/*
 * Scales layouts to the screen height and fills a picture view from a key or a named image,
 * dropping the load still pending when the image is used.
 */
#include "splitbill/screens/SplitBillLook.h"

#include "model/AsyncImageLoader.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegate.h"
#include "splitbill/SplitBillReading.h"

namespace kesto::SplitBillLook {

namespace ui = platform::ui;

double ratio() {
    auto app = AppDelegate::shared();
    const double r = app ? app->ratioHeight() : 0;
    return r > 0 ? r : 1;
}

void showPicture(AsyncImageView& view, const std::string& key, int type, const std::string& fallback) {
    if (!key.empty() && SplitBillReading::integer(key) != 0) {
        view.getImagefromCache(key, type);
    } else {
        stopPictureLoad(view);
        view.setImage(ui::Image::named(fallback));
    }
}

void stopPictureLoad(AsyncImageView& view) {
    // The loop below ends once `imageURL()` returns null, so it relies on `cancelLoadingURL`
    // clearing the view's pending address.
    auto loader = AsyncImageLoader::sharedLoader();
    // A later key already cancels an earlier one, so at most one is pending.
    for (auto pending = view.imageURL(); pending; pending = view.imageURL())
        loader->cancelLoadingURL(pending, &view);
    view.stopAnimatingLoader();
}

}  // namespace kesto::SplitBillLook
