#pragma once
// The services the shell calls in the rest of the app: the lower layers it reaches
// through interfaces (customer profile, session chain, application business
// objects, picture cache, location) and the later subsystems (push handlers,
// inter-app coordinator, in-app payment state, watch link, analytics). The app installs the real ones at start-up; tests
// install recording fakes. A service that is not installed is simply not called.
// Two pieces of the process's own state are held here too, made with the services
// and never missing: her log-on with the idle-time logout (SessionPresence) and the
// merchant payment waiting from outside (WaitingPayment). Everyone, the application
// delegate included, reads and writes them here; a reset makes them afresh.
// One process-wide instance, reset between tests. Main thread only.

#include "shell/AnalyticsServices.h"
#include "shell/FeatureScreens.h"
#include "shell/LaunchServices.h"
#include "shell/MerchantServices.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ProfileServices.h"
#include "shell/SessionPresence.h"
#include "shell/SessionServices.h"
#include "shell/WaitingAnswer.h"
#include "shell/WaitingPayment.h"

#include <functional>
#include <memory>

namespace kesto {

struct ShellServices {
    // The process's log-on state, its waiting merchant payment and her
    // waiting answer on a person's request: made here, never replaced but by
    // a reset.
    std::shared_ptr<SessionPresence> sessionPresence = std::make_shared<SessionPresence>();
    std::shared_ptr<WaitingPayment> waitingPayment = std::make_shared<WaitingPayment>();
    std::shared_ptr<WaitingAnswer> waitingAnswer = std::make_shared<WaitingAnswer>();

    std::shared_ptr<CustomerProfileAccess> customerProfile;
    std::shared_ptr<SessionChainAccess> sessionChain;
    // Makes a new application business object (one per request, dropped after the
    // answer).
    std::function<std::shared_ptr<ApplicationCalls>()> makeApplicationCalls;
    std::shared_ptr<WatchLink> watchLink;
    std::shared_ptr<PictureCacheIndex> pictureCache;
    // Makes the app-wide application business object (once, at launch).
    std::function<std::shared_ptr<ApplicationBMOAccess>()> makeApplicationBMO;
    std::shared_ptr<LocationUpdates> location;
    std::shared_ptr<AnalyticsServices> analytics;
    std::shared_ptr<P2pPushHandler> p2pPushHandler;
    std::shared_ptr<InterAppCoordinator> interAppCoordinator;
    std::shared_ptr<InAppPaymentState> inAppPaymentState;
    std::shared_ptr<MerchantPushHandler> merchantPushHandler;
    // What the base screens and the tab screens call.
    std::function<std::shared_ptr<InfoCardLookup>()> makeInfoCardLookup;
    std::function<std::shared_ptr<OlderInfoCardReader>()> makeInfoCardManager;
    std::shared_ptr<SplitBillGroupAccess> splitBillGroup;
    std::shared_ptr<TouchIdServer> touchIdServer;
    std::shared_ptr<AddressBookAccess> addressBook;
    std::shared_ptr<PhotoLibraryAccess> photoLibrary;
    // The launch finishes a profile deletion a killed app left half done.
    std::shared_ptr<UnfinishedProfileDeletion> profileDeletion;

    static ShellServices& shared();
    // Drops every installed service and starts a new log-on state and waiting
    // payment.
    static void resetForTests();
};

}  // namespace kesto
