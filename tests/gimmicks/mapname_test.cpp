// The map-name plate (triggered at 120 px to the side, at any height; alpha driven by the draw,
// timer by play frames; the second style's later name) and the talk spot (a press counted on the
// ground at the spot starts its scene in the talk sub-state, which returns to play).
#include "DoorFixture.h"
#include "gimmicks/MapName.h"
#include "gimmicks/TalkSpot.h"

namespace {

using doortest::DoorTest;

class MapNameTest : public DoorTest {
protected:
    MapNameDraw& Plate(int name = 2, float style = 0.0f) {
        MapNameDraw* m = Spawn<MapNameDraw>(207, 500.0f, 300.0f, name, 0.0f, style);
        EXPECT_NE(m, nullptr);
        return *m;
    }
};

TEST_F(MapNameTest, StartsWithHerWithin120PxToTheSideAtAnyHeight) {
    struct Case {
        float x, y;
        int state;
    };
    for (const Case& c : {Case{620, 300, 1}, Case{621, 300, 0}, Case{380, 50, 1}, Case{379, 300, 0}}) {
        MapNameDraw& m = Plate();
        PlaceHero(c.x, c.y);
        m.Draw();
        EXPECT_EQ(m.m_State, c.state) << c.x;
        m.m_Dead = 1;
    }
}

TEST_F(MapNameTest, FadesInByTwoPerDrawHoldsForTwoHundredPlayFramesThenFadesOutAndGoes) {
    MapNameDraw& m = Plate();
    PlaceHero(500.0f, 300.0f);
    // Draws without play frames (the pause): the alpha still moves, the timer does not.
    for (int i = 0; i < 127; ++i) m.Draw();
    EXPECT_EQ(m.m_Alpha, 254);
    m.Draw();
    EXPECT_EQ(m.m_Alpha, 255);
    EXPECT_EQ(m.m_State, 1);
    m.m_Timer = 199;
    m.Draw();
    EXPECT_EQ(m.m_State, 1);
    m.m_Timer = 200;
    m.Draw();
    EXPECT_EQ(m.m_State, 2);
    EXPECT_EQ(m.m_Alpha, 253);  // the fade runs in the frame it starts
    for (int i = 0; i < 126; ++i) m.Draw();
    EXPECT_EQ(m.m_Dead, 0);
    m.Draw();
    EXPECT_EQ(m.m_Dead, 1);
    EXPECT_EQ(m.m_Alpha, 0);
}

TEST_F(MapNameTest, InThePauseTheAlphaMovesButThePlayTimerDoesNot) {
    MapNameDraw& m = Plate();
    PlaceHero(500.0f, 300.0f);
    m_Sandbox.Frame();
    ASSERT_EQ(m.m_State, 1);
    g_StageScene.m_State = STAGE_PAUSE;
    const int timer = m.m_Timer, alpha = m.m_Alpha;
    m_Sandbox.Frames(10);
    if (g_StageScene.m_State == STAGE_PAUSE) {
        EXPECT_EQ(m.m_Timer, timer);
        EXPECT_EQ(m.m_Alpha, alpha + 20);
    }
    g_StageScene.m_State = STAGE_PLAY;
}

TEST_F(MapNameTest, TheSecondStylesFirstNameReadsAsItsLaterNameOnceTheStoryReachedWorld4) {
    struct Case {
        float style;
        int name, reached, shown;
    };
    const Case cases[] = {{1, 1, 4, 4}, {1, 1, 3, 1}, {0, 1, 6, 1}, {1, 2, 6, 2}};
    for (const Case& c : cases) {
        g_SaveData.m_WorldReached[0] = c.reached;
        MapNameDraw& m = Plate(c.name, c.style);
        m.Draw();
        g_DrawQueue.clear();
        m.m_Alpha = 100;
        m.Draw();
        ASSERT_FALSE(g_DrawQueue.empty());
        EXPECT_EQ(g_DrawQueue.back().m_Frame, c.shown) << c.style << c.name << c.reached;
        EXPECT_EQ(g_DrawQueue.back().m_Set, SpriteSetAt(c.style == 1 ? SPR_SYS_231 : SPR_MAP_NAME));
        m.m_Dead = 1;
    }
}

int g_Scenario = -1;

class TalkSpotTest : public DoorTest {
protected:
    void SetUp() override {
        DoorTest::SetUp();
        g_Scenario = -1;
        g_StageHooks.m_TalkStart = [](int n) { g_Scenario = n; };
    }
    void TearDown() override {
        g_StageHooks.m_TalkStart = nullptr;
        DoorTest::TearDown();
    }
};

TEST_F(TalkSpotTest, APressCountedOnTheGroundAtTheSpotStartsItsSceneAndPlayComesBack) {
    // The spot on row 10: box y 380..460; her feet from 430 to 461 count.
    struct Case {
        const char* name;
        float feet;
        bool onGround;
        int hold, lock;
        bool talks;
    };
    const Case cases[] = {
        {"pressed on the ground", 440, true, 1, 0, true}, {"held from before", 440, true, 3, 0, false},
        {"jumping past", 440, false, 1, 0, false},        {"in an action lock", 440, true, 1, 4, false},
        {"feet 30 above its bottom", 430, true, 1, 0, true}, {"feet 31 above", 429, true, 1, 0, false},
        {"feet 1 below", 461, true, 1, 0, true},          {"feet 2 below", 462, true, 1, 0, false},
    };
    for (const Case& c : cases) {
        g_Scenario = -1;
        g_StageScene.m_State = STAGE_PLAY;
        TalkTestObj* t = Spawn<TalkTestObj>(270, 300.0f, 420.0f, 33, 0.0f, 1.0f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_Kind, 227);  // the scenario event's kind, kept
        FeetAt(300, c.feet, 0, c.onGround, c.hold);
        Hero().m_ActionLock = c.lock;
        t->Move();
        EXPECT_EQ(g_Scenario, c.talks ? 33 : -1) << c.name;
        EXPECT_EQ(g_StageScene.m_State == STAGE_TALK, c.talks) << c.name;
        t->m_Dead = 1;
    }
    // Without the talk engine a scene is over at once: the next frame is play again.
    g_StageScene.m_State = STAGE_TALK;
    m_Sandbox.Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

}  // namespace
