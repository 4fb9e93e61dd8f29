/*
 * Loads the double's starting state from a JSON fixture and looks customers up in it. The
 * configuration and customers are read here, while each other area is seeded by its own function
 * from its own section. Session state is not seeded, so a token finds its customer only after
 * handlers have filled the session maps. Lookups go from token to mobile number to customer.
 */
#include "sim/server/World.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/Json.h"

namespace kesto::sim {

using platform::Value;

const Customer* World::customerWithMobileNumber(const std::string& mobileNumber) const {
    const Customer* found = nullptr;
    // The loop runs to the end on purpose: with two entries for one number, the later replaces the
    // earlier.
    for (const auto& customer : customers)
        if (customer.mobileNumber == mobileNumber) found = &customer;
    return found;
}

Customer* World::customerWithMobileNumber(const std::string& mobileNumber) {
    // Dropping const is sound because this overload runs on a non-const World. The pointer refers
    // into `customers`, so adding a customer may invalidate it.
    return const_cast<Customer*>(std::as_const(*this).customerWithMobileNumber(mobileNumber));
}

Customer* World::customerForToken(const std::string& token) {
    auto found = session.loggedOn.find(token);
    // A token must have both a log-on entry and a data key; removing either one is enough to make
    // it unknown here.
    if (found == session.loggedOn.end() || !session.dataKeys.count(token)) return nullptr;
    return customerWithMobileNumber(found->second);
}

const std::filesystem::path& World::standardFixture() {
    static const std::filesystem::path file = KESTO_SIM_WORLD_FIXTURE;
    return file;
}

World World::fromFixture(const std::filesystem::path& file) {
    // Throws every time, so the code after a failed check can rely on that check, as the
    // dereference of `parsed.value` does.
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("world fixture " + file.string() + ": " + what);
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) fail("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = platform::Json::read(text.str());
    if (!parsed.ok() || !parsed.value->isObject()) fail("is not a JSON object");

    // Each area seeds its part from its own section.
    const FixtureReader fixture(*parsed.value, "", fail);
    // Seeding fills a local value, so an exception partway through leaves the caller with no
    // half-filled world.
    World world;
    world.configuration = fixture.section("configuration").value();
    for (const auto& entry : fixture.objects("customers")) {
        const FixtureReader customer = fixture.in(entry, "a customer");
        Customer seeded{customer.requiredText("mobileNumber"), customer.text("pin"), customer.text("touchIdToken")};
        seeded.locked = customer.flag("locked");
        seeded.inactive = customer.flag("inactive");
        seeded.termsToAccept = customer.flag("termsToAccept");
        seeded.bankIdRequired = customer.flag("bankIdRequired");
        // A customer without "devices" starts with an empty list; when the field is present it
        // must be an array of texts.
        if (const auto* devices = customer.find("devices")) {
            if (!devices->isArray()) customer.refuse("\"devices\" is not an array");
            for (const auto& device : devices->elements()) {
                if (!device.isText()) customer.refuse("a device is not text");
                seeded.devices.push_back(*device.asText());
            }
        }
        world.customers.push_back(std::move(seeded));
    }
    // The pictures area also gets the fixture's own directory, unlike the other areas, which are
    // seeded from their section alone.
    seedPictureWorld(world.pictures, fixture.section("pictures"), file.parent_path());
    seedMerchantWorld(world.merchant, fixture.section("merchant"));
    seedApplicationWorld(world.application, fixture.section("application"));
    seedP2pWorld(world.p2p, fixture.section("p2p"));
    seedProfileWorld(world.profile, fixture.section("profile"));
    seedSplitBillWorld(world.splitBill, fixture.section("splitBill"));
    seedLoyaltyWorld(world.loyalty, fixture.section("loyalty"));
    seedRegistrationWorld(world.registration, fixture.section("registration"));
    return world;
}

}  // namespace kesto::sim
