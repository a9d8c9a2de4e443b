// Effect kinds run through the game's own effect ring, where the effects they start land in
// real slots and run in the same pass: the explosion's followers, the pulsing mote's whole
// life, and the orb's sparkles that once never ended.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectObject.h"
#include "stagecore/CharacterManager.h"

namespace {

struct EffectRing : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        g_CharacterManager.CreatePools();
        g_CharacterManager.ResetEffects();
        g_CharacterManager.m_EffectCursor = 0;
        g_EffectHost.m_CreateEffect = [](float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                         int alphaStep, float scale, float value2, int life) {
            g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
        };
    }
    void TearDown() override {
        g_CharacterManager.ResetEffects();
        ResetEffectHost();
        g_DrawQueue.clear();
    }

    static std::map<int, int> Running() {
        std::map<int, int> kinds;
        for (const auto& e : g_CharacterManager.m_Effects)
            if (e->m_Active) ++kinds[e->m_Kind];
        return kinds;
    }
    static void Frame() {
        g_DrawQueue.clear();
        g_CharacterManager.UpdateEffects();
    }
};

TEST_F(EffectRing, TwoExplosionsStartNineteenEachAndStaySilent) {
    for (int i = 0; i < 2; ++i) g_CharacterManager.CreateEffect(300, 200, EFF_BIG_EXPLOSION, 0, 0, 0, 255, 0, 1, 0, 0);
    Frame();
    std::map<int, int> kinds = Running();
    EXPECT_EQ(kinds[EFF_BIG_EXPLOSION], 2);
    int followers = 0;
    for (const auto& [kind, count] : kinds)
        if (kind != EFF_BIG_EXPLOSION) followers += count;
    EXPECT_EQ(followers, 2 * 19);
    EXPECT_EQ(kinds[EFF_SMOKE_PUFF], 30);
    EXPECT_EQ(kinds[EFF_LIGHTNING], 4);
    // From then on they draw and start nothing, and never end by themselves.
    for (int f = 0; f < 120; ++f) Frame();
    for (int slot : {0, 1}) {
        cEffectObject& e = *g_CharacterManager.m_Effects[slot];
        ASSERT_EQ(e.m_Kind, EFF_BIG_EXPLOSION);
        EXPECT_EQ(e.m_Active, 1);
        const int cursor = g_CharacterManager.m_EffectCursor;
        g_DrawQueue.clear();
        e.UpdateAndDraw();
        EXPECT_TRUE(g_DrawQueue.empty());
        EXPECT_EQ(g_CharacterManager.m_EffectCursor, cursor);
    }
}

TEST_F(EffectRing, PulseMoteStandsMovesStandsAndEndsAtItsSpawnAngle) {
    g_CharacterManager.CreateEffect(1000, 100, EFF_PULSE_MOTE_LEFT, 0, 600, 0, 255, 0, 1, 0, 0);
    const cEffectObject& e = *g_CharacterManager.m_Effects[0];
    std::vector<float> xs;
    std::vector<int> alphas;
    while (e.m_Kind == EFF_PULSE_MOTE_LEFT) {
        Frame();
        xs.push_back(e.m_X);
        alphas.push_back(e.m_Alpha);
    }
    ASSERT_EQ(xs.size(), 600u);
    // Fades in standing (8, 16, ... 255 at f = 32), moves 1 px a frame while fading out for
    // 32 frames, stands again while fading in.
    EXPECT_EQ(alphas[0], 8);
    EXPECT_EQ(alphas[31], 255);
    EXPECT_FLOAT_EQ(xs[31], 1000);
    EXPECT_FLOAT_EQ(xs[32], 999);
    EXPECT_EQ(alphas[63], 0);
    EXPECT_FLOAT_EQ(xs[63], 968);
    EXPECT_FLOAT_EQ(xs[64], 968);
    EXPECT_FLOAT_EQ(xs[95], 968);
    EXPECT_FLOAT_EQ(xs[96], 967);
}

TEST_F(EffectRing, AnOrbsSparklesEndAndFreeTheirSlots) {
    g_CharacterManager.CreateEffect(300, 200, EFF_SPARKLE_ORB, 0, 0, 0, 255, 0, 1, 0, 0);
    Frame();
    EXPECT_EQ(Running()[83], 2);
    for (int f = 0; f < 49; ++f) Frame();
    EXPECT_EQ(Running()[EFF_SPARKLE_ORB], 0);
    EXPECT_EQ(Running()[83], 2 * 19);  // the last twenty frames' worth, less the first ones gone
    for (int f = 0; f < 20; ++f) Frame();
    EXPECT_TRUE(Running().empty());
}

}  // namespace
