// What must outlive an end of the app, read off made-up histories: the
// orders the bank was asked to pay, in the phone's record on the disk after
// every end; and a deletion the bank did not record, told her by the start
// that wipes her (or the next one) until she answers its alert.
#include "sim/explore/Invariants.h"
#include "sim/device/JourneyCustomer.h"
#include "tests/explore/HistoryCase.h"
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

constexpr const char* kHotelApp = "bryggen-app-1";
constexpr const char* kCafeApp = "fjordkafe-app-2";

// The hotel's order A1 paid at step 3 and in the record read after the end
// at step 5; her deletion confirmed at step 8 in the second start, which the
// bank never recorded: the killed start drew the walkthrough and told her,
// the third drew it and told her again, and she answered it there.
ExploredHistory endsWell() {
    ExploredHistory h;
    h.herNumber = kHerNumber;
    h.life = 3;
    h.ordersAsked = {{kHotelApp, "A1", 3}};
    h.storedAtEnds = {{5, 1, {{kHotelApp, "A1"}}}, {8, 1, {{kHotelApp, "A1"}}}};
    h.appEnds = {5, 8};
    h.deletionsConfirmed = {8};
    h.deletionsConfirmedIn = {{8, 2}};
    h.walkthroughs = {{2, 8}, {3, 9}};
    h.deletionNotices = {{2, 8, false}, {3, 9, true}};
    h.settled = true;
    return h;
}

// She never answered the alert: the second start told her, the third drew
// the walkthrough and nothing more.
void thirdStartSilent(ExploredHistory& h) { h.deletionNotices = {{2, 8, false}}; }

using Case = HistoryCase;

class AcrossEnds : public ::testing::TestWithParam<Case> {};

TEST_P(AcrossEnds, TellsWhatTheHistoryBreaks) { expectFindsOnly(endsWell(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    History, AcrossEnds,
    ::testing::Values(
        Case{"endsWell", [](ExploredHistory&) {}, nullptr},
        // The record held in memory alone: the disk has nothing of it.
        Case{"recordNotOnTheDisk", [](ExploredHistory& h) { h.storedAtEnds[1].kept.clear(); },
             "order forgotten at an end"},
        Case{"anotherOrderKept", [](ExploredHistory& h) { h.storedAtEnds[0].kept = {{kHotelApp, "A2"}}; },
             "order forgotten at an end"},
        Case{"theSameOrderIdOfAnotherApp", [](ExploredHistory& h) { h.storedAtEnds[0].kept = {{kCafeApp, "A1"}}; },
             "order forgotten at an end"},
        // The bank received the call after the record was read.
        Case{"askedAfterTheEnd",
             [](ExploredHistory& h) {
                 h.storedAtEnds[0] = {5, 0, {}};
                 h.storedAtEnds[1] = {8, 0, {}};
             },
             nullptr},
        // The record lets an entry go a week after its last change; a clock
        // set back dates it afresh, earlier than the call.
        Case{"clockSetBackSinceTheCall",
             [](ExploredHistory& h) {
                 h.clockMoves = {{4, -5}};
                 h.storedAtEnds[0].kept.clear();
             },
             nullptr},
        Case{"clockForwardNearlyAWeekSinceTheCall",
             [](ExploredHistory& h) {
                 h.clockMoves = {{4, 72}, {4, 72}, {4, 12}};
                 h.storedAtEnds[0].kept.clear();
             },
             nullptr},
        Case{"clockForwardTwoDaysSinceTheCall",
             [](ExploredHistory& h) {
                 h.clockMoves = {{4, 48}};
                 h.storedAtEnds[0].kept.clear();
             },
             "order forgotten at an end"},
        Case{"clockSetBackBeforeTheCall",
             [](ExploredHistory& h) {
                 h.clockMoves = {{2, -5}};
                 h.storedAtEnds[0].kept.clear();
             },
             "order forgotten at an end"},
        Case{"nextStartSilent", thirdStartSilent, "unconfirmed deletion untold"},
        Case{"bankDeletedHer",
             [](ExploredHistory& h) {
                 thirdStartSilent(h);
                 h.deletedAt = 8;
             },
             nullptr},
        // Her new profile's deletion: the bank's record of the first says nothing of it.
        Case{"newProfileNotDeletedAtTheBank",
             [](ExploredHistory& h) {
                 thirdStartSilent(h);
                 h.deletedAt = 5;
                 h.registeringAgainAt = 6;
             },
             "unconfirmed deletion untold"},
        Case{"newProfileDeletedAtTheBank",
             [](ExploredHistory& h) {
                 thirdStartSilent(h);
                 h.deletedAt = 5;
                 h.registeringAgainAt = 6;
                 h.deletedAgainAt = 8;
             },
             nullptr},
        // Answered in the start that wiped her: nothing is owed after.
        Case{"answeredInTheRunningApp", [](ExploredHistory& h) { h.deletionNotices = {{2, 8, true}}; }, nullptr},
        Case{"answeredOnlyInAnEarlierStart",
             [](ExploredHistory& h) { h.deletionNotices = {{1, 4, true}, {2, 8, false}}; },
             "unconfirmed deletion untold"},
        // Told, its alert taken away, and no start after: the app owes it to a start to come.
        Case{"toldAndNoStartSince",
             [](ExploredHistory& h) {
                 thirdStartSilent(h);
                 h.walkthroughs = {{2, 8}};
                 h.life = 2;
             },
             nullptr},
        Case{"wipedWithoutTellingHer",
             [](ExploredHistory& h) {
                 h.deletionNotices.clear();
                 h.walkthroughs = {{2, 8}};
                 h.life = 2;
             },
             "unconfirmed deletion untold"},
        // The walkthrough of that start came before her confirmation (an earlier deletion's).
        Case{"walkthroughBeforeHerConfirmation",
             [](ExploredHistory& h) {
                 h.deletionNotices.clear();
                 h.walkthroughs = {{2, 4}};
                 h.life = 2;
             },
             nullptr},
        // A start ended before it chose its first screen told nothing, and owed nothing yet.
        Case{"startEndedBeforeItsFirstScreen", [](ExploredHistory& h) { h.walkthroughs = {{2, 8}}; },
             nullptr},
        Case{"startsStillOweIt",
             [](ExploredHistory& h) {
                 thirdStartSilent(h);
                 h.settled = false;
             },
             nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Whether a start still owes her the alert of a deletion the bank did not record.
struct OwedCase {
    const char* name;
    std::function<void(ExploredHistory&)> change;
    bool owed;
};

class DeletionUntold : public ::testing::TestWithParam<OwedCase> {};

TEST_P(DeletionUntold, WhileTheBankHasHerAndSheDidNotAnswer) {
    ExploredHistory history = endsWell();
    GetParam().change(history);
    EXPECT_EQ(unconfirmedDeletionUntold(history), GetParam().owed);
}

INSTANTIATE_TEST_SUITE_P(
    History, DeletionUntold,
    ::testing::Values(OwedCase{"answered", [](ExploredHistory&) {}, false},
                      OwedCase{"shownNotAnswered", thirdStartSilent, true},
                      OwedCase{"neverShown", [](ExploredHistory& h) { h.deletionNotices.clear(); }, true},
                      OwedCase{"deletedAtTheBank",
                               [](ExploredHistory& h) {
                                   h.deletionNotices.clear();
                                   h.deletedAt = 8;
                               },
                               false},
                      OwedCase{"noDeletion",
                               [](ExploredHistory& h) {
                                   h.deletionsConfirmed.clear();
                                   h.deletionsConfirmedIn.clear();
                                   h.deletionNotices.clear();
                               },
                               false}),
    [](const ::testing::TestParamInfo<OwedCase>& info) { return std::string(info.param.name); });

// Seeds where the app ends between her confirmed deletion and her OK on the
// alert that the bank did not confirm it: each plays its story, in order,
// with nothing found.
struct DeletionEndSeed {
    uint64_t seed;
    std::vector<std::string> story;  // parts of events, in the order played
};

class DeletionEnds : public ::testing::TestWithParam<DeletionEndSeed> {};

TEST_P(DeletionEnds, AreToldAtTheNextStart) {
    const auto events = playWithoutFindings(GetParam().seed);
    auto at = events.begin();
    for (const auto& part : GetParam().story) {
        at = std::find_if(at, events.end(), [&](const std::string& event) { return event.find(part) != std::string::npos; });
        ASSERT_NE(at, events.end()) << "the seed no longer plays: " << part;
        ++at;
    }
}

constexpr const char* kTold = "the app tells her the bank did not confirm her profile's deletion";

INSTANTIATE_TEST_SUITE_P(
    Seeds, DeletionEnds,
    ::testing::Values(
        // Killed as her Delete is pressed, before its call leaves the phone.
        DeletionEndSeed{52, {"the phone kills the app as she presses Delete", "she opens the app", kTold}},
        // The bank refused at once and the running app told her; killed before her OK.
        DeletionEndSeed{100,
                        {"the bank refuses with 500, doing nothing", kTold, "the phone kills the app", "she opens the app",
                         kTold, "she taps alert button \"OK\""}}),
    [](const ::testing::TestParamInfo<DeletionEndSeed>& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace kesto::sim
