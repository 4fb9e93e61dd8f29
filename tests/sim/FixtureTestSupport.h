#pragma once
// Broken world fixtures: each area's tests write a fixture whose section is
// wrong and check that the double refuses it with an error naming the file,
// so the one who wrote it can find it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "sim/server/World.h"

namespace kesto::testing {

// Writes `text` to `file` and expects the double to refuse it as its world.
inline void expectFixtureRefused(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
    try {
        (void)sim::World::fromFixture(file);
        ADD_FAILURE() << "accepted: " << text;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

}  // namespace kesto::testing
