#pragma once
// The round picture of a person in the conversation header, on the amount
// screen, the preview and the receipt: a placeholder without a picture, the cached
// file once it is loaded, and while it loads the placeholder with a callback
// that puts the picture in when it arrives (the view is held weakly: a view
// gone by then is left alone). Main thread only.
#include <memory>

namespace platform::ui {
class ImageView;
}

namespace kesto {

class P2pUser;

// `placeholder` names the image shown until (or without) the person's picture.
void showPersonPicture(const std::shared_ptr<platform::ui::ImageView>& view, const std::shared_ptr<P2pUser>& person,
                       const char* placeholder = "kesto_contact");

}  // namespace kesto
