// The shell manager's part in the picture disk cache: the index of the cached
// files and of the bytes the cache folder holds, read from the folder at launch.
#include "shell/AppDelegateExtension.h"

#include <algorithm>

#include "model/AsyncImageConnection.h"
#include "platform/FileSystem.h"

namespace kesto {

namespace {
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void AppDelegateExtension::intilizeLruChache() {
    arrCacheFile_.clear();
    getAllFilesizeFromCache();
}

void AppDelegateExtension::getAllFilesizeFromCache() {
    arrCacheFile_.clear();
    fileSize_ = 0;
    const auto folder = imageCachePath();
    auto names = platform::FileSystem::contentsOfDirectory(folder);
    if (!names) return;
    for (const auto& name : *names) {
        const auto path = folder / name;
        auto attributes = platform::FileSystem::attributes(path);
        if (!attributes) continue;
        fileSize_ += attributes->size;
        if (!endsWith(name, ".png")) continue;
        auto entry = std::make_shared<LruCacheBO>();
        entry->strFilename = path.string();
        entry->dateCreated = attributes->modificationDate;
        entry->fileSizeofFile = attributes->size;
        arrCacheFile_.push_back(std::move(entry));
    }
}

std::filesystem::path AppDelegateExtension::imageCachePath() const { return AsyncImageConnection::imageCachePath(); }

void AppDelegateExtension::addCacheFile(std::shared_ptr<LruCacheBO> entry) {
    if (entry) arrCacheFile_.push_back(std::move(entry));
}

void AppDelegateExtension::removeCacheFile(const std::shared_ptr<LruCacheBO>& entry) {
    std::erase(arrCacheFile_, entry);
}

}  // namespace kesto
