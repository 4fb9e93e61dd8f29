#include "sim/server/pictures/PictureWorld.h"

#include <stdexcept>

#include "platform/FileSystem.h"

namespace kesto::sim {

using platform::Value;

PictureWorld PictureWorld::fromFixtureSection(const Value* section, const std::filesystem::path& fixture) {
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("world fixture " + fixture.string() + ": " + what);
    };
    PictureWorld world;
    if (!section) return world;
    if (!section->isObject()) fail("\"pictures\" is not an object");

    std::filesystem::path folder = fixture.parent_path() / "pictures";
    if (const Value* name = section->find("folder")) {
        if (!name->isText()) fail("\"pictures\".\"folder\" is not text");
        folder = fixture.parent_path() / *name->asText();
    }
    auto table = [&](const char* key, PictureTable& into) {
        const Value* entries = section->find(key);
        if (!entries) return;
        if (!entries->isObject()) fail(std::string("\"pictures\".\"") + key + "\" is not an object");
        for (const auto& [id, file] : entries->entries()) {
            if (id.empty()) fail(std::string("\"pictures\".\"") + key + "\" has an empty id");
            if (file.isNull()) {
                into[id] = std::nullopt;
                continue;
            }
            if (!file.isText()) fail(std::string("the picture of ") + key + " " + id + " is neither a file name nor null");
            const auto path = folder / *file.asText();
            auto bytes = platform::FileSystem::readAll(path);
            if (!bytes || bytes->empty()) fail("the picture file " + path.string() + " cannot be read");
            into[id] = Picture{path, std::move(*bytes)};
        }
    };
    table("photos", world.photos);
    table("merchantLogos", world.merchantLogos);
    table("loyaltyLogos", world.loyaltyLogos);
    return world;
}

}  // namespace kesto::sim
