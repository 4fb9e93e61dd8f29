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
    for (const auto& customer : customers)
        if (customer.mobileNumber == mobileNumber) found = &customer;
    return found;
}

Customer* World::customerWithMobileNumber(const std::string& mobileNumber) {
    return const_cast<Customer*>(std::as_const(*this).customerWithMobileNumber(mobileNumber));
}

Customer* World::customerForToken(const std::string& token) {
    auto found = session.loggedOn.find(token);
    if (found == session.loggedOn.end() || !session.dataKeys.count(token)) return nullptr;
    return customerWithMobileNumber(found->second);
}

const std::filesystem::path& World::standardFixture() {
    static const std::filesystem::path file = KESTO_SIM_WORLD_FIXTURE;
    return file;
}

World World::fromFixture(const std::filesystem::path& file) {
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("world fixture " + file.string() + ": " + what);
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) fail("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = platform::Json::read(text.str());
    if (!parsed.ok() || !parsed.value->isObject()) fail("is not a JSON object");
    const Value& document = *parsed.value;

    World world;
    if (const auto* configuration = document.find("configuration")) {
        if (!configuration->isObject()) fail("\"configuration\" is not an object");
        world.configuration = *configuration;
    }
    if (const auto* customers = document.find("customers")) {
        if (!customers->isArray()) fail("\"customers\" is not an array");
        for (const auto& entry : customers->elements()) {
            auto text = [&](const char* key) -> std::string {
                const auto* value = entry.find(key);
                if (!value) return "";
                if (!value->isText()) fail(std::string("a customer's \"") + key + "\" is not text");
                return *value->asText();
            };
            auto flag = [&](const char* key) {
                const auto* value = entry.find(key);
                if (value && !value->isFlag()) fail(std::string("a customer's \"") + key + "\" is not a flag");
                return value && value->asFlag().value_or(false);
            };
            if (!entry.isObject()) fail("a customer is not an object");
            Customer customer{text("mobileNumber"), text("pin"), text("touchIdToken")};
            customer.locked = flag("locked");
            customer.inactive = flag("inactive");
            customer.termsToAccept = flag("termsToAccept");
            customer.bankIdRequired = flag("bankIdRequired");
            if (const auto* devices = entry.find("devices")) {
                if (!devices->isArray()) fail("a customer's \"devices\" is not an array");
                for (const auto& device : devices->elements()) {
                    if (!device.isText()) fail("a customer's device is not text");
                    customer.devices.push_back(*device.asText());
                }
            }
            if (customer.mobileNumber.empty()) fail("a customer has no mobile number");
            world.customers.push_back(std::move(customer));
        }
    }
    world.pictures = PictureWorld::fromFixtureSection(document.find("pictures"), file);
    if (const auto* merchant = document.find("merchant"))
        world.merchant = MerchantWorld::fromFixture(*merchant, fail);
    if (const auto* application = document.find("application"))
        world.application = ApplicationWorld::fromFixture(*application, fail);
    if (const auto* p2p = document.find("p2p")) world.p2p = p2pWorldFromFixture(*p2p, fail);
    const FixtureReader sections(document, "", fail);
    seedProfileWorld(world.profile, sections.in(sections.object("profile"), "\"profile\""));
    seedSplitBillWorld(world.splitBill, sections.in(sections.object("splitBill"), "\"splitBill\""));
    seedLoyaltyWorld(world.loyalty, sections.in(sections.object("loyalty"), "\"loyalty\""));
    return world;
}

}  // namespace kesto::sim
