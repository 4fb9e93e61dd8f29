#pragma once
// The loyalty calls on the merchant service: the user's loyalty programmes,
// and enrolling in, changing or leaving them. The loyalty business objects
// build the entries, read the answers and own one object per call.
//
// Bodies carry the session token (none: nothing is sent, the call fails
// locally); calls run without the loader and only with the network reachable.
// Main thread only.
#include "backend/road/EndpointClient.h"

namespace kesto {

class LoyaltyWebAcessBL : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    void retriveAllLoyaltyListForUsercompletionBlock(Completion completionBlock);
    // `enrolledLoyalty`: the array of entries ("programID", "action",
    // "memberID", "enrolmentNumber"), sent as given; anything but an array
    // sends nothing and fails locally.
    void addUpdateDeleteLoyaltyForUser(const platform::Value& enrolledLoyalty, Completion completionBlock);
};

}  // namespace kesto
