#pragma once
// Nothing of hers leaves the phone while the deletion of her profile is under
// way. From her confirmation until the phone holds nothing of her, a mark
// stands in the user defaults ("Profile Deletion Underway", written and taken
// away by the profile's deletion). The bank has maybe deleted her already
// while its answer is still on its way, so whatever else would go out then
// (a refresh with her session token, a payment, the session values for the
// watch with her number) is held back where it would leave the phone: the
// request roads and the picture loads ask holdsBack() before a request
// starts, the watch link before a message goes. The deletion's own call and
// its own message to the watch are the only ones let through.
//
// Stateless: the mark is read where it is kept, so a start that finds a
// deletion a killed app left half done holds back as well. Main thread only.

namespace kesto {

class DeletionHold {
public:
    // The user default that marks a deletion under way.
    static constexpr const char* kUnderwayKey = "Profile Deletion Underway";

    // Whose is what is about to leave the phone.
    enum class Traffic {
        anyOther,      // a request, a picture load or a message of anything but the deletion
        deletionsOwn,  // the deletion's own call or its own message to the watch
    };

    // Whether a deletion of her profile is under way on this phone.
    static bool underway();
    // Whether something about to leave the phone must stay: a deletion is
    // under way and it is not the deletion's own.
    static bool holdsBack(Traffic traffic) { return traffic != Traffic::deletionsOwn && underway(); }
    // The deletion's own when `isTheDeletionsOwn`.
    static Traffic trafficOf(bool isTheDeletionsOwn) {
        return isTheDeletionsOwn ? Traffic::deletionsOwn : Traffic::anyOther;
    }
};

}  // namespace kesto
