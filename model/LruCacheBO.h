#pragma once
// One picture file of the disk cache as the cache index knows it: its full
// path, its modification date (the order in which files are evicted, oldest
// first) and its size in bytes. A plain record shared between the index and
// the picture connections; main thread only.
#include <cstdint>
#include <string>

namespace kesto {

class LruCacheBO {
public:
    std::string strFilename;
    double dateCreated = 0;  // seconds since 1970
    uint64_t fileSizeofFile = 0;
};

}  // namespace kesto
