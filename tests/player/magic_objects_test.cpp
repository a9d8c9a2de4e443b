// The objects her magics leave in the stage, placed by factory id and run by the object passes:
// the bomb's fuse and blast, the warp point, the decoy, the charge cursor and the rolling ball.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HeroKit.h"
#include "core/FrameLoop.h"
#include "game/ObjectCreators.h"
#include "player/MagicObjects.h"
#include "stagecore/BossBase.h"
#include "support/ObjectSandbox.h"
#include "support/RecordingBoss.h"

namespace magic_objects_test {

using testsupport::cObjectSandbox;
using testsupport::cSandboxObject;

// Factory ids of the five objects, used both by Place and to index the creator table directly.
constexpr int BOMB = 409, WARP = 429, DECOY = 500, CURSOR = 507, BALL = 508;

// A room 40 tiles wide with walls at both ends and its floor top at y 600; the inner wall
// `innerCol` (when not 0) closes a corridor from x 40 to innerCol x 40.
std::string Room(int innerCol = 0) {
    // Header keys, then a legend giving '#' chip 1, then the grid rows.
    std::string s = "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n";
    // One open row: wall characters at columns 0 and 39, with 38 open tiles between them.
    std::string row = "#" + std::string(38, '.') + "#\n";
    // Zero means no inner wall; column 0 is a wall in every row anyway.
    if (innerCol > 0) row[innerCol] = '#';
    // Fifteen open rows above the solid row put its top at y 600 with 40-pixel tiles.
    for (int r = 0; r < 15; ++r) s += row;
    s += std::string(40, '#') + "\n";
    return s;
}

using testsupport::cRecordingBoss;

class MagicObjects : public herokit::HeroTest {
protected:
    // The base setup runs first, and the creators are installed before the room loads and before
    // any Place call.
    void SetUp() override {
        HeroTest::SetUp();
        InstallObjectCreators();
        ASSERT_TRUE(m_Box.Load(Room()));
        // Tests of one program may share a process.
        g_CharacterManager.ResetEffects();
        // Effects and enemy bullets are global lists; tests count effects by kind and write
        // straight into the bullet slots.
        g_CharacterManager.ResetEnemyBullets();
        // A leftover freeze would hold every fuse still (see the time stop test).
        g_FreezeFrames = 0;
        g_SlowFrames = 0;
        // Every damage figure below is a fraction of this 20: 0.3 gives 6, 0.4 gives 8, 0.5 gives
        // 10.
        g_Player.m_Attack = 20.0f;
        // The ball's damage reads entry 36: 20 x 0.1 x 2.5 = 5.
        g_Player.m_DamageTable[36] = 2.5f;
        // Each sprite set these objects draw from gets one cached image per frame of the shared
        // sheet, so their draw requests can be recorded and compared.
        for (int slot : {int(SPR_BOMB), int(SPR_DOT_74), int(SPR_CHARGE_CURSOR), int(SPR_TOGE_BALL)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            for (size_t f = 0; f < herokit::g_StandInFrames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &herokit::g_StandInSheet;
        }
    }
    // The boss and the gravity sign are globals that some tests change; both are put back before
    // the base teardown.
    void TearDown() override {
        g_Boss.reset();
        g_GravitySign = 1;
        HeroTest::TearDown();
    }

    // The last object of the list after placing one by its factory id, active.
    cEnemyObjectBase& Place(int id, float x, float y, int mode = 0, float speed = 0.0f, float paramA = 0.0f) {
        // Only mode, speed and paramA vary; the returned reference is to the object itself, so it
        // survives later appends, but it must not be used after the object leaves the list.
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f);
        return *g_CharacterManager.m_StageObjects.back();
    }
    // Compares addresses only, so it can tell that an object was removed without dereferencing a
    // freed pointer.
    static bool Present(const cEnemyObjectBase* o) {
        for (const auto& p : g_CharacterManager.m_StageObjects)
            if (p.get() == o) return true;
        return false;
    }
    // A damageable target standing still (its box kept where it is placed).
    cSandboxObject& Target(float x, float y, float hp = 100.0f) {
        // The empty update lambda never moves it, so its hit box stays at x, y.
        cSandboxObject& t = m_Box.Add(x, y, [](cSandboxObject&) {});
        t.m_Damageable = 1;
        t.m_Hp = t.m_MaxHp = hp;
        return t;
    }
    // Runs the bomb to the frame before its blast (the fuse's 140 frames end in the switch);
    // `hold`, when given, runs before each frame.
    void BurnFuse(cEnemyObjectBase& bomb, const std::function<void()>& hold = nullptr) {
        // Two hundred frames is a cap over the 140-frame fuse; the loop also stops if the bomb
        // goes early or leaves state 0.
        for (int f = 0; f < 200 && Present(&bomb) && bomb.m_State == 0; ++f) {
            // Runs before the frame, so anything it pins is what that frame's update sees.
            if (hold) hold();
            m_Box.Frame();
        }
        // Reaching here means the bomb stopped at the switch: state 1 with a fresh timer, its
        // blast not yet run.
        ASSERT_TRUE(Present(&bomb));
        ASSERT_EQ(bomb.m_State, 1);
        ASSERT_EQ(bomb.m_Timer, 0);
    }
    // The stage's draw pass over the stage list alone.
    static void DrawObjects() {
        // Requests from earlier passes are dropped, so Requests() shows this pass alone.
        g_DrawQueue.clear();
        for (auto& o : g_CharacterManager.m_StageObjects) {
            if (!o->m_Active) continue;
            // Counted before Draw, so the first pass draws at count 1; a freeze holds the count
            // still but still draws.
            if (g_FreezeFrames <= 0) ++o->m_AnimTimer;
            o->Draw();
        }
    }

    // Holds the loaded room and the sandbox objects; Frame() runs one full object pass.
    cObjectSandbox m_Box;
};

TEST_F(MagicObjects, EachIdMakesItsClassWithItsDefaults) {
    struct stRow {
        int id;
        float radius, halfX, halfH, hp, maxHp;
        int alwaysActive, damageable, noCollide;
    };
    // The columns follow stRow: radius, halfX, halfH, hp, maxHp, then the three flags.
    const stRow rows[] = {
        {BOMB, 22, 18, 26, 3, 1, 1, 0, 0},  {WARP, 20, 20, 20, 1, 1, 1, 0, 0},
        {DECOY, 24, 20, 40, 15, 15, 0, 1, 0}, {CURSOR, 18, 20, 20, 1, 1, 0, 0, 1},
        {BALL, 16, 16, 16, 1, 1, 0, 0, 0},
    };
    // The creators' own values: the factory's placement scales the HP by the enemy level.
    std::vector<std::unique_ptr<cEnemyObjectBase>> made;
    for (const stRow& r : rows) {
        // Calling the creator straight from the table skips placement, so the HP here is the
        // unscaled value.
        made.push_back(ObjectCreatorTable().objects[r.id]());
        const cEnemyObjectBase& o = *made.back();
        SCOPED_TRACE(r.id);
        EXPECT_EQ(o.m_Kind, r.id);
        EXPECT_EQ(o.m_Radius, r.radius);
        EXPECT_EQ(o.m_HalfX, r.halfX);
        EXPECT_EQ(o.m_HalfH, r.halfH);
        EXPECT_EQ(o.m_Hp, r.hp);
        EXPECT_EQ(o.m_MaxHp, r.maxHp);
        EXPECT_EQ(o.m_AlwaysActive, r.alwaysActive);
        EXPECT_EQ(o.m_Damageable, r.damageable);
        EXPECT_EQ(o.m_NoCollide, r.noCollide);
        EXPECT_EQ(o.m_HurtsPlayer, 0);
        EXPECT_EQ(o.m_SolidBlock, 0);
        EXPECT_EQ(o.m_Platform, 0);
    }
    const auto& list = made;
    // Indices follow the row order: 0 is the bomb and 4 the ball.
    EXPECT_NE(dynamic_cast<PlayerBullet_Bomb*>(list[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<KorokoroBall*>(list[4].get()), nullptr);
    EXPECT_EQ(list[0]->m_Bounce, 0.2f);
    EXPECT_EQ(list[4]->m_Bounce, 0.8f);
    EXPECT_EQ(list[4]->m_Strength, 2);
    EXPECT_EQ(list[4]->m_InvincibleFrames, 11);
    EXPECT_EQ(list[4]->m_StayInMap, 0);
}

// ---------------------------------------------------------------------------------------------
// The bomb

TEST_F(MagicObjects, BombBurnsAHundredAndFortyFramesThenGrowsToItsBlastRadiusAndGoes) {
    struct stCase {
        int mode;
        std::vector<float> radii;
    };
    // Mode 0 grows by 10 and then by 8 to a cap of 50; mode 1 grows by 10 to 62 and then by 8 to a
    // cap of 70; the last entry shows the cap holding.
    const stCase cases[] = {{0, {32, 42, 50, 50}}, {1, {32, 42, 52, 62, 70, 70}}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        cEnemyObjectBase& bomb = Place(BOMB, 400, 500, c.mode);
        BurnFuse(bomb);
        for (float r : c.radii) {
            m_Box.Frame();
            EXPECT_EQ(bomb.m_Radius, r);
        }
        // Twenty blast frames in all.
        for (int f = static_cast<int>(c.radii.size()); f < 19; ++f) m_Box.Frame();
        ASSERT_TRUE(Present(&bomb));
        m_Box.Frame();
        EXPECT_FALSE(Present(&bomb));
    }
}

TEST_F(MagicObjects, BombLandsAndItsBlastSoundsOnceWithARingOfSparks) {
    cEnemyObjectBase& bomb = Place(BOMB, 400, 500);
    BurnFuse(bomb);
    // It fell to the floor and stays there.
    EXPECT_EQ(bomb.m_Y, 600.0f - 26.0f);
    m_Box.Frame();
    EXPECT_EQ(m_Sounds.Played(), std::vector<std::string>{"bomb"});
    // Slot 48's cooldown is left at 6 by the blast.
    EXPECT_EQ(g_SeCooldown[48], 6);
    const auto sparks = Effects(56);
    ASSERT_EQ(sparks.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        // Angles are in 65536 units to a turn: k = 3 gives 32766, about half a turn, so spark 3
        // sits near prevX - 20 at prevY.
        const float a = static_cast<float>(k * 10922) * 2.0f * 3.14159265f / 65536.0f;
        EXPECT_NEAR(sparks[k]->m_X, bomb.m_PrevX + 20.0f * std::cos(a), 0.01f) << k;
        EXPECT_NEAR(sparks[k]->m_Y, bomb.m_PrevY + 20.0f * std::sin(a), 0.01f) << k;
    }
    // Every third blast frame a spark and a smoke puff; the sound is not repeated.
    m_Box.Frame();
    m_Box.Frame();
    EXPECT_EQ(Effects(56).size(), 7u);
    EXPECT_EQ(Effects(57).size(), 1u);
    EXPECT_EQ(m_Sounds.Played().size(), 1u);
}

TEST_F(MagicObjects, BlastDamageTakesTheAttackAtTheHitSingleAndDoubled) {
    // Attack 20: objects 0.3 (single) or 0.5 (doubled) of it, a boss 0.3 or 0.4 with piyori 50 or 70.
    struct stCase {
        int mode;
        float objectDamage, bossDamage, piyori;
    };
    // The boss's figures differ from the objects' only in mode 1 (8 against 10).
    const stCase cases[] = {{0, 6.0f, 6.0f, 50.0f}, {1, 10.0f, 8.0f, 70.0f}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        g_CharacterManager.m_StageObjects.clear();
        // g_Boss owns the boss; `b` is kept only to read what it recorded.
        auto boss = std::make_unique<cRecordingBoss>();
        cRecordingBoss& b = *boss;
        g_Boss = std::move(boss);
        b.m_Active = 1;
        // State 2 is taken as the fight; the next test shows state 1 spared.
        b.m_BossState = 2;
        // The boss stands 60 to the right of the bomb, `near` 40 and `far` 160.
        b.m_Radius = 30.0f;
        b.m_PrevX = 460.0f;
        b.m_PrevY = 574.0f;
        cEnemyObjectBase& bomb = Place(BOMB, 400, 574, c.mode);
        cSandboxObject& near = Target(440, 574);
        cSandboxObject& far = Target(560, 574);
        BurnFuse(bomb);
        // She grows stronger during the fuse: the blast takes her attack now.
        g_Player.m_Attack = 20.0f;
        m_Box.Frame();
        EXPECT_FLOAT_EQ(near.m_Hp, 100.0f - c.objectDamage);
        EXPECT_EQ(far.m_Hp, 100.0f);
        ASSERT_EQ(b.m_Hits.size(), 1u);
        EXPECT_FLOAT_EQ(b.m_Hits[0].damage, c.bossDamage);
        EXPECT_EQ(b.m_Hits[0].piyori, c.piyori);
        // The blast leaves the boss 15 frames of invincibility.
        EXPECT_EQ(b.m_InvincibleFrames, 15);
        // Invincible for 15 frames (the target counts 1 down each frame): hit again after them.
        for (int f = 0; f < 14; ++f) m_Box.Frame();
        EXPECT_FLOAT_EQ(near.m_Hp, 100.0f - c.objectDamage);
        m_Box.Frame();
        EXPECT_FLOAT_EQ(near.m_Hp, 100.0f - 2.0f * c.objectDamage);
        // Cleared here so the next case's boss does not overlap this one.
        g_Boss.reset();
    }
}

TEST_F(MagicObjects, BlastSparesAWaitingRespawnerAndABossOutsideTheFight) {
    auto boss = std::make_unique<cRecordingBoss>();
    cRecordingBoss& b = *boss;
    g_Boss = std::move(boss);
    b.m_Active = 1;
    b.m_BossState = 1;
    b.m_PrevX = 400.0f;
    b.m_PrevY = 574.0f;
    cEnemyObjectBase& bomb = Place(BOMB, 400, 574);
    cSandboxObject& waiting = Target(420, 574);
    waiting.m_Respawns = 1;
    cSandboxObject& back = Target(380, 574);
    back.m_Respawns = 1;
    BurnFuse(bomb);
    // Set after the fuse so only the blast frame sees it; `back`, a respawner whose timer is
    // untouched, is still hit, so the timer decides and not the respawn flag.
    waiting.m_Timer = -200;
    m_Box.Frame();
    EXPECT_EQ(waiting.m_Hp, 100.0f);
    EXPECT_LT(back.m_Hp, 100.0f);
    // State 1 is outside the fight, so the boss records no hit even at 0 distance.
    EXPECT_TRUE(b.m_Hits.empty());
}

TEST_F(MagicObjects, BlastSetsOffBreakableBlocksAndSwitchesEvenWhenNotDamageable) {
    cEnemyObjectBase& bomb = Place(BOMB, 400, 574);
    std::vector<cSandboxObject*> blocks;
    // Kind 73 is the control that must stay untouched.
    for (int kind : {74, 75, 79, 127, 128, 174, 73}) {
        cSandboxObject& o = m_Box.Add(420, 574, [](cSandboxObject&) {});
        o.m_Kind = kind;
        blocks.push_back(&o);
    }
    // 200 to the right is beyond the first frame's blast, so its kind alone does not trigger it.
    cSandboxObject& away = m_Box.Add(600, 574, [](cSandboxObject&) {});
    away.m_Kind = 74;
    BurnFuse(bomb);
    m_Box.Frame();
    for (cSandboxObject* o : blocks) {
        const bool triggered = o->m_Kind != 73;
        // Triggered objects record element 9 without being made damageable.
        EXPECT_EQ(o->m_TouchedElement, triggered ? 9 : 0) << o->m_Kind;
        // HP stays at the sandbox default of 1, since none of them is damageable.
        EXPECT_EQ(o->m_Hp, 1.0f) << o->m_Kind;
    }
    EXPECT_EQ(away.m_TouchedElement, 0);
}

TEST_F(MagicObjects, IceOrWaterPutsTheFuseOutButNotTheBlast) {
    // Both elements put the fuse out mid-fuse, and the bomb goes with no spark.
    for (int element : {5, 6}) {
        cEnemyObjectBase& bomb = Place(BOMB, 400, 500);
        m_Box.Run(10);
        bomb.m_TouchedElement = element;
        m_Box.Frame();
        EXPECT_FALSE(Present(&bomb)) << element;
    }
    EXPECT_TRUE(Effects(56).empty());
    cEnemyObjectBase& bomb = Place(BOMB, 400, 500);
    BurnFuse(bomb);
    m_Box.Frame();
    // Water after the blast has begun changes nothing: one frame plus five more reaches the cap of
    // 50.
    bomb.m_TouchedElement = 6;
    m_Box.Run(5);
    EXPECT_TRUE(Present(&bomb));
    EXPECT_EQ(bomb.m_Radius, 50.0f);
}

TEST_F(MagicObjects, ATimeStopHaltsTheFuseWhileTheBombStaysActive) {
    cEnemyObjectBase& bomb = Place(BOMB, 400, 500);
    // Timer 100 after 100 frames shows the fuse counts one per frame.
    m_Box.Run(100);
    ASSERT_EQ(bomb.m_Timer, 100);
    g_FreezeFrames = 1000;
    m_Box.Run(300);
    EXPECT_TRUE(bomb.m_Active);
    EXPECT_EQ(bomb.m_Timer, 100);
    EXPECT_EQ(bomb.m_State, 0);
    g_FreezeFrames = 0;
    m_Box.Run(40);
    // 100 frames before the stop plus 40 after it make the 140 of the fuse.
    EXPECT_EQ(bomb.m_State, 1);
}

TEST_F(MagicObjects, BlastMeetsAFixedBoxByItsSquareUnderEitherGravity) {
    // The blast square (half side 32 at its first frame) reaches only the box's near end: the
    // box spans y 100..300, the square around the bomb y 48..112.
    for (int g : {1, -1}) {
        SCOPED_TRACE(g);
        g_CharacterManager.m_StageObjects.clear();
        g_GravitySign = g;
        cEnemyObjectBase& bomb = Place(BOMB, 300, 80);
        cSandboxObject& box = Target(300, 200);
        box.m_FixedBox = 1;
        // A half height of 100 about y 200 spans y 100 to 300.
        box.m_HalfH = 100.0f;
        box.UpdateHitBox();
        // Held in mid-air: the square is around the bomb's previous position.
        auto hold = [&] {
            bomb.m_X = bomb.m_PrevX = 300.0f;
            bomb.m_Y = bomb.m_PrevY = 80.0f;
            bomb.m_Vy = 0.0f;
        };
        BurnFuse(bomb, hold);
        hold();
        m_Box.Frame();
        // One single blast hit: 100 - 6.
        EXPECT_EQ(box.m_Hp, 94.0f);
    }
}

TEST_F(MagicObjects, BombDrawsDuringTheFuseOnly) {
    cEnemyObjectBase& bomb = Place(BOMB, 400, 500);
    m_Box.Frame();
    DrawObjects();
    ASSERT_EQ(Requests(SPR_BOMB).size(), 1u);
    // Its priority and scale are fixed values, checked as given.
    EXPECT_EQ(Requests(SPR_BOMB)[0].m_Priority, 38767);
    EXPECT_EQ(Requests(SPR_BOMB)[0].m_ScaleX, 1.2f);
    // The frame runs on after 40 draws, every 5, and its last two alternate.
    std::vector<int> frames;
    for (int i = 0; i < 100; ++i) {
        DrawObjects();
        frames.push_back(Requests(SPR_BOMB)[0].m_Frame);
    }
    // frames[i] is drawn at the (i + 2)-th count.
    EXPECT_EQ(frames[42], 0);
    EXPECT_EQ(frames[43], 1);
    EXPECT_EQ(frames[83], 9);
    EXPECT_EQ(frames[88], 8);
    EXPECT_EQ(frames[93], 9);
    EXPECT_EQ(frames[98], 8);
    // Once the fuse ends in the switch, the draw request stops.
    BurnFuse(bomb);
    DrawObjects();
    EXPECT_TRUE(Requests(SPR_BOMB).empty());
}

// ---------------------------------------------------------------------------------------------
// The warp point and the charge cursor

TEST_F(MagicObjects, WarpPointStaysPutAndTurnsItsTwoMarks) {
    cEnemyObjectBase& warp = Place(WARP, 400, 300);
    // The camera is set near it so its draws are in view.
    g_Camera.m_X = 100.0f;
    m_Box.Run(30);
    EXPECT_EQ(warp.m_X, 400.0f);
    EXPECT_EQ(warp.m_Y, 300.0f);
    // The angles checked are those left after two draw passes.
    DrawObjects();
    DrawObjects();
    // Only the second pass's requests remain, so each mark must appear exactly once.
    const auto ring = Requests(SPR_DOT_75_B7);
    const auto star = Requests(SPR_DOT_74);
    ASSERT_EQ(ring.size(), 1u);
    ASSERT_EQ(star.size(), 1u);
    EXPECT_EQ(ring[0].m_Angle, 400);
    EXPECT_EQ(ring[0].m_Flip, 1);
    EXPECT_EQ(ring[0].m_Color, stColor(120, 64, 64, 64).m_Argb);
    EXPECT_EQ(star[0].m_Angle, -200);
    EXPECT_EQ(star[0].m_Color, stColor(64, 64, 64, 40).m_Argb);
    // Always active: it keeps running far outside the view.
    g_Camera.m_X = 5000.0f;
    m_Box.Run(5);
    EXPECT_TRUE(warp.m_Active);
}

TEST_F(MagicObjects, ChargeCursorGoesTheMomentSheIsHurt) {
    cEnemyObjectBase& cursor = Place(CURSOR, 400, 300);
    m_Box.Frame();
    DrawObjects();
    ASSERT_EQ(Requests(SPR_CHARGE_CURSOR).size(), 1u);
    EXPECT_EQ(Requests(SPR_CHARGE_CURSOR)[0].m_Priority, 39762);
    // Its angle after one frame and one draw.
    EXPECT_EQ(cursor.m_Angle, 300);
    for (int pose : {14, 15}) {
        cEnemyObjectBase& c = Place(CURSOR, 400, 300);
        // With a standing pose a draw leaves it alive, so the pose alone causes the kill.
        g_Player.m_AnimState = POSE_STAND;
        DrawObjects();
        EXPECT_FALSE(c.m_Dead);
        g_Player.m_AnimState = pose;
        DrawObjects();
        EXPECT_TRUE(c.m_Dead) << pose;
    }
}

// ---------------------------------------------------------------------------------------------
// The decoy

TEST_F(MagicObjects, DecoyLifeAndHpFollowItsLifetime) {
    struct stCase {
        float paramA;
        float hp;
        int lastFrame;
    };
    // paramA is its lifetime; 0 falls back to 480 frames and 20 HP.
    const stCase cases[] = {{720, 35, 720}, {480, 20, 480}, {0, 20, 480}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.paramA);
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& decoy = Place(DECOY, 400, 560, 0, 0.0f, c.paramA);
        // HP is set on the first frame, not at placement.
        m_Box.Frame();
        EXPECT_EQ(decoy.m_Hp, c.hp);
        EXPECT_EQ(decoy.m_MaxHp, c.hp);
        for (int f = 1; f < c.lastFrame; ++f) m_Box.Frame();
        ASSERT_TRUE(Present(&decoy));
        // Earlier cases leave their effects, so only the increase is counted.
        const size_t before = Effects(133).size();
        m_Box.Frame();
        EXPECT_FALSE(Present(&decoy));
        EXPECT_EQ(Effects(133).size(), before + 1);
    }
}

TEST_F(MagicObjects, DecoyHopsAwayFromItsFloorAndSlowsToAStand) {
    for (int g : {1, -1}) {
        SCOPED_TRACE(g);
        g_CharacterManager.m_StageObjects.clear();
        g_GravitySign = g;
        // Speed -5 becomes its Vx, which has lost 0.1 after one frame.
        cEnemyObjectBase& decoy = Place(DECOY, 400, 300, 0, -5.0f, 480);
        m_Box.Frame();
        // The hop, then this frame's gravity.
        EXPECT_FLOAT_EQ(decoy.m_Vy, -7.7f * static_cast<float>(g));
        EXPECT_FLOAT_EQ(decoy.m_Vx, -4.9f);
        m_Box.Run(60);
        EXPECT_EQ(decoy.m_Vx, 0.0f);
        DrawObjects();
        const auto image = Requests(SPR_PLAYER);
        ASSERT_EQ(image.size(), 1u);
        // Reversed gravity gives flip 2; the source rectangle and destination height come from the
        // player's sheet.
        EXPECT_EQ(image[0].m_Flip, g == 1 ? 0 : 2);
        EXPECT_EQ(image[0].m_Source.y, 400.0f);
        EXPECT_EQ(image[0].m_Source.w, 40.0f);
        EXPECT_EQ(image[0].m_Destination.h, 80.0f);
    }
}

TEST_F(MagicObjects, EnemyBulletsInsideTheDecoyAreSpentOnIt) {
    cEnemyObjectBase& decoy = Place(DECOY, 400, 560, 0, 0.0f, 480);
    m_Box.Run(5);
    ASSERT_EQ(decoy.m_Hp, 20.0f);
    struct stBullet {
        float x, y, hp;
        int strength;
        bool spent;
    };
    // Only the first bullet is strictly inside with HP left, so its strength 3 is the only loss:
    // 20 - 3 = 17.
    const stBullet bullets[] = {
        {410, 550, 1, 3, true},    // inside
        {420, 550, 1, 2, false},   // on the box's right edge: not strictly inside
        {410, 650, 1, 2, false},   // below it
        {390, 530, 0, 2, false},   // a bullet with no HP left
    };
    // Fills the first four slots of the global bullet pool, emptied in SetUp.
    for (size_t i = 0; i < std::size(bullets); ++i) {
        EnemyBullet& b = *g_CharacterManager.m_EnemyBullets[i];
        b.m_Active = 1;
        b.m_PrevX = bullets[i].x;
        b.m_PrevY = bullets[i].y;
        b.m_Hp = bullets[i].hp;
        b.m_Strength = bullets[i].strength;
    }
    // Hit is called directly, so no frame runs between the setup and the check.
    decoy.Hit();
    for (size_t i = 0; i < std::size(bullets); ++i)
        EXPECT_EQ(g_CharacterManager.m_EnemyBullets[i]->m_Active, bullets[i].spent ? 0 : 1) << i;
    EXPECT_EQ(decoy.m_Hp, 17.0f);
    EXPECT_EQ(decoy.m_TintR, 150);
    EXPECT_EQ(decoy.m_TintG, 100);
    EXPECT_EQ(decoy.m_TintB, 64);
    // The tint decays back to rest.
    m_Box.Run(50);
    EXPECT_EQ(decoy.m_TintR, 64);
    EXPECT_EQ(decoy.m_TintG, 64);
}

TEST_F(MagicObjects, DecoyBulletTestUnderReversedGravity) {
    g_GravitySign = -1;
    cEnemyObjectBase& decoy = Place(DECOY, 400, 100, 0, 0.0f, 480);
    m_Box.Run(5);
    // Under reversed gravity the box's top lies below its bottom, and the test inside must still
    // work.
    ASSERT_GT(decoy.m_BoxTop, decoy.m_BoxBottom);
    EnemyBullet& b = *g_CharacterManager.m_EnemyBullets[0];
    b.m_Active = 1;
    b.m_PrevX = decoy.m_X + 5.0f;
    b.m_PrevY = decoy.m_Y + 10.0f;
    b.m_Hp = 1.0f;
    b.m_Strength = 4;
    decoy.Hit();
    EXPECT_EQ(b.m_Active, 0);
    // 20 - 4 = 16.
    EXPECT_EQ(decoy.m_Hp, 16.0f);
}

// ---------------------------------------------------------------------------------------------
// The rolling ball

TEST_F(MagicObjects, BallIsGoneAtItsSixthOrNinthWallContact) {
    struct stCase {
        int mode;
        float speed;
        int contacts;
    };
    // Mode 0 goes at the 6th contact and mode 1 at the 9th; each earlier contact reverses it.
    const stCase cases[] = {{0, 6.0f, 6}, {1, 9.0f, 9}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // A corridor from x 40 to 240.
        ASSERT_TRUE(m_Box.Load(Room(6)));
        // 584 is the floor top 600 minus its half height 16.
        cEnemyObjectBase& ball = Place(BALL, 140, 584, c.mode, c.speed);
        int reversals = 0;
        float vx = ball.m_Vx;
        for (int f = 0; f < 600 && Present(&ball); ++f) {
            m_Box.Frame();
            if (!Present(&ball)) break;
            // A sign change of Vx is counted as one wall contact that did not remove it.
            if ((ball.m_Vx > 0) != (vx > 0)) ++reversals;
            vx = ball.m_Vx;
            // ParamA keeps the running count of contacts.
            EXPECT_EQ(ball.m_ParamA, static_cast<float>(reversals));
        }
        EXPECT_FALSE(Present(&ball));
        EXPECT_EQ(reversals, c.contacts - 1);
        // The spark count must stay a multiple of three and must not be zero.
        EXPECT_EQ(Effects(56).size() % 3, 0u);
        EXPECT_FALSE(Effects(56).empty());
    }
}

TEST_F(MagicObjects, BallIsGoneAtTimerNineHundred) {
    // At speed 0 in the open room it meets no wall, so only the timer can remove it.
    cEnemyObjectBase& ball = Place(BALL, 400, 584, 0, 0.0f);
    m_Box.Run(899);
    ASSERT_TRUE(Present(&ball));
    EXPECT_EQ(ball.m_Timer, 899);
    m_Box.Frame();
    EXPECT_FALSE(Present(&ball));
}

TEST_F(MagicObjects, BallHurtsEveryObjectItTouchesInItsLastFrame) {
    // Attack 20 x 0.1 x entry 36 (2.5), times 1.5 doubled.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& ball = Place(BALL, 300, 584, mode, 0.0f);
        // `a` is 30 away and `b` 10 across and 6 down; `out` is 100 away.
        cSandboxObject& a = Target(330, 584);
        cSandboxObject& b = Target(310, 590);
        cSandboxObject& out = Target(400, 584);
        // Not damageable, so it is skipped even where the ball lies.
        cSandboxObject& harmless = m_Box.Add(300, 584, [](cSandboxObject&) {});
        m_Box.Frame();
        // 20 x 0.1 x 2.5 = 5, and x 1.5 = 7.5 in mode 1.
        const float damage = mode ? 7.5f : 5.0f;
        EXPECT_FALSE(Present(&ball));
        EXPECT_FLOAT_EQ(a.m_Hp, 100.0f - damage);
        EXPECT_FLOAT_EQ(b.m_Hp, 100.0f - damage);
        EXPECT_EQ(out.m_Hp, 100.0f);
        EXPECT_EQ(harmless.m_Hp, 1.0f);
    }
}

TEST_F(MagicObjects, BallMeetsAFixedBoxUnderEitherGravity) {
    for (int g : {1, -1}) {
        SCOPED_TRACE(g);
        g_CharacterManager.m_StageObjects.clear();
        g_GravitySign = g;
        cSandboxObject& box = Target(300, 300);
        box.m_FixedBox = 1;
        // A half side of 60 on both axes places the ball's centre well inside.
        box.m_HalfX = 60.0f;
        box.m_HalfH = 60.0f;
        box.UpdateHitBox();
        cEnemyObjectBase& ball = Place(BALL, 300, 300, 0, 0.0f);
        m_Box.Frame();
        EXPECT_FALSE(Present(&ball));
        // One hit of 5 on the box.
        EXPECT_EQ(box.m_Hp, 95.0f);
    }
}

TEST_F(MagicObjects, BallTurnsWithItsSpeedWithinOneTurn) {
    cEnemyObjectBase& ball = Place(BALL, 400, 584, 1, 9.0f);
    // Near the top of a turn, so this frame's increase passes 65536.
    ball.m_Angle = 62000;
    DrawObjects();
    // 62000 + 4500 passes a turn and comes back by one.
    EXPECT_EQ(ball.m_Angle, 66500 - 65536);
    const auto drawn = Requests(SPR_TOGE_BALL);
    ASSERT_EQ(drawn.size(), 1u);
    // Mode 1 draws frame 1.
    EXPECT_EQ(drawn[0].m_Frame, 1);
    ball.m_Vx = -9.0f;
    // The same wrap, going the other way when Vx is negative.
    ball.m_Angle = -63000;
    DrawObjects();
    EXPECT_EQ(ball.m_Angle, -67500 + 65536);
}

}  // namespace magic_objects_test
