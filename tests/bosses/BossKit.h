// What the boss tests share: a tiny boss whose patterns bind each other, made by the factory
// from a small arena's layout through a test creator, and a fixture that runs the real stage
// scene's frames over it with a heroine that only counts her control calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/input/Input.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "game/ObjectCreators.h"
#include "gimmicks/GimmickKit.h"
#include "player/Player.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/ObjectSandbox.h"

namespace bosskit {

constexpr int kKitBossId = 250;  // the test creator takes the first-stage boss's id
constexpr int kKitShotId = 8;    // what the kit boss spawns (a free id of the table)
constexpr int kAppearFrames = 3;

// Every frame's line of what the kit bosses did, in call order; it outlives the bosses.
inline std::vector<std::string> g_Trace;
inline int g_Frame = 0;
inline int g_Destroyed = 0;
// Set by patterns 1_4 and 1_5 when, after the boss left its slot, they still ran in themselves
// undeleted.
inline bool g_AliveAfterReplacement = false;

inline void Note(const std::string& line) { g_Trace.push_back("f" + std::to_string(g_Frame) + " " + line); }

class cKitShot : public cEnemyObjectBase {
public:
    cKitShot() { m_Kind = kKitShotId; }
    void Move() override {}
};

// Appears after kAppearFrames counted frames, then fights (or talks first). Its hub (1_1)
// picks pattern 1_2 or 1_3 by a draw; 1_2 walks and spawns a shot, 1_3 binds the hub halfway
// through its own frame, 1_4 places a second boss from inside itself, 1_5 empties the stage.
class cKitBoss : public cBossBase {
public:
    bool m_TalkFirst = false;
    int m_Updates = 0, m_Hits = 0, m_Steps = 0, m_Draws = 0;
    int m_StunReactions = 0, m_StunEnds = 0;
    bool m_FinishedFrameAfterBind = false;  // 1_3 ran on after it bound the hub

    cKitBoss() {
        m_Kind = kKitBossId;
        m_PhaseHp[0] = 200.0f;
        m_PhaseHp[1] = 100.0f;
        m_Radius = 40.0f;
        m_HalfX = m_HalfH = 40.0f;
        m_Damageable = 1;
        BindAction(&cKitBoss::Appear);
    }
    ~cKitBoss() override { ++g_Destroyed; }

    void Update() override {
        ++m_Updates;
        RunFrame();
        if (m_PiyoriTimer <= 0) {
            m_X += m_Vx;
            m_Y += m_Vy;
        }
        UpdateHitBox();
        if (m_BossState == BOSS_FIGHTING && m_Hp <= 0.0f && m_Action != &cBossBase::PhaseChange1) {
            DropHeart();
            BreakPhase();
            BindAction(&cBossBase::PhaseChange1);
        }
    }
    void Hit() override {
        ++m_Hits;
        cBossBase::Hit();
    }
    void Step() override {
        ++m_Steps;
        cBossBase::Step();
    }
    void Draw() override { ++m_Draws; }
    void OnStun(bool first) override {
        if (first) ++m_StunReactions;
    }
    void OnStunEnd() override {
        ++m_StunEnds;
        m_Vy = 0.0f;
        SetAction(1, 1);
    }

    void SetAction(int group, int pattern) override {
        m_Timer = 0;
        m_State = 0;
        if (group == 1 && pattern >= 1 && pattern <= 5) m_Action = PatternSlot(group, pattern);
    }

    void Appear() {
        Trace("appear");
        if (m_Work[0]++ == 0) m_Invulnerable = 1;
        if (m_Work[0] < kAppearFrames) return;
        m_Phase = 0;
        SetupPhaseHp(0);
        m_Invulnerable = 0;
        if (m_TalkFirst) {
            m_BossState = BOSS_TALK;
            BindAction(&cKitBoss::StartFight);
        } else {
            m_BossState = BOSS_FIGHTING;
            BindAction(&cBossBase::Pattern1_1);
        }
    }
    void StartFight() {
        Trace("start");
        BeginFight();
    }

    void Pattern1_1() override {
        Trace("hub");
        m_Vx = 0.0f;
        if (m_Timer == 4) {
            const int r = objmath::RandomMod(2);
            SetAction(1, 2 + r);
        }
    }
    void Pattern1_2() override {
        Trace("walk");
        if (m_Timer == 1) m_Vx = m_X < g_Player.m_X ? 2.0f : -2.0f;
        if (m_Timer == 3) {
            const float lift = static_cast<float>(objmath::RandomMod(20));
            g_CharacterManager.SpawnObject(kKitShotId, m_X, m_Y - lift, 0, m_Vx, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f,
                                           0.0f, 0.0f, 0.0f, 1.0f);
            const cEnemyObjectBase& shot = *g_CharacterManager.m_StageObjects.back();
            char buf[64];
            std::snprintf(buf, sizeof buf, "spawn %d x=%.2f y=%.2f", shot.m_Kind, shot.m_X, shot.m_Y);
            Note(buf);
        }
        if (m_Timer == 6) SetAction(1, 1);
    }
    void Pattern1_3() override {
        Trace("turn");
        if (m_Timer == 2) {
            SetAction(1, 1);
            m_FinishedFrameAfterBind = m_Action == &cBossBase::Pattern1_1;
        }
    }
    void Pattern1_4() override {
        Trace("summon");
        g_CharacterManager.SpawnObject(kKitBossId, m_X + 100.0f, m_Y, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f);
        // Still this boss's own memory: it is released only when the stage's call returns.
        m_Work[8] = 1;
        g_AliveAfterReplacement = g_Boss.get() != this && g_Destroyed == 0 && m_Work[8] == 1;
    }
    // Empties the stage from inside the boss's own call (as a load started by a boss would).
    void Pattern1_5() override {
        Trace("leave");
        g_StageScene.ClearStage();
        m_Work[7] = 1;
        g_AliveAfterReplacement = !g_Boss && g_Destroyed == 0 && m_Work[7] == 1;
    }
    void PhaseChange1() override {
        Trace("phase");
        if (m_Timer == 10) SetAction(1, 1);
    }

private:
    void Trace(const char* action) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s t=%d x=%.2f y=%.2f", action, m_Timer, m_X, m_Y);
        Note(buf);
    }
};

inline std::unique_ptr<cBossBase> CreateKitBoss() { return std::make_unique<cKitBoss>(); }
inline std::unique_ptr<cEnemyObjectBase> CreateKitShot() { return std::make_unique<cKitShot>(); }

// The heroine as the stage scene calls her: she stays where the test puts her and counts the
// frames her control ran.
class cHeroineProbe : public cPlayerBase {
public:
    int m_Controls = 0;
    void Control() override { ++m_Controls; }
    void Move() override {}
    void ClearContacts() override {}
    void AfterMove() override {}
    void EndFrame() override {}
    void Draw() override {}
    void TakeDamage(int) override {}
};

// A closed room 32 x 12 cells (1280 x 480 px): floor from row 10 (y 400), ceiling down to
// row 1 (y 80).
inline std::string Arena(const std::string& bossRow) {
    std::string layout =
        "name=arena\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend B object 250\ngrid\n"
        "################################\n################################\n";
    for (int row = 2; row < 10; ++row) {
        std::string line = "#..............................#";
        if (row == 9) line = bossRow;
        layout += line + "\n";
    }
    layout += "################################\n################################\n";
    return layout;
}
inline const std::string kOneBoss = "#.........................B....#";
inline const std::string kTwoBosses = "#......B..................B....#";

class BossTest : public ::testing::Test {
protected:
    testsupport::cObjectSandbox m_Box;
    cHeroineProbe m_Heroine;
    stObjectCreators m_Creators{};

    void SetUp() override {
        m_Creators = ObjectCreatorTable();
        m_Creators.bosses[kKitBossId] = CreateKitBoss;
        m_Creators.objects[kKitShotId] = CreateKitShot;
        SetObjectCreators(&m_Creators);
        SetPlayerBase(&m_Heroine);
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 1;
        g_StageNo = 6;
        g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
        for (int& c : g_SeCooldown) c = 0;
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        g_Trace.clear();
        g_Frame = 0;
        g_Destroyed = 0;
        g_AliveAfterReplacement = false;
        PutHeroine(200.0f, 360.0f);
        SeedRandom(1);
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
    }
    void TearDown() override {
        g_Boss.reset();
        SetPlayerBase(nullptr);
        SetObjectCreators(nullptr);
        g_GravitySign = 1;
    }

    // The arena through the factory; the stage in play.
    void Load(const std::string& bossRow = kOneBoss) {
        std::string error;
        ASSERT_TRUE(m_Box.Load(Arena(bossRow), &error)) << error;
        ASSERT_NE(g_Boss, nullptr);
        // A stage whose list is empty starts again on every play frame: one still object
        // keeps the arena.
        m_Box.Add(40.0f, 40.0f);
        g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_PLAY;
        g_StageScene.m_StateFrames = 5;
    }
    cKitBoss& Boss() { return static_cast<cKitBoss&>(*g_Boss); }

    void PutHeroine(float x, float y) {
        m_Heroine.m_X = m_Heroine.m_PrevX = g_Player.m_X = x;
        m_Heroine.m_Y = m_Heroine.m_PrevY = g_Player.m_Y = y;
    }

    // One frame of the real stage scene; `button` held at count 1.
    void Frame(int button = -1) {
        ++g_Frame;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        if (button >= 0) g_ButtonHold[button] = 1;
        g_StageScene.Update();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Frames until the kit boss fights (its appearance done).
    void RunToFight() {
        for (int i = 0; i < 20 && Boss().m_BossState != BOSS_FIGHTING; ++i) Frame();
        ASSERT_EQ(Boss().m_BossState, BOSS_FIGHTING);
    }

    // A fresh arena run for some frames from a seed: the whole trace.
    std::vector<std::string> SeededTrace(uint32_t seed, int frames) {
        g_Trace.clear();
        g_Frame = 0;
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_CharacterManager.ResetEffects();
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        PutHeroine(200.0f, 360.0f);
        Load();
        SeedRandom(seed);
        Run(frames);
        return g_Trace;
    }

    // The trace lines of one frame.
    static std::vector<std::string> TraceOf(int frame) {
        std::vector<std::string> out;
        const std::string tag = "f" + std::to_string(frame) + " ";
        for (const std::string& line : g_Trace)
            if (line.rfind(tag, 0) == 0) out.push_back(line.substr(tag.size()));
        return out;
    }

    // A plain shot of the heroine's pool, active at (x, y).
    static cPlayerBullet& Shot(float x, float y, float damage = 4.0f, float piyori = 10.0f) {
        cPlayerBullet& b = *g_CharacterManager.m_PlayerBullets[0];
        b.m_Active = 1;
        b.m_Kind = 0;
        b.m_X = x;
        b.m_Y = y;
        b.m_Radius = 8.0f;
        b.m_HitsLeft = 1;
        b.m_Damage = damage;
        b.m_Piyori = piyori;
        b.m_HitInterval = 6;
        b.m_HitStun = 0;
        return b;
    }
};

}  // namespace bosskit
