// Floors, springs and ladders: the conveyor's push and picture, the slippery block, springs of
// every facing for her and for other objects, the ring bumper, and the ladders (the plain one,
// the one that follows the rail pieces and the accelerating one), on small rooms built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "GimmickKit.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/input/Input.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/Floors.h"
#include "gimmicks/LineDir.h"
#include "player/MagicKind.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "support/PlayerSandbox.h"

namespace floor_test {

using gimmickkit::CountEffects;
using testsupport::cRecordingPlayer;
using testsupport::cSandboxObject;

constexpr const char* kHeader = "name=floors\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\n";

// 30 x 12 tiles, walls at both ends: rows 0-10 as given (an empty string, or a row not given,
// is an empty row) and the floor row, whose top is at y 440.
std::string Room(const std::string& legends, const std::vector<std::string>& rows,
                 const std::string& floorRow = "##############################") {
    std::string text = std::string(kHeader) + legends + "grid\n";
    for (size_t r = 0; r < 11; ++r)
        text += (r < rows.size() && !rows[r].empty() ? rows[r] : "#............................#") + std::string("\n");
    return text + floorRow + "\n";
}

class FloorTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override { LoadRoom(Room("", {"#..@.........................#"})); }
    void TearDown() override { gimmickkit::DropSpriteSets(); }

    void LoadRoom(const std::string& layout) {
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(layout, &error)) << error;
        g_CharacterManager.ResetEffects();
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        g_GravitySign = 1;
        g_SlowFrames = 0;
        gimmickkit::MakeSpriteSets({SPR_OBJECT, SPR_ICE_GIMMICK, SPR_UKIWA_BOUND, SPR_GAUGE, SPR_DOT_160, SPR_HURIKO_LIFT});
    }

    cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // Her position now and at the end of the last frame, still, in the normal box.
    void PlaceHero(float x, float y) {
        cRecordingPlayer& p = Hero();
        p.m_HalfSizeX = 15;
        p.m_HalfH = 30;
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_AnimState = POSE_STAND;
        p.m_OnLadder = p.m_OnGround = 0;
        p.m_Returning = 0;
        p.UpdateHitBox();
    }

    // The factory's newest object, as its class, active and boxed for the current gravity.
    template <class T>
    static T& Spawn(int id, float x, float y, int mode, float speed, float paramA = 0.0f, float paramB = 0.0f,
                    int int13 = 0, int int0 = 0) {
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, int13, 0, 0, int0, 0, 0, 0.0f, 0.0f,
                                       0.0f, 0.0f, 1.0f);
        T* o = dynamic_cast<T*>(g_CharacterManager.m_StageObjects.back().get());
        EXPECT_NE(o, nullptr);
        o->UpdateHitBox();
        return *o;
    }

    // A rail piece (kind 50) or start piece (kind 51) as a bare object with its code in m_Mode.
    cSandboxObject& RailPiece(float x, float y, int kind, int code) {
        cSandboxObject& o = m_Sandbox.Objects().Add(x, y);
        o.m_Kind = kind;
        o.m_Mode = code;
        o.m_OnGrid = 1;
        o.m_NoCollide = 1;
        o.m_AlwaysActive = 1;
        return o;
    }

    // A bare object a spring may throw.
    cSandboxObject& Crate(float x, float y, float vx = 0.0f, float vy = 0.0f) {
        cSandboxObject& o = m_Sandbox.Objects().Add(x, y);
        o.m_Vx = vx;
        o.m_Vy = vy;
        o.m_AlwaysActive = 1;
        o.UpdateHitBox();
        return o;
    }

    // The object passes of one play frame (activation, Move, hits, Step) without her own.
    void ObjectFrame() { m_Sandbox.Objects().Frame(); }

    static const cEffectObject* NewestEffect(int kind) {
        const cEffectObject* found = nullptr;
        for (const auto& e : g_CharacterManager.m_Effects)
            if (e->m_Active && e->m_Kind == kind) found = e.get();
        return found;
    }

    // The draw requests an object makes now, its animation counter moved on first as the
    // stage's draw pass does.
    static std::vector<stDrawRequest> DrawnBy(cEnemyObjectBase& o, bool tick = true) {
        g_Camera.m_X = g_Camera.m_Y = 0.0f;  // the view at the map's corner
        if (tick) ++o.m_AnimTimer;
        g_DrawQueue.clear();
        o.Draw();
        return g_DrawQueue;
    }
};

// ---- Conveyor belt ----

// Columns 10-14 of the floor move at -3 px per frame; she drops onto them, beside a wall tile
// at column 9 when `wall`.
std::string BeltRoom(bool wall) {
    std::vector<std::string> rows(11);
    rows[7] = "#...........@................#";
    if (wall) rows[10] = "#........#...................#";
    return Room("legend B object 76 p9=-3\n", rows, "##########BBBBB###############");
}

TEST_F(FloorTest, BeltPushesHerStandingEveryFrameAndNotAgainstAWall) {
    LoadRoom(BeltRoom(false));
    cRecordingPlayer& p = Hero();
    m_Sandbox.Frames(30);
    ASSERT_TRUE(p.m_OnGround);
    ASSERT_EQ(p.m_Box.m_Bottom, 440.0f);
    // Set to the belt's speed by its Move each frame, the push is worn down by 0.4 once before
    // her next Move applies it: 2.6 px a frame, with no button held.
    for (int f = 0; f < 10; ++f) {
        const float before = p.m_X;
        m_Sandbox.Frame();
        EXPECT_NEAR(p.m_X - before, -2.6f, 1e-3f) << "frame " << f;
        EXPECT_TRUE(p.m_OnConveyor);
        EXPECT_FLOAT_EQ(p.m_PushX, -2.6f);
    }

    // A wall tile beside the belt's left end: once she is held there the belt stops pushing.
    LoadRoom(BeltRoom(true));
    m_Sandbox.Frames(80);
    ASSERT_TRUE(p.m_OnGround);
    ASSERT_EQ(p.m_Box.m_Left, 400.0f);
    // She stays put. A frame after she was pressed to the wall the push is not renewed, only
    // worn down; once she no longer presses the belt pushes again.
    int renewed = 0;
    for (int f = 0; f < 20; ++f) {
        const bool pressed = p.m_WallContact;
        const float push = p.m_PushX;
        m_Sandbox.Frame();
        EXPECT_EQ(p.m_Box.m_Left, 400.0f) << f;
        if (pressed) {
            EXPECT_FLOAT_EQ(p.m_PushX, push < -0.4f ? push + 0.4f : 0.0f) << f;
        } else {
            EXPECT_FLOAT_EQ(p.m_PushX, -2.6f) << f;
            ++renewed;
        }
    }
    EXPECT_GT(renewed, 0);
    EXPECT_LT(renewed, 10);
}

TEST_F(FloorTest, BeltPictureLastsTenDrawsLessItsSpeed) {
    struct Case {
        float speed;
        int drawsPerPicture;
        int flip;
    };
    const Case cases[] = {{-3.0f, 7, 0}, {3.0f, 7, 1}, {0.0f, 10, 1}, {-9.5f, 1, 0}, {-12.0f, 1, 0}};
    for (const Case& k : cases) {
        auto& belt = Spawn<BeltConvear>(76, 300.0f, 300.0f, 0, k.speed);
        belt.m_AnimTimer = 0;
        for (int t = 1; t <= 8 * k.drawsPerPicture; ++t) {
            const std::vector<stDrawRequest> drawn = DrawnBy(belt);
            ASSERT_EQ(drawn.size(), 1u);
            const int picture = (t % (4 * k.drawsPerPicture)) / k.drawsPerPicture;
            EXPECT_EQ(drawn[0].m_Source.x, 120.0f + 40.0f * static_cast<float>(picture)) << k.speed << " draw " << t;
            EXPECT_EQ(drawn[0].m_Source.y, 440.0f);
            EXPECT_EQ(drawn[0].m_Flip, k.flip);
        }
    }
}

// Belt and slippery block at (300, 300): box 280..320 both ways. Her half width 15.
TEST_F(FloorTest, BeltAndIceNeedHerFeetExactlyOnTheirTop) {
    auto& belt = Spawn<BeltConvear>(76, 300.0f, 300.0f, 0, 2.0f);
    auto& ice = Spawn<SlipBlock>(78, 300.0f, 300.0f, 0, 0.0f);
    struct Case {
        const char* what;
        int gravity;
        float x, y;
        bool onBelt, onIce;
    };
    const Case cases[] = {
        {"standing on it", 1, 300, 250, true, true},
        {"a pixel above", 1, 300, 249, false, false},
        {"a pixel sunk in", 1, 300, 251, false, false},
        {"only her edge on its edge", 1, 335, 250, true, false},
        {"beside it", 1, 336, 250, false, false},
        {"reversed, standing under it", -1, 300, 350, true, true},
        {"reversed, a pixel off", -1, 300, 351, false, false},
    };
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        belt.UpdateHitBox();
        ice.UpdateHitBox();
        PlaceHero(k.x, k.y);
        cRecordingPlayer& p = Hero();
        p.m_OnConveyor = p.m_OnSlip = 0;
        belt.Hit();
        ice.Hit();
        EXPECT_EQ(belt.m_Riding == 1, k.onBelt) << k.what;
        EXPECT_EQ(p.m_OnConveyor == 1, k.onBelt) << k.what;
        EXPECT_EQ(p.m_OnSlip == 1, k.onIce) << k.what;
    }
}

TEST_F(FloorTest, FloorBlocksAreSolidCellsOfTheGrid) {
    struct Case {
        int id, kind;
    };
    for (const Case& k : {Case{76, 76}, Case{77, 76}, Case{78, 78}, Case{97, 78}, Case{118, 78}, Case{61, 61},
                          Case{64, 61}}) {
        g_CharacterManager.SpawnObject(k.id, 620.0f, 220.0f, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        const cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects.back();
        EXPECT_EQ(o.m_Kind, k.kind) << k.id;
        EXPECT_EQ(o.m_SolidBlock, 1) << k.id;
        EXPECT_EQ(g_OccupancyGrid.At(15, 5), 1) << k.id;
        g_OccupancyGrid.Set(15, 5, 0);
    }
}

// ---- Springs ----

// An upward spring of speed 15 in the floor under her start: she lands on it and leaves it.
TEST_F(FloorTest, UpwardSpringThrowsHerOnTheFrameSheLands) {
    LoadRoom(Room("legend S object 61 p9=15 p11=8\n", {"#..............@.............#"},
                  "###############S##############"));
    cRecordingPlayer& p = Hero();
    p.m_MagicKind[0] = MAGIC_AIR_BOUND;
    p.m_MagicCooldown[0] = 100;
    int frame = 0;
    float lastVy = 0.0f;
    while (frame < 120 && p.m_Vy != -15.0f) {
        lastVy = p.m_Vy;
        m_Sandbox.Frame();
        ++frame;
    }
    ASSERT_EQ(p.m_Vy, -15.0f) << "never thrown";
    EXPECT_GT(lastVy, 0.0f);                    // falling the frame before
    EXPECT_EQ(p.m_Box.m_Bottom, 440.0f);         // her feet on its top on that frame
    EXPECT_EQ(p.m_JumpFrames, p.m_JumpFramesMax + 2);
    EXPECT_EQ(p.m_MagicCooldown[0], 0);
    EXPECT_FALSE(p.m_OnGround);
    EXPECT_EQ(p.m_AnimState & ~1, POSE_JUMP);
    EXPECT_EQ(CountEffects(69), 1);
    // Up and away with nothing held: the next frame she is above it.
    m_Sandbox.Frame();
    EXPECT_LT(p.m_Box.m_Bottom, 430.0f);
    EXPECT_LT(p.m_Vy, -14.0f);
}

// The spring at (400, 400): box 380..420 both ways. Her half sizes 15 across, 30 up and down.
TEST_F(FloorTest, SpringsOfEveryFacingThrowHerTheirWay) {
    struct Case {
        const char* what;
        int facing;
        int gravity;
        float x, y;
        float vx, vy;  // after the hit; 0 where unchanged
        int moveLock;
        bool thrown;
    };
    const Case cases[] = {
        {"up, feet on its top", 8, 1, 400, 350, 0, -15, 0, true},
        {"up (0 reads as up)", 0, 1, 400, 350, 0, -15, 0, true},
        {"up, feet a pixel above", 8, 1, 400, 349, 0, 0, 0, false},
        {"up, beside it", 8, 1, 435, 350, 0, 0, 0, false},
        {"up, reversed, head within 2 of its underside", 8, -1, 400, 352, 0, -15, 0, true},
        {"up, reversed, head 3 off", 8, -1, 400, 353, 0, 0, 0, false},
        {"down, head 5 below its underside", 2, 1, 400, 455, 0, 15, 0, true},
        {"down, head 6 below", 2, 1, 400, 456, 0, 0, 0, false},
        {"down, reversed, feet 5 off its top", 2, -1, 400, 455, 0, 15, 0, true},
        {"right, her left on its right", 6, 1, 435, 400, 15, 0, 10, true},
        {"right, a pixel away", 6, 1, 436, 400, 0, 0, 0, false},
        {"right, only at the corner", 6, 1, 435, 350, 0, 0, 0, false},
        {"right, reversed", 6, -1, 435, 400, 15, 0, 10, true},
        {"left, her right on its left", 4, 1, 365, 400, -15, 0, 10, true},
        // Kept: the left-facing spring counts touching edges, so a corner touch throws her.
        {"left, only at the corner", 4, 1, 365, 350, -15, 0, 10, true},
        {"left, reversed", 4, -1, 365, 400, -15, 0, 10, true},
        {"facing 5: no spring at all", 5, 1, 400, 350, 0, 0, 0, false},
    };
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, 0, 15.0f, static_cast<float>(k.facing));
        PlaceHero(k.x, k.y);
        cRecordingPlayer& p = Hero();
        p.m_MoveLock = 0;
        p.m_JumpFrames = 0;
        g_SeCooldown[SE_ID_BANE] = 0;
        spring.Hit();
        EXPECT_EQ(p.m_Vx, k.vx) << k.what;
        EXPECT_EQ(p.m_Vy, k.vy) << k.what;
        EXPECT_EQ(p.m_MoveLock, k.moveLock) << k.what;
        EXPECT_EQ(spring.m_Facing, k.thrown ? 10 : 0) << k.what;
        EXPECT_EQ(g_SeCooldown[SE_ID_BANE] > 0, k.thrown) << k.what;
        // Thrown up or down, her jump's hold is over.
        EXPECT_EQ(p.m_JumpFrames == p.m_JumpFramesMax + 2, k.thrown && k.vy != 0.0f) << k.what;
        spring.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(FloorTest, SpringThrowsHerOffALadderAndReadiesAirBoundInWhicheverSlot) {
    struct Case {
        int facing;
        float x, y;
        int kinds[2];
        int cooldowns[2];   // after the throw, from 50 each
        int pose;           // her pose after, right-facing (the facing bit is hers)
    };
    const Case cases[] = {
        {8, 400, 350, {MAGIC_AIR_BOUND, MAGIC_NONE}, {0, 50}, POSE_JUMP},
        {8, 400, 350, {MAGIC_FIRE, MAGIC_AIR_BOUND}, {50, 1}, POSE_JUMP},
        {2, 400, 455, {MAGIC_AIR_BOUND, MAGIC_AIR_BOUND}, {0, 1}, POSE_JUMP},
        // Sideways: no refresh, and she falls off the ladder (the small form's pose when small).
        {6, 435, 400, {MAGIC_AIR_BOUND, MAGIC_NONE}, {50, 50}, POSE_FALL},
        {4, 365, 400, {MAGIC_MINIMUM, MAGIC_AIR_BOUND}, {50, 50}, POSE_SMALL_FALL},
    };
    for (const Case& k : cases) {
        auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, 0, 12.0f, static_cast<float>(k.facing));
        PlaceHero(k.x, k.y);
        cRecordingPlayer& p = Hero();
        p.m_OnLadder = 1;
        p.m_AnimState = POSE_LADDER_HOLD;  // its low bit reads as facing left
        for (int s = 0; s < 2; ++s) {
            p.m_MagicKind[s] = k.kinds[s];
            p.m_MagicCooldown[s] = 50;
        }
        p.m_ActiveSlot = 0;
        spring.Hit();
        EXPECT_EQ(p.m_OnLadder, 0) << k.facing;
        EXPECT_EQ(p.m_AnimState, k.pose + 1) << k.facing;
        EXPECT_EQ(p.m_MagicCooldown[0], k.cooldowns[0]) << k.facing;
        EXPECT_EQ(p.m_MagicCooldown[1], k.cooldowns[1]) << k.facing;
        spring.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(FloorTest, UpwardSpringKeepsHerShotAndAxePosesAndTurnsOthersToTheJump) {
    auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, 0, 15.0f, 8.0f);
    struct Case {
        int before, after;
    };
    for (const Case& k : {Case{POSE_SHOT, POSE_SHOT}, Case{POSE_SHOT + 1, POSE_SHOT + 1},
                          Case{POSE_AXE_CAST, POSE_AXE_CAST}, Case{POSE_AXE_RELEASE + 1, POSE_AXE_RELEASE + 1},
                          Case{POSE_RUN + 1, POSE_JUMP + 1}, Case{POSE_SWORD_3, POSE_JUMP}}) {
        PlaceHero(400.0f, 350.0f);
        Hero().m_AnimState = k.before;
        Hero().m_OnGround = 1;
        spring.Hit();
        EXPECT_EQ(Hero().m_AnimState, k.after) << k.before;
        EXPECT_EQ(Hero().m_OnGround, 0);
    }
}

// Objects: the spring at (400, 400) with speed 15, a 40 x 40 crate against each face.
TEST_F(FloorTest, SpringsThrowObjectsAndTheirPuffs) {
    struct Case {
        const char* what;
        int facing;
        float x, y, vx, vy;  // the crate
        bool onGrid;
        float thrownVx, thrownVy, thrownX, thrownY;  // afterwards; NaN: unchanged
        int puffAngle;                               // -1: no puff
    };
    const float same = NAN;
    const Case cases[] = {
        {"up, resting on it", 8, 400, 360, 0, 0, false, same, -12, same, 358, 16384},
        {"up, 2 px above", 8, 400, 358, 0, 0, false, same, -12, same, 356, 16384},
        {"up, 3 px above", 8, 400, 357, 0, 0, false, same, same, same, same, -1},
        {"up, a grid object stays", 8, 400, 360, 0, 0, true, same, same, same, same, -1},
        {"down, rising into it", 2, 400, 440, 0, -1, false, same, 12, same, 442, -16384},
        {"down, moving away at 3", 2, 400, 440, 0, 3, false, same, same, same, same, -1},
        {"right, coming at its face", 6, 440, 400, -1, 0, false, 9, same, 442, same, 32768},
        {"right, level only 3 px", 6, 440, 437, -1, 0, false, same, same, same, same, -1},
        {"left, coming at its face", 4, 360, 400, 1, 0, false, -9, same, 358, same, 32768},
    };
    for (const Case& k : cases) {
        auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, 0, 15.0f, static_cast<float>(k.facing));
        PlaceHero(1000.0f, 100.0f);
        cSandboxObject& crate = Crate(k.x, k.y, k.vx, k.vy);
        crate.m_OnGrid = k.onGrid;
        g_CharacterManager.ResetEffects();
        spring.Hit();
        auto expect = [&](float want, float before, float got, const char* field) {
            EXPECT_FLOAT_EQ(got, std::isnan(want) ? before : want) << k.what << ": " << field;
        };
        expect(k.thrownVx, k.vx, crate.m_Vx, "vx");
        expect(k.thrownVy, k.vy, crate.m_Vy, "vy");
        expect(k.thrownX, k.x, crate.m_X, "x");
        expect(k.thrownY, k.y, crate.m_Y, "y");
        const cEffectObject* puff = NewestEffect(69);
        EXPECT_EQ(puff != nullptr, k.puffAngle != -1) << k.what;
        if (puff) {
            EXPECT_EQ(puff->m_Angle, static_cast<float>(k.puffAngle)) << k.what;
        }
        spring.m_Dead = crate.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(FloorTest, SpringsDoNotThrowEachOtherNorLadders) {
    auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, 0, 15.0f, 8.0f);
    auto& other = Spawn<Bane>(61, 400.0f, 360.0f, 0, 15.0f, 8.0f);
    auto& ladder = Spawn<Hasigo>(150, 400.0f, 360.0f, 0, 0.0f);
    other.m_OnGrid = ladder.m_OnGrid = 0;
    PlaceHero(1000.0f, 100.0f);
    spring.Hit();
    EXPECT_EQ(other.m_Vy, 0.0f);
    EXPECT_EQ(ladder.m_Vy, 0.0f);
    EXPECT_EQ(spring.m_Facing, 0);
}

TEST_F(FloorTest, SpringSquashPlaysTwelveDrawsInItsColourAndFacing) {
    struct Case {
        int colour;
        int facing;
        float column;  // -1: not drawn
        int angle;
    };
    const Case cases[] = {{0, 8, 40, 0},       {1, 2, 160, 32768}, {2, 4, 280, -16384},
                          {0, 6, 40, 16384},   {0, 0, 40, 0},      {3, 8, -1, 0}};
    for (const Case& k : cases) {
        auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, k.colour, 15.0f, static_cast<float>(k.facing));
        std::vector<stDrawRequest> drawn = DrawnBy(spring);
        if (k.column < 0) {
            EXPECT_TRUE(drawn.empty());
        } else {
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].m_Source.x, k.column);
            EXPECT_EQ(drawn[0].m_Source.y, 80.0f);
            EXPECT_EQ(drawn[0].m_Angle, k.angle);
            EXPECT_EQ(drawn[0].m_Priority, 40267);
        }
        spring.Bounce();
        // The draw pass counts 1..11 with the squash, then the 12th draw is at rest again.
        for (int t = 1; t <= 13; ++t) {
            drawn = DrawnBy(spring);
            const int frame = t <= 11 ? t / 4 : 0;
            if (k.column >= 0) {
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(drawn[0].m_Source.x, k.column + 40.0f * static_cast<float>(frame)) << k.colour << " " << t;
            }
            EXPECT_EQ(spring.m_Facing, t <= 11 ? 10 : 0) << t;
        }
        spring.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(FloorTest, ASpringOfAnUnknownColourIsUnseenButThrows) {
    auto& spring = Spawn<Bane>(61, 400.0f, 400.0f, 3, 15.0f, 8.0f);
    PlaceHero(400.0f, 350.0f);
    spring.Hit();
    EXPECT_EQ(Hero().m_Vy, -15.0f);
    EXPECT_TRUE(DrawnBy(spring).empty());
}

// ---- Ring bumper ----

// The ring at (400, 400), 80 across, throw speed 10.
TEST_F(FloorTest, RingThrowsHerAwayFromItsCentreAndOffALadder) {
    auto& ring = Spawn<UkiwaBound>(125, 400.0f, 400.0f, 1, 0.0f, 80.0f, 10.0f);
    EXPECT_EQ(ring.m_HalfX, 40.0f);
    // From above-left: 40 left, 30 up, 50 from the centre (her reach 14 + 40).
    PlaceHero(360.0f, 370.0f);
    cRecordingPlayer& p = Hero();
    p.m_OnLadder = 1;
    p.m_AnimState = POSE_CLIMB_UP;
    p.m_JumpFrames = 0;
    ring.Hit();
    EXPECT_NEAR(p.m_Vx, -8.0f, 0.01f);
    EXPECT_NEAR(p.m_Vy, 0.8f * -6.0f, 0.01f);
    EXPECT_EQ(p.m_OnLadder, 0);
    EXPECT_EQ(p.m_AnimState, POSE_JUMP);
    EXPECT_EQ(p.m_ActionLock, 6);
    EXPECT_EQ(p.m_JumpFrames, p.m_JumpFramesMax + 2);
    EXPECT_EQ(CountEffects(69), 1);
    EXPECT_EQ(CountEffects(57), 14);
    const cEffectObject* puff = NewestEffect(69);
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(puff->m_X, 400.0f - 32.0f, 0.01f);  // on its rim toward her
    EXPECT_NEAR(puff->m_Y, 400.0f - 24.0f, 0.01f);
    for (const auto& e : g_CharacterManager.m_Effects) {
        if (!e->m_Active || e->m_Kind != 57) continue;
        EXPECT_GE(e->m_Value, 13.0f);
        EXPECT_LE(e->m_Value, 22.0f);
    }
    EXPECT_EQ(ring.m_HalfX, 40.0f);
    EXPECT_EQ(ring.m_Radius, 40.0f);
}

TEST_F(FloorTest, RingReachesHerWithinBothRadiiAndNotInTheReturnFlight) {
    struct Case {
        const char* what;
        float x, y;
        bool returning, onGround;
        bool thrown;
    };
    const Case cases[] = {
        {"54 px right", 454, 400, false, true, true},
        {"55 px right", 455, 400, false, true, false},
        {"in the return flight", 420, 400, true, true, false},
        {"on the ground: her hold stays", 430, 400, false, true, true},
    };
    for (const Case& k : cases) {
        auto& ring = Spawn<UkiwaBound>(125, 400.0f, 400.0f, 1, 0.0f, 80.0f, 10.0f);
        PlaceHero(k.x, k.y);
        cRecordingPlayer& p = Hero();
        p.m_Returning = k.returning;
        p.m_OnGround = k.onGround;
        p.m_JumpFrames = 3;
        ring.Hit();
        EXPECT_EQ(p.m_Vx != 0.0f, k.thrown) << k.what;
        if (k.thrown) {
            EXPECT_NEAR(p.m_Vx, 10.0f, 0.01f) << k.what;
        }
        EXPECT_EQ(p.m_JumpFrames, 3) << k.what;
        ring.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(FloorTest, RingFallsAndRollsInMode0AndStaysInMode1) {
    PlaceHero(1000.0f, 100.0f);
    auto& falling = Spawn<UkiwaBound>(125, 200.0f, 200.0f, 0, 0.5f, 60.0f, 10.0f);
    auto& fixed = Spawn<UkiwaBound>(125, 600.0f, 200.0f, 1, 2.0f, 60.0f, 10.0f);
    for (int f = 0; f < 100; ++f) ObjectFrame();
    EXPECT_EQ(fixed.m_X, 600.0f);
    EXPECT_EQ(fixed.m_Y, 200.0f);
    EXPECT_EQ(fixed.m_DrawAngle, 100 * 400);  // 200 x its spin each frame
    for (int f = 0; f < 500; ++f) ObjectFrame();
    // The falling one bounces to rest on the floor (top 440), rolling at its spin speed.
    EXPECT_EQ(falling.m_Y, 440.0f - 30.0f);
    EXPECT_EQ(falling.m_Vy, 0.0f);
    EXPECT_GT(falling.m_X, 400.0f);
    EXPECT_EQ(falling.m_AnimFrame, 0);
    EXPECT_EQ(falling.m_NoCollide, 0);
    EXPECT_EQ(fixed.m_AnimFrame, 1);
    EXPECT_EQ(fixed.m_OnGrid, 1);
    EXPECT_EQ(fixed.m_PassThroughTops, 1);
    const std::vector<stDrawRequest> drawn = DrawnBy(fixed);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_Frame, 1);
    EXPECT_FLOAT_EQ(drawn[0].m_ScaleX, 60.0f / 160.0f);
    EXPECT_EQ(drawn[0].m_Angle, fixed.m_DrawAngle);
}

TEST_F(FloorTest, RingSpinStaysWithinATurnOverALongStay) {
    auto& ring = Spawn<UkiwaBound>(125, 600.0f, 200.0f, 1, 1000.0f, 60.0f, 10.0f);
    for (int f = 0; f < 20000; ++f) ring.Move();
    EXPECT_GE(ring.m_DrawAngle, 0);
    EXPECT_LT(ring.m_DrawAngle, 65536);
    EXPECT_EQ(ring.m_DrawAngle, static_cast<int>((20000LL * 200000LL) & 0xFFFF));
}

// ---- Ladders ----

TEST_F(FloorTest, EveryLadderReportsTheLadderKindAndIsClimbable) {
    for (int id : {150, 157, 158}) {
        g_CharacterManager.SpawnObject(id, 300.0f, 300.0f, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        const cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects.back();
        EXPECT_EQ(o.m_Kind, OBJECT_KIND_LADDER) << id;
        EXPECT_EQ(o.m_Ladder, 1) << id;
        EXPECT_EQ(o.m_SolidBlock, 0) << id;
        EXPECT_EQ(o.m_Springable, 0) << id;
        EXPECT_EQ(o.m_AlwaysActive, id == 158 ? 1 : 0) << id;
    }
}

// A plain ladder in a room: she holds up beside it and climbs.
TEST_F(FloorTest, SheClimbsAPlainLadderColumn) {
    std::vector<std::string> rows(11, "#..........H.................#");
    for (size_t r = 0; r < 6; ++r) rows[r] = "";
    rows[8] = "#.........@H.................#";
    LoadRoom(Room("legend H object 150\n", rows));
    cRecordingPlayer& p = Hero();
    m_Sandbox.Frames(30);
    ASSERT_TRUE(p.m_OnGround);
    for (int f = 0; f < 8; ++f) m_Sandbox.Frame({BTN_RIGHT});
    const float before = p.m_Y;
    m_Sandbox.Frames(20, {BTN_UP});
    EXPECT_EQ(p.m_OnLadder, 1);
    EXPECT_LT(p.m_Y, before - 40.0f);
    const std::vector<stDrawRequest> drawn = DrawnBy(*g_CharacterManager.m_StageObjects.front());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_Source.x, 440.0f);
    EXPECT_EQ(drawn[0].m_Source.y, 320.0f);
}

class MovingLadderTest : public FloorTest {
protected:
    // A ladder 2 tiles below its top at (400, 200), 4 px per frame, with a start piece under
    // its top tile turning it right.
    Hasigo_Move* m_Ladder = nullptr;
    void SetUp() override {
        FloorTest::SetUp();
        m_Ladder = &Spawn<Hasigo_Move>(157, 400.0f, 200.0f, 0, 0.0f, 2.0f, 0.0f, 0, 4);
        RailPiece(400.0f, 200.0f, OBJECT_KIND_RAIL_START, LINEDIR_RIGHT);
    }
    // She holds the ladder, a tile below its top.
    void Grab() {
        PlaceHero(400.0f, 250.0f);
        Hero().m_OnLadder = 1;
        Hero().m_AnimState = POSE_LADDER_HOLD;
    }
};

TEST_F(MovingLadderTest, WaitsUntilClimbedThenRunsWithHer) {
    PlaceHero(1000.0f, 410.0f);
    for (int f = 0; f < 10; ++f) ObjectFrame();
    EXPECT_EQ(m_Ladder->m_X, 400.0f);
    EXPECT_EQ(m_Ladder->m_Running, 0);
    // Box: one tile wide, from its top tile two tiles down.
    EXPECT_EQ(m_Ladder->m_BoxTop, 180.0f);
    EXPECT_EQ(m_Ladder->m_BoxBottom, 300.0f);

    Grab();
    ObjectFrame();
    EXPECT_EQ(m_Ladder->m_Running, 1);
    EXPECT_EQ(m_Ladder->m_Mode, LINEDIR_RIGHT);
    EXPECT_EQ(m_Ladder->m_Grabbed, 1);
    for (int f = 1; f <= 10; ++f) {
        ObjectFrame();
        EXPECT_EQ(m_Ladder->m_X, 400.0f + 4.0f * static_cast<float>(f));
        EXPECT_EQ(Hero().m_X, m_Ladder->m_X);
        EXPECT_EQ(Hero().m_Y, 250.0f);
    }
    // She lets go: it runs on without her.
    Hero().m_OnLadder = 0;
    ObjectFrame();
    EXPECT_EQ(m_Ladder->m_Grabbed, 0);
    for (int f = 0; f < 5; ++f) ObjectFrame();
    EXPECT_EQ(m_Ladder->m_X, 400.0f + 4.0f * 16.0f);
    EXPECT_EQ(Hero().m_X, 400.0f + 4.0f * 11.0f);
}

// Corner 9 at (560, 200) turns it down, corner 1 at (560, 360) right again. Pieces steer it
// from a step away and do not put it on the rail, so it runs one step beside it.
TEST_F(MovingLadderTest, FollowsTheRailRoundItsCorners) {
    RailPiece(560.0f, 200.0f, OBJECT_KIND_RAIL_PIECE, LINEDIR_CORNER_9);
    RailPiece(560.0f, 360.0f, OBJECT_KIND_RAIL_PIECE, LINEDIR_CORNER_1);
    Grab();
    std::vector<std::string> trace;
    ObjectFrame();
    for (int f = 0; f < 90; ++f) {
        const float x = m_Ladder->m_X, y = m_Ladder->m_Y, hx = Hero().m_X, hy = Hero().m_Y;
        ObjectFrame();
        trace.push_back(std::to_string(static_cast<int>(m_Ladder->m_X)) + "," + std::to_string(static_cast<int>(m_Ladder->m_Y)));
        // She moves with it step for step.
        EXPECT_EQ(Hero().m_X - hx, m_Ladder->m_X - x);
        EXPECT_EQ(Hero().m_Y - hy, m_Ladder->m_Y - y);
    }
    // Right to x 556, down to y 356, then right.
    EXPECT_EQ(trace[38], "556,200");
    EXPECT_EQ(trace[39], "556,204");
    EXPECT_EQ(trace[77], "556,356");
    EXPECT_EQ(trace[78], "560,356");
    EXPECT_EQ(trace[89], "604,356");
}

TEST_F(MovingLadderTest, AMarkedRailPieceDoesNotTurnItUntilAStartClearsTheMarks) {
    cSandboxObject& corner = RailPiece(440.0f, 200.0f, OBJECT_KIND_RAIL_PIECE, LINEDIR_CORNER_9);
    corner.m_ParamA = 1.0f;
    Grab();
    ObjectFrame();  // starting clears every mark
    EXPECT_EQ(corner.m_ParamA, 0.0f);
    // Past the start piece, which clears them too, two corners are marked.
    ObjectFrame();
    ObjectFrame();
    corner.m_ParamA = 1.0f;
    RailPiece(480.0f, 200.0f, OBJECT_KIND_RAIL_PIECE, LINEDIR_CORNER_9).m_ParamA = 1.0f;
    for (int f = 0; f < 30; ++f) ObjectFrame();
    EXPECT_EQ(m_Ladder->m_Mode, LINEDIR_RIGHT);
    EXPECT_EQ(m_Ladder->m_Y, 200.0f);
}

TEST_F(MovingLadderTest, SideWallsHoldHerUnlessPressedOnTheSideOfTravel) {
    struct Case {
        const char* what;
        bool wall, wallLeft, wallRight, crushed;
        float dx;
    };
    const Case cases[] = {
        {"no wall", false, false, false, false, 4},
        {"a wall behind her", true, true, false, false, 0},
        {"pressed on the wall ahead", true, false, true, false, 4},
        {"crushed", true, false, false, true, 4},
    };
    Grab();
    ObjectFrame();
    for (const Case& k : cases) {
        cRecordingPlayer& p = Hero();
        const float before = p.m_X;
        p.m_WallContact = k.wall;
        p.m_WallLeft = k.wallLeft;
        p.m_WallRight = k.wallRight;
        p.m_Crushed = k.crushed;
        m_Ladder->Move();
        EXPECT_EQ(p.m_X - before, k.dx) << k.what;
        EXPECT_EQ(p.m_Crushed, 0) << k.what;
        // Her x kept with the ladder's for the climbing test.
        p.m_X = m_Ladder->m_X;
        p.m_WallContact = p.m_WallLeft = p.m_WallRight = 0;
        m_Ladder->Hit();
    }
}

TEST_F(MovingLadderTest, SlowMotionHalvesHerStepAndTheReturnFlightSendsItHome) {
    Grab();
    ObjectFrame();
    g_SlowFrames = 10;
    const float before = Hero().m_X;
    m_Ladder->Move();
    EXPECT_EQ(Hero().m_X - before, 2.0f);
    g_SlowFrames = 0;
    for (int f = 0; f < 5; ++f) ObjectFrame();
    ASSERT_GT(m_Ladder->m_X, 400.0f);
    Hero().m_Returning = 1;
    Hero().m_OnLadder = 0;
    ObjectFrame();
    EXPECT_EQ(m_Ladder->m_X, 400.0f);
    EXPECT_EQ(m_Ladder->m_Y, 200.0f);
    EXPECT_EQ(m_Ladder->m_Mode, LINEDIR_STOP);
    EXPECT_EQ(m_Ladder->m_Running, 0);
}

TEST_F(MovingLadderTest, ItsBoxAndCellsFollowItsLengthAndGravity) {
    auto& ladder = Spawn<Hasigo_Move>(157, 600.0f, 200.0f, 0, 0.0f, 0.0f);
    ladder.Move();
    EXPECT_EQ(ladder.m_BoxBottom, 220.0f);  // 0 until the first draw
    std::vector<stDrawRequest> drawn = DrawnBy(ladder);
    EXPECT_EQ(ladder.m_ParamA, 4.0f);
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].m_Destination.y, 180.0f + 40.0f * static_cast<float>(i));
        EXPECT_EQ(drawn[i].m_Source.x, 440.0f);
    }
    ladder.Move();
    EXPECT_EQ(ladder.m_BoxTop, 180.0f);
    EXPECT_EQ(ladder.m_BoxBottom, 380.0f);
    g_GravitySign = -1;
    ladder.Move();
    EXPECT_EQ(ladder.m_BoxTop, 380.0f);
    EXPECT_EQ(ladder.m_BoxBottom, 180.0f);
    EXPECT_EQ(ladder.m_BoxLeft, 580.0f);
    EXPECT_EQ(ladder.m_BoxRight, 620.0f);
}

// Climbing it: her box over its box, edges counting up and down but not at the sides.
TEST_F(MovingLadderTest, ItStartsOnlyForAClimberOverIt) {
    struct Case {
        const char* what;
        int gravity;
        float x, y;
        bool onLadder, starts;
    };
    // Its box 380..420 across, 180..300 down.
    const Case cases[] = {
        {"on it", 1, 400, 250, true, true},
        {"not on a ladder", 1, 400, 250, false, false},
        {"feet on its top", 1, 400, 150, true, true},
        {"just above", 1, 400, 149, true, false},
        {"head on its foot", 1, 400, 330, true, true},
        {"sides touching", 1, 435, 250, true, false},
        {"reversed, on it", -1, 400, 250, true, true},
        {"reversed, head on its top", -1, 400, 150, true, true},
        {"reversed, just above", -1, 400, 149, true, false},
    };
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        auto& ladder = Spawn<Hasigo_Move>(157, 400.0f, 200.0f, 0, 0.0f, 2.0f, 0.0f, 0, 4);
        ladder.Move();
        PlaceHero(k.x, k.y);
        Hero().m_OnLadder = k.onLadder;
        ladder.Hit();
        EXPECT_EQ(ladder.m_Running == 1, k.starts) << k.what;
        ladder.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

// Travel time 60 to the right, at (400, 200).
class AcceleratingLadderTest : public FloorTest {
protected:
    Hasigo_Kasoku* m_Ladder = nullptr;
    void SetUp() override {
        FloorTest::SetUp();
        m_Ladder = &Spawn<Hasigo_Kasoku>(158, 400.0f, 200.0f, 0, 0.0f, 0.0f, 60.0f, 1);
        PlaceHero(400.0f, 210.0f);
        Hero().m_OnLadder = 1;
    }
};

TEST_F(AcceleratingLadderTest, ReachesTenAfterFiftyFramesAndStopsAtItsTime) {
    ObjectFrame();  // she climbs it: it starts
    ASSERT_EQ(m_Ladder->m_Mode, 1);
    std::vector<float> speeds;
    float travelled = 0.0f;
    for (int f = 1; f <= 70; ++f) {
        const float x = m_Ladder->m_X, heroX = Hero().m_X;
        ObjectFrame();
        speeds.push_back(m_Ladder->m_Vx);
        travelled += m_Ladder->m_X - x;
        if (f <= 60) {
            EXPECT_FLOAT_EQ(Hero().m_X - heroX, m_Ladder->m_X - x) << f;
        }
        EXPECT_EQ(m_Ladder->m_Mode, f < 60 ? 1 : 2) << f;
    }
    EXPECT_NEAR(speeds[0], 0.2f, 1e-5f);
    EXPECT_NEAR(speeds[24], 5.0f, 1e-4f);
    EXPECT_NEAR(speeds[49], 10.0f, 1e-4f);
    for (int f = 51; f < 60; ++f) EXPECT_EQ(speeds[static_cast<size_t>(f - 1)], 10.0f) << f;
    for (int f = 61; f <= 70; ++f) EXPECT_EQ(speeds[static_cast<size_t>(f - 1)], 0.0f) << f;
    // 0.2 + 0.4 + ... + 10 over the first 50 frames, then 10 more frames at 10.
    EXPECT_NEAR(travelled, 355.0f, 0.01f);
    EXPECT_EQ(m_Ladder->m_Y, 200.0f);
    // Stopped, it stays even when she climbs it again; only the return flight sends it home.
    Hero().m_OnLadder = 1;
    for (int f = 0; f < 10; ++f) ObjectFrame();
    EXPECT_NEAR(m_Ladder->m_X, 755.0f, 0.01f);
    Hero().m_Returning = 1;
    ObjectFrame();
    EXPECT_EQ(m_Ladder->m_X, 400.0f);
    EXPECT_EQ(m_Ladder->m_Mode, 0);
    EXPECT_EQ(m_Ladder->m_Running, 0);
}

TEST_F(AcceleratingLadderTest, DrawsATrackOfWhatItCovers) {
    m_Ladder->Move();
    std::vector<stDrawRequest> drawn = DrawnBy(*m_Ladder);
    // Two ladder cells (length 1), the track, its two end wheels, the gear.
    ASSERT_EQ(drawn.size(), 6u);
    const stDrawRequest& track = drawn[2];
    EXPECT_EQ(track.m_Frame, 5);
    EXPECT_FLOAT_EQ(track.m_ScaleX, 350.0f);
    EXPECT_FLOAT_EQ(track.m_ScaleY, 0.5f);
    EXPECT_FLOAT_EQ(track.m_X, 400.0f + 175.0f);
    EXPECT_FLOAT_EQ(track.m_Y, 160.0f);
    EXPECT_FLOAT_EQ(drawn[3].m_X, 400.0f);
    EXPECT_FLOAT_EQ(drawn[4].m_X, 750.0f);
    EXPECT_EQ(drawn[5].m_Angle, 0);  // the gear turns only while it moves

    struct Case {
        float frames, length;
    };
    for (const Case& k : {Case{0, 0}, Case{30, 90}, Case{50, 250}, Case{60, 350}, Case{180, 1550}})
        EXPECT_FLOAT_EQ(Hasigo_Kasoku::TrackLength(k.frames), k.length) << k.frames;

    // Travel time 0 reads as 180 once it is waiting; length 0 as four tiles.
    auto& other = Spawn<Hasigo_Kasoku>(158, 800.0f, 200.0f, 0, 0.0f, 16384.0f, 0.0f, 0);
    other.Move();
    EXPECT_EQ(other.m_ParamB, 180.0f);
    drawn = DrawnBy(other);
    EXPECT_EQ(other.m_MapInt[4], 4);
    EXPECT_EQ(drawn.size(), 5u + 4u);
    EXPECT_FLOAT_EQ(drawn[5].m_Y, 160.0f + 775.0f);  // straight down
}

TEST_F(AcceleratingLadderTest, SheFollowsItInTheAirWithHerOwnPush) {
    ObjectFrame();
    struct Case {
        int button;
        float vx;
    };
    for (const Case& k : {Case{-1, 0.0f}, Case{BTN_RIGHT, 3.0f}, Case{BTN_LEFT, -3.0f}}) {
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        if (k.button >= 0) g_ButtonHold[k.button] = 1;
        Hero().m_Airborne = 1;
        Hero().m_Vy = 0.0f;
        m_Ladder->Move();
        EXPECT_FLOAT_EQ(Hero().m_Vx, m_Ladder->m_Vx + k.vx) << k.button;
        EXPECT_EQ(Hero().m_Vy, 0.0f);  // straight along x: no vertical part
    }
    std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
}

}  // namespace floor_test
