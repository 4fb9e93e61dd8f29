#pragma once
// The deletion of her profile on this phone: one function that the profile
// screen runs when the bank has answered her confirmed deletion, and that the
// launch runs when it finds a deletion a killed app left half done.
//
// When she confirms, a mark that a deletion is under way is stored (in the
// user defaults, whose file is replaced whole at every change) before the bank
// is called and before anything is removed; while it stands nothing of hers
// leaves the phone but the deletion's own call and message (DeletionHold). The
// mark also records what the bank answered: nothing yet, when it is stored;
// the bank's confirmation or its failure, written when the answer comes and
// before anything is removed. The deletion then removes her from every store
// in its fixed order, whatever the bank answered, and takes the mark away once
// nothing of her is left. A start that finds the mark runs the deletion again
// from the top before it shows anything: each step is harmless when already
// done, so the phone ends as a finished deletion leaves it, and the first
// screen is the walkthrough.
//
// A deletion the bank did not confirm (it failed, or no answer came before the
// app was ended) is never passed over in silence: when the mark goes, a note
// of what the bank answered takes its place ("Profile Deletion Not
// Confirmed"), and it stays until she has pressed OK on the alert that tells
// her, so a kill before she read it tells her at the next start.
//
// What stays on the phone afterwards carries nothing of hers: the device's own
// identifiers (vendor id, push token, the watch's folder address), the
// analytics events of the screens she passed, the app's certificate pins.
//
// Stateless; the stores are the process-wide ones. Main thread only: its entry
// points stop a sanitizer build at a call from another thread
// (KESTO_MAIN_THREAD_ONLY).
#include "shell/ProfileServices.h"

#include "backend/road/DeletionHold.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kesto {

// What a profile screen adds to the deletion, each run at its place in the
// order (none at launch, where no screen is up yet).
struct ProfileDeletionScreenSteps {
    // Once her passcode and number have left the keychain: the opener puts the
    // walkthrough at the root.
    std::function<void()> tellOpener;
    // Once her session token is cleared: the screen's teardown and its
    // analytics event.
    std::function<void()> tearDown;
    // Once every store is empty: the session chain starts afresh.
    std::function<void()> restartSession;
};

// What the bank answered her deletion, as the mark keeps it (an integer; a
// mark stored as the flag YES, as earlier versions of the app did, is one
// whose answer never came).
enum class DeletionAnswer : int64_t {
    none = 1,          // no answer came: the bank may or may not have deleted her
    notConfirmed = 2,  // the call failed or the bank refused
    confirmed = 3,     // the bank deleted her
};

class ProfileDeletion final : public UnfinishedProfileDeletion {
public:
    // The user default that marks a deletion under way.
    static constexpr const char* kUnderwayKey = DeletionHold::kUnderwayKey;
    // The user default that keeps, once the mark is gone, a deletion the bank
    // did not confirm until she has been told of it (the answer, as the mark
    // kept it).
    static constexpr const char* kNotConfirmedKey = "Profile Deletion Not Confirmed";

    // Stores the mark, with no answer yet (from then on nothing of hers but the
    // deletion's own call and message leaves the phone, DeletionHold) and
    // drops what waits for the watch; true when the mark is on the disk. When
    // the disk does not take it, no deletion begins: the mark is taken back
    // (nothing is held) and what waits for the watch stays.
    [[nodiscard]] static bool markUnderway();
    static bool underway();
    // Writes the bank's answer into the mark, when one stands.
    static void recordAnswer(bool confirmedByBank);
    // The answer the mark records; nullopt when no deletion is under way.
    static std::optional<DeletionAnswer> answerRecorded();
    // The answer of a deletion that ended without the bank's confirmation and
    // that she has not yet been told of; nullopt when there is none.
    static std::optional<DeletionAnswer> untoldAnswer();
    // Tells her, with an alert that is not the session's shared alert (a
    // logout or a link leaves it up), of a deletion the bank did not confirm
    // (untoldAnswer); her OK ends it. Nothing when there is none or the alert
    // is already up; true when it is up.
    static bool tellWhatTheBankDidNotConfirm();

    // Removes her from the phone, in this order: the idle-time logout disarmed
    // and the shared profile reset; the watch settings store emptied (the watch
    // told, when its app is installed); her passcode and number out of the
    // keychain; the mark of a set-up profile, the fingerprint token and its
    // switch, the session token; the background flag; the lock-screen token;
    // every cached picture (her photo, her contacts' photos); her
    // notifications and a waiting payment; the record of merchant orders down
    // to those the bank was asked to pay (merchant app and order id); then the
    // mark (left as the note to tell her when the bank did not confirm), and
    // only then the session chain started afresh (the screen's last step).
    static void deleteFromPhone(const ProfileDeletionScreenSteps& screen = {});

    bool isDeletionUnderway() const override { return underway(); }
    void finishDeletion() override { deleteFromPhone(); }
    void tellOfAnUnconfirmedDeletion() override { tellWhatTheBankDidNotConfirm(); }
};

}  // namespace kesto
