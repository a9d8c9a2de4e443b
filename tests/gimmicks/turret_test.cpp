// The turrets: the laser's rest / warning / firing cycle, its beam cut by blocks and tiles and
// hurting only while it fires (under either gravity), the star-dust beam's push and its shot
// switch, the shot turret's firing kinds, its starting timer and its volley limit, and where the
// laser's beam is drawn.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GimmickKit.h"
#include "framework/draw/DrawQueue.h"
#include "gimmicks/Turrets.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "support/PlayerSandbox.h"

namespace turret_test {

using testsupport::cRecordingPlayer;
using turret::BEAM_DOWN;
using turret::BEAM_LEFT;
using turret::BEAM_RIGHT;
using turret::BEAM_UP;

// 32 x 14 tiles: a floor (its top at y 520) and one tile at column 10, row 4 (centre (420, 180)).
constexpr const char* kRoom =
    "name=room\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\ngrid\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "..........#.....................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "..@.............................\n"
    "################################\n";

// Where the turrets stand: the tile of row 4 lies 120 px to the right.
constexpr float kX = 300.0f, kY = 180.0f;

struct stOffset {
    float dx, dy;
};
// A point d px ahead of the turret along a beam direction.
stOffset Ahead(int direction, float d) {
    switch (direction) {
    case BEAM_RIGHT: return {d, 0.0f};
    case BEAM_LEFT: return {-d, 0.0f};
    case BEAM_DOWN: return {0.0f, d};
    default: return {0.0f, -d};
    }
}

class TurretTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(kRoom, &error)) << error;
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.ResetEffects();
        // The heroine is out of every beam until a test places her.
        PlaceHero(2000.0f, 2000.0f);
    }
    void TearDown() override { g_GravitySign = 1; }

    cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    void PlaceHero(float x, float y, float vx = 0.0f, float vy = 0.0f) {
        cRecordingPlayer& p = Hero();
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_Vx = vx;
        p.m_Vy = vy;
        p.m_AnimState = 0;
        p.UpdateHitBox();
        p.m_Damage.clear();
    }

    // The factory's newest object as its class, placed active.
    template <class T>
    static T& Spawn(int id, float x, float y, int mode, float speed, float paramA, float paramB, int int13 = 0,
                    int int14 = 0, int int0 = 0, int int1 = 0) {
        auto& list = g_CharacterManager.m_StageObjects;
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, int13, int14, 0, int0, int1, 0, 0.0f,
                                       0.0f, 0.0f, 0.0f, 1.0f);
        T* made = dynamic_cast<T*>(list.back().get());
        EXPECT_NE(made, nullptr);
        return *made;
    }
    static LaserHoudai& Laser(int direction, float rest, float fire, int counter = 0) {
        return Spawn<LaserHoudai>(160, kX, kY, direction, 0.0f, rest, fire, counter);
    }
    // The factory puts the emitter 20 px right of and below the placed point.
    static HosikuzuLaserHoudai& StarDust(int mode, int direction, float longest = 0.0f, float push = 0.0f) {
        return Spawn<HosikuzuLaserHoudai>(123, kX - 20.0f, kY - 20.0f, mode, push, static_cast<float>(direction),
                                          longest);
    }
    static ShotHoudai& ShotTurret(int mode, float angle, int interval, int limit, int start = 0, int speed = 0) {
        return Spawn<ShotHoudai>(180, kX, kY, mode, 0.0f, 0.0f, angle, interval, limit, start, speed);
    }

    // A solid object (a block) d px ahead of the turret.
    cEnemyObjectBase& Block(int direction, float d) {
        const stOffset o = Ahead(direction, d);
        cEnemyObjectBase& b = m_Sandbox.AddTouchObject(kX + o.dx, kY + o.dy, {.solid = true});
        b.m_NoCollide = 1;  // stays where it is put, even overlapping the room's tile
        return b;
    }

    void Frame() { m_Sandbox.Objects().Frame(); }

    static int LiveBullets() {
        int n = 0;
        for (auto& b : g_CharacterManager.m_EnemyBullets) n += b->m_Active;
        return n;
    }
    static const EnemyBullet* NewestBullet() {
        const EnemyBullet* newest = nullptr;
        for (auto& b : g_CharacterManager.m_EnemyBullets)
            if (b->m_Active) newest = b.get();
        return newest;
    }
};

// Run lengths of the phase seen after each of `frames` frames.
std::vector<std::pair<int, int>> PhaseRuns(LaserHoudai& laser, testsupport::cObjectSandbox& objects, int frames) {
    std::vector<std::pair<int, int>> runs;
    for (int f = 0; f < frames; ++f) {
        objects.Frame();
        if (!runs.empty() && runs.back().first == laser.m_Phase) {
            ++runs.back().second;
        } else {
            runs.push_back({laser.m_Phase, 1});
        }
    }
    return runs;
}

TEST_F(TurretTest, LaserCyclesThroughRestWarningAndFiring) {
    using Runs = std::vector<std::pair<int, int>>;
    struct stCase {
        const char* name;
        float rest, fire;
        int counter;
        int frames;
        Runs runs;
    };
    const stCase cases[] = {
        // Both lengths 0: it fires from the first frame on, never warning.
        {"no lengths", 0, 0, 0, 200, {{2, 200}}},
        // No rest: one frame at rest between a 30-frame warning and a 60-frame firing.
        {"no rest", 0, 60, 0, 182, {{1, 30}, {2, 60}, {0, 1}, {1, 30}, {2, 60}, {0, 1}}},
        // The counter starts at 0, so the first rest is a frame short of the later ones.
        {"rest 20 fire 10", 20, 10, 0, 130, {{0, 19}, {1, 30}, {2, 10}, {0, 20}, {1, 30}, {2, 10}, {0, 11}}},
        // The placed counter shifts the turret within its cycle.
        {"shifted by 15", 20, 10, 15, 50, {{0, 4}, {1, 30}, {2, 10}, {0, 6}}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_CharacterManager.m_StageObjects.clear();
        LaserHoudai& laser = Laser(BEAM_RIGHT, c.rest, c.fire, c.counter);
        EXPECT_EQ(PhaseRuns(laser, m_Sandbox.Objects(), c.frames), c.runs);
    }
}

// A block 100 px ahead makes the beam 100 px long; the heroine 120 px ahead
// is not hit, 80 px ahead she is. Every direction, a solid object and a tile as the block.
TEST_F(TurretTest, LaserBeamStopsAtTheNearestBlock) {
    for (int direction : {BEAM_RIGHT, BEAM_LEFT, BEAM_DOWN, BEAM_UP}) {
        SCOPED_TRACE(direction);
        g_CharacterManager.m_StageObjects.resize(1);  // the sandbox's idle keeper
        cEnemyObjectBase& block = Block(direction, 100.0f);
        cEnemyObjectBase& farther = Block(direction, 140.0f);  // changes nothing
        LaserHoudai& laser = Laser(direction, 0, 0);
        const stOffset far = Ahead(direction, 120.0f), near = Ahead(direction, 80.0f);
        PlaceHero(kX + far.dx, kY + far.dy);
        Frame();
        EXPECT_EQ(laser.m_BeamLength, 100);
        EXPECT_TRUE(Hero().m_Damage.empty());
        PlaceHero(kX + near.dx, kY + near.dy);
        Frame();
        EXPECT_EQ(Hero().m_Damage, std::vector<int>{1});
        // Without the blocks the beam runs its whole length, up to the tiles.
        block.m_SolidBlock = farther.m_SolidBlock = 0;
        Frame();
        // Right: the tile of row 4; down: the floor's tile centres at y 540.
        const int open = direction == BEAM_RIGHT ? 120 : direction == BEAM_DOWN ? 360 : direction == BEAM_LEFT ? 1280 : 720;
        EXPECT_EQ(laser.m_BeamLength, open);
    }
}

TEST_F(TurretTest, LaserHurtsOnlyWhileFiring) {
    LaserHoudai& laser = Laser(BEAM_RIGHT, 0, 60);
    PlaceHero(kX + 60.0f, kY);
    std::vector<int> hurtFrames;
    for (int f = 1; f <= 95; ++f) {
        const int before = static_cast<int>(Hero().m_Damage.size());
        const int phase = laser.m_Phase;
        Frame();
        if (static_cast<int>(Hero().m_Damage.size()) > before) {
            hurtFrames.push_back(f);
            EXPECT_EQ(phase, 2) << "frame " << f;
        }
    }
    // The warning runs frames 1-31; the firing's 60 frames end on frame 91.
    ASSERT_EQ(hurtFrames.size(), 60u);
    EXPECT_EQ(hurtFrames.front(), 32);
    EXPECT_EQ(hurtFrames.back(), 91);
}

// Mended: under reversed gravity the sideways beams never hit, nor stopped at blocks, as the
// boxes keep their head side in "top". Either gravity now gives the same beam and hits.
TEST_F(TurretTest, LaserUnderReversedGravityStillHitsAndStops) {
    for (int gravity : {1, -1}) {
        for (int direction : {BEAM_RIGHT, BEAM_LEFT}) {
            SCOPED_TRACE(testing::Message() << "gravity " << gravity << " direction " << direction);
            g_GravitySign = gravity;
            g_CharacterManager.m_StageObjects.resize(1);
            Block(direction, 100.0f).UpdateHitBox();
            LaserHoudai& laser = Laser(direction, 0, 0);
            const stOffset near = Ahead(direction, 80.0f), far = Ahead(direction, 120.0f);
            PlaceHero(kX + near.dx, kY + near.dy);
            Frame();
            EXPECT_EQ(laser.m_BeamLength, 100);
            EXPECT_EQ(Hero().m_Damage, std::vector<int>{1});
            PlaceHero(kX + far.dx, kY + far.dy);
            Frame();
            EXPECT_TRUE(Hero().m_Damage.empty());
        }
    }
}

TEST_F(TurretTest, LaserMissesHerBesideTheBeamAndBehindIt) {
    const stOffset cases[] = {{-60.0f, 0.0f}, {60.0f, 40.0f}, {60.0f, -40.0f}};
    for (const stOffset& at : cases) {
        SCOPED_TRACE(testing::Message() << at.dx << "," << at.dy);
        g_CharacterManager.m_StageObjects.resize(1);
        Laser(BEAM_RIGHT, 0, 0);
        PlaceHero(kX + at.dx, kY + at.dy);
        Frame();
        EXPECT_TRUE(Hero().m_Damage.empty());
    }
}

// Per frame of a right-pushing beam, push speed 4: the first hit phase only switches it on,
// then 0.9 a frame while she is slower than 4 (so she ends a step past it).
TEST_F(TurretTest, StarDustPushesAlongItsBeamUpToThePushSpeed) {
    struct stCase {
        int direction;
        float startV;
        std::vector<float> trace;  // her speed along the beam after each frame
    };
    const std::vector<float> fromRest = {0.0f, 0.9f, 1.8f, 2.7f, 3.6f, 4.5f, 4.5f};
    const std::vector<float> fromRestVertical = {0.0f, 1.1f, 2.2f, 3.3f, 4.4f, 4.4f};
    const stCase cases[] = {
        {BEAM_RIGHT, 0.0f, fromRest},
        {BEAM_LEFT, 0.0f, fromRest},
        {BEAM_DOWN, 0.0f, fromRestVertical},
        {BEAM_UP, 0.0f, fromRestVertical},
        // Already faster than the push: she keeps her speed.
        {BEAM_RIGHT, 6.0f, {6.0f, 6.0f, 6.0f}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.direction);
        g_CharacterManager.m_StageObjects.resize(1);
        HosikuzuLaserHoudai& dust = StarDust(0, c.direction);
        const stOffset at = Ahead(c.direction, 100.0f);
        const bool vertical = c.direction == BEAM_DOWN || c.direction == BEAM_UP;
        const float sign = c.direction == BEAM_LEFT || c.direction == BEAM_UP ? -1.0f : 1.0f;
        PlaceHero(kX + at.dx, kY + at.dy, vertical ? 0.0f : sign * c.startV, vertical ? sign * c.startV : 0.0f);
        const float y0 = Hero().m_Y;
        for (size_t f = 0; f < c.trace.size(); ++f) {
            Frame();
            const float v = vertical ? Hero().m_Vy : Hero().m_Vx;
            EXPECT_NEAR(sign * v, c.trace[f], 1e-4f) << "frame " << f + 1;
        }
        EXPECT_EQ(dust.m_State, 1);
        EXPECT_EQ(dust.m_Vx, 4.0f);
        EXPECT_EQ(dust.m_ParamB, 1280.0f);
        // The vertical beams also move her 0.1 px a frame along them, from the frame it is on.
        const float moved = vertical ? 0.1f * static_cast<float>(c.trace.size() - 1) : 0.0f;
        EXPECT_NEAR(sign * (Hero().m_Y - y0), moved, 1e-3f);
        EXPECT_TRUE(Hero().m_Damage.empty());
    }
}

TEST_F(TurretTest, StarDustBeamIsCutByABlockAndItsLength) {
    struct stCase {
        const char* name;
        float longest;
        float block;  // 0: none
        float heroine;
        int beam;
        bool pushed;
    };
    const stCase cases[] = {
        {"block before her", 400.0f, 150.0f, 200.0f, 150, false},
        {"block behind her", 400.0f, 150.0f, 100.0f, 150, true},
        {"beyond its length", 90.0f, 0.0f, 100.0f, 90, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_CharacterManager.m_StageObjects.resize(1);
        if (c.block > 0.0f) Block(BEAM_LEFT, c.block);
        HosikuzuLaserHoudai& dust = StarDust(0, BEAM_LEFT, c.longest);
        PlaceHero(kX - c.heroine, kY);
        Frame();
        Frame();
        EXPECT_EQ(dust.m_BeamLength, c.beam);
        EXPECT_EQ(Hero().m_Vx != 0.0f, c.pushed);
    }
}

// Mended: the sideways push compared her box with the emitter's as they hold top and bottom,
// which never holds under reversed gravity.
TEST_F(TurretTest, StarDustPushesUnderReversedGravity) {
    g_GravitySign = -1;
    StarDust(0, BEAM_RIGHT).UpdateHitBox();
    PlaceHero(kX + 100.0f, kY + 30.0f);
    Frame();
    Frame();
    EXPECT_NEAR(Hero().m_Vx, 0.9f, 1e-5f);
}

// A shot touching the emitter of mode 1 flips it, but only more than 24 frames after the
// last flip.
TEST_F(TurretTest, StarDustSwitchedByShotsFlipsOncePerCooldown) {
    HosikuzuLaserHoudai& dust = StarDust(1, BEAM_RIGHT);
    PlaceHero(kX + 100.0f, kY);
    auto shotFrame = [&] {
        g_CharacterManager.SpawnPlayerBullet(kX, kY, 0, 0.0f, 0.0f, 1.0f);
        Frame();
        g_CharacterManager.ResetPlayerBullets();
    };
    for (int f = 0; f < 30; ++f) Frame();
    EXPECT_EQ(dust.m_State, 0);
    EXPECT_EQ(Hero().m_Vx, 0.0f);
    shotFrame();
    EXPECT_EQ(dust.m_State, 1);
    EXPECT_NEAR(Hero().m_Vx, 0.9f, 1e-5f);  // the flip's own frame already pushes
    for (int f = 0; f < 9; ++f) Frame();
    shotFrame();  // 10 frames later: too soon
    EXPECT_EQ(dust.m_State, 1);
    for (int f = 0; f < 15; ++f) Frame();
    shotFrame();  // 26 frames after the flip
    EXPECT_EQ(dust.m_State, 0);
    const float vx = Hero().m_Vx;
    Frame();
    EXPECT_EQ(Hero().m_Vx, vx);
}

TEST_F(TurretTest, ShotTurretFiresByItsKind) {
    struct stCase {
        int mode;
        int speedParam;
        int look;  // 0: fires nothing
        float speed;
        bool aimed;
    };
    const stCase cases[] = {
        {0, 0, 40, 4.0f, false}, {1, 0, 36, 4.0f, true}, {1, 7, 36, 7.0f, true},
        {2, 7, 36, 4.0f, false}, {10, 0, 40, 4.0f, false}, {3, 0, 0, 0.0f, false},
    };
    PlaceHero(kX + 100.0f, kY + 100.0f);  // 45 degrees down to the right: 8192
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speedParam);
        g_CharacterManager.m_StageObjects.resize(1);
        g_CharacterManager.ResetEnemyBullets();
        ShotHoudai& turret = ShotTurret(c.mode, 20000.0f, 10, 0, 0, c.speedParam);
        for (int f = 0; f < 10; ++f) Frame();
        if (c.look == 0) {
            EXPECT_EQ(LiveBullets(), 0);
            continue;
        }
        ASSERT_EQ(LiveBullets(), 1);
        const EnemyBullet& b = *NewestBullet();
        EXPECT_EQ(b.m_State, EBMOVE_STRAIGHT);
        EXPECT_EQ(b.m_Look, c.look);
        EXPECT_EQ(b.m_Vx, c.speed);
        EXPECT_EQ(b.m_Angle, c.aimed ? turret.AngleToPlayer(0) : 20000);
        if (c.aimed) {
            EXPECT_NEAR(b.m_Angle, 8192, 2);
        }
        EXPECT_EQ(b.m_X, kX);
        EXPECT_EQ(b.m_Y, kY - 2.0f);
    }
}

// Kept: a limit of k allows k + 1 volleys, as the count is tested before a volley adds to it.
TEST_F(TurretTest, ShotTurretLimitAllowsOneVolleyMore) {
    struct stCase {
        int limit;
        int volleys;
    };
    for (const stCase c : {stCase{3, 4}, stCase{1, 2}, stCase{0, 30}}) {
        SCOPED_TRACE(c.limit);
        g_CharacterManager.m_StageObjects.resize(1);
        g_CharacterManager.ResetEnemyBullets();
        ShotHoudai& turret = ShotTurret(0, 0.0f, 10, c.limit);
        for (int f = 0; f < 300; ++f) Frame();
        EXPECT_EQ(turret.m_ShotsFired, c.volleys);
        EXPECT_EQ(LiveBullets(), c.volleys);
    }
}

TEST_F(TurretTest, ShotTurretTimerStartAndDefaultInterval) {
    struct stCase {
        int start, interval;
        int firstVolley;  // the frame of the first volley
        int written;      // the interval afterwards
    };
    const stCase cases[] = {
        {30, 180, 151, 180},  // the first frame's timer of 1 becomes 30; it fires at 180
        {0, 0, 180, 180},     // interval 0 becomes 180
        {0, 50, 50, 50},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "/" << c.interval);
        g_CharacterManager.m_StageObjects.resize(1);
        g_CharacterManager.ResetEnemyBullets();
        ShotHoudai& turret = ShotTurret(0, 0.0f, c.interval, 0, c.start);
        int first = 0;
        for (int f = 1; f <= 200 && first == 0; ++f) {
            Frame();
            if (turret.m_ShotsFired > 0) first = f;
        }
        EXPECT_EQ(first, c.firstVolley);
        EXPECT_EQ(turret.m_MapInt[4], c.written);
        EXPECT_EQ(turret.m_MapInt[1], 0);
    }
}

TEST_F(TurretTest, TurretsAreNeitherHurtByShotsNorHurtful) {
    LaserHoudai& laser = Laser(BEAM_RIGHT, 0, 0);
    ShotHoudai& shot = Spawn<ShotHoudai>(180, kX + 200.0f, kY, 0, 0, 0, 0);
    for (cEnemyObjectBase* o : {static_cast<cEnemyObjectBase*>(&laser), static_cast<cEnemyObjectBase*>(&shot)}) {
        EXPECT_EQ(o->m_SolidBlock, 1);
        g_CharacterManager.SpawnPlayerBullet(o->m_PrevX, o->m_PrevY, 0, 0.0f, 0.0f, 1.0f);
    }
    // Their HP is scaled by the level as they are made.
    const float laserHp = laser.m_Hp, shotHp = shot.m_Hp;
    Frame();
    EXPECT_EQ(laser.m_Hp, laserHp);
    EXPECT_EQ(shot.m_Hp, shotHp);
    EXPECT_EQ(laser.m_HurtsPlayer + shot.m_HurtsPlayer, 0);
}

class TurretDrawTest : public TurretTest {
protected:
    void SetUp() override {
        TurretTest::SetUp();
        gimmickkit::MakeSpriteSets({SPR_OBJECT, SPR_ADD_EFFECT, SPR_SHOT_HOUDAI, SPR_HOSIKUZU_LASER_HOUDAI});
        g_Camera.m_X = 100.0f;
        g_Camera.m_Y = 50.0f;
        g_DrawQueue.clear();
    }
    void TearDown() override {
        gimmickkit::DropSpriteSets();
        TurretTest::TearDown();
    }
    static std::vector<stDrawRequest> From(int slot) {
        std::vector<stDrawRequest> out;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[slot].get()) out.push_back(r);
        return out;
    }
};

// The beam's rectangle by direction, in warning (4 px thick) and firing (26 px), with a
// beam of 101 px (half 50 in whole pixels), relative to the camera at (100, 50).
TEST_F(TurretDrawTest, LaserBeamRectangleByDirectionAndPhase) {
    struct stCase {
        int direction;
        int phase;
        float left, top, h;
    };
    const float x = kX - 100.0f, y = kY - 50.0f;
    const stCase cases[] = {
        {BEAM_LEFT, 1, x - 101 + 10, y - 2, 4},  {BEAM_LEFT, 2, x - 101 + 10, y - 13, 26},
        {BEAM_RIGHT, 1, x - 10, y - 2, 4},       {BEAM_RIGHT, 2, x - 10, y - 13, 26},
        {BEAM_DOWN, 1, x - 50, y + 50 - 13, 4},  {BEAM_DOWN, 2, x - 50, y + 50 - 22, 26},
        {BEAM_UP, 1, x - 50, y - 50 + 6, 4},     {BEAM_UP, 2, x - 50, y - 50 - 4, 26},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " phase " << c.phase);
        g_CharacterManager.m_StageObjects.resize(1);
        LaserHoudai& laser = Laser(c.direction, 0, 0);
        laser.m_Phase = c.phase;
        laser.m_BeamLength = 101;
        g_DrawQueue.clear();
        laser.Draw();
        const auto body = From(SPR_OBJECT);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0].m_Destination.x, x - 20);
        EXPECT_EQ(body[0].m_Destination.y, y - 20);
        EXPECT_EQ(body[0].m_Angle, c.direction);
        const auto beam = From(SPR_ADD_EFFECT);
        ASSERT_EQ(beam.size(), 1u);
        EXPECT_EQ(beam[0].m_Destination.x, c.left);
        EXPECT_EQ(beam[0].m_Destination.y, c.top);
        EXPECT_EQ(beam[0].m_Destination.w, 101.0f);
        EXPECT_EQ(beam[0].m_Destination.h, c.h);
        EXPECT_EQ(beam[0].m_Angle, c.direction);
        // At rest only the body is drawn.
        laser.m_Phase = 0;
        g_DrawQueue.clear();
        laser.Draw();
        EXPECT_TRUE(From(SPR_ADD_EFFECT).empty());
    }
}

TEST_F(TurretDrawTest, LaserSparksEverySixthDraw) {
    LaserHoudai& laser = Laser(BEAM_RIGHT, 100, 0);
    for (int f = 0; f < 12; ++f) laser.Draw();
    EXPECT_EQ(gimmickkit::CountEffects(51), 2);
}

TEST_F(TurretDrawTest, StarDustDrawsHeadAndRotorWithDustWhileOn) {
    struct stCase {
        int mode, state;
        int head, rotor;
        int dust;  // effects made by one even draw
    };
    const stCase cases[] = {{0, 1, 6, 7, 4}, {1, 0, 3, 1, 0}, {1, 1, 0, 2, 4}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state " << c.state);
        g_CharacterManager.m_StageObjects.resize(1);
        g_CharacterManager.ResetEffects();
        HosikuzuLaserHoudai& dust = StarDust(c.mode, BEAM_DOWN);
        dust.m_State = c.state;
        dust.m_AnimTimer = 2;
        g_DrawQueue.clear();
        dust.Draw();
        const auto sprites = From(SPR_HOSIKUZU_LASER_HOUDAI);
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_EQ(sprites[0].m_Frame, c.head);
        EXPECT_EQ(sprites[0].m_Angle, BEAM_DOWN);
        // Pointing down, the head sits 5 px and the rotor 15 px above the centre.
        EXPECT_NEAR(sprites[0].m_Y, kY - 50.0f - 5.0f, 1e-3f);
        EXPECT_EQ(sprites[1].m_Frame, c.rotor);
        EXPECT_NEAR(sprites[1].m_Y, kY - 50.0f - 15.0f, 1e-3f);
        EXPECT_EQ(sprites[1].m_Angle, c.state == 1 ? 500 : 0);
        const int made = gimmickkit::CountEffects(57) + gimmickkit::CountEffects(153) + gimmickkit::CountEffects(73);
        EXPECT_EQ(made, c.dust);
    }
}

TEST_F(TurretDrawTest, ShotTurretFacesItsAngleOrTheHeroine) {
    PlaceHero(kX, kY - 100.0f);  // straight up: 49152
    for (int mode : {0, 1}) {
        g_CharacterManager.m_StageObjects.resize(1);
        ShotHoudai& turret = ShotTurret(mode, 12345.6f, 10, 0);
        g_DrawQueue.clear();
        turret.Draw();
        const auto sprites = From(SPR_SHOT_HOUDAI);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].m_Angle, mode == 1 ? turret.AngleToPlayer(0) : 12345);
        if (mode == 1) {
            EXPECT_NEAR(sprites[0].m_Angle, 49152, 2);
        }
        EXPECT_EQ(sprites[0].m_X, kX - 100.0f);
        EXPECT_EQ(sprites[0].m_Centred, 1);
    }
}

}  // namespace turret_test
