#pragma once
// The back-end double's one in-memory world: what the bank's service knows,
// shared by every endpoint handler so that what the app changes through one
// endpoint shows in the next answer that reads it. A JSON fixture seeds it
// (sim/server/world.json: the configuration and the customers who can log
// on, the merchants and payments, the application data); the session part
// (open key-agreement channels, the data key of each token, which tokens are
// logged on) starts empty and grows as the app talks to the double.
//
// A plain value owned by the BackendDouble, which guards it with its mutex;
// handlers get it only while they answer.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "sim/server/DiffieHellmanGroup.h"
#include "sim/server/pictures/PictureWorld.h"
#include "sim/server/application/ApplicationWorld.h"
#include "sim/server/merchant/MerchantWorld.h"
#include "sim/server/p2p/P2pWorld.h"
#include "sim/server/loyalty/LoyaltyWorld.h"
#include "sim/server/profile/ProfileWorld.h"
#include "sim/server/registration/RegistrationWorld.h"
#include "sim/server/splitbill/SplitBillWorld.h"

namespace kesto::sim {

struct Customer {
    Customer() = default;
    Customer(std::string mobile, std::string passcode, std::string touchToken)
        : mobileNumber(std::move(mobile)), pin(std::move(passcode)), touchIdToken(std::move(touchToken)) {}

    std::string mobileNumber;
    std::string pin;
    std::string touchIdToken;  // empty: no fingerprint log-on
    // Log-on state: wrong passcodes in a row (the profile locks at the
    // limit), a locked passcode, an inactive profile, terms of service still to
    // accept, a BankID check the next log-on must report, and the phones the
    // customer has logged on from.
    int wrongPinCount = 0;
    bool locked = false;
    bool inactive = false;
    bool termsToAccept = false;
    bool bankIdRequired = false;
    std::vector<std::string> devices;
    // Where her notifications go: the phone and its push token, as the last
    // upload said.
    std::string notificationDevice;
    std::string notificationToken;
    // The language her phone asked for at the last log-on ("en", "nb"): the
    // texts the bank writes for her follow it.
    std::string languageCode = "en";

    static constexpr int kWrongPinLimit = 3;
};

// One key-agreement channel: the server's secret exponent and public value
// (decimal texts) and, once finalized, the channel key.
struct Channel {
    std::string secretDecimal;
    std::string serverPublicDecimal;
    std::optional<std::vector<uint8_t>> key;
};

struct SessionState {
    DiffieHellmanGroup group;
    std::map<std::string, Channel> channels;                  // device id -> channel
    std::map<std::string, std::vector<uint8_t>> dataKeys;     // token -> data key
    std::map<std::string, std::string> loggedOn;              // logged-on token -> mobile number
    uint64_t tokenCounter = 0;
};

struct World {
    platform::Value configuration = platform::Value::object();  // without "errorCode"
    std::vector<Customer> customers;
    SessionState session;
    PictureWorld pictures;
    MerchantWorld merchant;
    ApplicationWorld application;
    P2pWorld p2p;
    ProfileWorld profile;
    SplitBillWorld splitBill;
    LoyaltyWorld loyalty;
    RegistrationWorld registration;

    // The customer with that mobile number; the one added last wins.
    const Customer* customerWithMobileNumber(const std::string& mobileNumber) const;
    Customer* customerWithMobileNumber(const std::string& mobileNumber);
    // The customer a logged-on (authorised) token belongs to; nullptr for an
    // unknown token or one from before the log-on.
    Customer* customerForToken(const std::string& token);

    // Reads a fixture; throws std::runtime_error naming the file and what is
    // wrong with it, since a double seeded from half a fixture would make
    // tests pass or fail for the wrong reason.
    static World fromFixture(const std::filesystem::path& file);
    // The fixture that ships beside the double.
    static const std::filesystem::path& standardFixture();
};

}  // namespace kesto::sim
