#pragma once
// The disk-cache index the picture connections keep up to date: the cached
// ".png" files in the order they were found or written, and the running total
// of bytes in the cache folder. The shell manager holds the one index of the
// process and rebuilds it from the folder at every launch; it installs itself
// here, and the connections reach it only through this interface. A
// connection that finds no index installed caches nothing. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "model/LruCacheBO.h"

namespace kesto {

class LruCacheIndex {
public:
    virtual ~LruCacheIndex() = default;

    virtual const std::vector<std::shared_ptr<LruCacheBO>>& arrCacheFile() const = 0;
    virtual void addCacheFile(std::shared_ptr<LruCacheBO> entry) = 0;
    virtual void removeCacheFile(const std::shared_ptr<LruCacheBO>& entry) = 0;
    virtual uint64_t fileSize() const = 0;
    virtual void setFileSize(uint64_t size) = 0;

    // The cache folder: the app's caches folder plus "spiltbill".
    static std::filesystem::path folder();

    // Empties the disk cache all at once: the folder leaves its place in one
    // rename and is then removed, so a kill at any moment leaves the cache
    // either whole or empty, never a part of it. What an earlier emptying
    // left aside goes too, and the installed index forgets every file. True
    // when no cached picture is left on the disk.
    static bool emptyCache();

    // The installed index, or nullptr.
    static std::shared_ptr<LruCacheIndex> shared();
    static void setShared(std::shared_ptr<LruCacheIndex> index);
};

}  // namespace kesto
