/*
 * Holds the process's one installed index in a static slot, and empties the disk cache by renaming
 * the folder, deleting it and then clearing the index.
 */
#include "model/LruCacheIndex.h"

#include "platform/FileSystem.h"
#include "platform/Sandbox.h"

namespace kesto {

namespace {
std::shared_ptr<LruCacheIndex>& slot() {
    static std::shared_ptr<LruCacheIndex> index;
    return index;
}
}  // namespace

std::filesystem::path LruCacheIndex::folder() { return platform::Sandbox::current()->caches() / "spiltbill"; }

bool LruCacheIndex::emptyCache() {
    const auto cache = folder();
    // Beside the cache, where a picture load never looks.
    const auto aside = cache.parent_path() / ("." + cache.filename().string() + ".emptied");
    // Goes first so that the rename below finds its target name free.
    bool empty = platform::FileSystem::removeItem(aside);
    if (platform::FileSystem::exists(cache)) {
        empty = platform::FileSystem::moveItem(cache, aside) && platform::FileSystem::removeItem(aside) && empty;
    }
    if (auto index = shared()) {
        // Walks a copy, because removeCacheFile() changes the list that arrCacheFile() refers to.
        const auto entries = index->arrCacheFile();
        for (const auto& entry : entries) index->removeCacheFile(entry);
        index->setFileSize(0);
    }
    // Looks at the disk again, so a failed rename counts as not emptied.
    return empty && !platform::FileSystem::exists(cache);
}

std::shared_ptr<LruCacheIndex> LruCacheIndex::shared() { return slot(); }
void LruCacheIndex::setShared(std::shared_ptr<LruCacheIndex> index) { slot() = std::move(index); }

}  // namespace kesto
