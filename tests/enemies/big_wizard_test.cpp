// The large wizards: what each class and mode casts over its cycles, the ice maiden's and the
// storm's long patterns, the carried magic by placement switch, the boss name, the defeat that
// opens the doors, and their HP by level.
#include <gtest/gtest.h>

#include <vector>

#include "WizardRig.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageScene.h"

namespace big_wizard_test {

using namespace wizardtest;

constexpr float WALK = 20.0f;
constexpr float REST_Y = FLOOR_TOP - 88.0f;  // a large wizard standing on the floor
constexpr float LEFT = 32768.0f, DOWN = 16384.0f, UP = 49152.0f;

struct stCycleCase {
    const char* name;
    int id;
    int mode;
    int frames;
    std::vector<stExpect> want;
};

// The heroine stands to the left at the wizard's height; the wizard stands still at x 640 and
// casts at frame 20 + t of the run for its cast frame t.
const std::vector<stCycleCase>& CycleCases() {
    static const std::vector<stCycleCase> cases = {
        {"AkaThreeVolleysThenRest", 165, 0, 280,
         {B(70, 0, 4, 1, 41, 6, LEFT), B(120, 0, 4, 1, 41, 6, LEFT), B(170, 0, 4, 1, 41, 6, LEFT),
          B(270, 0, 4, 1, 41, 6, LEFT)}},
        {"AkaFans", 165, 1, 75,
         {B(70, 0, 4, 1, 41, 4, LEFT), B(70, 0, 4, 1, 41, 4, LEFT - 3000), B(70, 0, 4, 1, 41, 4, LEFT + 3000)}},
        {"AkaOtherModeCastsNothing", 165, 2, 280, {}},
        {"AoBubbles", 166, 1, 135,
         {O(50, 506, 0, -5, 0, 2, LEFT), O(65, 506, 0, -5, 0, 2, LEFT), O(80, 506, 0, -5, 0, 2, LEFT),
          O(130, 506, 0, -5, 0, 2, LEFT)}},
        {"AoWaterBall", 166, 5, 100, {B(80, 0, 4, 1, 45, 8, LEFT, 0, 120)}},
        {"AoOtherModeDoesNothing", 166, 3, 200, {}},
        {"KiBoltThenRest", 167, 0, 170, {Sky(60, -80, -60, 39, 16, DOWN), Sky(160, -80, -60, 39, 16, DOWN)}},
        {"KiSpark", 167, 1, 70, {B(60, -20, -10, 7, 36, 13, LEFT, -0.1f)}},
        {"PinkWaitsThenThrowsBigSpikes", 168, 0, 165,
         {O(100, 37, 0, -10, 3, -4, 0), O(160, 37, 0, -10, 3, -4, 0)}},
        {"PinkOtherModeDoesNothing", 168, 1, 165, {}},
        {"MidoriRisingGust", 170, 1, 70, {O(60, 406, 300 - 640, -40, 0, 0, UP)}},
        {"MidoriBall", 170, 2, 70, {O(60, 405, 0, 0, 0, -3, -11)}},
        {"MurasakiOrb", 169, 0, 115, {B(50, -20, -20, 13, 3, -4, 0), B(110, -20, -20, 13, 3, -4, 0)}},
        {"MurasakiOtherModeDoesNothing", 169, 1, 115, {}},
        {"MizuiroBolt", 171, 0, 60, {Sky(50, -80, -60, 39, 16, DOWN)}},
        {"BlackBolt", 172, 0, 60, {Sky(50, -80, -60, 39, 16, DOWN)}},
        {"WhiteStar", 173, 0, 60, {Sky(50, -80, -60, 46, 7, 14384, 18384)}},
    };
    return cases;
}

class BigWizardCycle : public ::testing::TestWithParam<stCycleCase> {};

TEST_P(BigWizardCycle, SpawnsOverTheCycle) {
    const stCycleCase& c = GetParam();
    cWizardRig rig;
    rig.PutHeroine(300.0f, REST_Y);
    rig.Place(c.id, c.mode, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
    ExpectSpawns(rig.Run(c.frames), c.want);
}

INSTANTIATE_TEST_SUITE_P(Classes, BigWizardCycle, ::testing::ValuesIn(CycleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The yellow wizard casts only on screen (120 px margin).
TEST(BigWizardYellow, CastsOnlyOnScreen) {
    cWizardRig rig;
    cEnemyObjectBase& w = rig.Place(167, 0, 0.0f, WALK, 0.0f, 1450.0f, REST_Y);
    EXPECT_TRUE(rig.Run(45).empty());
    EXPECT_EQ(w.m_State, 1);
    EXPECT_TRUE(rig.Run(125).empty());
    EXPECT_EQ(w.m_State, 2) << "the second cast has ended";
}

// Ten rings at frames 30 to 75 of the cast, two passes of eight aimed shots (144 to 200), a rest
// of 150 frames, and the walk again.
TEST(BigWizardIceMaiden, RingsAimedPassesAndRest) {
    cWizardRig rig;
    rig.PutHeroine(300.0f, REST_Y);
    cEnemyObjectBase& w = rig.Place(166, 0, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
    const auto rings = rig.Run(95);
    ASSERT_EQ(rings.size(), 100u);
    for (size_t i = 0; i < rings.size(); ++i) {
        const int ring = static_cast<int>(i / 10), k = static_cast<int>(i % 10);
        const stExpect want = B(50 + 5 * ring, 0, 4, 7, 1, 1, LEFT + 6553.0f * k, 0.02f);
        EXPECT_EQ(rings[i].frame, want.frame) << Describe(rings[i]);
        EXPECT_EQ(rings[i].angle, want.angle);
        EXPECT_EQ(rings[i].move, 7);
        EXPECT_FLOAT_EQ(rings[i].step, 0.02f);
    }
    EXPECT_EQ(w.m_State, 2);
    const auto aimed = rig.Run(400);
    ASSERT_EQ(aimed.size(), 16u);
    std::vector<int> frames;
    for (const stSpawn& s : aimed) {
        frames.push_back(s.frame);
        EXPECT_EQ(s.move, 1);
        EXPECT_EQ(s.look, 1);
        EXPECT_FLOAT_EQ(s.speed, 3.2f);
        EXPECT_EQ(s.angle, LEFT);
    }
    std::vector<int> want;
    for (int pass = 0; pass < 2; ++pass) {
        for (int t = 144; t <= 200; t += 8) want.push_back(95 + 200 * pass + t);
    }
    EXPECT_EQ(frames, want);
    EXPECT_EQ(w.m_State, 3);
    EXPECT_TRUE(rig.Run(149).empty());
    EXPECT_EQ(w.m_State, 3);
    rig.Run(1);
    EXPECT_EQ(w.m_State, 0);
}

// 1 + 8 + 6 gusts per storm; facing right the row gusts start 50 px left of the view.
TEST(BigWizardStorm, FifteenGustsPerStorm) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        cWizardRig rig;
        rig.PutHeroine(right ? 1000.0f : 300.0f, REST_Y);
        cEnemyObjectBase& w = rig.Place(170, 0, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
        const auto got = rig.Run(840);
        ASSERT_EQ(got.size(), 15u);
        EXPECT_EQ(w.m_State, 1);
        rig.Run(1);
        EXPECT_EQ(w.m_State, 0) << "the storm ends after frame 820";
        const float paramA = right ? 0.0f : LEFT;
        EXPECT_EQ(got[0].frame, 50);
        EXPECT_EQ(got[0].dx, 0.0f);
        EXPECT_EQ(got[0].dy, -10.0f);
        for (const stSpawn& s : got) {
            EXPECT_EQ(s.id, 406);
            EXPECT_EQ(s.move, 0);
            EXPECT_EQ(s.speed, 3.0f);
            EXPECT_EQ(s.angle, paramA);
        }
        for (int k = 0; k < 8; ++k) {
            const stSpawn& s = got[1 + k];
            EXPECT_EQ(s.frame, 140 + 30 * k);
            EXPECT_EQ(s.dy, -300.0f + 80.0f * static_cast<float>(k));
            if (right) {
                EXPECT_EQ(s.dx + w.m_PrevX, g_StageScene.m_View[0] - 50.0f);
            } else {
                EXPECT_EQ(s.dx, 150.0f);
            }
        }
        for (int k = 0; k < 6; ++k) {
            const stSpawn& s = got[9 + k];
            EXPECT_EQ(s.frame, 520 + 50 * k);
            EXPECT_GE(s.dy, -160.0f);
            EXPECT_LE(s.dy, 160.0f);
        }
    }
}

struct stMagicCase {
    int id, mode;
    float magicSwitch;
    int carried, initial;
};

TEST(BigWizardMagic, ChosenBySwitchAndMode) {
    const stMagicCase cases[] = {
        {165, 0, 0.0f, MAGIC_FIRE, MAGIC_FIRE},
        {165, 0, 3.0f, 0, MAGIC_FIRE},
        {166, 0, 0.0f, 0, MAGIC_ICE},  // no glow during the fight
        {166, 1, 0.0f, MAGIC_AQUA_BUBBLE, MAGIC_AQUA_BUBBLE},
        {166, 5, 1.0f, 0, MAGIC_CHARGE_WATER},
        {166, 1, 2.0f, MAGIC_AQUA_BUBBLE, MAGIC_ICE},
        {167, 0, 0.0f, 0, 0},
        {167, 1, 1.0f, 0, 0},
        {167, 0, 2.0f, 0, MAGIC_THUNDER},
        {168, 0, 0.0f, MAGIC_ROLLING_NEEDLE, MAGIC_ROLLING_NEEDLE},
        {169, 0, 0.0f, 0, MAGIC_THUNDER},
        {169, 0, 1.0f, MAGIC_AIR_BOUND, MAGIC_AIR_BOUND},
        {169, 1, 1.0f, 0, 0},
        {170, 0, 0.0f, 0, MAGIC_WIND},
        {170, 1, 1.0f, MAGIC_WATER_HOVER, MAGIC_WATER_HOVER},
        {170, 2, 1.0f, MAGIC_AIR_BOUND, MAGIC_AIR_BOUND},
        {171, 0, 1.0f, MAGIC_WIND, MAGIC_WIND},
        {172, 0, 0.0f, 0, MAGIC_THUNDER},
        {172, 0, 1.0f, MAGIC_WIND, MAGIC_WIND},
        {173, 0, 1.0f, MAGIC_PETIT_STAR, MAGIC_PETIT_STAR},
        {173, 0, 0.0f, 0, MAGIC_THUNDER},
    };
    for (const stMagicCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << c.mode << " switch " << c.magicSwitch);
        cWizardRig rig;
        cEnemyObjectBase& w = rig.Place(c.id, c.mode, 0.0f, WALK, c.magicSwitch, 640.0f, 200.0f);
        rig.Run(3);
        EXPECT_EQ(w.m_CarriedMagic, c.carried);
        EXPECT_EQ(w.m_InitialMagic, c.initial);
    }
}

// The four that take the small wizard's size do so from their first frame, by the switch.
TEST(BigWizardMagic, SmallSizedClassesTakeTheSmallSize) {
    for (int id : {169, 171, 172, 173}) {
        for (const float s : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << id << " switch " << s);
            cWizardRig rig;
            cEnemyObjectBase& w = rig.Place(id, 0, 0.0f, WALK, s, 640.0f, 200.0f);
            rig.Run(1);
            EXPECT_EQ(w.m_HalfX, s == 1.0f ? 24.0f : 22.0f);
            EXPECT_EQ(w.m_HalfH, s == 1.0f ? 29.0f : 25.0f);
        }
    }
}

// These classes set their kind again every frame; a plain shot that knocked it out used to get
// a new medal every hit. Once out, it stays out for the fight.
TEST(BigWizardMagic, KnockedOutKindIsNotRearmed) {
    struct stCase {
        int id, mode;
        float magicSwitch;
    };
    for (const stCase& c : {stCase{169, 0, 1.0f}, stCase{171, 0, 1.0f}, stCase{173, 0, 1.0f}, stCase{166, 1, 0.0f}}) {
        SCOPED_TRACE(c.id);
        cWizardRig rig;
        cEnemyObjectBase& w = rig.Place(c.id, c.mode, 0.0f, WALK, c.magicSwitch, 640.0f, 200.0f);
        rig.Run(3);
        ASSERT_NE(w.m_CarriedMagic, 0);
        const int kind = w.m_CarriedMagic;
        w.m_CarriedMagic = 0;
        rig.Run(5);
        EXPECT_EQ(w.m_CarriedMagic, 0);
        EXPECT_EQ(w.m_InitialMagic, kind);
    }
}

// Kept: only mode 0 sets the name id, so a wizard in mode 1 shows the name of id 0.
TEST(BigWizardDraw, BossNameOnlyInModeZero) {
    struct stCase {
        int id, mode, nameId;
    };
    const stCase cases[] = {{165, 0, 11}, {165, 1, 0}, {166, 0, 12}, {168, 0, 14}, {170, 2, 0}, {172, 0, 18},
                            {173, 0, 19}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.id * 10 + c.mode);
        cWizardRig rig;
        cEnemyObjectBase& w = rig.Place(c.id, c.mode, 0.0f, WALK, 0.0f, 640.0f, 200.0f);
        rig.Run(1);
        w.Draw();
        EXPECT_EQ(w.m_BossNameId, c.nameId);
    }
}

// The set by class, mode and switch; kept: the light-blue wizard draws with the purple
// wizard's sets.
TEST(BigWizardDraw, SpriteSetsAndScales) {
    struct stCase {
        int id, mode;
        float magicSwitch;
        int slot;
        float scale;
    };
    const stCase cases[] = {
        {171, 0, 1.0f, SPR_MURASAKI_MAHOUTUKAI_BIG, 1}, {171, 0, 0.0f, SPR_MURASAKI_MAHOUTUKAI, 1},
        {169, 0, 0.0f, SPR_MURASAKI_MAHOUTUKAI, 1},     {172, 0, 0.0f, SPR_BLACK_MAHOUTUKAI, 1},
        {172, 0, 1.0f, SPR_BLACK_MAHOUTUKAI_BIG, 1},    {173, 0, 0.0f, SPR_WHITE_MAHOUTUKAI, 1},
        {165, 0, 0.0f, SPR_AKA_MAHOUTUKAI_BIG, 3},      {166, 0, 0.0f, SPR_MERMAID_AO, 2},
        {166, 1, 0.0f, SPR_AO_MAHOUTUKAI_BIG, 3},       {170, 0, 0.0f, SPR_MIDORI_MAHOUTUKAI_BIG, 3},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << c.mode << " switch " << c.magicSwitch);
        cWizardRig rig;
        cSpriteStandIns sets;
        cEnemyObjectBase& w = rig.Place(c.id, c.mode, 0.0f, WALK, c.magicSwitch, 640.0f, 200.0f);
        rig.Run(1);
        float scale = 0.0f;
        EXPECT_EQ(DrawnSet(w, &scale), c.slot);
        EXPECT_EQ(scale, c.scale);
    }
}

// The pink wizard shows no bar while it waits its first 50 frames.
TEST(BigWizardDraw, PinkBarOnlyAfterTheWait) {
    cWizardRig rig;
    cSpriteStandIns sets;
    cEnemyObjectBase& w = rig.Place(168, 0, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
    rig.Run(49);
    DrawnSet(w);
    EXPECT_FALSE(QueuedFrom(SPR_BOSS_BAR));
    rig.Run(1);
    DrawnSet(w);
    EXPECT_TRUE(QueuedFrom(SPR_BOSS_BAR));
}

TEST(BigWizardDraw, IceMaidenTakesItsOwnShape) {
    cWizardRig rig;
    cEnemyObjectBase& w = rig.Place(166, 0, 0.0f, WALK, 0.0f, 640.0f, 200.0f);
    rig.Run(1);
    w.Draw();
    EXPECT_EQ(w.m_Radius, 40.0f);
    EXPECT_EQ(w.m_HalfX, 40.0f);
    EXPECT_EQ(w.m_HalfH, 66.0f);
    EXPECT_EQ(w.m_DrawOffsetY, -45.0f);
    EXPECT_EQ(w.m_Scale, 2.0f);
}

// The defeat opens the stage's doors at once, and the falling body carries the initial kind.
TEST(BigWizardDefeat, OpensTheDoorsAndCarriesTheInitialKind) {
    cWizardRig rig;
    g_CharacterManager.SpawnObject(200, 200.0f, 360.0f, 1, 1.0f, 0.0f, 0.0f, 1, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                   0.0f, 1.0f);
    cEnemyObjectBase& door = *g_CharacterManager.m_StageObjects.back();
    ASSERT_EQ(door.m_MapInt[4], 1);
    cEnemyObjectBase& w = rig.Place(166, 0, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
    rig.Run(3);
    ASSERT_EQ(w.m_CarriedMagic, 0);
    w.m_Hp = 0.0f;
    rig.Run(1);
    EXPECT_EQ(door.m_MapInt[4], 0);
    EXPECT_EQ(w.m_CarriedMagic, MAGIC_ICE);
}

TEST(BigWizardHp, ByLevel) {
    struct stCase {
        int id;
        float hp;
    };
    const stCase cases[] = {{165, 45}, {166, 60}, {167, 60}, {168, 60}, {169, 60},
                            {170, 60}, {171, 60}, {172, 65}, {173, 70}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FLOAT_EQ(CreatorHpAt(c.id, 1), HpAtLevel(c.hp, 1));
        EXPECT_FLOAT_EQ(CreatorHpAt(c.id, 10), 8.0f * c.hp);
    }
}

}  // namespace big_wizard_test
