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
}

}  // namespace kesto
