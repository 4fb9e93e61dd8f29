#pragma once
// The loader's in-memory picture cache, by key. Pictures are never kept here
// for showing again; it holds only a decoded picture that could not be
// written to the disk cache, from its finish until the waiting views have it.
// The platform's memory warning empties it. Main thread only.
#include <cstddef>
#include <map>
#include <string>

#include "platform/ui/Image.h"

namespace kesto {

class ImageMemoryCache {
public:
    platform::ui::ImagePtr objectForKey(const std::string& key) const;
    void setObject(platform::ui::ImagePtr image, const std::string& key);
    void removeObjectForKey(const std::string& key) { images_.erase(key); }
    void removeAllObjects() { images_.clear(); }
    size_t count() const { return images_.size(); }

private:
    std::map<std::string, platform::ui::ImagePtr> images_;
};

}  // namespace kesto
