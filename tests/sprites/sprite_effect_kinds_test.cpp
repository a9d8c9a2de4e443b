// The dot-art particle kinds as they are drawn: each kind's first draw and the frame it ends,
// and the curves that are easy to get wrong (frame steps, fades, gravity, following the heroine).
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "EffectKindFixture.h"
#include "sprites/EffectKind.h"

namespace sprite_effect_kinds_test {

using namespace effecttest;

class SpriteEffectKinds : public EffectKitTest {
protected:
    void SetUp() override {
        LoadSets({SPR_DOT_64, SPR_DOT_72, SPR_DOT_74, SPR_DOT_75_B7, SPR_DOT_77, SPR_DOT_77_B6, SPR_DOT_79, SPR_DOT_80,
                  SPR_DOT_81, SPR_DOT_82, SPR_DOT_83, SPR_DOT_85, SPR_DOT_86, SPR_DOT_87, SPR_DOT_89, SPR_DOT_90,
                  SPR_DOT_92, SPR_DOT_94, SPR_THUNDER, SPR_SHOCKWAVE, SPR_BRAKE_BLOCK, SPR_WATER_BALL});
    }
};

constexpr int RANDOM = INT_MIN;  // a value drawn at random: only its fixed parts are checked
constexpr int GREY = 0x404040, WHITE = 0xFFFFFF;

struct stFirstDraw {
    int kind, intValue;
    int set, frame;
    float x, y;
    float scaleX, scaleY;  // NAN: random
    int angle;
    int alpha;
    int rgb;  // 0xRRGGBB
    int priority;
    int centred;
    int ends;  // 0: never
};

// Started at (300, 200) with the camera at (100, 50): the screen position is (200, 150).
// Speed 0 and angle 0, so the motion M moves nothing; the heroine is at (500, 400).
TEST_F(SpriteEffectKinds, FirstDrawAndEndOfEachKind) {
    const float R = NAN;
    const stFirstDraw cases[] = {
        {EFF_BLOCK_DEBRIS, 2, SPR_BRAKE_BLOCK, 2, 200, 150.2f, R, R, RANDOM, 255, GREY, 39767, 1, 0},
        {EFF_SMOKE_SPIN, 0, SPR_DOT_75_B7, 2, 200, 140, 1, 1, -3000, 120, GREY, 38767, 1, 30},
        {EFF_SMOKE_POP, 0, SPR_DOT_77, 3, 200, 140, 0.4f, 0.4f, -3000, 158, GREY, 38767, 1, 30},
        {EFF_SHOCKWAVE_RING, 0, SPR_SHOCKWAVE, 1, 200, 150, 0.28f, 0.28f, RANDOM, 226, GREY, 38767, 1, 15},
        {EFF_DEBRIS_ANIM, 1, SPR_DOT_72, 1, 200, 150, R, R, 16384, 255, GREY, 38767, 1, 27},
        {EFF_SMOKE_PUFF, 2, SPR_DOT_74, 2, 200, 150, 1, 1, 0, 255, GREY, 38767, 1, 40},
        {EFF_DUST_FLAT, 0, SPR_DOT_75_B7, 1, 200, 150, 1.05f, 0.42f, 0, 113, GREY, 38767, 1, 20},
        {EFF_FLOAT_UP_ICON, 0, SPR_DOT_79, 1, 200, 148, 1, 1, 0, 255, GREY, 38767, 1, 90},
        {EFF_DUST_RING, 0, SPR_DOT_79, 0, 200, 150, 0.33f, 0.33f, 0, 230, GREY, 38767, 1, 30},
        {EFF_SHOCKWAVE_RING_2, 0, SPR_SHOCKWAVE, 0, 200, 150, 0.28f, 0.28f, RANDOM, 228, GREY, 38767, 1, 20},
        {EFF_SPARKLE_MULTI, 1, SPR_DOT_81, 5, 200, 150, 0.99f, 0.99f, 0, 214, RANDOM, 38767, 1, 30},
        {EFF_SMOKE_GROW, 0, SPR_DOT_77, 0, 200, 150, 0.18f, 0.18f, 0, 132, GREY, 38767, 1, 15},
        {EFF_SMOKE_BURST, 0, SPR_DOT_77_B6, 4, 200, 150, 0.2f, 0.2f, 0, 240, GREY, 38767, 1, 20},
        {EFF_AMBIENT_SPRITE, 0, SPR_DOT_80, RANDOM, 200, 150, 1, 1, 400, 255, GREY, 38767, 1, 20},
        {EFF_ANIM_SPORE, 2, SPR_DOT_82, 0, 200, 150, R, R, 0, RANDOM, 0x4A4A18, 38767, 1, 40},
        {EFF_LIGHTNING, 0, SPR_THUNDER, 1, 200, 150, 1, 1, 0, 200, 0x6868A8, 38767, 1, 16},
        {EFF_STRETCH_TRAIL, 0, SPR_DOT_83, 1, 200, 150, 1, 1 + 1 / 6.0f, 16384, RANDOM, 0x2D2D5A, 38767, 1, 40},
        {EFF_SPLASH_ANIM, 0, SPR_DOT_85, 0, 200, 150, 1, 1, 0, 255, GREY, 38767, 1, 16},
        {EFF_STRETCH_TRAIL_2, 0, SPR_DOT_83, 1, 200, 150, 1, 2 + 1 / 6.0f, 16384, RANDOM, 0x2D2D5A, 38767, 1,
         40},
        {EFF_SPLASH_ANIM_SLOW, 3, SPR_DOT_85, 0, 200, 150, 1, 1, 0, 120, GREY, 38767, 1, 24},
        {EFF_DUST_TALL, 0, SPR_DOT_75_B7, 1, 200, 150, 0.26f, 0.65f, 0, 113, GREY, 38767, 1, 15},
        {EFF_SPARKLE_SHOWER, 0, SPR_DOT_64, 0, 200, 150, 1.5f, 1.5f, RANDOM, 255, GREY, 38767, 1, 20},
        {EFF_SPRITE_FADE_A, 2, SPR_DOT_83, 2, 200, 150, 1, 1, 16384, 255, GREY, 38767, 1, 40},
        {EFF_SPRITE_FADE_B, 2, SPR_DOT_77, 2, 200, 150, 1, 1, 0, 255, GREY, 38767, 1, 40},
        {EFF_PLAYER_SPRITE_FADE, 2, SPR_DOT_77, 2, 400, 350, 1, 1, 16384, 255, GREY, 38767, 1, 40},
        {EFF_SPRITE_FADE_C, 2, SPR_DOT_86, 2, 200, 150, 1, 1, 0, 255, 0x808080, 38767, 1, 40},
        {EFF_LOOP_ANIM, 0, SPR_DOT_87, 1, 200, 150, 1, 1, 0, 200, GREY, 38767, 1, 16},
        {EFF_SHOCKWAVE_TALL, 0, SPR_SHOCKWAVE, 1, 200, 150, 0.32f, 0.64f, 0, 240, 0x40321E, 38767, 1, 11},
        {EFF_RISING_SPRITE_MOTE, 0, SPR_DOT_83, 2, RANDOM, RANDOM, R, R, 16384, 13, RANDOM, 38767, 1,
         80},
        {EFF_WATER_DROP, 30, SPR_WATER_BALL, RANDOM, 200, 150.25f, R, R, 0, 170, GREY, 38767, 1, 30},
        {EFF_WATER_DROP_FLAT, 10, SPR_WATER_BALL, RANDOM, 200, 150.25f, R, R, 0, 170, GREY, 38767, 1, 10},
        {EFF_WATER_DROP_GRAVITY, 20, SPR_WATER_BALL, RANDOM, 200, 150.4f, R, R, 0, 170, GREY, 38767, 1, 20},
        {EFF_SPARKLE_ALT, 0, SPR_DOT_89, 0, 200, 150, 1, 1, RANDOM, 214, RANDOM, 38767, 1, 120},
        {EFF_GRAVITY_ICON, 0, SPR_DOT_92, 0, 180, 150, 1, 1, 0, 255, WHITE, 40268, 0, 40},
        {EFF_SCREEN_STREAK, 0, SPR_DOT_94, 1, 200, 152, 1, 1, 0, 22, WHITE, 42367, 0, 90},
    };
    int kinds = 0;
    for (const stFirstDraw& c : cases) {
        SCOPED_TRACE(EffectKindName(c.kind));
        ++kinds;
        g_World.camX = 100, g_World.camY = 50;
        g_World.heroine.m_PrevX = 500, g_World.heroine.m_PrevY = 400;
        cEffectObject e = Start(c.kind, {.x = 300, .y = 200, .intValue = c.intValue});
        const auto draws = Step(e);
        ASSERT_EQ(draws.size(), 1u);
        const stDrawRequest& d = draws[0];
        EXPECT_EQ(d.m_Kind, DRAW_SPRITE_FRAME);
        EXPECT_EQ(d.m_Set, g_SpriteSets[c.set].get());
        if (c.frame != RANDOM) {
            EXPECT_EQ(d.m_Frame, c.frame);
        }
        if (c.x != RANDOM) {
            EXPECT_FLOAT_EQ(d.m_X, c.x);
            EXPECT_FLOAT_EQ(d.m_Y, c.y);
        }
        if (!std::isnan(c.scaleX)) {
            EXPECT_FLOAT_EQ(d.m_ScaleX, c.scaleX);
            EXPECT_FLOAT_EQ(d.m_ScaleY, c.scaleY);
        }
        if (c.angle != RANDOM) {
            EXPECT_EQ(d.m_Angle, c.angle);
        }
        if (c.alpha != RANDOM) {
            EXPECT_EQ(AlphaOf(d), c.alpha);
        }
        if (c.rgb != RANDOM) {
            EXPECT_EQ(d.m_Color & 0xFFFFFFu, static_cast<uint32_t>(c.rgb));
        }
        EXPECT_EQ(d.m_Priority, c.priority);
        EXPECT_EQ(d.m_Centred, c.centred);
        EXPECT_EQ(d.m_Flip, 0);
        EXPECT_EQ(RunToEnd(e, 500), c.ends);
    }
    EXPECT_EQ(kinds, 35);
}

// The frame of each frame until the effect ends (the animated kinds draw m_IntValue; some fade
// out before they end).
std::vector<int> Frames(cEffectObject& e) {
    std::vector<int> frames;
    while (e.m_Kind) {
        Step(e);
        frames.push_back(e.m_IntValue);
    }
    return frames;
}

// The frames f at which the drawn frame changes, with the frame from then on.
std::vector<std::pair<int, int>> FrameSteps(const std::vector<int>& frames) {
    std::vector<std::pair<int, int>> steps;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 0 || frames[i] != frames[i - 1]) steps.push_back({static_cast<int>(i) + 1, frames[i]});
    }
    return steps;
}

TEST_F(SpriteEffectKinds, AnimatedKindsStepTheirFrames) {
    using Steps = std::vector<std::pair<int, int>>;
    const struct {
        int kind, intValue;
        Steps steps;
    } cases[] = {
        {EFF_DEBRIS_ANIM, 0, {{1, 0}, {7, 1}, {14, 2}, {21, 3}}},
        {EFF_ANIM_SPORE, 3, {{1, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}}},
        {EFF_LIGHTNING, 0, {{1, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}}},
        {EFF_SPLASH_ANIM, 2, {{1, 0}, {4, 1}, {8, 2}, {12, 3}, {16, 4}}},
        {EFF_SPLASH_ANIM_SLOW, 0, {{1, 0}, {6, 1}, {12, 2}, {18, 3}, {24, 4}}},
        {EFF_LOOP_ANIM, 0, {{1, 1}, {8, 2}, {16, 3}}},
        {EFF_SPARKLE_SHOWER, 2, {{1, 2}, {5, 3}, {10, 4}, {15, 5}, {20, 6}}},
        {EFF_SPARKLE_MULTI, 0, {{1, 0}, {10, 1}, {20, 2}, {30, 3}}},
        {EFF_SPARKLE_MULTI, 1, {{1, 5}, {8, 6}, {16, 7}, {24, 8}}},
        {EFF_SPARKLE_MULTI, 2, {{1, 9}, {10, 10}, {20, 11}, {30, 12}}},
        {EFF_SPARKLE_MULTI, 3, {{1, 13}}},
        {EFF_SPARKLE_MULTI, 7, {{1, 7}}},  // no look of its own: the spawn frame stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << EffectKindName(c.kind) << " " << c.intValue);
        cEffectObject e = Start(c.kind, {.x = 300, .y = 200, .intValue = c.intValue});
        EXPECT_EQ(FrameSteps(Frames(e)), c.steps);
    }
    // The shorter looks cycle back to 0 (the alternate sparkle's second look starts on 5).
    const struct {
        int intValue, set;
        Steps steps;
    } alt[] = {
        {0, SPR_DOT_89, {{1, 0}, {6, 1}, {12, 2}, {18, 3}, {24, 4}, {30, 0}, {36, 1}}},
        {1, SPR_DOT_90, {{1, 5}, {5, 0}, {10, 1}, {15, 2}, {20, 3}, {25, 0}, {30, 1}, {35, 2}, {40, 3}}},
        {2, SPR_DOT_90, {{1, 9}}},
    };
    for (const auto& c : alt) {
        SCOPED_TRACE(c.intValue);
        cEffectObject e = Start(EFF_SPARKLE_ALT, {.intValue = c.intValue, .alphaStep = 1, .life = 40});
        std::vector<int> frames;
        while (e.m_Kind) {
            const auto draws = Step(e);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].m_Set, g_SpriteSets[c.set].get());
            frames.push_back(draws[0].m_Frame);
        }
        EXPECT_EQ(frames.size(), 41u);  // L+(120) with m_Life 40 ends after f = 40
        frames.resize(40);
        EXPECT_EQ(FrameSteps(frames), c.steps);
    }
}

TEST_F(SpriteEffectKinds, SparkleLooksSpinScaleAndFade) {
    // Look 0 spins from a random start, 700 a frame; 4 and 5 face the spawn angle.
    cEffectObject spin = Start(EFF_SPARKLE_MULTI, {.angle = 5000});
    const int first = Step(spin)[0].m_Angle;
    EXPECT_EQ(Step(spin)[0].m_Angle, first - 700);
    for (int look : {4, 5}) {
        SCOPED_TRACE(look);
        cEffectObject e = Start(EFF_SPARKLE_MULTI, {.angle = 5000, .intValue = look});
        for (int f = 1; f <= 3; ++f) {
            const auto draws = Step(e);
            EXPECT_EQ(draws[0].m_Frame, 10 + look);
            EXPECT_EQ(draws[0].m_Angle, 5000);
            if (look == 4) {
                EXPECT_FLOAT_EQ(draws[0].m_ScaleX, 0.99f);  // set to 1, then the shrink
            } else {
                EXPECT_GE(draws[0].m_ScaleX, 0.09f - 1e-6f);  // a new random width every frame
                EXPECT_LE(draws[0].m_ScaleX, 0.99f + 1e-6f);
                EXPECT_FLOAT_EQ(draws[0].m_ScaleY, 1.0f);
            }
        }
    }
    // Look 3 starts at alpha 100; every look fades by 6 without a spawn step.
    cEffectObject dim = Start(EFF_SPARKLE_MULTI, {.intValue = 3});
    EXPECT_EQ(AlphaOf(Step(dim)[0]), 94);
    EXPECT_EQ(AlphaOf(Step(dim)[0]), 88);
    // A scale step from the spawn replaces the shrink, and the scale stops at 0.
    cEffectObject grow = Start(EFF_SPARKLE_MULTI, {.intValue = 1, .value2 = 0.25f});
    EXPECT_FLOAT_EQ(Step(grow)[0].m_ScaleX, 1.25f);
    cEffectObject shrink = Start(EFF_SPARKLE_MULTI, {.intValue = 1, .value2 = -0.6f});
    Step(shrink);
    Step(shrink);
    EXPECT_EQ(shrink.m_Scale, 0.0f);
    // A positive lifetime ends one frame after it (L+).
    cEffectObject timed = Start(EFF_SPARKLE_MULTI, {.alphaStep = 1, .life = 12});
    EXPECT_EQ(RunToEnd(timed), 13);
}

TEST_F(SpriteEffectKinds, AlternateSparkleWithoutLifetimeFadesAtOnce) {
    cEffectObject e = Start(EFF_SPARKLE_ALT, {});
    std::vector<int> alphas;
    while (e.m_Kind) {
        const auto draws = Step(e);
        alphas.push_back(draws.empty() ? 0 : AlphaOf(draws[0]));
    }
    ASSERT_EQ(alphas.size(), 120u);  // it runs on, unseen, to f = 120
    const std::vector<int> visible = {214, 188, 162, 136, 110, 84, 58, 32, 6};
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 9), visible);
    for (size_t i = 9; i < alphas.size(); ++i) EXPECT_EQ(alphas[i], 0) << i;
    // With a lifetime the extra fade waits for its last ten frames.
    cEffectObject timed = Start(EFF_SPARKLE_ALT, {.alphaStep = -1, .life = 30});
    for (int f = 1; f <= 20; ++f) EXPECT_EQ(AlphaOf(Step(timed)[0]), 220 - f) << f;
    Step(timed);
    EXPECT_EQ(timed.m_Alpha, 220 - 21 - 20);
    EXPECT_EQ(RunToEnd(timed), 31);
}

TEST_F(SpriteEffectKinds, SmokePuffVariantsAndSpin) {
    cEffectObject dark = Start(EFF_SMOKE_PUFF, {.intValue = 100});
    const auto draws = Step(dark);
    EXPECT_EQ(draws[0].m_Frame, 3);
    EXPECT_EQ(dark.m_IntValue, 3);
    const stColor tint(draws[0].m_Color);
    for (int c : {tint.Red(), tint.Green(), tint.Blue()}) {
        EXPECT_GE(c, 20);
        EXPECT_LE(c, 70);
    }
    // The spin starts at the spawn angle and turns by 50 x the speed, except for frame 5.
    const struct {
        int intValue;
        int angles[3];
    } spins[] = {{2, {1100, 1200, 1300}}, {5, {1000, 1000, 1000}}};
    for (const auto& c : spins) {
        SCOPED_TRACE(c.intValue);
        cEffectObject e = Start(EFF_SMOKE_PUFF, {.value = 2, .angle = 1000, .intValue = c.intValue});
        for (int want : c.angles) EXPECT_EQ(Step(e)[0].m_Angle, want);
    }
}

// The configurable kinds share a fade: the spawn's step when given, else their own from f = 21
// (or, for those that honour it, in the last 20 frames of a set lifetime).
TEST_F(SpriteEffectKinds, ConfigurableKindsFadeAndEndBySpawn) {
    const struct {
        int kind;
        int early, late;  // late 0: the lifetime does not move the fade
    } kinds[] = {
        {EFF_SMOKE_PUFF, -10, -10},        {EFF_SPRITE_FADE_A, -5, 0},        {EFF_SPRITE_FADE_B, -5, -10},
        {EFF_PLAYER_SPRITE_FADE, -10, -10}, {EFF_SPRITE_FADE_C, -5, 0},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(EffectKindName(k.kind));
        cEffectObject stepped = Start(k.kind, {.intValue = 1, .alphaStep = -3});
        EXPECT_EQ(AlphaOf(Step(stepped)[0]), 252);
        EXPECT_EQ(AlphaOf(Step(stepped)[0]), 249);
        EXPECT_EQ(RunToEnd(stepped), 40);

        cEffectObject open = Start(k.kind, {.intValue = 1});
        for (int f = 1; f <= 20; ++f) Step(open);
        EXPECT_EQ(open.m_Alpha, 255);
        Step(open);
        EXPECT_EQ(open.m_Alpha, 255 + k.early);
        EXPECT_EQ(RunToEnd(open), 40);

        cEffectObject timed = Start(k.kind, {.intValue = 1, .life = 30});
        for (int f = 1; f <= 10; ++f) Step(timed);
        EXPECT_EQ(timed.m_Alpha, 255);
        Step(timed);
        EXPECT_EQ(timed.m_Alpha, 255 + k.late);
        EXPECT_EQ(RunToEnd(timed), 30);

        cEffectObject endless = Start(k.kind, {.intValue = 1, .life = -1});
        EXPECT_EQ(RunToEnd(endless, 300), 0);
    }
    // The scale changes by the spawn's second value.
    cEffectObject grow = Start(EFF_SPRITE_FADE_B, {.value2 = 0.1f});
    Step(grow);
    EXPECT_FLOAT_EQ(Step(grow)[0].m_ScaleX, 1.2f);
}

TEST_F(SpriteEffectKinds, ReversedGravityDropFallsUpCappedNear20) {
    g_World.gravity = -1;
    cEffectObject e = Start(EFF_WATER_DROP_GRAVITY, {.y = 1000, .intValue = 200});
    Step(e);
    EXPECT_FLOAT_EQ(e.m_Y, 999.6f);  // the first step uses -0.4, then the speed restarts
    float fastest = 0.0f;
    for (int f = 2; f <= 100; ++f) {
        const float y = e.m_Y;
        Step(e);
        EXPECT_LT(e.m_Y, y) << f;
        fastest = std::min(fastest, e.m_Work[0]);
    }
    EXPECT_LT(fastest, -20.0f);
    EXPECT_GE(fastest, -20.4f - 1e-3f);
    EXPECT_FLOAT_EQ(e.m_Work[0], fastest);  // held at the cap
}

TEST_F(SpriteEffectKinds, StretchTrailRidesOnTheHeroinesSpeed) {
    g_World.heroine.m_Vx = 3, g_World.heroine.m_Vy = -2;
    cEffectObject rider = Start(EFF_STRETCH_TRAIL, {.x = 300, .y = 200, .value = 1});
    cEffectObject plain = Start(EFF_STRETCH_TRAIL_2, {.x = 300, .y = 200, .value = 1});
    for (int f = 1; f <= 6; ++f) {
        const auto a = Step(rider), b = Step(plain);
        EXPECT_FLOAT_EQ(a[0].m_X, 300 + 4.0f * f);
        EXPECT_FLOAT_EQ(a[0].m_Y, 200 - 2.0f * f);
        EXPECT_FLOAT_EQ(b[0].m_X, 300 + 1.0f * f);
        EXPECT_FLOAT_EQ(b[0].m_Y, 200);
        EXPECT_FLOAT_EQ(a[0].m_ScaleY, f / 6.0f + 1);
        EXPECT_FLOAT_EQ(b[0].m_ScaleY, f / 6.0f + 2);
    }
    for (const cEffectObject* e : {&rider, &plain}) {
        EXPECT_GE(e->m_Alpha, 80);
        EXPECT_LE(e->m_Alpha, e == &rider ? 200 : 150);
    }
    // Both fade by 5 from f = 21, after the draw.
    for (int f = 7; f <= 20; ++f) Step(rider);
    const int alpha = rider.m_Alpha;
    EXPECT_EQ(AlphaOf(Step(rider)[0]), alpha);
    EXPECT_EQ(rider.m_Alpha, std::max(0, alpha - 5));
}

TEST_F(SpriteEffectKinds, GravityIconAndScreenStreakTurnOverWithGravity) {
    g_World.gravity = -1;
    cEffectObject icon = Start(EFF_GRAVITY_ICON, {});
    icon.m_Color[0] = 10, icon.m_Color[1] = 20, icon.m_Color[2] = 30;  // a tint set by the spawner stays
    auto draws = Step(icon);
    EXPECT_EQ(draws[0].m_Flip, 2);
    EXPECT_EQ(draws[0].m_Color, 0xFF0A141Eu);

    cEffectObject streak = Start(EFF_SCREEN_STREAK, {.x = 40, .y = 500});
    draws = Step(streak);
    EXPECT_FLOAT_EQ(draws[0].m_Y, 498);
    EXPECT_EQ(draws[0].m_Angle, 32768);
    EXPECT_EQ(draws[0].m_Color, 0x1646322Du);
    g_World.gravity = 1;
    draws = Step(streak);
    EXPECT_FLOAT_EQ(draws[0].m_Y, 500);
    EXPECT_EQ(draws[0].m_Angle, 0);
    EXPECT_EQ(draws[0].m_Color & 0xFFFFFFu, 0x46322Du);  // the reversed tint is kept
    // Up by 2 to f = 30, then down by 4; the last frame still draws.
    std::vector<int> alphas{22, 24};
    while (streak.m_Kind) {
        draws = Step(streak);
        alphas.push_back(draws.empty() ? 0 : AlphaOf(draws[0]));
    }
    ASSERT_EQ(alphas.size(), 90u);
    EXPECT_EQ(alphas[29], 80);
    EXPECT_EQ(alphas[30], 76);
    EXPECT_EQ(alphas[44], 20);
    EXPECT_EQ(alphas[49], 0);
}

TEST_F(SpriteEffectKinds, AmbientSpriteTurnsAndBreathes) {
    cEffectObject open = Start(EFF_AMBIENT_SPRITE, {.alpha = 100});
    std::vector<int> alphas;
    while (open.m_Kind) alphas.push_back(AlphaOf(Step(open)[0]));
    ASSERT_EQ(alphas.size(), 20u);
    EXPECT_EQ(alphas[8], 136);   // +4 while f < 10
    EXPECT_EQ(alphas[19], 92);   // then -4
    EXPECT_FLOAT_EQ(open.m_Angle, 8000);

    cEffectObject timed = Start(EFF_AMBIENT_SPRITE, {.alpha = 100, .life = 60});
    alphas.clear();
    while (timed.m_Kind) alphas.push_back(AlphaOf(Step(timed)[0]));
    ASSERT_EQ(alphas.size(), 60u);
    EXPECT_EQ(alphas[19], 140);  // +2 while f <= 20
    EXPECT_EQ(alphas[38], 140);  // holds
    EXPECT_EQ(alphas[59], 56);   // -4 from f = 40
    EXPECT_GE(timed.m_IntValue, 0);
    EXPECT_LE(timed.m_IntValue, 3);
}

TEST_F(SpriteEffectKinds, SmokeBurstGrowsToItsCapAndFadesLate) {
    cEffectObject e = Start(EFF_SMOKE_BURST, {});
    std::vector<float> scales;
    std::vector<int> alphas;
    while (e.m_Kind) {
        const auto draws = Step(e);
        scales.push_back(draws[0].m_ScaleX);
        alphas.push_back(AlphaOf(draws[0]));
    }
    ASSERT_EQ(scales.size(), 20u);
    EXPECT_NEAR(scales[12], 1.4f, 1e-5);
    for (int f = 14; f <= 20; ++f) EXPECT_FLOAT_EQ(scales[f - 1], 1.5f) << f;
    EXPECT_EQ(alphas[8], 240);
    EXPECT_EQ(alphas[9], 220);
    EXPECT_EQ(alphas[19], 20);
}

TEST_F(SpriteEffectKinds, ScriptedParticlesMoveAsTheyShould) {
    // Debris falls faster every frame, spinning, and never ends by itself.
    cEffectObject debris = Start(EFF_BLOCK_DEBRIS, {.y = 100});
    for (int f = 1; f <= 3; ++f) Step(debris);
    EXPECT_NEAR(debris.m_Y, 101.2f, 1e-4);
    EXPECT_GE(debris.m_Scale, 0.3f);
    EXPECT_LE(debris.m_Scale, 1.0f);
    // The icon rises 2 px a frame for 40 frames, holds, and fades from f = 60.
    cEffectObject icon = Start(EFF_FLOAT_UP_ICON, {.y = 300, .alpha = 10});
    EXPECT_EQ(AlphaOf(Step(icon)[0]), 255);
    for (int f = 2; f <= 59; ++f) Step(icon);
    EXPECT_FLOAT_EQ(icon.m_Y, 220);
    EXPECT_EQ(AlphaOf(Step(icon)[0]), 248);
    EXPECT_EQ(RunToEnd(icon), 90);
    // The shower drops a spark within 30 px every fifth frame.
    cEffectObject shower = Start(EFF_SPARKLE_SHOWER, {.x = 300, .y = 200});
    EXPECT_EQ(RunToEnd(shower), 20);
    ASSERT_EQ(g_World.spawns.size(), 4u);
    for (const stSpawn& s : g_World.spawns) {
        EXPECT_EQ(s.kind, EFF_SPARK_ANIM);
        EXPECT_LE(std::abs(s.x - 300), 30);
        EXPECT_LE(std::abs(s.y - 200), 30);
        EXPECT_EQ(s.alpha, 255);
    }
    // The mote rises faster and faster while it fades in for 40 frames and out for 40.
    cEffectObject mote = Start(EFF_RISING_SPRITE_MOTE, {.y = 500});
    Step(mote);
    EXPECT_EQ(mote.m_Alpha, 13);
    EXPECT_GE(mote.m_Value, -0.5f);
    EXPECT_LE(mote.m_Value, -0.2f);
    const float rise = mote.m_Work[0];
    EXPECT_LE(rise, -1.0f + 0.001f);
    for (int f = 2; f <= 40; ++f) Step(mote);
    EXPECT_EQ(mote.m_Alpha, 130);
    EXPECT_NEAR(mote.m_Work[0], rise + 0.039f, 1e-4);
    EXPECT_EQ(RunToEnd(mote), 80);
    EXPECT_EQ(mote.m_Alpha, 10);
    // The heroine's fade is drawn where she is, wherever it was started.
    g_World.heroine.m_PrevX = 640, g_World.heroine.m_PrevY = 360;
    cEffectObject player = Start(EFF_PLAYER_SPRITE_FADE, {.x = 10, .y = 10});
    const auto draws = Step(player);
    EXPECT_FLOAT_EQ(draws[0].m_X, 640);
    EXPECT_FLOAT_EQ(draws[0].m_Y, 360);
}

}  // namespace sprite_effect_kinds_test
