// Sending money to a person and asking for money, from the amount screen to
// the double's record of the payment: the fee half a second after typing
// stops, Next registering the payment, the preview and the send; a payment
// that needs 3-D Secure; the faults the flow must not have.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/Look.h"
#include "SendMoneyFixture.h"
#include "cards/PaymentSourceViewController.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"
#include "foundation/Utils/Amounts.h"
#include "p2p/MessageViewController.h"
#include "profile/MyProfileAccountViewController.h"
#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Storyboard.h"
#include "platform/Resources.h"
#include "shell/LoadingOverlay.h"
#include "shell/OutcomeHold.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiTestKit.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/server/p2p/P2pWorld.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

using platform::Value;
namespace ui = platform::ui;

// Adds the steps that the 3-D Secure tests share. The helpers do not set the threshold themselves:
// a test must set it in the double before calling them, because the payment is registered inside,
// when Next is pressed.
class SendMoneyFlowTest : public SendMoneyFixture {
protected:
    // Null when another screen is on top or no flow is open, so a test can assert on the result
    // directly.
    std::shared_ptr<D3SecureVerifyViewController> issuerPage() const {
        return std::dynamic_pointer_cast<D3SecureVerifyViewController>(topOfFlow());
    }
    // The fee is handed over as text, which lets a test make the double answer with something that
    // is no amount at all.
    void setFee(const char* fee) {
        env.backend->withWorld([&](sim::World& world) { world.p2p.surchargeFee = fee; });
    }
    // The preview of a payment of 6000 kr, registered (with a 3-D Secure
    // threshold of 5000 or less in the double) to need 3-D Secure.
    std::shared_ptr<PreviewViewController> previewOfASecuredPayment() {
        openAmountScreen(person(1));
        typeAmount("6000");
        amount->nextButtonClick();
        run();
        return preview();
    }
    // That payment confirmed on the preview: the issuer's page on top.
    std::shared_ptr<D3SecureVerifyViewController> payToTheIssuerPage() {
        // Without a preview there is nothing to confirm. Returning null lets the caller's
        // ASSERT_NE fail the test instead of a null pointer being followed here.
        if (!previewOfASecuredPayment()) return nullptr;
        preview()->makePayment();
        run();
        return issuerPage();
    }
};

TEST_F(SendMoneyFlowTest, TheAccountLineOfARequestOpensThePayoutAccountWithItsDottedNumber) {
    // The profile holds the eleven digits without dots. The account screen must get them split
    // after the fourth and the sixth digit, 1503, 27 and 48217.
    profile->setAccountNumber(std::string("15032748217"));
    openAmountScreen(person(2));
    amount->baseViewForAccountLabel()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    auto account = std::dynamic_pointer_cast<MyProfileAccountViewController>(topOfFlow());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->strAccountNumber(), "1503.27.48217");
}

// The message box is drawn as a frame she can see before she types: its edge
// is dark where the screen around it is light.
TEST_F(SendMoneyFlowTest, TheMessageBoxIsDrawnWithItsFrame) {
    openAmountScreen(person(1));
    const auto picture = ui::renderApplication(1);
    ASSERT_TRUE(picture);
    const auto box = amount->textviewMessage();
    // Half a point in from the left edge falls on the box's first column of pixels, and four
    // points to the left of the edge falls outside the box. Both are taken at half the box's
    // height, away from the corners.
    const ui::Point left = box->convertToWindow({0.5, box->bounds().height() / 2});
    const ui::Point outside = box->convertToWindow({-4, box->bounds().height() / 2});
    // Finds the pixel in a row-by-row buffer with four values to a pixel and adds up the first
    // three. In a picture 320 pixels wide, the point (10.5, 2) gives (2 * 320 + 10) * 4 = 2600.
    // With 8-bit channels the sum runs from 0 for black to 765 for white, so below 300 is dark and
    // above 600 is light.
    const auto shade = [&](ui::Point at) {
        const auto& p = picture->pixels();
        const auto i = (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(picture->pixelWidth()) +
                        static_cast<std::size_t>(at.x)) * 4;
        return p[i] + p[i + 1] + p[i + 2];
    };
    EXPECT_LT(shade(left), 300) << "no frame at the box's left edge";
    EXPECT_GT(shade(outside), 600) << "the screen around the box is not light";
}

// The message box is a control she can reach as drawn: the screen names the
// empty box with its placeholder, and her finger on it starts her message
// once an amount is typed (before that the box refuses her).
TEST_F(SendMoneyFlowTest, AFingerOnTheDrawnMessageBoxStartsHerMessageOnceAnAmountIsTyped) {
    const struct {
        const char* typed;
        bool editing;
    } cases[] = {{"", false}, {"100", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("amount \"") + c.typed + "\"");
        openAmountScreen(person(1));
        // With an empty text no key is pressed, so the first case leaves the amount untouched.
        typeAmount(c.typed);
        const auto box = amount->textviewMessage();
        // The search text spans two lines of the dump, including their indents, so the placeholder
        // has to stand directly inside the text box and not just somewhere on the screen.
        EXPECT_NE(ui::testing::dump().find("    text box\n      text \"" + text("ADD_MESSAGE_TEXT") + "\"\n"),
                  std::string::npos)
            << ui::testing::dump();
        // The tap must reach the box in both cases. Whether the box then starts editing is a
        // separate question, answered by the next two checks.
        EXPECT_TRUE(ui::testing::tapOnScreen(box));
        run();
        EXPECT_EQ(box->isFirstResponder(), c.editing);
        EXPECT_EQ(ui::testing::dump().find("text box (editing)") != std::string::npos, c.editing);
        // Closes the flow so that the root is free to present the next case's screen.
        root->dismissViewControllerAnimated(false);
        run();
    }
}

TEST_F(SendMoneyFlowTest, PayHundredWithFeeAndTheDoubleRecordsThePayment) {
    setFee("2.50");
    openAmountScreen(person(1));
    EXPECT_EQ(amount->navigationItem().title(), text("SEND_MONEY_TEXT"));
    EXPECT_EQ(amount->accountCardInfo()->text(), profile->strCardNumber().value_or(""));
    typeAmount("100");

    // The fee is asked for half a second after the last key, not before.
    advance(0.4);
    EXPECT_TRUE(requestsTo("payment/getSurchargeFeeBeforePayment").empty());
    EXPECT_TRUE(amount->lblSurchargefee()->isHidden());
    // 0.4 and 0.1 seconds make exactly the half second, so the request must go out at the boundary
    // itself and not some time later. The reply is already in when advance() returns, because it
    // ends with run().
    advance(0.1);
    const auto fee = requestsTo("payment/getSurchargeFeeBeforePayment");
    ASSERT_EQ(fee.size(), 1u);
    EXPECT_EQ(bodyText(fee[0], "transactionAmount"), "100");
    EXPECT_FALSE(amount->lblSurchargefee()->isHidden());
    // The double's "2.50" is shown with a comma, while the payment further down must send the fee
    // back as "2.50".
    EXPECT_EQ(amount->lblSurchargefee()->text(), text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 2,50");

    // The blanks around the word are there to be trimmed: the payment below must carry "Pizza"
    // alone.
    amount->textviewMessage()->setText("  Pizza  ");
    amount->nextButtonClick();
    run();
    // Two different calls are involved. getSurchargeFeeBeforePayment only asks for the fee while
    // she types; getSurchargeFee is sent by Next and registers the payment.
    const auto registered = requestsTo("payment/getSurchargeFee");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(bodyText(registered[0], "transactionAmount"), "100");
    ASSERT_NE(preview(), nullptr);
    EXPECT_NE(preview()->imgUser()->image(), nullptr) << "the person's picture or its placeholder";
    ASSERT_EQ(previewBubbles().size(), 1u);
    // The bubble shows the amount with two decimals, "100,00", although the requests carry "100"
    // as she typed it.
    EXPECT_EQ(previewBubbles()[0]->transactionHeaderlable()->text(), platform::format(text("READY_TO_SEND %@ kr"), "100,00"));
    EXPECT_EQ(preview()->lblTransactionFee()->text(), text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 2,50");

    preview()->makePayment();
    run();
    const auto paid = requestsTo("payment/makePaymentV02");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_TRUE(paid[0].problems.empty());
    // The mobile number is read from the fields the double has deciphered, whereas the amount and
    // the text are read straight from the request's body.
    EXPECT_EQ(paid[0].deciphered.at("receiverMobileNumber"), "91234567");
    EXPECT_EQ(bodyText(paid[0], "transactionAmount"), "100");
    EXPECT_EQ(bodyText(paid[0], "transactionText"), "Pizza");
    EXPECT_EQ(bodyText(paid[0], "authenticated3dsecure"), "false");
    EXPECT_EQ(bodyText(paid[0], "surchargeFee"), "2.50");
    EXPECT_NE(paid[0].reply.body.find(R"("errorCode":"9000")"), std::string::npos) << paid[0].reply.body;
    // The conversation with the person opens on top of the flow.
    auto conversation = std::dynamic_pointer_cast<MessageViewController>(topOfFlow());
    ASSERT_NE(conversation, nullptr);
}

TEST_F(SendMoneyFlowTest, ThreeDSecurePaymentIsSentOnlyAfterTheIssuerPageSaysOk) {
    // The threshold has to be in place before Next, since the payment is registered then. The
    // amount of 6000 is above 5000, so the issuer's page is needed.
    env.backend->withWorld([](sim::World& world) { world.p2p.threeDSecureFrom = 5000; });
    auto thePreview = previewOfASecuredPayment();
    ASSERT_NE(thePreview, nullptr);

    thePreview->makePayment();
    run();
    EXPECT_TRUE(requestsTo("payment/makePaymentV02").empty()) << "nothing is sent before the page";
    auto page = issuerPage();
    ASSERT_NE(page, nullptr);
    // The page's address is the one that registering the payment left in the person's transaction
    // history.
    EXPECT_EQ(page->d3SecureUrl(), amount->objSeletedUser()->objP2pTransactionHistory->str3dUrl.value_or(""));

    ASSERT_TRUE(sim::playCardPage(*page->webView3DSecure(), *env.backend));
    run();
    // The first payment request may appear only now, after the page's OK. It must say "true" for
    // 3-D Secure, where a payment below the threshold says "false".
    const auto paid = requestsTo("payment/makePaymentV02");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(bodyText(paid[0], "authenticated3dsecure"), "true");
    EXPECT_NE(paid[0].reply.body.find(R"("errorCode":"9000")"), std::string::npos) << paid[0].reply.body;
    EXPECT_NE(std::dynamic_pointer_cast<MessageViewController>(topOfFlow()), nullptr) << "the conversation opens";
}

TEST_F(SendMoneyFlowTest, AConfirmedPasscodeOpensTheIssuerPageForTheRegisteredPayment) {
    env.backend->withWorld([](sim::World& world) { world.p2p.threeDSecureFrom = 5000; });
    auto thePreview = previewOfASecuredPayment();
    ASSERT_NE(thePreview, nullptr);
    // The address is copied before the passcode is confirmed. The comparison below then shows that
    // the page opens for the payment already registered, not for one registered anew.
    const std::string address = amount->objSeletedUser()->objP2pTransactionHistory->str3dUrl.value_or("");
    ASSERT_FALSE(address.empty());

    // This is the preview's other way to the issuer's page: it is told that the passcode was
    // verified, and makePayment() is not called by the test.
    thePreview->passCodeVerifiedWithObject(nullptr, "1357");
    run();
    auto page = issuerPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->d3SecureUrl(), address);
    EXPECT_TRUE(requestsTo("payment/makePaymentV02").empty());
    // The page reports to the preview, which then sends the payment.
    ASSERT_TRUE(sim::playCardPage(*page->webView3DSecure(), *env.backend));
    run();
    const auto paid = requestsTo("payment/makePaymentV02");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(bodyText(paid[0], "authenticated3dsecure"), "true");
}

TEST_F(SendMoneyFlowTest, AfterTheIssuersOkThePageActsNoMoreAndTheLoaderShowsUntilTheAnswer) {
    env.backend->withWorld([](sim::World& world) { world.p2p.threeDSecureFrom = 5000; });
    auto page = payToTheIssuerPage();
    ASSERT_NE(page, nullptr);
    // There is no run() between the page's OK and the checks that follow. They look at the moment
    // when the payment has been started but its answer has not been handled.
    ASSERT_TRUE(sim::playCardPage(*page->webView3DSecure(), *env.backend));
    // The payment is on its way: the loader covers the page and Cancel is dead.
    EXPECT_NE(Utils::loadingOverlayViews().dimming, nullptr);
    EXPECT_FALSE(page->navigationItem().leftBarButtonItem()->isEnabled());
    EXPECT_FALSE(page->webView3DSecure()->userInteractionEnabled());
    // Calling the action directly goes past the disabled button, so the method itself has to do
    // nothing. If it closed the flow, the conversation could not be on top at the end.
    page->cancelButtonAction();
    // A second OK address from the issuer's page sends nothing more.
    sim::playCardPage(*page->webView3DSecure(), *env.backend);
    EXPECT_NE(Utils::loadingOverlayViews().dimming, nullptr) << "the page's own loads leave the loader alone";
    run();
    // Both OK addresses have been played by now, so a count of one shows that the second was
    // ignored.
    EXPECT_EQ(requestsTo("payment/makePaymentV02").size(), 1u);
    EXPECT_EQ(alertShown(), "");
    // Once the answer has been handled the loader must be gone, or it would cover the
    // conversation.
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MessageViewController>(topOfFlow()), nullptr) << "the conversation opens";
}

TEST_F(SendMoneyFlowTest, ThreeDSecureFailureSendsNoPayment) {
    env.backend->withWorld([](sim::World& world) {
        world.p2p.threeDSecureFrom = 5000;
        world.p2p.threeDSecureOutcome = "Failed";
    });
    auto page = payToTheIssuerPage();
    ASSERT_NE(page, nullptr);
    // The failed verification is loaded like any page; nothing is reported,
    // and the customer leaves with Cancel, which closes the payment flow.
    ASSERT_TRUE(sim::playCardPage(*page->webView3DSecure(), *env.backend));
    run();
    // It must be the very same page object, neither closed nor replaced by a new one.
    EXPECT_EQ(issuerPage(), page);
    page->cancelButtonAction();
    run();
    // The root presents nothing any more, so the whole flow is gone and not just the page.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(requestsTo("payment/makePaymentV02").empty());
}

TEST_F(SendMoneyFlowTest, ALockedAmountOfAnySizeEnablesNextAndTheMessageBox) {
    // The opener's exact amount is tested, not its display form with a space
    // between the thousands.
    for (int kind : {3, 4, 5}) {
        // The amounts run from plain hundreds to thousands with decimals. The last is one that a
        // 32-bit float cannot hold: its steps are 1/64 at that size, so 131072.01 would become
        // 131072.015625.
        for (const char* preset : {"120", "1200", "1200.50", "131072.01"}) {
            SCOPED_TRACE(platform::format("kind %@ amount %@", std::to_string(kind), preset));
            auto who = person(kind);
            who->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
            // The opener's amount travels in the transaction history and must be there before the
            // screen opens. The screen is checked straight afterwards, and nothing is typed.
            who->objP2pTransactionHistory->strTransactionAmount = std::string(preset);
            openAmountScreen(who);
            // The expected text comes from the app's own conversion, so the test does not depend
            // on which space or decimal sign it uses.
            EXPECT_EQ(amount->txtFiledPrice()->text(), Utils::convertCurrencyToLocale(platform::Decimal::fromString(preset)));
            EXPECT_FALSE(amount->txtFiledPrice()->isEnabled());
            EXPECT_TRUE(amount->validateAmount());
            EXPECT_TRUE(amount->navigationItem().rightBarButtonItem()->isEnabled());
            // With the amount locked, the message is what she can still edit, so its box has the
            // focus from the start.
            EXPECT_TRUE(amount->textviewMessage()->isFirstResponder());
            root->dismissViewControllerAnimated(false);
            run();
        }
    }
}

TEST_F(SendMoneyFlowTest, ALockedAmountOfThousandsIsPaidAsTheOpenerGaveIt) {
    auto who = person(5);
    who->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    who->objP2pTransactionHistory->strTransactionAmount = std::string("1200.50");
    who->objP2pTransactionHistory->strRequestId = std::string("7003");
    openAmountScreen(who);
    amount->nextButtonClick();
    run();
    const auto registered = requestsTo("payment/getSurchargeFee");
    ASSERT_EQ(registered.size(), 1u);
    // The request must carry the opener's text with its point. The display form with a space and a
    // comma, which the field shows, must not reach the back end.
    EXPECT_EQ(bodyText(registered[0], "transactionAmount"), "1200.50");
    ASSERT_NE(preview(), nullptr);
    ASSERT_EQ(previewBubbles().size(), 1u);
    // The preview does use the display form: its bubble repeats the text of the amount field
    // unchanged.
    EXPECT_EQ(previewBubbles()[0]->transactionHeaderlable()->text(),
              platform::format(text("READY_TO_SEND %@ kr"), amount->txtFiledPrice()->text()));
}

TEST_F(SendMoneyFlowTest, ASettlementLooksTheMemberUpAndKeepsItsMessage) {
    const std::string message = "Betal tilbake #Hytta";
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "box emptied" : "box kept");
        // The checks below count requests exactly. Without clearing, the second pass would find
        // the lookup and the fee request of the first pass as well.
        env.backend->clearRecords();
        auto who = person(3);
        // Replaces the people tab origin that person() sets. The name is emptied too, so the name
        // shown on the screen has to come from the lookup.
        who->enumAplicationNavigation = 6;
        who->strUserName = std::string();
        who->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
        who->objP2pTransactionHistory->strTransactionAmount = std::string("250.00");
        who->objP2pTransactionHistory->strRequestId = std::string("5501");
        who->objP2pTransactionHistory->strMessage = message;
        openAmountScreen(who);
        const auto lookups = requestsTo("profile/searchP2PProfile");
        ASSERT_EQ(lookups.size(), 1u) << "the member is looked up";
        EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr) << "the loader went with the answer";
        EXPECT_NE(amount->lblName()->text(), text("UNKNOWN_CONTACT_TEXT")) << "the looked-up name is shown";
        EXPECT_EQ(amount->textviewMessage()->text(), message);
        EXPECT_TRUE(amount->textviewMessage()->isFirstResponder());
        EXPECT_TRUE(amount->accountCardInfo()->isHidden()) << "not on behalf of another member";
        // The clock has not been moved here. A typed amount waits half a second for its fee, but
        // this preset one is asked for as soon as the screen opens.
        EXPECT_EQ(requestsTo("payment/getSurchargeFeeBeforePayment").size(), 1u) << "the fee at once";
        if (emptied) amount->textviewMessage()->setText("");
        amount->nextButtonClick();
        run();
        ASSERT_NE(preview(), nullptr);
        // The test reads its own object, which the screen shares, so what Next stores in it is
        // visible here. An emptied box gives the default text instead of bringing the settlement's
        // message back.
        EXPECT_EQ(who->objP2pTransactionHistory->strMessage, emptied ? text("KESTO_TEXT") : message);
        root->dismissViewControllerAnimated(false);
        run();
    }
}

TEST_F(SendMoneyFlowTest, TheAmountScreensTextsTakeTheAppsFaces) {
    openAmountScreen(person(1));
    // Each row holds the font found on the opened screen and the one expected. Only the name and
    // the size are compared, so a difference in any other property of the font goes unnoticed.
    const struct {
        const char* text;
        platform::ui::Font font;
        platform::ui::Font expected;
    } texts[] = {
        {"name", amount->lblName()->font(), look::medium(18)},
        {"number", amount->lblMobileNumber()->font(), look::light(14)},
        {"amount", amount->txtFiledPrice()->font(), look::light(25)},
        {"message", amount->textviewMessage()->font(), look::light(14)},
        {"fee", amount->lblSurchargefee()->font(), look::book(12)},
        {"card line", amount->accountCardInfo()->font(), look::book(12)},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(t.font.name, t.expected.name);
        EXPECT_EQ(t.font.pointSize, t.expected.pointSize);
    }
}

TEST_F(SendMoneyFlowTest, MoneyRequestGoesStraightToTheRequest) {
    openAmountScreen(person(2));
    EXPECT_EQ(amount->navigationItem().title(), text("REQUEST_MONEY_TEXT"));
    typeAmount("250");
    // One second is well past the half-second delay, so a fee request that was merely waiting
    // would have gone out by now.
    advance(1);
    EXPECT_TRUE(requestsTo("payment/getSurchargeFeeBeforePayment").empty()) << "no fee for a request";
    amount->nextButtonClick();
    run();
    EXPECT_TRUE(requestsTo("payment/getSurchargeFee").empty()) << "a request is not registered";
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->lblPaymentInfo()->text(), text("MONEY_SENT_INFORMATION"));
    EXPECT_TRUE(preview()->lblTransactionFee()->isHidden());
    // The same makePayment() serves both kinds. For a person of kind 2 it must ask for the money
    // through requestPaymentV02.
    preview()->makePayment();
    run();
    const auto asked = requestsTo("payment/requestPaymentV02");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(bodyText(asked[0], "transactionAmount"), "250");
    // Nothing was written in the message box, so the default message for a request is sent.
    EXPECT_EQ(bodyText(asked[0], "transactionText"), text("REQUEST_MONEY_DEFAULT_MESSAGE"));
    // In a request the other person is the one who pays, so the number goes out as the sender's.
    // In a payment the same number is the receiver's.
    EXPECT_EQ(asked[0].deciphered.at("senderMobileNumber"), "91234567");
}

TEST_F(SendMoneyFlowTest, AmountIsSentExactlyAsTyped) {
    openAmountScreen(person(1));
    // The zeros in front would be lost if the amount were turned into a number and back. Both the
    // fee request and the registration must carry the three characters as they stand.
    typeAmount("007");
    advance(0.5);
    const auto fee = requestsTo("payment/getSurchargeFeeBeforePayment");
    ASSERT_EQ(fee.size(), 1u);
    EXPECT_EQ(bodyText(fee[0], "transactionAmount"), "007");
    amount->nextButtonClick();
    run();
    ASSERT_EQ(requestsTo("payment/getSurchargeFee").size(), 1u);
    EXPECT_EQ(bodyText(requestsTo("payment/getSurchargeFee")[0], "transactionAmount"), "007");
}

TEST_F(SendMoneyFlowTest, CommaAmountAsksNoFeeAndNextRefusesIt) {
    openAmountScreen(person(1));
    typeAmount("1,5");
    // Next is enabled for "1,5" all the same. The refusal comes only when it is pressed, as an
    // alert, and before anything is registered.
    EXPECT_TRUE(amount->navigationItem().rightBarButtonItem()->isEnabled());
    advance(1);
    EXPECT_TRUE(requestsTo("payment/getSurchargeFeeBeforePayment").empty());
    amount->nextButtonClick();
    run();
    EXPECT_EQ(alertShown(), text("INVALID_AMOUNT"));
    EXPECT_TRUE(requestsTo("payment/getSurchargeFee").empty());
}

TEST_F(SendMoneyFlowTest, EachKeyRestartsTheFeeDelayAndClearingHidesTheFee) {
    openAmountScreen(person(1));
    typeAmount("1");
    advance(0.3);
    typeAmount("0");
    advance(0.3);
    // 0.6 seconds have passed since the first key but only 0.3 since the second. Had the second
    // key not restarted the delay, the request would have gone out at 0.5.
    EXPECT_TRUE(requestsTo("payment/getSurchargeFeeBeforePayment").empty());
    // This brings the time since the last key to 0.5 seconds, and a single request goes out for
    // both keys together.
    advance(0.2);
    ASSERT_EQ(requestsTo("payment/getSurchargeFeeBeforePayment").size(), 1u);
    EXPECT_FALSE(amount->lblSurchargefee()->isHidden());
    // Two deletions empty the field, since "10" has two characters. An empty amount hides the fee
    // at once and disables Next.
    amount->txtFiledPrice()->deleteBackward();
    amount->txtFiledPrice()->deleteBackward();
    run();
    EXPECT_TRUE(amount->lblSurchargefee()->isHidden());
    EXPECT_FALSE(amount->navigationItem().rightBarButtonItem()->isEnabled());
}

TEST_F(SendMoneyFlowTest, OlderFeeReplyIsDropped) {
    openAmountScreen(person(1));
    typeAmount("10");
    // The typed amount sends the first of the three requests counted at the end, and with it the
    // screen has the fee object that the test uses below.
    advance(0.5);
    ASSERT_NE(amount->objSurchargeFee(), nullptr);
    // Two requests in flight; the older one answers last, with another fee.
    sim::BackendDouble::Fault slow;
    slow.setFields = {{"surchargeFee", Value("9.00")}};
    slow.delay = std::chrono::milliseconds(1000);
    // The fault applies to one request only, so the first direct call gets the late answer of 9.00
    // and the second is answered normally.
    slow.once = true;
    env.backend->setFault("GET_SURCHARGE_FEE_BEFORE_PAYMENT", slow);
    auto fee = amount->objSurchargeFee();
    fee->getSurChargeFeeBeforeinitiatePayment(amount->objSeletedUser()->requestFields());
    run();  // the double has it; its answer is still on the way
    // The fee is changed only after the double has taken the slow request. The newer request is
    // answered with 1.00 straight away, while the 9.00 is still a second off.
    setFee("1.00");
    fee->getSurChargeFeeBeforeinitiatePayment(amount->objSeletedUser()->requestFields());
    // Two seconds let the late answer arrive after the newer one. If it were not dropped, the
    // label would end on 9,00.
    advance(2);
    EXPECT_EQ(requestsTo("payment/getSurchargeFeeBeforePayment").size(), 3u);
    EXPECT_EQ(amount->lblSurchargefee()->text(), text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 1,00");
}

TEST_F(SendMoneyFlowTest, UnreadablePaymentReplySaysTheOutcomeIsUnknownBeforeMovingOn) {
    openAmountScreen(person(1));
    typeAmount("100");
    amount->nextButtonClick();
    run();
    ASSERT_NE(preview(), nullptr);
    sim::BackendDouble::Fault garbled;
    // The reply arrives, but it is not JSON, so nothing in it tells whether the bank took the
    // payment. That is why the customer is told the outcome is unknown and not that the payment
    // failed.
    garbled.rawBody = "<html>gateway</html>";
    garbled.once = true;
    env.backend->setFault("/p2pMobileWebService/payment/makePaymentV02", garbled);
    preview()->makePayment();
    run();
    EXPECT_EQ(alertShown(), text("PAYMENT_OUTCOME_UNKNOWN"));
    EXPECT_NE(std::dynamic_pointer_cast<MessageViewController>(topOfFlow()), nullptr) << "then the conversation";
}

// One way for the answer to a payment to go wrong, together with what she must be told. In the
// unknown cases the bank may have the money under way; a refusal is a clear answer and must not be
// reported as unknown.
struct UnclearAnswerCase {
    const char* name;
    sim::BackendDouble::Fault fault;
    bool unknown;  // else the standard message of the code
};

// GoogleTest finds this function by the type of its argument and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const UnclearAnswerCase& c, std::ostream* out) { *out << c.name; }

std::vector<UnclearAnswerCase> unclearAnswerCases() {
    sim::BackendDouble::Fault late;
    // 61000 milliseconds is one second more than the time-out, so the phone has given up before
    // this answer comes.
    late.delay = std::chrono::milliseconds(61000);  // past the 60-second time-out
    sim::BackendDouble::Fault serverError;
    serverError.status = 500;
    sim::BackendDouble::Fault notFound;
    notFound.status = 404;
    sim::BackendDouble::Fault dropped;
    dropped.dropConnection = true;
    sim::BackendDouble::Fault refused;  // the bank answered: the payment was refused
    refused.errorCode = Value("4011");
    return {
        {"time-out", late, true},
        {"HTTP 500", serverError, true},
        {"HTTP 404", notFound, true},
        {"connection lost", dropped, true},
        {"refused by the bank", refused, false},
    };
}

class APaymentWithoutAClearAnswerTest : public SendMoneyFlowTest,
                                        public ::testing::WithParamInterface<UnclearAnswerCase> {};

TEST_P(APaymentWithoutAClearAnswerTest, SaysItsOutcomeIsUnknown) {
    const UnclearAnswerCase& c = GetParam();
    openAmountScreen(person(1));
    typeAmount("100");
    amount->nextButtonClick();
    run();
    ASSERT_NE(preview(), nullptr);
    // The parameter is const and shared, so a copy is changed. With `once` set, the fault is used
    // up by the payment and does not touch later calls.
    auto fault = c.fault;
    fault.once = true;
    env.backend->setFault("/p2pMobileWebService/payment/makePaymentV02", fault);
    preview()->makePayment();
    run();
    // Only the time-out case needs this wait; the others have their answer after run(). The 61
    // seconds also cover the late reply itself, so it too has arrived before the checks.
    advance(61);
    // Exactly one request, also after the time-out: a payment sent again on its own could be paid
    // twice.
    EXPECT_EQ(requestsTo("payment/makePaymentV02").size(), 1u) << "the bank has the payment";
    if (c.unknown) {
        EXPECT_EQ(alertShown(), text("PAYMENT_OUTCOME_UNKNOWN"));
        EXPECT_NE(std::dynamic_pointer_cast<MessageViewController>(topOfFlow()), nullptr)
            << "then the conversation, where she can see whether it went through";
    } else {
        // A refusal must still say something, but not that the outcome is unknown.
        EXPECT_NE(alertShown(), text("PAYMENT_OUTCOME_UNKNOWN"));
        EXPECT_FALSE(alertShown().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, APaymentWithoutAClearAnswerTest, ::testing::ValuesIn(unclearAnswerCases()),
                         kesto::testing::ByCaseName{});

// While her payment is at the bank, from her Send until she is shown the
// outcome, it holds what comes from outside (pushes, links); every outcome
// lets go: paid, refused, unknown (an answer lost, or none before the phone's
// 60-second time-out), a request asked. The card issuer's page is part of
// her payment and holds while she is at it; its OK sends the payment, held
// until the outcome; a page that fails sends nothing and her leaving it ends
// the hold.
struct HeldPaymentCase {
    const char* name;
    // Without a value the double answers the payment normally.
    std::optional<sim::BackendDouble::Fault> fault;
    bool asks = false;
    // The card issuer's page comes first, with this outcome ("" for none).
    const char* issuerOutcome = "";
};

void PrintTo(const HeldPaymentCase& c, std::ostream* out) { *out << c.name; }

std::vector<HeldPaymentCase> heldPaymentCases() {
    // Builds a fault that is used once and lets the given function set the one property its case
    // is about. The faults are applied to makePaymentV02 only, so the case that asks for money has
    // none.
    auto answer = [](auto&& change) {
        sim::BackendDouble::Fault fault;
        fault.once = true;
        change(fault);
        return fault;
    };
    return {
        {"paid", std::nullopt},
        {"refused by the bank", answer([](auto& f) { f.errorCode = Value("4011"); })},
        {"unknown: 500", answer([](auto& f) { f.status = 500; })},
        {"unknown: connection lost", answer([](auto& f) { f.dropConnection = true; })},
        {"unknown: past the phone's time-out", answer([](auto& f) { f.delay = std::chrono::milliseconds(61000); })},
        {"a request asked", std::nullopt, true},
        {"the card issuer's page says OK", std::nullopt, false, "OK"},
        {"the card issuer's page fails", std::nullopt, false, "Failed"},
    };
}

class HerPaymentHoldsTest : public SendMoneyFlowTest, public ::testing::WithParamInterface<HeldPaymentCase> {};

TEST_P(HerPaymentHoldsTest, WhatComesFromOutsideUntilSheIsShownItsOutcome) {
    const HeldPaymentCase& c = GetParam();
    auto& hold = OutcomeHold::shared();
    // Looks at the first character of the text: for "" that is the closing zero, so the branch is
    // skipped and the payment goes without the issuer's page.
    if (*c.issuerOutcome) {
        const std::string outcome = c.issuerOutcome;
        env.backend->withWorld([&](sim::World& world) {
            world.p2p.threeDSecureFrom = 5000;
            world.p2p.threeDSecureOutcome = outcome;
        });
        auto page = payToTheIssuerPage();
        ASSERT_NE(page, nullptr);
        // One token exactly: the payment that began on the preview goes on at the page and must
        // not be counted twice.
        EXPECT_EQ(hold.liveTokens(), 1) << "her payment is under way at the issuer's page";
        sim::BackendDouble::Fault slow;
        // Three seconds keep the payment unanswered through the run() below, so the hold can be
        // seen while the bank still has it. The later advance(4) goes past the answer.
        slow.delay = std::chrono::milliseconds(3000);
        slow.once = true;
        env.backend->setFault("/p2pMobileWebService/payment/makePaymentV02", slow);
        ASSERT_TRUE(sim::playCardPage(*page->webView3DSecure(), *env.backend));
        run();
        EXPECT_EQ(hold.liveTokens(), 1) << "the page's OK sends her payment; after a failure she is still at the page";
        // After a failure no payment is sent, so no answer will come to end the hold. Only her
        // leaving the page ends it, and the slow fault stays unused.
        if (outcome != "OK") page->cancelButtonAction();
        advance(4);
        run();
        EXPECT_FALSE(hold.holding()) << "she was shown the outcome, or left the failed page";
        return;
    }
    // The second person is asked for money, the first paid.
    openAmountScreen(person(c.asks ? 2 : 1));
    typeAmount("100");
    amount->nextButtonClick();
    run();
    ASSERT_NE(preview(), nullptr);
    if (c.fault) env.backend->setFault("/p2pMobileWebService/payment/makePaymentV02", *c.fault);
    EXPECT_FALSE(hold.holding()) << "nothing is held before her Send";
    preview()->makePayment();
    // Checked before run(), so the hold must be taken within makePayment() itself. If it were
    // taken only when the request goes out, something from outside could come in between.
    EXPECT_TRUE(hold.holding()) << "her Send holds";
    run();
    // Goes past the 60-second time-out and the answer that is 61 seconds late, so each case has
    // reached its outcome.
    advance(61);
    EXPECT_FALSE(hold.holding()) << "she was shown the outcome";
    EXPECT_EQ(hold.liveTokens(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HerPaymentHoldsTest, ::testing::ValuesIn(heldPaymentCases()),
                         kesto::testing::ByCaseName{});

class AFeeThatIsNoAmountTest : public SendMoneyFlowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AFeeThatIsNoAmountTest, StopsThePaymentWithTheServerError) {
    const char* fee = GetParam();
    setFee(fee);
    openAmountScreen(person(1));
    typeAmount("100");
    advance(0.5);
    // The fee asked for while typing is the same bad text. It stops nothing yet, but the label
    // must not show it to her as "NaN".
    EXPECT_EQ(amount->lblSurchargefee()->text().find("NaN"), std::string::npos);
    amount->nextButtonClick();
    run();
    // The registration on Next brings the fee again, and there it does stop the payment: the flow
    // stays without a preview.
    EXPECT_EQ(preview(), nullptr) << "no preview offers the payment";
    EXPECT_EQ(alertShown(), text("SERVER_PROCESSING_ERROR"));
    EXPECT_TRUE(requestsTo("payment/makePaymentV02").empty());
}

// The three are plain letters, the text for "not a number", and a number far beyond the range of a
// double, which ends near 1.8e308. GoogleTest accepts only letters, digits and underscores in the
// names of cases, so each text goes through caseName().
INSTANTIATE_TEST_SUITE_P(Fees, AFeeThatIsNoAmountTest, ::testing::Values("abc", "NaN", "1e999999"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "Fee" + kesto::testing::caseName(info.param);
                         });

TEST_F(SendMoneyFlowTest, CardLineFollowsTheReloadedProfileAfterACardChange) {
    openAmountScreen(person(1));
    const std::string before = amount->accountCardInfo()->text();
    ASSERT_FALSE(before.empty());
    // A made-up number is put in the profile and shown, so the line visibly differs from the real
    // card. The original text can then come back only through a reload of the profile, which
    // paymentSourceUpdated() has to start.
    profile->setStrCardNumber(std::string("stale"));
    amount->updateCardandAccountInfo();
    ASSERT_EQ(amount->accountCardInfo()->text(), "stale");
    amount->paymentSourceUpdated();
    run();
    EXPECT_EQ(amount->accountCardInfo()->text(), before);
}

TEST_F(SendMoneyFlowTest, TheCardLineChangesTheCardAndFollowsTheNewDefaultAfterADelete) {
    openAmountScreen(person(1));
    ASSERT_NE(amount->cardimageView()->image(), nullptr) << "the card brand's picture";
    // The picture view takes the size of its image, so the card brand is neither stretched nor
    // squeezed.
    EXPECT_EQ(amount->cardimageView()->frame().size, amount->cardimageView()->image()->size());
    const std::string before = amount->accountCardInfo()->text();
    ASSERT_TRUE(ui::testing::tap(amount->baseViewForAccountLabel()));
    run();
    // The list opens in a navigation controller of its own, presented over the payment flow, so it
    // is not found on top of `flow`.
    auto listFlow = std::dynamic_pointer_cast<ui::NavigationController>(flow->presentedViewController());
    ASSERT_NE(listFlow, nullptr) << "the payment sources open over the amount";
    auto list = std::dynamic_pointer_cast<PaymentSourceViewController>(listFlow->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectScreen(), 2);
    const auto& cards = list->paymentSourceDetailsArray();
    ASSERT_EQ(cards.size(), 2u);
    // With exactly two cards, the default one is in row 0 or else in row 1.
    const int defaultRow = cards[0]->isDefaultCard ? 0 : 1;
    // She deletes the default card.
    ASSERT_TRUE(ui::testing::tap(list->navigationItem().rightBarButtonItem()));
    // The row is fetched after the list has been switched to editing by its right bar button,
    // since it is the row's check button that is tapped next.
    auto row = std::dynamic_pointer_cast<AddedPaymentSourceTableViewCell>(
        list->addCardTable()->cellForRowAtIndexPath({0, defaultRow}));
    ASSERT_TRUE(row && row->btnCheckCard());
    ASSERT_TRUE(ui::testing::tap(row->btnCheckCard()));
    // The toolbar button asks before it deletes, and answering the alert with its first button
    // carries the deletion out.
    ASSERT_TRUE(ui::testing::tap(list->toolbarButtons().at(0)));
    ASSERT_TRUE(ui::testing::answerAlert(0));
    run();
    ASSERT_EQ(list->paymentSourceDetailsArray().size(), 1u);
    // The line showed the default card, which is now deleted, so its text has to change without
    // the amount screen being opened again. The next check ties the new text to the reloaded
    // profile.
    EXPECT_NE(amount->accountCardInfo()->text(), before) << "the deleted card stays on the line";
    EXPECT_EQ(amount->accountCardInfo()->text(), profile->strCardNumber().value_or(""));
}

TEST_F(SendMoneyFlowTest, LimitAlertButtonsWorkForEveryKind) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        openAmountScreen(person(kind));
        typeAmount("100");
        // Set after typing and before Next, so the need for BankID is met at the moment of the
        // payment and not while the screen opens.
        profile->setIsForcedBankIDAuthenticationRequired(true);  // BankID needed first
        amount->nextButtonClick();
        run();
        auto alert = app->sharedAlertView();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), CustomerProfile::kAmountLimitAlertTag);
        EXPECT_TRUE(requestsTo("payment/getSurchargeFee").empty()) << "nothing registered";
        // The BankID button asks the back end for the BankID page.
        env.backend->clearRecords();
        alert->clickButtonAtIndex(1);
        run();
        ASSERT_FALSE(env.backend->records().empty()) << "the button did nothing";
        // The records were cleared before the button was pressed, so the last of them is what the
        // button led to.
        EXPECT_EQ(env.backend->records().back().path, "/p2pMobileWebService/utility/getBankIdURL");
        EXPECT_FALSE(profile->isPaymentProcessStart());
        // The profile lives on when the screen is closed, so the flag is put back before the
        // second pass opens its own screen.
        profile->setIsForcedBankIDAuthenticationRequired(false);
        root->dismissViewControllerAnimated(false);
        run();
    }
}

TEST_F(SendMoneyFlowTest, MessageRules) {
    openAmountScreen(person(1));
    auto box = amount->textviewMessage();
    // The amount is still empty here, so the box must refuse the focus.
    EXPECT_FALSE(box->becomeFirstResponder()) << "not while the amount test fails";
    typeAmount("50");
    ASSERT_TRUE(box->becomeFirstResponder());
    // 512 characters fill the box. They are set directly, without the check made on typing, and
    // the single letter that follows would make 513.
    box->setText(std::string(512, 'a'));
    EXPECT_FALSE(box->insertText("b"));
    EXPECT_EQ(alertShown(), text("MAX_LENGTH_OF_MESSAGE"));
    // Closes the first alert. Next must raise one with the same text below, and an alert left
    // standing would make that check pass by itself.
    app->sharedAlertView()->clickButtonAtIndex(0);
    // Several characters at once are let through; Next refuses the result.
    EXPECT_TRUE(box->insertText("bc"));
    // The message is now 514 characters long, so the length has to be checked again here, before
    // the payment is registered.
    amount->nextButtonClick();
    run();
    EXPECT_EQ(alertShown(), text("MAX_LENGTH_OF_MESSAGE"));
    EXPECT_TRUE(requestsTo("payment/getSurchargeFee").empty());
}

TEST_F(SendMoneyFlowTest, EmptyMessageBecomesTheDefaultOfItsKind) {
    openAmountScreen(person(1));
    typeAmount("20");
    amount->nextButtonClick();
    run();
    ASSERT_NE(preview(), nullptr);
    // The default text is written into the transaction history on Next; the payment has not been
    // sent at this point.
    EXPECT_EQ(amount->objSeletedUser()->objP2pTransactionHistory->strMessage, text("KESTO_TEXT"));
}

// A business picked in the search: its logo (or the business picture), the
// paying card with its brand, and the card line that changes the card.
TEST_F(SendMoneyFlowTest, TheMerchantRoadShowsTheLogoAndTheCardAndTheCardLineOpensThePaymentSources) {
    struct Case {
        const char* name;
        int64_t logoId;
        bool logoFetched;
    } cases[] = {{"with a logo", 301, true}, {"without a logo", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto business = std::make_shared<P2BMerchantInfo>();
        business->saleUnitId = "8001";
        business->serialNumber = "10001";
        business->saleUnitName = "Fjellkaffe Torggata";
        business->companyName = "Fjellkaffe AS";
        business->merchantImage.logoId = c.logoId;
        business->merchantImage.updatedOn = "01.02.2026 09:00:00:000";
        // Without a logo both the id and the address are empty, and the screen must then show the
        // standard business picture.
        business->merchantImage.logoUrl = c.logoId ? "301/01022026090000000" : "";
        business->setStatus(100);
        auto payment = std::make_shared<P2BTransactionBMO>();
        payment->merchant = business;
        payment->enumAplicationNavigation = 1;
        // Opened by hand because this road hands the screen a transaction with its merchant, where
        // openAmountScreen() hands it a person. `amount` and `flow` are still set, so TearDown
        // releases them as usual.
        amount = ui::Storyboard::storyboardWithName(kMainStoryboard)
                     ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
        amount->setTransactionProcess(payment);
        flow = ui::NavigationController::withRoot(amount);
        root->presentViewController(flow, false);
        run();

        auto logo = amount->imgUser();
        if (c.logoFetched) {
            // The logo may need more than one round of the main loop to be fetched, so the test
            // waits for a picture, with a limit of 30. The standard picture is available at once
            // in the other case.
            ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return logo->image() != nullptr; }, 30));
            EXPECT_NE(logo->image()->name(), "icnbusinessmain") << "the business's own logo";
        } else {
            ASSERT_NE(logo->image(), nullptr);
            EXPECT_EQ(logo->image()->name(), "icnbusinessmain");
        }
        ASSERT_NE(amount->cardimageView()->image(), nullptr) << "the card brand's picture";
        EXPECT_EQ(amount->cardimageView()->frame().size, amount->cardimageView()->image()->size());
        EXPECT_EQ(amount->accountCardInfo()->text(), profile->strCardNumber().value_or(""));

        ASSERT_TRUE(ui::testing::tap(amount->baseViewForAccountLabel()));
        run();
        auto listFlow = std::dynamic_pointer_cast<ui::NavigationController>(flow->presentedViewController());
        ASSERT_NE(listFlow, nullptr) << "the payment sources open over the amount";
        auto list = std::dynamic_pointer_cast<PaymentSourceViewController>(listFlow->topViewController());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->selectScreen(), 2);
        // The payment sources are closed first and then the flow beneath them, so the next case
        // starts with nothing presented over the root.
        flow->dismissViewControllerAnimated(false);
        root->dismissViewControllerAnimated(false);
        run();
    }
}

TEST_F(SendMoneyFlowTest, CancelClosesTheFlow) {
    openAmountScreen(person(1));
    typeAmount("20");
    amount->navigationItem().leftBarButtonItem()->fire();
    // The clock has not moved since "20" was typed, so the fee timer was still waiting when Cancel
    // was pressed. One second would have let it fire.
    advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(requestsTo("payment/getSurchargeFeeBeforePayment").empty()) << "the pending fee timer went with it";
}

}  // namespace
}  // namespace kesto::testing
