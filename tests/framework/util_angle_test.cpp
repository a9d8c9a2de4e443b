/*
 * Checks the trigonometry tables and the vector-to-angle functions against extended-precision
 * library math, with a full turn as 65536 units. ATAN_TABLE gives the arctangent of i/8192 for i
 * from 0 to 8192, and SIN_TABLE the float sine of each of the 65536 angles. GetAngle and GetAngleF
 * fold a vector into an octant and read the table by the ratio of its smaller to its larger
 * magnitude. Exact values are pinned at axes, diagonals and extremes, and elsewhere the error is
 * bounded.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "framework/util/Angle.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// The arctangent in angle units, in extended precision.
long double AtanUnits(int i) { return std::atan(static_cast<long double>(i) / 8192.0L) * 32768.0L / kPi; }

TEST(AtanTable, EveryEntryIsTheArctangentLessTheMarginRoundedDown) {
    EXPECT_EQ(ATAN_TABLE[0], 0);
    for (int i = 1; i <= 8192; ++i) {
        const long double target = AtanUnits(i) - 0.0001L;
        ASSERT_LE(ATAN_TABLE[i], target) << i;
        ASSERT_GT(ATAN_TABLE[i] + 1, target) << i;
        ASSERT_GE(ATAN_TABLE[i], ATAN_TABLE[i - 1]) << i;
    }
}

TEST(AtanTable, OnlyThreeEntriesFallBelowTheIntegerPart) {
    struct Case { int index, value; };
    // Index 8192 is the ratio 1. Its exact arctangent is 8192 units, and the margin pulls it down
    // to 8191, which is why the diagonals below give 8191 rather than 0x2000.
    const Case exceptions[] = {{1269, 1602}, {6638, 7102}, {8192, 8191}};
    for (const Case& c : exceptions) EXPECT_EQ(ATAN_TABLE[c.index], c.value) << c.index;

    int lowered = 0;
    for (int i = 0; i <= 8192; ++i) {
        if (ATAN_TABLE[i] != static_cast<int>(std::floor(AtanUnits(i)))) ++lowered;
    }
    EXPECT_EQ(lowered, 3);
}

TEST(SinTable, EntriesFollowTheSinglePrecisionAngle) {
    const float step = static_cast<float>(2.0L * kPi / 65536.0L);
    for (int i = 0; i < 65536; ++i) {
        const float a = static_cast<float>(i) * step;
        ASSERT_EQ(SIN_TABLE[i], static_cast<float>(std::sin(static_cast<long double>(a)))) << i;
    }
}

TEST(SinTable, QuarterTurnsShowTheSinglePrecisionRounding) {
    EXPECT_EQ(SIN_TABLE[0], 0.0f);
    EXPECT_EQ(SIN_TABLE[0x4000], 1.0f);
    EXPECT_EQ(SIN_TABLE[0xC000], -1.0f);
    // Half a turn is pi rounded to float, a little above pi, so the sine is slightly negative.
    EXPECT_FLOAT_EQ(SIN_TABLE[0x8000], -8.742278e-08f);
    // Cosine through the quarter-turn offset.
    EXPECT_EQ(SIN_TABLE[(0 + 0x4000) & 0xFFFF], 1.0f);
    // 0x2000 is an eighth of a turn, so adding the quarter-turn offset reads the cosine of 45
    // degrees. The 0xFFFF mask wraps any index past the end back to the start.
    EXPECT_NEAR(SIN_TABLE[(0x2000 + 0x4000) & 0xFFFF], std::cos(std::numbers::pi / 4), 1e-6);
}

struct AngleCase {
    int dx, dy, angle;
};

TEST(GetAngle, AxesDiagonalsAndEdgeValues) {
    // The cases trace the quadrant folding. (-100, 100) gives 0x8000 - 8191 = 0x6001, and (-100,
    // -100) gives 0x8000 + 8191 = 0x9FFF. For (100000, -1), 8192 / 100000 truncates to index 0,
    // and the fourth quadrant subtracts that from a full turn without wrapping, so the result is
    // 0x10000 rather than 0. The zero vector gives 0x4000.
    const AngleCase cases[] = {
        {1, 0, 0},           {0, 1, 0x4000},         {-1, 0, 0x8000},       {0, -1, 0xC000},
        {0, 0, 0x4000},      {100, 100, 8191},       {-100, 100, 0x6001},   {-100, -100, 0x9FFF},
        {100, -100, 0xE001}, {100000, -1, 0x10000},  {100000, 1, 0},        {-100000, 1, 0x8000},
        {1, 100000, 0x4000}, {1, -100000, 0xC000},
    };
    for (const AngleCase& c : cases) EXPECT_EQ(GetAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

// Distance between two angles on the circle, in units.
int AngleError(int angle, long double dx, long double dy) {
    long double exact = std::atan2(dy, dx) * 32768.0L / kPi;
    if (exact < 0) exact += 65536.0L;
    long double diff = std::fabs(angle - exact);
    // This takes the shorter way round the circle, so a result of 0x10000 against an exact value
    // near 0 counts as near 0, not as a full turn apart.
    if (diff > 32768.0L) diff = 65536.0L - diff;
    return static_cast<int>(std::ceil(diff));
}

// Every octant must follow the arctangent; the table's truncations cost at most a few units.
TEST(GetAngle, FollowsTheArctangentInEveryOctant) {
    for (int dx = -40; dx <= 40; ++dx) {
        for (int dy = -40; dy <= 40; ++dy) {
            if (dx == 0 && dy == 0) continue;
            ASSERT_LE(AngleError(GetAngle(dx, dy), dx, dy), 3) << dx << "," << dy;
        }
    }
}

// p x 8192 does not fit 32 bits for these.
TEST(GetAngle, LargeVectorsDoNotOverflow) {
    // 300000 x 8192 is 2457600000, which is above INT_MAX (2147483647). Equal components must
    // still reach the diagonal entry 8191.
    EXPECT_EQ(GetAngle(300000, 300000), 8191);
    EXPECT_LE(AngleError(GetAngle(INT_MAX, 1000000000), INT_MAX, 1000000000), 3);
    EXPECT_EQ(GetAngle(INT_MIN, INT_MIN), 0x8000 + 8191);
    EXPECT_EQ(GetAngle(INT_MIN, INT_MAX), 0x8000 - 8191);
}

TEST(GetAngleF, ShortVectorsCountTheSmallerComponentOnlyAtOne) {
    struct Case { float dx, dy; int angle; };
    // A magnitude below 1 truncates to 0 when it is the smaller one, so (0.7, 0.7) reads index 0
    // and gives 0, while (1.0, 1.0) gives 8191. (0.7, -0.7) lands on 0x10000 by the same full-turn
    // subtraction as the integer version, and -0.0f gives the same results as 0.0f here.
    const Case cases[] = {
        {0.5f, 1.0f, 0x4000}, {-1.0f, 1.0f, 0x6001}, {0.7f, 0.7f, 0},     {1.0f, 1.0f, 8191},
        {0.99f, 0.3f, 0},     {-0.7f, -0.7f, 0x8000}, {0.7f, -0.7f, 0x10000}, {0.0f, -0.5f, 0xC000},
        {-0.0f, 0.5f, 0x4000}, {0.5f, -0.0f, 0},     {0.0f, 0.0f, 0x4000},
    };
    for (const Case& c : cases) EXPECT_EQ(GetAngleF(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(GetAngleF, EqualsGetAngleForWholeNumbers) {
    for (int dx = -60; dx <= 60; dx += 3) {
        for (int dy = -60; dy <= 60; dy += 2) {
            ASSERT_EQ(GetAngleF(static_cast<float>(dx), static_cast<float>(dy)), GetAngle(dx, dy)) << dx << "," << dy;
        }
    }
}

// Only the smaller magnitude is truncated: the larger divides as it is.
TEST(GetAngleF, LargerComponentIsNotTruncated) {
    EXPECT_EQ(GetAngleF(10.0f, 3.7f), GetAngle(10, 3));
    EXPECT_EQ(GetAngleF(10.9f, 3.0f), ATAN_TABLE[2254]);  // 3 x 8192 / 10.9 = 2254.7
    // Swapping the components moves the vector into the steep octant, which is measured back from
    // the quarter turn 0x4000.
    EXPECT_EQ(GetAngleF(3.0f, 10.9f), 0x4000 - ATAN_TABLE[2254]);
}

TEST(GetAngleF, HugeAndNonFiniteInputsStayInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {1e30f, -1e30f, 3e9f, -3e9f, inf, -inf, nan, 1.0f, -1.0f};
    for (float dx : values) {
        for (float dy : values) {
            const int a = GetAngleF(dx, dy);
            EXPECT_GE(a, 0) << dx << "," << dy;
            EXPECT_LE(a, 0x10000) << dx << "," << dy;
        }
    }
    EXPECT_EQ(GetAngleF(1e30f, 1e30f), 8191);
    EXPECT_EQ(GetAngleF(3e9f, 1.0f), 0);
}

}  // namespace
