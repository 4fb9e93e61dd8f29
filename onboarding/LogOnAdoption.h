#pragma once
// What every successful log-on does to the session, whichever screen logged
// on: the data key the request carried becomes the app's data key, the
// authorised token of the reply becomes both the session token and the
// authorised token, from now on the app starts with the passcode screen, and
// the launch is over.
// Main thread only.
#include "backend/session/LoginP2PUserParser.h"
#include "foundation/Types.h"

namespace kesto {

void adoptLoggedOnSession(const LoginP2PUserParser& parser, const Bytes& nextKey);

}  // namespace kesto
