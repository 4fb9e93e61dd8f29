/*
 * Builds the two conversation requests: each method joins a service path to the base address,
 * lists its fields with the session token first, and passes the joined body and the caller's
 * completion to the inherited sender.
 */
#include "backend/p2p/MessageServiceAcess.h"

#include "backend/p2p/P2pBodies.h"

namespace kesto {

using P2pBodies::encipheredNumber;
using P2pBodies::p2pURL;
using P2pBodies::textOr;
using platform::Value;

// The window is made of plain numbers, so only the token or the person's number can hold this call
// back. A person without a profile id still gets through, because textOr always yields a value.
void MessageServiceAcess::getTransactionHistoryOfParticularUser(const P2pUserFields& person, long startIndex,
                                                                long endIndex, Completion completionBlock) {
    sendWithoutLoader(p2pURL("chatV02/getMessagesByUserV02"),
                      dictionaryBody({sessionTokenField(),
                                      {"mobileNumber", encipheredNumber(person.strMobileNumber)},
                                      {"startIndex", Value(startIndex)},
                                      {"endIndex", Value(endIndex)},
                                      {"profileID", textOr(person.strProfileId, "0")}}),
                      std::move(completionBlock));
}

// Here the window comes as text, so a nil index or a nil search text leaves its field without a
// value and stops the whole body.
void MessageServiceAcess::getPeopleTransactionList(const Text& startIndex, const Text& endIndex,
                                                   const Text& searchText, Completion completionBlock) {
    sendWithoutLoader(p2pURL("chatV01/getAllRecentMessagesV01"),
                      dictionaryBody({sessionTokenField(),
                                      {"startIndex", text(startIndex)},
                                      {"endIndex", text(endIndex)},
                                      {"searchText", text(searchText)},
                                      {"isImageNotRequired", Value("Y")}}),
                      std::move(completionBlock));
}

}  // namespace kesto
