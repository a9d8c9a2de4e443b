/*
 * Checks that the generator reproduces the standard 32-bit Mersenne Twister (std::mt19937) for
 * several seeds, including the sequence it gives before any seeding. It also checks that
 * GetRandomRange maps each draw into the closed range [a, b] by halving the draw and taking it
 * modulo the span. The range cases cover negative bounds, a single value, reversed and full 32-bit
 * ranges, and a rough balance check for 0..1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "framework/util/Random.h"

namespace {

TEST(Random, SeedingReproducesTheReferenceSequence) {
    // 5489 is the standard Mersenne Twister's default seed, and the later test expects these same
    // first values before any seeding.
    SeedRandom(5489);
    const uint32_t expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u,
                                 4161255391u, 3922919429u, 949333985u,  2715962298u, 1323567403u};
    for (uint32_t value : expected) EXPECT_EQ(GetRandom(), value);
}

// std::mt19937 is the reference generator; compare across several regenerations.
TEST(Random, MatchesTheStandardGeneratorForOtherSeeds) {
    for (uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu, 1700000000u}) {
        SeedRandom(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(GetRandom(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(Random, ReseedingRestartsTheSequence) {
    SeedRandom(42);
    const uint32_t first = GetRandom();
    for (int i = 0; i < 700; ++i) GetRandom();
    SeedRandom(42);
    EXPECT_EQ(GetRandom(), first);
}

// An unseeded all-zero state would give 0 for ever; the generator seeds itself as the
// reference one does.
TEST(Random, DrawingBeforeSeedingGivesTheDefaultSequence) {
    EXPECT_EQ(GetRandom(), 3499211612u);
    EXPECT_EQ(GetRandom(), 581869302u);
}

TEST(Random, RangeUsesTheHalvedDrawModuloTheSpan) {
    struct Case { int a, b; };
    const Case cases[] = {{0, 9}, {-5, 5}, {100, 101}, {-1000000, -999990}, {0, INT_MAX}};
    for (const Case& c : cases) {
        SeedRandom(7);
        std::mt19937 reference(7);
        const int64_t span = static_cast<int64_t>(c.b) - c.a + 1;
        for (int i = 0; i < 200; ++i) {
            const int value = GetRandomRange(c.a, c.b);
            // A right shift by one leaves a value below 2^31, which is then reduced modulo the
            // span in 64 bits. For 0..INT_MAX the span is 2^31, so the result is the shifted draw
            // itself.
            const int64_t expected = c.a + static_cast<int64_t>(reference() >> 1) % span;
            ASSERT_EQ(value, expected) << c.a << ".." << c.b;
            ASSERT_GE(value, c.a);
            ASSERT_LE(value, c.b);
        }
    }
}

TEST(Random, SingleValueRangeIsAlwaysThatValue) {
    SeedRandom(3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GetRandomRange(3, 3), 3);
}

TEST(Random, ZeroOrOneComeEquallyOften) {
    SeedRandom(11);
    int ones = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const int v = GetRandomRange(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        ones += v;
    }
    // Of 20000 draws, strictly between 9600 and 10400 ones are accepted.
    EXPECT_GT(ones, draws * 48 / 100);
    EXPECT_LT(ones, draws * 52 / 100);
}

TEST(Random, ReversedOrFullRangesNeverDivideByZero) {
    SeedRandom(5);
    // When b is below a, the span is not positive and the lower bound a comes back as it is.
    EXPECT_EQ(GetRandomRange(5, 4), 5);
    EXPECT_EQ(GetRandomRange(INT_MAX, INT_MIN), INT_MAX);
    // b - a + 1 would wrap to 0 in 32 bits.
    SeedRandom(5);
    std::mt19937 reference(5);
    EXPECT_EQ(GetRandomRange(INT_MIN, INT_MAX), static_cast<int>(INT_MIN + static_cast<int64_t>(reference() >> 1)));
}

}  // namespace
