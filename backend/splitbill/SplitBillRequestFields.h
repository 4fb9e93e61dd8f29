#pragma once
// What the split-bill service classes read from the split-bill business
// objects, which live in a higher library: plain records the business objects
// fill from their own properties for one call, and the interface through
// which the open group's id is asked for (the group object implements it and
// installs itself; with none installed there is no current group and calls
// that need it send nothing and fail locally).
//
// Records are plain values copied per call; the shared group is held
// strongly and replaceable between tests. Main thread only.
#include <memory>
#include <optional>

#include "foundation/Types.h"

namespace kesto {

// A member of a group as the group calls send it.
struct GroupParticipantFields {
    Text strMobileNumber;   // sent, enciphered, for members without a profile
    Text strProfileId;      // sent for members with a profile
    Text strParticipantId;  // the member's id within the group
    bool isUnregisterUser = false;
    bool isNewlyparticipant = false;
};

// A group as the group calls send it.
struct GroupFields {
    Text strGroupId;
    Text strGroupImageId;                 // set once the server holds the group's picture
    std::optional<Bytes> imgUploadImage;  // the picture's encoded bytes, when one is held
    long intStartIndex = 0;               // chat page
    long intEndIndex = 0;
};

// An expense as the expense calls send it.
struct ExpenseFields {
    Text strExpenseID;
    Text strExpenseName;
    Text strTotalAmount;             // plain decimal text
    Text strSplitBillParticipantId;  // the member who paid
    long intDisbutionValue = 0;      // 100 equal shares, 200 amounts, 300 percentages
};

// The group the split-bill screens have open.
class SplitBillCurrentGroup {
public:
    virtual ~SplitBillCurrentGroup() = default;
    virtual Text currentGroupId() const = 0;

    static std::shared_ptr<SplitBillCurrentGroup> shared();
    static void setShared(std::shared_ptr<SplitBillCurrentGroup> group);
};

}  // namespace kesto
