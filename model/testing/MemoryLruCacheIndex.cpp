/*
 * Drops list entries by pointer identity and leaves the stored size alone.
 */
#include "model/testing/MemoryLruCacheIndex.h"

#include <algorithm>

namespace kesto::testing {

void MemoryLruCacheIndex::removeCacheFile(const std::shared_ptr<LruCacheBO>& entry) {
    std::erase(files_, entry);
}

}  // namespace kesto::testing
