#pragma once
// The pictures the back-end double serves: people's and groups' photos by
// photo id, merchant (sale unit) logos and loyalty programme logos by logo id.
// Each id maps to a real PNG or JPEG file kept beside the fixture, or to no
// picture (a person who never set one). Seeded from the fixture's "pictures"
// section; the files are read when the world is made, so a fixture that names
// a missing file fails at once instead of answering no picture for ever.
//
// A plain value inside the World, guarded by the double's lock.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct Picture {
    std::filesystem::path file;
    std::vector<uint8_t> bytes;  // the file's contents
};

// One id space: id -> the picture, or nullopt when the id has none.
using PictureTable = std::map<std::string, std::optional<Picture>>;

struct PictureWorld {
    PictureTable photos;         // "photoId": people and groups
    PictureTable merchantLogos;  // "logoId" of a sale unit
    PictureTable loyaltyLogos;   // "logoId" of a loyalty programme
    // Pictures served as they are at a path of the double's host (an info
    // card's pages): "/infokort/17-1.png" -> the file.
    PictureTable files;
};

// Seeds `world` from the fixture's "pictures" section. "folder" is relative
// to `fixtureFolder`, the fixture file's folder ("pictures" when absent);
// "photos", "merchantLogos" and "loyaltyLogos" map ids to file names in it,
// or to null; "files" maps paths (beginning with "/") to file names.
void seedPictureWorld(PictureWorld& world, const FixtureReader& section, const std::filesystem::path& fixtureFolder);

}  // namespace kesto::sim
