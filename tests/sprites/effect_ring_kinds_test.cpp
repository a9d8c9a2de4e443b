// Effect kinds run through the game's own effect ring, where the effects they start land in
// real slots and run in the same pass: the explosion's followers, the pulsing mote's whole
// life, and the orb's sparkles that once never ended.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectObject.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace {

struct EffectRing : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        // Every set holds a picture, so whatever a kind draws is queued.
        CreateSpriteSets(SPRITE_SET_COUNT);
        dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(16, 16)));
        for (int slot = 0; slot < SPRITE_SET_COUNT; ++slot)
            LoadSpriteSet((dir / "sheet.png").u16string(), g_SpriteSets[slot].get(), 1, 2);
        g_CharacterManager.CreatePools();
        g_CharacterManager.ResetEffects();
        g_CharacterManager.m_EffectCursor = 0;
        g_FreezeFrames = 0;
        g_EffectHost.m_CreateEffect = [](float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                         int alphaStep, float scale, float value2, int life) {
            g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
        };
    }
    void TearDown() override {
        g_FreezeFrames = 0;
        g_CharacterManager.ResetEffects();
        ResetEffectHost();
        g_DrawQueue.clear();
        DestroySpriteSets();
    }
    testsupport::TempDir dir;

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
    // The spawn angle is its lifetime; by then it has gone through its second stand-and-move
    // cycle (the first one's frames are checked with the kind's other cases).
    ASSERT_EQ(xs.size(), 600u);
    EXPECT_FLOAT_EQ(xs[95], 968);
    EXPECT_FLOAT_EQ(xs[96], 967);
    EXPECT_FLOAT_EQ(xs[127], 936);
    EXPECT_FLOAT_EQ(xs[599], 1000 - 32 * 9);
    EXPECT_EQ(alphas[599], 8 * (600 - 576));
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

TEST_F(EffectRing, TwinkleLoopHoldsItsPictureInTimeStopAndStillEndsOnTime) {
    g_CharacterManager.CreateEffect(300, 200, EFF_TWINKLE_LOOP, 0, 0, 0, 255, 0, 1, 0, 0);
    const cEffectObject& e = *g_CharacterManager.m_Effects[0];
    for (int f = 0; f < 12; ++f) Frame();  // age 12: the third picture
    g_FreezeFrames = 100;
    std::vector<float> sources;
    int frames = 12;
    while (e.m_Kind == EFF_TWINKLE_LOOP) {
        Frame();
        ++frames;
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        sources.push_back(g_DrawQueue[0].m_Source.x);
    }
    EXPECT_EQ(frames, 150);
    EXPECT_EQ(sources, std::vector<float>(sources.size(), 32));
}

// Started through the ring, the kinds that read fields their spawn leaves alone take their
// defaults, whatever the slot held before.
TEST_F(EffectRing, KindsStartedByNumberTakeTheirDefaultsInAUsedSlot) {
    cEffectObject& slot = *g_CharacterManager.m_Effects[0];
    const auto reuse = [&slot](int kind, float value) {
        g_CharacterManager.CreateEffect(300, 200, EFF_TRAIL_RIBBON, 0, 0, 0, 255, 0, 1, 0, 0);
        Frame();  // a tint, and the trail's working values
        slot.m_Work[1] = 77;
        slot.m_Work[3] = 5;
        slot.Kill();
        g_CharacterManager.m_EffectCursor = 0;
        g_CharacterManager.CreateEffect(300, 200, kind, value, 16384, 0, 255, 0, 1, 0, 0);
    };
    reuse(EFF_FALLING_FLAKE, 0);
    Frame();
    EXPECT_EQ(g_DrawQueue[0].m_Color & 0xFFFFFFu, 0xFFFFFFu);

    reuse(EFF_ELLIPSE_GROW, 6);
    std::vector<float> widths;
    for (int f = 0; f < 3; ++f) {
        Frame();
        widths.push_back(g_DrawQueue[0].m_Destination.w);
    }
    EXPECT_EQ(widths, (std::vector<float>{6, 12, 18}));

    reuse(EFF_SHOCK_RING, 30);
    Frame();
    EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Destination.w, 30);  // radius 0 grows by the spawn integer 0
    int frames = 1;
    while (slot.m_Kind == EFF_SHOCK_RING) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 40);

    reuse(EFF_TWINKLE_MOTE, 2);
    const float y = slot.m_Y;
    Frame();
    EXPECT_FLOAT_EQ(slot.m_Y - y, 2);
}

}  // namespace
