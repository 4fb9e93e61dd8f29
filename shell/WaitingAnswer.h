#pragma once
// Her answer on a person's request's push (Accept or Reject) that waits to be
// carried out, beside the merchant's waiting payment (WaitingPayment): the
// shell services hold the one instance, and every reader and writer reaches it
// there.
//
// Ownership: made and held by ShellServices; it holds the answer strongly
// until it is replaced or dropped. Main thread only.

#include "shell/PersonToPersonServices.h"

#include <memory>

namespace kesto {

class WaitingAnswer {
public:
    // The waiting answer, or nullptr.
    const std::shared_ptr<ExternalP2pPayment>& answer() const { return answer_; }
    explicit operator bool() const { return static_cast<bool>(answer_); }
    // Replaces whatever waited (nullptr: nothing waits).
    void hold(std::shared_ptr<ExternalP2pPayment> answer) { answer_ = std::move(answer); }
    void drop() { answer_.reset(); }

private:
    std::shared_ptr<ExternalP2pPayment> answer_;
};

}  // namespace kesto
