// Her damage, lives and experience: what a hit, a heal, a change of lives and experience do.
#include <cmath>

#include "HeroKit.h"
#include "game/GameHooks.h"

namespace {

using herokit::HeroTest;
using Strings = std::vector<std::string>;

// The fields up to phase are inputs with defaults; the rest are expected results. A pose of 0
// means the hit leaves her pose as it was, that is, equal to the facing.
struct stHitCase {
    const char* name;
    int hp;
    int damage;
    int invincible = 0;
    int magicInvincible = 0;
    int missPending = 0;
    int sceneState = STAGE_PLAY;
    int lives = 3;
    int facing = 0;
    int magic = MAGIC_NONE;
    int world = 1, stage = 1, phase = 0;
    // Expected:
    int hpAfter;
    int livesAfter;
    int invincibleAfter;
    int pose;
    int missAfter;
    int stateAfter;
    Strings sounds;  // in order; a voice line stands for itself, "hurt" and "miss" for any line of its event
};

// Which line of an event plays is not fixed here, so any line of its list is accepted.
const char* const kHurtLines[] = {"t_ac_04", "t_ac_05", "t_ac_06", "t_ac_damage01", "t_ac_damage02"};
const char* const kMissLines[] = {"t_ac_07", "t_ac_miss01", "t_ac_miss02"};

bool OneOf(const std::string& s, std::initializer_list<const char*> set) {
    for (const char* c : set)
        if (s == c) return true;
    return false;
}

// A voice line matches "hurt" or "miss" when it is one of that event's lines.
bool SoundMatches(const std::string& expected, const std::string& played) {
    if (expected == "hurt")
        return OneOf(played, {kHurtLines[0], kHurtLines[1], kHurtLines[2], kHurtLines[3], kHurtLines[4]});
    if (expected == "miss") return OneOf(played, {kMissLines[0], kMissLines[1], kMissLines[2]});
    return expected == played;
}

// The cases run in one test on shared globals. Effects and camera shake carry over from case to
// case, and only the fields set below are reset.
TEST_F(HeroTest, TakeDamageCases) {
    const stHitCase cases[] = {
        {.name = "plain hit", .hp = 100, .damage = 30, .hpAfter = 70, .livesAfter = 3, .invincibleAfter = 100, .pose = 14, .missAfter = 0,
         .stateAfter = STAGE_PLAY, .sounds = {"playerdamage", "hurt"}},
        {.name = "damage 0 still hurts", .hp = 100, .damage = 0, .hpAfter = 100, .livesAfter = 3, .invincibleAfter = 100, .pose = 14,
         .missAfter = 0, .stateAfter = STAGE_PLAY, .sounds = {"playerdamage", "hurt"}},
        {.name = "invincible 1 ignores", .hp = 100, .damage = 30, .invincible = 1, .hpAfter = 100, .livesAfter = 3, .invincibleAfter = 1,
         .pose = 0, .missAfter = 0, .stateAfter = STAGE_PLAY, .sounds = {}},
        {.name = "invincibility magic ignores", .hp = 100, .damage = 30, .magicInvincible = 1, .hpAfter = 100, .livesAfter = 3,
         .invincibleAfter = 0, .pose = 0, .missAfter = 0, .stateAfter = STAGE_PLAY, .sounds = {}},
        {.name = "miss pending ignores", .hp = 100, .damage = 30, .missPending = 1, .hpAfter = 100, .livesAfter = 3, .invincibleAfter = 0,
         .pose = 0, .missAfter = 1, .stateAfter = STAGE_PLAY, .sounds = {}},
        {.name = "paused ignores", .hp = 100, .damage = 30, .sceneState = STAGE_PAUSE, .hpAfter = 100, .livesAfter = 3, .invincibleAfter = 0,
         .pose = 0, .missAfter = 0, .stateAfter = STAGE_PAUSE, .sounds = {}},
        {.name = "clear ignores", .hp = 100, .damage = 30, .sceneState = STAGE_CLEAR, .hpAfter = 100, .livesAfter = 3, .invincibleAfter = 0,
         .pose = 0, .missAfter = 0, .stateAfter = STAGE_CLEAR, .sounds = {}},
        {.name = "one HP left: pinch after the damage sound", .hp = 31, .damage = 30, .hpAfter = 1, .livesAfter = 3, .invincibleAfter = 100,
         .pose = 14, .missAfter = 0, .stateAfter = STAGE_PLAY, .sounds = {"playerdamage", "playerpinch", "hurt"}},
        {.name = "facing left", .hp = 100, .damage = 30, .facing = 1, .hpAfter = 70, .livesAfter = 3, .invincibleAfter = 100, .pose = 15,
         .missAfter = 0, .stateAfter = STAGE_PLAY, .sounds = {"playerdamage", "hurt"}},
        {.name = "small form", .hp = 100, .damage = 30, .facing = 1, .magic = MAGIC_MINIMUM, .hpAfter = 70, .livesAfter = 3,
         .invincibleAfter = 100, .pose = 97, .missAfter = 0, .stateAfter = STAGE_PLAY,
         .sounds = {"playerdamage", "hurt"}},
        {.name = "life lost, lives remain", .hp = 10, .damage = 30, .hpAfter = 0, .livesAfter = 2, .invincibleAfter = 100, .pose = 22,
         .missAfter = 1, .stateAfter = STAGE_PLAY, .sounds = {"playerdamage", "miss"}},
        {.name = "life lost in the small form", .hp = 10, .damage = 30, .facing = 1, .magic = MAGIC_MINIMUM, .hpAfter = 0, .livesAfter = 2,
         .invincibleAfter = 100, .pose = 99, .missAfter = 1, .stateAfter = STAGE_PLAY,
         .sounds = {"playerdamage", "miss"}},
        {.name = "last life lost", .hp = 10, .damage = 30, .lives = 1, .hpAfter = 0, .livesAfter = 0, .invincibleAfter = 100, .pose = 22,
         .missAfter = 0, .stateAfter = STAGE_GAME_OVER, .sounds = {"playerdamage", "miss"}},
        {.name = "exactly the HP left", .hp = 30, .damage = 30, .hpAfter = 0, .livesAfter = 2, .invincibleAfter = 100, .pose = 22,
         .missAfter = 1, .stateAfter = STAGE_PLAY, .sounds = {"playerdamage", "miss"}},
        {.name = "the last map: hurt, no HP lost, no invincibility", .hp = 100, .damage = 30, .world = 6, .stage = 8, .phase = 5,
         .hpAfter = 100, .livesAfter = 3, .invincibleAfter = 0, .pose = 14, .missAfter = 0, .stateAfter = STAGE_PLAY,
         .sounds = {"hurt"}},
        {.name = "the last stage's other map phases hurt", .hp = 100, .damage = 30, .world = 6, .stage = 8, .phase = 4, .hpAfter = 70,
         .livesAfter = 3, .invincibleAfter = 100, .pose = 14, .missAfter = 0, .stateAfter = STAGE_PLAY,
         .sounds = {"playerdamage", "hurt"}},
    };
    for (const stHitCase& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayer& p = g_Player;
        p.m_Hp = c.hp;
        p.m_InvincibleFrames = c.invincible;
        p.m_InvincibleMagicFrames = c.magicInvincible;
        // The hurt flag is cleared so that each case starts unhurt.
        p.m_Hurt = 0;
        p.m_MagicKind[0] = c.magic;
        p.m_ActiveSlot = 0;
        // The facing, 0 or 1, is written straight in as her pose.
        p.m_AnimState = c.facing;
        // The mouth counter is cleared so that the check after a sound shows only what this hit
        // set.
        p.m_MouthFrames = 0;
        g_StageScene.m_MissPending = static_cast<uint8_t>(c.missPending);
        g_StageScene.m_State = c.sceneState;
        g_SaveData.m_Lives[0] = c.lives;
        g_WorldNo = c.world;
        g_StageNo = c.stage;
        g_MapPhase = c.phase;
        m_Sounds.Played().clear();

        p.TakeDamage(c.damage);

        EXPECT_EQ(p.m_Hp, c.hpAfter);
        EXPECT_EQ(g_SaveData.m_Lives[0], c.livesAfter);
        EXPECT_EQ(p.m_InvincibleFrames, c.invincibleAfter);
        // The poses expected are 14 facing right, 15 facing left, 97 in the small form, 22 on a
        // lost life and 99 on a lost life in the small form.
        EXPECT_EQ(p.m_AnimState, c.pose == 0 ? c.facing : c.pose);
        EXPECT_EQ(g_StageScene.m_MissPending, c.missAfter);
        EXPECT_EQ(g_StageScene.m_State, c.stateAfter);
        const Strings& played = m_Sounds.Played();
        // An ASSERT failing here returns from the whole test, so the cases after it do not run.
        ASSERT_EQ(played.size(), c.sounds.size());
        for (size_t i = 0; i < played.size(); ++i)
            EXPECT_TRUE(SoundMatches(c.sounds[i], played[i])) << c.sounds[i] << " vs " << played[i];
        if (!c.sounds.empty()) {
            // The mouth runs 70 frames on a lost life or game over, else 20. "Last life lost" has
            // missAfter 0 but reaches game over, so it expects 70.
            EXPECT_EQ(p.m_MouthFrames, c.missAfter || c.stateAfter == STAGE_GAME_OVER ? 70 : 20);
        }
    }
}

TEST_F(HeroTest, TakeDamageResetsHerMotionAndTheStageEffects) {
    cPlayer& p = g_Player;
    p.m_PrevX = 380.0f;
    p.m_PrevY = 290.0f;
    p.m_Vx = 5.0f;
    p.m_Vy = -3.0f;
    p.m_Attacking = 2;
    p.m_AttackFrame = 17;
    p.m_ActionLock = 9;
    p.m_GravityScale = 0.0f;
    p.m_AnimCounter = 33;
    p.m_JumpFramesMax = 14;
    p.m_JumpFrames = 2;
    g_FreezeFrames = 40;
    g_SlowFrames = 40;
    g_BossNoDamage = 1;

    p.TakeDamage(25);

    // The hit puts her back at her previous position, (380, 290).
    EXPECT_EQ(p.m_X, 380.0f);
    EXPECT_EQ(p.m_Y, 290.0f);
    EXPECT_EQ(p.m_Vx, 0.0f);
    EXPECT_EQ(p.m_Vy, 0.0f);
    EXPECT_EQ(p.m_Attacking, 0);
    EXPECT_EQ(p.m_AttackFrame, 0);
    EXPECT_EQ(p.m_ActionLock, 0);
    EXPECT_EQ(p.m_GravityScale, 1.0f);
    EXPECT_EQ(p.m_AnimCounter, 0);
    EXPECT_EQ(p.m_JumpFrames, 17);
    EXPECT_EQ(p.m_Hurt, 1);
    EXPECT_EQ(g_FreezeFrames, 0);
    EXPECT_EQ(g_SlowFrames, 0);
    EXPECT_EQ(g_BossNoDamage, 0);
    // A shake of 10 frames at strength 5 starts because none was running.
    EXPECT_EQ(g_Camera.m_ShakeFrames, 10);
    EXPECT_EQ(g_Camera.m_ShakeStrength, 5.0f);

    // One number effect appears for the hit.
    const auto numbers = Effects(201);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->m_X, 363.0f);
    EXPECT_EQ(numbers[0]->m_Y, 290.0f);
    EXPECT_FLOAT_EQ(numbers[0]->m_Value, 2.5f);
    EXPECT_EQ(numbers[0]->m_Angle, 2.0f);
    // The hurt burst at her previous position.
    EXPECT_EQ(Effects(70).size(), 1u);
    EXPECT_EQ(Effects(110).size(), 1u);
    // The burst adds twelve sparks and twelve rays.
    EXPECT_EQ(Effects(52).size(), 12u);
    EXPECT_EQ(Effects(57).size(), 12u);
}

TEST_F(HeroTest, ARunningShakeIsNotRestarted) {
    g_Camera.m_ShakeFrames = 3;
    g_Camera.m_ShakeStrength = 2.0f;
    g_Player.TakeDamage(10);
    // A shake already running keeps its frames and its strength.
    EXPECT_EQ(g_Camera.m_ShakeFrames, 3);
    EXPECT_EQ(g_Camera.m_ShakeStrength, 2.0f);
}

TEST_F(HeroTest, TheLastMapHurtsEveryFrame) {
    g_WorldNo = 6;
    g_StageNo = 8;
    g_MapPhase = 5;
    // On the last map no invincibility is given, so every call hurts again. HP is untouched, each
    // call adds a number effect, and no burst appears.
    for (int frame = 0; frame < 5; ++frame) g_Player.TakeDamage(1000);
    EXPECT_EQ(g_Player.m_Hp, 100);
    EXPECT_EQ(Effects(201).size(), 5u);
    EXPECT_EQ(Effects(70).size(), 0u);
}

TEST_F(HeroTest, HurtBurstLayout) {
    SpawnPlayerHurtEffect(100.0f, 50.0f);
    const auto sparks = Effects(52), rays = Effects(57);
    ASSERT_EQ(sparks.size(), 12u);
    ASSERT_EQ(rays.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        // The k-th spark and ray get angle 5461 × (k + 1), from 5461 up to 65532.
        EXPECT_EQ(sparks[k]->m_Angle, 5461.0f * (k + 1));
        EXPECT_EQ(sparks[k]->m_Value, 8.0f);
        EXPECT_EQ(rays[k]->m_Angle, 5461.0f * (k + 1));
        EXPECT_EQ(rays[k]->m_Value, 4.0f);
        EXPECT_EQ(sparks[k]->m_X, 100.0f);
        EXPECT_EQ(rays[k]->m_Y, 50.0f);
    }
    ASSERT_EQ(Effects(110).size(), 1u);
    // The kind-110 effect sits at X 0 whatever the burst's position.
    EXPECT_EQ(Effects(110)[0]->m_X, 0.0f);
    EXPECT_EQ(Effects(70)[0]->m_X, 100.0f);
}

// An enemy shot that reaches her bursts at her position before it hurts her.
TEST_F(HeroTest, TheSceneHurtBurstIsHers) {
    // The hooks are installed so that g_StageHooks holds the hurt-effect callback.
    InstallGameHooks();
    ASSERT_NE(g_StageHooks.m_PlayerHurtEffect, nullptr);
    g_Player.m_X = 410.0f;
    g_Player.m_Y = 305.0f;
    g_StageHooks.m_PlayerHurtEffect();
    const auto burst = Effects(70);
    ASSERT_EQ(burst.size(), 1u);
    // The hook uses her current position, not the previous one.
    EXPECT_EQ(burst[0]->m_X, 410.0f);
    EXPECT_EQ(burst[0]->m_Y, 305.0f);
    EXPECT_EQ(Effects(52).size(), 12u);
}

TEST_F(HeroTest, HealCases) {
    struct Case {
        int maxHp, hp, tenths;
        int hpAfter;
        bool voice;
    };
    // The heal is max / 10 in integer division, times the tenths, capped at max. For example, 95 /
    // 10 = 9 and 9 × 5 = 45, capped to the 5 missing. The last row shows the voice depends on her
    // not being full, not on the amount healed: 9 / 10 = 0 heals nothing, yet the voice plays.
    const Case cases[] = {
        {95, 90, 5, 95, true},     // 45 capped to the missing 5
        {95, 95, 5, 95, false},    // full: only the heal sound
        {100, 50, 3, 80, true},
        {100, 10, 10, 100, true},
        {9, 5, 10, 5, true},       // a maximum below 10 heals nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxHp << " " << c.hp << " " << c.tenths);
        // The cooldowns are cleared so the heal sound of the previous case cannot hold this one
        // back.
        for (int& counter : g_SeCooldown) counter = 0;
        m_Sounds.Played().clear();
        g_Player.m_MaxHp = c.maxHp;
        g_Player.m_Hp = c.hp;
        g_Player.Heal(c.tenths);
        EXPECT_EQ(g_Player.m_Hp, c.hpAfter);
        const Strings& played = m_Sounds.Played();
        ASSERT_EQ(played.size(), c.voice ? 2u : 1u);
        EXPECT_EQ(played[0], "hpkaihuku");
        if (c.voice) {
            EXPECT_TRUE(OneOf(played[1], {"t_ac_abunakatta01", "t_ac_yosi01", "t_ac_tasukatta01", "t_ac_ho01"}));
        }
    }
}

TEST_F(HeroTest, TheHealSoundGoesThroughItsCooldown) {
    g_Player.m_Hp = 100;
    g_Player.Heal(1);
    // The second heal falls inside the sound's cooldown. HP is already full, so no voice plays
    // either.
    g_Player.Heal(1);
    EXPECT_EQ(m_Sounds.Played(), Strings{"hpkaihuku"});
}

TEST_F(HeroTest, AddLivesCases) {
    struct Case {
        int lives, n;
        int livesAfter;
        bool sound;
        int state;
    };
    // Lives are clamped to 0..999. Only a positive change plays the sound, even one clamped to no
    // change, as in 999 + 5. Reaching 0 ends the game.
    const Case cases[] = {
        {999, 5, 999, true, STAGE_PLAY},
        {999, -999, 0, false, STAGE_GAME_OVER},
        {3, 1, 4, true, STAGE_PLAY},
        {998, 1, 999, true, STAGE_PLAY},
        {990, 20, 999, true, STAGE_PLAY},
        {1, -1, 0, false, STAGE_GAME_OVER},
        {5, 0, 5, false, STAGE_PLAY},
        {5, -2, 3, false, STAGE_PLAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lives << " + " << c.n);
        for (int& counter : g_SeCooldown) counter = 0;
        m_Sounds.Played().clear();
        g_StageScene.m_State = STAGE_PLAY;
        g_SaveData.m_Lives[0] = c.lives;
        AddLives(c.n);
        EXPECT_EQ(g_SaveData.m_Lives[0], c.livesAfter);
        EXPECT_EQ(g_StageScene.m_State, c.state);
        EXPECT_EQ(m_Sounds.Played(), c.sound ? Strings{"1UP"} : Strings{});
    }
}

TEST_F(HeroTest, LivesOfTheCurrentSlotOnly) {
    g_SaveData.m_Slot = 2;
    g_SaveData.m_Lives[0] = 7;
    g_SaveData.m_Lives[2] = 4;
    AddLives(2);
    EXPECT_EQ(g_SaveData.m_Lives[2], 6);
    EXPECT_EQ(g_SaveData.m_Lives[0], 7);
    // Without a valid slot nothing is counted, rather than writing past the slots.
    g_SaveData.m_Slot = 3;
    AddLives(-10);
    g_Player.m_Hp = 5;
    // 5 HP minus 10 would cost a life, yet without a valid slot no miss and no game over follow.
    g_Player.TakeDamage(10);
    EXPECT_EQ(g_SaveData.m_Lives[2], 6);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    EXPECT_EQ(g_StageScene.m_MissPending, 0);
}

TEST_F(HeroTest, LevelUpFromLevelOne) {
    cPlayer& p = g_Player;
    p.m_Level = 1;
    p.m_MaxHp = 100;
    p.m_Hp = 100;
    p.m_Attack = 10.0f;
    p.m_Exp = 0;
    p.m_NextExp = 10;
    // Experience equal to the next mark is enough for a level.
    p.AddExp(10);
    EXPECT_EQ(p.m_Level, 2);
    EXPECT_EQ(p.m_MaxHp, 103);
    EXPECT_EQ(p.m_Hp, 103);
    EXPECT_FLOAT_EQ(p.m_Attack, 11.2f);
    EXPECT_EQ(p.m_NextExp, 21u);
    EXPECT_EQ(p.m_Exp, 10u);
    EXPECT_EQ(Effects(204).size(), 1u);
    EXPECT_EQ(m_Sounds.Played(), Strings{"secretmoon"});
}

TEST_F(HeroTest, ExperienceCases) {
    struct Case {
        const char* name;
        int level, maxHp, hp;
        float attack;
        unsigned exp, next;
        int add;
        int levelAfter, maxHpAfter, hpAfter;
        float attackAfter;
        unsigned nextAfter;
    };
    // With HP below the maximum, HP gains the same amount as the maximum (+2 from level 3) and is
    // not refilled. 100 experience against a mark of 10 still gives a single level.
    const Case cases[] = {
        {"below the next level", 1, 100, 100, 10.0f, 0, 10, 9, 1, 100, 100, 10.0f, 10},
        {"d from the current HP", 3, 100, 50, 10.0f, 30, 38, 8, 4, 102, 52, 11.2f, 61},
        {"level 20 adds 0.4 attack", 19, 300, 300, 20.0f, 0, 500, 500, 20, 307, 307, 21.8f, 650},
        {"two levels' worth: one level", 1, 100, 100, 10.0f, 0, 10, 100, 2, 103, 103, 11.2f, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayer& p = g_Player;
        p.m_Level = c.level;
        p.m_MaxHp = c.maxHp;
        p.m_Hp = c.hp;
        p.m_Attack = c.attack;
        p.m_Exp = c.exp;
        p.m_NextExp = c.next;
        p.AddExp(c.add);
        EXPECT_EQ(p.m_Level, c.levelAfter);
        EXPECT_EQ(p.m_MaxHp, c.maxHpAfter);
        EXPECT_EQ(p.m_Hp, c.hpAfter);
        EXPECT_NEAR(p.m_Attack, c.attackAfter, 1e-4);
        EXPECT_EQ(p.m_NextExp, c.nextAfter);
        // The experience total always grows by the full amount added; nothing is taken off at a
        // level.
        EXPECT_EQ(p.m_Exp, c.exp + c.add);
    }
}

TEST_F(HeroTest, TheNextCallRaisesTheNextLevelEvenWithNothingAdded) {
    cPlayer& p = g_Player;
    p.AddExp(100);
    EXPECT_EQ(p.m_Level, 2);
    EXPECT_EQ(p.m_NextExp, 21u);
    p.AddExp(0);
    EXPECT_EQ(p.m_Level, 3);
    EXPECT_EQ(p.m_NextExp, 38u);  // 21 + 0.5 x (4.2 + 30)
    // 38, 61, 92 and 131 are the next marks: 100 reaches three more levels, one per call.
    for (int level : {4, 5, 6, 6}) {
        p.AddExp(0);
        EXPECT_EQ(p.m_Level, level);
    }
    // 100 has passed 38, 61 and 92 but not 131, so the level stays at 6 and the mark at 131.
    EXPECT_EQ(p.m_NextExp, 131u);
}

// A saved record near the limits: the next mark and the HP stay at the ends of their ranges
// rather than converting out of range.
TEST_F(HeroTest, LevelUpNearTheLimitsStaysInRange) {
    cPlayer& p = g_Player;
    p.m_Level = 50;
    p.m_Exp = 4000000000u;
    p.m_NextExp = 4000000000u;
    p.m_MaxHp = 2147483600;
    p.m_Hp = 2147483600;
    p.AddExp(0);
    EXPECT_EQ(p.m_Level, 51);
    // The mark is clamped to the largest 32-bit unsigned value, and HP and maximum HP to the
    // largest 32-bit signed value.
    EXPECT_EQ(p.m_NextExp, 4294967295u);
    EXPECT_EQ(p.m_MaxHp, 2147483647);
    EXPECT_EQ(p.m_Hp, 2147483647);
}

TEST_F(HeroTest, ExperiencePopupRing) {
    cPlayer& p = g_Player;
    // The mark is far out of reach, so no level up happens during the twelve adds.
    p.m_NextExp = 100000;
    for (int k = 1; k <= 12; ++k) p.AddExp(k);
    // Eleven and twelve went round into the first two places.
    EXPECT_EQ(p.m_ExpPopups.m_Value[0], 11);
    EXPECT_EQ(p.m_ExpPopups.m_Value[1], 12);
    EXPECT_EQ(p.m_ExpPopups.m_Value[2], 3);
    EXPECT_EQ(p.m_ExpPopups.m_Value[9], 10);
    // Twelve writes into ten places leave the index at 12 mod 10 = 2, and place 2 still holds the
    // third value, 3.
    EXPECT_EQ(p.m_ExpPopups.m_Index, 2);
}

}  // namespace
