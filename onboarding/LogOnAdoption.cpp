#include "onboarding/LogOnAdoption.h"

#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

namespace kesto {

void adoptLoggedOnSession(const LoginP2PUserParser& parser, const Bytes& nextKey) {
    bridge::setUserDefaultText(kLaunchedFirstTimeKey, kLaunchedFirstTimeValue);
    Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(nextKey));
    Utils::setDeviceTokenId(parser.authorisedTokenID());
    Utils::setAuthToken(parser.authorisedTokenID());
    // She is logged on, so the launch is over even when its own session chain
    // failed (no network, an answer lost) and never said so: a return to the
    // app resumes what waits (a merchant app's order) as after any launch.
    AppDelegate::shared()->setIsFromApplicationLunch(false);
}

}  // namespace kesto
