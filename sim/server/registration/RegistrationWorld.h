#pragma once
// What the bank's service keeps of the registrations under way: one half-made
// profile per unauthorised token, from the identity check to the activation
// (the identity number, the names and mobile number, the SMS code the
// customer must type back, the wrong codes counted against the limit, the
// payout account and the first passcode). The half-made profile also stands in
// the profile world from the identity check, so the card registration of the
// set-up finds it; an activation turns it into a customer who can log on, a
// cancelled set-up deletes it.
//
// The SMS the service would send is kept here (`sentCodes`), so that a test or
// the simulated phone reads the code the customer received. A fixed code from
// the fixture makes runs repeatable; without one each code is drawn fresh.
//
// Plain values inside the World, guarded by the double's mutex.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct PendingRegistration {
    std::string mobileNumber;
    std::string identityNumber;
    std::string firstName;
    std::string lastName;
    std::string profileId;
    std::string smsCode;
    int wrongCodes = 0;
    // The limit of wrong codes was reached: codes are refused (2006, "wait a
    // moment") until the freeze time has passed or a new code is sent.
    bool codeFrozen = false;
    double frozenUntil = 0;     // seconds since 1970, on the clock the phone's time runs on
    bool codeVerified = false;  // the right code came back
    bool forReactivation = false;
    bool accountGiven = false;
    std::string pin;
};

// One SMS the service sent.
struct SentSms {
    std::string mobileNumber;
    std::string code;
};

struct RegistrationWorld {
    std::map<std::string, PendingRegistration> pending;  // by unauthorised token
    std::vector<SentSms> sentCodes;                      // every SMS, in order
    std::vector<std::string> deletedProfiles;            // mobile numbers of deleted half-made profiles
    std::string fixedSmsCode;                            // "" draws a fresh code for each SMS
    int wrongCodeLimit = 3;
    uint64_t counter = 0;

    // The code of the next SMS to `mobileNumber`, recorded as sent.
    std::string sendCode(const std::string& mobileNumber);
    // The last code sent to `mobileNumber`; "" when none was.
    std::string lastCodeSentTo(const std::string& mobileNumber) const;
};

// Seeds `world` from the fixture's "registration" section.
void seedRegistrationWorld(RegistrationWorld& world, const FixtureReader& section);

}  // namespace kesto::sim
