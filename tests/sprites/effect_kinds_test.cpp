// The effect kinds as they are drawn: each kind's first draw and the frame it ends, and the
// edge cases of the emitters, rings and sparks. An effect is run alone; the effects it starts
// are recorded through the host instead of a ring.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EffectKindFixture.h"
#include "framework/util/Angle.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"

namespace effect_kinds_test {

using namespace effecttest;

// Short names for the fixture's world.
std::vector<stSpawn>& g_Spawns = g_World.spawns;
// References into g_World, not copies: the host lambdas installed by LoadSets read g_World, so a
// write through these names before a Step is what the effect sees. LoadSets assigns g_World = {}
// instead of rebuilding it, so the aliases stay bound from test to test, and each test starts with
// camera, view and heroine at their defaults and gravity 1.
float &g_CamX = g_World.camX, &g_CamY = g_World.camY, &g_ViewLeft = g_World.viewLeft, &g_ViewTop = g_World.viewTop;
stEffectHeroine& g_Heroine = g_World.heroine;

// Every test here runs on the additive sheet that LoadSets always loads, plus three dot-art sets
// cut into sixteen 4 x 4 frames. LoadSets also clears the draw queue and puts fresh recording
// lambdas on the host, and TearDown hands the host back to its defaults.
struct EffectKinds : EffectKitTest {
    void SetUp() override { LoadSets({SPR_DOT_77, SPR_SHOCKWAVE, SPR_WATER_BALL}); }
};

// Each call advances crand, so the ten expectations must run in this order, and they hold only
// while crand is at its seed-one state when the test begins.
TEST(EffectVocabulary, CRandFollowsItsReferenceSequenceFromSeedOne) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int want : expected) EXPECT_EQ(crand(), want);
}

TEST(EffectVocabulary, EveryKindHasItsNameAndOneBehaviour) {
    int named = 0;
    // Scanning from -5 to 400 covers negative and out-of-range numbers, for which EffectKindName
    // must give null exactly when IsEffectKind is false; every name found must begin with EFF_.
    for (int k = -5; k <= 400; ++k) {
        const char* name = EffectKindName(k);
        EXPECT_EQ(name != nullptr, IsEffectKind(k)) << k;
        if (name) {
            ++named;
            EXPECT_EQ(std::string(name).rfind("EFF_", 0), 0u) << k;
        }
    }
    EXPECT_EQ(named, 150);
    EXPECT_STREQ(EffectKindName(EFF_FLASH_SQUARE), "EFF_FLASH_SQUARE");
    // Names are compared as strings: kind 300 must carry the same name as entry 149 of
    // EFFECT_KINDS.
    EXPECT_STREQ(EffectKindName(300), EffectKindName(EFFECT_KINDS[149]));
    // A kind is run by exactly one family.
    std::vector<int> seen(301, 0);
    // seen has 301 slots, so every kind a family lists must lie in 0..300; a kind counted twice
    // would be run by two families. The check is at most one, so a kind that no family lists still
    // passes.
    for (auto family : {TableEffectKinds(), EmitterEffectKinds(), AdditiveEffectKinds(), DriftEffectKinds(), WeatherEffectKinds(),
                        SpriteEffectKinds(), OverlayEffectKinds()}) {
        for (const stEffectKindStep& s : family) ++seen[s.m_Kind];
    }
    for (int k = 0; k <= 300; ++k) EXPECT_LE(seen[k], 1) << k;
    const auto rows = EffectRows();
    // EffectRows must be strictly ascending by kind, which also rules out two rows for one kind.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].m_Kind, rows[i].m_Kind);
}

TEST(EffectVocabulary, OpacityAndEndRules) {
    struct Case {
        int life, alphaStep, frame, alphaBefore, alphaAfter;
    } cases[] = {
        {0, 7, 1, 250, 255}, {0, -30, 1, 20, 0},      // a step, clamped
        {0, 0, 20, 200, 200}, {0, 0, 21, 200, 195},   // no life: -5 from f = 21
        {30, 0, 10, 200, 200}, {30, 0, 11, 200, 191}, // life 30: -n when f > 10
    };
    // Each case sets life, step, frame count and alpha by hand and calls Opacity with n = 9. For
    // life 30 at f = 11 that gives 200 - 9 = 191, and the step cases show alpha held to 0..255:
    // 250 + 7 stops at 255, and 20 - 30 stops at 0.
    for (const Case& c : cases) {
        cEffectObject e = Start(1, 0, 0);
        e.m_Life = c.life;
        e.m_AlphaStep = c.alphaStep;
        e.m_Frames = c.frame;
        e.m_Alpha = c.alphaBefore;
        effect::Opacity(e, 9);
        EXPECT_EQ(e.m_Alpha, c.alphaAfter) << c.life << " " << c.alphaStep << " " << c.frame;
    }
    struct End {
        int life, frame;
        bool endsL, endsLPlus;
    } ends[] = {
        {0, 9, false, false}, {0, 10, true, true}, {5, 5, true, false},
        {5, 6, true, true},   {-1, 500, false, false},
    };
    // LifeL and LifeLPlus run on twin objects with the same life, frame and limit 10. With no
    // life, both end once f reaches 10. With life 5, LifeL ends at f = 5 and LifeLPlus only from f
    // = 6. A negative life keeps both running even at f = 500.
    for (const End& c : ends) {
        cEffectObject a = Start(1, 0, 0), b = Start(1, 0, 0);
        a.m_Life = b.m_Life = c.life;
        a.m_Frames = b.m_Frames = c.frame;
        effect::LifeL(a, 10);
        effect::LifeLPlus(b, 10);
        EXPECT_EQ(a.m_Kind == 0, c.endsL) << c.life << " " << c.frame;
        EXPECT_EQ(b.m_Kind == 0, c.endsLPlus) << c.life << " " << c.frame;
    }
}

// The angle 65536 + 16384 moves exactly as 16384 does. y grows by the full speed of 10, and x
// moves by 10 times the table entry at index 0. The check reads that entry from SIN_TABLE instead
// of assuming an exact zero.
TEST_F(EffectKinds, MotionTakesYBeforeXAndTheAngleModulo65536) {
    cEffectObject e = Start(EFF_SPARK, 100, 100, 10.0f, 65536 + 16384);  // straight down
    Step(e);
    EXPECT_FLOAT_EQ(e.m_X, 100.0f + 10.0f * SIN_TABLE[0]);
    EXPECT_FLOAT_EQ(e.m_Y, 110.0f);
    // A negative angle wraps too: -16384 moves y by -10, as 49152 would.
    cEffectObject n = Start(EFF_SPARK, 100, 100, 10.0f, -16384);  // -16384 is straight up
    Step(n);
    EXPECT_FLOAT_EQ(n.m_Y, 90.0f);
}

// The first draw of each additive kind started at world (500, 300) with the camera at
// (200, 100), so the screen position is (300, 200); and the frame in which it ends.
TEST_F(EffectKinds, FirstDrawAndEndOfEachAdditiveKind) {
    // ANY switches a check off. In rgb only the first element is compared with it, because {ANY}
    // leaves the other two at 0. In angle it skips the masked-angle check.
    constexpr int ANY = -1;
    struct Case {
        int kind;
        float value;
        int intValue;
        float src[4];
        float dst[4];
        int alpha, rgb[3], angle, priority, ends;
    } cases[] = {
        {1, 0, 0, {864, 128, 160, 160}, {293, 193, 14, 14}, 100, {255, 255, 255}, 0, 38767, 15},
        {4, 0, 0, {134, 43, 24, 24}, {288, 188, 24, 24}, 211, {255, 255, 255}, 0, 38767, 24},
        {5, 0, 0, {0, 110, 128, 128}, {290, 190, 20, 20}, 255, {255, 255, 255}, 600, 38767, 10},
        {6, 0, 0, {257, 288, 128, 128}, {236, 136, 128, 128}, 255, {255, 255, 255}, 0, 38767, 24},
        {8, 0, 0, {110, 0, 43, 43}, {279, 179, 43, 43}, 255, {255, 255, 255}, 1100, 38767, 26},
        {9, 0, 0, {0, 110, 128, 128}, {285, 185, 30, 30}, 235, {255, 255, 255}, 600, 38767, 10},
        {11, 0, 0, {196, 0, 188, 20}, {206, 190, 188, 20}, 208, {255, 255, 255}, 0, 38767, 86},
        {12, 0, 0, {110, 43, 24, 24}, {287, 187, 26, 26}, 213, {255, 255, 255}, 0, 38767, 20},
        {13, 0, 0, {134, 43, 24, 24}, {293, 193, 14, 14}, 225, {255, 255, 255}, 0, 38767, 20},
        {15, 0, 0, {158, 43, 24, 24}, {299, 199, 4, 4}, 210, {255, 255, 255}, 1900, 38767, 18},
        {17, 0, 0, {409, 250, 65, 12}, {235, 194, 130, 12}, 111, {ANY}, ANY, 38767, 12},
        {18, 0, 0, {0, 110, 128, 128}, {289, 193, 22, 13}, 241, {255, 255, 255}, 0, 40267, 10},
        {20, 0, 0, {196, 20, 36, 36}, {282, 182, 37, 37}, 225, {255, 255, 255}, 1200, 38767, 45},
        {24, 0, 0, {591, 400, 40, 40}, {297.5f, 197.5f, 15, 15}, 171, {ANY}, 0, 38767, 15},
        {25, 0, 0, {110, 43, 24, 24}, {297, 197, 13, 13}, 177, {ANY}, 0, 38767, 20},
        {29, 0, 0, {110, 0, 43, 43}, {279, 179, 30, 30}, 243, {215, 215, 255}, 1100, 38767, 20},
        {32, 0, 0, {260, 186, 64, 32}, {296, 200, 64, 32}, 240, {255, 255, 255}, 32768, 38767, 19},
        {35, 0, 0, {128, 130, 132, 132}, {292, 192, 16, 16}, 220, {255, 255, 255}, 0, 38767, 16},
        {36, 0, 0, {0, 238, 16, 15}, {292, 193, 16, 15}, 222, {255, 255, 255}, 1300, 38767, 24},
        {38, 0, 0, {0, 110, 128, 128}, {293, 193, 14, 14}, 244, {255, 255, 255}, 600, 38767, 20},
        {39, 0, 0, {79, 392, 97, 13}, {250, 188, 97, 13}, 217, {255, 255, 255}, 0, 38767, 10},
        {41, 0, 0, {79, 405, 121, 28}, {240, 186, 64, 14}, 146, {255, 255, 255}, 0, 38767, 36},
        {42, 0, 0, {390, 93, 92, 92}, {292, 192, 16, 16}, 15, {255, 255, 255}, 65536 - 800, 38767, 20},
        {43, 0, 0, {597, 61, 130, 130}, {281, 181, 38, 38}, 226, {255, 255, 255}, 0, 38767, 15},
        {44, 0, 0, {597, 61, 130, 65}, {286, 167, 28, 43}, 226, {255, 255, 255}, 0, 38767, 15},
        {47, 0, 0, {728, 60, 62, 62}, {284, 184, 32, 32}, 242, {255, 255, 255}, 2000, 38767, 30},
        {49, 0, 0, {134, 43, 24, 24}, {285, 185, 29, 29}, 60, {255, 255, 255}, 0, 38767, 30},
        {51, 0, 0, {134, 43, 24, 24}, {285, 185, 29, 29}, 60, {255, 255, 255}, 0, 38767, 30},
        {54, 0, 0, {550, 191, 100, 100}, {175, 80, 250, 250}, 4, {255, 255, 255}, 0, 38767, 100},
        {58, 0, 0, {1003, 185, 30, 30}, {285, 185, 30, 30}, 222, {255, 255, 255}, 1300, 38767, 14},
        {60, 0, 0, {632, 405, 48, 48}, {288, 188, 24, 24}, 230, {ANY}, 1100, 38767, 14},
        {62, 0, 0, {550, 317, 50, 50}, {274, 174, 52, 52}, 241, {255, 255, 255}, 65536 - 700, 38767, 60},
        {63, 0, 0, {632, 405, 48, 48}, {296, 196, 8, 8}, 230, {ANY}, 1100, 38767, 5},
        {64, 10, 0, {1015, 216, 256, 128}, {295, 197.5f, 10, 5}, 190, {255, 255, 255}, ANY, 38767, 20},
        {65, 0, 0, {0, 110, 128, 128}, {231, 131, 138, 138}, 246, {255, 255, 255}, 1400, 38767, 60},
        {66, 0, 0, {260, 186, 64, 32}, {296, 200, 64, 32}, 240, {255, 255, 255}, ANY, 38767, 19},
        {69, 0, 0, {932, 408, 91, 210}, {288, 186, 13, 29}, 226, {255, 255, 255}, 0, 38767, 15},
        {81, 0, 0, {1188, 0, 132, 132}, {277, 177, 46, 46}, 215, {ANY}, ANY, 38767, 6},
        {85, 10, 5, {1024, 345, 230, 230}, {285, 185, 30, 30}, 255, {255, 255, 255}, 0, 38767, 40},
        {92, 0, 0, {632, 0, 29, 37}, {290, 190, 20, 20}, 200, {255, 255, 255}, 32768, 38767, 15},
        {97, 0, 0, {0, 238, 16, 15}, {292, 193, 16, 15}, 229, {255, 255, 255}, 1300, 38767, 150},
        {155, 100, 0, {950, 677, 273, 83}, {250, 184, 100, 32}, 160, {255, 255, 255}, 0, 38767, 15},
        {156, 0, 0, {864, 128, 160, 160}, {297, 197, 4, 2}, 255, {255, 255, 255}, ANY, 38767, 10},
        {21, 0, 0, {592, 1017, 15, 3}, {298, 200, 4, 3}, 191, {255, 255, 255}, 0, 39767, 25},
        {23, 0, 0, {602, 1017, 5, 3}, {298, 200, 2, 3}, 191, {255, 255, 255}, 0, 39767, 15},
        {27, 0, 0, {884, 0, 68, 30}, {298, 200, 4, 30}, 174, {ANY}, 0, 39767, 25},
        {33, 0, 0, {952, 0, 29, 29}, {286, 186, 29, 29}, 223, {ANY}, 0, 39767, 30},
        {52, 0, 0, {603, 1017, 4, 3}, {298, 200, 4, 3}, 191, {255, 255, 255}, 0, 39767, 6},
        {80, 0, 0, {34, 471, 19, 19}, {291, 191, 19, 19}, 1, {255, 255, 255}, ANY, 42367, 460},
        {93, 0, 0, {34, 471, 19, 19}, {291, 191, 19, 19}, 223, {255, 255, 255}, ANY, 42367, 22},
        {2, 0, 0, {0, 1017, 610, 3}, {300, 200, 610, 3}, 255, {255, 255, 255}, 0, 42367, 400},
        {3, 0, 0, {0, 735, 860, 14}, {300, 200, 860, 14}, 255, {255, 180, 180}, 0, 33767, 220},
        {59, 0, 0, {919, 944, 80, 80}, {290, 190, 20, 20}, 65, {180, 180, 255}, 80, 38767, 30},
        {99, 0, 0, {919, 944, 80, 80}, {300, 200, 4, 80}, 105, {255, 255, 255}, 0, 33265, 40},
    };
    // With the camera at (200, 100), a start at world (500, 300) lands at screen (300, 200). Kind
    // 1's 14 x 14 destination at (293, 193) is centred there, since 293 + 7 = 300.
    g_CamX = 200;
    g_CamY = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every case starts at angle 0. intValue goes to m_IntValue and, through Start, to
        // m_Work[2] as well. value is non-zero only for the rows that use it (64, 85, 155).
        cEffectObject e = Start(c.kind, 500, 300, c.value, 0, c.intValue);
        const std::vector<stDrawRequest> first = Step(e);
        // Only the first request of the first frame is checked; for kinds that queue more than one
        // draw, that first one alone is compared.
        ASSERT_GE(first.size(), 1u);
        const stDrawRequest& r = first[0];
        // All of these rows cut from the additive sheet. Their source rectangles lie far outside
        // the 16 x 16 test picture: only the rectangle numbers are compared, never pixels.
        EXPECT_EQ(r.m_Set, g_SpriteSets[SPR_ADD_EFFECT].get());
        ExpectRect(r.m_Source, c.src[0], c.src[1], c.src[2], c.src[3]);
        ExpectRect(r.m_Destination, c.dst[0], c.dst[1], c.dst[2], c.dst[3]);
        const stColor colour(r.m_Color);
        EXPECT_EQ(colour.Alpha(), c.alpha);
        if (c.rgb[0] != ANY) {
            EXPECT_EQ(colour.Red(), c.rgb[0]);
            EXPECT_EQ(colour.Green(), c.rgb[1]);
            EXPECT_EQ(colour.Blue(), c.rgb[2]);
        }
        if (c.angle != ANY) {
            // Angles are masked to 16 bits before comparing, so a turn of -800 matches the table's
            // 65536 - 800.
            EXPECT_EQ(r.m_Angle & 0xFFFF, c.angle);
        }
        EXPECT_EQ(r.m_Priority, c.priority);
        EXPECT_EQ(r.m_Flip, 0);
        // RunToEnd carries on from f = 1, so ends is the m_Frames value in the frame where the
        // kind became 0. This must be within the default limit of 1000; the longest row here is
        // 460.
        EXPECT_EQ(RunToEnd(e), c.ends);
    }
}

TEST_F(EffectKinds, FlashSquareGrowsAroundItsScreenPosition) {
    g_CamX = 200;
    g_CamY = 100;
    cEffectObject e = Start(EFF_FLASH_SQUARE, 500, 300);
    // At f = 1 the square is 14 wide about (300, 200). At f = 15 it is 210 wide at (195, 95),
    // which is 300 - 105, and it frees its slot in that same frame after drawing. Both sizes fit
    // 14 × f.
    ExpectRect(Step(e)[0].m_Destination, 293, 193, 14, 14);
    for (int f = 2; f < 15; ++f) Step(e);
    ASSERT_EQ(e.m_Kind, EFF_FLASH_SQUARE);
    ExpectRect(Step(e)[0].m_Destination, 195, 95, 210, 210);
    EXPECT_EQ(e.m_Kind, 0);
}

TEST_F(EffectKinds, AlphaAndSourceCurves) {
    std::vector<float> popSources;
    cEffectObject pop = Start(EFF_POP_ANIM, 0, 0);
    while (pop.m_Kind) popSources.push_back(Step(pop)[0].m_Source.x);
    std::vector<float> expected;
    // Built as six source x values 128 apart, four frames each, minus one copy of the first and
    // plus 1025 at the end: 3 + 20 + 1 = 24 frames in all.
    for (int x : {257, 385, 513, 641, 769, 897}) expected.insert(expected.end(), 4, static_cast<float>(x));
    expected.erase(expected.begin());  // f = 1..3 show the first frame
    expected.push_back(1025);
    EXPECT_EQ(popSources, expected);

    cEffectObject pulse = Start(EFF_RING_PULSE, 0, 0);
    // DrawnAlphas runs the pulse from its start, so entry i is f = i + 1: alpha 150 at f = 10 and
    // 135 at f = 11. The 0 at f = 20 is either a draw at alpha 0 or no draw, since DrawnAlphas
    // does not tell them apart.
    const std::vector<int> alphas = DrawnAlphas(pulse);
    ASSERT_EQ(alphas.size(), 20u);
    EXPECT_EQ(alphas[9], 150);
    EXPECT_EQ(alphas[10], 135);
    EXPECT_EQ(alphas[19], 0);

    cEffectObject large = Start(EFF_SPIN_RING_LARGE, 0, 0);
    // f = 1..59 are stepped without checks. The f = 60 draw must be at alpha 10, and the kind must
    // be freed in that same frame.
    for (int f = 1; f < 60; ++f) Step(large);
    EXPECT_EQ(stColor(Step(large)[0].m_Color).Alpha(), 10);
    EXPECT_EQ(large.m_Kind, 0);
}

// Kinds whose size is drawn at random: the destination keeps its shape about the position.
TEST_F(EffectKinds, RandomlySizedMotesAndPetals) {
    // low and high bound the random width. tall is height over width, and top picks one of two
    // vertical placements, checked against the position below.
    struct Case {
        int kind, angle, intValue;
        float src[4];
        int low, high;    // size range
        float tall, top;  // height / size, top offset / size
        int alpha, priority, ends;
    } cases[] = {
        {73, 0, 0, {550, 317, 50, 50}, 5, 12, 1, -0.5f, 170, 38767, 18},
        {74, 100, 0, {550, 317, 50, 50}, 5, 12, 1, -0.5f, 8, 38767, 100},
        {75, 70, 0, {550, 317, 50, 50}, 5, 12, 1, -0.5f, 8, 38767, 70},
        {76, 50, 0, {550, 317, 50, 50}, 5, 12, 1, -0.5f, 8, 38767, 50},
        {120, 0, 30, {110, 0, 43, 43}, 8, 24, 1, -0.5f, 150, 38767, 30},
        {121, 0, 30, {132, 323, 50, 50}, 8, 28, 1, -0.5f, 150, 38767, 30},
        {72, 0, 0, {727, 375, 107, 42}, 10, 40, 2, -1, 179, 38767, 180},
        {77, 0, 0, {834, 374, 95, 43}, 10, 40, 2, -1, 118, 38767, 60},
        {89, 0, 0, {834, 374, 95, 43}, 10, 30, 2, -1, 156, 38767, 40},
        {91, 0, 0, {834, 374, 95, 43}, 7, 14, 2, -1, 135, 38767, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Here angle and intValue vary by row. For 74, 75 and 76 the start angle equals the frame
        // they end; for 120 and 121 intValue 30 equals theirs.
        cEffectObject e = Start(c.kind, 300, 200, 0, c.angle, c.intValue);
        const auto draws = Step(e);
        ASSERT_EQ(draws.size(), 1u);
        const stDrawRequest& r = draws[0];
        ExpectRect(r.m_Source, c.src[0], c.src[1], c.src[2], c.src[3]);
        const float w = r.m_Destination.w;
        EXPECT_GE(w, c.low);
        EXPECT_LE(w, c.high);
        EXPECT_FLOAT_EQ(r.m_Destination.h, c.tall * w);
        // Half the width is taken by integer division after truncating, so a width of 13.6 puts
        // the left edge at 300 - 6 = 294.
        EXPECT_FLOAT_EQ(r.m_Destination.x, 300 - static_cast<int>(w) / 2);
        // The -0.75 threshold only separates the two values in the table. -1 puts the top edge at
        // 200 - w, and -0.5 puts it at 200 - int(w) / 2.
        EXPECT_FLOAT_EQ(r.m_Destination.y, 200 + (c.top < -0.75f ? -w : -(static_cast<int>(w) / 2)));
        EXPECT_EQ(stColor(r.m_Color).Alpha(), c.alpha);
        EXPECT_EQ(r.m_Priority, c.priority);
        EXPECT_EQ(RunToEnd(e), c.ends);
    }
}

TEST_F(EffectKinds, PulseMoteStandsMovesAndStandsAgain) {
    // The camera is at zero here, so world and screen x agree. xs[i] holds x after f = i + 1: x
    // reaches 1000 - 32 = 968 at f = 64 and still holds it at f = 71.
    cEffectObject e = Start(EFF_PULSE_MOTE_LEFT, 1000, 100, 0, 200);
    std::vector<float> xs;
    for (int f = 1; f <= 80; ++f) {
        Step(e);
        xs.push_back(e.m_X);
    }
    EXPECT_FLOAT_EQ(xs[31], 1000);  // fading in until full at f = 32
    EXPECT_FLOAT_EQ(xs[32], 999);   // then moving 1 px a frame while it fades out
    EXPECT_FLOAT_EQ(xs[63], 968);   // at nothing (f = 64) it stops
    EXPECT_FLOAT_EQ(xs[70], 968);
    // Once the mote stands, m_Value must be exactly 0.
    EXPECT_EQ(e.m_Value, 0.0f);
}

TEST_F(EffectKinds, ShrinkOrbAndFollowDash) {
    cEffectObject orb = Start(EFF_SHRINK_ORB, 300, 200);
    const auto first = Step(orb);
    // The orb's size is random in 40..84, and its blue channel m_Color[2] is random in 80..130.
    // The size is held for f = 2 and 3, drops by 1 at f = 4, and the orb runs to f = 180.
    const float s = first[0].m_Destination.w;
    EXPECT_GE(s, 40);
    EXPECT_LE(s, 84);
    EXPECT_GE(orb.m_Color[2], 80);
    EXPECT_LE(orb.m_Color[2], 130);
    EXPECT_FLOAT_EQ(Step(orb)[0].m_Destination.w, s);
    EXPECT_FLOAT_EQ(Step(orb)[0].m_Destination.w, s);  // f = 3 draws first, then shrinks
    EXPECT_FLOAT_EQ(Step(orb)[0].m_Destination.w, s - 1);
    EXPECT_EQ(RunToEnd(orb), 180);

    // The heroine's velocity (3, -2) is set before the dash starts. After one frame the dash has
    // moved by exactly that, to (303, 198).
    g_Heroine.m_Vx = 3;
    g_Heroine.m_Vy = -2;
    cEffectObject dash = Start(EFF_FOLLOW_DASH, 300, 200, 0, 16384);
    const auto draws = Step(dash);
    EXPECT_FLOAT_EQ(dash.m_X, 303);
    EXPECT_FLOAT_EQ(dash.m_Y, 198);
    // With the camera at 0, the 44 x 11 rectangle sits at 303 - 22 = 281 and 198 - 5 = 193.
    ExpectRect(draws[0].m_Destination, 281, 193, 44, 11);
    EXPECT_EQ(stColor(draws[0].m_Color).Alpha(), 217);
    // The dash's angle may differ from the start angle 16384 by up to 5000 either way.
    EXPECT_LE(std::abs(dash.m_Angle - 16384), 5000);
    EXPECT_EQ(RunToEnd(dash), 10);
}

TEST_F(EffectKinds, SpeedLineEndsPastTheLeftEdgeOfTheWorld) {
    // Moving left at 5 px a frame from x = -600, it is still alive at -605 after f = 1. It is gone
    // at -610 after f = 2, and x is still updated in the frame it ends.
    cEffectObject e = Start(EFF_SPEED_LINE, -600, 100, 5.0f, 32768);
    Step(e);
    EXPECT_EQ(e.m_Kind, EFF_SPEED_LINE);
    Step(e);
    EXPECT_FLOAT_EQ(e.m_X, -610);
    EXPECT_EQ(e.m_Kind, 0);
}

TEST_F(EffectKinds, FloatMoteCyclesAndRerollsItsSetUp) {
    // Alpha rises 1 a frame, from 11 at f = 1 to 130 at f = 120. It then falls 1 a frame to 9 at f
    // = 241, when m_Frames is back at 0 and the cycle begins again.
    cEffectObject e = Start(EFF_FLOAT_MOTE, 300, 500);
    std::vector<int> alphas;
    for (int f = 1; f <= 241; ++f) {
        Step(e);
        alphas.push_back(e.m_Alpha);
    }
    EXPECT_EQ(alphas[0], 11);
    EXPECT_EQ(alphas[119], 130);
    EXPECT_EQ(alphas[120], 129);
    EXPECT_EQ(alphas[240], 9);
    EXPECT_EQ(e.m_Frames, 0);
    e.m_Value = 99;  // the next frame sets it up again
    Step(e);
    EXPECT_EQ(e.m_Alpha, 11);
    // The set-up pass puts alpha back at 11 and replaces the 99 with a new m_Value within ±0.2.
    EXPECT_LE(std::abs(e.m_Value), 0.2001f);
    EXPECT_EQ(e.m_Kind, EFF_FLOAT_MOTE);
    cEffectObject gone = Start(EFF_FLOAT_MOTE, 300, -99);
    Step(gone);
    EXPECT_EQ(gone.m_Kind, 0);  // rose above the world's top band
}

TEST_F(EffectKinds, TwinkleMoteMovesByTheBackRingsSpeed) {
    // With m_Work[1] set to 3 before the first frame, every frame must move y by exactly 3 at
    // angle 16384, which is downward.
    cEffectObject e = Start(EFF_TWINKLE_MOTE, 300, 200, 0, 16384);
    e.m_Work[1] = 3;
    std::vector<int> alphas;
    while (e.m_Kind) {
        const float y = e.m_Y;
        Step(e);
        EXPECT_FLOAT_EQ(e.m_Y - y, 3);
        alphas.push_back(e.m_Alpha);
    }
    // It lasts 183 frames, and entry i is f = i + 1. The alpha track holds two brief flashes: 90,
    // 230, 80 at f = 90..92, and 250, 140, 131 at f = 161..163.
    ASSERT_EQ(alphas.size(), 183u);
    EXPECT_EQ(alphas[89], 90);
    EXPECT_EQ(alphas[90], 230);
    EXPECT_EQ(alphas[91], 80);
    EXPECT_EQ(alphas[160], 250);
    EXPECT_EQ(alphas[161], 140);
    EXPECT_EQ(alphas[162], 131);
    // Started by number, the spawn value is its speed.
    cEffectObject plain = Start(EFF_TWINKLE_MOTE, 300, 200, 2.0f, 16384);
    // With m_Work[1] left as the fresh object has it, one frame moves y by the spawn value 2, to
    // 202.
    Step(plain);
    EXPECT_FLOAT_EQ(plain.m_Y, 202);
}

TEST_F(EffectKinds, RisingBubbleFadesInWhileItClimbs) {
    // The first frame must queue one white request at alpha 1, with a random square size in 4..54,
    // and must already have moved the bubble up.
    cEffectObject e = Start(EFF_RISING_BUBBLE, 300, 300);
    const auto first = Step(e);
    ASSERT_EQ(first.size(), 1u);
    ExpectRect(first[0].m_Source, 1125, 575, 80, 80);
    const float s = first[0].m_Destination.w;
    EXPECT_GE(s, 4);
    EXPECT_LE(s, 54);
    EXPECT_FLOAT_EQ(first[0].m_Destination.h, s);
    EXPECT_EQ(first[0].m_Color, stColor(1, 255, 255, 255).m_Argb);
    EXPECT_EQ(first[0].m_Priority, 42367);
    EXPECT_LT(e.m_Y, 300);
    // DrawnAlphas starts after the first Step, so entry i is f = i + 2. The 399 entries end at f =
    // 400, and indices 168 and 169 are f = 170 and 171.
    const std::vector<int> alphas = DrawnAlphas(e);
    ASSERT_EQ(alphas.size(), 399u);  // it ends at f = 400
    EXPECT_EQ(alphas[168], 170);     // f = 170
    EXPECT_EQ(alphas[169], 168);
}

TEST_F(EffectKinds, BubblesLiveOnlyInWater) {
    // The lambda captures nothing, so the whole-stage flag is a static it can name. It is cleared
    // first because a static keeps its value between runs.
    static bool wholeStageWater;
    wholeStageWater = false;
    // Water here is the open box 0 < x < 400, 0 < y < 400. It is also anywhere at all when the
    // effect asks about the whole stage and the flag is set.
    g_EffectHost.m_InWater = [](float x, float y, bool wholeStage) {
        return (wholeStage && wholeStageWater) || (x > 0 && x < 400 && y > 0 && y < 400);
    };
    // The large bubble outside the box ends on its first frame. Inside the box it keeps running
    // and sets m_Work[3] to 1.
    cEffectObject dry = Start(EFF_WATER_BUBBLE, 600, 200);
    Step(dry);
    EXPECT_EQ(dry.m_Kind, 0);
    cEffectObject wet = Start(EFF_WATER_BUBBLE, 200, 200);
    Step(wet);
    EXPECT_EQ(wet.m_Kind, EFF_WATER_BUBBLE);
    EXPECT_EQ(wet.m_Work[3], 1.0f);

    // (600, 500) is outside the box, so the small bubble lives only once whole-stage water is on,
    // and it then runs 60 frames.
    cEffectObject small = Start(EFF_WATER_BUBBLE_SMALL, 600, 500);
    Step(small);
    EXPECT_EQ(small.m_Kind, 0);
    wholeStageWater = true;
    cEffectObject stage = Start(EFF_WATER_BUBBLE_SMALL, 600, 500);
    EXPECT_EQ(RunToEnd(stage), 60);
    g_ViewTop = 500;  // now 100 px above the view's top ends it at once
    // At y = 399 the bubble is 101 px above a view top of 500. Whole-stage water is still on, yet
    // it ends on its first frame.
    cEffectObject high = Start(EFF_WATER_BUBBLE_SMALL, 600, 399);
    Step(high);
    EXPECT_EQ(high.m_Kind, 0);
}

TEST_F(EffectKinds, FlakesNeverEndAndPetalsStartAtTheTopOfTheView) {
    // Started clean, the flake draws white, with the low 24 bits all set. RunToEnd with a limit of
    // 2000 returns 0, so the flake is still running at f = 2000, with alpha 10.
    cEffectObject flake = Start(EFF_FALLING_FLAKE, 300, 200);
    const auto draws = Step(flake);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].m_Color & 0xFFFFFFu, 0xFFFFFFu);  // white when started clean
    EXPECT_EQ(RunToEnd(flake, 2000), 0);
    EXPECT_EQ(flake.m_Alpha, 10);

    g_CamX = 1000;
    g_CamY = 400;
    // With the camera at (1000, 400), the petal ignores its start at (0, 0). After one frame x is
    // within 999..2101 and y within 351..353, and it ends at f = 501.
    cEffectObject petal = Start(EFF_FALLING_PETAL, 0, 0);
    Step(petal);
    EXPECT_GE(petal.m_X, 999);
    EXPECT_LE(petal.m_X, 2101);
    EXPECT_GE(petal.m_Y, 351);
    EXPECT_LE(petal.m_Y, 353);
    EXPECT_EQ(RunToEnd(petal), 501);
}

TEST_F(EffectKinds, SmokePopShrinksThenGrows) {
    // The camera is at x 100 and y 0, so each frame draws frame 3 of the dot set at screen (200,
    // 190), which is 300 - 100 and 200 - 10.
    g_CamX = 100;
    cEffectObject e = Start(EFF_SMOKE_POP, 300, 200);
    std::vector<float> scales;
    while (e.m_Kind) {
        const auto draws = Step(e);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_Kind, DRAW_SPRITE_FRAME);
        EXPECT_EQ(draws[0].m_Set, g_SpriteSets[SPR_DOT_77].get());
        EXPECT_EQ(draws[0].m_Frame, 3);
        EXPECT_FLOAT_EQ(draws[0].m_X, 200);
        EXPECT_FLOAT_EQ(draws[0].m_Y, 190);  // 10 px above
        scales.push_back(e.m_Scale);
    }
    // Over 30 frames the scale falls 0.1 a frame down to 0.1 and reaches 0 one frame late. It then
    // climbs 0.1 a frame from index 5 to 2.4 at index 29, which is 24 steps.
    ASSERT_EQ(scales.size(), 30u);
    const float early[] = {0.4f, 0.3f, 0.2f, 0.1f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(scales[i], early[i], 1e-6) << i;
    // Stored as float after each double step, the fifth drop leaves a trace above 0, so the
    // turn comes a frame later.
    EXPECT_GT(scales[4], 0.0f);
    EXPECT_LT(scales[4], 1e-6f);
    EXPECT_NEAR(scales[5], 0.0f, 1e-6);
    for (int i = 6; i < 30; ++i) EXPECT_NEAR(scales[i] - scales[i - 1], 0.1f, 1e-5) << i;
    EXPECT_NEAR(scales[29], 2.4f, 1e-5);
}

TEST_F(EffectKinds, ShockwavesGrowAndFade) {
    // colour is compared as the whole packed value, so alpha and every channel must match. frame
    // is the shockwave set's frame: RING_2 draws frame 0, where the other two draw frame 1.
    struct Case {
        int kind, frame;
        float scaleX, scaleY;
        uint32_t colour;
        int ends;
    } cases[] = {
        {EFF_SHOCKWAVE_RING, 1, 0.28f, 0.28f, 0xE2404040u, 15},
        {EFF_SHOCKWAVE_RING_2, 0, 0.28f, 0.28f, 0xE4404040u, 20},
        {EFF_SHOCKWAVE_TALL, 1, 0.32f, 0.64f, 0xF040321Eu, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        cEffectObject e = Start(c.kind, 300, 200);
        const auto draws = Step(e);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_Set, g_SpriteSets[SPR_SHOCKWAVE].get());
        EXPECT_EQ(draws[0].m_Frame, c.frame);
        EXPECT_FLOAT_EQ(draws[0].m_ScaleX, c.scaleX);
        EXPECT_FLOAT_EQ(draws[0].m_ScaleY, c.scaleY);
        EXPECT_EQ(draws[0].m_Color, c.colour);
        EXPECT_EQ(draws[0].m_Centred, 1);
        EXPECT_EQ(RunToEnd(e), c.ends);
    }
}

TEST_F(EffectKinds, WaterDropsFallForTheirSpawnLifetime) {
    // After f = 1, m_IntValue holds 0..4 rather than 30, yet the drop still ends at f = 30; Start
    // also wrote 30 into m_Work[2].
    cEffectObject drop = Start(EFF_WATER_DROP, 300, 200, 0, 0, 30);
    Step(drop);
    EXPECT_FLOAT_EQ(drop.m_Y, 200.25f);  // the first step uses 0.25, then the speed restarts
    EXPECT_EQ(drop.m_Work[0], 0.0f);
    EXPECT_GE(drop.m_IntValue, 0);
    EXPECT_LE(drop.m_IntValue, 4);
    Step(drop);
    // A second step of 0.25 gives 200.5.
    EXPECT_FLOAT_EQ(drop.m_Y, 200.5f);
    EXPECT_EQ(RunToEnd(drop), 30);
    EXPECT_EQ(drop.m_Alpha, 170 - 11 * 10);

    cEffectObject flat = Start(EFF_WATER_DROP_FLAT, 300, 200, 0, 0, 10);
    const auto draws = Step(flat);
    // The flat drop's vertical scale is half its horizontal scale.
    EXPECT_FLOAT_EQ(draws[0].m_ScaleY, 0.5f * draws[0].m_ScaleX);

    // The gravity lambda is replaced on the host directly, not through g_World, and TearDown's
    // ResetEffectHost puts it back.
    g_EffectHost.m_GravitySign = [] { return -1; };
    cEffectObject up = Start(EFF_WATER_DROP_GRAVITY, 300, 200, 0, 0, 200);
    float fastest = 0;
    for (int f = 1; f <= 100; ++f) {
        const float y = up.m_Y;
        Step(up);
        EXPECT_LT(up.m_Y, y);
        // fastest starts at 0 and only falls, so it tracks the lowest m_Work[0]. With gravity -1,
        // each of the 100 frames must move y up, and that lowest value must reach -20.4.
        fastest = std::min(fastest, up.m_Work[0]);
    }
    EXPECT_NEAR(fastest, -20.4f, 1e-3);
}

TEST_F(EffectKinds, SlowGlintRisesThenFades) {
    cEffectObject e = Start(EFF_SLOW_GLINT, 0, 0);
    // DrawnAlphas runs from the start, so entry i is f = i + 1. Alpha is 250 at f = 250 and drops
    // by 1 to 249 at f = 251. The last frame, f = 460, draws at 40.
    const std::vector<int> alphas = DrawnAlphas(e);
    ASSERT_EQ(alphas.size(), 460u);
    EXPECT_EQ(alphas[249], 250);
    EXPECT_EQ(alphas[250], 249);
    EXPECT_EQ(alphas[459], 40);
}

TEST_F(EffectKinds, ShockRingFromTheBackRingAndAsAnOrdinaryEffect) {
    // As the background ring starts it: growth 5, base size 50, life 40.
    cEffectObject back = Start(EFF_SHOCK_RING, 0, 0);
    // The width is base + 2r, with r = growth × (f + 1). That gives 50 + 2 × 10 = 70 at f = 1,
    // then 80 and 90.
    back.m_Work[2] = 5;
    back.m_Work[1] = 50;
    back.m_Work[3] = 40;
    std::vector<float> sizes;
    int fadeFrom = 0;
    while (back.m_Kind) {
        const int before = back.m_Alpha;
        sizes.push_back(Step(back)[0].m_Destination.w);
        // fadeFrom keeps the m_Frames of the first frame whose alpha fell; later drops leave it
        // alone because it is already non-zero.
        if (!fadeFrom && back.m_Alpha < before) fadeFrom = back.m_Frames;
    }
    ASSERT_EQ(sizes.size(), 40u);
    EXPECT_FLOAT_EQ(sizes[0], 70);  // r = 10
    EXPECT_FLOAT_EQ(sizes[1], 80);
    EXPECT_FLOAT_EQ(sizes[2], 90);
    EXPECT_EQ(fadeFrom, 33);

    // Started by number with nothing in its working fields: the spawn value is the base size.
    cEffectObject plain = Start(EFF_SHOCK_RING, 0, 0, 30.0f, 0, 4);
    // Start copies intValue 4 into m_Work[2], so the growth is 4 here. That makes r = 4 × 2 = 8
    // and the width 30 + 16 = 46, and the life is still 40.
    const auto first = Step(plain);
    EXPECT_FLOAT_EQ(first[0].m_Destination.w, 2 * 8 + 30);
    EXPECT_EQ(RunToEnd(plain), 40);
}

TEST_F(EffectKinds, SparkCurves) {
    // The shrinking spark is 1 px wide on its last draw, at f = 15, and frees its slot in that
    // frame.
    cEffectObject shrink = Start(EFF_SPARK_SHRINK, 0, 0);
    for (int f = 1; f < 15; ++f) Step(shrink);
    const auto last = Step(shrink);
    EXPECT_FLOAT_EQ(last[0].m_Destination.w, 1);
    EXPECT_EQ(shrink.m_Kind, 0);

    for (int angle : {0, 40000}) {
        // Whatever the start angle, 0 or 40000, the first half draws from source row 186 with a
        // masked angle under 2000. The second half draws from row 218 with the object's new angle,
        // which lies in (-2000, 0].
        cEffectObject puff = Start(EFF_DUST_PUFF, 0, 0, 0, angle);
        const auto draws = Step(puff);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_LT(draws[0].m_Angle & 0xFFFF, 2000);
        EXPECT_FLOAT_EQ(draws[0].m_Source.y, 186);
        EXPECT_FLOAT_EQ(draws[1].m_Source.y, 218);
        const int second = static_cast<int>(puff.m_Angle);
        EXPECT_LE(second, 0);
        EXPECT_GT(second, -2000);
        EXPECT_EQ(draws[1].m_Angle & 0xFFFF, second & 0xFFFF);
        const auto next = Step(puff);
        EXPECT_EQ(next[0].m_Angle, next[1].m_Angle);  // both halves keep the negative angle
    }
}

TEST_F(EffectKinds, HomingSparkAimsAtTheHeroinesPreviousPosition) {
    // The spark has speed 4 at angle 0, with the heroine's previous position at (100, 0). One
    // frame moves x to 4 and leaves the angle at 0.
    cEffectObject e = Start(EFF_HOMING_SPARK, 0, 0, 4.0f, 0);
    g_Heroine.m_PrevX = 100;
    g_Heroine.m_PrevY = 0;
    Step(e);
    EXPECT_FLOAT_EQ(e.m_X, 4);
    EXPECT_EQ(static_cast<int>(e.m_Angle), 0);
    g_Heroine.m_PrevX = 4;
    g_Heroine.m_PrevY = 100;  // she moved below it: the next frame still flies the old way
    const auto draws = Step(e);
    EXPECT_FLOAT_EQ(e.m_X, 8);
    // The second frame still moves along angle 0, to x = 8, and then aims from there. The queued
    // angle is GetAngleF(4 - 8, 100), toward her previous position, and the third frame then moves
    // y down.
    EXPECT_EQ(draws[0].m_Angle, GetAngleF(4 - 8, 100));
    Step(e);
    EXPECT_GT(e.m_Y, 0.0f);
}

TEST_F(EffectKinds, TwinkleLoopHoldsItsFrameWhileTimeStands) {
    // Step never advances m_Age, so an age set to 12 stays put and every frame draws source x 32.
    // m_Frames still reaches 150 when the loop ends.
    cEffectObject e = Start(EFF_TWINKLE_LOOP, 0, 0);
    e.m_Age = 12;
    std::vector<float> sources;
    for (int f = 0; f < 10; ++f) sources.push_back(Step(e)[0].m_Source.x);  // the pass holds m_Age
    EXPECT_EQ(sources, std::vector<float>(10, 32));
    EXPECT_EQ(RunToEnd(e), 150);
    cEffectObject loop = Start(EFF_TWINKLE_LOOP, 0, 0);
    // During the frame the effect folds an age of 24 back to 2, and it draws source x 0.
    loop.m_Age = 24;
    EXPECT_FLOAT_EQ(Step(loop)[0].m_Source.x, 0);
    EXPECT_EQ(loop.m_Age, 2);
}

TEST_F(EffectKinds, BurstsStartTheirFollowersAndEnd) {
    // The first frame draws nothing and starts 13 followers. Twelve are curves with value 5 at
    // angles 5461 × (k + 1), where 5461 is 65536 / 12 cut to a whole number; the last is one ring
    // flash.
    cEffectObject e = Start(EFF_SPARK_BURST_12, 100, 100);
    EXPECT_TRUE(Step(e).empty());
    ASSERT_EQ(g_Spawns.size(), 13u);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(g_Spawns[k].kind, EFF_SPARK_CURVE);
        EXPECT_EQ(g_Spawns[k].angle, 5461 * (k + 1));
        EXPECT_FLOAT_EQ(g_Spawns[k].value, 5);
    }
    EXPECT_EQ(g_Spawns[12].kind, EFF_RING_FLASH);
    // f = 2..4 start nothing. f = 5 starts one more and frees the slot in the same frame.
    for (int f = 2; f <= 4; ++f) Step(e);
    EXPECT_EQ(g_Spawns.size(), 13u);
    Step(e);
    EXPECT_EQ(g_Spawns.size(), 14u);
    EXPECT_EQ(e.m_Kind, 0);
}

// The other emitters: what each starts in which frame, and when it ends.
TEST_F(EffectKinds, EmittersStartTheirFollowersOnTheirFrames) {
    // perFrame holds one inner list per frame until the kind ends, so its length is the end frame.
    // Every frame must also queue no draw.
    struct Case {
        int kind, angle;
        std::vector<std::vector<int>> perFrame;  // kinds started in f = 1, 2, ...
    } cases[] = {
        {EFF_SPARK_BURST_8, 0, {{15, 15, 15, 15, 15, 15, 15, 15, 9}, {}, {}, {}, {9}}},
        {EFF_STAR_BURST_8, 0, {{29, 29, 29, 29, 29, 29, 29, 29, 9}, {}, {}, {}, {9}}},
        {EFF_WAKE_TRAIL, 0, {{}, {18}, {}, {18}, {}, {18}}},
        {EFF_DUST_EMITTER, 0, {{}, {66, 66, 12}, {}, {66, 66, 12}, {}, {66, 66, 12}, {}, {66, 66, 12}, {},
                                {66, 66, 12}, {}, {66, 66, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        cEffectObject e = Start(c.kind, 100, 100, 0, c.angle);
        std::vector<std::vector<int>> started;
        while (e.m_Kind) {
            // g_Spawns is cleared before each frame, so each inner list holds only that frame's
            // starts.
            g_Spawns.clear();
            EXPECT_TRUE(Step(e).empty());
            started.emplace_back();
            for (const stSpawn& s : g_Spawns) started.back().push_back(s.kind);
        }
        EXPECT_EQ(started, c.perFrame);
    }

    cEffectObject stars = Start(EFF_STAR_BURST_8, 100, 100);
    g_Spawns.clear();
    Step(stars);
    for (int k = 0; k < 8; ++k) {
        // Eight stars, 8192 (65536 / 8) apart starting at 11192, each with value 5.
        EXPECT_EQ(g_Spawns[k].angle, 11192 + 8192 * k);
        EXPECT_FLOAT_EQ(g_Spawns[k].value, 5);
    }

    // The wake moves 6 px a frame a quarter turn from its angle (down for 0) and leaves its
    // rings where it has got to, turned by its own angle.
    cEffectObject wake = Start(EFF_WAKE_TRAIL, 100, 100, 0, 0);
    g_Spawns.clear();
    Step(wake);
    Step(wake);
    // After two frames the wake has started one ring, at (100, 112): 6 px a frame for two frames
    // below the start, with angle 0.
    ASSERT_EQ(g_Spawns.size(), 1u);
    EXPECT_NEAR(g_Spawns[0].x, 100, 1e-3);
    EXPECT_FLOAT_EQ(g_Spawns[0].y, 112);
    EXPECT_EQ(g_Spawns[0].angle, 0);

    // The feet dust follows the heroine: every other frame two puffs and a spark about 30 px
    // behind and 15 below her, for 24 frames.
    g_Heroine.m_PrevX = 500;
    g_Heroine.m_PrevY = 300;
    // The emitter starts at (0, 0) and uses only her previous position, (500, 300). Starting every
    // other frame over 24 frames gives 12 groups of three, 36 in all, each at y = 300 + 15.
    cEffectObject feet = Start(EFF_FEET_DUST_EMITTER, 0, 0);
    g_Spawns.clear();
    EXPECT_EQ(RunToEnd(feet), 24);
    ASSERT_EQ(g_Spawns.size(), 36u);
    for (size_t i = 0; i < g_Spawns.size(); i += 3) {
        EXPECT_EQ(g_Spawns[i].kind, EFF_DUST_PUFF);
        // In each group the first puff has angle 1 and x in 470..480, the second has angle 0 and x
        // in 460..470, and the spark has x in 470..520.
        EXPECT_EQ(g_Spawns[i].angle, 1);
        EXPECT_GE(g_Spawns[i].x, 470);
        EXPECT_LT(g_Spawns[i].x, 480);
        EXPECT_EQ(g_Spawns[i + 1].angle, 0);
        EXPECT_GT(g_Spawns[i + 1].x, 460);
        EXPECT_LE(g_Spawns[i + 1].x, 470);
        EXPECT_EQ(g_Spawns[i + 2].kind, EFF_SPARK_GROW);
        EXPECT_GE(g_Spawns[i + 2].x, 470);
        EXPECT_LT(g_Spawns[i + 2].x, 520);
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(g_Spawns[i + j].y, 315);
    }
}

TEST_F(EffectKinds, OrbitEmitterPlacesPairsOnOppositeSides) {
    cEffectObject e = Start(EFF_ORBIT_EMITTER, 100, 100);
    // Frames 1..3 start nothing. f = 4 starts two shockwave rings 30 px from the centre at
    // opposite points, so their coordinates sum to twice the centre, and it leaves the angle at
    // 2000.
    for (int f = 1; f <= 3; ++f) Step(e);
    EXPECT_TRUE(g_Spawns.empty());
    Step(e);
    ASSERT_EQ(g_Spawns.size(), 2u);
    EXPECT_EQ(static_cast<int>(e.m_Angle), 2000);
    for (const stSpawn& s : g_Spawns) {
        EXPECT_EQ(s.kind, EFF_SHOCKWAVE_RING);
        EXPECT_NEAR(std::hypot(s.x - 100, s.y - 100), 30, 0.01);
    }
    EXPECT_NEAR(g_Spawns[0].x + g_Spawns[1].x, 200, 0.01);
    EXPECT_NEAR(g_Spawns[0].y + g_Spawns[1].y, 200, 0.01);
    EXPECT_GT(g_Spawns[0].y, 100);  // angle 2000 points a little below the x axis
}

TEST_F(EffectKinds, BigExplosionStartsNineteenOnceAndStays) {
    // One frame starts all 19. They are a smoke pop, a dust ring, and fifteen smoke puffs with
    // intValue 5, value 4..12 and x within 20 of the centre. The last two are half a turn (32768)
    // apart.
    cEffectObject e = Start(EFF_BIG_EXPLOSION, 100, 100);
    Step(e);
    ASSERT_EQ(g_Spawns.size(), 19u);
    EXPECT_EQ(g_Spawns[0].kind, EFF_SMOKE_POP);
    EXPECT_EQ(g_Spawns[1].kind, EFF_DUST_RING);
    for (int i = 2; i < 17; ++i) {
        EXPECT_EQ(g_Spawns[i].kind, EFF_SMOKE_PUFF);
        EXPECT_EQ(g_Spawns[i].intValue, 5);
        EXPECT_GE(g_Spawns[i].value, 4.0f);
        EXPECT_LE(g_Spawns[i].value, 12.0f);
        EXPECT_LE(std::abs(g_Spawns[i].x - 100), 20);
    }
    EXPECT_EQ(g_Spawns[18].angle - g_Spawns[17].angle, 32768);
    // RunToEnd with limit 500 returns 0, so the explosion is still running at f = 500. The spawn
    // count is still 19, so nothing was started after f = 1.
    EXPECT_EQ(RunToEnd(e, 500), 0);
    EXPECT_EQ(g_Spawns.size(), 19u);
}

TEST_F(EffectKinds, ScreenRainIsPlacedByTheViewAtItsStart) {
    // The view is at (1000, 50) for the first frame and moves to x = 5000 afterwards, yet the
    // streaks follow the first view. The spawner ends at f = 20 having started 15, the first at
    // (1000, 150), 100 below the view's top.
    g_ViewLeft = 1000;
    g_ViewTop = 50;
    cEffectObject e = Start(EFF_SCREEN_RAIN_SPAWNER, 0, 0);
    Step(e);
    g_ViewLeft = 5000;
    EXPECT_EQ(RunToEnd(e), 20);
    ASSERT_EQ(g_Spawns.size(), 15u);
    EXPECT_FLOAT_EQ(g_Spawns[0].x, 1000);
    EXPECT_FLOAT_EQ(g_Spawns[0].y, 150);
    EXPECT_FLOAT_EQ(g_Spawns[1].x, 1125);
    EXPECT_FLOAT_EQ(g_Spawns[1].y, 450);
    EXPECT_FLOAT_EQ(g_Spawns[14].x, 2000);
    EXPECT_FLOAT_EQ(g_Spawns[14].y, 750);
    for (const stSpawn& s : g_Spawns) EXPECT_EQ(s.kind, EFF_SCREEN_STREAK);
}

TEST_F(EffectKinds, OrbSparklesNowFadeAndEnd) {
    // The orb's first frame starts two followers, the first of kind 83. That sparkle is then run
    // from the value and angle it was given. It draws once at alpha 243 and width 24, and it ends
    // at f = 20.
    cEffectObject orb = Start(EFF_SPARKLE_ORB, 100, 100);
    Step(orb);
    ASSERT_EQ(g_Spawns.size(), 2u);
    EXPECT_EQ(g_Spawns[0].kind, 83);
    cEffectObject sparkle = Start(83, 100, 100, g_Spawns[0].value, g_Spawns[0].angle);
    const auto draws = Step(sparkle);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(stColor(draws[0].m_Color).Alpha(), 243);
    EXPECT_FLOAT_EQ(draws[0].m_Destination.w, 24);
    EXPECT_EQ(RunToEnd(sparkle), 20);
    // Outside the band the orb starts nothing.
    g_Spawns.clear();
    cEffectObject high = Start(EFF_SPARKLE_ORB, 100, -200);
    Step(high);
    EXPECT_TRUE(g_Spawns.empty());
}

}  // namespace effect_kinds_test
