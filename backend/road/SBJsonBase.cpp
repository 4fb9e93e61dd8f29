/*
 * Adds errors to the trace, each linked to the one before it.
 */
#include "backend/road/SBJsonBase.h"

namespace kesto {

void SBJsonBase::addErrorWithCode(int code, const std::string& description) {
    SBJsonError error;
    error.code = code;
    error.message = description;
    // A copy, because push_back may move the elements of errorTrace_.
    if (!errorTrace_.empty()) error.underlying = std::make_shared<const SBJsonError>(errorTrace_.back());
    errorTrace_.push_back(std::move(error));
}

}  // namespace kesto
