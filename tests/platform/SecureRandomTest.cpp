/*
 * Checks the length and variety of the system's random bytes, and that a seeded or failing source
 * can take its place.
 */
#include "platform/SecureRandom.h"

#include <gtest/gtest.h>

namespace {

// A destructor runs even when a failed ASSERT leaves the test early, so no replaced source reaches
// the next test.
struct RestoreSource {
    ~RestoreSource() { platform::SecureRandom::setSource(nullptr); }
};

TEST(SecureRandom, SystemSourceGivesDistinctBytesOfTheAskedLength) {
    RestoreSource restore;
    const auto a = platform::SecureRandom::bytes(32);
    const auto b = platform::SecureRandom::bytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(platform::SecureRandom::bytes(0)->size(), 0u);
}

TEST(SecureRandom, SeededSourceRepeatsAndFailingSourceReportsFailure) {
    RestoreSource restore;
    platform::SecureRandom::setSource(std::make_shared<platform::SeededRandomSource>(42));
    const auto first = platform::SecureRandom::bytes(16);
    // A new source with the same seed starts over; the old one would have continued its sequence.
    platform::SecureRandom::setSource(std::make_shared<platform::SeededRandomSource>(42));
    EXPECT_EQ(first, platform::SecureRandom::bytes(16));

    platform::SecureRandom::setSource(std::make_shared<platform::FailingRandomSource>());
    EXPECT_FALSE(platform::SecureRandom::bytes(16).has_value());
}

}  // namespace
