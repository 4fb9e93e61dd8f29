// Every journey the device plays: its name (--scenario NAME), what it shows
// (--help prints it) and the journey itself. The one list: --help, the
// transcript's title and the run all read it.
#include "sim/device/DeviceRun.h"

#include "backend/p2p/P2pPaymentType.h"

#include <string_view>

namespace kesto::sim {

// Holds a table of scripted journeys and looks one up by name. Each row pairs a name and a
// description with a lambda that takes the run to play on and hands back the result of one or more
// of that run's methods, so choosing a row and playing it are separate steps. Many rows share one
// method and differ only in the arguments, such as the road of a payment and what arrives while it
// is under way. journeys() builds the table on its first call and returns that same table
// afterwards; journeyNamed() walks it and returns a pointer into it, or null.
const std::vector<DeviceRun::Journey>& DeviceRun::journeys() {
    using Run = DeviceRun;
    // Built once, on the first call, and const from then on, so pointers to its rows stay good
    // until the program ends. The lambdas capture nothing: whatever a row needs must come from the
    // run it is given or be written in the row, as with forgotPasscode(false) for card digits and
    // forgotPasscode(true) for BankID. Some rows end with a further true after the lambda; the
    // others leave that member to its default. Descriptions are adjacent literals that the
    // compiler joins with nothing between them, so each piece but the last needs its own trailing
    // space. Names must differ, since a lookup stops at the first match.
    static const std::vector<Journey> table = {
        {"registration",
         "a fresh install registers a new customer from the walkthrough's sign-up to the tab bar, then the app "
         "restarts and she logs on",
         [](Run& run) { return run.registration(); }},
        {"terms-emails-differ",
         "on the terms screen she types two different e-mail addresses: the acceptance box tells her they differ "
         "(above the keyboard, or as an alert on the 3.5-inch phone) and stays empty; she mends the second and "
         "her profile is made",
         [](Run& run) { return run.termsAddressesDiffer(); }},
        {"sms-frozen",
         "wrong SMS codes up to the limit freeze the SMS screen for the configured time (simulated time), then the "
         "right code goes through",
         [](Run& run) { return run.smsFrozen(); }, true},
        {"pin-mismatch",
         "while registering she types another PIN than her first to confirm it: the message is read whole above "
         "the keyboard; typed again right, the terms of service show",
         [](Run& run) { return run.pinMismatch(); }},
        {"registration-cancel", "cancel on the SMS screen deletes the half-made profile",
         [](Run& run) { return run.registrationCancel(); }},
        {"identity-number-refused",
         "on the identification form an identity number with a wrong check digit is refused; the message is read "
         "whole above the keyboard",
         [](Run& run) { return run.identityNumberRefused(); }},
        {"reactivation-number-refused",
         "on the reactivation screen a mobile number starting with 3 is refused; the message is read whole above "
         "the keyboard",
         [](Run& run) { return run.reactivationNumberRefused(); }},
        {"payout-account-refused",
         "while registering, an account number failing the account-number rule is refused; the message is read "
         "whole above the keyboard",
         [](Run& run) { return run.payoutAccountRefused(); }},
        {"fresh-install",
         "a new install shows the walkthrough; she flicks through its pages, opens sign-up, goes back and opens "
         "existing user; at the next start the two taps' events reach the collector",
         [](Run& run) { return run.freshInstall() && run.walkthroughEventsAtTheNextStart(); }},
        {"returning-user",
         "a stored mobile number shows the PIN screen; the right PIN logs on and shows the home tab bar",
         [](Run& run) { return run.returningUser(); }},
        {"service-down",
         "the back end answers 4060, the service-down screen shows; she leaves and returns, the session opens again",
         [](Run& run) { return run.serviceDown(); }},
        {"network-off",
         "no network at launch, the launch image stays with an alert; the network returns while the app is away",
         [](Run& run) { return run.networkOff(); }},
        {"idle-timeout",
         "she logs on and leaves the phone untouched for the bank's idle period, first with the app open, then in "
         "the background: both times the PIN screen shows when it is over (simulated time)",
         [](Run& run) { return run.idleTimeout(); }, true},
        {"push-banner", "she logs on; a push arrives over the tab bar, its banner shows and closes itself",
         [](Run& run) { return run.pushBanner(); }},
        {"payment-cards",
         "she logs on; the tab bar tells her that her only card has expired and opens her cards; she adds a second "
         "on the card processor's page, makes it the default, deletes the expired one and replaces the one left",
         [](Run& run) { return run.paymentCards(); }},
        {"card-list",
         "she logs on; a test opener shows the card list with edit (no screen opens it); she deletes one of two "
         "cards, opens the other's settings and replaces it; the test opener then shows the card picker",
         [](Run& run) { return run.cardList(); }},
        {"wrong-passcode", "a wrong PIN shows its message under the dots; the right one logs on",
         [](Run& run) { return run.wrongPasscode(); }},
        {"locked-profile", "three wrong PINs lock the profile; the locked-profile alert shows",
         [](Run& run) { return run.lockedProfile(); }},
        {"changed-terms",
         "the terms changed; the terms page shows (the run plays the phone's network for it), accepting it logs on",
         [](Run& run) { return run.changedTerms(); }},
        {"change-passcode",
         "a logged-on customer changes her passcode in the settings, logs out and logs on with the new one",
         [](Run& run) { return run.changePasscode(); }},
        {"fingerprint",
         "she switches fingerprint log-on on, logs on with her finger after a logout and switches it off",
         [](Run& run) { return run.fingerprintLogOn(); }},
        {"bankid",
         "the log-on asks for a BankID check; the BankID page passes it and the second log-on shows the home tab bar",
         [](Run& run) { return run.bankIdLogOn(); }},
        {"fingerprint-on",
         "fingerprint log-on switched on through the verify-passcode screen (a wrong passcode stores nothing), then "
         "a restart logs on with her finger",
         [](Run& run) { return run.fingerprintOnThroughVerify(); }},
        {"balance",
         "the year's amounts against the limits; after a BankID check the request row is gone and the limits are "
         "raised",
         [](Run& run) { return run.balanceAndLimits(); }},
        {"people",
         "the people tab pages through 25 conversations, filters as she types, searches the bank after a pause, "
         "rejects a request and sends money from swiped rows",
         [](Run& run) { return run.people(); }, true},
        {"groups",
         "the groups tab pages through her groups; a group opened (members, chat, settlement), a message sent, her "
         "expenses listed and one deleted",
         [](Run& run) { return run.groups(); }},
        {"group-settle",
         "the last member done confirms; she pays a settlement line of 131 072,01 kr through the amount screen and "
         "3-D Secure; the line reads settled",
         [](Run& run) { return run.groupSettle(); }},
        {"group-early-settle", "the administrator starts settlement early on a line",
         [](Run& run) { return run.groupEarlySettle(); }},
        {"group-chat-removed", "she is taken out of the group before sending a message",
         [](Run& run) { return run.groupChatRemoved(); }},
        {"group-page-two",
         "she scrolls the groups tab to its second page and opens the fifteenth group: its name, members and chat "
         "show",
         [](Run& run) { return run.groupPageTwo(); }},
        {"group-delete",
         "a group deleted from the list, and one right after creating it: back on the groups tab both times",
         [](Run& run) { return run.groupDelete(); }},
        {"expense-edit",
         "a stored equal expense split by amounts instead and saved, with the burden changes the bank checks",
         [](Run& run) { return run.expenseEdit(); }},
        {"settle-rejected", "her payment of a settlement line was refused; the line reads payable and she pays it",
         [](Run& run) { return run.settleRejected(); }},
        {"chat-overlap", "she sends while an older chat page loads: her message shows once",
         [](Run& run) { return run.chatOverlap(); }},
        {"expense-split",
         "300 kr split 50/30/20 by percentage and saved; 100 kr split equally while another member's expense "
         "changes the burden: shown, saved again",
         [](Run& run) { return run.expenseSplit(); }},
        {"group-create",
         "a group made with two picked contacts (one not registered) and a picture, renamed, a member removed (the "
         "first try fails)",
         [](Run& run) { return run.groupCreate(); }},
        {"send-money",
         "she pays 100 kr: the amount (a long message scrolled in its box, the card line reached above the "
         "keyboard and her cards looked at), the preview and the payment",
         [](Run& run) {
             // Set on the run before sendMoney is called, because the method takes only the kind
             // of payment, the amount and the expected result as arguments; this extra step is
             // asked for through the run's state. No other row sets the flag. The rows for 6 000
             // kr and for the 250 kr request call the same sendMoney without touching it, so a
             // change to what the flag switches on shows in this journey and should leave those as
             // they are. The lambda can reach the member because it is written inside a DeviceRun
             // method.
             run.reachesCardLine_ = true;
             // The second of the two extras for this row, also set by this row alone, and also
             // needed before the call on the next line. Neither flag is put back here after
             // sendMoney returns, so both stay set on this run object; a second journey played on
             // the same object would start with them on unless something else clears them. To give
             // another sendMoney row the long message, set the flag in that row's lambda in the
             // same way instead of adding a new method.
             run.typesLongMessage_ = true;
             return run.sendMoney(P2pPaymentType::sendMoney, "100", "OK");
         }},
        {"send-money-3d-secure", "she pays 6 000 kr through the card issuer's 3-D Secure page",
         [](Run& run) { return run.sendMoney(P2pPaymentType::sendMoney, "6000", "OK"); }},
        {"send-money-3d-secure-failed", "she pays 6 000 kr; the card issuer's 3-D Secure page fails",
         [](Run& run) { return run.sendMoney(P2pPaymentType::sendMoney, "6000", "Failed"); }},
        {"request-money", "she asks for 250 kr: the amount, the preview and the request",
         [](Run& run) { return run.sendMoney(P2pPaymentType::requestMoney, "250", "OK"); }},
        {"send-money-timeout",
         "the bank answers her payment only after the phone's time-out; the app says the outcome is unknown and "
         "shows the conversation, and the bank has one payment",
         [](Run& run) { return run.sendMoneyTimeout(); }, true},
        {"conversation", "she pays, sees the sent bubble, opens and shares the receipt and sends a message",
         [](Run& run) { return run.conversation(); }},
        {"analytics",
         "she logs on, out and on again, closes the app; the next start sends the stored events and the exit event "
         "to the collector",
         [](Run& run) { return run.analytics(); }},
        {"collector-outage",
         "the collector refuses every post for two minutes of the phone's clock while she uses the app; then every "
         "event arrives once",
         [](Run& run) { return run.collectorOutage(); }, true},
        {"push-accept", "a money-request push accepted while logged out; the passcode leads to the amount entry",
         [](Run& run) { return run.pushAction(true); }},
        {"push-reject", "a money-request push rejected while logged out; the bank has the request rejected",
         [](Run& run) { return run.pushAction(false); }},
        {"accept-large-request", "a request of 1 200,50 kr accepted from its push and paid",
         [](Run& run) { return run.pushAction(true, "1200.50", "1 200,50"); }},
        {"contacts",
         "the contact picker by section, an unknown number looked up, and a payment to a picked contact ending in "
         "the conversation",
         [](Run& run) { return run.contacts(); }},
        {"plus-menu",
         "from the people tab's \"+\" menu she sends 100 kr to Ola Hansen through the picker, goes home and asks "
         "Live Brekke for 40 kr; the conversation's own \"+\" opens, closes, opens again and starts a payment she "
         "cancels",
         [](Run& run) { return run.plusMenu(); }},
        {"business-search", "\"piz\" lists businesses with their distances and logos, page by page",
         [](Run& run) { return run.businessSearch(); }},
        {"businesses-after-relaunch",
         "\"+\" › Send money lists the businesses near her; the app is ended and started again, she logs on and the "
         "same screen lists them again; she picks the café from that list and pays 150 kr at its till",
         [](Run& run) { return run.businessesAfterRelaunch(); }},
        {"info-card",
         "a card the bank announces shows once after the log-on with its pictures; she pages through and closes it; "
         "the next log-on shows none",
         [](Run& run) { return run.infoCard(); }},
        {"info-card-older",
         "the older info-card pager, which no screen of the app starts (a test opener does): she swipes, pages on "
         "with its button and finishes it",
         [](Run& run) { return run.infoCardOlder(); }},
        {"invoice-opt-in",
         "she has not said whether she wants invoices in the app; the card asks, she chooses to receive them and "
         "her profile is read again",
         [](Run& run) { return run.invoiceOptIn(); }},
        {"forgot-passcode-card",
         "a forgotten passcode; her identity by card digits, a new passcode, the log-on, a restart and a log-on",
         [](Run& run) { return run.forgotPasscode(false); }},
        {"forgot-passcode-bankid",
         "a forgotten passcode; her identity by BankID, a new passcode, the log-on, a restart and a log-on",
         [](Run& run) { return run.forgotPasscode(true); }},
        {"locked-reactivate",
         "three wrong passcodes lock the profile; the alert's reactivate button and her card digits open it again",
         [](Run& run) { return run.lockedReactivation(); }},
        {"new-phone",
         "a fresh install on a new phone; existing user, mobile number, SMS code, her passcode; she has her "
         "notifications come to this phone",
         [](Run& run) { return run.newPhone(); }},
        {"payout-account", "a new payout account through the identity screen's road 0",
         [](Run& run) { return run.payoutAccount(); }},
        {"pay-till",
         "a café found in the business search is paid at its till through the card issuer's 3-D Secure page; the "
         "receipt is checked out and shared",
         [](Run& run) { return run.payTill(TillOutcome::paid); }},
        {"pay-till-bankid", "a payment at the café's till where the limit is reached: a BankID check first",
         [](Run& run) { return run.payTill(TillOutcome::bankIdFirst); }},
        {"pay-till-declined",
         "the bank refuses the payment at the café's till; the refusal stands until her tap, which takes her back "
         "to the tab screen",
         [](Run& run) { return run.payTill(TillOutcome::declined); }},
        {"pay-till-small-fee",
         "the café's fee of 0,50 kr shows on the amount screen, the confirm screen and the receipt",
         [](Run& run) { return run.payTill(TillOutcome::smallFee); }},
        {"pay-till-no-code",
         "the bank makes her payment at a till but answers without a reply code; the app says the outcome is "
         "unknown (never failed, never try again) and the bank has one payment; she acts only by touch",
         [](Run& run) { return run.tillPaymentByTouch(false); }},
        {"pay-till-answer-lost",
         "the bank makes her payment at the café's till, then the connection ends before its answer: the outcome "
         "is drawn as unknown (no failure cross, its whole message) and stands until her tap; she finds the payment in "
         "her purchases",
         [](Run& run) { return run.payTillAnswerLost(); }},
        {"pay-invoice-answer-lost",
         "the bank pays the invoice she opened from the due list, then answers 500: the outcome is drawn as "
         "unknown and her tap leads to her purchases with the merchant, where the invoice stands paid",
         [](Run& run) { return run.payInvoiceAnswerLost(); }},
        {"send-money-no-code",
         "the bank makes her payment to a person but answers without a reply code; the app says the outcome is "
         "unknown and the bank has one payment; she acts only by touch",
         [](Run& run) { return run.sendMoneyByTouch(); }},
        {"pay-till-bad-amount",
         "the till's registration answers amounts no bank could mean (-150, 0, 1.5 øre, 1e30, \"NaN\") or none (left "
         "out, null): no payment is offered and the bank is never asked to pay; 15000 øre given as text is paid",
         [](Run& run) { return run.tillPaymentByTouch(true); }},
        {"pay-till-push-during-pay",
         "right after her tap on Pay at the café's till a merchant's payment-request push arrives: she is shown her "
         "payment's outcome and receipt first, then the request's pay screen opens; the bank has her payment once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::till, Arrival::requestPush); }},
        {"send-money-push-during-pay",
         "right after she sends 100 kr to Anne Larsen a merchant's payment-request push arrives: she is shown the "
         "conversation with her payment first, then the request's pay screen opens; the bank has her payment once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::person, Arrival::requestPush); }},
        {"pay-invoice-push-during-pay",
         "right after her tap on Pay now for an invoice from the due list a merchant's payment-request push arrives: "
         "she is shown the invoice paid first, then the request's pay screen opens; the bank has the invoice paid once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::invoice, Arrival::requestPush); }},
        {"group-ask-push-during-pay",
         "right after she asks a group member for money to settle a merchant's payment-request push arrives: she is "
         "shown the group again first, then the request's pay screen opens; the bank has her request once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::groupRequest, Arrival::requestPush); }},
        {"pay-till-push-from-outside",
         "right after her tap on Pay at the café's till she leaves the app, and a merchant's payment-request push "
         "arrives; she opens it from the phone's notifications: she is shown her payment's outcome and receipt first, "
         "then the request's pay screen opens; the bank has her payment once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::till, Arrival::requestPushFromOutside); }},
        {"pay-till-web-shop-push",
         "right after her tap on Pay at the café's till a web shop's push asks her to pay its order: she is shown her "
         "payment's outcome and receipt first, then the web shop's pay screen opens; the bank has her payment once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::till, Arrival::webShopPush); }},
        {"money-request-push-during-pay",
         "she accepts Live Brekke's money-request push and pays it; right after her tap a merchant's payment-request "
         "push arrives: she is shown the conversation with her payment first, then the request's pay screen opens; "
         "the bank has the request paid once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::moneyRequest, Arrival::requestPush); }},
        {"pay-till-link-during-pay",
         "right after her tap on Pay at the café's till the hotel's app opens its payment link: she is shown her "
         "payment's outcome and receipt first, then the hotel's order opens; she cancels it and the hotel's app is "
         "answered once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::till, Arrival::hotelLink); }},
        {"pay-till-away-then-link",
         "right after her tap on Pay at the café's till she leaves the app; the bank pays while she is away, and "
         "the hotel's app opens its payment link, which brings the app to the front: she sees her receipt first, "
         "then the hotel's order opens; she pays it, the bank pays it once and the hotel's app is told status=100 "
         "once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::till, Arrival::hotelLinkOnHerReturn); }},
        {"pay-till-left-within-delay",
         "at the café's till \"Paid\" is drawn in front and she leaves the app 0.3 s later, within its moment; "
         "4 s later the hotel's app opens its payment link, which brings the app to the front: her receipt stands "
         "its whole moment again before the hotel's order opens; she pays it, the bank has each payment once and "
         "the hotel's app is told status=100 once",
         [](Run& run) {
             // One method plays the whole family of rows where something arrives while a payment
             // is under way; the first argument picks how she pays, the second what comes and
             // when. Arrival::requestPush is paired with all five roads (till, person, invoice,
             // groupRequest, moneyRequest) and hotelLinkOnHerReturn with till, person and invoice,
             // while this arrival is played at the till only. It differs from hotelLinkOnHerReturn
             // in its timing: there she leaves right after her tap on Pay, here only once the
             // outcome has been drawn, 0.3 s into its moment. A change to the method therefore
             // touches every one of these rows, not just this one.
             return run.arrivalDuringPayment(PaymentRoad::till, Arrival::hotelLinkAfterSheLeftHerOutcome);
         }},
        {"send-money-away-then-link",
         "right after she sends 100 kr to Anne Larsen she leaves the app; the bank pays while she is away, and the "
         "hotel's app opens its payment link, which brings the app to the front: she sees the conversation with "
         "her payment first, then the hotel's order opens; she pays it, the bank pays it once and the hotel's app "
         "is told status=100 once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::person, Arrival::hotelLinkOnHerReturn); }},
        {"pay-invoice-away-then-link",
         "right after her tap on Pay now for Oslo Energi's invoice she leaves the app; the bank pays while she is "
         "away, and the hotel's app opens its payment link, which brings the app to the front: she sees the "
         "invoice's receipt first, then the hotel's order opens; she pays it, the bank pays it once and the "
         "hotel's app is told status=100 once",
         [](Run& run) { return run.arrivalDuringPayment(PaymentRoad::invoice, Arrival::hotelLinkOnHerReturn); }},
        {"inapp-pay", "a hotel's app asks for a payment by URL; she pays it and the hotel's app is told",
         [](Run& run) { return run.inApp(InAppCase::pay); }},
        {"inapp-cancel", "a hotel's app asks for a payment by URL; she cancels it and the hotel's app is told",
         [](Run& run) { return run.inApp(InAppCase::cancel); }},
        {"inapp-bankid", "a hotel's app asks for a payment by URL; a BankID check comes before she pays",
         [](Run& run) { return run.inApp(InAppCase::bankId); }},
        {"inapp-no-profile", "a hotel's app asks for a payment by URL on a phone with no profile",
         [](Run& run) { return run.inApp(InAppCase::noProfile); }},
        {"inapp-invalid",
         "a hotel's app asks for a payment by URL with an amount the bank does not accept, then for order B11 with "
         "a NUL in its id (refused alike, no Pay offered); then the bank registers "
         "its payments with amounts no bank could mean (-150, 0, 1.5 øre, 1e30, \"NaN\") or none (left out, null), "
         "which are refused, and "
         "with 15000 øre as text and as a number, which she pays; the hotel's app is answered once each",
         [](Run& run) {
             // Three parts played one after the other on the same run, so each starts from the
             // state the one before it left, and their order matches the description: the amount
             // the bank does not accept, the order id with a NUL, then the registered amounts. The
             // && stops at the first part that fails: if inApp returns false, neither of the
             // others is played and the row fails, so a failure here says nothing about the later
             // parts. The fresh-install row chains its two parts in the same way.
             // inAppRegisteredAmounts is called without an argument here; the
             // inapp-amount-mismatch row passes true to play its mismatch cases instead.
             return run.inApp(InAppCase::invalid) && run.inAppRefusesAControlCharacter() &&
                    run.inAppRegisteredAmounts();
         }},
        {"inapp-refused", "a hotel's app asks for a payment by URL; the bank refuses the request",
         [](Run& run) { return run.inApp(InAppCase::refused); }},
        {"inapp-timeout",
         "a hotel's app asks for a payment by URL; she leaves the phone on the PIN screen until the time limit "
         "passes (simulated time)",
         [](Run& run) { return run.inApp(InAppCase::timeout); }, true},
        {"inapp-request-answer-waits",
         "a hotel's app asks for a payment by URL; on the PIN screen she presses Reject on Live Brekke's request's "
         "push, then leaves the phone until the hotel's time limit passes (simulated time): the hotel's app is told "
         "401, and once she logs on the bank has Live's request rejected",
         [](Run& run) { return run.inApp(InAppCase::requestAnswerWaits); }, true},
        {"inapp-service-down", "a hotel's app asks for a payment by URL while the service is down",
         [](Run& run) { return run.inApp(InAppCase::serviceDown); }},
        {"inapp-locked", "a hotel's app asks for a payment by URL; her profile is locked",
         [](Run& run) { return run.inApp(InAppCase::locked); }},
        {"inapp-timeout-after-pay",
         "a hotel's app asks for a payment by URL; the time limit passes while the bank pays and the app is told "
         "the bank's outcome (simulated time)",
         [](Run& run) { return run.inApp(InAppCase::timeoutAfterPay); }, true},
        {"inapp-unknown",
         "a hotel's app asks for a payment by URL; the connection breaks after the bank paid, she is told the "
         "outcome is unknown and the app is not told it failed",
         [](Run& run) { return run.inApp(InAppCase::unknown); }},
        {"inapp-bankid-refused",
         "a hotel's app asks for a payment by URL; the bank refuses the payment after her BankID check and nothing "
         "more can be paid",
         [](Run& run) { return run.inApp(InAppCase::bankIdRefused); }},
        {"inapp-push-during-pay",
         "a hotel's app asks for a payment by URL; while the bank works on it, she presses Accept on an invoice's "
         "notification: the hotel's app is told the bank's outcome once, then the notification opens the invoice, "
         "paid",
         [](Run& run) { return run.inApp(InAppCase::pushDuringPay); }},
        {"inapp-second-link",
         "a hotel's app asks for a payment by URL; while the bank works on order A1 the app opens again for order "
         "B2: A1's app is told the bank's outcome, then B2's pay screen opens and she cancels it",
         [](Run& run) { return run.inApp(InAppCase::secondLink); }},
        {"inapp-timeout-bankid",
         "a hotel's app asks for a payment by URL; the pay screen asks for BankID and the time limit passes: the "
         "hotel's app is told, and nothing of the pay screen stays over the home tab (simulated time)",
         [](Run& run) { return run.inApp(InAppCase::timeoutBankId); }, true},
        {"inapp-amount-mismatch",
         "the bank registers the hotel's 150 kr as 10 kr, as \"1e3\" øre and as 999 999,99 kr: nothing is offered, "
         "she is told and the hotel's app answered 999 once each; registered as 150 kr it is paid",
         [](Run& run) { return run.inAppRegisteredAmounts(true); }},
        {"inapp-two-orders",
         "the hotel's app opens the app for order W1 (300 kr), then for W2 (400 kr), before she is back: W1 is "
         "answered 999 once, W2 is shown with its own amount and paid, and only W2 is told paid",
         [](Run& run) { return run.twoOrdersBeforePay(); }},
        {"inapp-same-link-twice",
         "the hotel's app opens the app twice with the same link for order SQ1 (214 kr) before she is back: one "
         "pay screen, she pays, the bank pays SQ1 once and the hotel's app is told status=100 once",
         [](Run& run) { return run.sameOrderAgain(Run::SameOrder::beforePay); }, true},
        {"inapp-same-link-at-bank",
         "she taps Pay for the hotel's order SQ1 and at once the hotel's app opens the same link again: it joins "
         "the order at the bank, the bank pays SQ1 once, the hotel's app is told status=100 once and no second "
         "pay screen opens",
         [](Run& run) { return run.sameOrderAgain(Run::SameOrder::whileAtTheBank); }, true},
        {"inapp-same-link-answered",
         "the hotel's order SQ1 is paid and answered status=100; the hotel's app opens the same link again: "
         "nothing opens, the bank pays SQ1 once and the hotel's app is told the same status=100 with the same "
         "transaction again",
         [](Run& run) { return run.sameOrderAgain(Run::SameOrder::afterTheAnswer); }, true},
        {"inapp-late-answer-across-end",
         "she taps Pay for Hotell Bryggen's order L1 (130 kr); the bank pays but answers 70 s late, and meanwhile "
         "the app is ended; she starts it again and logs on, and the hotel's app opens the same link: it is "
         "answered status=401 and nothing opens; the bank has one payment of 130 kr (simulated time)",
         [](Run& run) { return run.sameOrderAfterAStart(Run::AcrossAnEnd::lateAnswer); }, true},
        {"inapp-paid-then-relaunch",
         "the hotel's order R1 (130 kr) is paid and answered status=100; the app is ended and started, she logs "
         "on, and the hotel's app opens the same link: nothing opens, the bank pays R1 once and the hotel's app "
         "is told the same status=100 with the same transaction again",
         [](Run& run) { return run.sameOrderAfterAStart(Run::AcrossAnEnd::paidAndTold); }, true},
        {"inapp-retry-after-cancel",
         "she cancels the hotel's order C1 (130 kr) on its pay screen and the hotel's app is told status=202; the "
         "hotel's app opens the same link again: it opens anew, she pays, the bank pays C1 once and the hotel's "
         "app is told status=100",
         [](Run& run) { return run.cancelledOrderAgain(); }, true},
        {"inapp-watch-logon",
         "the hotel's order is on the pay screen when her watch asks her to log on: the hotel's app is answered "
         "999 once, and nothing more after she logs on again and the time limit passes",
         [](Run& run) { return run.watchLogOnDuringOrder(false); }, true},
        {"inapp-watch-logon-after-pay",
         "she taps Pay on the hotel's order and her watch asks her to log on while the bank works: the bank pays "
         "and the hotel's app is told status=100 once",
         [](Run& run) { return run.watchLogOnDuringOrder(true); }, true},
        {"invoice-accept-on-pin-link-kept",
         "her web shop's payment waits on her card issuer's page when the hotel's app opens order A7 and an "
         "invoice's push comes; her watch asks her to log on, and on the PIN screen she presses Accept on the "
         "invoice's notification: the hotel's app is told 999 once, and after her log-on the invoice opens and is "
         "paid (simulated time)",
         [](Run& run) { return run.invoiceAcceptOnPinLinkKept(); }, true},
        {"accept-within-delay-beside-kept-link",
         "at the café's till (then to Anne Larsen) the hotel's app opens one order (then two) right after her Pay; "
         "within her outcome's moment she presses Accept on Live Brekke's request's push from away: her Accept is "
         "carried out first and Live's request paid once; at her next return the hotel's newest order opens and "
         "she cancels it; after the idle log-out and her next log-on each order was told once (simulated time)",
         [](Run& run) { return run.acceptWithinDelayBesideKeptLink(); }, true},
        {"accept-on-pin-behind-kept-link",
         "the bank works 17 s on her payment of the hotel's A6 while the hotel's A8 comes; her watch asks her to "
         "log on and on the PIN screen she presses Accept on Live Brekke's request's push: A6 is told 100, her "
         "log-on carries her Accept out first (Live's request paid once), and at her next return A8 opens and is "
         "paid; each order told once (simulated time)",
         [](Run& run) { return run.acceptOnPinBehindKeptLink(); }, true},
        {"two-presses-first-told",
         "the bank works 4 s on her payment at the café's till; meanwhile she presses Accept on Live Brekke's "
         "request's push from away, then on Hanna Dahl's: after her receipt Hanna's request opens and is paid, "
         "she is told once in a Note that her answer to Live's was not carried out, and the bank has Live's request "
         "still waiting",
         [](Run& run) { return run.twoPressesFirstTold(); }},
        {"reject-over-order-screen",
         "the hotel's pay screen for order RJ1 is up when she presses Reject on Live Brekke's request's push from "
         "away: the bank has Live's request rejected, the hotel's app is answered 999 once and the hotel's pay "
         "screen is gone, no Pay left standing (simulated time)",
         [](Run& run) { return run.rejectOverOrderScreen(); }, true},
        {"accept-over-order-screen",
         "the hotel's pay screen for order AC1 is up when she presses Accept on Live Brekke's request's push from "
         "away: she pays Live, and as soon as her outcome is told the hotel's order opens again; she pays it, each "
         "is paid once and the hotel's app is told status=100 once (simulated time)",
         [](Run& run) { return run.acceptOverOrderScreen(); }, true},
        {"press-over-alert-one-screen",
         "the app tells her Live Brekke's request was already paid; before she answers, the hotel's app opens order "
         "PA1 and she presses Accept on Hanna Dahl's request's push: one amount screen for Hanna, paid once, none "
         "left under her conversation; then the hotel's order opens, she pays it and its app is told status=100 "
         "once (simulated time)",
         [](Run& run) { return run.pressOverAlertOneScreen(); }, true},
        {"paid-request-pushed-again",
         "Kaffebrenneriet Torget's payment request paid from its push; the same push comes again and she presses "
         "Accept, then Reject: each time she is told the request was already paid or rejected, and no pay screen, "
         "failure or error text comes; the bank has it paid (simulated time)",
         [](Run& run) { return run.paidRequestPushedAgain(); }, true},
        {"new-order-over-earlier-failure",
         "the bank refuses her payment at the café's till and the refusal stands; the hotel's app opens order NF1 "
         "over it and she pays it: never two pay screens at once, and once the order is told status=100 no failure "
         "stands in front (simulated time)",
         [](Run& run) { return run.newOrderOverEarlierFailure(); }, true},
        {"late-logout-answer-after-logon",
         "her idle log-out is sent and the bank answers it 20 s late; meanwhile she types her PIN and is logged on "
         "again: the late answer leaves her new session as it is, and Kaffebrenneriet Torget's push then opens its "
         "pay screen and she pays it (simulated time)",
         [](Run& run) { return run.lateLogoutAnswerAfterLogon(); }, true},
        {"purchases",
         "the purchases tab's due list with its badges; an invoice paid and a web shop's order rejected from the "
         "drawer, an expired invoice removed; the merchants paid and the history with one by month, where a "
         "pending request is paid",
         [](Run& run) { return run.purchases(); }},
        {"pay-invoice", "an invoice opened from the due list and paid", [](Run& run) { return run.payInvoice(); }},
        {"push-merchant-accept",
         "a payment request's push accepted while logged out is paid at once after the passcode",
         [](Run& run) { return run.pushMerchantAccept(); }},
        {"push-invoice-foreground",
         "an invoice push during another app's payment becomes a local notification",
         [](Run& run) { return run.inApp(InAppCase::invoicePush); }},
        {"watch-favourites",
         "with her watch near, she adds two favourites, removes a stored one and syncs; after a restart the list is "
         "the same",
         [](Run& run) { return run.watchFavourites("Success", false); }},
        {"watch-refuses", "the watch refuses the removal: the additions stay, the removal waits",
         [](Run& run) { return run.watchFavourites("Failure", false); }},
        {"watch-gone", "the watch goes away after the additions: the loader comes down",
         [](Run& run) { return run.watchFavourites("Success", true); }},
        {"watch-templates", "quick messages added, one removed, synced with the watch",
         [](Run& run) { return run.watchTemplates(); }},
        {"watch-maximum",
         "999 typed, a fourth digit refused, an amount above her own limit refused, a lower one synced and stored",
         [](Run& run) { return run.watchMaximum(); }},
        {"watch-login", "the watch asks her to log on while the app is open",
         [](Run& run) { return run.watchLogin(); }},
        {"loyalty",
         "her memberships (through a test opener: no screen opens them): joins one with her member ID, changes "
         "another's ID, deletes both in one request",
         [](Run& run) { return run.loyalty(); }},
        {"profile", "from her photo to her profile: a new e-mail address, invoices switched, a new profile photo",
         [](Run& run) { return run.profileJourney(); }},
        {"logout", "the profile's log-out lands on the passcode screen",
         [](Run& run) { return run.logOutFromProfile(); }},
        {"profile-delete",
         "with a watch template stored, she deletes her profile: the watch is told, the phone forgets her, the app "
         "starts on the walkthrough, and nothing of hers leaves the phone afterwards",
         [](Run& run) { return run.profileDelete(false); }},
        {"profile-delete-refused", "the bank does not confirm the deletion: the phone is wiped, she is told",
         [](Run& run) { return run.profileDelete(true); }},
        {"profile-delete-no-answer",
         "the app is killed right after her tap on Delete, before the call reaches the bank: the next start wipes "
         "the phone and tells her the bank did not confirm; the bank still holds her",
         [](Run& run) { return run.profileDeleteNoAnswer(); }},
        {"profile-photo-remove",
         "she removes her new photo: the default picture and the photo menu's first form come back",
         [](Run& run) { return run.profilePhotoRemove(); }},
        {"invoice-switch-failed", "the bank refuses her invoice choice: the switch goes back and she is told",
         [](Run& run) { return run.invoiceSwitchFailed(); }},
        {"payout-known", "a payout account the bank already has for another customer: Done tells her so",
         [](Run& run) { return run.payoutKnown(); }},
        {"settings",
         "passcode change, fingerprint log-on off, an information page and one that cannot be loaded",
         [](Run& run) { return run.settingsJourney(); }},
    };
    // Handed out by reference, not as a copy, and the lookup below depends on that: it returns the
    // address of a row, which has to outlive the call. The table is a function-local static, so it
    // lives until the program's statics are destroyed, and since C++11 its first construction is
    // guarded even if two threads get here together. Returning the vector by value would make a
    // new set of rows for each call and leave every pointer from journeyNamed dangling as soon as
    // that function returned.
    return table;
}

// Finds the row whose name equals the given one and returns a pointer to it, without playing
// anything; the caller plays the journey by calling the row's lambda with a run. The pointer
// belongs to the static table: it must not be deleted, and it can be kept for as long as the
// program runs. Null means that no row has that name, so check it before use. For example,
// "pay-till" gives the row that plays TillOutcome::paid, and "pay-till-declined" the one that
// plays TillOutcome::declined.
const DeviceRun::Journey* DeviceRun::journeyNamed(const std::string& name) {
    // The reference in const auto& is needed, not just cheaper: with a plain auto each step would
    // copy the row into a local, and the address returned from the loop would point to a local
    // already gone. The loop goes through the rows in the order they are written, from
    // "registration" to "settings". A plain walk is enough for a list of this size, and a new row
    // is found without being entered in any second index.
    for (const auto& journey : journeys()) {
        // The std::string on the left makes this a comparison of characters, not of addresses,
        // however the row stores its name. The whole name has to match, with case and hyphens:
        // "send-money" does not stop at "send-money-timeout", "send" finds nothing, and neither
        // does "Balance", because the row is called "balance". The first match ends the search, so
        // if two rows shared a name the later one could not be reached by this lookup.
        if (name == journey.name) return &journey;
    }
    // Reached once all rows have been compared without a match. An empty name ends here too, since
    // no row has one; there is no default journey to fall back on. Null is the only sign of an
    // unknown name: nothing is printed or thrown here, so telling the user is left to the caller.
    return nullptr;
}

}  // namespace kesto::sim
