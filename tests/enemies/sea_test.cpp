// The sea creatures: the octopus's attacks by mode and on or off screen, the crabs' leap, charge
// and ledge rule, the swordfish's start, the flashy fish at the surface, the red ball fish's
// chase, the garden eel, the dolphin ride, and HP by level.
#include <algorithm>
#include <string>
#include <vector>

#include "SeaKit.h"
#include "enemies/SeaCreatures.h"
#include "player/MagicKind.h"
#include "stagecore/StageScene.h"
#include "support/PlayerSandbox.h"

namespace sea_test {

using namespace seatest;

class SeaTest : public SeaStage {};

// A recorded spawn, read back.
struct stRec {
    int t = 0;
    std::string what;
    int id = 0, look = 0;
    float x = 0, y = 0, v = 0, a = 0;
};
stRec Read(const std::string& line) {
    stRec r;
    char what[8] = {};
    std::sscanf(line.c_str(), "%d %7s %d %*s %d at %f,%f v %f a %f", &r.t, what, &r.id, &r.look, &r.x, &r.y, &r.v,
                &r.a);
    r.what = what;
    return r;
}

struct stTakoCase {
    int mode;
    const char* what;
    int idOrMove;
    int lookOrMode;
    float speed;
    std::vector<int> frames;
};

TEST_F(SeaTest, TheOctopusAttacksByModeEveryIntervalWhileOnScreen) {
    // Interval 30: the flash at 30, then the attack 20 or 40 frames later; mode 2's three
    // bubbles at +20, +60 and +100, its cycle starting over after +120.
    const stTakoCase cases[] = {
        {0, "shot", 1, 1, 3.0f, {50, 100, 150, 200}},
        {1, "shot", 1, 45, 7.0f, {70, 140, 210}},
        {2, "obj", 506, 2, 1.0f, {50, 90, 130, 201}},
        {3, "obj", 506, 3, 1.0f, {70, 140, 210}},
    };
    for (const stTakoCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        g_CharacterManager.m_StageObjects.clear();
        m_Spawns.clear();
        m_Frame = 0;
        Load(false);
        cEnemyObjectBase& tako = Place(87, 600, 200, c.mode, 0.0f, 0.0f, 0.0f, 30, 0, 1.0f);
        std::vector<int> frames;
        bool flashed = false;
        for (int f = 1; f <= 210; ++f) {
            Run(1);
            // The flash, already fading by the frame's end.
            if (tako.m_Timer == 30 && tako.m_TintR > 200) flashed = true;
        }
        EXPECT_TRUE(flashed);
        for (const std::string& line : m_Spawns) {
            const stRec r = Read(line);
            frames.push_back(r.t);
            EXPECT_EQ(r.what, c.what) << line;
            EXPECT_EQ(r.id, c.idOrMove) << line;
            EXPECT_EQ(r.look, c.lookOrMode) << line;
            EXPECT_EQ(r.v, c.speed) << line;
            // Aimed at the heroine, down and to the left of it.
            EXPECT_GT(r.a, 16384) << line;
            EXPECT_LT(r.a, 32768) << line;
        }
        EXPECT_EQ(frames, c.frames);
        const int magic[] = {MAGIC_ICE, MAGIC_CHARGE_WATER, MAGIC_AQUA_BUBBLE, MAGIC_CONTROL_BUBBLE};
        EXPECT_EQ(tako.m_CarriedMagic, magic[c.mode]);
    }
}

TEST_F(SeaTest, TheOctopusHoldsItsAttackOffScreenButItsBubbleCycleRunsOn) {
    Load(false);
    // 1280 + 120 is the widened view's right edge.
    cEnemyObjectBase& shooter = Place(87, 1500, 200, 0, 0.0f, 0.0f, 0.0f, 30);
    cEnemyObjectBase& bubbler = Place(87, 1500, 300, 2, 0.0f, 0.0f, 0.0f, 30);
    shooter.m_AlwaysActive = bubbler.m_AlwaysActive = 1;
    Run(200);
    EXPECT_TRUE(m_Spawns.empty());
    EXPECT_EQ(shooter.m_Timer, 200) << "the ice shot waits for the screen";
    EXPECT_EQ(bubbler.m_Timer, 200 - 151) << "the bubbles' cycle restarted at 151";
}

TEST_F(SeaTest, TheJumpingCrabLeapsOnTheFirstFrameOfHerJumpWhenNear) {
    Load(false);
    cEnemyObjectBase& crab = Place(101, 400, FLOOR - 17, 0, 0.0f, 0.0f, 0.0f);
    PlaceHeroine(250, 300);
    Run(5);
    EXPECT_EQ(crab.m_State, 0) << "she only walks past";
    m_Heroine.m_JumpFrames = 2;
    Run(1);
    EXPECT_EQ(crab.m_State, 0) << "not the first frame of her jump";
    PlaceHeroine(239, 300);  // 161 px away
    m_Heroine.m_JumpFrames = 1;
    Run(1);
    EXPECT_EQ(crab.m_State, 0) << "too far";
    PlaceHeroine(240, 280);
    Run(1);
    ASSERT_EQ(crab.m_State, 1);
    EXPECT_EQ(crab.m_Vy, -11.0f);
    m_Heroine.m_JumpFrames = 2;
    Run(2);
    EXPECT_LT(crab.m_Y, FLOOR - 17 - 15);
    // It lands long before its 150 airborne frames, and stays in the leap until then.
    Run(100);
    EXPECT_EQ(crab.m_State, 1);
    EXPECT_EQ(crab.m_Y, FLOOR - 17);
    Run(50);
    EXPECT_EQ(crab.m_State, 0);
}

TEST_F(SeaTest, TheChargingCrabTurnsAtLedgesOnlyOnItsFirstFrameInTheAir) {
    // Floor under the left half only.
    std::string layout = "name=ledge\nlegend # chip 1\ngrid\n";
    for (int row = 0; row < 9; ++row) layout += std::string(20, '.') + "\n";
    layout += std::string(10, '#') + std::string(10, '.') + "\n";
    // (20 columns: the crab falling past the ledge stays inside the map's width.)
    std::string error;
    ASSERT_TRUE(m_Box.Load(layout, &error)) << error;
    PlaceHeroine(100, 100);
    cEnemyObjectBase& walker = Place(102, 360, FLOOR - 17, 0, 1.0f);
    float furthest = 0;
    for (int f = 0; f < 120; ++f) {
        Run(1);
        furthest = std::max(furthest, walker.m_X);
    }
    EXPECT_LE(furthest, 400.0f) << "turned back at the ledge";
    EXPECT_EQ(walker.m_Y, FLOOR - 17);

    cEnemyObjectBase& faller = Place(102, 600, 100, 0, 1.0f);
    Run(1);
    EXPECT_EQ(faller.m_Vx, -1.0f) << "the first pass in the air turns it";
    Run(10);
    EXPECT_EQ(faller.m_Vx, -1.0f) << "falling, it turns no more";
}

TEST_F(SeaTest, TheChargingCrabChargesWhileSheStandsOnItsLevel) {
    Load(false);
    cEnemyObjectBase& crab = Place(102, 400, FLOOR - 17, 0, 1.5f);
    PlaceHeroine(200, FLOOR - 17);
    m_Heroine.m_OnGround = 1;
    Run(1);
    EXPECT_EQ(crab.m_State, 2);
    EXPECT_EQ(crab.m_Vx, 6.0f);
    EXPECT_EQ(crab.m_BalloonIcon, 1);
    m_Heroine.m_OnGround = 0;
    Run(1);
    EXPECT_EQ(crab.m_State, 1);
    EXPECT_EQ(crab.m_Vx, 1.5f) << "back to the placement speed, the charge's sign";
}

TEST_F(SeaTest, ASwordfishStartsFromRestAndGainsATenthAFrame) {
    Load(false);
    cEnemyObjectBase& fish = Place(105, 200, 200, 0, 2.0f, 0.0f);
    std::vector<float> speeds;
    for (int f = 0; f < 30; ++f) {
        Run(1);
        speeds.push_back(fish.m_Vx);
    }
    EXPECT_FLOAT_EQ(speeds[0], 0.1f);
    EXPECT_FLOAT_EQ(speeds[9], 1.0f);
    EXPECT_GT(speeds.back(), 2.0f);
    EXPECT_LE(speeds.back(), 2.1f);
}

// Water below y 160 (a box from column 0 over the whole map's width, down to the map's foot).
std::string SurfaceLayout() {
    std::string s = "name=surface\nlegend # chip 1\nlegend W object 12 p9=10 p10=40\ngrid\n";
    for (int row = 0; row < 9; ++row) s += (row == 4 ? "W" : ".") + std::string(39, '.') + "\n";
    s += std::string(40, '#') + "\n";
    return s;
}

TEST_F(SeaTest, TheRedFlashyFishRisesEvenFromRestAndLeapsOut) {
    std::string error;
    ASSERT_TRUE(m_Box.Load(SurfaceLayout(), &error)) << error;
    cEnemyObjectBase& fish = Place(81, 300, 300, 0, 0.0f);
    float top = 1000;
    bool leapt = false;
    for (int f = 0; f < 300; ++f) {
        const float fallBefore = fish.m_MapFloat[3];
        Run(1);
        top = std::min(top, fish.m_Y);
        if (fish.m_MapFloat[3] == -10.0f && fallBefore != -10.0f) {
            leapt = true;
            EXPECT_LT(fish.m_WaterFrames, 0);
            EXPECT_LT(fish.m_Y, 160.0f);
        }
    }
    EXPECT_TRUE(leapt);
    EXPECT_LT(top, 160.0f - 150.0f) << "a leap from an upward speed of 10";
}

TEST_F(SeaTest, TheYellowFlashyFishTurnsBackAtTheSurface) {
    std::string error;
    ASSERT_TRUE(m_Box.Load(SurfaceLayout(), &error)) << error;
    cEnemyObjectBase& fish = Place(82, 300, 300, 0, 3.0f, 49152.0f);
    float top = 1000;
    for (int f = 0; f < 100; ++f) {
        Run(1);
        top = std::min(top, fish.m_PrevY);
    }
    EXPECT_EQ(fish.m_ParamA, 16384.0f) << "the heading mirrored at the surface";
    EXPECT_GT(top, 160.0f - 4.0f);
    EXPECT_GT(fish.m_Y, 200.0f);
}

TEST_F(SeaTest, ADolphinSwimsUpLeapsOutDivesAndRisesAgain) {
    std::string error;
    ASSERT_TRUE(m_Box.Load(SurfaceLayout(), &error)) << error;
    // Up and to the right at 45 degrees, 3 px a frame: its path rises 2.12 px a frame.
    auto& dolphin = dynamic_cast<Iruka_Blue&>(Place(88, 300, 300, 0, 3.0f, 57344.0f));
    const float rise = -3.0f * 0.70710678f;
    std::vector<int> states;
    float top = 1000;
    for (int f = 0; f < 400; ++f) {
        Run(1);
        if (states.empty() || states.back() != dolphin.m_State) states.push_back(dolphin.m_State);
        if (dolphin.m_State == 2) {
            EXPECT_GE(dolphin.m_Vy, rise - 1e-4f) << "never rises faster than its path";
        }
        top = std::min(top, dolphin.m_Y);
    }
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ((std::vector<int>(states.begin(), states.begin() + 4)), (std::vector<int>{0, 1, 2, 1}));
    EXPECT_LT(top, 160.0f - 10.0f) << "the leap clears the surface";
    EXPECT_NEAR(dolphin.m_RiseFloor, rise, 1e-3);
}

TEST_F(SeaTest, TheRedBallFishNoticesWithin160AndGivesUpBeyond280) {
    Load(true);
    cEnemyObjectBase& fish = Place(85, 600, 200, 0, 0.0f);
    for (int f = 0; f < 5; ++f) {
        PlaceHeroine(fish.m_PrevX - 161, fish.m_PrevY);
        Run(1);
        EXPECT_EQ(fish.m_State, 0);
    }
    PlaceHeroine(fish.m_PrevX - 160, fish.m_PrevY);
    Run(1);
    ASSERT_EQ(fish.m_State, 1);
    EXPECT_EQ(fish.m_BalloonIcon, 1);
    for (int f = 0; f < 200; ++f) {
        PlaceHeroine(fish.m_PrevX - 279, fish.m_PrevY);
        Run(1);
        ASSERT_EQ(fish.m_State, 1) << f;
    }
    EXPECT_FLOAT_EQ(fish.m_Vx, 3.0f) << "the chase speed stops at 3";
    PlaceHeroine(fish.m_PrevX - 281, fish.m_PrevY);
    Run(1);
    EXPECT_EQ(fish.m_State, 0);
}

TEST_F(SeaTest, TheGardenEelRisesWhenSheIsNearAtAnyHeightAndSinksAfter240Frames) {
    Load(false);
    cEnemyObjectBase& eel = Place(196, 400, FLOOR - 10);
    PlaceHeroine(400 + 161, 0);
    Run(10);
    EXPECT_EQ(eel.m_State, 0);
    PlaceHeroine(400 + 160, 0);
    Run(1);
    ASSERT_EQ(eel.m_State, 1);
    Run(200);
    EXPECT_EQ(eel.m_HalfH, 116.0f);
    EXPECT_EQ(eel.m_DrawOffsetY, 10.0f - 116.0f);
    Run(40);
    EXPECT_EQ(eel.m_State, 2) << "sinks after 240 frames with her still near";
    Run(200);
    EXPECT_EQ(eel.m_HalfH, 10.0f);
}

struct stHpCase {
    int id;
    float hp;
};

TEST_F(SeaTest, HpAtLevelsOneAndTen) {
    const stHpCase cases[] = {{100, 0.3f}, {102, 0.3f}, {105, 10}, {80, 0.5f}, {85, 0.9f},
                              {88, 50},    {195, 10},   {196, 15}, {87, 2}};
    Load(false);
    for (const stHpCase& c : cases) {
        for (int level : {1, 10}) {
            cEnemyObjectBase& o = AtLevel(level, [&]() -> cEnemyObjectBase& { return Place(c.id, 400, 100); });
            EXPECT_NEAR(o.m_Hp, HpAtLevel(c.hp, level), 1e-3) << c.id << " level " << level;
            g_CharacterManager.m_StageObjects.pop_back();
        }
    }
}

// Under reversed gravity she rides the dolphin's lower side. The catch used to put her centre
// at its top less her half height, inside the dolphin, where the ride test then lost her.
TEST_F(SeaTest, UnderReversedGravityTheCatchPutsHerAgainstTheDolphinsLowerSide) {
    Load(false);
    g_GravitySign = -1;
    auto& dolphin = dynamic_cast<Iruka_Blue&>(Place(88, 400, 200, 1));
    dolphin.UpdateHitBox();
    ASSERT_EQ(dolphin.m_BoxTop, 215.0f) << "the side she stands on, in gravity terms";
    // Her feet (the upper edge of her box on the screen) 5 px inside the dolphin, falling up.
    m_Heroine.m_X = m_Heroine.m_PrevX = 400;
    m_Heroine.m_Y = m_Heroine.m_PrevY = 210.0f + static_cast<float>(m_Heroine.m_HalfH);
    m_Heroine.m_OnGround = 0;
    m_Heroine.m_Vy = -1.0f;
    m_Heroine.UpdateHitBox();
    dolphin.Hit();
    EXPECT_EQ(m_Heroine.m_Y, 215.0f + static_cast<float>(m_Heroine.m_HalfH));
    EXPECT_EQ(m_Heroine.m_Box.m_Bottom, 215.0f);
    EXPECT_EQ(dolphin.m_PlayerOnTop, 1);
    g_GravitySign = 1;
}

// ---- The dolphin ride, on the whole stage frame with her own movement ----------------------

class DolphinRide : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox box;
};

TEST_F(DolphinRide, SheIsCaughtOnTopAndCarriedUntilSheJumpsOff) {
    // Whole-stage water, so the dolphin swims on level; she starts above it.
    std::string layout = "name=ride\nlegend # chip 1\nlegend W object 12 p11=1\ngrid\n";
    for (int row = 0; row < 14; ++row) {
        std::string line = std::string(30, '.');
        if (row == 0) line[0] = 'W';
        if (row == 2) line[5] = '@';
        layout += line + "\n";
    }
    layout += std::string(30, '#') + "\n";
    std::string error;
    ASSERT_TRUE(box.Load(layout, &error)) << error;
    cPlayer& her = box.Heroine();
    g_CharacterManager.SpawnObject(88, her.m_X, her.m_Y + 200, 0, 1.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f,
                                   0.0f, 0.0f, 1.0f);
    auto& dolphin = dynamic_cast<Iruka_Blue&>(*g_CharacterManager.m_StageObjects.back());

    int caughtAt = -1;
    for (int f = 0; f < 400 && caughtAt < 0; ++f) {
        box.Frame();
        if (dolphin.m_PlayerOnTop) caughtAt = f;
    }
    ASSERT_GE(caughtAt, 0) << "she never landed on the dolphin";
    EXPECT_NEAR(her.m_Box.m_Bottom, dolphin.m_BoxTop, 3.0f);

    const float herX = her.m_X, itsX = dolphin.m_X;
    for (int f = 0; f < 60; ++f) {
        box.Frame();
        ASSERT_TRUE(dolphin.m_PlayerOnTop) << f;
    }
    EXPECT_NEAR(her.m_X - herX, dolphin.m_X - itsX, 1.0f) << "carried along";
    EXPECT_GT(dolphin.m_X - itsX, 50.0f);

    // A jump lifts her feet off its top: no longer riding.
    bool leftIt = false;
    for (int f = 0; f < 10; ++f) {
        box.Frame({7});
        if (!dolphin.m_PlayerOnTop) leftIt = true;
    }
    EXPECT_TRUE(leftIt);
}

}  // namespace sea_test
