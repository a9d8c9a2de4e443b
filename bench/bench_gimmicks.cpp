// The stage furniture at its busiest: 300 gimmicks of every kind made through the factory by
// their ids (lifts with the heroine and walkers on them, rail pieces and rail blocks, switches
// with their blocks, lasers, star-dust emitters and shot turrets firing, spikes and floors, and
// speed fields among the 600 bullets of the pool) on one screen, each frame moved, through the
// hit pass and drawn (headless). Goal: under 0.5 ms per frame (Release build).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "StandInSets.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "game/ObjectCreators.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {

// One kind's placements: `count` objects by factory id with these placement values. From one
// object to the next the mode steps by `modeStep` through `modes` values and parameter A by
// `paramAStep` through four; the shot turrets take their four firing kinds in turn.
struct stGimmickRow {
    int id;
    int count;
    int modes;
    int mode, modeStep;
    float vx;
    float paramA, paramAStep;
    float paramB;
    int int13, int14, int0, int1;
};

constexpr stGimmickRow GIMMICKS[] = {
    // id count modes mode step  vx  paramA step  paramB  [13] [14] [0] [1]
    // lifts: back and forth, falling, up and down, circling, on rails, balance pairs, pendulums
    {20, 12, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 120, 0, 3, 0},
    {21, 8, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 5, 0},
    {22, 12, 3, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 120, 0, 3, 0},
    {23, 10, 2, 0, 1, 2.0f, 0.0f, 6553.0f, 0.0f, 300, 0, 0, 0},
    {24, 6, 1, 0, 1, 2.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {50, 24, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {56, 6, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {25, 8, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0, 5, 0},
    {35, 8, 1, 0, 1, 0.0f, 16384.0f, 2048.0f, 0.0f, 200, 0, 0, 0},
    // rail blocks
    {49, 12, 1, 0, 1, 2.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    // switches and their blocks; time-change blocks
    {127, 4, 1, 0, 1, 0.0f, 300.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {128, 4, 1, 0, 1, 0.0f, 300.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {129, 16, 2, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {130, 16, 2, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {131, 6, 2, 0, 1, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0},
    {174, 6, 2, 0, 1, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0},
    {151, 18, 2, 0, 1, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0},
    {114, 10, 2, 0, 1, 0.0f, 30.0f, 0.0f, 30.0f, 0, 0, 0, 0},
    // turrets: lasers in the four directions, star-dust emitters, shot turrets of each kind
    {160, 16, 4, 0, 16384, 0.0f, 20.0f, 0.0f, 40.0f, 0, 0, 0, 0},
    {123, 8, 1, 0, 1, 4.0f, 0.0f, 16384.0f, 400.0f, 0, 0, 0, 0},
    {180, 16, 4, 0, 1, 0.0f, 0.0f, 0.0f, 8192.0f, 30, 0, 0, 5},
    // spikes, traps and floors
    {61, 4, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {76, 8, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {78, 8, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {74, 8, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {65, 6, 4, 2, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {150, 4, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {36, 4, 1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {120, 4, 1, 0, 1, 0.0f, 0.0f, 0.0f, 300.0f, 60, 0, 10, 0},
    {144, 4, 1, 0, 1, 2.0f, 0.0f, 0.0f, 5.0f, 0, 0, 0, 0},
    {122, 4, 1, 0, 1, 0.0f, 30.0f, 0.0f, 30.0f, 0, 0, 0, 0},
    // speed fields, slow and fast, over the bullets
    {428, 20, 2, 0, 1, 2.0f, 0.0f, 16384.0f, 100.0f, 0, 0, 0, 0},
};

constexpr int kGimmicks = 300;
constexpr int kWalkers = 20;
constexpr int kSpeedFieldId = 428;

// A walker standing on a lift: gravity and the base collision.
class cBenchWalker : public cEnemyObjectBase {
public:
    void Move() override { MoveGravity(); }
};

// A room of 32 x 18 cells: walls, a floor and two shelves.
void BuildRoom() {
    CharacterManager& m = g_CharacterManager;
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    g_MapWidthPx = 32 * 40;
    g_MapHeightPx = 18 * 40;
    for (int c = 0; c < 32; ++c) m.AddTile(c, 17, 1);
    for (int r = 0; r < 17; ++r) {
        m.AddTile(0, r, 1);
        m.AddTile(31, r, 1);
    }
    for (int c = 8; c < 24; ++c) {
        m.AddTile(c, 12, 210);
        m.AddTile(c, 6, 210);
    }
    m.RefreshTileShapes();
}

// Every gimmick on its own cell of the screen's 30 x 10 cells between the walls.
std::vector<cEnemyObjectBase*> PlaceGimmicks() {
    CharacterManager& m = g_CharacterManager;
    std::vector<cEnemyObjectBase*> speedFields;
    int n = 0;
    for (const stGimmickRow& row : GIMMICKS) {
        for (int k = 0; k < row.count; ++k, ++n) {
            const float x = 60.0f + 40.0f * static_cast<float>(n % 30);
            const float y = 60.0f + 64.0f * static_cast<float>(n / 30);
            const int shotKinds[] = {0, 1, 2, 10};
            const int placedMode = row.id == 180 ? shotKinds[k % 4] : row.mode + row.modeStep * (k % row.modes);
            const float paramA = row.paramA + row.paramAStep * static_cast<float>(k % 4);
            const size_t before = m.m_StageObjects.size();
            m.SpawnObject(row.id, x, y, placedMode, row.vx, paramA, row.paramB, row.int13 + (row.id == 25 ? k / 2 : 0),
                          row.int14, 0, row.int0, row.int1, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            if (m.m_StageObjects.size() > before && row.id == kSpeedFieldId)
                speedFields.push_back(m.m_StageObjects.back().get());
        }
    }
    return speedFields;
}

// The lifts of the first row carry the walkers and the heroine.
void PlaceRiders() {
    CharacterManager& m = g_CharacterManager;
    for (int i = 0; i < kWalkers; ++i) {
        const cEnemyObjectBase& lift = *m.m_StageObjects[static_cast<size_t>(i % 12)];
        auto w = std::make_unique<cBenchWalker>();
        w->m_Id = m.m_NextId++;
        w->m_Active = 1;
        w->m_AlwaysActive = 1;
        w->SetPosition(lift.m_X, lift.m_Y - lift.m_HalfH - 20.0f);
        w->UpdateHitBox();
        m.m_StageObjects.push_back(std::move(w));
    }
    const cEnemyObjectBase& first = *m.m_StageObjects.front();
    g_Player.m_X = g_Player.m_PrevX = first.m_X;
    g_Player.m_Y = g_Player.m_PrevY = first.m_Y - first.m_HalfH - 27.0f;
    g_Player.UpdateHitBox();
}

// Bullets crossing the speed fields (and the rest of the screen), straight, at speed 3.
void SpawnBullet(int record, const std::vector<cEnemyObjectBase*>& fields) {
    CharacterManager& m = g_CharacterManager;
    m.m_EnemyBulletCursor = record;
    const cEnemyObjectBase& f = *fields[static_cast<size_t>(record) % fields.size()];
    const float dx = static_cast<float>((record * 37) % 160) - 80.0f, dy = static_cast<float>((record * 53) % 160) - 80.0f;
    m.SpawnEnemyBullet(f.m_X + dx, f.m_Y + dy, EBMOVE_STRAIGHT, 1 + record % 40, 3.0f,
                       static_cast<float>((record * 4099) % 65536), 0.0f, 0.0f, 0.0f, 1, 1.0f);
}

void BM_GimmickFrame(benchmark::State& state) {
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
    g_StageScene.m_State = STAGE_PLAY;
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    InstallObjectCreators();
    SetPlayerBase(&g_Player);
    g_Player.m_Hp = g_Player.m_MaxHp = 1000000;
    benchsets::GiveFramesToEverySet();
    CharacterManager& m = g_CharacterManager;
    m.m_StageObjects.clear();
    m.m_NextId = 0;
    m.CreatePools();
    m.ResetEnemyBullets();
    m.ResetPlayerBullets();
    m.ResetEffects();
    BuildRoom();
    const std::vector<cEnemyObjectBase*> fields = PlaceGimmicks();
    if (m.m_StageObjects.size() != static_cast<size_t>(kGimmicks) || fields.empty()) {
        state.SkipWithError("the factory did not make every gimmick");
        return;
    }
    PlaceRiders();
    for (int i = 0; i < m.m_EnemyBulletPoolSize; ++i) SpawnBullet(i, fields);

    for (auto _ : state) {
        m.UpdateActivation();
        for (size_t i = 0; i < m.m_StageObjects.size(); ++i) {
            cEnemyObjectBase& o = *m.m_StageObjects[i];
            if (!o.m_Active) continue;
            o.m_SpeedFieldDone = 0;
            if (o.m_StunFrames <= 0 && o.m_Hp > 0.0f && (!o.m_Respawns || o.m_Timer >= 1)) o.Move();
        }
        for (auto& b : m.m_EnemyBullets)
            if (b->m_Active) b->Move();
        m.HitPass();
        for (auto& b : m.m_EnemyBullets)
            if (b->m_Active) b->Hit();
        for (auto& o : m.m_StageObjects)
            if (o->m_Active) o->Step();
        for (auto& o : m.m_StageObjects) {
            ++o->m_AnimTimer;
            o->Draw();
        }
        for (auto& b : m.m_EnemyBullets) {
            if (!b->m_Active) continue;
            ++b->m_AnimTimer;
            b->Draw();
        }
        g_DrawQueue.clear();
        // The pool stays full and the effects do not pile up.
        state.PauseTiming();
        for (int i = 0; i < m.m_EnemyBulletPoolSize; ++i)
            if (!m.m_EnemyBullets[static_cast<size_t>(i)]->m_Active) SpawnBullet(i, fields);
        m.ResetEffects();
        g_Player.m_Hp = g_Player.m_MaxHp;
        g_Player.m_InvincibleFrames = 0;
        state.ResumeTiming();
    }
    state.SetLabel("goal: under 0.5 ms per frame (Release)");
    m.ResetEnemyBullets();
    m.m_StageObjects.clear();
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    SetPlayerBase(nullptr);
    benchsets::TakeFramesBack();
}
BENCHMARK(BM_GimmickFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
