#include "model/LruCacheIndex.h"

#include "platform/Sandbox.h"

namespace kesto {

namespace {
std::shared_ptr<LruCacheIndex>& slot() {
    static std::shared_ptr<LruCacheIndex> index;
    return index;
}
}  // namespace

std::filesystem::path LruCacheIndex::folder() { return platform::Sandbox::current()->caches() / "spiltbill"; }

std::shared_ptr<LruCacheIndex> LruCacheIndex::shared() { return slot(); }
void LruCacheIndex::setShared(std::shared_ptr<LruCacheIndex> index) { slot() = std::move(index); }

}  // namespace kesto
