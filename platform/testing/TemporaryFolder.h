#pragma once
// A fresh, uniquely named folder under the system's temporary directory,
// removed with everything in it when the object goes. Unique names keep tests
// that run at the same time (several test programs, several builds) apart.

#include <filesystem>
#include <string>

namespace platform::testing {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "kesto");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

}  // namespace platform::testing
