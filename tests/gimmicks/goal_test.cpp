// Goals and the checkpoint: the gate's reach box and burst, the small form left at the goal,
// two goals in a stage, the dream orb with and without the dream ending of world 4 stage 10
// (its records in the slot's run of per-stage cells), the checkpoint's save, its message ten
// frames later, a restart from it, and nothing of either during the return flight. Also the
// scroll-branch post.
#include "DoorFixture.h"
#include "gimmicks/Checkpoint.h"
#include "gimmicks/Goals.h"
#include "gimmicks/ScrollBranch.h"
#include "stagecore/Camera.h"
#include "support/StageBuilder.h"

namespace {

using doortest::DoorTest;
using gimmickkit::CountEffects;

// Top of the floor. StandAt puts the hero's box bottom here, and the gate cases test bottoms one
// and two pixels below it.
constexpr float kFloor = 440.0f;

// Scenario number passed to the talk-start hook, or -1 if no talk has started. SetUp resets it and
// each dream-orb case resets it again.
int g_TalkStarted = -1;

class GoalTest : public DoorTest {
protected:
    // Clears slot 0's per-stage clear cells and the goal and small-form flags, so every test
    // starts with no stage cleared and no goal reached.
    void SetUp() override {
        DoorTest::SetUp();
        g_TalkStarted = -1;
        // The hook only records the scenario number, so the orb's talk start can be checked
        // without the talk engine. TearDown removes the hook again.
        g_StageHooks.m_TalkStart = [](int n) { g_TalkStarted = n; };
        cSaveData& d = g_SaveData;
        for (auto& w : d.m_StageClearsB[0]) std::fill(std::begin(w), std::end(w), 0);
        d.m_WorldReached[0] = 1;
        // Set to a nonzero map, so the dream ending's switch to map 0 shows in the check later on.
        g_StageSelect.m_WorldMapNo = 3;
        Hero().m_GoalReached = 0;
        Hero().m_SmallBox = 0;
        g_CharacterManager.ResetEffects();
    }
    void TearDown() override {
        g_StageHooks.m_TalkStart = nullptr;
        Hero().m_GoalReached = 0;
        DoorTest::TearDown();
    }
    // Standing on the floor at x.
    void StandAt(float x) {
        // PlaceHero takes her centre, and the gate checks her box bottom, so the bottom is set to
        // the floor explicitly.
        PlaceHero(x, kFloor - 30.0f);
        Hero().m_Box.m_Bottom = kFloor;
        Hero().m_OnGround = 1;
    }
};

TEST_F(GoalTest, TheGateIsReachedInsideItsBoxAndStartsTheClearWithItsBurst) {
    // Id 211 on its tile: box x 280..400, y 80..440.
    struct Case {
        float x, bottom;
        bool returning;
        bool reached;
    };
    // The box is x 280..400, but 414 and 266 still reach while 415 and 265 do not. So her x may
    // stand up to 14 px past either side. A bottom of 441 still reaches and 442 does not. During
    // the return flight she never reaches the gate.
    const Case cases[] = {
        {300, kFloor, false, true},  {414, kFloor, false, true},       {415, kFloor, false, false},
        {266, kFloor, false, true},  {265, kFloor, false, false},      {300, kFloor + 1, false, true},
        {300, kFloor + 2, false, false}, {300, kFloor, true, false},
    };
    for (const Case& c : cases) {
        Hero().m_GoalReached = 0;
        g_StageScene.m_State = STAGE_PLAY;
        g_CharacterManager.ResetEffects();
        // A new gate is spawned for each case. The previous one is marked dead at the end of its
        // case, so only one gate is live when Hit runs.
        GoalGeat* g = Spawn<GoalGeat>(211, 300.0f, 420.0f);
        ASSERT_NE(g, nullptr);
        StandAt(c.x);
        Hero().m_Box.m_Bottom = c.bottom;
        Hero().m_Returning = c.returning;
        g->Hit();
        EXPECT_EQ(Hero().m_GoalReached, c.reached) << c.x << " " << c.bottom << " " << c.returning;
        EXPECT_EQ(g_StageScene.m_State == STAGE_CLEAR, c.reached);
        // The burst of 18 kind-98 effects comes only with a reach. A missed case leaves the
        // effects empty, because ResetEffects ran first.
        EXPECT_EQ(CountEffects(98), c.reached ? 18 : 0);
        g->m_Dead = 1;
        Hero().m_Returning = 0;
    }
}

TEST_F(GoalTest, ReachingTheGateStopsHerSetsTheClearVariantAndUnlocksTheFirstClear) {
    // The spawn mode is what the clear copies into the scene's secret-exit value.
    for (int mode : {0, 1}) {
        Hero().m_GoalReached = 0;
        g_StageScene.m_State = STAGE_PLAY;
        // A nonzero frame count, so the reset to 0 when the clear starts is visible.
        g_StageScene.m_StateFrames = 12;
        g_StageScene.m_Notice.m_Active = 0;
        g_AchievementFlags[ACH_FIRST_CLEAR] = 0;
        g_CharacterManager.ResetEffects();
        // Id 210 sits 30 px below its tile's centre.
        GoalGeat* g = Spawn<GoalGeat>(210, 300.0f, 390.0f, mode);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->m_Y, 420.0f);
        EXPECT_EQ(g->m_Kind, OBJECT_KIND_GOAL);
        StandAt(300);
        Hero().m_Vx = 3.0f;
        // Any pose other than walking, so the forced switch to POSE_WALK can be seen.
        Hero().m_AnimState = POSE_RUN + 1;
        g->Hit();
        EXPECT_EQ(g->m_State, 1);
        EXPECT_EQ(Hero().m_Vx, 0.0f);
        EXPECT_EQ(Hero().m_AnimState, POSE_WALK);
        EXPECT_EQ(g_StageScene.m_SecretExit, mode);
        EXPECT_EQ(g_StageScene.m_StateFrames, 0);
        EXPECT_EQ(g_AchievementFlags[ACH_FIRST_CLEAR], 1);
        EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);
        // One reach spawns 12 effects each of kinds 57, 40 and 100.
        for (int kind : {57, 40, 100}) EXPECT_EQ(CountEffects(kind), 12) << kind;
        g->m_Dead = 1;
    }
}

TEST_F(GoalTest, TheSmallFormIsLeftTwentyPixelsAgainstGravityAtTheGoal) {
    for (int sign : {1, -1}) {
        Hero().m_GoalReached = 0;
        // The gravity sign decides which way she is lifted: sign 1 gives y 380, and sign -1 gives
        // y 420.
        g_GravitySign = sign;
        GoalDream* g = Spawn<GoalDream>(214, 300.0f, 400.0f);
        ASSERT_NE(g, nullptr);
        cRecordingPlayer& p = Hero();
        PlaceHero(300.0f, 400.0f);
        p.m_MagicKind[0] = MAGIC_MINIMUM;
        p.m_SmallBox = 1;
        p.m_HalfSizeX = p.m_SmallHalfSizeX;
        p.m_HalfH = p.m_SmallHalfSizeY;
        g->Hit();
        ASSERT_EQ(p.m_GoalReached, 1) << sign;
        // Only her size returns to normal. The minimum magic is kept, as the next checks show.
        EXPECT_FLOAT_EQ(p.m_Y, 400.0f - 20.0f * static_cast<float>(sign));
        EXPECT_EQ(p.m_SmallBox, 0);
        EXPECT_EQ(p.m_HalfSizeX, p.m_NormalHalfSizeX);
        EXPECT_EQ(p.m_HalfH, p.m_NormalHalfSizeY);
        EXPECT_EQ(p.m_MagicKind[0], MAGIC_MINIMUM);
        g->m_Dead = 1;
    }
}

TEST_F(GoalTest, OnceEitherGoalIsReachedEveryGateKeepsForcingTheClear) {
    // The far gate sits 700 px away, well out of reach of a hero standing at 300.
    GoalGeat* near = Spawn<GoalGeat>(211, 300.0f, 420.0f);
    GoalGeat* far = Spawn<GoalGeat>(211, 1000.0f, 420.0f);
    ASSERT_TRUE(near && far);
    StandAt(300);
    near->Hit();
    ASSERT_EQ(Hero().m_GoalReached, 1);
    g_StageScene.m_State = STAGE_PLAY;
    g_StageScene.m_StateFrames = 7;
    far->Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_CLEAR);
    EXPECT_EQ(g_StageScene.m_StateFrames, 0);
    // The far gate's own state stays 0. The clear comes from the hero's goal flag alone, not from
    // the far gate reaching her.
    EXPECT_EQ(far->m_State, 0);
    // The orb sets the flag the same way; the gate then forces the clear again.
    g_StageScene.m_State = STAGE_PLAY;
    near->Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_CLEAR);
}

TEST_F(GoalTest, TheDreamOrbPlaysTheDreamEndingOnlyAsTheSecretExitOfWorld4Stage10) {
    struct Case {
        int mode, world, stage;
        bool ending;
    };
    // Only mode 1 at world 4 stage 10 gives the ending. Mode 0 there, stage 9 and world 3 each
    // fall back to a plain clear.
    const Case cases[] = {{1, 4, 10, true}, {0, 4, 10, false}, {1, 4, 9, false}, {1, 3, 10, false}};
    for (const Case& c : cases) {
        cSaveData& d = g_SaveData;
        for (auto& w : d.m_StageClearsB[0]) std::fill(std::begin(w), std::end(w), 0);
        for (auto& w : d.m_Fragments[0])
            for (auto& s : w) std::fill(std::begin(s), std::end(s), 0);
        d.m_WorldReached[0] = 1;
        g_AchievementFlags[ACH_WORLD4_CLEAR] = 0;
        g_TalkStarted = -1;
        Hero().m_GoalReached = 0;
        g_StageScene.m_State = STAGE_PLAY;
        g_WorldNo = c.world;
        g_StageNo = c.stage;
        // Fragments 1, 0 and 2 are saved as 1, 0 and 1, so any nonzero count is stored as 1.
        g_StageScene.m_StageFragments[0] = 1;
        g_StageScene.m_StageFragments[1] = 0;
        g_StageScene.m_StageFragments[2] = 2;
        GoalDream* g = Spawn<GoalDream>(214, 300.0f, 400.0f, c.mode);
        ASSERT_NE(g, nullptr);
        PlaceHero(300.0f, 400.0f);
        g->Hit();
        if (!c.ending) {
            EXPECT_EQ(g_StageScene.m_State, STAGE_CLEAR) << c.mode << c.world << c.stage;
            EXPECT_EQ(g_TalkStarted, -1);
            // Without the ending, the orb writes no clear record for 4-10.
            EXPECT_EQ(d.m_StageClearsB[0][5][0], 0);
            g->m_Dead = 1;
            continue;
        }
        // The records of 4-10 go to cell 4 x 10 + 10 of the slot's run of 200.
        EXPECT_EQ(d.m_StageClearsB[0][5][0], 1);
        EXPECT_EQ(d.m_Fragments[0][5][0][0], 1);
        EXPECT_EQ(d.m_Fragments[0][5][0][1], 0);
        EXPECT_EQ(d.m_Fragments[0][5][0][2], 1);
        // Saving the records also raises the reached world from 1 to 4.
        EXPECT_EQ(d.m_WorldReached[0], 4);
        // The first Hit saves and moves the orb to state 2 but leaves the stage in play. The talk
        // starts on the next Hit.
        EXPECT_EQ(g->m_State, 2);
        EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
        g->Hit();
        EXPECT_EQ(g_TalkStarted, DREAM_ENDING_SCENARIO);
        EXPECT_EQ(g_StageScene.m_State, STAGE_TALK);
        // The talk ends at once without the talk engine; the stage is back in play.
        g_StageScene.UpdateTalk();
        ASSERT_EQ(g_StageScene.m_State, STAGE_PLAY);
        // After the talk, the third Hit goes to state 4 and clears the stage. It also sets the
        // world map to 0 at position (23, 30) and unlocks the world 4 achievement.
        g->Hit();
        EXPECT_EQ(g->m_State, 4);
        EXPECT_EQ(g_StageScene.m_State, STAGE_CLEAR);
        EXPECT_EQ(g_StageSelect.m_WorldMapNo, 0);
        EXPECT_EQ(g_StageSelect.m_MapPosX, 23);
        EXPECT_EQ(g_StageSelect.m_MapPosY, 30);
        EXPECT_EQ(g_AchievementFlags[ACH_WORLD4_CLEAR], 1);
        // Counted once, however long the clearing step runs.
        g->Hit();
        // The cell still holds 1 after the extra Hit, so the record is not added twice.
        EXPECT_EQ(d.m_StageClearsB[0][5][0], 1);
        g->m_Dead = 1;
    }
}

TEST_F(GoalTest, TheDreamOrbIsReachedUnderReversedGravityButNotDuringTheReturnFlight) {
    g_GravitySign = -1;
    GoalDream* g = Spawn<GoalDream>(214, 300.0f, 400.0f);
    ASSERT_NE(g, nullptr);
    // The orb's hit box is refreshed before any Hit, so the reversed-gravity position is the one
    // that is tested.
    g->UpdateHitBox();
    // She is 40 px below the orb's centre. Under reversed gravity that still counts as a reach
    // once the return flight is over.
    PlaceHero(300.0f, 440.0f);
    Hero().m_Returning = 1;
    g->Hit();
    EXPECT_EQ(Hero().m_GoalReached, 0);
    Hero().m_Returning = 0;
    g->Hit();
    EXPECT_EQ(Hero().m_GoalReached, 1);
}

// ---- the checkpoint ----

class CheckpointTest : public GoalTest {
protected:
    // Counts live, active kind-208 objects of one mode. Each true comparison adds 1.
    static int Messages(int mode) {
        int n = 0;
        for (const auto& o : g_CharacterManager.m_StageObjects)
            n += o->m_Kind == 208 && o->m_Mode == mode && o->m_Active && !o->m_Dead;
        return n;
    }
};

TEST_F(CheckpointTest, TakenWithinReachItSavesTheRestartPointAboveItAndPostsItsMessageTenFramesLater) {
    struct Case {
        int world, stage;
        bool message;
    };
    // Of these four stages, only world 1 stage 3 gets the checkpoint message. Every case still
    // saves the restart point.
    const Case cases[] = {{1, 3, true}, {6, 3, false}, {2, 7, false}, {1, 7, false}};
    for (const Case& c : cases) {
        g_WorldNo = c.world;
        g_StageNo = c.stage;
        g_StageScene.m_CheckpointValid = 0;
        ChuukanPoint* f = Spawn<ChuukanPoint>(209, 500.0f, 420.0f);
        ASSERT_NE(f, nullptr);
        f->m_Active = 1;
        PlaceHero(505.0f, 410.0f);
        // One full sandbox frame runs the flag's update with her 5 px to the right of it.
        m_Sandbox.Frame();
        EXPECT_EQ(f->m_State, 1);
        EXPECT_EQ(g_StageScene.m_CheckpointValid, 1);
        EXPECT_EQ(g_StageScene.m_CheckpointStage, c.stage);
        EXPECT_EQ(Hero().m_RestartX, 500.0f);
        // The restart y is 10 px above the flag's y of 420, not her own y. The restart test below
        // places her at 412 and still gets 410.
        EXPECT_EQ(Hero().m_RestartY, 410.0f);
        int firstSeen = -1;
        // Records the flag's own timer on the first frame a message exists. The window allows for
        // the message appearing on frame 10 or 11.
        for (int frame = 1; frame <= 15 && firstSeen < 0; ++frame) {
            m_Sandbox.Frame();
            if (Messages(CHECKPOINT_MESSAGE) > 0) firstSeen = f->m_Timer;
        }
        if (c.message) {
            EXPECT_GE(firstSeen, 10) << c.world << "-" << c.stage;
            EXPECT_LE(firstSeen, 11);
        } else {
            EXPECT_EQ(firstSeen, -1) << c.world << "-" << c.stage;
        }
        // Marks the flag and any messages dead so the next case starts with none, then runs one
        // more frame with them marked dead.
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == 208 || o->m_Kind == OBJECT_CHECKPOINT) o->m_Dead = 1;
        m_Sandbox.Frame();
    }
}

TEST_F(CheckpointTest, ReachIsSixtyPixelsFromItsHeadAndNothingIsTakenDuringTheReturnFlight) {
    ChuukanPoint* f = Spawn<ChuukanPoint>(209, 500.0f, 420.0f);
    ASSERT_NE(f, nullptr);
    const float offset = Hero().m_HitOffsetY;
    // Her hit circle's centre 60.5 px from (500, 400): not yet.
    PlaceHero(560.5f, 400.0f - offset);
    f->Move();
    EXPECT_EQ(f->m_State, 0);
    // Exactly 60 px is within reach, but the return flight blocks the take. The checkpoint stays
    // unsaved until the flight ends.
    PlaceHero(560.0f, 400.0f - offset);
    Hero().m_Returning = 1;
    f->Move();
    EXPECT_EQ(f->m_State, 0);
    EXPECT_EQ(g_StageScene.m_CheckpointValid, 0);
    Hero().m_Returning = 0;
    f->Move();
    EXPECT_EQ(f->m_State, 1);
}

TEST_F(CheckpointTest, AfterARestartFromItTheFlagShowsRaisedAndNothingIsSavedAgain) {
    ChuukanPoint* f = Spawn<ChuukanPoint>(209, 500.0f, 420.0f);
    ASSERT_NE(f, nullptr);
    PlaceHero(500.0f, 410.0f);
    // Her position is in reach, yet the first Move goes straight to state 2 without saving the
    // checkpoint.
    f->Move();
    EXPECT_EQ(f->m_State, 2);
    EXPECT_EQ(g_StageScene.m_CheckpointValid, 0);
    // Timer 10 is when a taken flag posts its message. In state 2 nothing is posted.
    f->m_Timer = 10;
    f->Move();
    EXPECT_EQ(Messages(CHECKPOINT_MESSAGE), 0);
    // The flag rises over 25 frames and stays up.
    for (auto [timer, source] : {std::pair{0, 0.0f}, {12, 130.0f}, {25, 325.0f}, {90, 325.0f}}) {
        g_DrawQueue.clear();
        f->m_AnimTimer = timer;
        f->Draw();
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        EXPECT_EQ(g_DrawQueue[0].m_Source.x, source) << timer;
    }
}

// A miss after the flag: the stage starts again at its restart point with 30 frames of
// invincibility (the stage's own start, driven here through the scene).
TEST_F(CheckpointTest, AStartAfterTheFlagPutsHerOnItsRestartPointWithThirtyInvincibleFrames) {
    testsupport::StageFileFolder files;
    // Registers a playable stage file for 1-3, so Start can load the stage it restarts.
    files.PutPlayable({{1, 3}});
    g_WorldNo = 1;
    g_StageNo = 3;
    ChuukanPoint* f = Spawn<ChuukanPoint>(209, 500.0f, 420.0f);
    ASSERT_NE(f, nullptr);
    PlaceHero(500.0f, 412.0f);
    f->Move();
    ASSERT_EQ(g_StageScene.m_CheckpointValid, 1);
    // Asks Start to use the saved restart point instead of the stage's own start.
    g_StageScene.m_RestoreCheckpoint = 1;
    g_StageScene.Start();
    EXPECT_EQ(Hero().m_X, 500.0f);
    EXPECT_EQ(Hero().m_Y, 410.0f);
    EXPECT_EQ(Hero().m_InvincibleFrames, 30);
    // The checkpoint is left invalid for the tests that follow.
    g_StageScene.m_CheckpointValid = 0;
}

// ---- the scroll-branch post ----

TEST_F(DoorTest, ABranchPostSwitchesTheRouteAndFadesEveryPostOnScreenWithIt) {
    g_Camera.m_X = 0.0f;
    g_Camera.m_Y = 0.0f;
    g_ScrollRoute.m_Branch = 0;
    g_ScrollRoute.m_Speed = 1.0f;
    // Branch 2's first points: the last in list order gives the speed.
    Spawn<cEnemyObjectBase>(225, 2000.0f, 300.0f, 0, 3.0f, 2.0f);
    Spawn<cEnemyObjectBase>(225, 2100.0f, 300.0f, 0, 4.0f, 2.0f);
    Spawn<cEnemyObjectBase>(225, 2200.0f, 300.0f, 1, 9.0f, 2.0f);
    // The used post switches to branch 2. The other post names branch 1 but sits on screen at 600.
    // The post at 1100 is past the screen seen from camera x 0.
    ScrollBunki* used = Spawn<ScrollBunki>(226, 300.0f, 300.0f, 0, 0.0f, 2.0f);
    ScrollBunki* other = Spawn<ScrollBunki>(226, 600.0f, 300.0f, 0, 0.0f, 1.0f);
    ScrollBunki* beyond = Spawn<ScrollBunki>(226, 1100.0f, 300.0f, 0, 0.0f, 1.0f);
    ASSERT_TRUE(used && other && beyond);
    // Reach is 120 px plus her hit radius from the post's centre. Half a pixel more is a miss; the
    // exact distance is a hit.
    PlaceHero(300.0f + 120.0f + static_cast<float>(Hero().m_HitRadius) + 0.5f, 300.0f);
    used->Hit();
    EXPECT_EQ(used->m_State, 0);
    PlaceHero(300.0f + 120.0f + static_cast<float>(Hero().m_HitRadius), 300.0f);
    used->Hit();
    EXPECT_EQ(g_ScrollRoute.m_Branch, 2);
    EXPECT_EQ(g_ScrollRoute.m_Speed, 4.0f);
    EXPECT_EQ(used->m_State, 1);
    // The on-screen post starts fading with the used one even though it names another branch. The
    // post beyond the screen does not.
    EXPECT_EQ(other->m_State, 1);
    EXPECT_EQ(beyond->m_State, 0);
    // At timer 39 both posts are still alive. Each is removed on the Hit where its timer is 40.
    used->m_Timer = other->m_Timer = 39;
    used->Hit();
    other->Hit();
    EXPECT_EQ(used->m_Dead + other->m_Dead, 0);
    used->m_Timer = other->m_Timer = 40;
    used->Hit();
    other->Hit();
    EXPECT_EQ(used->m_Dead + other->m_Dead, 2);
    EXPECT_EQ(beyond->m_Dead, 0);
}

// The speed is left as it was; the route's step then finds no next point and stops.
TEST_F(DoorTest, ABranchWithoutAFirstPointStopsTheRoute) {
    g_ScrollRoute.m_Speed = 2.5f;
    ScrollBunki* post = Spawn<ScrollBunki>(226, 300.0f, 300.0f, 0, 0.0f, 5.0f);
    ASSERT_NE(post, nullptr);
    PlaceHero(300.0f, 300.0f);
    post->Hit();
    EXPECT_EQ(g_ScrollRoute.m_Branch, 5);
    // Branch 5 has no points, so the route's node is 0 and its speed ends at 0.
    EXPECT_EQ(g_ScrollRoute.m_Node, 0);
    EXPECT_EQ(g_ScrollRoute.m_Speed, 0.0f);
}

}  // namespace
