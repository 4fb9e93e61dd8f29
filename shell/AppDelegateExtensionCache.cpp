// The shell manager's part in the picture disk cache: the index of the cached
// files and of the bytes the cache folder holds, read from the folder at launch.
#include "shell/AppDelegateExtension.h"

#include <algorithm>
#include <string_view>

#include "model/AsyncImageConnection.h"
#include "platform/FileSystem.h"

namespace kesto {

void AppDelegateExtension::intilizeLruChache() {
    arrCacheFile_.clear();
    getAllFilesizeFromCache();
}

void AppDelegateExtension::getAllFilesizeFromCache() {
    arrCacheFile_.clear();
    fileSize_ = 0;
    const auto folder = imageCachePath();
    // The temporary files of cache writes that a crash or a kill stopped
    // before their rename: removed, and never counted (others' files are).
    platform::FileSystem::removeStaleTemporariesIn(folder, &AsyncImageConnection::isCacheFileName);
    auto names = platform::FileSystem::contentsOfDirectory(folder);
    if (!names) return;
    for (const auto& name : *names) {
        const auto written = platform::FileSystem::targetOfTemporary(name);
        if (written && AsyncImageConnection::isCacheFileName(*written)) continue;  // a write in progress
        const auto path = folder / name;
        auto attributes = platform::FileSystem::attributes(path);
        if (!attributes) continue;
        fileSize_ += attributes->size;
        if (!AsyncImageConnection::isCacheFileName(name)) continue;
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
