#pragma once
// A cache index kept in a plain list, for tests of the picture connections
// below the shell (the shell manager is the index in the app).
#include "model/LruCacheIndex.h"

namespace kesto::testing {

class MemoryLruCacheIndex final : public LruCacheIndex {
public:
    const std::vector<std::shared_ptr<LruCacheBO>>& arrCacheFile() const override { return files_; }
    void addCacheFile(std::shared_ptr<LruCacheBO> entry) override { files_.push_back(std::move(entry)); }
    void removeCacheFile(const std::shared_ptr<LruCacheBO>& entry) override;
    uint64_t fileSize() const override { return fileSize_; }
    void setFileSize(uint64_t size) override { fileSize_ = size; }

private:
    std::vector<std::shared_ptr<LruCacheBO>> files_;
    uint64_t fileSize_ = 0;
};

}  // namespace kesto::testing
