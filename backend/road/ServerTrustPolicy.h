#pragma once
// The answer to a server-trust challenge, the same check on every transport:
// the system's trust evaluation must be exactly "unspecified" (a valid chain
// under the system's trust settings), then the chain must hold a certificate
// pinned for the host. A failed pin test on the pinned REST host switches
// once, for the rest of the process, to the older certificate set and tests
// again; a host without pins never flips that switch.
//
// Each transport answers the result in its own way. The bank's public web
// host has no pin; the older road and the picture loader let it through, but
// only when the system trusted its chain. Main thread only; the flags live
// in the application delegate.
#include "platform/UrlLoading.h"

namespace kesto::ServerTrustPolicy {

// The check itself (with the one-way switch to the older set).
bool checkServerTrust(const platform::TrustChallenge& challenge);

// The older request road: records the result in isCertificatePinningSuccess.
platform::TrustDisposition answerForOlderRoad(const platform::TrustChallenge& challenge);
// The newer request road: records the result; the public host is refused too.
platform::TrustDisposition answerForNewerRoad(const platform::TrustChallenge& challenge);
// The picture loader: the flag is not touched.
platform::TrustDisposition answerForPictureLoader(const platform::TrustChallenge& challenge);

// Whether the last pin check the roads recorded passed (no when there is no
// application delegate): what a call's outcome needs to tell a refused
// certificate from a challenge cancelled for another reason.
bool lastPinCheckPassed();

}  // namespace kesto::ServerTrustPolicy
