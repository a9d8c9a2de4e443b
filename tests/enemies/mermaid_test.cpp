// The mermaids: what each class and mode spawns over one cast, the carried magic, the water
// switch of the blue mermaid, facing and motion rules, and HP by level.
#include <string>
#include <vector>

#include "SeaKit.h"
#include "enemies/Mermaid.h"
#include "player/MagicKind.h"
#include "stagecore/EnemyBullet.h"

namespace mermaid_test {

using namespace seatest;

constexpr int AKA = 231, AO = 232, KI = 233, NORMAL = 234, STRONG = 235;
// The five mermaid class ids that Place spawns; the cast, magic, facing and HP tests all walk over
// them by these names.
constexpr float X = 400.0f, Y = 315.0f;  // standing on the floor, the heroine 200 px to the left
// Each test both places the mermaid with this wait and passes it to Run, and every run length adds
// it before the cast's own frames.
constexpr int WAIT = 10;                 // frames before each cast

// One cast to check: class id, mode, the frame the cast ends on, the spawn strings expected in the
// order they are logged, and the state right after the end (0 waits again, 2 first rests 30
// frames).
struct stCastCase {
    int id;
    int mode;
    int end;
    std::vector<std::string> spawns;
    int stateAfter = 0;
};

// Builds one string per frame from `from` to `to` inclusive, e.g. Every(30, 60, 5) gives seven
// strings for 30, 35, … 60; a `from` past `to` gives an empty list, and `step` must be positive or
// the loop never ends.
std::vector<std::string> Every(int from, int to, int step, std::string (*make)(int)) {
    std::vector<std::string> v;
    for (int t = from; t <= to; t += step) v.push_back(make(t));
    return v;
}

// The vectors are compared whole against m_Spawns, so both the order inside each vector and the
// exact string form of every value matter.
std::vector<stCastCase> CastCases() {
    std::vector<stCastCase> c;
    // Judging by the string form parsed in the random-cast test, Shot takes frame, move, look, x,
    // y, speed, angle, then step and life; this mode fires two shots along one angle at speeds 6
    // and 4.
    c.push_back({AKA, 0, 95, {Shot(40, 1, 40, X, Y + 4, 6, 32768), Shot(40, 1, 40, X, Y + 4, 4, 32768)}});
    // Two shots 1000 units either side of 32768.
    c.push_back({AKA, 1, 95, {Shot(40, 1, 40, X, Y + 4, 6, 31768), Shot(40, 1, 40, X, Y + 4, 6, 33768)}});
    // The bomb flies 200 / 100 + 2 px a frame toward the facing, launched 10 px a frame upward.
    c.push_back({AKA, 2, 95, {Obj(40, 408, 0, X - 20, Y - 10, -4, -10)}});
    c.push_back({AKA, 3, 95, {Obj(40, 410, 0, X - 20, Y - 10, 6, 32768)}});
    {
        // Six directions and ten shots: the last four go round again (65532 is 0 less 4).
        std::vector<std::string> ring;
        // A step of 10922 is about a sixth of 65536, so i = 6 gives 65532 and i = 9 gives 98298,
        // past a full turn.
        for (int i = 0; i < 10; ++i) ring.push_back(Shot(40, 1, 40, X, Y + 4, 3, static_cast<float>(i * 10922)));
        c.push_back({AKA, 4, 95, ring});
    }
    // This mode spawns nothing over its whole 95 frames.
    c.push_back({AKA, 5, 95, {}});
    // Dry stage: two fans of seven shots, at frames 30 to 60 and 180 to 210, five frames apart.
    c.push_back({AO, 0, 250, [] {
                     auto v = Every(30, 60, 5, [](int t) { return Shot(t, 1, 1, X, Y + 4, 2, 32768, 0, 500); });
                     auto w = Every(180, 210, 5, [](int t) { return Shot(t, 1, 1, X, Y + 4, 2, 32768, 0, 500); });
                     v.insert(v.end(), w.begin(), w.end());
                     return v;
                 }()});
    // Three objects at frames 30 and 45; by the angle convention in the star test (16384 straight
    // down) these are 32768, 0 and 49152.
    c.push_back({AO, 1, 45, [] {
                     std::vector<std::string> v;
                     for (int t : {30, 45}) {
                         for (float a : {32768.0f, 0.0f, 49152.0f}) v.push_back(Obj(t, 506, 0, X, Y - 10, 2, a));
                     }
                     return v;
                 }()});
    // The same object as mode 1 but with 2 as its third argument, and aimed only at 32768.
    c.push_back({AO, 2, 45, {Obj(30, 506, 2, X, Y - 10, 2, 32768), Obj(45, 506, 2, X, Y - 10, 2, 32768)}});
    c.push_back({AO, 5, 80, {Shot(60, 1, 45, X, Y + 4, 8, 32768, 0, 120)}});
    // Marching thunder: 80, 160 and 240 px ahead of where she stood, from 160 px above the view.
    c.push_back({KI, 0, 180,
                 {Shot(40, 1, 39, X - 80, -160, 16, 16384), Shot(100, 1, 39, X - 160, -160, 16, 16384),
                  Shot(160, 1, 39, X - 240, -160, 16, 16384)},
                 2});
    c.push_back({KI, 1, 90, {Shot(30, 7, 36, X - 20, Y - 10, 10, 32768, -0.2f), Shot(60, 7, 36, X - 20, Y - 10, 10, 32768, -0.2f)}, 2});
    // Every(20, 80, 20) yields four shots, at 20, 40, 60 and 80.
    c.push_back({KI, 4, 170, Every(20, 80, 20, [](int t) { return Shot(t, 9, 50, X - 5, Y - 15, 8, 1); }), 2});
    c.push_back({NORMAL, 0, 40, {Obj(30, 37, 0, X, Y - 10, -4, 0, -6)}});
    c.push_back({NORMAL, 1, 120, [] {
                     std::vector<std::string> v;
                     for (int k = 0; k < 8; ++k) {
                         // Eight shots from frame 32 to 88; 8192 times 8 is 65536, so the angles
                         // go round once, from 32768 to 90112.
                         v.push_back(Shot(32 + 8 * k, 7, 49, X, Y + 4, 0.2f, 32768.0f + 8192.0f * k, 0.08f, 240));
                     }
                     return v;
                 }()});
    // Modes 2 and 3 differ only in the third argument of the object.
    c.push_back({NORMAL, 2, 40, {Obj(30, 428, 0, X, Y - 15, 3, 32768, 120)}});
    c.push_back({NORMAL, 3, 40, {Obj(30, 428, 1, X, Y - 15, 3, 32768, 120)}});
    // One object at frame 30, then three slow shots 50 frames apart.
    c.push_back({STRONG, 0, 260,
                 {Obj(30, 406, 0, X, Y - 10, 3, 32768), Shot(100, 7, 49, X, Y + 4, 0.4f, 32768, 0.08f, 240),
                  Shot(150, 7, 49, X, Y + 4, 0.4f, 32768, 0.08f, 240), Shot(200, 7, 49, X, Y + 4, 0.4f, 32768, 0.08f, 240)}});
    c.push_back({STRONG, 1, 80,
                 {Shot(60, 1, 28, X, Y + 4, 3, 31768, 0, 600), Shot(60, 1, 28, X, Y + 4, 3, 33768, 0, 600)}});
    return c;
}

class MermaidTest : public SeaStage {};

TEST_F(MermaidTest, EachCastSpawnsItsShotsAndObjectsAndEndsOnTime) {
    // Each case starts with no objects, an empty spawn log and frame 0, so its frames and spawn
    // list do not carry over from the case before.
    for (const stCastCase& c : CastCases()) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " mode " + std::to_string(c.mode));
        g_CharacterManager.m_StageObjects.clear();
        m_Spawns.clear();
        m_Frame = 0;
        Load(false);
        cEnemyObjectBase& m = Place(c.id, X, Y, c.mode, 0.0f, 0.0f, static_cast<float>(WAIT));
        // For an end of 95 this runs 104 frames: the cast must still be going, and the single next
        // frame must end it.
        Run(WAIT + c.end - 1, WAIT);
        EXPECT_EQ(m.m_State, 1) << "the cast runs until its end frame";
        Run(1, WAIT);
        EXPECT_EQ(m_Spawns, c.spawns);
        EXPECT_EQ(m.m_State, c.stateAfter);
        EXPECT_EQ(m.m_Timer, 0);
        if (c.stateAfter == 2) {
            Run(30, WAIT);
            EXPECT_EQ(m.m_State, 0) << "the 30-frame rest";
        }
        // No case gives the mermaid a speed, so it must end every cast where it was placed.
        EXPECT_EQ(m.m_X, X);
        EXPECT_EQ(m.m_Y, Y);
    }
}

// Random casts cannot be matched as whole strings, so each logged spawn is parsed and its fields
// checked against fixed values and ranges.
TEST_F(MermaidTest, RandomCastsKeepTheirFramesOriginsAndRanges) {
    Load(false);
    cEnemyObjectBase& spark = Place(KI, X, Y, 2, 0.0f, 0.0f, WAIT);
    Run(WAIT + 170, WAIT);
    // Every even frame from 20 to 140, 25 frames each, in any direction.
    ASSERT_EQ(m_Spawns.size(), 61u);
    for (size_t i = 0; i < m_Spawns.size(); ++i) {
        int t = 0, move = 0, look = 0;
        float x = 0, y = 0, v = 0, a = 0, life = 0;
        // %*f reads past the step without storing it, so a full match returns 8.
        ASSERT_EQ(std::sscanf(m_Spawns[i].c_str(), "%d shot %d look %d at %f,%f v %f a %f step %*f life %f", &t, &move,
                              &look, &x, &y, &v, &a, &life),
                  8);
        EXPECT_EQ(t, 20 + 2 * static_cast<int>(i));
        EXPECT_EQ(look, 50);
        EXPECT_EQ(x, X - 20);
        EXPECT_EQ(y, Y - 17);
        EXPECT_EQ(life, 25);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 65536);
    }
    EXPECT_EQ(spark.m_State, 2);

    g_CharacterManager.m_StageObjects.clear();
    m_Spawns.clear();
    m_Frame = 0;
    Load(false);
    Place(KI, X, Y, 3, 0.0f, 0.0f, WAIT);
    Run(WAIT + 170, WAIT);
    // Stars on the multiples of 15 from 20 to 140, 80 px ahead of her, 60 px above the view,
    // within about 11 degrees of straight down.
    ASSERT_EQ(m_Spawns.size(), 8u);
    for (size_t i = 0; i < m_Spawns.size(); ++i) {
        int t = 0, move = 0, look = 0;
        float x = 0, y = 0, v = 0, a = 0;
        ASSERT_EQ(std::sscanf(m_Spawns[i].c_str(), "%d shot %d look %d at %f,%f v %f a %f", &t, &move, &look, &x, &y,
                              &v, &a),
                  7);
        EXPECT_EQ(t, 30 + 15 * static_cast<int>(i));
        EXPECT_EQ(look, 46);
        EXPECT_EQ(x, X - 80);
        EXPECT_EQ(y, -60);
        EXPECT_GE(a, 14384);
        EXPECT_LE(a, 18384);
    }
}

TEST_F(MermaidTest, TheBlueMermaidCastsIceInWaterAndChoosesOnEveryShotFrame) {
    // Loaded with water: fifteen ice blocks, from frame 30 to 240 at 15-frame steps.
    Load(true);
    Place(AO, X, Y, 0, 0.0f, 0.0f, WAIT);
    Run(WAIT + 250, WAIT);
    EXPECT_EQ(m_Spawns, Every(30, 240, 15, [](int t) { return Obj(t, 421, 0, X - 40, Y, 5, 32768); }))
        << "fifteen ice blocks in water";

    // The water drains mid-cast: the ice stops and the second fan of shots flies.
    g_CharacterManager.m_StageObjects.clear();
    m_Spawns.clear();
    m_Frame = 0;
    Load(true);
    Place(AO, X, Y, 0, 0.0f, 0.0f, WAIT);
    Run(WAIT + 100, WAIT);
    auto& list = g_CharacterManager.m_StageObjects;
    // Erasing every object of kind 12 after frame 100 is what drains the water here; ice blocks at
    // 30 to 90 are already logged, the first shot fan's frames have passed, and only the second
    // fan can fly.
    std::erase_if(list, [](const auto& o) { return o->m_Kind == 12; });
    Run(150, WAIT);
    auto expected = Every(30, 90, 15, [](int t) { return Obj(t, 421, 0, X - 40, Y, 5, 32768); });
    const auto fan = Every(180, 210, 5, [](int t) { return Shot(t, 1, 1, X, Y + 4, 2, 32768, 0, 500); });
    expected.insert(expected.end(), fan.begin(), fan.end());
    EXPECT_EQ(m_Spawns, expected);
}

TEST_F(MermaidTest, TheRedRingWithTenDirectionsIsAFullRing) {
    Load(false);
    // The last extra argument, 10, sets the count of directions, as m_MapInt[1] shows below.
    cEnemyObjectBase& m = Place(AKA, X, Y, 4, 0.0f, 0.0f, WAIT, 0, 10);
    Run(WAIT + 40, WAIT);
    std::vector<std::string> ring;
    // With ten directions the step is 6553, so the last angle, 58977, stays under a full turn.
    for (int i = 0; i < 10; ++i) ring.push_back(Shot(40, 1, 40, X, Y + 4, 3, static_cast<float>(i * 6553)));
    EXPECT_EQ(m_Spawns, ring);
    EXPECT_EQ(m.m_MapInt[1], 10);
}

struct stMagicCase {
    int id;
    int mode;
    float magicSwitch;
    int carried;
};

TEST_F(MermaidTest, TheMagicSwitchPicksTheCarriedMagicByMode) {
    const stMagicCase cases[] = {
        {AKA, 2, 1, MAGIC_BOMB},          {AKA, 2, 0, 0},
        {AO, 1, 1, MAGIC_AQUA_BUBBLE},    {AO, 3, 1, MAGIC_ICE},  // a mode without a kind keeps the creator's
        {KI, 1, 1, MAGIC_FORCE_RING},     {KI, 0, 0, MAGIC_THUNDER},  // kept without the switch
        {NORMAL, 3, 1, MAGIC_SPEED_UP},   {NORMAL, 0, 0, 0},
        {STRONG, 2, 1, MAGIC_AIR_BOUND},  {STRONG, 5, 2, MAGIC_THUNDER},  // any other value: the creator's
    };
    Load(false);
    for (const stMagicCase& c : cases) {
        // Each case places one mermaid, runs three frames and pops it again, which relies on Place
        // appending to the back of the list.
        cEnemyObjectBase& m = Place(c.id, X, Y, c.mode, 0.0f, 0.0f, 0.0f, 0, 0, c.magicSwitch);
        Run(3);
        EXPECT_EQ(m.m_CarriedMagic, c.carried) << c.id << " mode " << c.mode << " switch " << c.magicSwitch;
        // Only a switch of 1 also sets the initial magic and leaves 2 in m_MapFloat[0].
        if (c.magicSwitch == 1.0f) {
            EXPECT_EQ(m.m_InitialMagic, c.carried);
            EXPECT_EQ(m.m_MapFloat[0], 2.0f);
        }
        g_CharacterManager.m_StageObjects.pop_back();
    }
}

TEST_F(MermaidTest, AStrongMermaidWithoutASpellSinksThroughItsWaitThenHangs) {
    Load(false);
    // Placed at y 100, well above the floor at Y, with the magic switch on and mode 2.
    cEnemyObjectBase& m = Place(STRONG, X, 100.0f, 2, 0.0f, 0.0f, WAIT, 0, 0, 1.0f);
    Run(WAIT);
    // During the wait it falls; once in state 1 it must neither move nor spawn for 300 frames.
    EXPECT_GT(m.m_Y, 100.0f);
    const float hung = m.m_Y;
    Run(300);
    EXPECT_EQ(m.m_State, 1);
    EXPECT_EQ(m.m_Y, hung);
    EXPECT_TRUE(m_Spawns.empty());
    EXPECT_EQ(m.m_CarriedMagic, MAGIC_AIR_BOUND);
}

TEST_F(MermaidTest, ThePlacementSpeedSetsFacingButOnlyTheRedOneWalks) {
    Load(false);
    // The heroine stands to the left of all of them.
    cEnemyObjectBase& normal = Place(NORMAL, X, Y, 0, 2.0f, 0.0f, 500.0f);
    cEnemyObjectBase& strong = Place(STRONG, X + 200, Y, 0, -2.0f, 0.0f, 500.0f);
    cEnemyObjectBase& still = Place(STRONG, X + 400, Y, 0, 0.0f, 0.0f, 500.0f);
    cEnemyObjectBase& red = Place(AKA, X + 600, Y, 0, 2.0f, 0.0f, 500.0f);
    cEnemyObjectBase& blue = Place(AO, X + 800, Y, 0, 2.0f, 0.0f, 500.0f);
    Run(20);
    EXPECT_EQ(normal.m_X, X);
    EXPECT_EQ(normal.m_Facing, 10) << "kept: a placed speed shows the casting pose while waiting";
    EXPECT_EQ(strong.m_X, X + 200);
    EXPECT_EQ(strong.m_Facing, 1);
    EXPECT_EQ(still.m_Facing, 1) << "speed 0 faces the heroine";
    // AKA moves at its placed speed: 2 px a frame for 20 frames is 40 px.
    EXPECT_FLOAT_EQ(red.m_X, X + 600 + 2.0f * 20);
    EXPECT_EQ(red.m_Facing, 1) << "walks right, faces her";
    EXPECT_EQ(blue.m_X, X + 800);
    EXPECT_EQ(blue.m_Facing, 1);
}

TEST_F(MermaidTest, HpAtLevelsOneAndTen) {
    Load(false);
    for (int id : {AKA, AO, KI, NORMAL, STRONG}) {
        for (int level : {1, 10}) {
            // AtLevel wraps the placement so it spawns at that level; all five classes share the
            // base value 12 in HpAtLevel.
            cEnemyObjectBase& m = AtLevel(level, [&]() -> cEnemyObjectBase& { return Place(id, X, Y); });
            EXPECT_NEAR(m.m_Hp, HpAtLevel(12.0f, level), 1e-3) << id << " level " << level;
            EXPECT_EQ(m.m_MaxHp, m.m_Hp);
            g_CharacterManager.m_StageObjects.pop_back();
        }
    }
}

TEST_F(MermaidTest, CastingFramesLoopFourToSeven) {
    Load(false);
    // Built directly rather than placed, so only Draw acts on it; facing 11 is a casting pose by
    // the frames it shows.
    Mermaid_Aka m;
    m.m_Facing = 11;
    // The draw pass counts one tick before each draw; the frames shown, each run once.
    std::vector<int> frames;
    for (int tick = 0; tick < 100; ++tick) {
        ++m.m_AnimTimer;
        m.Draw();
        if (frames.empty() || frames.back() != m.m_AnimFrame) frames.push_back(m.m_AnimFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6}));
    m.m_Facing = 1;
    // A walking facing with a timer of 45 must show frame 0.
    m.m_AnimTimer = 45;
    m.Draw();
    EXPECT_EQ(m.m_AnimFrame, 0) << "walking frames wrap at 40";
    EXPECT_EQ(m.m_DrawOffsetY, -13.0f);
}

}  // namespace mermaid_test
