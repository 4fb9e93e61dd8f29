#pragma once
// The journeys' returning customer and the secrets the journeys type for her,
// each named once: the journeys type them, the explorer plays her with them,
// and the checks that no output tells a secret look for them; and what the
// registration journeys type for someone who registers. Plain constants.

namespace kesto::sim {

// Her mobile number.
inline constexpr const char* kHerNumber = "98765432";
// Her PIN; a wrong one (which a change of PIN also chooses); the one a
// recovery chooses.
inline constexpr const char* kHerPin = "1357";
inline constexpr const char* kWrongPin = "2468";
inline constexpr const char* kRecoveryPin = "3719";
// Her identity number, her payout account and that account with a wrong last
// digit, and the first six and last four digits of her card.
inline constexpr const char* kHerIdentityNumber = "15058510170";
inline constexpr const char* kHerPayoutAccount = "15032748217";
inline constexpr const char* kWrongDigitAccount = "15032748218";
inline constexpr const char* kHerCardDigits = "4925001234";

// Someone who registers from the walkthrough: what she types on the way.
struct RegisteringCustomer {
    const char* identityNumber;
    const char* firstName;
    const char* lastName;
    const char* mobileNumber;
    const char* accountNumber;
    const char* email;
    const char* pin;
};

// The registration journeys' new customer, on a fresh install.
inline constexpr RegisteringCustomer kNewCustomer{kHerIdentityNumber, "Nora",  "Ødegård", "41234567",
                                                  kHerPayoutAccount,  "nora.odegard@epost.no", "2580"};
// The returning customer registering again on her phone after she deleted
// her profile: her own number, identity and account, and her PIN again.
inline constexpr RegisteringCustomer kHerAgain{kHerIdentityNumber, "Kari",  "Nordmann", kHerNumber,
                                               kHerPayoutAccount,  "kari.nordmann@epost.no", kHerPin};

// Every secret above: no output tells one as a whole number.
inline constexpr const char* kSecretsTyped[] = {kHerPin,           kWrongPin,          kRecoveryPin,  kHerIdentityNumber,
                                                kHerPayoutAccount, kWrongDigitAccount, kHerCardDigits};

}  // namespace kesto::sim
