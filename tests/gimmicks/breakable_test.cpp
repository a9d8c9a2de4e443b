// The breakable blocks: the crumbling block's touch and delay, ball and axe breaking with the
// burning and iced variants, the melting ice block, the hidden block revealed from below (and
// placed shown), and the world-five wall.
#include <vector>

#include "BlocksKit.h"
#include "GimmickKit.h"
#include "PickupFixture.h"
#include "framework/input/Input.h"
#include "gimmicks/BreakableBlocks.h"
#include "player/MagicKind.h"
#include "stagecore/OccupancyGrid.h"

namespace {

using blockskit::Cell;
using blockskit::ShotAt;
using pickuptest::PickupTest;

class BreakableTest : public PickupTest {
protected:
    void ObjectFrame() { m_Sandbox.Objects().Frame(); }
    static EnemyBullet& BulletAt(float x, float y, int element, int slot = 0) {
        EnemyBullet& b = *g_CharacterManager.m_EnemyBullets[static_cast<size_t>(slot)];
        b.m_Active = 1;
        b.m_X = b.m_PrevX = x;
        b.m_Y = b.m_PrevY = y;
        b.m_Radius = 10.0f;
        b.m_ElementKind = element;
        return b;
    }
    static void ClearShots() {
        for (auto& b : g_CharacterManager.m_PlayerBullets) b->m_Active = 0;
        for (auto& b : g_CharacterManager.m_EnemyBullets) b->m_Active = 0;
    }
    static bool Alive(const cEnemyObjectBase* o) {
        for (const auto& p : g_CharacterManager.m_StageObjects)
            if (p.get() == o) return !o->m_Dead;
        return false;
    }
};

// The block: x 580..620, y 380..420 (on the floor, whose top is at 440: one cell above it).
class CrumbleTest : public BreakableTest {
protected:
    TouchBrakeBlock* Place(float delay) {
        auto* b = Spawn<TouchBrakeBlock>(124, 600.0f, 400.0f, 0, 0.0f, delay);
        if (b) b->UpdateHitBox();
        return b;
    }
    // Standing on it: feet on its top.
    void StandOn() {
        PlaceHero(600.0f, 380.0f - static_cast<float>(Hero().m_HalfH));
        Hero().m_OnGround = 1;
    }
};

// Placed with m_ParamA 0 to 5 it crumbles 90 frames after the touch; with 6 or more after that
// many. The crumbling counts two a frame and ends eight frames later.
TEST_F(CrumbleTest, CrumblesAfterItsDelay) {
    struct Case {
        float paramA;
        int crumbleFrame;  // frames after the touch
    };
    const Case cases[] = {{0, 90}, {5, 90}, {6, 6}, {30, 30}, {120, 120}};
    for (const Case& k : cases) {
        m_Sandbox.Objects().Load(pickuptest::kRoom);
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        TouchBrakeBlock* b = Place(k.paramA);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Cell(*b), 1);
        StandOn();
        ObjectFrame();  // the touch
        ASSERT_EQ(b->m_Mode, 1) << k.paramA;
        int crumbled = 0, gone = 0;
        for (int frame = 1; frame <= 200; ++frame) {
            ObjectFrame();
            if (!Alive(b)) {
                gone = frame;
                break;
            }
            if (!crumbled && b->m_Mode == 2) crumbled = frame;
            // She stays on it: touching it again while it shakes changes nothing.
            if (b->m_Mode == 1) {
                EXPECT_EQ(b->m_Timer, frame) << k.paramA;
            }
        }
        EXPECT_EQ(crumbled, k.crumbleFrame) << k.paramA;
        EXPECT_EQ(gone, k.crumbleFrame + 8) << k.paramA;
        EXPECT_EQ(g_OccupancyGrid.At(14, 9), 0) << k.paramA;
        EXPECT_EQ(g_SeCooldown[SE_ID_FLOORBRAKE_FIRST], 6);
        EXPECT_EQ(g_SeCooldown[SE_ID_FLOORBRAKE], 6);
    }
}

TEST_F(CrumbleTest, ShakingStartsTwelveChipsOnItsFirstFrame) {
    TouchBrakeBlock* b = Place(0);
    ASSERT_NE(b, nullptr);
    StandOn();
    ObjectFrame();
    EXPECT_EQ(gimmickkit::CountEffects(12), 0);
    ObjectFrame();
    EXPECT_EQ(gimmickkit::CountEffects(12), 12);
    ObjectFrame();
    EXPECT_EQ(gimmickkit::CountEffects(12), 12);
}

// Her box: 15 across and 27 up and down from her previous position.
TEST_F(CrumbleTest, WhatCountsAsATouch) {
    struct Case {
        const char* what;
        int gravity;
        float x, y;
        bool onGround;
        bool touched;
    };
    const float hh = 27.0f;
    const Case cases[] = {
        {"feet exactly on its top", 1, 600, 380 - hh, true, true},
        {"feet 0.05 px above its top", 1, 600, 380 - hh - 0.05f, false, true},
        {"feet 1 px above its top", 1, 600, 380 - hh - 1, false, false},
        {"beside it, sides meeting", 1, 565, 400, true, true},
        {"beside it, 1 px apart", 1, 564, 400, true, false},
        {"head 2 px below its underside, on the ground", 1, 600, 422 + hh, true, false},
        {"head 2 px below its underside, in the air", 1, 600, 422 + hh, false, true},
        {"head 4 px below its underside, in the air", 1, 600, 424 + hh, false, false},
        {"reversed: feet on its underside", -1, 600, 420 + hh, true, true},
        {"reversed: 1 px below its underside", -1, 600, 421 + hh, true, false},
        {"reversed: head 2 px above its top, in the air", -1, 600, 378 - hh, false, false},
    };
    TouchBrakeBlock* b = Place(0);
    ASSERT_NE(b, nullptr);
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        b->UpdateHitBox();
        PlaceHero(k.x, k.y);
        Hero().m_OnGround = k.onGround;
        EXPECT_EQ(b->Touched(), k.touched) << k.what;
    }
}

TEST_F(CrumbleTest, NoTouchOutsidePlay) {
    TouchBrakeBlock* b = Place(0);
    ASSERT_NE(b, nullptr);
    StandOn();
    g_StageScene.m_State = STAGE_PAUSE;
    b->Hit();
    EXPECT_EQ(b->m_Mode, 0);
    g_StageScene.m_State = STAGE_PLAY;
    b->Hit();
    EXPECT_EQ(b->m_Mode, 1);
}

// What each element does to the three breakable blocks, delivered by a player shot.
TEST_F(BreakableTest, ElementsAgainstTheBreakableBlocks) {
    struct Case {
        int id;
        int element;
        bool breaks;
        int stateAfter;  // when it stays
    };
    const Case cases[] = {
        {74, ELEMENT_FIRE, false, 0},   {74, ELEMENT_ICE, false, 0},   {74, ELEMENT_BALL, true, 0},
        {74, ELEMENT_AXE, true, 0},     {75, ELEMENT_FIRE, false, 0},  {75, ELEMENT_ICE, false, 1},
        {75, ELEMENT_WATER, false, 1},  {75, ELEMENT_BALL, true, 0},   {75, ELEMENT_AXE, true, 0},
        {79, ELEMENT_ICE, false, 0},    {79, ELEMENT_FIRE, false, 1},  {79, ELEMENT_WATER, false, 0},
        {79, ELEMENT_BALL, true, 0},    {79, ELEMENT_AXE, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "id " << k.id << " element " << k.element);
        m_Sandbox.Objects().Load(pickuptest::kRoom);
        ClearShots();
        g_CharacterManager.ResetEffects();
        auto* b = Spawn<BrakeBlock>(k.id, 600.0f, 300.0f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Cell(*b), 1);
        ShotAt(600.0f, 290.0f, k.element);
        ObjectFrame();
        EXPECT_EQ(Alive(b), !k.breaks);
        EXPECT_EQ(g_OccupancyGrid.At(14, 7), k.breaks ? 0 : 1);
        EXPECT_EQ(gimmickkit::CountEffects(7), k.breaks ? 4 : 0);
        // Not damageable: the shot passes on unspent.
        EXPECT_EQ(g_CharacterManager.m_PlayerBullets[0]->m_HitsLeft, 1);
        if (!k.breaks) {
            EXPECT_EQ(b->m_State, k.stateAfter);
        }
        // A burning block broken is not put out first.
        if (k.breaks && k.id == 75) {
            EXPECT_EQ(gimmickkit::CountEffects(20), 0);
        }
    }
}

// An enemy bullet carrying an element and a bomb's blast count as well; the element stays
// recorded, so a block touched by an axe once breaks at its next hit pass whatever else happens.
TEST_F(BreakableTest, BulletsAndBlastsBreakToo) {
    auto* byBullet = Spawn<BrakeBlock>(74, 600.0f, 300.0f);
    auto* byBlast = Spawn<BrakeBlock>(74, 800.0f, 300.0f);
    ASSERT_TRUE(byBullet && byBlast);
    BulletAt(600.0f, 300.0f, ELEMENT_BALL);
    byBlast->m_TouchedElement = ELEMENT_AXE;
    ObjectFrame();
    EXPECT_FALSE(Alive(byBullet));
    EXPECT_FALSE(Alive(byBlast));
}

TEST_F(BreakableTest, BurningBlockHurtsUnlessSheIsABall) {
    auto* b = Spawn<BrakeBlock_Fire>(75, 600.0f, 300.0f);
    ASSERT_NE(b, nullptr);
    struct Case {
        int slot0, slot1, active;
        uint8_t hurts;
    };
    const Case cases[] = {{MAGIC_BALL, 0, 0, 0},      {0, MAGIC_AQUA_BALL, 1, 0}, {MAGIC_BALL, 0, 1, 1},
                          {0, 0, 0, 1}};
    for (const Case& k : cases) {
        Hero().m_MagicKind[0] = k.slot0;
        Hero().m_MagicKind[1] = k.slot1;
        Hero().m_ActiveSlot = k.active;
        b->Hit();
        EXPECT_EQ(b->m_HurtsPlayer, k.hurts) << k.slot0 << " " << k.slot1 << " " << k.active;
    }
    ShotAt(600.0f, 300.0f, ELEMENT_WATER);
    b->Hit();
    EXPECT_EQ(b->m_State, 1);
    EXPECT_EQ(b->m_HurtsPlayer, 0);
    EXPECT_EQ(gimmickkit::CountEffects(20), 6);
}

// A shot of ice or water puts it out from a little farther than it touches: its radius, the
// block's and 20 px.
TEST_F(BreakableTest, IceAndWaterShotsPutItOutFromNearby) {
    auto* b = Spawn<BrakeBlock_Fire>(75, 600.0f, 300.0f);
    ASSERT_NE(b, nullptr);
    ShotAt(600.0f + 10 + 21 + 20 + 1, 300.0f, ELEMENT_ICE);
    b->Hit();
    EXPECT_EQ(b->m_State, 0);
    ShotAt(600.0f + 10 + 21 + 20, 300.0f, ELEMENT_ICE);
    b->Hit();
    EXPECT_EQ(b->m_State, 1);
    EXPECT_EQ(b->m_TouchedElement, 0);  // put out without touching it
}

TEST_F(BreakableTest, ABurningBlockInWaterIsPutOutOnItsFirstHitPass) {
    auto* water = Spawn<cEnemyObjectBase>(12, 300.0f, 300.0f, 0, 0.0f, 1.0f);
    auto* b = Spawn<BrakeBlock_Fire>(75, 600.0f, 300.0f);
    ASSERT_TRUE(water && b);
    ObjectFrame();
    EXPECT_EQ(b->m_State, 1);
    EXPECT_EQ(b->m_HurtsPlayer, 0);
    EXPECT_TRUE(Alive(b));
}

// Fire melts the ice (no longer slippery) without breaking the block; a ball later breaks it.
TEST_F(BreakableTest, FireMeltsTheIcedBlockAndABallBreaksItLater) {
    auto* b = Spawn<BrakeBlock_Ice>(79, 600.0f, 300.0f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_Slippery, 1);
    ShotAt(600.0f + 10 + 21 + 18, 300.0f, ELEMENT_FIRE);
    ObjectFrame();
    EXPECT_EQ(b->m_State, 1);
    EXPECT_EQ(b->m_Slippery, 0);
    EXPECT_TRUE(Alive(b));
    ClearShots();
    ObjectFrame();
    EXPECT_TRUE(Alive(b));
    ShotAt(600.0f, 300.0f, ELEMENT_BALL);
    ObjectFrame();
    EXPECT_FALSE(Alive(b));
}

// Fire melts the ice block and ice freezes it; the last source tested wins: enemy bullets,
// then her shots, then the recorded element.
TEST_F(BreakableTest, MeltingIceTakesTheLastSource) {
    struct Case {
        const char* what;
        int bullet;    // element of an enemy bullet at it, 0 none
        int shot;      // element of a shot of hers at it, 0 none
        int recorded;  // m_TouchedElement
        int stateBefore;
        int stateAfter;
    };
    const Case cases[] = {
        {"fire bullet", ELEMENT_FIRE, 0, 0, 0, 1},
        {"ice bullet refreezes", ELEMENT_ICE, 0, 0, 1, 0},
        {"fire bullet and ice shot", ELEMENT_FIRE, ELEMENT_ICE, 0, 0, 0},
        {"ice bullet and fire shot", ELEMENT_ICE, ELEMENT_FIRE, 0, 0, 1},
        {"fire bullet, ice shot, fire recorded", ELEMENT_FIRE, ELEMENT_ICE, ELEMENT_FIRE, 0, 1},
        {"ice recorded does nothing", 0, 0, ELEMENT_ICE, 1, 1},
        {"a water shot does nothing", 0, ELEMENT_WATER, 0, 1, 1},
        {"nothing", 0, 0, 0, 0, 0},
    };
    auto* b = Spawn<IceBlock_melt>(143, 600.0f, 300.0f);
    ASSERT_NE(b, nullptr);
    for (const Case& k : cases) {
        ClearShots();
        if (k.bullet) BulletAt(600.0f, 300.0f + 20 + 10 + 15, k.bullet);
        if (k.shot) ShotAt(600.0f - 20 - 10 - 15, 300.0f, k.shot);
        b->m_TouchedElement = k.recorded;
        b->m_State = k.stateBefore;
        b->Hit();
        EXPECT_EQ(b->m_State, k.stateAfter) << k.what;
        EXPECT_EQ(b->m_Slippery, k.stateAfter == 0 ? 1 : 0) << k.what;
        EXPECT_EQ(b->m_SolidBlock, 1) << k.what;
        EXPECT_EQ(Cell(*b), 1) << k.what;
    }
}

// The hidden block: x 580..620, y 280..320. Her half sizes 15 across, 27 up and down.
class HiddenBlockTest : public BreakableTest {
protected:
    KakusiBlock* Place(int mode) { return Spawn<KakusiBlock>(139, 600.0f, 300.0f, mode); }
};

TEST_F(HiddenBlockTest, RevealedOnlyByHerHeadFromBelow) {
    struct Case {
        const char* what;
        float x, headY, vy;
        bool onGround;
        bool reveals;
    };
    const Case cases[] = {
        {"rising, head at its underside", 600, 320, -4, false, true},
        {"rising, head 3 px into it", 600, 317, -4, false, true},
        {"rising, head beyond this frame's rise into it", 600, 310, -4, false, false},
        {"rising, head 1 px short of it", 600, 321, -4, false, false},
        {"at its left edge", 580, 320, -4, false, true},
        {"1 px past its left edge", 579, 320, -4, false, false},
        {"falling", 600, 320, 4, false, false},
        {"still, in the air", 600, 320, 0, false, false},
        {"on the ground", 600, 320, -4, true, false},
    };
    for (const Case& k : cases) {
        KakusiBlock* b = Place(0);
        ASSERT_NE(b, nullptr);
        PlaceHero(k.x, k.headY + static_cast<float>(Hero().m_HalfH));
        Hero().m_Vy = k.vy;
        Hero().m_OnGround = k.onGround;
        b->Hit();
        EXPECT_EQ(b->m_Mode, k.reveals ? 1 : 0) << k.what;
        EXPECT_EQ(b->m_SolidBlock, k.reveals ? 1 : 0) << k.what;
        if (k.reveals) {
            // Her rise ends under it.
            EXPECT_EQ(Hero().m_Vy, 0.0f) << k.what;
            EXPECT_EQ(Hero().m_Y, 320.0f + static_cast<float>(Hero().m_HalfH) + 1.0f) << k.what;
            // Its cell stays free: it was made passable.
            EXPECT_EQ(Cell(*b), 0) << k.what;
        }
        b->m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

// Mended: placed shown (a positive mode) it used to be drawn but stay passable. Now it starts
// revealed and solid; a negative mode stays hidden and passable and is never revealed.
TEST_F(HiddenBlockTest, PlacedModes) {
    struct Case {
        int mode;
        uint8_t solid;
        int cell;
    };
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {3, 1, 1}};
    for (const Case& k : cases) {
        g_OccupancyGrid.Clear();
        KakusiBlock* b = Place(k.mode);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_SolidBlock, k.solid) << k.mode;
        EXPECT_EQ(Cell(*b), k.cell) << k.mode;
        // A head hit from below changes none of them but the hidden one.
        PlaceHero(600.0f, 320.0f + static_cast<float>(Hero().m_HalfH));
        Hero().m_Vy = -4.0f;
        Hero().m_OnGround = 0;
        b->Hit();
        EXPECT_EQ(b->m_Mode, k.mode == 0 ? 1 : k.mode) << k.mode;
        EXPECT_EQ(b->m_SolidBlock, k.mode == 0 ? 1 : k.solid) << k.mode;
        b->m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

// A real jump: the head reveals the block and stops under it; then standing on it she takes
// the coin above it.
TEST(HiddenBlockJump, AJumpRevealsItAndTheCoinAboveIsReached) {
    testsupport::cPlayerSandbox sandbox;
    const char* layout =
        "name=hidden\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\nlegend K object 139\n"
        "legend c object 17\ngrid\n"
        "#..........#\n"
        "#..........#\n"
        "#..........#\n"
        "#..........#\n"
        "#.c........#\n"
        "#.K........#\n"
        "#..........#\n"
        "#.@........#\n"
        "#..........#\n"
        "############\n";
    std::string error;
    ASSERT_TRUE(sandbox.Load(layout, &error)) << error;
    KakusiBlock* block = nullptr;
    for (auto& o : g_CharacterManager.m_StageObjects)
        if (auto* b = dynamic_cast<KakusiBlock*>(o.get())) block = b;
    ASSERT_NE(block, nullptr);
    sandbox.Frames(30);
    ASSERT_EQ(block->m_Mode, 0);
    float highestHead = 1000.0f;
    for (int frame = 0; frame < 40; ++frame) {
        sandbox.Frame({BTN_JUMP});
        highestHead = std::min(highestHead, sandbox.Heroine().m_Box.m_Top);
    }
    EXPECT_EQ(block->m_Mode, 1);
    EXPECT_EQ(block->m_SolidBlock, 1);
    EXPECT_GT(highestHead, block->m_BoxBottom - 10.0f);
    sandbox.Frames(30);
    // Onto it from above: it holds her, and the coin over it is hers.
    cPlayer& p = sandbox.Heroine();
    const int money = g_SaveData.m_CurrentMoney;
    p.m_X = p.m_PrevX = block->m_X;
    p.m_Y = p.m_PrevY = block->m_BoxTop - static_cast<float>(p.m_HalfH) - 30.0f;
    p.m_Vy = 0.0f;
    sandbox.Frames(30);
    EXPECT_NEAR(p.m_Y, block->m_BoxTop - static_cast<float>(p.m_HalfH), 1.0f);
    EXPECT_GT(g_SaveData.m_CurrentMoney, money);
}

// Sized by its placement on its first frame; placed with no hit points it is defeated at once,
// otherwise it stays, taking shots' elements without spending them.
TEST_F(BreakableTest, WorldFiveWall) {
    auto* wall = Spawn<World5_Kabe>(423, 600.0f, 300.0f, 5, 0.0f, 60.0f, 100.0f);
    auto* none = Spawn<World5_Kabe>(423, 900.0f, 300.0f, 0, 0.0f, 20.0f, 20.0f);
    ASSERT_TRUE(wall && none);
    ObjectFrame();
    EXPECT_EQ(wall->m_State, 1);
    EXPECT_EQ(wall->m_HalfX, 60.0f);
    EXPECT_EQ(wall->m_HalfH, 100.0f);
    EXPECT_EQ(wall->m_Hp, 5.0f);
    EXPECT_EQ(wall->m_Radius, 80.0f);
    EXPECT_EQ(wall->m_BoxLeft, 540.0f);
    EXPECT_EQ(wall->m_BoxBottom, 400.0f);
    EXPECT_EQ(none->m_DeathFrames, 1);  // its defeat began in the first frame's Step
    for (int frame = 0; frame < 40 && Alive(none); ++frame) ObjectFrame();
    EXPECT_FALSE(Alive(none));
    ShotAt(600.0f, 390.0f, ELEMENT_FIRE);
    ObjectFrame();
    EXPECT_EQ(wall->m_ShotHit, 1);
    EXPECT_EQ(wall->m_TouchedElement, ELEMENT_FIRE);
    EXPECT_EQ(wall->m_Hp, 5.0f);
    EXPECT_EQ(g_CharacterManager.m_PlayerBullets[0]->m_HitsLeft, 1);
    ClearShots();
    std::vector<int> fixedFrom;
    for (int frame = 0; frame < 200 && Alive(wall); ++frame) {
        ObjectFrame();
        if (wall->m_FixedBox && fixedFrom.empty()) fixedFrom.push_back(wall->m_Timer);
    }
    EXPECT_TRUE(Alive(wall));
    EXPECT_EQ(fixedFrom, (std::vector<int>{80}));
}

}  // namespace
