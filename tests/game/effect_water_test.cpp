// The effects' water question as the game answers it: inside any live water object's box, or
// anywhere when a whole-stage water is live; the same answers during an effect pass, which
// finds the water objects once, and the list found again in the next pass.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameHooks.h"
#include "sprites/EffectHost.h"
#include "stagecore/CharacterManager.h"

namespace {

class EffectWater : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameHooks();
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.m_RunningEffects = 0;
    }
    void TearDown() override {
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.m_RunningEffects = 0;
    }
    static cEnemyObjectBase& Add(int kind, float left, float top, float right, float bottom, int active = 1) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->m_Kind = kind;
        o->m_Active = static_cast<uint8_t>(active);
        o->m_BoxLeft = left;
        o->m_BoxTop = top;
        o->m_BoxRight = right;
        o->m_BoxBottom = bottom;
        g_CharacterManager.m_StageObjects.push_back(std::move(o));
        return *g_CharacterManager.m_StageObjects.back();
    }
    static bool InWater(float x, float y, bool wholeStage = false) { return g_EffectHost.m_InWater(x, y, wholeStage); }
    static void BeginPass() {
        ++g_CharacterManager.m_EffectPass;
        g_CharacterManager.m_RunningEffects = 1;
    }
};

TEST_F(EffectWater, AnswersAlikeInAndOutsideAnEffectPass) {
    for (int i = 0; i < 50; ++i) Add(3, 0, 0, 1000, 1000);  // not water
    Add(12, 100, 100, 200, 200);
    Add(12, 300, 100, 400, 200, 0);  // inactive
    cEnemyObjectBase& whole = Add(12, 0, 0, 0, 0);
    whole.m_ParamA = 1.0f;
    struct stCase {
        float x, y;
        bool wholeStage, expected;
    };
    const stCase cases[] = {
        {150, 150, false, true},  {100, 150, false, false}, {350, 150, false, false},
        {500, 500, false, false}, {500, 500, true, true},
    };
    for (int inPass = 0; inPass < 2; ++inPass) {
        if (inPass) BeginPass();
        for (const stCase& c : cases)
            EXPECT_EQ(InWater(c.x, c.y, c.wholeStage), c.expected) << inPass << " " << c.x << "," << c.y;
    }
}

TEST_F(EffectWater, TheNextPassSeesWaterThatCameOrWent) {
    cEnemyObjectBase& a = Add(12, 100, 100, 200, 200);
    BeginPass();
    EXPECT_TRUE(InWater(150, 150));
    EXPECT_FALSE(InWater(550, 150));
    g_CharacterManager.m_RunningEffects = 0;
    a.m_Active = 0;
    Add(12, 500, 100, 600, 200);
    BeginPass();
    EXPECT_FALSE(InWater(150, 150));
    EXPECT_TRUE(InWater(550, 150));
    // A box that moves during the pass is read where it is now.
    g_CharacterManager.m_StageObjects.back()->m_BoxLeft = 560.0f;
    EXPECT_FALSE(InWater(550, 150));
}

}  // namespace
