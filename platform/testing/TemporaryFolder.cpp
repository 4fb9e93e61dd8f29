/*
 * Creates the folder with mkdtemp in the constructor and deletes its tree in the destructor.
 */
#include "platform/testing/TemporaryFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <vector>

namespace platform::testing {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
    // A failed removal is dropped, since an exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform::testing
