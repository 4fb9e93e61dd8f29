#pragma once
// The deletion of her profile on this phone: one function that the profile
// screen runs when the bank has answered her confirmed deletion, and that the
// launch runs when it finds a deletion a killed app left half done.
//
// When she confirms, a mark that a deletion is under way is stored (in the
// user defaults, whose file is replaced whole at every change) before the bank
// is called and before anything is removed; while it stands nothing of hers
// leaves the phone but the deletion's own call and message (DeletionHold). The
// deletion then removes her from every store in its fixed order, whatever the
// bank answered, and takes the mark away once nothing of her is left. A start that finds the mark runs the deletion again
// from the top before it shows anything: each step is harmless when already
// done, so the phone ends as a finished deletion leaves it, and the first
// screen is the walkthrough.
//
// What stays on the phone afterwards carries nothing of hers: the device's own
// identifiers (vendor id, push token, the watch's folder address), the
// analytics events of the screens she passed, the app's certificate pins.
//
// Stateless; the stores are the process-wide ones. Main thread only.
#include "shell/ProfileServices.h"

#include "backend/road/DeletionHold.h"

#include <functional>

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

class ProfileDeletion final : public UnfinishedProfileDeletion {
public:
    // The user default that marks a deletion under way.
    static constexpr const char* kUnderwayKey = DeletionHold::kUnderwayKey;

    // Stores the mark (from then on nothing of hers but the deletion's own
    // call and message leaves the phone, DeletionHold) and drops what waits
    // for the watch; true when the mark is on the disk.
    static bool markUnderway();
    static bool underway();

    // Removes her from the phone, in this order: the idle-time logout disarmed
    // and the shared profile reset; the watch settings store emptied (the watch
    // told, when its app is installed); her passcode and number out of the
    // keychain; the mark of a set-up profile, the fingerprint token and its
    // switch, the session token; the background flag; the lock-screen token;
    // every cached picture (her photo, her contacts' photos); her
    // notifications and a waiting payment; the record of merchant orders down
    // to those the bank was asked to pay (merchant app and order id); then the mark,
    // and only then the session chain started afresh (the screen's last step).
    static void deleteFromPhone(const ProfileDeletionScreenSteps& screen = {});

    bool isDeletionUnderway() const override { return underway(); }
    void finishDeletion() override { deleteFromPhone(); }
};

}  // namespace kesto
