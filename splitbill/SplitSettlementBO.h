#pragma once
// One settlement line of a group: one member owes another an amount. Built
// once from its reply element and the current group's members: the names
// ("YOU_TEXT" for the customer), picture ids or initials, the amount as the
// reply gives it, the ids of the payment or request that settles it, the
// status text and colour, and the UI state that says what the customer may
// do with it (1 request, 2 pay, 3 final, 4 not started and not the
// administrator, 5 nothing to do).
//
// Owned by the current group's settlement list; main thread only.
#include <cstdint>
#include <string>

#include "backend/road/BaseBO.h"
#include "model/Look.h"
#include "platform/ui/Color.h"
#include "splitbill/GroupParticipantBO.h"

namespace kesto {

class SplitSettlementBO : public BaseBO {
public:
    static constexpr int kRequest = 1;
    static constexpr int kPay = 2;
    static constexpr int kFinal = 3;
    static constexpr int kNotStarted = 4;
    static constexpr int kNothingToDo = 5;

    static platform::ui::Color orange() { return platform::ui::Color::rgb(224, 84, 13); }
    static platform::ui::Color grey() { return platform::ui::Color::rgb(194, 185, 186); }
    static platform::ui::Color teal() { return look::kBrand; }

    // Declared with the line and never read: iSACTIVE, the two picture texts
    // and transactionStatus (the settling payment's state is intstatus).
    bool iSACTIVE = false;
    std::string strSettlementid;
    std::string strTransactionRequestId;
    std::string strTransactionSendId;
    std::string strRequestId;
    std::string strParticipantBorrowerName;
    std::string strParticipantBorrowerFirstName;
    std::string stroweName;
    std::string strParticipantOweFirstName;
    std::string strParticipantBorrowID;
    std::string strParticipantOweID;
    std::string strgroupId;
    std::string strParticipantFromImage;
    std::string strParticipantToImage;
    std::string strAmount;
    std::string strNoImageFromName;
    std::string strNoImageToName;
    std::string strSettlementStatus;
    platform::ui::Color colorSettlementStatusColor = grey();
    std::string strimgBorrowerUserID;
    std::string strimgOwsUserId;
    int64_t intstatus = 0;
    int64_t transactionStatus = 0;
    int settleMentStatus = kNothingToDo;

    void getSettlementBO(const platform::Value& element, const GroupParticipantList& members);
    // Whether the line's settlement has started (its id reads as a non-zero integer).
    bool hasStarted() const;
    // The text shown in the picture circle of a member without a picture.
    static std::string placeholder(const std::string& name, const std::shared_ptr<GroupParticipantBO>& member);

private:
    void applyStatus();
};

}  // namespace kesto
