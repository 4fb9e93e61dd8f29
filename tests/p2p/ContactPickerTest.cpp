// The contact picker over the double: who can be picked in which mode, the
// typed-number lookup, the show-more toggle, the search field's limit and the
// business search's debounce and dropped replies.
#include <gtest/gtest.h>

#include <functional>

#include "SendMoneyFixture.h"

#include "backend/loyalty/P2BSearchBusinessUnitBL.h"
#include "model/Look.h"
#include "p2p/ContactListViewController.h"
#include "p2p/contacts/CustomerListCustomCellTableViewCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/AlertView.h"
#include "platform/Json.h"
#include "platform/ContactsStore.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/BackgroundExecutor.h"
#include "platform/LocationService.h"
#include "platform/ManualExecutor.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/Resources.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Storyboard.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::AddressBookPerson;

// Plays the group screen that receives the picked person in mode 4. It keeps each number in call
// order, so comparing the whole vector shows a missing, repeated or wrong callback alike.
class RecordingGroupEditor : public ContactListViewController_delagte {
public:
    std::vector<std::string> added;
    void addParticipant(const std::shared_ptr<P2pUser>& person) override {
        // A person without a number is recorded as an empty string, because reading an empty
        // optional directly would be undefined.
        added.push_back(person->strMobileNumber.value_or(""));
    }
};

// Each test opens the picker with open(), acts on it through type(), clearField() and pick(), and
// then looks at what stands over it, at the alert or at the recorded requests. A test that opens
// the picker more than once closes the earlier one first, since open() presents on the same root
// and overwrites the members below.
class ContactPickerTest : public SendMoneyFixture {
protected:
    // The base set-up comes first because `app` belongs to it. The executor and the address book
    // are replaced here, before a test can open a picker.
    void SetUp() override {
        SendMoneyFixture::SetUp();
        // Pictures of the people looked up are decoded only when a test asks.
        platform::BackgroundExecutor::setShared(std::make_shared<platform::ManualExecutor>());
        app->setIsP2bRequired(true);
        // The numbers are spelled differently on purpose: the tests pick "+47 481 23 456" as
        // 48123456, "0047 912 34 567" as 91234567 and "92 34 56 78" as 92345678. The number of
        // people counts too, since the show-more test expects five rows. Meg's number is the
        // customer's own. Changing an entry therefore changes several expectations below.
        platform::ContactsStore::setShared(std::make_shared<platform::ContactsStore>(
            std::vector<AddressBookPerson>{
                {"Ola", "Hansen", "", {"+47 481 23 456"}, {}},
                {"Kari", "Nordmann", "", {"0047 912 34 567"}, {}},
                {"Per", "Berg", "", {"92 34 56 78"}, {}},
                {"Lise", "Lund", "", {"41234567"}, {}},
                {"Meg", "Selv", "", {"98765432"}, {}},
            },
            platform::ContactsStore::Authorization::authorized));
    }

    // The tests use mode 1 for sending, 2 for requesting, 3 for a watch favourite and 4 for a
    // group member. Mode and callback are set before the picker is presented, and run() follows,
    // so the caller gets a picker that is already on screen.
    std::shared_ptr<ContactListViewController> open(int mode) {
        picker = ui::Storyboard::storyboardWithName(kMainStoryboard)
                     ->instantiate<ContactListViewController>(kContactListViewController);
        picker->setRequestMoneyScreenType(mode);
        if (mode == 4) picker->setCallbackContactList(editor);
        pickerFlow = ui::NavigationController::withRoot(picker);
        root->presentViewController(pickerFlow, true);
        run();
        return picker;
    }
    // Feeds the text one char at a time, so the field handles each as a keystroke of its own; the
    // length limit and the debounce tests depend on that. A char is one byte, so the text has to
    // be plain ASCII: a letter such as "å" would arrive in two halves.
    void type(const std::string& text) {
        for (char c : text) picker->textFieldSearch()->insertText(std::string(1, c));
    }
    // Empties the field by deleting backwards, as a user would, so the picker sees each edit. The
    // loop relies on every deletion removing something.
    void clearField() {
        while (!picker->textFieldSearch()->text().empty()) picker->textFieldSearch()->deleteBackward();
    }
    // Picks the first row of the first section whose person has `number`.
    void pick(const std::string& number) {
        // The search runs over the lists behind the table and the selection calls the delegate
        // method directly, so the row need not be scrolled into view.
        const auto& sections = picker->retriveAllContact()->arrContactCategory;
        for (size_t s = 0; s < sections.size(); ++s)
            for (size_t r = 0; r < sections[s].rows.size(); ++r)
                if (auto p = ContactRows::person(sections[s].rows[r]); p && p->strMobileNumber == number) {
                    // Nothing reads `sections` after this call, so it does not matter if the
                    // selection rebuilds the lists. Returning at the first match also keeps a
                    // person who is listed in two sections from being picked twice.
                    picker->didSelectRowAtIndexPath(*picker->contactTable(), {static_cast<int>(s), static_cast<int>(r)});
                    run();
                    return;
                }
        // This failure is not fatal: the test goes on, and the expectations after the pick may
        // fail as well. The number in the message points to the real cause.
        ADD_FAILURE() << "no row for " << number;
    }
    // Gives the top screen of the navigation flow presented on the picker. The result is null when
    // nothing is presented and also when the presented screen is not a navigation controller, so a
    // null says that no flow was opened, not that nothing at all is there.
    std::shared_ptr<ui::ViewController> overPicker() const {
        auto flow = std::dynamic_pointer_cast<ui::NavigationController>(picker->presentedViewController());
        return flow ? flow->topViewController() : nullptr;
    }
    // Counts over all requests the backend has recorded so far, including those of the picker's
    // start-up. Callers take a count beforehand and compare the difference.
    size_t businessRequests() const {
        size_t n = 0;
        for (const auto& record : env.backend->records())
            if (record.path == "/p2bMobileWebService/saleUnit/searchWithLocation") ++n;
        return n;
    }

    // Set by open() and replaced by the next open(), so a test that needs the earlier picker has
    // to finish with it first.
    std::shared_ptr<ContactListViewController> picker;
    std::shared_ptr<ui::NavigationController> pickerFlow;
    // Googletest builds a new fixture object for each test, so the recorded numbers start empty
    // every time.
    std::shared_ptr<RecordingGroupEditor> editor = std::make_shared<RecordingGroupEditor>();
};

TEST_F(ContactPickerTest, OwnNumberIsRefusedInEveryModeWithoutAsking) {
    // The messages are named by their resource key and resolved in the loop, so a changed
    // translation does not break the test. The key for mode 3 is itself a sentence.
    const struct {
        int mode;
        const char* messageKey;
    } cases[] = {{1, "SEND_MONEY_TO_SELF_ERROR"},
                 {2, "CANNOT_REQUEST_FROM_OWN_ACCOUNT_TEXT"},
                 {3, "can not perform same mobile number"},
                 {4, "YOUARE_ALREADY_PARTICIPANT_THIS_GROUP_TEXT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        open(c.mode);
        // Cancel reads white on the teal bar.
        const auto look = picker->navigationItem().leftBarButtonItem()->titleTextAttributes(ui::ControlStateNormal);
        // A fatal check, because the next line reads the colour through the pointer and the
        // optional.
        ASSERT_TRUE(look && look->foregroundColor);
        EXPECT_EQ(*look->foregroundColor, ui::Color::whiteColor());
        // Counted anew in each round, so the later comparison covers this pick alone, whatever the
        // earlier rounds have sent.
        const size_t lookups = requestsTo("profile/searchP2PProfile").size();
        // Typing the surname first means that the row is picked from a filtered list, not from the
        // whole book.
        type("selv");
        run();
        pick("98765432");
        EXPECT_EQ(alertShown(), platform::Resources::main().text(c.messageKey));
        EXPECT_EQ(requestsTo("profile/searchP2PProfile").size(), lookups);
        EXPECT_EQ(overPicker(), nullptr);
        // The alert is dismissed and the picker closed before the next mode, because open()
        // presents on the same root again.
        ui::AlertCenter::shared().frontmost()->clickButtonAtIndex(0);
        picker->cancelButtonClicked();
        run();
    }
}

TEST_F(ContactPickerTest, WhatAPickedPersonLeadsToByMode) {
    // Sending to a person without a profile opens the amount entry; asking them is refused.
    open(1);
    // Per's number has no profile behind it. The same person is picked in mode 2 further down, so
    // only the mode accounts for the different outcome.
    pick("92345678");
    // The cast gives null for a missing flow as well as for a different screen, so the assertion
    // below covers both.
    auto amountScreen = std::dynamic_pointer_cast<InitiatePaymentViewController>(overPicker());
    ASSERT_TRUE(amountScreen);
    // The chosen mode travels with the person: paymentType is 1 here and 2 after the request
    // further down.
    EXPECT_EQ(amountScreen->objSeletedUser()->paymentType, 1);
    EXPECT_EQ(amountScreen->objSeletedUser()->enumAplicationNavigation, 1);
    EXPECT_EQ(requestsTo("profile/searchP2PProfile").size(), 1u);

    // The payment flow's end closes the picker.
    platform::NotificationCenter::defaultCenter().post("dismissviewValue");
    run();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    open(2);
    pick("92345678");
    EXPECT_EQ(overPicker(), nullptr);
    EXPECT_EQ(alertShown(), platform::Resources::main().text("UNREGISTERED_USER_MONEY_REQUEST"));
    // The refusal leaves the picker open, so once the alert is gone the next person is picked from
    // the same picker.
    ui::AlertCenter::shared().frontmost()->clickButtonAtIndex(0);
    pick("48123456");
    amountScreen = std::dynamic_pointer_cast<InitiatePaymentViewController>(overPicker());
    ASSERT_TRUE(amountScreen);
    EXPECT_EQ(amountScreen->objSeletedUser()->paymentType, 2);
    // A payment from outside the app closes the picker and what stands over it.
    dynamic_cast<ContactPickerScreen&>(*picker).cancelButtonClickedToHomeViewController();
    run();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A watch favourite is posted, a group member handed back; both close the picker.
    // The favourite is the person itself, posted without a sender.
    std::string posted;
    // Starts as a non-null pointer so that the check for nullptr below can only pass if the
    // observer has run and was given no sender.
    const void* sender = this;
    // Registered before the picker opens, so the post made during the pick is caught. The lambda
    // holds references to `posted` and `sender`, which are locals of this test.
    platform::NotificationCenter::defaultCenter().addObserver(this, "AddParticipant", nullptr, [&](const auto& n) {
        auto person = n.template userObject<P2pUser>("contactinfo");
        // Number and registration flag are joined into one string, for example "48123456 Y". A
        // missing flag would read "-", and a notification without a person leaves the string
        // empty, so each failure looks different.
        posted = person ? person->strMobileNumber.value_or("") + " " + person->strRegisterInP2P.value_or("-") : "";
        sender = n.sender;
    });
    open(3);
    pick("48123456");
    EXPECT_EQ(posted, "48123456 Y");
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The observer has to go before the test body ends, because a later post would write through
    // references to locals that no longer exist.
    platform::NotificationCenter::defaultCenter().removeObserver(this);

    open(4);
    pick("91234567");
    // Kari is stored as "0047 912 34 567", so this also shows that the group gets the eight-digit
    // form. Comparing the whole vector proves that she was handed over exactly once.
    EXPECT_EQ(editor->added, std::vector<std::string>{"91234567"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The picker's own ways of closing that nothing is wired to: the two cancels
// and the missing-access alert close it; another alert leaves it open.
TEST_F(ContactPickerTest, TheUnwiredCancelsAndTheAccessAlertCloseThePicker) {
    // The actions take the picker as a parameter and capture nothing, because each round opens a
    // new one.
    const struct {
        const char* name;
        std::function<void(ContactListViewController&)> act;
        bool closes;
    } cases[] = {
        {"cancel on a contact's detail",
         [](ContactListViewController& p) { p.cancelButtonclickOnContactDetail(); }, true},
        {"cancel", [](ContactListViewController& p) { p.cancelButtonclick(); }, true},
        {"the missing-access alert",
         [](ContactListViewController& p) {
             // The alert is built only to be passed to the handler and is not put on screen. The
             // handler gets the same button index in both alert cases, so the tag alone makes the
             // difference.
             auto alert = ui::AlertView::make("", "", {}, "OK", {});
             alert->setTag(ContactListViewController::kNoContactsAccessAlertTag);
             p.clickedButtonAtIndex(*alert, 0);
         },
         true},
        {"another alert",
         [](ContactListViewController& p) {
             auto alert = ui::AlertView::make("", "", {}, "OK", {});
             // Has to differ from kNoContactsAccessAlertTag, or this case would repeat the one
             // before it.
             alert->setTag(4711);
             p.clickedButtonAtIndex(*alert, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        // Makes sure the picker was up before the action, so that an empty root afterwards is the
        // action's doing.
        ASSERT_EQ(root->presentedViewController(), pickerFlow);
        c.act(*picker);
        run();
        EXPECT_EQ(root->presentedViewController() == nullptr, c.closes);
        // The case that leaves the picker open closes it here, so further cases can be added after
        // it.
        if (!c.closes) {
            picker->cancelButtonclick();
            run();
        }
    }
}

TEST_F(ContactPickerTest, ErasingStopsListeningAndEmptiesTheLists) {
    open(1);
    // The lists must have held something first, or the checks for emptiness after the erase would
    // pass without proving anything.
    ASSERT_FALSE(picker->retriveAllContact()->arrListOfConatct.empty());
    picker->eraseAllNotificationAndGlobalMemory();
    EXPECT_TRUE(picker->retriveAllContact()->arrListOfConatct.empty());
    EXPECT_TRUE(picker->retriveAllContact()->arrContactCategory.empty());
    // The end of a payment flow no longer reaches it.
    platform::NotificationCenter::defaultCenter().post("dismissviewValue");
    // Gives a queued dismissal the chance to happen. In the test by mode above, this same
    // notification followed by run() closes the picker.
    run();
    EXPECT_EQ(root->presentedViewController(), pickerFlow);
}

// The code-built person row: a round placeholder picture, the name over the number.
TEST_F(ContactPickerTest, TheCodeBuiltPersonRowHasARoundPictureAndTwoLines) {
    // Two heights show that the picture is centred by calculation: its middle must lie at 25 in
    // the 50-point row and at 32 in the 64-point one, which a fixed offset could not satisfy.
    const double heights[] = {50, 64};
    for (const double height : heights) {
        SCOPED_TRACE(height);
        auto row = CustomerListCustomCellTableViewCell::make("customer", 320, height);
        const auto picture = row->imgUser();
        ASSERT_NE(picture->image(), nullptr);
        EXPECT_EQ(picture->image()->name(), "user_small");
        // A radius of half the width together with equal sides makes a circle. Clipping is checked
        // as well, because a corner radius alone does not cut off an image's corners.
        EXPECT_EQ(picture->layer().cornerRadius * 2, picture->frame().width());
        EXPECT_EQ(picture->frame().width(), picture->frame().height());
        EXPECT_TRUE(picture->clipsToBounds());
        EXPECT_EQ(picture->frame().midY(), height / 2);
        EXPECT_EQ(row->lblName()->frame().maxY(), row->lblMobileNumber()->frame().y());
        EXPECT_GT(row->lblName()->frame().x(), picture->frame().maxX());
        EXPECT_LE(row->lblName()->frame().maxX(), 320);
        // The casts give the three views one common type, which the braced list needs for the loop
        // to deduce its element type.
        for (const auto& view :
             {std::static_pointer_cast<ui::View>(picture), std::static_pointer_cast<ui::View>(row->lblName()),
              std::static_pointer_cast<ui::View>(row->lblMobileNumber())})
            EXPECT_EQ(view->superview(), row->contentView());
    }
}

TEST_F(ContactPickerTest, ATypedUnknownNumberIsLookedUpListedAndPickedWithoutASecondLookup) {
    open(1);
    type("93456789");
    run();
    // Eight keystrokes lead to one lookup, not to one for each digit.
    ASSERT_EQ(requestsTo("profile/searchP2PProfile").size(), 1u);
    const auto& sections = picker->retriveAllContact()->arrContactCategory;
    ASSERT_FALSE(sections.empty());
    auto found = ContactRows::person(sections[0].rows.at(0));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->strMobileNumber, std::string("93456789"));
    // The person carries the mark that the lookup is done. The pick below opens the payment flow
    // while the request count stays at 1.
    EXPECT_TRUE(found->isSerchCompleted);
    EXPECT_FALSE(picker->isSearchValidNumber());
    EXPECT_FALSE(picker->isBusinessSearchPending()) << "the lookup stops the business search";

    pick("93456789");
    EXPECT_TRUE(std::dynamic_pointer_cast<InitiatePaymentViewController>(overPicker()));
    EXPECT_EQ(requestsTo("profile/searchP2PProfile").size(), 1u);
}

TEST_F(ContactPickerTest, ShowMoreShowsThreeRowsAndStaysExpandedForLongSearches) {
    open(1);
    auto table = picker->contactTable();
    // Collapsed, the first section shows three of the five people set up for this fixture; the
    // click below brings it to all five.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // The button tagged with the bare offset belongs to section 0, as the click shows by changing
    // that section's row count.
    auto toggle = std::dynamic_pointer_cast<ui::Button>(table->viewWithTag(ContactListViewController::kToggleTagOffset));
    ASSERT_TRUE(toggle);
    picker->btnLessAndMoreClick(*toggle);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(picker->retriveAllContact()->strShowMoreAndLess, RetriveAllContactsBL::showLessKey());

    // The field's content decides here, not the button: the toggle is not clicked again, yet the
    // show-less state is gone.
    type("e");  // one character: the expanded state ends
    EXPECT_EQ(picker->retriveAllContact()->strShowMoreAndLess, "");
}

// The section header as drawn: "Show more" in the light 12-point face, the
// button as wide as its title and 7 points from the header's right edge.
TEST_F(ContactPickerTest, TheShowMoreButtonIsSizedToItsTitleInItsFontAtTheRightEdge) {
    open(1);
    auto table = picker->contactTable();
    auto toggle = std::dynamic_pointer_cast<ui::Button>(table->viewWithTag(ContactListViewController::kToggleTagOffset));
    ASSERT_TRUE(toggle);
    auto header = toggle->superview();
    ASSERT_TRUE(header);
    const double width = header->bounds().width();
    const ui::DrawnPiece* title = nullptr;
    ui::Rect button;
    const auto pieces = ui::recordDrawing(*header);
    // Looks for the text drawn by the button itself, since the header's recording may hold pieces
    // of other views. `title` points into `pieces`, so that vector has to outlive the checks
    // below.
    for (const auto& piece : pieces)
        if (piece.view == toggle.get() && piece.kind == ui::DrawnPiece::Kind::Text) {
            title = &piece;
            button = piece.viewRect;
        }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, platform::Resources::main().text("SHOW_MORE_TEXT"));
    EXPECT_EQ(title->font.name, look::kLight);
    EXPECT_EQ(title->font.pointSize, 12);
    EXPECT_FALSE(title->ellipsized);
    // In a header 320 points wide, for example, the button would have to end at 313, give or take
    // half a point.
    EXPECT_NEAR(toggle->frame().maxX(), width - 7, 0.5) << "7 points from the right edge";
    // Bounds the button from above, with 4 points of slack over the drawn ink. The check that the
    // title is not ellipsized bounds it from below, so the button can be neither too wide nor too
    // narrow.
    EXPECT_LE(button.width(), title->ink.width() + 4) << "the button is as wide as its title";
    EXPECT_GE(title->ink.x(), button.x() - 0.5);
    EXPECT_LE(title->ink.maxX(), button.maxX() + 0.5);
}

// The loading row's spinner turns in the middle of the row, and a row's
// picture (a business logo too) is clipped to its round corner.
TEST_F(ContactPickerTest, TheLoadingSpinnerIsCentredAndRowPicturesAreRound) {
    auto loading = NoRecordFoundTableViewCell::create();
    // No table lays this cell out, so the test sizes both the cell and its content view, and does
    // so before the loader is shown. With a width of 320 the spinner's middle must be at 160.
    loading->setFrame({0, 0, 320, ContactListViewController::kRowHeight});
    loading->contentView()->setFrame({0, 0, 320, ContactListViewController::kRowHeight});
    loading->showActivityLoader();
    EXPECT_NEAR(loading->loaderAcitvity->frame().midX(), 160, 0.5);
    auto row = ContactListTableViewCell::create();
    EXPECT_EQ(row->mechantUserImage->layer().cornerRadius, 15);
    EXPECT_TRUE(row->mechantUserImage->clipsToBounds());
}

TEST_F(ContactPickerTest, AClearedFieldShowsTheWholeBookAgain) {
    // Mode 1 starts with the show-more section, the other two with a letter. That letter comes
    // from the first names: Kari sorts before Lise, Meg, Ola and Per, giving "K", whereas surnames
    // would start with "B" for Berg.
    const struct {
        int mode;
        std::string firstKey;
    } cases[] = {{1, RetriveAllContactsBL::showMoreKey()}, {2, "K"}, {4, "K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        open(c.mode);
        type("kari");
        // Proves that the filter was in force, so the first key checked below really comes from
        // clearing the field.
        ASSERT_EQ(picker->retriveAllContact()->arrContactCategory[0].rows.size(), 1u);
        clearField();
        run();
        EXPECT_EQ(picker->retriveAllContact()->arrContactCategory[0].key, c.firstKey);
        picker->cancelButtonClicked();
        run();
    }
}

TEST_F(ContactPickerTest, TheSearchFieldTakesThirtyCharacters) {
    open(2);
    // The last five of the 35 characters are refused one by one, and the thirty already typed stay
    // as they are.
    type(std::string(35, 'x'));
    EXPECT_EQ(picker->textFieldSearch()->text().size(), 30u);
    // The limit must hold back only insertions: a full field still accepts a deletion and goes
    // from 30 to 29.
    EXPECT_TRUE(picker->textFieldSearch()->deleteBackward());
    EXPECT_EQ(picker->textFieldSearch()->text().size(), 29u);
}

TEST_F(ContactPickerTest, BusinessSearchWaitsForTypingToStop) {
    // In these tests status 4 is a granted location permission and 2 a refused one.
    platform::LocationService::shared()->setAuthorizationStatus(4);
    app->setCurrentCoordinate({59.913868, 10.752245});
    open(1);
    // Lets the start-up search go out before the count is taken, or it would be mistaken for the
    // typed one.
    advance(1.1);  // the nearby businesses of the start-up
    const size_t before = businessRequests();
    type("piz");
    // The clock stands at 0.9 seconds after the last keystroke, short of the one-second wait. The
    // 0.2 added below make 1.1, which is past it.
    platform::MainLoop::main().advance(0.9);
    run();
    EXPECT_EQ(businessRequests(), before) << "not before a second has passed";
    advance(0.2);
    ASSERT_EQ(businessRequests(), before + 1) << "one request for three keystrokes";
    std::string body;
    // The loop runs to the end, so `body` holds the latest matching request, the typed search, and
    // not the one from the start-up.
    for (const auto& record : env.backend->records())
        if (record.path == "/p2bMobileWebService/saleUnit/searchWithLocation") body = record.body;
    EXPECT_NE(body.find(R"("searchString":"piz")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("latitude":"59.913868")"), std::string::npos) << body;
}

TEST_F(ContactPickerTest, WithoutLocationTheBusinessRowLeadsToTheSettings) {
    // The position is known in both rounds, so the permission alone decides what the row shows and
    // does.
    app->setCurrentCoordinate({59.913868, 10.752245});
    for (const bool permitted : {false, true}) {
        SCOPED_TRACE(permitted ? "location permitted" : "location refused");
        platform::LocationService::shared()->setAuthorizationStatus(permitted ? 4 : 2);
        // The list of opened addresses belongs to the shared application and carries over from
        // round to round, so only its growth is compared.
        const size_t opened = ui::Application::shared()->openedURLs().size();
        open(1);
        // Matches nobody in the address book, and the 1.1 seconds that follow take the business
        // search past its wait.
        type("zzzz");
        advance(1.1);
        const auto& sections = picker->retriveAllContact()->arrContactCategory;
        ASSERT_EQ(sections.size(), 2u);
        ASSERT_EQ(sections[1].rows.size(), 1u);
        ASSERT_EQ(*ContactRows::text(sections[1].rows[0]), ContactRows::kNoRecordBusiness);
        auto cell = std::dynamic_pointer_cast<NoRecordFoundTableViewCell>(picker->contactTable()->cellForRowAtIndexPath({1, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->noRecordFoundLable->text(), platform::Resources::main().text("NO_ENTRIES_TEXT"));
        EXPECT_EQ(cell->locationAcessLinkLable->isHidden(), permitted);
        EXPECT_EQ(cell->userInteractionEnabled(), !permitted);
        // Calling the delegate method directly bypasses the cell's disabled interaction, so this
        // also checks that the handler itself opens nothing when location is permitted.
        picker->didSelectRowAtIndexPath(*picker->contactTable(), {1, 0});
        EXPECT_EQ(ui::Application::shared()->openedURLs().size(), opened + (permitted ? 0 : 1));
        picker->cancelButtonClicked();
        run();
    }
}

TEST_F(ContactPickerTest, OnlyAnswersForTheTextInTheFieldAreShown) {
    open(1);
    auto business = std::make_shared<P2BMerchantInfo>();
    business->saleUnitName = "Pizza";
    // The answer is handed to the picker directly, so the test decides when it arrives and does
    // not have to wait for the debounce.
    const BusinessSearchSection answer{RetriveAllContactsBL::businessKey(), {business}};
    // Returns a copy of the rows, which stays valid when the next answer rebuilds the sections.
    auto lastRows = [&] { return picker->retriveAllContact()->arrContactCategory.back().rows; };

    // An answer counts only when two things hold: the field has at least two characters, and the
    // text searched for equals the text in the field. The first case fails only the length, the
    // second only the equality.
    const struct {
        const char* field;
        const char* searched;
        bool shown;
    } cases[] = {
        {"p", "p", false},     // one character in the field
        {"piz", "pi", false},  // the field has moved on
        {"pi", "pi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        clearField();
        type(c.field);
        // Sets the text the answer belongs to, so the second case can pretend that the search went
        // out for "pi" before the "z" was typed.
        picker->p2bSearchBusiness()->strSearchUnit = c.searched;
        picker->webserviceResponce(answer, ServiceTag::searchSaleUnitWithLocation);
        ASSERT_FALSE(lastRows().empty());
        // Compares pointers, so a match means that this very merchant is in the row. A row without
        // a merchant counts as not shown.
        EXPECT_EQ(ContactRows::business(lastRows()[0]) == business, c.shown);
    }
    EXPECT_EQ(picker->retriveAllContact()->arrContactCategory.back().key, RetriveAllContactsBL::businessKey())
        << "the business section stays last";
}

// A serial number the reply gives unusably (null, a flag, a list, "NaN")
// is left out of the business line, as each reader of a merchant takes it:
// never "#NaN" or a lone "#".
TEST_F(ContactPickerTest, ABusinessLineShowsTheSerialNumberOnlyWhenTheReplyGaveOne) {
    // `serial` is raw JSON pasted into the entry, so the quotes matter: "10001" as a string and
    // 10001 as a number are separate cases with the same line. The sale unit's name is in the
    // entry too, but the line shows the company name.
    const struct {
        const char* serial;  // JSON
        const char* shown;
    } cases[] = {{R"("10001")", "#10001, Fjellkaffe AS"}, {"10001", "#10001, Fjellkaffe AS"},
                 {R"("NaN")", "Fjellkaffe AS"},           {R"("nan")", "Fjellkaffe AS"},
                 {"null", "Fjellkaffe AS"},               {"\"(null)\"", "Fjellkaffe AS"},
                 {"true", "Fjellkaffe AS"},               {"[10001]", "Fjellkaffe AS"},
                 {R"({"n":1})", "Fjellkaffe AS"}};
    for (const auto& c : cases) {
        const auto entry = platform::Json::read(std::string(R"({"companyName":"Fjellkaffe AS","saleUnitName":"Torggata",)") +
                                                R"("serialNumber":)" + c.serial + "}")
                               .value.value();
        auto fromDetails = std::make_shared<P2BMerchantInfo>();
        fromDetails->writeToObject(entry, std::nullopt);
        // A merchant can be read from a reply in two ways, and both have to treat every serial
        // alike, so each case runs through both readers and the same cell code.
        for (const auto& merchant : {P2BSearchBusinessUnitBL::merchantFromEntry(entry), fromDetails}) {
            auto cell = ContactListTableViewCell::create();
            cell->updateP2BMerchantCell(merchant);
            EXPECT_EQ(cell->userMerchantIdentifierlable->text(), c.shown) << c.serial;
        }
    }
}

}  // namespace
}  // namespace kesto::testing
