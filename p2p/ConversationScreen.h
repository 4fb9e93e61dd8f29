#pragma once
// What an opener hands the conversation screen ("MessageViewController"):
// the person whose conversation it shows. The screen adopts this next to its
// screen base; openers find it with dynamic_cast, so a stand-in that does not
// adopt it is opened all the same. Main thread only.
#include <memory>

namespace kesto {

class P2pUser;

class ConversationScreen {
public:
    virtual ~ConversationScreen() = default;
    virtual void setObjSelectedUserBo(std::shared_ptr<P2pUser> person) = 0;
};

}  // namespace kesto
