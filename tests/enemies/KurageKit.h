// What the jellyfish and snow tests share: the object sandbox with the game's creators, a
// standing heroine that does not move by herself, objects placed through the factory at a
// chosen level, recorders in place of the objects these enemies spawn, and counters of effects
// and bullets. Sprite sets with stand-in frames come from the gimmick tests' kit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "game/ObjectCreators.h"
#include "gimmicks/GimmickKit.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectCreators.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/ObjectSandbox.h"

namespace kuragekit {

// Placement values a test sets; the rest are 0, and every object is active from the start.
struct stPlace {
    int mode = 0;
    float speed = 0.0f;
    float paramA = 0.0f, paramB = 0.0f;
    int int13 = 0, int0 = 0;
    float f4 = 0.0f, f5 = 0.0f;
};

// What a spawned object was given, as the factory filled it.
struct stSpawnCall {
    int frame, kind, mode;
    float x, y, speed, paramA;
};

// A spawned object that does nothing but record what it was given on its first Move.
class cRecorded : public cEnemyObjectBase {
public:
    std::vector<stSpawnCall>* m_Log = nullptr;
    int* m_Frame = nullptr;
    bool m_Logged = false;
    void Move() override {}
};

class EnemyTest : public ::testing::Test {
protected:
    testsupport::cObjectSandbox m_Box;
    cPlayer m_Heroine;
    stObjectCreators m_Creators{};
    int m_Frame = 0;

    // What these enemies spawn; the factory ids are recorded, not made.
    static inline std::vector<stSpawnCall> s_Spawns;

    template <int Kind>
    static std::unique_ptr<cEnemyObjectBase> MakeRecorded() {
        auto o = std::make_unique<cRecorded>();
        o->m_Kind = Kind;
        return o;
    }

    void SetUp() override {
        m_Creators = ObjectCreatorTable();
        m_Creators.objects[420] = MakeRecorded<420>;  // SnowBall_Small
        m_Creators.objects[425] = MakeRecorded<425>;  // IceBlock
        m_Creators.objects[506] = MakeRecorded<506>;  // BulletBubble
        m_Creators.objects[13] = MakeRecorded<13>;    // MagicMedal
        SetObjectCreators(&m_Creators);
        SetPlayerBase(&m_Heroine);
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
        g_GravitySign = 1;
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_MapWidthPx = 4000;
        g_MapHeightPx = 1200;
        for (int& c : g_SeCooldown) c = 0;
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        s_Spawns.clear();
        PutHeroine(3500.0f, 100.0f);
        SeedRandom(7);
    }
    void TearDown() override {
        SetPlayerBase(nullptr);
        SetObjectCreators(nullptr);
        g_GravitySign = 1;
    }

    // The heroine standing still at (x, y): position, previous position and box.
    void PutHeroine(float x, float y) {
        cPlayer& p = m_Heroine;
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_HitOffsetY = 0.0f;
        p.UpdateHitBox();
    }

    // An object through the factory, active at once, at enemy level `level` (the level's
    // random part drawn as 0).
    cEnemyObjectBase& Spawn(int id, float x, float y, const stPlace& p = {}, int level = 1) {
        g_SaveData.m_SlotValues[0][21] = level;
        for (uint32_t s = 1;; ++s) {
            SeedRandom(s);
            if ((GetRandom() >> 1) % 3 == 0) {
                SeedRandom(s);
                break;
            }
        }
        g_CharacterManager.SpawnObject(id, x, y, p.mode, p.speed, p.paramA, p.paramB, p.int13, 0, 0, p.int0, 0, 0,
                                       p.f4, p.f5, 0.0f, 0.0f, 1.0f);
        return *g_CharacterManager.m_StageObjects.back();
    }

    // One play frame of the objects; spawned recorders log what they were given.
    void Frame() {
        ++m_Frame;
        m_Box.Frame();
        for (auto& o : g_CharacterManager.m_StageObjects) {
            auto* r = dynamic_cast<cRecorded*>(o.get());
            if (!r || r->m_Logged) continue;
            r->m_Logged = true;
            s_Spawns.push_back({m_Frame, r->m_Kind, r->m_Mode, r->m_X, r->m_Y, r->m_Vx, r->m_ParamA});
        }
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The live object of this id; null once it was purged.
    static cEnemyObjectBase* Find(int id) {
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Id == id) return o.get();
        return nullptr;
    }
    static int CountEffects(int kind) { return gimmickkit::CountEffects(kind); }
    static std::vector<const EnemyBullet*> ActiveBullets() {
        std::vector<const EnemyBullet*> out;
        for (auto& b : g_CharacterManager.m_EnemyBullets)
            if (b->m_Active) out.push_back(b.get());
        return out;
    }
    static int CountKind(int kind) {
        int n = 0;
        for (auto& o : g_CharacterManager.m_StageObjects) n += !o->m_Dead && o->m_Kind == kind;
        return n;
    }
    // A shot of the heroine's, of this kind, sitting at (x, y).
    static cPlayerBullet& ShotAt(float x, float y, int kind, int element) {
        CharacterManager& cm = g_CharacterManager;
        cm.SpawnPlayerBullet(x, y, kind, 0.0f, 0.0f, 0.0f);
        const int last = cm.m_PlayerBulletPoolSize;
        cPlayerBullet& s = *cm.m_PlayerBullets[cm.m_PlayerBulletCursor == 0 ? last : cm.m_PlayerBulletCursor - 1];
        s.m_X = x;
        s.m_Y = y;
        s.m_Element = element;
        s.m_Radius = 10;
        s.m_Damage = 0.0f;
        return s;
    }
};

// A floor of solid tiles along row 10 (y 400..440) over the whole width, a 5-tile ledge on
// row 6 (x 400..600, y 240..280) and a gap in the floor at columns 30..33 (x 1200..1360).
inline const char* const FLOOR_LAYOUT =
    "name=t\n"
    "legend # chip 1\n"
    "grid\n"
    "........................................................................\n"
    "........................................................................\n"
    "........................................................................\n"
    "........................................................................\n"
    "........................................................................\n"
    "........................................................................\n"
    "..........#####.........................................................\n"
    "........................................................................\n"
    "........................................................................\n"
    "........................................................................\n"
    "##############################....######################################\n"
    "##############################....######################################\n";

}  // namespace kuragekit
