#pragma once
// The older road's conversation calls: the history with one person and the
// People list (recent conversations, or a search). Both bodies are fixed
// lists of values: a missing one (token, the person's number or a number
// that cannot be enciphered, a page text) sends nothing and completes with
// the local failure on a later turn. Calls run without the loader and only
// with the network reachable.
//
// One object per list (std::make_shared); main thread only.
#include "backend/p2p/P2pRequestFields.h"
#include "backend/road/EndpointClient.h"

namespace kesto {

class MessageServiceAcess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // "chatV02/getMessagesByUserV02": the person's number, the window as
    // numbers, and the profile id ("0" when the person has none).
    void getTransactionHistoryOfParticularUser(const P2pUserFields& person, long startIndex, long endIndex,
                                               Completion completionBlock);
    // "chatV01/getAllRecentMessagesV01": the three texts as given.
    void getPeopleTransactionList(const Text& startIndex, const Text& endIndex, const Text& searchText,
                                  Completion completionBlock);
};

}  // namespace kesto
