#pragma once
// Common ground of the system's own JSON writer and parser: the error trace
// that a failed write or parse leaves behind, and the nesting limit. Each
// writer or parser object owns its trace; one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kesto {

// An error of the JSON family: its code, its message and the error that was
// last in the trace when it was added.
struct SBJsonError {
    int code = 0;
    std::string message;
    std::shared_ptr<const SBJsonError> underlying;
};

// The family's error codes.
enum SBJsonErrorCode : int {
    EUNSUPPORTED = 1,
    EPARSENUM = 2,
    EPARSE = 3,
    EFRAGMENT = 4,
    ECTRL = 5,
    EUNICODE = 6,
    EDEPTH = 7,
    EESCAPE = 8,
    ETRAILCOMMA = 9,
    ETRAILGARBAGE = 10,
    EEOF = 11,
    EINPUT = 12,
};

class SBJsonBase {
public:
    virtual ~SBJsonBase() = default;

    const std::vector<SBJsonError>& errorTrace() const { return errorTrace_; }
    void addErrorWithCode(int code, const std::string& description);
    void clearErrorTrace() { errorTrace_.clear(); }
    void setErrorTrace(std::vector<SBJsonError> trace) { errorTrace_ = std::move(trace); }

    uint32_t maxDepth() const { return maxDepth_; }
    virtual void setMaxDepth(uint32_t depth) { maxDepth_ = depth; }
    uint32_t depth() const { return depth_; }

protected:
    uint32_t depth_ = 0;
    uint32_t maxDepth_ = 512;

private:
    std::vector<SBJsonError> errorTrace_;
};

}  // namespace kesto
