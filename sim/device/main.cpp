// Runs the app on the simulated device against the back-end double and prints
// every screen it shows. Exits 0 once the scenario's screens were all shown.
#include "sim/device/DeviceRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void usage(std::FILE* out) {
    std::fputs(
        "usage: kesto-device [--scenario NAME] [--install DIR] [--patience SECONDS] [--push FILE] [--pictures DIR]\n"
        "  --scenario  registration (default): a fresh install registers a new customer from the\n"
        "              walkthrough's sign-up to the tab bar, then the app restarts and she logs on\n"
        "              sms-frozen: wrong SMS codes up to the limit freeze the SMS screen for the\n"
        "                          configured time (simulated time), then a new code goes through\n"
        "              registration-cancel: cancel on the SMS screen deletes the half-made profile\n"
        "              fresh-install: a new install shows the walkthrough; the user flicks\n"
        "              through its pages, opens sign-up, goes back and opens existing user\n"
        "              returning-user: a stored mobile number shows the PIN screen; the right PIN\n"
        "                              logs on and shows the home tab bar\n"
        "              service-down: the back end answers 4060, the service-down screen shows;\n"
        "                            the user leaves and returns, the session opens again\n"
        "              network-off: no network at launch, the launch image stays with an alert;\n"
        "                           the network returns while the app is away\n"
        "              idle-timeout: a logged-on user who stops touching is logged out after the\n"
        "                            configured idle period (simulated time)\n"
        "              push-banner: the customer logs on; a push arrives over the tab bar, its banner shows\n"
        "                           and closes itself\n"
        "              payment-cards: the customer logs on; the tab bar tells her that her only card\n"
        "                             has expired and opens her cards; she adds a second on the\n"
        "                             card processor's page, makes it the default, deletes the\n"
        "                             expired one and replaces the one left\n"
        "              card-list: the customer logs on; a test opener shows the card list with edit\n"
        "                         (no screen opens it); she deletes one of two cards, opens the\n"
        "                         other's settings and replaces it; the test opener then shows\n"
        "                         the card picker\n"
        "              wrong-passcode: a wrong PIN shows its message under the dots; the right one logs on\n"
        "              locked-profile: three wrong PINs lock the profile; the locked-profile alert shows\n"
        "              changed-terms: the terms changed; the terms page shows, accepting it logs on\n"
        "              change-passcode: a logged-on customer changes her passcode in the settings,\n"
        "                               logs out and logs on with the new one\n"
        "              fingerprint: the customer switches fingerprint log-on on, logs on with her\n"
        "                           finger after a logout and switches it off\n"
        "              bankid: the log-on asks for a BankID check; the BankID page passes it and\n"
        "                      the second log-on shows the home tab bar\n"
        "              fingerprint-on: fingerprint log-on switched on through the verify-passcode\n"
        "                              screen (a wrong passcode stores nothing), then a restart\n"
        "                              logs on with her finger\n"
        "              balance: the year's amounts against the limits; after a BankID check the\n"
        "                       request row is gone and the limits are raised\n"
        "              people: the people tab pages through 25 conversations, filters as she types,\n"
        "                      searches the bank after a pause, rejects a request and sends money\n"
        "                      from swiped rows\n"
        "              send-money, send-money-3d-secure, send-money-3d-secure-failed, request-money:\n"
        "                      the amount, the preview and the payment or request, with and without\n"
        "                      the card issuer's 3-D Secure page\n"
        "              conversation: she pays, sees the sent bubble, opens and shares the receipt\n"
        "                            and sends a message\n"
        "              push-accept, push-reject: a money-request push answered while logged out;\n"
        "                            accepting leads through the passcode to the amount entry\n"
        "              contacts: the contact picker by section, an unknown number looked up, and a\n"
        "                        payment to a picked contact ending in the conversation\n"
        "              business-search: \"piz\" lists businesses with their distances, page by page\n"
        "  --install   keep the install (sandbox and keychain) in DIR instead of a temporary folder\n"
        "  --patience  longest wait for one screen, in seconds (default 60)\n"
        "  --push      after the scenario, deliver the push in FILE (JSON user information)\n"
        "  --pictures  draw every screen of the transcript into DIR as screen-NNN.png (numbered as in\n"
        "              the transcript) with an index.html showing them beside the narration\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    kesto::sim::DeviceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--scenario" && hasValue) {
            auto scenario = kesto::sim::DeviceRun::scenarioNamed(argv[++i]);
            if (!scenario) {
                std::fprintf(stderr, "kesto-device: unknown scenario %s\n", argv[i]);
                usage(stderr);
                return 2;
            }
            options.scenario = *scenario;
        } else if (arg == "--pictures" && hasValue) {
            options.picturesFolder = argv[++i];
        } else if (arg == "--push" && hasValue) {
            options.pushFile = argv[++i];
        } else if (arg == "--install" && hasValue) {
            options.installFolder = argv[++i];
        } else if (arg == "--patience" && hasValue) {
            options.patience = std::strtod(argv[++i], nullptr);
            if (!(options.patience > 0)) options.patience = 60;
        } else {
            std::fprintf(stderr, "kesto-device: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    kesto::sim::DeviceRun run(options);
    return run.run();
}
