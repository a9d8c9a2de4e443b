// Water: the in-water flags it gives the heroine, objects, bullets, shots and effects; the
// inside test's margins; the entry splash and its quiet stage start; the air meter; the
// water-hover surface; the current and the tide; whole-stage water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GimmickKit.h"
#include "framework/draw/DrawQueue.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "game/GameHooks.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/Water.h"
#include "sprites/EffectHost.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/PlayerSandbox.h"

namespace {

using testsupport::cPlayerSandbox;
using testsupport::cRecordingPlayer;

using gimmickkit::CountEffects;

// The water, the heroine and the pools, driven one operation at a time.
class WaterTest : public ::testing::Test {
protected:
    cRecordingPlayer m_Heroine;

    void SetUp() override {
        g_CharacterManager.CreatePools();
        SetPlayerBase(&m_Heroine);
        g_MapWidthPx = g_MapHeightPx = 4000;
        g_GravitySign = 1;
        g_StageScene.m_StateFrames = 10;
        m_Heroine.m_HalfH = 27;
    }
    void TearDown() override { SetPlayerBase(nullptr); }

    // A box placed at (x, y), width x depth tiles, already past its first Hit (sized).
    Water& AddWater(float x, float y, int width, int depth, bool wholeStage = false) {
        auto w = std::make_unique<Water>();
        Water& ref = *w;
        ref.SetPosition(x, y);
        ref.m_Mode = width;
        ref.m_Vx = static_cast<float>(depth);
        ref.m_ParamA = wholeStage ? 1.0f : 0.0f;
        ref.m_Active = 1;
        g_CharacterManager.m_StageObjects.push_back(std::move(w));
        ref.Hit();
        ref.Hit();
        ClearHeroine();
        return ref;
    }

    // Her position at the end of the last frame and now, out of the water.
    void PlaceHeroine(float x, float y) {
        m_Heroine.m_X = m_Heroine.m_PrevX = x;
        m_Heroine.m_Y = m_Heroine.m_PrevY = y;
        m_Heroine.UpdateHitBox();
        ClearHeroine();
    }
    void ClearHeroine() {
        m_Heroine.m_InWater = 0;
        m_Heroine.m_WaterFrames = 0;
        m_Heroine.m_OnWaterSurface = 0;
        g_CharacterManager.ResetEffects();
    }
};

// Placed at (220, 220), 5 x 3 tiles: left 200, right 420, top 200, bottom 340.
TEST_F(WaterTest, BoxFromPlacementSizeAppliesFromTheSecondFrame) {
    auto w = std::make_unique<Water>();
    w->SetPosition(220, 220);
    w->m_Mode = 5;
    w->m_Vx = 3;
    w->Hit();
    EXPECT_EQ(w->m_BoxLeft, 200.0f);
    EXPECT_EQ(w->m_BoxRight, 260.0f);  // the first frame still 40 x 40
    EXPECT_EQ(w->m_BoxBottom, 260.0f);
    w->Hit();
    EXPECT_EQ(w->m_BoxTop, 200.0f);
    EXPECT_EQ(w->m_BoxRight, 420.0f);
    EXPECT_EQ(w->m_BoxBottom, 340.0f);

    // Down to the map's foot: 200 px below it. A tide past the bottom: an empty box.
    g_MapHeightPx = 300;
    w->Hit();
    EXPECT_EQ(w->m_BoxBottom, 500.0f);
    g_MapHeightPx = 4000;
    w->m_TideOffset = -200.0f;
    w->Hit();
    EXPECT_EQ(w->m_BoxTop, w->m_BoxBottom);
}

TEST_F(WaterTest, HeroineInsideWithMarginsOf15And13Px) {
    AddWater(220, 220, 5, 3);
    struct Case {
        int gravity;
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {1, 186, 270, true},  {1, 185, 270, false},  // 15 px beyond the left side
        {1, 434, 270, true},  {1, 435, 270, false},  // and the right
        {1, 300, 188, true},  {1, 300, 187, false},  // 13 px above the top
        {1, 300, 352, true},  {1, 300, 353, false},  // and below the bottom
        // Reversed gravity: her centre 8 px up must lie strictly between top and bottom.
        {-1, 186, 270, true}, {-1, 185, 270, false}, {-1, 300, 209, true},
        {-1, 300, 208, false}, {-1, 300, 347, true}, {-1, 300, 348, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gravity " << c.gravity << " at " << c.x << ", " << c.y);
        g_GravitySign = c.gravity;
        PlaceHeroine(c.x, c.y);
        g_CharacterManager.HitPass();
        EXPECT_EQ(m_Heroine.m_InWater, c.inside ? 1 : 0);
        EXPECT_EQ(m_Heroine.m_WaterFrames, c.inside ? 1 : 0);
    }
}

TEST_F(WaterTest, ExitSideRecordedForTheExitSplash) {
    AddWater(220, 220, 10, 10);  // left 200, right 620, top 200, bottom 620
    struct Case {
        float x, y;
        int angle;
    };
    // A later rule wins: the right side over the top in the corner.
    const Case cases[] = {{400, 220, 0}, {400, 600, 32768}, {210, 400, 49152}, {610, 400, 16384},
                          {610, 220, 16384}, {400, 400, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        PlaceHeroine(c.x, c.y);
        g_CharacterManager.HitPass();
        EXPECT_EQ(m_Heroine.m_WaterAngle, c.angle);  // the middle keeps the last value
    }
}

TEST_F(WaterTest, EntrySplashRingAndSoundWaitForTheStageToRun) {
    AddWater(220, 220, 5, 3);
    struct Case {
        int stateFrames;
        float vy;
        int waterFrames;
        int drops, rings, cooldown;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},  // the stage's first frames: nothing
        {2, 8, 0, 0, 0, 0},
        {3, 0, 0, 0, 1, 6},  // ring and sound from the third frame
        {6, 0, 0, 5, 1, 6},  // drops from the sixth: 2 + 3 when she is slow
        {6, 8, 0, 7, 1, 6},  // 8 x 0.5 + 3
        {6, 8, 3, 7, 0, 0},  // back in within 3 frames of leaving: drops only
        {6, 8, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state frames " << c.stateFrames << " vy " << c.vy << " water frames "
                                        << c.waterFrames);
        PlaceHeroine(300, 195);
        m_Heroine.m_Vy = c.vy;
        m_Heroine.m_WaterFrames = c.waterFrames;
        g_StageScene.m_StateFrames = c.stateFrames;
        g_SeCooldown[52] = 0;
        g_CharacterManager.HitPass();
        EXPECT_EQ(CountEffects(153), c.drops);
        EXPECT_EQ(CountEffects(155), c.rings);
        EXPECT_EQ(g_SeCooldown[52], c.cooldown);
    }
    // Already in water from another box this frame: no second splash.
    PlaceHeroine(300, 195);
    m_Heroine.m_InWater = 1;
    g_CharacterManager.HitPass();
    EXPECT_EQ(CountEffects(153) + CountEffects(155), 0);
}

TEST_F(WaterTest, BoxSelectsTheUnderwaterLayerOnce) {
    AddWater(220, 220, 5, 3);
    PlaceHeroine(300, 300);
    g_BgmManager.m_SelectedLayer = 0;
    g_CharacterManager.HitPass();
    EXPECT_EQ(g_BgmManager.m_SelectedLayer, 1);
    PlaceHeroine(100, 100);  // outside: the box leaves the layer to her exit
    g_CharacterManager.HitPass();
    EXPECT_EQ(g_BgmManager.m_SelectedLayer, 1);
}

// Hover cases: where she was (feet = y + 27), her speed, where she is now.
TEST_F(WaterTest, HoverStandsOnTheSurfaceFromAbove) {
    AddWater(220, 220, 5, 3);  // top 200, bottom 340
    struct Case {
        int gravity;
        float prevY, vy, y;
        bool stands;
        float standY;
    };
    const Case cases[] = {
        {1, 168, 5, 173, true, 173},    // feet 5 px above, now 0 below
        {1, 168, 30, 198, true, 173},   // a fall of 30 px in one frame still lands
        {1, 168, 2, 170, false, 0},     // not down to the surface yet
        {1, 195, -3, 192, false, 0},    // coming up from inside: in water instead
        {-1, 352, -10, 342, true, 347}, // upside down on the surface 20 px above the bottom
        {-1, 352, -2, 350, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gravity " << c.gravity << " prev y " << c.prevY << " vy " << c.vy);
        g_GravitySign = c.gravity;
        PlaceHeroine(300, c.prevY);
        m_Heroine.m_Y = c.y;
        m_Heroine.m_Vy = c.vy;
        m_Heroine.UpdateHitBox();
        m_Heroine.m_MagicKind[0] = MAGIC_WATER_HOVER;
        m_Heroine.m_ActiveSlot = 0;
        m_Heroine.m_AnimState = POSE_WALK + 1;
        m_Heroine.m_WaterHoverFrames = 0;
        m_Heroine.m_OnGround = 0;
        g_CharacterManager.HitPass();
        EXPECT_EQ(m_Heroine.m_OnWaterSurface, c.stands ? 1 : 0);
        if (c.stands) {
            EXPECT_EQ(m_Heroine.m_Y, c.standY);
            EXPECT_EQ(m_Heroine.m_OnGround, 1);
            EXPECT_EQ(m_Heroine.m_Vy, 0.0f);
            EXPECT_EQ(m_Heroine.m_InWater, 0);
            EXPECT_EQ(m_Heroine.m_AnimState, POSE_FALL + 1);
            EXPECT_EQ(m_Heroine.m_WaterHoverFrames, 60);
        }
    }
    // Without the magic in the active slot she goes in.
    g_GravitySign = 1;
    PlaceHeroine(300, 190);
    m_Heroine.m_Y = 220;
    m_Heroine.m_Vy = 30;
    m_Heroine.UpdateHitBox();
    m_Heroine.m_ActiveSlot = 1;
    g_CharacterManager.HitPass();
    EXPECT_EQ(m_Heroine.m_OnWaterSurface, 0);
    EXPECT_EQ(m_Heroine.m_InWater, 1);
}

TEST_F(WaterTest, CurrentPushesSidewaysOnlyAwayFromWalls) {
    Water& w = AddWater(220, 220, 5, 3);
    w.m_MapInt[6] = 2;
    w.m_MapInt[3] = 8192;  // down and to the right
    const float step = 2.0f * objmath::Cos(8192);
    struct Case {
        float x, y;
        bool wall;
        float dx, dy;
    };
    const Case cases[] = {
        {300, 300, false, step, step},
        {300, 300, true, 0, step},  // against a wall: down only
        {300, 186, false, step, step},  // 15 px above the top still counts
        {300, 185, false, 0, 0},
        {200, 300, false, 0, 0},  // on the side: outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " wall " << c.wall);
        PlaceHeroine(c.x, c.y);
        m_Heroine.m_WallContact = c.wall;
        w.Move();
        EXPECT_FLOAT_EQ(m_Heroine.m_X, c.x + c.dx);
        EXPECT_FLOAT_EQ(m_Heroine.m_Y, c.y + c.dy);
        EXPECT_FLOAT_EQ(m_Heroine.m_Box.m_Left, m_Heroine.m_X - 15.0f);  // the box follows
    }
}

TEST_F(WaterTest, TideWaitsThenSwingsBetweenItsTargets) {
    Water& w = AddWater(220, 220, 5, 3);
    w.m_MapInt[1] = 10;
    w.m_MapInt[2] = -4;
    std::vector<std::pair<int, int>> flips;  // (frame, phase after)
    for (int frame = 1; frame <= 400; ++frame) {
        ++w.m_Timer;  // what the activation pass counts
        const int phase = w.m_TidePhase;
        w.Move();
        if (w.m_TidePhase != phase) flips.push_back({frame, w.m_TidePhase});
        w.Hit();
        EXPECT_EQ(w.m_BoxTop, 200.0f - w.m_TideOffset);
    }
    // 120 frames of rest, then 0.5 px a frame until within 1 px of the target: up to 9, then
    // 120 frames later down to -3.
    ASSERT_GE(flips.size(), 2u);
    EXPECT_EQ(flips[0], std::make_pair(137, 1));
    EXPECT_EQ(flips[1], std::make_pair(137 + 120 + 23, 0));

    // A target of 0 halts it in its phase.
    Water& still = AddWater(1000, 220, 5, 3);
    still.m_MapInt[1] = 0;
    still.m_MapInt[2] = 30;
    still.m_Timer = 500;
    for (int i = 0; i < 100; ++i) still.Move();
    EXPECT_EQ(still.m_TideOffset, 0.0f);
    EXPECT_EQ(still.m_TidePhase, 0);
}

TEST_F(WaterTest, BoxFlagsWhatLiesStrictlyInside) {
    AddWater(220, 220, 5, 3);  // 200 < x < 420, 200 < y < 340
    CharacterManager& cm = g_CharacterManager;
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{201, 300, true}, {200, 300, false}, {419, 339, true}, {420, 300, false}, {300, 340, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        auto o = std::make_unique<cEnemyObjectBase>();
        o->SetPosition(c.x, c.y);
        o->m_Active = 1;
        o->m_WaterFrames = -5;  // frames out of water count down; the contacts' reset makes it 0
        cEnemyObjectBase& obj = *o;
        cm.m_StageObjects.push_back(std::move(o));
        EnemyBullet& b = *cm.m_EnemyBullets[0];
        b.m_Active = 1;
        b.SetPosition(c.x, c.y);
        b.m_InWater = 0;
        cPlayerBullet& fire = *cm.m_PlayerBullets[0];
        cPlayerBullet& other = *cm.m_PlayerBullets[1];
        for (cPlayerBullet* s : {&fire, &other}) {
            s->m_Active = 1;
            s->m_X = c.x;
            s->m_Y = c.y;
            s->m_InWater = 0;
            s->m_Age = 3;
        }
        fire.m_Kind = MAGIC_FIRE;
        other.m_Kind = MAGIC_ICE;
        cm.HitPass();
        EXPECT_EQ(obj.m_InWater, c.inside ? 1 : 0);
        EXPECT_EQ(obj.m_WaterFrames, c.inside ? 1 : 0);
        EXPECT_EQ(b.m_InWater, c.inside ? 1 : 0);
        EXPECT_EQ(fire.m_InWater, c.inside ? 1 : 0);
        EXPECT_EQ(fire.m_Age, c.inside ? 8 : 3);  // fire ages 5 frames in water
        EXPECT_EQ(other.m_Age, 3);
        cm.m_StageObjects.pop_back();
    }
    // Counting on from a positive count; a second box over the first counts once.
    AddWater(220, 220, 5, 3);
    auto o = std::make_unique<cEnemyObjectBase>();
    o->SetPosition(300, 300);
    o->m_Active = 1;
    o->m_WaterFrames = 7;
    cEnemyObjectBase& obj = *o;
    cm.m_StageObjects.push_back(std::move(o));
    cm.HitPass();
    EXPECT_EQ(obj.m_WaterFrames, 8);
}

TEST_F(WaterTest, FireEffectsTurnToSteamAfterTenFrames) {
    AddWater(220, 220, 5, 3);
    CharacterManager& cm = g_CharacterManager;
    struct Case {
        int kind, frames;
        float x;
        bool steams;
    };
    const Case cases[] = {{150, 10, 300, true}, {152, 30, 300, true}, {151, 9, 300, false},
                          {153, 30, 300, false}, {150, 10, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " frames " << c.frames << " x " << c.x);
        cm.ResetEffects();
        cm.CreateEffect(c.x, 300, c.kind, 1.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
        for (auto& e : cm.m_Effects)
            if (e->m_Active) e->m_Frames = c.frames;
        cm.HitPass();
        EXPECT_EQ(CountEffects(c.kind), c.steams ? 0 : 1);
        EXPECT_EQ(CountEffects(156), c.steams ? 1 : 0);
    }
}

TEST_F(WaterTest, WholeStageFlagsEverythingAndNothingElse) {
    AddWater(220, 220, 1, 1, true);
    CharacterManager& cm = g_CharacterManager;
    Water& w = static_cast<Water&>(*cm.m_StageObjects[0]);
    w.m_MapFloat[0] = 1.0f;  // an air meter setting has no effect here
    // An object far outside the view, kept active.
    auto o = std::make_unique<cEnemyObjectBase>();
    o->SetPosition(50000, -30000);
    o->m_Active = 1;
    o->m_AlwaysActive = 1;
    cEnemyObjectBase& far = *o;
    cm.m_StageObjects.push_back(std::move(o));
    EnemyBullet& fireBullet = *cm.m_EnemyBullets[0];
    EnemyBullet& plainBullet = *cm.m_EnemyBullets[1];
    for (EnemyBullet* b : {&fireBullet, &plainBullet}) {
        b->m_Active = 1;
        b->SetPosition(9000, 9000);
        b->m_Timer = 5;
    }
    fireBullet.m_ElementKind = 4;
    cPlayerBullet& shot = *cm.m_PlayerBullets[3];
    shot.m_Active = 1;
    shot.m_X = -7000;
    shot.m_Kind = MAGIC_FIRE;
    shot.m_Age = 2;

    PlaceHeroine(-5000, -5000);
    m_Heroine.m_Breath = 0;
    g_StageScene.m_StateFrames = 50;
    g_BgmManager.m_SelectedLayer = 0;
    for (int frame = 1; frame <= 3; ++frame) {
        cm.HitPass();
        EXPECT_EQ(m_Heroine.m_InWater, 1);
        EXPECT_EQ(m_Heroine.m_WaterFrames, frame);
        EXPECT_EQ(far.m_InWater, 1);
        EXPECT_EQ(far.m_WaterFrames, frame);
        EXPECT_EQ(fireBullet.m_Timer, 5 + 20 * frame);  // fire burns out fast
        m_Heroine.m_InWater = 0;
    }
    EXPECT_EQ(plainBullet.m_Timer, 5);
    EXPECT_EQ(shot.m_InWater, 1);
    EXPECT_EQ(shot.m_Age, 2);
    // No splash, no music layer, no air meter.
    EXPECT_EQ(CountEffects(153) + CountEffects(155), 0);
    EXPECT_EQ(g_SeCooldown[52], 0);
    EXPECT_EQ(g_BgmManager.m_SelectedLayer, 0);
    EXPECT_EQ(m_Heroine.m_Breath, 0.0f);
}

// Whole frames: she stands on the floor of a deep air-meter box from the stage's start.
TEST(WaterFrames, AirMeterWarnsAt190And250AndHurtsEvery300) {
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load("name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\n"
                         "legend W object 12 p10=10 p9=8 p4=1\ngrid\n"
                         "W...........\n"
                         "............\n"
                         ".....@......\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "############\n"));
    cRecordingPlayer& p = box.Heroine();
    p.m_Hp = p.m_MaxHp = 100;
    std::vector<std::pair<int, int>> shakes;  // (water frames, shake frames left)
    std::vector<int> hurts;                   // water frames at each damage
    int lastShake = g_Camera.m_ShakeFrames;
    size_t lastDamage = 0;
    for (int i = 0; i < 620; ++i) {
        box.Frame();
        if (g_Camera.m_ShakeFrames > lastShake) shakes.push_back({p.m_WaterFrames, g_Camera.m_ShakeFrames});
        lastShake = g_Camera.m_ShakeFrames;
        if (p.m_Damage.size() > lastDamage) hurts.push_back(p.m_WaterFrames);
        lastDamage = p.m_Damage.size();
        // The first frame's box is one tile: she is in from the second.
        if (i > 0) {
            ASSERT_EQ(p.m_InWater, 1) << "frame " << i;
        }
    }
    // The shake's frames after the camera's own step of the same frame; each hurt shakes too.
    EXPECT_EQ(shakes, (std::vector<std::pair<int, int>>{{190, 11}, {250, 17}, {300, 9}, {600, 9}}));
    EXPECT_EQ(hurts, (std::vector<int>{300, 600}));
    EXPECT_EQ(p.m_Damage, (std::vector<int>{1, 1}));
    EXPECT_EQ(p.m_Breath, -100.0f);
}

TEST(WaterFrames, HoverLandsOnTheSurfaceAndPlainFallSinks) {
    const std::string layout =
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend W object 12 p10=10 p9=3\ngrid\n"
        "............\n"
        ".....@......\n"
        "............\n"
        "............\n"
        "............\n"
        "W...........\n"
        "............\n"
        "............\n"
        "############\n";
    for (bool hover : {true, false}) {
        SCOPED_TRACE(hover ? "hover" : "plain");
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(layout));
        cRecordingPlayer& p = box.Heroine();
        if (hover) p.m_MagicKind[0] = MAGIC_WATER_HOVER;
        p.m_ActiveSlot = 0;
        box.Frames(60);
        if (hover) {
            EXPECT_EQ(p.m_OnWaterSurface, 1);
            EXPECT_EQ(p.m_InWater, 0);
            EXPECT_EQ(p.m_WaterFrames, 0);
            EXPECT_EQ(p.m_Y + static_cast<float>(p.m_HalfH), 200.0f);  // feet on the top
        } else {
            EXPECT_EQ(p.m_InWater, 1);
            EXPECT_GT(p.m_Y, 200.0f);
        }
    }
}

}  // namespace

namespace {

// The effects' in-water test (a bubble ends outside water) reads the box the water's Hit sets.
TEST_F(WaterTest, EffectsSeeTheBoxAndTheFloodedStage) {
    InstallGameHooks();
    AddWater(220, 220, 5, 3);
    EXPECT_TRUE(g_EffectHost.m_InWater(300, 300, true));
    EXPECT_TRUE(g_EffectHost.m_InWater(419, 339, false));
    EXPECT_FALSE(g_EffectHost.m_InWater(420, 300, false));
    EXPECT_FALSE(g_EffectHost.m_InWater(9000, 9000, true));
    AddWater(5000, 5000, 1, 1, true);
    EXPECT_TRUE(g_EffectHost.m_InWater(9000, 9000, true));
    EXPECT_FALSE(g_EffectHost.m_InWater(9000, 9000, false));
}

class WaterDrawTest : public WaterTest {
protected:
    void SetUp() override {
        WaterTest::SetUp();
        gimmickkit::MakeSpriteSets({SPR_WATER, SPR_WATER_2});
        g_DrawQueue.clear();
        g_Camera.m_X = g_Camera.m_Y = 0;
    }
    void TearDown() override {
        gimmickkit::DropSpriteSets();
        WaterTest::TearDown();
    }
    // The front layer's destination left edges, in order.
    static std::vector<float> FrontLefts() {
        std::vector<float> lefts;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[SPR_WATER].get()) lefts.push_back(r.m_Destination.x);
        return lefts;
    }
};

TEST_F(WaterDrawTest, BoxBodyTwiceWithItsTideAndAlpha) {
    Water& w = AddWater(220, 220, 5, 3);
    w.m_TideOffset = 10;
    w.m_AnimTimer = 1;  // not a bubble frame
    g_Camera.m_X = 100;
    g_Camera.m_Y = 50;
    w.Draw();
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    const stDrawRequest& front = g_DrawQueue[0];
    const stDrawRequest& back = g_DrawQueue[1];
    EXPECT_EQ(front.m_Priority, 39762);
    EXPECT_EQ(back.m_Priority, 42367);
    EXPECT_EQ(stColor(front.m_Color).Alpha(), 100);  // 0 placed means 100
    EXPECT_EQ(stColor(back.m_Color).Alpha(), 255);
    for (const stDrawRequest* r : {&front, &back}) {
        EXPECT_EQ(r->m_Destination.x, 100.0f);
        EXPECT_EQ(r->m_Destination.y, 140.0f);
        EXPECT_EQ(r->m_Destination.w, 200.0f);
        EXPECT_EQ(r->m_Destination.h, 130.0f);
        EXPECT_EQ(r->m_Source.h, 130.0f);
    }
}

TEST_F(WaterDrawTest, WideBoxInStripsNearTheScreen) {
    // 75 tiles: two strips of 1024 and the rest of 952.
    struct Case {
        float camera;
        std::vector<float> lefts;
    };
    const Case cases[] = {
        {0, {0, 1024, 2048}},
        {2500, {-1476, -452}},   // the first strip more than 2000 px off: skipped
        {3100, {}},              // both off, and the rest goes with the last
    };
    Water& w = AddWater(20, 220, 75, 3);
    w.m_AnimTimer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        g_DrawQueue.clear();
        g_Camera.m_X = c.camera;
        w.Draw();
        EXPECT_EQ(FrontLefts(), c.lefts);
        if (!c.lefts.empty()) {
            EXPECT_EQ(g_DrawQueue.back().m_Destination.w, 952.0f);
        }
    }
}

TEST_F(WaterDrawTest, BubblesEvery14thFrame) {
    Water& w = AddWater(220, 220, 5, 3);
    w.m_MapInt[6] = 2;
    w.m_MapInt[3] = 1000;
    for (int frame = 1; frame <= 28; ++frame) {
        w.m_AnimTimer = frame;
        w.Draw();
    }
    EXPECT_EQ(CountEffects(117), 2);
    EXPECT_EQ(CountEffects(153), 2);
    for (auto& e : g_CharacterManager.m_Effects) {
        if (!e->m_Active || e->m_Kind != 117) continue;
        EXPECT_GE(e->m_X, 240.0f);
        EXPECT_LE(e->m_X, 420.0f);
        EXPECT_GE(e->m_Y, 220.0f);
        EXPECT_LE(e->m_Y, 320.0f);
    }
    // With the air meter the first bubble is effect 20.
    g_CharacterManager.ResetEffects();
    w.m_MapFloat[0] = 1.0f;
    w.m_AnimTimer = 14;
    w.Draw();
    EXPECT_EQ(CountEffects(20), 1);
}

}  // namespace

namespace {

// An object listed before the water still finds itself in water when its own Hit runs.
TEST_F(WaterTest, ObjectsListedBeforeTheWaterSeeItsFlagInTheirHit) {
    class cProbe : public cEnemyObjectBase {
    public:
        std::vector<int> m_Seen;
        void Hit() override { m_Seen.push_back(m_InWater); }
    };
    auto probe = std::make_unique<cProbe>();
    cProbe& p = *probe;
    p.SetPosition(300, 300);
    p.m_Active = 1;
    g_CharacterManager.m_StageObjects.push_back(std::move(probe));
    AddWater(220, 220, 5, 3);
    p.m_Seen.clear();
    g_CharacterManager.HitPass();
    g_CharacterManager.HitPass();
    EXPECT_EQ(p.m_Seen, (std::vector<int>{1, 1}));
}

}  // namespace

namespace {

// Walking through a shallow pool: the underwater layer while she is in, the first layer again
// once she is out, and her exit splash on the side she left by.
TEST(WaterFrames, MusicLayerFollowsHerThroughAPool) {
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load("name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\n"
                         "legend W object 12 p10=6 p9=3\ngrid\n"
                         "#..........................#\n"
                         "#..........................#\n"
                         "#..@.......................#\n"
                         "#.......W..................#\n"
                         "#..........................#\n"
                         "#..........................#\n"
                         "############################\n"));
    cRecordingPlayer& p = box.Heroine();
    g_BgmManager.m_SelectedLayer = 0;
    box.Frames(20);
    std::vector<std::pair<int, int>> changes;  // (frame, layer) whenever the layer changes
    int layer = 0;
    for (int f = 0; f < 120; ++f) {
        box.Frame({BTN_RIGHT});
        if (g_BgmManager.m_SelectedLayer != layer) {
            layer = g_BgmManager.m_SelectedLayer;
            changes.push_back({f, layer});
            EXPECT_EQ(p.m_InWater, layer) << "frame " << f;
        }
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, 1);
    EXPECT_EQ(changes[1].second, 0);
    EXPECT_EQ(p.m_WaterAngle, 16384);  // left by the right side
    EXPECT_GT(p.m_X, 600.0f);
}

}  // namespace
