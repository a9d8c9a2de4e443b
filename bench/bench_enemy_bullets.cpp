// The enemy bullets at their most: the pool's 600 bullets (every move kind, half of them crawling
// over floors and blocks) with 200 of the heroine's shots and 300 enemies on a large stage, each frame moved, through the hit pass and the bullets' and shots' wall tests, and drawn
// (headless). Goal: under 1 ms per frame (Release build).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "StandInSets.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"

namespace {

// A large stage of 300 x 60 cells: a floor every eight rows with a 3 x 2 block on it every 12
// columns (about 3,200 tiles).
void BuildMap() {
    CharacterManager& m = g_CharacterManager;
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    g_MapWidthPx = 300 * 40;
    g_MapHeightPx = 60 * 40;
    for (int r = 7; r < 60; r += 8) {
        for (int c = 0; c < 300; ++c) m.AddTile(c, r, 1);
        for (int c = 3; c < 296; c += 12)
            for (int dc = 0; dc < 3; ++dc) {
                m.AddTile(c + dc, r - 1, 1);
                m.AddTile(c + dc, r - 2, 1);
            }
    }
    m.RefreshTileShapes();
}

// A walking enemy that never dies: gravity, the base collision and a sprite.
class cBenchEnemy : public cEnemyObjectBase {
public:
    void Move() override { MoveGravity(); }
    void Draw() override { DrawImage(SPR_COMMON_ENEMY); }
};

struct stBullet {
    float x, y;
    int move, look;
    float speed, angle, step;
};

// Bullets around the view at (4000, 650): even ones crawl from the air of the rooms (both
// senses), odd ones fly by the other kinds with looks from across the table.
std::vector<stBullet> BulletStarts() {
    static const int kinds[] = {EBMOVE_STRAIGHT, EBMOVE_LOB, EBMOVE_ACCEL, EBMOVE_CURVE, EBMOVE_STILL};
    static const int looks[] = {1, 4, 8, 12, 16, 20, 24, 32, 36, 37, 38, 39, 40, 45, 46, 47, 48, 49, 50, 51};
    std::vector<stBullet> starts;
    for (int i = 0; i < 600; ++i) {
        const float x = 4000.0f + static_cast<float>((i * 53) % 1280);
        const float room = 650.0f + static_cast<float>(i % 3) * 320.0f;
        if (i % 2 == 0) {
            starts.push_back({x, room + 80.0f, EBMOVE_CRAWL, 46, 3.0f + static_cast<float>(i % 4),
                              static_cast<float>((i / 2) % 2), 0.0f});
        } else {
            const int kind = kinds[(i / 2) % 5];
            starts.push_back({x, room + 120.0f, kind, looks[(i / 2) % 20], 2.0f + static_cast<float>(i % 5),
                              static_cast<float>((i * 4099) % 65536), kind == EBMOVE_ACCEL ? 0.05f : 300.0f});
        }
    }
    return starts;
}

void SpawnBullet(int record, const stBullet& s) {
    CharacterManager& m = g_CharacterManager;
    m.m_EnemyBulletCursor = record;
    m.SpawnEnemyBullet(s.x, s.y, s.move, s.look, s.speed, s.angle, s.step, 0.0f, 0.0f, 1, 1.0f);
}

void SpawnShot(int record) {
    CharacterManager& m = g_CharacterManager;
    m.m_PlayerBulletCursor = record;
    const float x = 4000.0f + static_cast<float>((record * 71) % 1280);
    const float y = 710.0f + static_cast<float>(record % 3) * 320.0f;
    m.SpawnPlayerBullet(x, y, record % 2 ? MAGIC_ARROW : 0, 8.0f, record % 4 < 2 ? 0.0f : 32768.0f, 1.0f);
}

void BM_EnemyBulletPoolFrame(benchmark::State& state) {
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_FreezeFrames = g_SlowFrames = 0;
    g_Camera.m_X = 3900.0f;
    g_Camera.m_Y = 600.0f;
    SetPlayerBase(&g_Player);
    g_Player.m_X = g_Player.m_PrevX = 4600.0f;
    g_Player.m_Y = g_Player.m_PrevY = 900.0f;
    // Every set the bullets, shots and enemies draw from.
    benchsets::GiveFrames({SPR_BUBBLE, SPR_DOT_70, SPR_SHOCKWAVE, SPR_DOT_95, SPR_THUNDER, SPR_WATER_BALL, SPR_DOT_74,
                           SPR_DOT_88, SPR_DOT_85, SPR_COMMON_ENEMY},
                          {SPR_ADD_EFFECT, SPR_ENEMY_BULLET});
    CharacterManager& m = g_CharacterManager;
    m.m_StageObjects.clear();
    m.CreatePools();
    m.ResetEnemyBullets();
    m.ResetPlayerBullets();
    BuildMap();
    for (int i = 0; i < 300; ++i) {
        auto o = std::make_unique<cBenchEnemy>();
        o->m_Active = 1;
        o->m_Damageable = 1;
        o->m_HurtsPlayer = 1;
        o->m_Hp = o->m_MaxHp = 1.0e9f;
        o->SetPosition(3900.0f + static_cast<float>((i * 37) % 1480), 650.0f + static_cast<float>(i % 3) * 320.0f);
        o->m_Vx = i % 2 ? 1.0f : -1.0f;
        o->UpdateHitBox();
        m.m_StageObjects.push_back(std::move(o));
    }
    const std::vector<stBullet> starts = BulletStarts();
    for (int i = 0; i < 600; ++i) SpawnBullet(i, starts[i]);
    for (int i = 0; i < 200; ++i) SpawnShot(i);
    int64_t respawned = 0;
    for (auto _ : state) {
        for (auto& o : m.m_StageObjects)
            if (o->m_Active) o->Move();
        for (auto& b : m.m_EnemyBullets)
            if (b->m_Active) b->Move();
        for (auto& s : m.m_PlayerBullets)
            if (s->m_Active) s->Update();
        m.HitPass();
        for (auto& b : m.m_EnemyBullets)
            if (b->m_Active) b->Hit();
        for (auto& s : m.m_PlayerBullets)
            if (s->m_Active) s->HitWalls();
        for (auto& o : m.m_StageObjects) {
            ++o->m_AnimTimer;
            o->Draw();
        }
        for (auto& b : m.m_EnemyBullets) {
            if (!b->m_Active) continue;
            ++b->m_AnimTimer;
            b->Draw();
        }
        for (auto& s : m.m_PlayerBullets)
            if (s->m_Active) s->Draw();
        g_DrawQueue.clear();
        // Keep both pools full: what ended starts again where it began.
        state.PauseTiming();
        for (int i = 0; i < 600; ++i) {
            if (m.m_EnemyBullets[i]->m_Active) continue;
            SpawnBullet(i, starts[i]);
            ++respawned;
        }
        for (int i = 0; i < 200; ++i)
            if (!m.m_PlayerBullets[i]->m_Active) SpawnShot(i);
        m.ResetEffects();
        state.ResumeTiming();
    }
    state.counters["bullet restarts"] = benchmark::Counter(static_cast<double>(respawned), benchmark::Counter::kAvgIterations);
    state.SetLabel("goal: under 1 ms per frame (Release)");
    m.ResetEnemyBullets();
    m.ResetPlayerBullets();
    m.m_StageObjects.clear();
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    SetPlayerBase(nullptr);
    benchsets::TakeFramesBack();
}
BENCHMARK(BM_EnemyBulletPoolFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
