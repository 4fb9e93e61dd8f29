#pragma once
// What the split-bill screens share of their look beside the app's faces and
// colours (model/Look.h): the screen-height scale, and a picture view filled
// from a picture key or a named image. Main thread only.
#include <memory>
#include <string>

#include "model/AsyncImageView.h"

namespace kesto::SplitBillLook {

// AppDelegate's screen-height scale (1 before the launch has set it).
double ratio();
// Loads the picture of `key` (type 1 person, 3 group) when the key's leading
// id is not 0, else shows `fallback`.
void showPicture(AsyncImageView& view, const std::string& key, int type, const std::string& fallback);
// Lets go of the picture `view` still waits for: a reused row that now shows
// a member or group without a picture (or a picture of its own) must not be
// covered later by the picture of the row's earlier member.
void stopPictureLoad(AsyncImageView& view);

}  // namespace kesto::SplitBillLook
