// What the mermaid and sea-creature tests share: a small stage with a floor (and whole-stage
// water on request), a heroine standing on it, the family's enemy placed through the factory,
// and a recorder of what the enemy spawns. The objects enemies spawn are made inert here, so a
// test reads the spawn's arguments rather than what the spawned object then does.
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
#include "game/ObjectCreators.h"
#include "player/Player.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/ObjectSandbox.h"

namespace seatest {

// Ids of the objects the mermaids and the octopus spawn.
constexpr int SPAWNED_IDS[] = {37, 406, 408, 410, 421, 428, 506};

inline bool IsSpawnedId(int kind) {
    for (int id : SPAWNED_IDS) {
        if (id == kind) return true;
    }
    return false;
}

class cInert : public cEnemyObjectBase {
public:
    void Move() override {}
    void Hit() override {}
};
template <int ID>
std::unique_ptr<cEnemyObjectBase> CreateInert() {
    auto o = std::make_unique<cInert>();
    o->m_Kind = ID;
    return o;
}

inline std::string Fmt(const char* format, double a, double b, double c, double d, double e, double f, double g,
                       double h, double i) {
    char buf[200];
    std::snprintf(buf, sizeof buf, format, a, b, c, d, e, f, g, h, i);
    return buf;
}

// "t shot move look at x,y v speed a angle step s life l" and "t obj id mode m at x,y v speed a
// paramA b paramB": t is counted from the frame the cast began.
inline std::string Shot(int t, int move, int look, float x, float y, float speed, float angle, float step = 0.0f,
                        float life = 0.0f) {
    return Fmt("%g shot %g look %g at %g,%g v %g a %g step %g life %g", t, move, look, x, y, speed, angle, step, life);
}
inline std::string Obj(int t, int id, int mode, float x, float y, float speed, float paramA, float paramB = 0.0f) {
    return Fmt("%g obj %g mode %g at %g,%g v %g a %g b %g", t, id, mode, x, y, speed, paramA, paramB, 0.0);
}

// 40 x 10 tiles with a floor whose top is y 360; `water` adds whole-stage water.
inline std::string FloorLayout(bool water) {
    std::string s = "name=sea\nlegend # chip 1\nlegend W object 12 p11=1\ngrid\n";
    for (int row = 0; row < 9; ++row) s += (water && row == 0 ? "W" : ".") + std::string(39, '.') + "\n";
    s += std::string(40, '#') + "\n";
    return s;
}

class SeaStage : public ::testing::Test {
protected:
    static constexpr float FLOOR = 360.0f;

    void SetUp() override {
        g_GameMode = GAME_MODE_STAGE;
        g_LevelOffset = 0;
        g_GravitySign = 1;
        // The view at the map's top-left, whatever a stage run before left there.
        const float view[6] = {0.0f, 1280.0f, 0.0f, 720.0f, 640.0f, 360.0f};
        std::copy(std::begin(view), std::end(view), std::begin(g_StageScene.m_View));
        g_SaveData.m_Slot = 0;
        m_Table = ObjectCreatorTable();
        m_Table.objects[37] = CreateInert<37>;
        m_Table.objects[406] = CreateInert<406>;
        m_Table.objects[408] = CreateInert<408>;
        m_Table.objects[410] = CreateInert<410>;
        m_Table.objects[421] = CreateInert<421>;
        m_Table.objects[428] = CreateInert<428>;
        m_Table.objects[506] = CreateInert<506>;
        SetObjectCreators(&m_Table);
        SetPlayerBase(&m_Heroine);
        PlaceHeroine(200.0f, 315.0f);
    }
    void TearDown() override { SetPlayerBase(nullptr); }

    void Load(bool water) {
        std::string error;
        ASSERT_TRUE(m_Box.Load(FloorLayout(water), &error)) << error;
    }

    // Her aim point is her previous position (no hit offset).
    void PlaceHeroine(float x, float y) {
        m_Heroine.m_X = m_Heroine.m_PrevX = x;
        m_Heroine.m_Y = m_Heroine.m_PrevY = y;
        m_Heroine.m_HitOffsetY = 0.0f;
    }

    // The enemy through the factory, active at once: placement speed, mode, A, B, ints 13 and 0,
    // the magic switch.
    cEnemyObjectBase& Place(int id, float x, float y, int mode = 0, float speed = 0.0f, float a = 0.0f,
                            float b = 0.0f, int int13 = 0, int int0 = 0, float magicSwitch = 0.0f) {
        const size_t before = g_CharacterManager.m_StageObjects.size();
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, a, b, int13, 0, 0, int0, 0, 0, magicSwitch, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        EXPECT_EQ(g_CharacterManager.m_StageObjects.size(), before + 1) << "id " << id;
        return *g_CharacterManager.m_StageObjects.back();
    }

    // Runs n frames, recording every shot and spawned object; t counts from `castStart`.
    void Run(int n, int castStart = 0) {
        for (int i = 0; i < n; ++i) {
            ++m_Frame;
            m_Box.Frame();
            Collect(m_Frame - castStart);
        }
    }

    void Collect(int t) {
        auto& list = g_CharacterManager.m_StageObjects;
        for (size_t i = 0; i < list.size();) {
            const cEnemyObjectBase& o = *list[i];
            if (!IsSpawnedId(o.m_Kind)) {
                ++i;
                continue;
            }
            m_Spawns.push_back(Obj(t, o.m_Kind, o.m_Mode, o.m_X, o.m_Y, o.m_Vx, o.m_ParamA, o.m_ParamB));
            list.erase(list.begin() + static_cast<long>(i));
        }
        for (auto& b : g_CharacterManager.m_EnemyBullets) {
            if (!b->m_Active) continue;
            m_Spawns.push_back(Shot(t, b->m_State, b->m_Look, b->m_X, b->m_Y, b->m_Vx, static_cast<float>(b->m_Angle),
                                    b->m_MapFloat[0], b->m_MapFloat[1]));
            b->m_Active = 0;
        }
    }

    // The level the factory drew, forced: the object is made again until the draw matches.
    template <typename F>
    cEnemyObjectBase& AtLevel(int level, F place) {
        g_SaveData.m_SlotValues[0][21] = level;
        for (int tries = 0; tries < 64; ++tries) {
            cEnemyObjectBase& o = place();
            if (o.m_Level == level) return o;
            g_CharacterManager.m_StageObjects.pop_back();
        }
        ADD_FAILURE() << "the level draw never gave " << level;
        return place();
    }

    stObjectCreators m_Table;
    cPlayer m_Heroine;
    testsupport::cObjectSandbox m_Box;
    std::vector<std::string> m_Spawns;
    int m_Frame = 0;
};

// HP of a creator value h at level l: l^2 h / 100 + 0.7 l h, at least 1.
inline float HpAtLevel(float h, int l) {
    const float v = static_cast<float>(l * l) * h * 0.01f + static_cast<float>(l) * h * 0.7f;
    return v < 1.0f ? 1.0f : v;
}

}  // namespace seatest
