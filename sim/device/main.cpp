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
        "                          configured time (simulated time), then the right code goes through\n"
        "              registration-cancel: cancel on the SMS screen deletes the half-made profile\n"
        "              fresh-install: a new install shows the walkthrough; the user flicks\n"
        "              through its pages, opens sign-up, goes back and opens existing user;\n"
        "              at the next start the two taps' events reach the collector\n"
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
        "              groups: the groups tab pages through her groups; a group opened (members, chat,\n"
        "                      settlement), a message sent, her expenses listed and one deleted\n"
        "              group-settle: the last member done confirms; she pays a settlement line of\n"
        "                            131 072,01 kr through the amount screen and 3-D Secure;\n"
        "                            the line reads settled\n"
        "              group-early-settle: the administrator starts settlement early on a line\n"
        "              group-chat-removed: she is taken out of the group before sending a message\n"
        "              group-page-two: she scrolls the groups tab to its second page and opens the\n"
        "                              fifteenth group: its name, members and chat show\n"
        "              group-delete: a group deleted from the list, and one right after creating it:\n"
        "                            back on the groups tab both times\n"
        "              expense-edit: a stored equal expense split by amounts instead and saved, with\n"
        "                            the burden changes the bank checks\n"
        "              settle-rejected: her payment of a settlement line was refused; the line reads\n"
        "                               payable and she pays it\n"
        "              chat-overlap: she sends while an older chat page loads: her message shows once\n"
        "              expense-split: 300 kr split 50/30/20 by percentage and saved; 100 kr split equally\n"
        "                             while another member's expense changes the burden: shown, saved again\n"
        "              group-create: a group made with two picked contacts (one not registered) and a\n"
        "                            picture, renamed, a member removed (the first try fails)\n"

        "              send-money, send-money-3d-secure, send-money-3d-secure-failed, request-money:\n"
        "                      the amount, the preview and the payment or request, with and without\n"
        "                      the card issuer's 3-D Secure page\n"
        "              send-money-timeout: the bank answers her payment only after the phone's\n"
        "                      time-out; the app says the outcome is unknown and shows the conversation,\n"
        "                      and the bank has one payment\n"
        "              conversation: she pays, sees the sent bubble, opens and shares the receipt\n"
        "                            and sends a message\n"
        "              analytics: she logs on, out and on again, closes the app; the next start\n"
        "                         sends the stored events and the exit event to the collector\n"
        "              collector-outage: the collector refuses every post for two minutes of the\n"
        "                         phone's clock while she uses the app; then every event arrives once\n"
        "              push-accept, push-reject: a money-request push answered while logged out;\n"
        "              accept-large-request: a request of 1 200,50 kr accepted from its push and paid;\n"
        "                            accepting leads through the passcode to the amount entry\n"
        "              contacts: the contact picker by section, an unknown number looked up, and a\n"
        "                        payment to a picked contact ending in the conversation\n"
        "              plus-menu: from the people tab's \"+\" menu she sends 100 kr to Ola Hansen through\n"
        "                      the picker, goes home and asks Live Brekke for 40 kr; the conversation's\n"
        "                      own \"+\" opens, closes, opens again and starts a payment she cancels\n"
        "              business-search: \"piz\" lists businesses with their distances and logos,\n"
        "                      page by page\n"
        "              info-card: a card the bank announces shows once after the log-on with its\n"
        "                      pictures; she pages through and closes it; the next log-on shows none\n"
        "              info-card-older: the older info-card pager, which no screen of the app starts (a\n"
        "                      test opener does): she swipes, pages on with its button and finishes it\n"
        "              invoice-opt-in: she has not said whether she wants invoices in the app; the\n"
        "                      card asks, she chooses to receive them and her profile is read again\n"
        "              forgot-passcode-card, forgot-passcode-bankid: a forgotten passcode; her identity by\n"
        "                      card digits or BankID, a new passcode, the log-on, a restart and a log-on\n"
        "              locked-reactivate: three wrong passcodes lock the profile; the alert's reactivate\n"
        "                      button and her card digits open it again\n"
        "              new-phone: a fresh install on a new phone; existing user, mobile number, SMS code,\n"
        "                      her passcode; she has her notifications come to this phone\n"
        "              payout-account: a new payout account through the identity screen's road 0\n"
        "              pay-till, pay-till-bankid, pay-till-declined: a café found in the business search\n"
        "                      is paid at its till through the card issuer's 3-D Secure page (and a\n"
        "                      BankID check when the limit is reached); the receipt is checked out\n"
        "                      and shared; or the bank refuses and she is back on the tab screen\n"
        "              pay-till-small-fee: the café's fee of 0,50 kr shows on the amount screen, the\n"
        "                      confirm screen and the receipt\n"
        "              pay-till-no-code, send-money-no-code: the bank makes her payment but answers\n"
        "                      without a reply code; the app says the outcome is unknown (never failed,\n"
        "                      never try again) and the bank has one payment; she acts only by touch\n"
        "              pay-till-bad-amount: the till's registration answers the amount \"NaN\"; no\n"
        "                      payment is offered and the bank is never asked to pay\n"
        "              inapp-pay, inapp-cancel, inapp-bankid, inapp-no-profile, inapp-invalid, inapp-refused,\n"
        "              inapp-timeout, inapp-service-down, inapp-locked, inapp-timeout-after-pay, inapp-unknown,\n"
        "              inapp-bankid-refused: a hotel's app asks for a payment by URL; the transcript shows\n"
        "                      the answer its fallback URL receives, decoded\n"
        "              purchases: the purchases tab's due list with its badges; an invoice paid and a web\n"
        "                         shop's order rejected from the drawer, an expired invoice removed;\n"
        "                         the merchants paid and the history with one by month, where a\n"
        "                         pending request is paid\n"
        "              pay-invoice: an invoice opened from the due list and paid\n"
        "              push-merchant-accept: a payment request's push accepted while logged out is paid\n"
        "                                    at once after the passcode\n"
        "              push-invoice-foreground: an invoice push during another app's payment becomes a\n"
        "                                       local notification\n"
        "              watch-favourites: with her watch near, she adds two favourites, removes a stored one\n"
        "                                and syncs; after a restart the list is the same\n"
        "              watch-refuses: the watch refuses the removal: the additions stay, the removal waits\n"
        "              watch-gone: the watch goes away after the additions: the loader comes down\n"
        "              watch-templates: quick messages added, one removed, synced with the watch\n"
        "              watch-maximum: 999 typed, a fourth digit refused, an amount above her own limit\n"
        "                             refused, a lower one synced and stored\n"
        "              watch-login: the watch asks her to log on while the app is open\n"
        "              loyalty: her memberships (through a test opener): joins one with her member ID,\n"
        "                       changes another's ID, deletes both in one request\n"
        "              profile: from her photo to her profile: a new e-mail address, invoices switched\n"
        "              logout: the profile's log-out lands on the passcode screen\n"
        "              profile-delete: with a watch template stored, she deletes her profile: the watch\n"
        "                              is told, the phone forgets her, the app starts on the walkthrough\n"
        "              profile-delete-refused: the bank does not confirm: the phone is wiped, she is told\n"
        "              profile-photo-remove: she removes her new photo: the default picture and the\n"
        "                                    photo menu's first form come back\n"
        "              invoice-switch-failed: the bank refuses her invoice choice: the switch goes back\n"
        "                                     and she is told\n"
        "              payout-known: a payout account the bank already has for another customer:\n"
        "                            Done tells her so\n"
        "              settings: passcode change, fingerprint log-on off, an information page and one\n"
        "                        that cannot be loaded\n"
        "  --browser   instead of a scenario, serve a page on loopback (the address is printed) that\n"
        "              shows the phone's screen and drives it: a click taps, a drag swipes or pulls,\n"
        "              keys type into the field being edited; beside it the app's lifecycle, the\n"
        "              phone's clock and the narration. Ctrl-C or the page's Turn off ends it\n"
        "  --port      with --browser: the loopback port to listen on (default: a free one)\n"
        "  --returning with --browser: the phone is the journeys' returning customer's\n"
        "  --install   keep the install (sandbox and keychain) in DIR instead of a temporary folder\n"
        "  --patience  longest wait for one screen, in seconds (default 60)\n"
        "  --push      after the scenario, deliver the push in FILE (JSON user information)\n"
        "  --pictures  draw every screen of the transcript into DIR as screen-NNN.png (numbered as in\n"
        "              the transcript) with an index.html showing them beside the narration\n",
        out);
    std::string names;
    for (const char* name : kesto::sim::DeviceRun::scenarioNames()) names += std::string(names.empty() ? "" : ", ") + name;
    std::fprintf(out, "every scenario: %s\n", names.c_str());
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
        } else if (arg == "--browser") {
            options.browser = true;
        } else if (arg == "--returning") {
            options.returningCustomer = true;
        } else if (arg == "--port" && hasValue) {
            options.browserPort = std::atoi(argv[++i]);
            if (options.browserPort < 0 || options.browserPort > 65535) {
                std::fprintf(stderr, "kesto-device: no such port %s\n", argv[i]);
                return 2;
            }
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
