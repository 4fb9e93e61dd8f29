#pragma once
// What the launch reaches in the profile: a deletion of her profile that the
// phone began and did not finish (the app was killed, or the phone died, while
// it ran). The profile installs the real one in ShellServices; one that is not
// installed is not called. Main thread only.

namespace kesto {

class UnfinishedProfileDeletion {
public:
    virtual ~UnfinishedProfileDeletion() = default;
    // Whether a deletion she confirmed has not yet finished on this phone.
    virtual bool isDeletionUnderway() const = 0;
    // Removes from the phone whatever of her the deletion had not yet removed,
    // as the profile screen's deletion does, and ends it.
    virtual void finishDeletion() = 0;
    // Once a first screen is up: tells her of a deletion whose wipe ended
    // without the bank's confirmation and that she has not yet acknowledged
    // (the app was ended before she could read it, or before the bank
    // answered); nothing when there is none.
    virtual void tellOfAnUnconfirmedDeletion() = 0;
};

}  // namespace kesto
