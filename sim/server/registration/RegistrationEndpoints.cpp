// Registration runs on the unauthorised token of the set-up: the identity
// check opens a half-made profile under that token, and every later step finds
// it there. A logged-on customer's token opens nothing (there is nothing to
// register); its calls are answered as plain checks.
#include "sim/server/registration/RegistrationEndpoints.h"

#include <algorithm>

#include "platform/Clock.h"

namespace kesto::sim {

using platform::Value;

namespace {


// The length must match exactly, so an empty text fails for the lengths asked here (11, 8 and 4).
bool allDigits(const std::string& text, size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 2005 answers a wrong code while tries remain; 2006 answers the try that reaches the limit and
// every try during the freeze that follows.
constexpr const char* kWrongCode = "2005";
constexpr const char* kTooManyCodes = "2006";

// The unfinished set-up kept under the token, or nullptr. The pointer leads to the world's own
// entry, so writes through it last, and it must not be used once that entry is erased.
PendingRegistration* pendingFor(World& world, const std::string& token) {
    auto found = world.registration.pending.find(token);
    return found == world.registration.pending.end() ? nullptr : &found->second;
}

// Removes the half-made profile of `token` (and the profile entry it made).
void dropPending(World& world, const std::string& token, bool deleted) {
    auto found = world.registration.pending.find(token);
    if (found == world.registration.pending.end()) return;
    const PendingRegistration& pending = found->second;
    // A reactivation made no profile entry of its own; the one under its number belongs to an
    // existing customer and must stay.
    if (!pending.forReactivation) {
        auto& profiles = world.profile.profiles;
        std::erase_if(profiles, [&](const ProfileDetails& p) {
            return p.mobileNumber == pending.mobileNumber && p.profileId == pending.profileId;
        });
        // Only an asked-for deletion is noted here; a set-up dropped because another one starts on
        // the same token leaves no trace.
        if (deleted) world.registration.deletedProfiles.push_back(pending.mobileNumber);
    }
    // Erased last, because `pending` refers into this entry and is read above.
    world.registration.pending.erase(found);
}

// Checks the identity texts and then either answers a plain success or opens a set-up: a pending
// entry under the token together with a profile in the profile world. The later handlers reach the
// set-up through the token and its profile through the mobile number.
Value validateIdentity(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "socialSecurityNumber", "mobileNumber", "firstName", "lastName"}))
        return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto ssn = call.deciphered(session->dataKey, "socialSecurityNumber");
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!ssn || !mobile) return badBody(call);
    if (!allDigits(*ssn, 11)) return badBody(call, "identity number is not eleven digits");
    if (!allDigits(*mobile, 8)) return badBody(call, "mobile number is not eight digits");
    const std::string firstName = call.text("firstName").value_or("");
    const std::string lastName = call.text("lastName").value_or("");
    World& world = call.world;
    // Half-made profiles stand in the same list as finished ones, so the number of an unfinished
    // set-up counts as known too.
    const ProfileDetails* known = world.profile.profileOf(*mobile);
    if (!session->mobileNumber.empty() || known) {
        // Nothing to register: a logged-on customer, or a number the bank knows.
        return EndpointCall::success({{"firstName", firstName},
                                      {"lastName", lastName},
                                      {"profileId", known ? known->profileId : ""}});
    }
    // A set-up started again on the same token starts from the beginning.
    dropPending(world, session->token, false);
    PendingRegistration pending;
    pending.mobileNumber = *mobile;
    pending.identityNumber = *ssn;
    pending.firstName = firstName;
    pending.lastName = lastName;
    // The id is stored in both the pending entry and the profile; dropPending needs number and id
    // to agree before it removes a profile. From a counter at 0 the first id is "5001".
    pending.profileId = std::to_string(5000 + ++world.profile.counter);
    pending.smsCode = world.registration.sendCode(*mobile);
    // The code is made here and not sent by the app, so it is put on the call's record by hand, as
    // generateCode does.
    call.record.deciphered["smsCode"] = pending.smsCode;
    ProfileDetails profile;
    profile.mobileNumber = *mobile;
    profile.profileId = pending.profileId;
    profile.firstName = firstName;
    profile.lastName = lastName;
    profile.totalAvailableLimit = world.profile.newProfileAvailableLimit;
    profile.limits = world.profile.newProfileLimits;
    world.profile.profiles.push_back(std::move(profile));
    world.registration.pending[session->token] = pending;
    return EndpointCall::success({{"firstName", firstName}, {"lastName", lastName}, {"profileId", pending.profileId}});
}

// Sends a fresh code for a set-up under way. With "profileReactivation" set to "true" it can also
// open one, for a number that already has a customer; otherwise validateIdentity must have opened
// it for the same number.
Value generateCode(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "mobileNumber"}, {"profileReactivation"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!mobile) return badBody(call);
    World& world = call.world;
    PendingRegistration* pending = pendingFor(world, session->token);
    if (call.text("profileReactivation") == std::optional<std::string>("true")) {
        if (!world.customerWithMobileNumber(*mobile)) return call.fail("4002", "no such user");
        if (!pending || pending->mobileNumber != *mobile) {
            PendingRegistration reactivation;
            reactivation.mobileNumber = *mobile;
            reactivation.forReactivation = true;
            // The assignment yields the stored entry, so the code set below lands in the world and
            // not in the local copy.
            pending = &(world.registration.pending[session->token] = reactivation);
        }
    } else if (!pending || pending->mobileNumber != *mobile) {
        return badBody(call, "no registration under way for the number");
    }
    pending->smsCode = world.registration.sendCode(*mobile);
    // A new code starts the count afresh: earlier wrong tries are forgotten and a running freeze
    // ends.
    pending->wrongCodes = 0;
    pending->codeFrozen = false;
    call.record.deciphered["smsCode"] = pending->smsCode;
    return EndpointCall::success();
}

// Compares the code with the last one sent for this set-up. The freeze is settled before the code
// is looked at, so even the right code is refused while it lasts.
Value validateCode(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "otpCode", "mobileNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto code = call.deciphered(session->dataKey, "otpCode");
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!code || !mobile) return badBody(call);
    World& world = call.world;
    PendingRegistration* pending = pendingFor(world, session->token);
    if (!pending || pending->mobileNumber != *mobile) return badBody(call, "no SMS code sent to the number");
    const double now = platform::Clock::current()->now();
    // On a virtual clock the phone's freeze ends at the very instant the
    // double's does, reached by other sums of seconds: a millisecond's slack
    // keeps the last bit of a double from deciding.
    if (pending->codeFrozen && now + 0.001 >= pending->frozenUntil) {
        // The wait the 2006 message asks for is over: the code counts again.
        pending->codeFrozen = false;
        // Without this the count would still stand at the limit, and the first wrong code after
        // the wait would freeze the set-up again at once.
        pending->wrongCodes = 0;
    }
    if (pending->codeFrozen) return call.fail(kTooManyCodes, "the SMS code is frozen");
    if (*code != pending->smsCode) {
        // Counted before it is compared: with a limit of 3, the first and second wrong codes
        // answer 2005 and the third answers 2006 and starts the freeze.
        if (++pending->wrongCodes < world.registration.wrongCodeLimit) return call.fail(kWrongCode, "wrong SMS code");
        pending->codeFrozen = true;
        // The configuration's "otpFreezeTime" is in minutes.
        const platform::Value* minutes = world.configuration.find("otpFreezeTime");
        const bool readable = minutes && (minutes->isNumber() || minutes->isText());
        // A setting of 5 freezes for 300 seconds. A missing setting, or one that is neither number
        // nor text, gives 0, so the next try already finds the freeze over.
        pending->frozenUntil = now + 60.0 * (readable ? static_cast<double>(minutes->intValue()) : 0.0);
        return call.fail(kTooManyCodes, "wrong SMS code: the limit is reached");
    }
    // Set before the reactivation check, so the code counts as confirmed even when the answer is
    // 4046.
    pending->codeVerified = true;
    if (pending->forReactivation) {
        const Customer* customer = world.customerWithMobileNumber(*mobile);
        if (customer && (customer->inactive || customer->locked))
            return call.fail("4046", "the profile must be reactivated");
    }
    return EndpointCall::success();
}

Value addPin(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "pinNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto pin = call.deciphered(session->dataKey, "pinNumber");
    if (!pin) return badBody(call);
    if (!allDigits(*pin, 4)) return badBody(call, "PIN is not four digits");
    if (PendingRegistration* pending = pendingFor(call.world, session->token)) {
        if (!pending->codeVerified) return badBody(call, "the SMS code was not confirmed");
        // The PIN waits on the pending entry, since there is no customer to hold it until
        // activateProfile makes one. Without a pending entry the PIN is only checked for its form
        // and nothing is stored.
        pending->pin = *pin;
    }
    return EndpointCall::success();
}

// Ends a set-up by turning the pending entry into a customer who can be found by number. It
// changes nothing until every check has passed, so a refused activation can be tried again on the
// same token.
Value activateProfile(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "emailAddress", "invoiceOpted"}, {"forcedBankIDAuthenticated"}))
        return badBody(call);
    if (call.text("invoiceOpted") != std::optional<std::string>("X")) return badBody(call, "invoiceOpted is not X");
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    World& world = call.world;
    PendingRegistration* pending = pendingFor(world, session->token);
    if (!pending) {
        // Only a set-up made before a log-on is activated; a logged-on
        // customer's profile is active already.
        if (session->mobileNumber.empty()) return badBody(call, "no registration under way");
        return EndpointCall::success();
    }
    ProfileDetails* profile = world.profile.profileOf(pending->mobileNumber);
    // Confirmed code, payout account, PIN and at least one card are all required, in whatever
    // order they came. The null test must stand before the look at the profile's cards.
    if (!pending->codeVerified || !pending->accountGiven || pending->pin.empty() || !profile || profile->cards.empty())
        return badBody(call, "the registration is not complete");
    const std::string email = call.text("emailAddress").value_or("");
    if (email.find('@') == std::string::npos) return badBody(call, "no e-mail address");
    profile->emailAddress = email;
    // The customer takes number and PIN from the pending entry, so this must come before the
    // erase. The profile stays in the list, and with the entry gone dropPending can no longer
    // remove it.
    world.customers.emplace_back(pending->mobileNumber, pending->pin, "");
    world.registration.pending.erase(session->token);
    return EndpointCall::success();
}

Value deleteIncompleteProfile(EndpointCall& call) {
    call.bodyHasKeys({"tokenID"});
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    // With nothing pending under the token this does nothing and the answer is still a success, so
    // a repeated deletion does no harm.
    dropPending(call.world, session->token, true);
    return EndpointCall::success();
}

}  // namespace

void registerRegistrationEndpoints(EndpointTable& table) {
    table.add("VALIDATE_SSN_URL", validateIdentity);
    table.add("GENERATE_OTP_URL", generateCode);
    table.add("VALIDATE_OTP_URL", validateCode);
    table.add("ADD_PIN_URL", addPin);
    table.add("ACTIVATE_PROFILE_URL", activateProfile);
    table.add("DELETE_INCOMPLETE_P2P_PROFILE_URL", deleteIncompleteProfile);
}

}  // namespace kesto::sim
