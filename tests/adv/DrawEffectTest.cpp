// Tweens: what each effect adds at a time of its owner's clock, exact to the pixel and the
// colour step, and loops whose cycle or end would overflow 32 bits.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "adv/DrawEffect.h"

namespace {

// The largest frame a clock can reach; loop starts, counts and child ends set to it must stop at
// it rather than wrap to small values.
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

// The state a normal list gives at t, from (0, 0), the colour given and angle 0.
stEffectTarget At(const DrawEffect& effect, uint32_t t, uint32_t colour = 0xFFFFFFFF) {
    // Starting at the origin makes the returned x and y exactly the offset the list adds.
    stEffectTarget target{0.0f, 0.0f, colour, 0.0};
    // An effect that never had an entry added has no normal list, and the target comes back
    // unchanged; otherwise entries apply in list order, each adding to what the ones before left,
    // and the persistent list is not applied here.
    if (effect.m_Normal)
        for (const auto& e : effect.m_Normal->m_Effects) ApplyScheduled(*e, target, t);
    return target;
}

// One row of the table: the list to build, the frame to apply it at, and the expected x, y, colour
// and angle.
struct stCase {
    const char* m_Name;
    std::function<void(DrawEffect&)> m_Build;
    uint32_t m_T;
    uint32_t m_Colour;  // the colour the effect starts from
    float m_X;
    float m_Y;
    uint32_t m_ExpectColour;
    double m_Angle;
};

// Each call builds a fresh list, so rows that share a builder never share or grow one list.
DrawEffect Built(const stCase& c) {
    DrawEffect e;
    c.m_Build(e);
    return e;
}

auto Move(uint32_t start, uint32_t duration, int dx, int dy, int n = 0) {
    return [=](DrawEffect& e) { e.Move(start, duration, dx, dy, n); };
}
auto Alpha(uint32_t start, uint32_t duration, int delta, int n = 0) {
    return [=](DrawEffect& e) { e.Alpha(start, duration, delta, n); };
}
auto Colour(uint32_t start, uint32_t duration, int delta) {
    return [=](DrawEffect& e) { e.Color(start, duration, delta, 0); };
}
auto Rotate(uint32_t start, uint32_t duration, double angle) {
    return [=](DrawEffect& e) { e.Rotate(start, duration, angle, 0); };
}
// "loop" (start, count) over a child moving dx 10 over frames 0..10.
auto LoopOfMove(uint32_t start, uint32_t count) {
    return [=](DrawEffect& e) {
        DrawEffect child;
        child.Move(0, 10, 10, 0, 0);
        e.Loop(start, count, child);
    };
}

constexpr uint32_t W = 0xFFFFFFFF;

// Worked rows: move -10 over 4 at t3 is -30/4 = -7.5, truncated to -7; alpha 30 minus 100*2/10 =
// 20 leaves 10 (0x0A); alpha at t5 is 255 - 50 = 205 (0xCD); colour -255 over 255 at t100 takes
// 100 from each 0xFF, giving 0x9B; +100 at once turns 0xC0, 0x10, 0x20 into 0xFF (clamped), 0x74
// and 0x84; the loop at t19 is 8 frames into its second cycle, which starts at 11.
const stCase kCases[] = {
    // Truncated toward zero: 10/3 per frame.
    {"move 10/3 t0", Move(0, 3, 10, 0), 0, W, 0, 0, W, 0},
    {"move 10/3 t1", Move(0, 3, 10, 0), 1, W, 3, 0, W, 0},
    {"move 10/3 t2", Move(0, 3, 10, 0), 2, W, 6, 0, W, 0},
    {"move 10/3 t3 full", Move(0, 3, 10, 0), 3, W, 10, 0, W, 0},
    {"move 10/3 t9 full", Move(0, 3, 10, 0), 9, W, 10, 0, W, 0},
    {"move -10/4 t1", Move(0, 4, -10, 0), 1, W, -2, 0, W, 0},
    {"move -10/4 t2", Move(0, 4, -10, 0), 2, W, -5, 0, W, 0},
    {"move -10/4 t3", Move(0, 4, -10, 0), 3, W, -7, 0, W, 0},
    {"move y", Move(0, 4, 0, 8), 2, W, 0, 4, W, 0},
    {"move before start", Move(5, 4, 8, 8), 4, W, 0, 0, W, 0},
    {"move at start", Move(5, 4, 8, 8), 6, W, 2, 2, W, 0},
    // Duration 0: never partial, in full from its start.
    {"move duration 0 before", Move(5, 0, 7, -3), 4, W, 0, 0, W, 0},
    {"move duration 0 from start", Move(5, 0, 7, -3), 5, W, 7, -3, W, 0},
    // The trailing int does nothing.
    {"move trailing int", Move(0, 3, 10, 0, 123456), 2, W, 6, 0, W, 0},
    {"alpha trailing int", Alpha(0, 10, -100, -7), 5, W, 0, 0, 0xCDFFFFFF, 0},
    // Alpha: clamped to 0..255, other bytes untouched.
    {"alpha opaque +50", Alpha(0, 10, 50), 10, W, 0, 0, W, 0},
    {"alpha 30 -100", Alpha(0, 10, -100), 10, 0x1E123456, 0, 0, 0x00123456, 0},
    {"alpha 30 -100 partial", Alpha(0, 10, -100), 2, 0x1E123456, 0, 0, 0x0A123456, 0},
    {"alpha -255 at 0 in 0", Alpha(0, 0, -255), 0, W, 0, 0, 0x00FFFFFF, 0},
    // Colour: the same step to blue, green and red, never alpha.
    {"colour -255/255 t1", Colour(0, 255, -255), 1, W, 0, 0, 0xFFFEFEFE, 0},
    {"colour -255/255 t100", Colour(0, 255, -255), 100, 0x80FFFFFF, 0, 0, 0x809B9B9B, 0},
    {"colour clamps each byte", Colour(0, 0, 100), 0, 0x40C01020, 0, 0, 0x40FF7484, 0},
    {"colour clamps low", Colour(0, 0, -0x30), 0, 0x40C01020, 0, 0, 0x40900000, 0},
    // Rotation: t x rate, in radians.
    {"rotate half", Rotate(0, 4, std::numbers::pi), 2, W, 0, 0, W, std::numbers::pi / 2},
    {"rotate full", Rotate(0, 4, std::numbers::pi), 4, W, 0, 0, W, std::numbers::pi},
    // A loop of count 2 over a child ending at 10: cycles of 11 frames, complete at 20.
    {"loop t0", LoopOfMove(0, 2), 0, W, 0, 0, W, 0},
    {"loop t5", LoopOfMove(0, 2), 5, W, 5, 0, W, 0},
    {"loop t10 end of cycle", LoopOfMove(0, 2), 10, W, 10, 0, W, 0},
    {"loop t11 restarts", LoopOfMove(0, 2), 11, W, 0, 0, W, 0},
    {"loop t19", LoopOfMove(0, 2), 19, W, 8, 0, W, 0},
    {"loop t20 complete", LoopOfMove(0, 2), 20, W, 10, 0, W, 0},
    {"loop t500 complete", LoopOfMove(0, 2), 500, W, 10, 0, W, 0},
    {"loop late start", LoopOfMove(100, 1), 105, W, 5, 0, W, 0},
};

class TweenTable : public ::testing::TestWithParam<stCase> {};

TEST_P(TweenTable, GivesTheExactOffset) {
    const stCase& c = GetParam();
    const stEffectTarget got = At(Built(c), c.m_T, c.m_Colour);
    // Exact float compares hold because every expected offset is a whole number of pixels.
    EXPECT_EQ(got.m_X, c.m_X);
    EXPECT_EQ(got.m_Y, c.m_Y);
    EXPECT_EQ(got.m_Colour, c.m_ExpectColour) << std::hex << got.m_Colour;
    // The angle is a fraction of pi computed in double, so it is compared within 1e-9.
    EXPECT_NEAR(got.m_Angle, c.m_Angle, 1e-9);
}

// gtest accepts only letters, digits and underscores in test names, so every other character of a
// row's name becomes an underscore; two rows whose names map to the same text would clash.
INSTANTIATE_TEST_SUITE_P(Effects, TweenTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.m_Name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// At t1 the x move gives 4*1/2 = 2 plus the 1 of the duration-0 move, so x is 3 and y 1; alpha
// loses 55 at once and 100*1/4 = 25, so 255 - 80 = 175.
TEST(Tweens, EffectsAddUp) {
    DrawEffect e;
    e.Move(0, 2, 4, 0, 0);
    e.Move(0, 0, 1, 1, 0);
    e.Alpha(0, 0, -55, 0);
    e.Alpha(0, 4, -100, 0);
    const stEffectTarget got = At(e, 1);
    EXPECT_EQ(got.m_X, 3);
    EXPECT_EQ(got.m_Y, 1);
    EXPECT_EQ(got.m_Colour >> 24, 175u);
}

// Loop(kMax, 2) would end past the largest frame, and Loop(5, kMax) would run kMax cycles of 11
// frames; both ends, and the second duration, are expected to stop at kMax.
TEST(Tweens, LoopEndAndDurationSaturateInsteadOfWrapping) {
    DrawEffect child;
    child.Move(0, 10, 10, 0, 0);
    DrawEffect e;
    e.Loop(kMax, 2, child);
    e.Loop(5, kMax, child);
    const auto& loops = e.m_Normal->m_Effects;
    EXPECT_EQ(loops[0]->m_End, kMax);
    EXPECT_EQ(loops[1]->m_End, kMax);
    EXPECT_EQ(loops[1]->m_Duration, kMax);
    // Still running at the largest frame but one: a partial cycle, never the final state.
    stEffectTarget target;
    ApplyScheduled(*loops[1], target, kMax - 1);
    // The remainder is taken in 64 bits; it is at most 10, which the 10-frame child move turns
    // into as many pixels.
    EXPECT_EQ(target.m_X, static_cast<float>(static_cast<uint64_t>(kMax - 1 - 5) % 11));
}

// A duration-0 move at kMax makes the child end at the last frame; neither loop may move before
// kMax, and the counted loop shows the child in full, 7 pixels, at kMax itself.
TEST(Tweens, LoopOverAChildEndingAtTheLastFrameNeitherDividesByZeroNorWraps) {
    DrawEffect child;
    child.Move(kMax, 0, 7, 0, 0);  // the child's end, and so the period, is the largest frame
    DrawEffect e;
    e.Loop(0, 3, child);
    e.LoopPersistent(0, child);
    const auto& loop = *e.m_Normal->m_Effects[0];
    EXPECT_EQ(loop.m_End, kMax);
    for (uint32_t t : {0u, 1u, 1000u, kMax - 1}) {
        stEffectTarget target;
        loop.ApplyAt(target, t);
        e.m_Persistent->m_Effects[0]->ApplyAt(target, t);
        EXPECT_EQ(target.m_X, 0) << t;
    }
    stEffectTarget last;
    loop.ApplyAt(last, kMax);
    EXPECT_EQ(last.m_X, 7);
}

// INT_MAX and INT_MIN per frame times kMax frames lie far outside int range; alpha is expected
// clamped from 0 to 255 with the other bytes kept, and x at or below the most negative int.
TEST(Tweens, HugeRatesSaturateInsteadOfOverflowingTheConversion) {
    DrawEffect e;
    e.Alpha(0, 1, std::numeric_limits<int>::max(), 0);
    e.Move(0, 1, std::numeric_limits<int>::min(), 0, 0);
    const auto& alpha = *e.m_Normal->m_Effects[0];
    const auto& move = *e.m_Normal->m_Effects[1];
    stEffectTarget target{0, 0, 0x00FFFFFF, 0};
    alpha.ApplyAt(target, kMax);
    move.ApplyAt(target, kMax);
    EXPECT_EQ(target.m_Colour, 0xFFFFFFFFu);
    EXPECT_LE(target.m_X, -2147483648.0f);
}

// The loop is made while the child holds only its 4-frame move, so its period stays 4; the y move
// appended to the shared child list afterwards still applies, giving x 4*1/4 = 1 and y 2*1/2 = 1
// at t1.
TEST(Tweens, LoopSeesTheChildListAsItWasForItsPeriodButSharesLaterEntries) {
    DrawEffect child;
    child.Move(0, 4, 4, 0, 0);
    DrawEffect e;
    e.Loop(0, 1, child);
    child.Move(0, 2, 0, 2, 0);
    const auto& loop = static_cast<const LoopDrawEffectObject&>(*e.m_Normal->m_Effects[0]);
    EXPECT_EQ(loop.m_Period, 4u);
    stEffectTarget target;
    loop.ApplyAt(target, 1);
    EXPECT_EQ(target.m_X, 1);
    EXPECT_EQ(target.m_Y, 1);
}

// A child with no list leaves nothing to repeat: applying at a frame, applying the final state and
// the persistent loop all leave the default target, and the loop ends at 0.
TEST(Tweens, ALoopWithoutChildListAppliesNothing) {
    DrawEffect empty;
    DrawEffect e;
    e.Loop(0, 5, empty);
    e.LoopPersistent(0, empty);
    stEffectTarget target;
    e.m_Normal->m_Effects[0]->ApplyAt(target, 3);
    e.m_Normal->m_Effects[0]->ApplyFinal(target);
    e.m_Persistent->m_Effects[0]->ApplyAt(target, 3);
    EXPECT_EQ(target.m_X, 0);
    EXPECT_EQ(target.m_Colour, 0xFFFFFFFFu);
    EXPECT_EQ(e.m_Normal->m_Effects[0]->m_End, 0u);
}

// The copy shares a's normal list, so b's move lands in the list a sees; a had no persistent list
// when copied, so the one b creates is b's alone.
TEST(Tweens, CopiesShareTheirLists) {
    DrawEffect a(4);
    DrawEffect b = a;
    b.Move(0, 1, 1, 1, 0);
    b.AlphaPersistent(0, 1, 1, 0);
    ASSERT_TRUE(a.m_Normal);
    EXPECT_EQ(a.m_Normal->m_Effects.size(), 1u);
    EXPECT_FALSE(a.m_Persistent);  // made by b, after the copy
    EXPECT_FALSE(DrawEffect(0).m_Normal);
}

}  // namespace
