#pragma once
// The journeys' returning customer and the secrets the journeys type for her,
// each named once: the journeys type them, the explorer plays her with them,
// and the checks that no output tells a secret look for them. Plain
// constants.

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

// Every secret above: no output tells one as a whole number.
inline constexpr const char* kSecretsTyped[] = {kHerPin,           kWrongPin,          kRecoveryPin,  kHerIdentityNumber,
                                                kHerPayoutAccount, kWrongDigitAccount, kHerCardDigits};

}  // namespace kesto::sim
