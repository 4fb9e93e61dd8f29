#pragma once
// The group the split-bill screens have open, as tests set it: the clients
// read its id through SplitBillCurrentGroup::shared(). A test installs one
// with setShared and takes it away again in its tear-down.
#include "backend/splitbill/SplitBillRequestFields.h"

namespace kesto::testing {

struct OpenGroup : SplitBillCurrentGroup {
    Text id;
    Text currentGroupId() const override { return id; }
};

}  // namespace kesto::testing
