/*
 * Builds the bodies of the two loyalty calls and posts them without the loader; the completion is
 * passed straight through, so the answer is left for the caller to read.
 */
#include "backend/loyalty/LoyaltyWebAcessBL.h"

#include "backend/Utils/ServiceRequest.h"

namespace kesto {

void LoyaltyWebAcessBL::retriveAllLoyaltyListForUsercompletionBlock(Completion completionBlock) {
    sendWithoutLoader(Utils::getP2BBaseURL() + "loyalty/getUserLoyalty", dictionaryBody({sessionTokenField()}),
                      std::move(completionBlock));
}

void LoyaltyWebAcessBL::addUpdateDeleteLoyaltyForUser(const platform::Value& enrolledLoyalty,
                                                      Completion completionBlock) {
    // Stays unset for a non-array, which leaves dictionaryBody with a missing value and so stops
    // the send.
    std::optional<platform::Value> entries;
    if (enrolledLoyalty.isArray()) entries = enrolledLoyalty;
    sendWithoutLoader(Utils::getP2BBaseURL() + "loyalty/enrollLoyaltyDetails",
                      dictionaryBody({sessionTokenField(), {"enrolledLoyalty", entries}}),
                      std::move(completionBlock));
}

}  // namespace kesto
