/*
 * Fills the four picture tables from one fixture section through a shared lambda, which reads each
 * named file into memory and refuses the fixture at the first bad entry.
 */
#include "sim/server/pictures/PictureWorld.h"

#include "platform/FileSystem.h"

namespace kesto::sim {

void seedPictureWorld(PictureWorld& world, const FixtureReader& section, const std::filesystem::path& fixtureFolder) {
    const std::filesystem::path folder = fixtureFolder / section.text("folder", "pictures");
    auto table = [&](const char* key, PictureTable& into, bool byPath = false) {
        const FixtureReader ids = section.section(key);
        for (const auto& [id, file] : ids.value().entries()) {
            if (id.empty()) ids.refuse("has an empty id");
            // Only "files" passes byPath, so a null there is refused before the null branch below
            // can store it.
            if (byPath && (id.front() != '/' || file.isNull())) ids.refuse(id + " is not a path with a picture");
            if (file.isNull()) {
                into[id] = std::nullopt;
                continue;
            }
            if (!file.isText()) ids.refuse("the picture of " + id + " is neither a file name nor null");
            const auto path = folder / *file.asText();
            auto bytes = platform::FileSystem::readAll(path);
            // An empty file is refused like an unreadable one. The next line dereferences bytes,
            // so it relies on refuse not returning.
            if (!bytes || bytes->empty()) ids.refuse("the picture file " + path.string() + " cannot be read");
            into[id] = Picture{path, std::move(*bytes)};
        }
    };
    table("photos", world.photos);
    table("merchantLogos", world.merchantLogos);
    table("loyaltyLogos", world.loyaltyLogos);
    table("files", world.files, true);
}

}  // namespace kesto::sim
