#pragma once
// A runner of the older road that adds nothing of its own: it runs whatever
// request its owner gives it, as ConnectionUtility does.
//
// Same ownership as ConnectionUtility (std::make_shared, one exchange per
// object); main thread only.
#include "backend/road/ConnectionUtility.h"

namespace kesto {

class TransactionDetailBL : public ConnectionUtility {
public:
    // Nothing in the app calls them.
    using ConnectionUtility::ConnectionUtility;
};

}  // namespace kesto
