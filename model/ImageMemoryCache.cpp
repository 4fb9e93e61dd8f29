/*
 * Answers null for an unknown key and ignores a null picture, so the entry already stored stays.
 */
#include "model/ImageMemoryCache.h"

namespace kesto {

platform::ui::ImagePtr ImageMemoryCache::objectForKey(const std::string& key) const {
    auto found = images_.find(key);
    return found == images_.end() ? nullptr : found->second;
}

void ImageMemoryCache::setObject(platform::ui::ImagePtr image, const std::string& key) {
    if (image) images_[key] = std::move(image);
}

}  // namespace kesto
