// Land creatures: the creators and the level, each class's shots and drops over its cycle, the
// ivy's burn chain and the sheep guardian's volleys, storm and no-damage achievement.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LandBirdKit.h"
#include "enemies/LandCreatures.h"
#include "player/MagicKind.h"
#include "stagecore/Achievements.h"
#include "stagecore/PlayerBullet.h"

namespace land_test {

using landbird::Frames;
using landbird::stShotRecord;

constexpr float FLOOR = 600.0f;  // the top of the flat stage's floor

class LandTest : public landbird::cEnemyTest {
protected:
    void SetUp() override {
        cEnemyTest::SetUp();
        m_Heroine.m_HitOffsetY = 0.0f;
    }

    static cEnemyObjectBase* Find(int id) {
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Id == id) return o.get();
        return nullptr;
    }

    // A still enemy bullet that hands `element` to what it touches during the next frame.
    static EnemyBullet& ElementTouch(float x, float y, int element) {
        g_CharacterManager.SpawnEnemyBullet(x, y, EBMOVE_STILL, 1, 0, 0, 0, 0, 0, 1, 1.0f);
        EnemyBullet& b = *g_CharacterManager.m_EnemyBullets[g_CharacterManager.m_EnemyBulletCursor - 1];
        b.m_ElementKind = element;
        b.m_Radius = 10.0f;
        return b;
    }

    static std::vector<stShotRecord> WithLook(const std::vector<stShotRecord>& shots, int look) {
        std::vector<stShotRecord> out;
        for (const auto& s : shots)
            if (s.look == look) out.push_back(s);
        return out;
    }
};

TEST_F(LandTest, CreatorsAndLevel) {
    const landbird::stClassRow rows[] = {
        {194, 194, 35, 34, 39, 5, MAGIC_CHARGE_WATER, MAGIC_CHARGE_WATER, 1, 1, 2.84f, 32.0f, 2, 25},
        {46, 46, 25, 25, 29, 0, MAGIC_TEA_TIME, MAGIC_NONE, 1, 1, 1.42f, 16.0f, 1, 15},
        {40, 40, 18, 20, 20, 1, MAGIC_NONE, MAGIC_NONE, 1, 1, 1.0f, 8.0f, 0, 10},
        {41, 40, 18, 20, 20, 1, MAGIC_NONE, MAGIC_NONE, 1, 1, 1.0f, 8.0f, 0, 10},
        {145, 40, 18, 20, 20, 1, MAGIC_NONE, MAGIC_NONE, 1, 1, 1.0f, 8.0f, 0, 10},
        {43, 43, 18, 20, 20, 1, MAGIC_BROOM, MAGIC_BROOM, 1, 1, 1.0f, 8.0f, 1, 15},
        {47, 47, 18, 20, 20, 0, MAGIC_BEACH_BALL, MAGIC_BEACH_BALL, 1, 1, 3.55f, 40.0f, 2, 30},
        {48, 48, 22, 22, 35, 0, MAGIC_ARROW, MAGIC_ARROW, 1, 1, 1.42f, 16.0f, 1, 20},
        {45, 45, 13, 20, 20, 1, MAGIC_MINIMUM, MAGIC_MINIMUM, 1, 1, 1.0f, 8.0f, 0, 10},
        {126, 126, 25, 30, 30, 5, MAGIC_NONE, MAGIC_NONE, 1, 1, 3.55f, 40.0f, 3, 40},
        {197, 197, 60, 80, 60, 20, MAGIC_NONE, MAGIC_NONE, 1, 0, 99.4f, 1120.0f, 0, 10},
        {141, 141, 20, 20, 20, 0, MAGIC_NONE, MAGIC_NONE, 0, 1, 70999.29f, 799992.0f, 0, 10},
    };
    ExpectClassRows(rows);
    const auto& ivy = Spawn(141, 400, 300);
    EXPECT_EQ(ivy.m_SolidBlock, 1);
    EXPECT_EQ(ivy.m_HurtsPlayer, 0);
    EXPECT_EQ(ivy.m_Damageable, 0);
    const auto& sheep = Spawn(197, 400, 300);
    EXPECT_EQ(sheep.m_BossNameId, 18);
    EXPECT_EQ(sheep.m_FallOnDeath, 1);
}

TEST_F(LandTest, PunchingRabbitPunchesEvery120WalkingFramesWithinReach) {
    struct {
        float heroineX;
        int facing;
        std::vector<int> frames;
        float dx;
        int angle;
    } const cases[] = {
        {600, 1, {180, 420}, -25, 32768},  // facing left: the punch flies left
        {600, 2, {180, 420}, 25, 0},
        {661, 1, {}, 0, 0},  // 261 px away: out of reach
    };
    for (const auto& c : cases) {
        m_Box.Load(landbird::FLAT_STAGE);
        m_Frame = 0;
        PlaceHeroine(c.heroineX, FLOOR - 39);
        auto& rabbit = Spawn(194, 400, FLOOR - 39);
        rabbit.m_Facing = c.facing;  // the draw pass keeps it; here nothing draws
        const std::vector<stShotRecord> shots = Run(430);
        EXPECT_EQ(Frames(shots), c.frames) << c.heroineX;
        for (const auto& s : shots) {
            EXPECT_FLOAT_EQ(s.x, 400.0f + c.dx);
            EXPECT_EQ(s.angle, c.angle);
            EXPECT_EQ(s.look, 47);
            EXPECT_FLOAT_EQ(s.speed, 7.0f);
        }
    }
}

TEST_F(LandTest, JumpingRabbitTurnsTowardTheHeroineOnTheLandingAfterItsJump) {
    PlaceHeroine(300, FLOOR - 39);  // to its left
    auto& rabbit = Spawn(194, 400, FLOOR - 39, 10, 1.0f);
    Run(120);  // noticed at frame 120 and straight into the jump's wait
    EXPECT_EQ(rabbit.m_State, 2);
    Run(29);
    EXPECT_EQ(rabbit.m_State, 2);
    EXPECT_FLOAT_EQ(rabbit.m_Vx, 1.0f);
    Run(1);  // frame 30 of the wait, on the ground: the jump
    EXPECT_EQ(rabbit.m_State, 0);
    EXPECT_FLOAT_EQ(rabbit.m_ParamB, 1.0f);
    EXPECT_LT(rabbit.m_Vy, 0.0f);
    EXPECT_FLOAT_EQ(rabbit.m_Vx, 1.0f);  // still walking away while in the air
    Run(100);
    EXPECT_FLOAT_EQ(rabbit.m_Vx, -1.0f);
    EXPECT_FLOAT_EQ(rabbit.m_ParamB, 0.0f);
}

TEST_F(LandTest, DogDropsAndPatrol) {
    // Drop kind 1 with m_ParamB 0: a moving spike every 200 of its own frames; the kind is
    // also its patrol's hold at full speed.
    auto& spiky = Spawn(40, 400, FLOOR - 20, 0, 2.0f, 0.0f, 0.0f, 1);
    Run(10);
    EXPECT_EQ(spiky.m_MapInt[1], 2);
    EXPECT_NEAR(spiky.m_Vx, -0.2f, 1e-5);
    Run(189);
    EXPECT_EQ(CountKind(37), 0);
    Run(1);
    EXPECT_EQ(CountKind(37), 1);
    EXPECT_FLOAT_EQ(spiky.m_ParamB, 200.0f);
    Run(200);
    EXPECT_EQ(CountKind(37), 2);

    // The bomb carrier: a bomb every 240 frames, and the bomb magic.
    m_Box.Load(landbird::FLAT_STAGE);
    auto& bomber = Spawn(40, 400, FLOOR - 20, 1, 0.0f, 0.0f, 0.0f, 0, 1.0f);
    Run(239);
    EXPECT_EQ(bomber.m_CarriedMagic, MAGIC_BOMB);
    EXPECT_EQ(CountKind(408), 0);
    Run(1);
    EXPECT_EQ(CountKind(408), 1);

    // Drop kind 4 carries the light.
    auto& light = Spawn(40, 600, FLOOR - 20, 1, 0.0f, 0.0f, 0.0f, 4);
    Run(1);
    EXPECT_EQ(light.m_CarriedMagic, MAGIC_LIGHT);
}

TEST_F(LandTest, DogDropKindIsAlsoItsHoldAtFullSpeed) {
    // Frames at full speed: the one that reaches it, then the hold (drop kind 1: one frame).
    for (const auto& [dropKind, frames] : {std::pair{1, 2}, std::pair{10, 11}}) {
        m_Box.Load(landbird::FLAT_STAGE);
        auto& dog = Spawn(40, 400, FLOOR - 20, 0, 1.0f, 0.0f, 0.0f, dropKind);
        int atFull = 0;
        for (int f = 0; f < 160; ++f) {
            Run(1);
            atFull += dog.m_Vx == -1.0f;
        }
        EXPECT_EQ(atFull, frames) << dropKind;
        EXPECT_GT(dog.m_Vx, 0.0f);  // on its way back
    }
}

TEST_F(LandTest, DogSpikeIntervalBelowOneDropsEveryFrame) {
    // An interval of 0.5 was cut to 0 and divided by; every frame is a multiple of it.
    Spawn(40, 400, FLOOR - 20, 1, 0.0f, 0.0f, 0.5f, 1);
    Run(3);
    EXPECT_EQ(CountKind(37), 3);
}

TEST_F(LandTest, HamsterModeZeroDropsItsBroom) {
    auto& plain = Spawn(43, 400, 300, 0, 2.0f, 0.0f);
    auto& broom = Spawn(43, 400, 400, 1, 2.0f, 0.0f);
    Run(5);
    EXPECT_EQ(plain.m_CarriedMagic, MAGIC_NONE);
    EXPECT_EQ(plain.m_InitialMagic, MAGIC_BROOM);
    EXPECT_EQ(broom.m_CarriedMagic, MAGIC_BROOM);
    EXPECT_FLOAT_EQ(plain.m_X, 410.0f);
    EXPECT_FLOAT_EQ(broom.m_Y, 400.0f);
}

TEST_F(LandTest, PrairieDogLobsAtItsSpeedTowardTheHeroine) {
    struct {
        float heroineX, speed;
        int angle;
    } const cases[] = {{500, 6.0f, 49152 + 1600}, {300, 6.0f, 49152 - 1600}, {500, 0.0f, 49152 + 1600}};
    for (const auto& c : cases) {
        m_Box.Load(landbird::FLAT_STAGE);
        m_Frame = 0;
        PlaceHeroine(c.heroineX, FLOOR - 30);
        Spawn(47, 400, FLOOR - 20, 0, c.speed);
        const std::vector<stShotRecord> shots = Run(420);
        EXPECT_EQ(Frames(shots), (std::vector<int>{180, 410}));
        for (const auto& s : shots) {
            EXPECT_EQ(s.move, EBMOVE_LOB);
            EXPECT_EQ(s.look, 37);
            EXPECT_FLOAT_EQ(s.speed, c.speed);  // speed 0: the seed drops straight out of the hole
            EXPECT_EQ(s.angle, c.angle);
            EXPECT_FLOAT_EQ(s.y, FLOOR - 25);
        }
    }
    m_Box.Load(landbird::FLAT_STAGE);
    PlaceHeroine(901, FLOOR - 30);
    Spawn(47, 400, FLOOR - 20, 0, 6.0f);
    EXPECT_TRUE(Run(400).empty());
}

TEST_F(LandTest, ArcherFires54FramesAfterAimingThenRestsAgain) {
    for (float heroineX : {700.0f, 100.0f}) {
        m_Box.Load(landbird::FLAT_STAGE);
        m_Frame = 0;
        PlaceHeroine(heroineX, FLOOR - 35);
        auto& archer = Spawn(48, 400, FLOOR - 35);
        Run(140);
        EXPECT_EQ(archer.m_State, 1);  // rest 140, then aiming
        const std::vector<stShotRecord> shots = Run(260);
        EXPECT_EQ(Frames(shots), (std::vector<int>{194, 388}));
        for (const auto& s : shots) {
            EXPECT_EQ(s.angle, heroineX > 400 ? 0 : 32768);
            EXPECT_FLOAT_EQ(s.speed, 10.0f);
            EXPECT_EQ(s.look, 38);
            EXPECT_FLOAT_EQ(s.y, FLOOR - 37);
        }
    }
}

TEST_F(LandTest, FlowerFanAndSingleLobs) {
    auto& fan = Spawn(126, 400, 300, 0);
    std::vector<stShotRecord> shots = Run(290);
    ASSERT_EQ(shots.size(), 4u);
    const int angles[] = {43152, 47152, 51152, 55152};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shots[i].frame, 270);
        EXPECT_EQ(shots[i].angle, angles[i]);
        EXPECT_EQ(shots[i].look, 5);
        EXPECT_FLOAT_EQ(shots[i].speed, 8.0f);
        EXPECT_FLOAT_EQ(shots[i].y, 285.0f);
    }
    EXPECT_EQ(fan.m_State, 0);  // waiting again 20 frames after the fan
    EXPECT_EQ(Frames(Run(270)), (std::vector<int>(4, 560)));

    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    auto& single = Spawn(126, 400, 300, 1);
    shots = Run(640);
    EXPECT_EQ(Frames(shots), (std::vector<int>{300, 360, 420, 480, 540, 600}));
    for (const auto& s : shots) EXPECT_TRUE(s.angle >= 44152 && s.angle <= 54152) << s.angle;
    EXPECT_EQ(single.m_State, 0);
}

TEST_F(LandTest, IvyBurnsAwayOneBlockAfterAnother) {
    const int a = Spawn(141, 420, 300).m_Id;
    const int b = Spawn(141, 460, 300).m_Id;
    const int c = Spawn(141, 500, 300).m_Id;
    EnemyBullet& fire = ElementTouch(420, 300, 4);
    Run(1);
    fire.m_Active = 0;
    EXPECT_EQ(Find(a)->m_State, 1);
    EXPECT_EQ(Find(b)->m_State, 0);
    std::vector<int> caught(3, -1), gone(3, -1);
    const int ids[] = {a, b, c};
    for (int f = 2; f <= 200; ++f) {
        Run(1);
        for (int i = 0; i < 3; ++i) {
            const cEnemyObjectBase* o = Find(ids[i]);
            if (!o && gone[i] < 0) gone[i] = f;
            if (o && o->m_State == 1 && caught[i] < 0) caught[i] = f;
        }
    }
    // Each hands fire on from its 40th burning frame and is gone after 60.
    EXPECT_EQ(caught, (std::vector<int>{2, 41, 81}));
    EXPECT_EQ(gone, (std::vector<int>{61, 101, 141}));
    EXPECT_EQ(CountKind(141), 0);
}

TEST_F(LandTest, IvyCatchesFireFromTheHeroinesFireShotOnly) {
    for (int element : {0, 4}) {
        m_Box.Load(landbird::FLAT_STAGE);
        auto& ivy = Spawn(141, 420, 300);
        cPlayerBullet& shot = *g_CharacterManager.m_PlayerBullets[0];
        shot.m_Active = 1;
        shot.m_Kind = element == 4 ? MAGIC_FIRE : MAGIC_NONE;
        shot.m_Element = element;
        shot.m_X = 420.0f;
        shot.m_Y = 300.0f;
        Run(1);
        shot.m_Active = 0;
        EXPECT_EQ(ivy.m_State, element == 4 ? 1 : 0) << element;
        EXPECT_EQ(shot.m_HitsLeft, 1);  // it takes no damage, so the shot flies on
        EXPECT_GT(ivy.m_Hp, 0.0f);
    }
}

TEST_F(LandTest, WaterPutsTheIvyOutForGood) {
    auto& ivy = Spawn(141, 420, 300);
    EnemyBullet& fire = ElementTouch(420, 300, 4);
    Run(1);
    fire.m_Active = 0;
    Run(45);  // past its 40th burning frame: it hands fire on
    EXPECT_EQ(ivy.m_ElementKind, 4);
    EXPECT_GT(ivy.m_TintR, 64);
    EnemyBullet& water = ElementTouch(420, 300, 6);
    Run(1);
    water.m_Active = 0;
    Run(1);  // the next Move puts it out
    EXPECT_EQ(ivy.m_State, 0);
    EXPECT_EQ(ivy.m_TintR, 64);
    // Put out, it stopped handing fire on: a block placed beside it later does not catch.
    const int fresh = Spawn(141, 460, 300).m_Id;
    Run(100);
    EXPECT_EQ(ivy.m_Dead, 0);
    ASSERT_NE(Find(fresh), nullptr);
    EXPECT_EQ(Find(fresh)->m_State, 0);
}

TEST_F(LandTest, SheepCycleOfVolleysAndWalks) {
    PlaceHeroine(1600, FLOOR - 30);
    auto& sheep = Spawn(197, 400, FLOOR - 60);
    g_BossNoDamage = 0;
    Run(1);
    EXPECT_EQ(g_BossNoDamage, 1);  // armed on its first frame
    EXPECT_EQ(sheep.m_Mode, 1);
    EXPECT_EQ(sheep.m_CarriedMagic, MAGIC_SPARK);
    EXPECT_FLOAT_EQ(sheep.m_Vx, 2.0f);  // toward her
    std::vector<stShotRecord> shots = Run(2659);
    const std::vector<stShotRecord> crawlers = WithLook(shots, 51);
    const std::vector<int> frames = {220,  270,  320,  370,  420,                                // volley 1
                                     855,  900,  945,  990,  1035, 1080, 1125, 1170,             // volley 2
                                     2260, 2310, 2360, 2410, 2460, 2510, 2560, 2610, 2660};      // volley 3
    EXPECT_EQ(Frames(crawlers), frames);
    for (size_t i = 0; i < crawlers.size(); ++i) {
        EXPECT_EQ(crawlers[i].move, EBMOVE_CRAWL);
        EXPECT_FLOAT_EQ(crawlers[i].speed, i < 13 ? 10.0f : 14.0f) << i;
        EXPECT_FLOAT_EQ(crawlers[i].lifetime, 722.0f);
    }
    EXPECT_EQ(sheep.m_State, 0);  // the cycle starts over
    EXPECT_EQ(sheep.m_Platform, 1);
    EXPECT_TRUE(WithLook(shots, 36).empty());  // no sparks without a hit
}

TEST_F(LandTest, SheepCrawlerStartsBehindTheWayItLooks) {
    PlaceHeroine(900, FLOOR - 30);
    auto& sheep = Spawn(197, 400, FLOOR - 60);
    Run(120);
    const float x = sheep.m_X;
    std::vector<stShotRecord> shots = WithLook(Run(100), 51);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(sheep.m_Facing, 3);
    EXPECT_FLOAT_EQ(shots[0].x, x - 5.0f);
    EXPECT_EQ(shots[0].angle, 0);
    EXPECT_EQ(sheep.m_Platform, 0);  // it cannot be stomped while it fires
}

TEST_F(LandTest, SheepStormSparksOnlyInFramesItLostHp) {
    auto& sheep = Spawn(197, 400, FLOOR - 60);
    Run(1);
    sheep.SetState(5);
    Run(19);
    sheep.m_Hp -= 1.0f;  // lost in the storm's first 40 frames: no sparks, ever
    std::vector<stShotRecord> shots = Run(29);
    EXPECT_TRUE(WithLook(shots, 36).empty());
    sheep.m_Hp -= 1.0f;
    shots = WithLook(Run(5), 36);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].frame, 50);
    EXPECT_EQ(shots[1].frame, 50);
    for (const auto& s : shots) {
        EXPECT_NEAR(s.x, sheep.m_PrevX, 10.0f);
        EXPECT_FLOAT_EQ(s.lifetime, 722.0f);
    }
}

TEST_F(LandTest, SheepAchievementOnlyWithoutDamage) {
    for (bool hurt : {false, true}) {
        m_Box.Load(landbird::FLAT_STAGE);
        g_AchievementFlags[ACH_WORLD4_BOSS_NO_DAMAGE] = 0;
        g_StageScene.m_Notice.m_Active = 0;
        m_Heroine.m_InvincibleFrames = 0;
        auto& sheep = Spawn(197, 400, FLOOR - 60);
        Run(1);
        if (hurt) {
            m_Heroine.TakeDamage(1);
            ASSERT_EQ(g_BossNoDamage, 0);
        }
        Run(10);
        cPlayerBullet& shot = *g_CharacterManager.m_PlayerBullets[0];
        shot.m_Active = 1;
        shot.m_Kind = MAGIC_FIRE;
        shot.m_X = sheep.m_PrevX;
        shot.m_Y = sheep.m_PrevY;
        shot.m_Damage = 5000.0f;
        Run(1);
        shot.m_Active = 0;
        EXPECT_LE(sheep.m_Hp, 0.0f);
        EXPECT_EQ(g_AchievementFlags[ACH_WORLD4_BOSS_NO_DAMAGE], hurt ? 0 : 1) << hurt;
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, hurt ? 0 : 1) << hurt;
        if (!hurt) {
            EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);
        }
    }
}

// The demo stages place every bird and land class, the sheep in its arena.
TEST_F(LandTest, DemoStagesPlaceTheFamilies) {
    struct {
        int world, stage;
        std::vector<int> kinds;
    } const cases[] = {
        {3, 5, {194, 46, 40, 43, 47, 48, 45, 126}},
        {3, 7, {141, 42, 126}},
        {5, 5, {189, 190, 191, 192, 193}},
        {5, 6, {197}},
    };
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(m_Box.Load(testsupport::DemoStageLayout(c.world, c.stage), &error)) << error;
        for (int kind : c.kinds) EXPECT_GT(CountKind(kind), 0) << c.world << "-" << c.stage << " kind " << kind;
    }
    EXPECT_EQ(CountKind(197), 1);
    // The patrolling dogs of all three ids are one class.
    ASSERT_TRUE(m_Box.Load(testsupport::DemoStageLayout(3, 5)));
    EXPECT_EQ(CountKind(40), 3);
}

}  // namespace land_test
