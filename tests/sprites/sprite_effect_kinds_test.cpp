// The dot-art particle kinds as they are drawn: each kind's first draw and the frame it ends,
// and the curves that are easy to get wrong (frame steps, fades, gravity, following the heroine).
#include <climits>
#include <cmath>

#include "EffectKindFixture.h"
#include "sprites/EffectKind.h"

using namespace effecttest;

namespace {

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

}  // namespace
