// The pooled enemy bullet: flight by move kind, lifetime, walls, crawling, water, looks, the pool
// and the heroine's contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "player/ShotKit.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "support/PlayerSandbox.h"

namespace {

constexpr int CHIP_PLATFORM = 200;

// The static helpers act on g_CharacterManager's pool, so the edge-case lambdas can call them and
// need the fixture object only to lay tiles.
class EnemyBulletPool : public shotkit::ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        for (int slot : {int(SPR_DOT_88), int(SPR_DOT_85)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            for (size_t f = 0; f < herokit::g_StandInFrames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &herokit::g_StandInSheet;
        }
        CharacterManager& cm = g_CharacterManager;
        // With the pool empty and the cursor at 0, the first Spawn lands in slot 0. Level offset 0
        // and no slow frames keep damage and speed at their plain values.
        cm.ResetEnemyBullets();
        cm.m_EnemyBulletCursor = 0;
        g_LevelOffset = 0;
        g_SlowFrames = 0;
    }

public:
    // The fields follow SpawnEnemyBullet's argument order, so tests fill it with positional
    // braces. Lifetime 0 gives the 1200-frame default, keep 1 exempts the bullet from the
    // off-screen cull, step is the speed change for EBMOVE_ACCEL and the angle change for
    // EBMOVE_CURVE, and for EBMOVE_CRAWL the angle field holds the rotation.
    struct stShot {
        float x, y;
        int move, look;
        float speed, angle;
        float step = 0.0f, lifetime = 0.0f, turnFrames = 0.0f;
        int keep = 1;
        float strength = 2.0f;
    };
    // The record the spawn takes (the one under the cursor, free in these tests).
    static EnemyBullet& Spawn(const stShot& s) {
        CharacterManager& cm = g_CharacterManager;
        // Read before the call because the spawn advances the cursor. If this slot were busy, the
        // spawn would skip to a later slot and the returned record would not be the new bullet.
        const int slot = cm.m_EnemyBulletCursor;
        cm.SpawnEnemyBullet(s.x, s.y, s.move, s.look, s.speed, s.angle, s.step, s.lifetime, s.turnFrames, s.keep,
                            s.strength);
        return *cm.m_EnemyBullets[slot];
    }
    // One frame of a bullet in the stage's order: move, hit, the draw pass.
    static void Frame(EnemyBullet& b) {
        // m_Active is checked again before each step because Move or Hit may release the bullet.
        // The timer rises before Draw, so the draw pass sees 1 on a bullet's first frame.
        if (b.m_Active) b.Move();
        if (b.m_Active) b.Hit();
        if (b.m_Active) {
            ++b.m_AnimTimer;
            b.Draw();
        }
    }
    // Runs until the bullet is released or `limit` frames have passed; the frames it lived.
    static int Lifetime(EnemyBullet& b, int limit) {
        // Returns the frame on which the bullet was released, counting from 1, e.g. 30 for
        // lifetime 30. Returns limit + 1 if it survived, which tests read as never released.
        for (int f = 1; f <= limit; ++f) {
            Frame(b);
            if (!b.m_Active) return f;
        }
        return limit + 1;
    }
};

// What one edge case sets up and checks, on a fresh map with the pool reset.
struct stEdgeCase {
    const char* name;
    std::function<void(EnemyBulletPool&)> run;
};

TEST_F(EnemyBulletPool, EdgeCases) {
    // The loop below wipes bullets, effects, objects, tiles and sounds before each case.
    // g_GravitySign is not wiped, so the lob cases set it themselves and restore it.
    const stEdgeCase cases[] = {
        {"lifetime 0: 1200 frames and no fade",
         [](EnemyBulletPool&) {
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, EBMOVE_STILL, 2, 0, 0});
             // Frames 1-1199 keep it active at full alpha 250 with no fade.
             for (int f = 1; f < 1200; ++f) EnemyBulletPool::Frame(b);
             EXPECT_TRUE(b.m_Active);
             EXPECT_EQ(b.m_FadeAlpha, 250);
             // The 1200th frame releases it and clears its state and look.
             EnemyBulletPool::Frame(b);
             EXPECT_FALSE(b.m_Active);
             EXPECT_EQ(b.m_State, 0);
             EXPECT_EQ(b.m_Look, 0);
         }},
        {"lifetime L: fade over L-10..L-1, release at L",
         [](EnemyBulletPool&) {
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, EBMOVE_STILL, 2, 0, 0, 0, 30});
             std::vector<int> alpha;
             // The fade takes 15 a frame from frame L - 10: 235 at frame 20, then 235 - 9 × 15 =
             // 100 at frame 29.
             for (int f = 1; f <= 29; ++f) {
                 EnemyBulletPool::Frame(b);
                 alpha.push_back(b.m_FadeAlpha);
             }
             EXPECT_EQ(alpha[18], 250);  // frame 19
             EXPECT_EQ(alpha[19], 235);  // frame 20 = L - 10
             EXPECT_EQ(alpha[28], 100);  // frame 29, still flying and harmful
             EXPECT_TRUE(b.m_Active);
             EXPECT_EQ(b.m_HurtsPlayer, 1);
             EnemyBulletPool::Frame(b);
             EXPECT_FALSE(b.m_Active);
         }},
        {"a kind without a rule stands still until its lifetime ends",
         [](EnemyBulletPool&) {
             // EBMOVE_STILL, 5 and 99 at speed 6 and angle 1000. None of them moves or counts
             // travel, and each lasts exactly its lifetime of 50.
             for (int move : {int(EBMOVE_STILL), 5, 99}) {
                 EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, move, 4, 6, 1000, 0, 50});
                 EXPECT_EQ(EnemyBulletPool::Lifetime(b, 100), 50) << move;
                 EXPECT_EQ(b.m_X, 500.0f);
                 EXPECT_EQ(b.m_Y, 300.0f);
                 EXPECT_EQ(b.m_Travelled, 0.0f);
             }
         }},
        {"wall grace: radius + 62 px through walls, then the next wall stops it",
         [](EnemyBulletPool& t) {
             // Walls at x 120-160 and 280-320; look 4 (radius 19) right at 10 px a frame.
             t.SolidTiles(3, 5, 3, 9);
             // Tiles are 40 px, so column 3 spans x 120-160 and column 7 spans x 280-320, while
             // rows 5-9 cover y 300.
             t.SolidTiles(7, 5, 7, 9);
             EnemyBullet& b = EnemyBulletPool::Spawn({100, 300, EBMOVE_STRAIGHT, 4, 10, 0});
             // Inside the first wall on frames 2-6, travelled 81 on frame 9 (clear of it), and
             // its square (previous x 270) meets the second wall on frame 18.
             EXPECT_EQ(EnemyBulletPool::Lifetime(b, 100), 18);
             // The wall release leaves five sparks of effect kind 21.
             EXPECT_EQ(EnemyBulletPool::Effects(21).size(), 5u);
         }},
        {"wall grace counts the distance, not the time",
         [](EnemyBulletPool& t) {
             // Fired from inside a wall at 1 px a frame: 81 frames in the wall, then it dies there.
             t.SolidTiles(3, 5, 5, 9);
             // The wall spans x 120-240, so at 1 px a frame the bullet is still inside when its 81
             // px of grace run out.
             EnemyBullet& b = EnemyBulletPool::Spawn({150, 300, EBMOVE_STRAIGHT, 4, 1, 0});
             EXPECT_EQ(EnemyBulletPool::Lifetime(b, 200), 81);
         }},
        {"stand-on-top tiles are no walls",
         [](EnemyBulletPool& t) {
             t.SolidTiles(7, 5, 7, 9, CHIP_PLATFORM);
             EnemyBullet& b = EnemyBulletPool::Spawn({100, 300, EBMOVE_STRAIGHT, 4, 10, 0, 0, 60});
             // The straight bullet passes the platform column and lives out its lifetime of 60.
             EXPECT_EQ(EnemyBulletPool::Lifetime(b, 100), 60);
         }},
        {"lob straight up: rises, falls, total vertical speed capped near 10",
         [](EnemyBulletPool&) {
             // Angle 49152 at speed 6 fires straight up, with normal gravity set explicitly.
             g_GravitySign = 1;
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 1000, EBMOVE_LOB, 2, 6, 49152});
             float top = b.m_Y, prev = b.m_Y, fastest = 0.0f;
             for (int f = 1; f <= 300; ++f) {
                 EnemyBulletPool::Frame(b);
                 top = std::min(top, b.m_Y);
                 // fastest is the largest downward step in a single frame.
                 fastest = std::max(fastest, b.m_Y - prev);
                 prev = b.m_Y;
             }
             EXPECT_NEAR(b.m_Vy, 16.1f, 0.05f);         // stops growing once vy - 6 passes 10
             EXPECT_NEAR(fastest, 10.1f, 0.05f);
             EXPECT_NEAR(top, 1000.0f - 125.6f, 0.5f);  // the apex after 42 frames
             EXPECT_NEAR(b.m_X, 500.0f, 0.01f);
         }},
        {"lob under reversed gravity falls upward",
         [](EnemyBulletPool&) {
             // Under sign -1 the bullet's y must fall on every one of the 100 frames.
             g_GravitySign = -1;
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 1000, EBMOVE_LOB, 2, 6, 49152});
             float prev = b.m_Y;
             for (int f = 1; f <= 100; ++f) {
                 EnemyBulletPool::Frame(b);
                 EXPECT_LT(b.m_Y, prev) << f;
                 prev = b.m_Y;
             }
             EXPECT_NEAR(b.m_Vy, -4.06f, 0.05f);  // stops once vy - 6 passes -10
             // Restored so later cases see normal gravity.
             g_GravitySign = 1;
         }},
        {"lob's own vertical speed stays within 20",
         [](EnemyBulletPool&) {
             g_GravitySign = -1;
             // Speed 30 at angle 16384 under reversed gravity. After 300 frames m_Vy rests exactly
             // at -20, the bound.
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 1000, EBMOVE_LOB, 2, 30, 16384});
             for (int f = 1; f <= 300; ++f) EnemyBulletPool::Frame(b);
             EXPECT_EQ(b.m_Vy, -20.0f);
             g_GravitySign = 1;
         }},
        {"accel: the step uses the old speed, the new one is stored",
         [](EnemyBulletPool&) {
             // Step 0.5: frame 1 moves by the old speed 1 to x 501, then stores 1.5 as the speed
             // and counts 1.5 as travel.
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, EBMOVE_ACCEL, 2, 1, 0, 0.5f});
             EnemyBulletPool::Frame(b);
             EXPECT_FLOAT_EQ(b.m_X, 501.0f);
             EXPECT_FLOAT_EQ(b.m_Vx, 1.5f);
             EXPECT_FLOAT_EQ(b.m_Travelled, 1.5f);
             EnemyBulletPool::Frame(b);
             EXPECT_FLOAT_EQ(b.m_X, 502.5f);
             // A negative step slows it and turns it back.
             EnemyBullet& r = EnemyBulletPool::Spawn({500, 300, EBMOVE_ACCEL, 2, 1, 0, -0.5f});
             for (int f = 0; f < 6; ++f) EnemyBulletPool::Frame(r);
             // The speeds used are 1, 0.5, 0, -0.5, -1 and -1.5, so x ends at 498.5, back past its
             // start.
             EXPECT_FLOAT_EQ(r.m_X, 500.0f + 1.0f + 0.5f + 0.0f - 0.5f - 1.0f - 1.5f);
         }},
        {"curve with turn frames 0 circles for ever",
         [](EnemyBulletPool&) {
             // The angle grows by the step of 1024 each frame.
             EnemyBullet& b = EnemyBulletPool::Spawn({1000, 1000, EBMOVE_CURVE, 2, 4, 0, 1024});
             EnemyBulletPool::Frame(b);
             EXPECT_EQ(b.m_Angle, 1024);
             for (int f = 2; f <= 64; ++f) EnemyBulletPool::Frame(b);
             // 64 × 1024 = 65536 is a whole turn, and the position is back at its start.
             EXPECT_EQ(b.m_Angle, 65536);
             EXPECT_NEAR(b.m_X, 1000.0f, 0.5f);  // one full circle
             EXPECT_NEAR(b.m_Y, 1000.0f, 0.5f);
             for (int f = 65; f <= 500; ++f) EnemyBulletPool::Frame(b);
             // The angle is never wrapped: 500 × 1024 = 512000.
             EXPECT_EQ(b.m_Angle, 500 * 1024);
         }},
        {"curve with turn frames 200 turns on frames 1-200, then flies straight",
         [](EnemyBulletPool&) {
             // Step 100 over 200 turn frames gives 200 × 100 = 20000, after which the angle stays
             // fixed.
             EnemyBullet& b = EnemyBulletPool::Spawn({1000, 1000, EBMOVE_CURVE, 2, 4, 0, 100, 0, 200});
             for (int f = 1; f <= 200; ++f) EnemyBulletPool::Frame(b);
             EXPECT_EQ(b.m_Angle, 20000);
             const float x = b.m_X, y = b.m_Y;
             for (int f = 201; f <= 210; ++f) EnemyBulletPool::Frame(b);
             EXPECT_EQ(b.m_Angle, 20000);
             // Ten frames at speed 4 along the fixed angle.
             EXPECT_NEAR(b.m_X - x, 10.0f * objmath::Cos(20000) * 4.0f, 1e-3f);
             EXPECT_NEAR(b.m_Y - y, 10.0f * objmath::Sin(20000) * 4.0f, 1e-3f);
         }},
        {"crawl from the air: rotation 0 falls through a platform and runs right",
         [](EnemyBulletPool& t) {
             // Floor in columns 5-15 of row 10. Platform in columns 9-12 of row 8, covering the
             // spawn x of 420.
             t.SolidTiles(5, 10, 15, 10);                  // floor, top at y 400
             t.SolidTiles(9, 8, 12, 8, CHIP_PLATFORM);     // platform, top at y 320
             EnemyBullet& b = EnemyBulletPool::Spawn({420, 300, EBMOVE_CRAWL, 2, 4, 0});
             // Set by hand because look 2 sets no radius, as the looks table shows.
             b.m_Radius = 10.0f;  // look 2 keeps the slot's radius
             for (int f = 1; f <= 23; ++f) EnemyBulletPool::Frame(b);
             // Rests at the floor top 400 minus radius 10. ParamA 6 is the state after landing
             // from the air with rotation 0.
             EXPECT_EQ(b.m_Y, 390.0f);  // landed on the floor, radius 10
             EXPECT_EQ(b.m_ParamA, 6.0f);
             for (int f = 24; f <= 43; ++f) EnemyBulletPool::Frame(b);
             // 20 frames from x 420 to 460 is 2 px a frame, half of speed 4.
             EXPECT_EQ(b.m_X, 460.0f);  // half its speed along a face
             EXPECT_EQ(b.m_Y, 390.0f);
         }},
        {"crawl from the air: rotation 1 lands on a platform and runs left",
         [](EnemyBulletPool& t) {
             t.SolidTiles(5, 10, 15, 10);
             t.SolidTiles(9, 8, 12, 8, CHIP_PLATFORM);
             EnemyBullet& b = EnemyBulletPool::Spawn({420, 300, EBMOVE_CRAWL, 2, 4, 1});
             b.m_Radius = 10.0f;
             // Rotation 1 catches the platform top 320 within 3 frames, so y = 320 - 10.
             for (int f = 1; f <= 3; ++f) EnemyBulletPool::Frame(b);
             EXPECT_EQ(b.m_Y, 310.0f);
             EXPECT_EQ(b.m_ParamA, 4.0f);
             for (int f = 4; f <= 23; ++f) EnemyBulletPool::Frame(b);
             // 20 frames leftward at 2 px a frame: 420 - 40 = 380.
             EXPECT_EQ(b.m_X, 380.0f);
             EXPECT_EQ(b.m_Y, 310.0f);
         }},
        {"crawl: the purple wizard is a wall, a plain object is not",
         [](EnemyBulletPool& t) {
             // Kind 30 and kind 31, each with the pool, objects and floor rebuilt.
             for (int kind : {30, 31}) {
                 g_CharacterManager.m_StageObjects.clear();
                 g_CharacterManager.ResetEnemyBullets();
                 t.SolidTiles(5, 10, 15, 10);
                 testsupport::cSandboxObject& wizard = *new testsupport::cSandboxObject;
                 g_CharacterManager.m_StageObjects.emplace_back(&wizard);
                 wizard.m_Kind = kind;
                 // Inactive on purpose: an inactive wizard still counts as a wall.
                 wizard.m_Active = 0;  // active or not
                 wizard.SetPosition(420.0f, 360.0f);
                 // Box top at 340 for a centre at y 360.
                 wizard.UpdateHitBox();  // top at y 340
                 EnemyBullet& b = EnemyBulletPool::Spawn({420, 300, EBMOVE_CRAWL, 2, 4, 0});
                 b.m_Radius = 10.0f;
                 // Kind 30 stops at 330 = 340 - 10. Kind 31 is still falling at 348.
                 for (int f = 1; f <= 12; ++f) EnemyBulletPool::Frame(b);
                 // On the wizard's top (y 340) after 8 frames, or still falling.
                 EXPECT_EQ(b.m_Y, kind == 30 ? 330.0f : 348.0f) << kind;
             }
         }},
        {"crawl: released when it leaves the map",
         [](EnemyBulletPool&) {
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 1900, EBMOVE_CRAWL, 2, 10, 0});
             // Starts at y 1900 and falls 10 a frame.
             EXPECT_EQ(EnemyBulletPool::Lifetime(b, 100), 9);  // y 1980 + 20 reaches the map's 2000
         }},
        {"fire in water: 31 timer frames per frame",
         [](EnemyBulletPool&) {
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, EBMOVE_STILL, 40, 0, 0});
             // Set by hand after the spawn.
             b.m_InWater = 1;
             // Frame 1 has no element yet (the draw sets it): timer 1 + 31 per later frame.
             EXPECT_EQ(EnemyBulletPool::Lifetime(b, 2000), 40);
         }},
        {"thunder in water makes exactly one WaterSpark and flies on",
         [](EnemyBulletPool& t) {
             // Look 39 flying right at speed 2 and under water the whole time.
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, EBMOVE_STRAIGHT, 39, 2, 0});
             b.m_InWater = 1;
             for (int f = 1; f <= 20; ++f) EnemyBulletPool::Frame(b);
             EXPECT_TRUE(b.m_Active);
             // Exactly one WaterSpark object (kind 509) and one "biribiri" sound in 20 frames,
             // although the bullet never leaves the water.
             EXPECT_EQ(EnemyBulletPool::CountObjects(509), 1);
             EXPECT_EQ(t.CountPlayed("biribiri"), 1);
             const cEnemyObjectBase& spark = *g_CharacterManager.m_StageObjects.back();
             // 500 + 2, its x after frame 1.
             EXPECT_EQ(spark.m_X, 502.0f);  // where the bullet was after frame 1
             EXPECT_EQ(spark.m_Active, 1);
         }},
        {"ice in water turns into an IceBullet once 15 frames old",
         [](EnemyBulletPool& t) {
             // Look 1 at angle 32768 and speed 2, so x falls by 2 a frame.
             EnemyBullet& b = EnemyBulletPool::Spawn({500, 300, EBMOVE_STRAIGHT, 1, 2, 32768});
             b.m_InWater = 1;
             EXPECT_EQ(EnemyBulletPool::Lifetime(b, 100), 15);
             ASSERT_EQ(EnemyBulletPool::CountObjects(421), 1);
             const cEnemyObjectBase& ice = *g_CharacterManager.m_StageObjects.back();
             // The bullet's x after 14 frames, 472, minus 10. The IceBullet takes the bullet's
             // speed and angle.
             EXPECT_FLOAT_EQ(ice.m_X, 500.0f - 14 * 2.0f - 10.0f);
             EXPECT_EQ(ice.m_Vx, 2.0f);
             EXPECT_EQ(ice.m_ParamA, 32768.0f);
             EXPECT_EQ(t.CountPlayed("freeze"), 1);
         }},
        {"bubbles 47 and 48 never run out in water",
         [](EnemyBulletPool&) {
             // Dry, each bubble ends at its lifetime of 30. In water, it survives 3000 frames.
             for (int look : {47, 48}) {
                 EnemyBullet& dry = EnemyBulletPool::Spawn({500, 300, EBMOVE_STILL, look, 0, 0, 0, 30});
                 EXPECT_EQ(EnemyBulletPool::Lifetime(dry, 100), 30) << look;
                 EnemyBullet& wet = EnemyBulletPool::Spawn({500, 300, EBMOVE_STILL, look, 0, 0, 0, 30});
                 wet.m_InWater = 1;
                 EXPECT_EQ(EnemyBulletPool::Lifetime(wet, 3000), 3001) << look;
             }
         }},
        {"the 601st record is never used; a full pool replaces a live bullet",
         [](EnemyBulletPool&) {
             CharacterManager& cm = g_CharacterManager;
             // 600 spawns from cursor 0 fill slots 0-599 and wrap the cursor back to 0.
             for (int i = 0; i < 600; ++i) cm.SpawnEnemyBullet(500, 300, EBMOVE_STILL, 2, 0, 0, 0, 0, 0, 1, 2.0f);
             EXPECT_EQ(cm.m_EnemyBulletCursor, 0);
             for (int i = 0; i < 600; ++i) ASSERT_TRUE(cm.m_EnemyBullets[i]->m_Active) << i;
             // The 601st spawn skips live slots 0-2 and overwrites slot 3 even though it is live,
             // leaving the cursor at 4.
             cm.SpawnEnemyBullet(700, 300, EBMOVE_STRAIGHT, 2, 0, 0, 0, 0, 0, 1, 2.0f);
             EXPECT_EQ(cm.m_EnemyBullets[3]->m_X, 700.0f);  // three busy slots passed over
             EXPECT_EQ(cm.m_EnemyBulletCursor, 4);
             // Record 600 exists but is never taken.
             EXPECT_FALSE(cm.m_EnemyBullets[600]->m_Active);
             EXPECT_EQ(cm.m_EnemyBullets[600]->m_Look, 0);
         }},
    };
    for (const stEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterManager& cm = g_CharacterManager;
        cm.ResetEnemyBullets();
        cm.ResetEffects();
        cm.m_EnemyBulletCursor = 0;
        cm.m_EffectCursor = 0;
        cm.m_StageObjects.clear();
        cm.m_Tiles.clear();
        // Zeroed cooldowns let each case's sounds play and be counted from zero.
        for (int& counter : g_SeCooldown) counter = 0;
        m_Sounds.Played().clear();
        // The lambda gets this fixture only so it can lay tiles.
        c.run(*this);
    }
}

// The slot a spawn takes: up to three busy ones passed over, the ring wrapping at 600.
TEST_F(EnemyBulletPool, SpawnSlotChoice) {
    // Starting cursor, slots marked busy, expected slot and expected cursor after the spawn.
    struct Case {
        int cursor;
        std::vector<int> busy;
        int slot, cursorAfter;
    };
    // Traces: with 0-3 busy the spawn skips three and takes busy slot 3. {598, 598-599 busy} wraps
    // to 0. {599} takes 599 and the cursor wraps to 0. {597, four busy} takes busy slot 0 after
    // skipping 597-599.
    const Case cases[] = {
        {0, {}, 0, 1},         {0, {0, 1}, 2, 3},     {0, {0, 1, 2, 3}, 3, 4}, {598, {598, 599}, 0, 1},
        {599, {}, 599, 0},     {597, {597, 598, 599, 0}, 0, 1},
    };
    CharacterManager& cm = g_CharacterManager;
    for (const Case& c : cases) {
        cm.ResetEnemyBullets();
        // Busy means only that m_Active is set.
        for (int i : c.busy) cm.m_EnemyBullets[i]->m_Active = 1;
        cm.m_EnemyBulletCursor = c.cursor;
        cm.SpawnEnemyBullet(123, 45, EBMOVE_STRAIGHT, 4, 1, 0, 0, 0, 0, 0, 2.0f);
        EXPECT_EQ(cm.m_EnemyBullets[c.slot]->m_X, 123.0f) << c.cursor;
        EXPECT_EQ(cm.m_EnemyBulletCursor, c.cursorAfter) << c.cursor;
        // Record 600 stays unused in every case.
        EXPECT_FALSE(cm.m_EnemyBullets[600]->m_Active);
    }
}

// A reused slot starts clean: it hurts again and a crawler starts by falling.
TEST_F(EnemyBulletPool, SpawnOnAUsedSlotStartsAFreshBullet) {
    // Slot 0 is inactive but keeps leftovers from an earlier life.
    EnemyBullet& used = *g_CharacterManager.m_EnemyBullets[0];
    used.m_Active = 0;
    used.m_Hp = -2.0f;      // used up on enemies
    used.m_ParamA = 8.0f;   // crawling up a wall
    used.m_Travelled = 300.0f;
    EnemyBullet& b = Spawn({420, 300, EBMOVE_CRAWL, 2, 4, 0});
    // The spawn reused exactly this record.
    ASSERT_EQ(&b, &used);
    // Hp back to 1 so it hurts again, ParamA 0 so the crawler starts by falling, and travel reset.
    EXPECT_EQ(b.m_Hp, 1.0f);
    EXPECT_EQ(b.m_ParamA, 0.0f);
    EXPECT_EQ(b.m_Travelled, 0.0f);
}

// Releases: the reset frees every record, the off-screen pass only those it may cull, by their
// previous position against the view (left 0, right 1280, top 0 here).
TEST_F(EnemyBulletPool, Releases) {
    CharacterManager& cm = g_CharacterManager;
    // Travel of 10 on five bullets makes the reset's zeroing of travel observable.
    for (int i = 0; i < 5; ++i) {
        EnemyBullet& b = Spawn({500, 300, EBMOVE_STRAIGHT, 4, 3, 0});
        b.m_Travelled = 10.0f;
    }
    cm.ResetEnemyBullets();
    for (const auto& b : cm.m_EnemyBullets) {
        // The four flags are checked as one sum.
        EXPECT_EQ(b->m_Active + b->m_State + b->m_Look + b->m_HurtsPlayer, 0);
        EXPECT_EQ(b->m_Travelled, 0.0f);
    }

    g_StageScene.m_View[0] = 0.0f;
    g_StageScene.m_View[1] = 1280.0f;
    struct Case {
        float x, y;
        int keep;
        bool released;
    };
    // Released at x -300 but not at -299, at 1581 but not at 1580, at y -300 but not at -299, and
    // at y 1021 but not at 1020. Keep 1 spares the bullet even at x -5000.
    const Case cases[] = {
        {-300.0f, 300.0f, 0, true},   {-299.0f, 300.0f, 0, false}, {1580.0f, 300.0f, 0, false},
        {1581.0f, 300.0f, 0, true},   {500.0f, -300.0f, 0, true},  {500.0f, -299.0f, 0, false},
        {500.0f, 1020.0f, 0, false},  {500.0f, 1021.0f, 0, true},  {-5000.0f, 300.0f, 1, false},
    };
    for (const Case& c : cases) {
        cm.ResetEnemyBullets();
        EnemyBullet& b = Spawn({c.x, c.y, EBMOVE_STILL, 4, 0, 0, 0, 0, 0, c.keep});
        // A still bullet never moves, so its previous position is its spawn point.
        cm.UpdateActivation();
        EXPECT_EQ(b.m_Active == 0, c.released) << c.x << "," << c.y;
    }
}

// Walls and solid objects: a solid object gets the bullet's element; the release shows sparks.
TEST_F(EnemyBulletPool, SolidObjectsTakeTheElementAndStopTheBullet) {
    testsupport::cSandboxObject& block = *new testsupport::cSandboxObject;
    g_CharacterManager.m_StageObjects.emplace_back(&block);
    // Only the solid-block flag is set on a plain sandbox object.
    block.m_SolidBlock = 1;
    block.SetPosition(400.0f, 300.0f);
    block.UpdateHitBox();  // 380-420
    // Look 40, radius 20, speed 10 from x 200.
    EnemyBullet& b = Spawn({200, 300, EBMOVE_STRAIGHT, 40, 10, 0});
    // Frame 18's previous x is 370, so its square reaches 390, past 380. Frame 17's previous x of
    // 360 reaches exactly 380, which is not past it.
    const int lived = Lifetime(b, 100);
    // Released once its square (radius 20 around the previous x) passes 380.
    EXPECT_EQ(lived, 18);
    // 4 is look 40's element in the looks table.
    EXPECT_EQ(block.m_TouchedElement, 4);
    EXPECT_EQ(Effects(21).size(), 5u);
    // The same with m_NoCollide (looks 28-31): straight through.
    g_CharacterManager.ResetEffects();
    // Look 28 passes the block and lives out its lifetime of 60.
    EnemyBullet& big = Spawn({200, 300, EBMOVE_STRAIGHT, 28, 10, 0, 0, 60});
    EXPECT_EQ(Lifetime(big, 100), 60);
}

// Every look: what its draw sets and how many pictures it queues (glow included).
TEST_F(EnemyBulletPool, LooksSetRadiusAndElementEveryFrame) {
    // Look, then the radius and element expected after one frame, then the number of queued
    // pictures.
    struct Case {
        int look;
        float radius;
        int element;
        size_t draws;
    };
    const Case cases[] = {
        {1, 20, 5, 2},  {3, 24, 0, 2},  {4, 19, 0, 2},  {7, 19, 0, 2},  {8, 12, 0, 2},  {11, 12, 0, 2},
        {12, 22, 0, 2}, {15, 22, 0, 2}, {16, 23, 0, 2}, {19, 23, 0, 2}, {20, 23, 0, 2}, {23, 23, 0, 2},
        {24, 23, 0, 2}, {27, 23, 0, 2}, {28, 50, 0, 1}, {31, 50, 0, 1}, {32, 24, 0, 2}, {35, 24, 0, 2},
        {36, 19, 0, 2}, {37, 20, 8, 2}, {38, 10, 3, 3}, {39, 20, 7, 2}, {40, 20, 4, 2}, {41, 40, 4, 2},
        {45, 15, 6, 2}, {46, 15, 3, 1}, {47, 15, 6, 1}, {48, 15, 6, 2}, {49, 20, 3, 1}, {50, 15, 0, 1},
        {51, 30, 0, 1},
        // Draw nothing and keep what the slot had.
        {2, 33, 9, 0},  {42, 33, 9, 0}, {43, 33, 9, 0}, {44, 33, 9, 0}, {52, 33, 9, 0},
    };
    for (const Case& c : cases) {
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.m_EnemyBulletCursor = 0;
        EnemyBullet& b = Spawn({500, 300, EBMOVE_STILL, c.look, 2, 0});
        // A preset radius of 33 and element of 9 show through unchanged for looks that set
        // neither.
        b.m_Radius = 33.0f;
        b.m_ElementKind = 9;
        g_DrawQueue.clear();
        Frame(b);
        EXPECT_EQ(b.m_Radius, c.radius) << c.look;
        EXPECT_EQ(b.m_ElementKind, c.element) << c.look;
        EXPECT_EQ(g_DrawQueue.size(), c.draws) << c.look;
        // Every frame, whatever changed it in between.
        b.m_Radius = 33.0f;
        Frame(b);
        if (c.look != 48 && c.draws > 0) {
            EXPECT_EQ(b.m_Radius, c.radius) << c.look;
        }
    }
}

TEST_F(EnemyBulletPool, LookRules) {
    // Look 48 takes its radius only on its first frame: a shooter's later radius shows.
    EnemyBullet& bubble = Spawn({500, 300, EBMOVE_STILL, 48, 0, 0});
    // First frame sets its radius, then a later radius of 30 survives the next frame.
    Frame(bubble);
    bubble.m_Radius = 30.0f;
    g_DrawQueue.clear();
    Frame(bubble);
    EXPECT_EQ(bubble.m_Radius, 30.0f);
    // That frame queues one SPR_DOT_88 picture at scale 4.
    ASSERT_EQ(Requests(SPR_DOT_88).size(), 1u);
    EXPECT_EQ(Requests(SPR_DOT_88)[0].m_ScaleX, 4.0f);

    // Look 38 bends toward straight down by 10 a frame from frame 20.
    EnemyBullet& arrow = Spawn({500, 300, EBMOVE_STRAIGHT, 38, 0, 0});
    // Frames 1-19 leave the angle alone, and frames 20-29 add 10 each, giving 100.
    for (int f = 1; f <= 19; ++f) Frame(arrow);
    EXPECT_EQ(arrow.m_Angle, 0);
    for (int f = 20; f <= 29; ++f) Frame(arrow);
    EXPECT_EQ(arrow.m_Angle, 100);
    EnemyBullet& over = Spawn({500, 300, EBMOVE_STRAIGHT, 38, 0, 16500});
    // From 16500, bending frames 20 and 21 take 10 each off.
    for (int f = 1; f <= 21; ++f) Frame(over);
    EXPECT_EQ(over.m_Angle, 16480);

    // Looks 28-31 pass walls, look 50 too, look 51 does not.
    EnemyBullet& wave = Spawn({500, 300, EBMOVE_STILL, 50, 0, 0});
    // Look 50's draw sets m_NoCollide. Switching the same record to look 51 clears it on the next
    // draw.
    Frame(wave);
    EXPECT_EQ(wave.m_NoCollide, 1);
    wave.m_Look = 51;
    Frame(wave);
    EXPECT_EQ(wave.m_NoCollide, 0);

    // Looks 20-23 flicker between 4 and 60 in 16 frames.
    EnemyBullet& pulse = Spawn({500, 300, EBMOVE_STILL, 20, 0, 0});
    // Starts at 60 and shrinking.
    pulse.m_PulseHeight = 60;
    pulse.m_PulseGrowing = 0;
    std::vector<int> heights;
    for (int f = 1; f <= 17; ++f) {
        Frame(pulse);
        heights.push_back(pulse.m_PulseHeight);
    }
    // Steps of 7: 53 after frame 1, 60 - 8 × 7 = 4 at frame 8, 4 + 8 × 7 = 60 at frame 16, and 53
    // again at frame 17, a period of 16.
    EXPECT_EQ(heights.front(), 53);
    EXPECT_EQ(heights[7], 4);
    EXPECT_EQ(heights[15], 60);
    EXPECT_EQ(heights[16], 53);

    // Look 49 fades by itself from lifetime - 10 on (on top of the lifetime's fade).
    EnemyBullet& blade = Spawn({500, 300, EBMOVE_STILL, 49, 0, 0, 0, 100});
    // With lifetime 100 both fades start on frame 90.
    for (int f = 1; f <= 89; ++f) Frame(blade);
    EXPECT_EQ(blade.m_FadeAlpha, 250);
    Frame(blade);
    EXPECT_EQ(blade.m_FadeAlpha, 250 - 15 - 20);
    // After six more frames alpha is 215 - 6 × 35 = 5. The seventh, frame 97, releases the bullet
    // three frames before its lifetime ends.
    EXPECT_EQ(Lifetime(blade, 100), 7);  // 215 falls by 35 a frame
}

TEST_F(EnemyBulletPool, FireTrailEveryThirdFrame) {
    // Look 40 leaves an effect of kind 58 every third frame: 3 in 9 frames.
    EnemyBullet& b = Spawn({500, 300, EBMOVE_STRAIGHT, 40, 2, 0});
    for (int f = 1; f <= 9; ++f) Frame(b);
    EXPECT_EQ(Effects(58).size(), 3u);
    EnemyBullet& big = Spawn({500, 300, EBMOVE_STRAIGHT, 41, 2, 0});
    // This clears b's trails after big is spawned; b is not run again, so the count below is big's
    // alone.
    g_CharacterManager.ResetEffects();
    for (int f = 1; f <= 9; ++f) Frame(big);
    EXPECT_EQ(Effects(58).size(), 0u);
}

TEST_F(EnemyBulletPool, SlowMotionHalvesTheFlight) {
    // Ten slow frames cover all five, and speed 8 moves 4 a frame: 500 + 5 × 4 = 520.
    g_SlowFrames = 10;
    EnemyBullet& b = Spawn({500, 300, EBMOVE_STRAIGHT, 4, 8, 0});
    for (int f = 1; f <= 5; ++f) Frame(b);
    EXPECT_FLOAT_EQ(b.m_X, 520.0f);
    // Restored so later tests fly at full speed.
    g_SlowFrames = 0;
}

// The heroine and a bullet on her, in whole stage frames.
TEST(EnemyBulletContact, StrengthMagicAndUsedUpBullets) {
    struct Case {
        const char* name;
        float strength;
        int levelOffset;
        int magicFrames;
        float bulletHp;
        std::vector<int> damage;
        bool bulletLeft;
        size_t shieldEffects;
    };
    // Strength 1.0 with level offset 2 costs 60, while strength 2.0 costs 40 at the same offset.
    // Magic removes the bullet and shows one shield effect. Hp 0 leaves the bullet and causes no
    // damage.
    const Case cases[] = {
        {"strength 1.0 is the level offset + 1", 1.0f, 2, 0, 1.0f, {60}, true, 0},
        {"strength 2.0 always costs 40", 2.0f, 2, 0, 1.0f, {40}, true, 0},
        {"invincibility magic: the bullet vanishes", 2.0f, 0, 100, 1.0f, {}, false, 1},
        {"a bullet used up on an enemy passes harmlessly", 2.0f, 0, 0, 0.0f, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::cPlayerSandbox box;
        // A walled room with a floor row and the heroine's start tile.
        ASSERT_TRUE(box.Load("name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n"
                             "#..........................#\n"
                             "#..@.......................#\n"
                             "#..........................#\n"
                             "############################\n"));
        // Twenty frames let her settle and let any invincibility end, as the assert checks.
        box.Frames(20);
        testsupport::cRecordingPlayer& p = box.Heroine();
        ASSERT_EQ(p.m_InvincibleFrames, 0);
        p.m_Damage.clear();
        p.m_InvincibleMagicFrames = c.magicFrames;
        g_LevelOffset = c.levelOffset;
        CharacterManager& cm = g_CharacterManager;
        cm.ResetEffects();
        const int slot = cm.m_EnemyBulletCursor;
        // Placed at her x and hit-centre y so it overlaps her at once: look 4, still, keep 1.
        cm.SpawnEnemyBullet(p.m_X, p.m_Y + p.m_HitOffsetY, EBMOVE_STILL, 4, 0, 0, 0, 0, 0, 1, c.strength);
        EnemyBullet& b = *cm.m_EnemyBullets[slot];
        // Hp 0 marks a bullet used up on enemies.
        b.m_Hp = c.bulletHp;
        box.Frame();
        EXPECT_EQ(p.m_Damage, c.damage);
        EXPECT_EQ(b.m_Active == 1, c.bulletLeft);
        size_t shields = 0;
        // Counts active effects of kind 9, the shield.
        for (const auto& e : cm.m_Effects) shields += e->m_Active && e->m_Kind == 9;
        EXPECT_EQ(shields, c.shieldEffects);
        // Her invincibility after a hit keeps the same bullet from hitting again.
        box.Frames(3);
        EXPECT_EQ(p.m_Damage, c.damage);
        // Empties the pool so the next case's sandbox starts without this bullet.
        cm.ResetEnemyBullets();
    }
}

}  // namespace
