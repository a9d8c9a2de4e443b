// The last stage's barrier: a heart broken by coming near, its chains taken one every 10
// frames with the crystal sound's cool-down, its walls fading and no longer solid, the group
// flags kept across a restart, and groups outside the flags' range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GimmickKit.h"
#include "framework/sound/SeCooldown.h"
#include "game/ObjectCreators.h"
#include "gimmicks/LastStage.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"
#include "framework/input/Input.h"
#include "support/ObjectSandbox.h"
#include "support/PlayerSandbox.h"

namespace {

using testsupport::cObjectSandbox;
using testsupport::cRecordingPlayer;

// Group g's wall (A), two chains (C) and heart (H) in row 1; group h's in row 4.
std::string Layout(int g, int h) {
    const std::string gs = std::to_string(g), hs = std::to_string(h);
    return "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\n"
           "legend A object 217 p10=" + gs + "\nlegend C object 219 p10=" + gs + "\nlegend H object 218 p10=" + gs +
           "\nlegend B object 217 p10=" + hs + "\nlegend D object 219 p10=" + hs + "\nlegend K object 218 p10=" + hs +
           "\ngrid\n"
           "..............\n"
           "..A..C..C..H..\n"
           "..............\n"
           "..............\n"
           "..B..D..D..K..\n"
           "..............\n"
           "##############\n";
}

int CountKind(int kind, int group) {
    int n = 0;
    for (auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind && o->m_Mode == group && !o->m_Dead;
    return n;
}

cEnemyObjectBase* Find(int kind, int group) {
    for (auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind && o->m_Mode == group) return o.get();
    return nullptr;
}

using gimmickkit::CountEffects;

class LastStageTest : public ::testing::Test {
protected:
    cPlayerBase m_Heroine;
    cObjectSandbox m_Objects;

    void SetUp() override {
        InstallObjectCreators();
        SetPlayerBase(&m_Heroine);
        Away();
        g_StageScene.m_StateFrames = 10;
    }
    void TearDown() override { SetPlayerBase(nullptr); }
    void Away() { m_Heroine.m_PrevX = m_Heroine.m_PrevY = 5000.0f; }
    // Beside the heart of row 1 (at 460, 60), 50 px off.
    void NearHeart(float dx = 50.0f) {
        m_Heroine.m_PrevX = 460.0f + dx;
        m_Heroine.m_PrevY = 60.0f;
    }
    // Frames until the stage list holds no chain of the group; the frames chains went on,
    // counted from 1.
    std::vector<int> RunUntilChainsGone(int group, int limit = 60) {
        std::vector<int> gone;
        int chains = CountKind(219, group);
        for (int f = 1; f <= limit && chains > 0; ++f) {
            m_Objects.Frame();
            ++g_StageScene.m_StateFrames;
            const int now = CountKind(219, group);
            if (now < chains) gone.push_back(f);
            chains = now;
        }
        return gone;
    }
};

TEST_F(LastStageTest, HeartBreaksWithin60PxAndTakesItsChainsThenItself) {
    ASSERT_TRUE(m_Objects.Load(Layout(0, 1)));
    m_Objects.Frame();
    NearHeart(61.0f);
    m_Objects.Frame();
    EXPECT_EQ(Find(218, 0)->m_State, 0);
    EXPECT_EQ(g_StageScene.m_HeartGroupBroken[0], 0);

    NearHeart(60.0f);
    g_CharacterManager.ResetEffects();
    m_Objects.Frame();
    EXPECT_EQ(g_StageScene.m_HeartGroupBroken[0], 1);
    EXPECT_EQ(g_StageScene.m_HeartGroupBroken[1], 0);
    EXPECT_EQ(CountEffects(40), 20);
    EXPECT_EQ(g_Camera.m_ShakeFrames, 10);
    EXPECT_EQ(Find(218, 0)->m_State, 1);
    Away();

    // The walls stop being solid on the next frame and fade 10 a frame; the other group stays.
    m_Objects.Frame();
    cEnemyObjectBase& wall = *Find(217, 0);
    EXPECT_EQ(wall.m_SolidBlock, 0);
    EXPECT_EQ(wall.m_Alpha, 245);
    EXPECT_EQ(Find(217, 1)->m_SolidBlock, 1);

    // One chain every 10 frames, each with 10 bursts and the crystal sound's counter.
    g_SeCooldown[57] = 0;
    g_CharacterManager.ResetEffects();
    int chains = CountKind(219, 0);
    std::vector<int> gone;
    for (int f = 1; f <= 40; ++f) {
        m_Objects.Frame();
        StepSeCooldowns();
        if (CountKind(219, 0) < chains) gone.push_back(f);
        chains = CountKind(219, 0);
        if (f == 9) {
            EXPECT_EQ(CountEffects(40), 10);
            EXPECT_EQ(g_SeCooldown[57], 6 - 1);  // played: 6, less this frame's step
            g_SeCooldown[57] = 100;  // the sound held back: the next chain goes all the same
        }
    }
    EXPECT_EQ(gone, (std::vector<int>{9, 19}));
    EXPECT_EQ(g_SeCooldown[57], 100 - 31);  // not raised while it ran
    EXPECT_EQ(Find(218, 0), nullptr);      // the heart followed, with its own 20 bursts
    EXPECT_EQ(CountKind(219, 1), 2);
    EXPECT_EQ(wall.m_Alpha, 0);
}

TEST_F(LastStageTest, RestartBreaksTheGroupAgainAtOnce) {
    ASSERT_TRUE(m_Objects.Load(Layout(2, 3)));
    m_Objects.Frame();
    NearHeart();
    m_Objects.Frame();
    ASSERT_EQ(g_StageScene.m_HeartGroupBroken[2], 1);
    Away();

    // A miss and a restart: the objects are made again; the flags stay.
    ASSERT_TRUE(m_Objects.Load(Layout(2, 3)));
    g_StageScene.m_StateFrames = 0;
    g_SeCooldown[57] = 0;
    g_CharacterManager.ResetEffects();
    m_Objects.Frame();
    EXPECT_EQ(Find(217, 2)->m_SolidBlock, 0);  // passable from the first frame
    EXPECT_EQ(Find(217, 3)->m_SolidBlock, 1);
    EXPECT_EQ(Find(218, 2)->m_State, 1);
    EXPECT_EQ(Find(219, 2)->m_State, 1);
    EXPECT_EQ(Find(218, 3)->m_State, 0);
    ++g_StageScene.m_StateFrames;
    const std::vector<int> gone = RunUntilChainsGone(2);
    EXPECT_EQ(gone.size(), 2u);
    EXPECT_GE(CountEffects(40), 20);
    EXPECT_GT(g_SeCooldown[57], 0);
}

// A group outside 0..7 is a placement value the flags have no entry for: nothing is written.
TEST_F(LastStageTest, GroupOutsideTheFlagsBreaksItsHeartButWritesNoFlag) {
    for (int group : {8, -1, 100000}) {
        SCOPED_TRACE(group);
        std::fill(std::begin(g_StageScene.m_HeartGroupBroken), std::end(g_StageScene.m_HeartGroupBroken), 0);
        const int switches[3] = {g_StageScene.m_ColourSwitchOn[0], g_StageScene.m_ColourSwitchOn[1],
                                 g_StageScene.m_ColourSwitchOn[2]};
        ASSERT_TRUE(m_Objects.Load(Layout(group, 0)));
        m_Objects.Frame();
        NearHeart();
        m_Objects.Frame();
        Away();
        EXPECT_EQ(Find(218, group)->m_State, 1);
        for (int broken : g_StageScene.m_HeartGroupBroken) EXPECT_EQ(broken, 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g_StageScene.m_ColourSwitchOn[i], switches[i]);
        EXPECT_FALSE(HeartGroupBroken(group));
        // Its chains still go with the heart; its walls never learn of it.
        EXPECT_EQ(RunUntilChainsGone(group).size(), 2u);
        EXPECT_EQ(Find(217, group)->m_SolidBlock, 1);
        EXPECT_EQ(Find(217, 0)->m_SolidBlock, 1);
    }
}

}  // namespace

namespace {

// She walks into a whole wall and stops; once its group is flagged she walks through.
TEST(LastStageWall, StopsHerUntilItsGroupBreaks) {
    testsupport::cPlayerSandbox box;
    ASSERT_TRUE(box.Load("name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend A object 217 p10=5\n"
                         "grid\n"
                         "#.........A.........#\n"
                         "#.........A.........#\n"
                         "#..@......A.........#\n"
                         "#.........A.........#\n"
                         "#####################\n"));
    box.Frames(20);
    box.Frames(60, {BTN_RIGHT});
    cRecordingPlayer& p = box.Heroine();
    EXPECT_LE(p.m_X + 15.0f, 400.0f);  // the wall's left side
    EXPECT_GT(p.m_X, 300.0f);
    BreakHeartGroup(5);
    box.Frames(40, {BTN_RIGHT});
    EXPECT_GT(p.m_X, 500.0f);
}

}  // namespace
