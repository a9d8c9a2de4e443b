// The map-object manager: it owns every map object, tile, effect and pooled shot and coin of
// the game, makes objects through the factory and runs the per-frame passes over them.
#pragma once

#include <memory>
#include <vector>

#include "sprites/EffectObject.h"
#include "stagecore/BossBase.h"
#include "stagecore/Coin.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBullet.h"

// The factory's creators, one per class, indexed by type id; the game installs the table at
// start-up (tests install their own). Without a table the factory makes nothing.
constexpr int OBJECT_ID_LIMIT = 515;  // ids 0-514
using ObjectCreator = std::unique_ptr<cEnemyObjectBase> (*)();
using BossCreator = std::unique_ptr<cBossBase> (*)();
struct stObjectCreators {
    ObjectCreator objects[OBJECT_ID_LIMIT] = {};
    BossCreator bosses[OBJECT_ID_LIMIT] = {};
};
void SetObjectCreators(const stObjectCreators* creators);
const stObjectCreators* GetObjectCreators();

// The tiles of the list by 40-px column of their horizontal extent, so a collision walk visits
// only the tiles near an object, in list order.
class cTileColumnIndex {
public:
    void Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles);
    // Ascending list positions of the tiles whose [left, right] may meet [lo, hi]; false when
    // the index was built for another list (or the range is not a number): walk them all.
    bool Candidates(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles, float lo, float hi,
                    std::vector<uint32_t>& out) const;
    // The same, keeping only the tiles whose vertical extent on the screen meets [top, bottom].
    bool Candidates(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles, float lo, float hi, float top,
                    float bottom, std::vector<uint32_t>& out) const;

private:
    bool Describes(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles) const;
    std::vector<std::vector<uint32_t>> m_Columns;
    int m_FirstColumn = 0;
    size_t m_Count = 0;
    const cMapHitObjectBase* m_FirstTile = nullptr;
    const cMapHitObjectBase* m_LastTile = nullptr;
    bool m_Built = false;
};

class CharacterManager {
public:
    int m_NextId = 0;
    int m_EffectCursor = 0, m_EffectRingSize = 2400;
    int m_BackEffectCursor = 0, m_BackEffectRingSize = 300;
    int m_EnemyBulletCursor = 0, m_EnemyBulletPoolSize = 600;
    int m_PlayerBulletCursor = 0, m_PlayerBulletPoolSize = 200;
    int m_CoinCursor = 0, m_CoinPoolSize = 500;

    std::vector<std::unique_ptr<cEffectObject>> m_Effects;
    std::vector<std::unique_ptr<cEffectObject>> m_BackEffects;
    std::vector<std::unique_ptr<cEnemyObjectBase>> m_StageObjects;
    std::vector<std::unique_ptr<cMapHitObjectBase>> m_Tiles;
    std::vector<std::unique_ptr<EnemyBullet>> m_EnemyBullets;
    std::vector<std::unique_ptr<cPlayerBullet>> m_PlayerBullets;
    std::vector<std::unique_ptr<cEnemyObjectBase>> m_WorldMapObjects;
    std::vector<std::unique_ptr<Coin>> m_Coins;

    // Built by RefreshTileShapes; while it runs each tile's UpdateShape looks its neighbours up
    // here instead of walking the tile list.
    cTileShapeIndex m_TileShapeIndex;
    uint8_t m_TileShapesRefreshing = 0;
    // Rebuilt by each hit pass; 0 makes the collision walk every tile (the same results).
    cTileColumnIndex m_TileColumns;
    uint8_t m_UseTileColumns = 1;
    std::vector<uint32_t> m_TileCandidates;  // reused by the walks
    // Counts the effect passes and marks one running. While it runs the stage list does not
    // change (effects make only effects), so what its effects look up there can be kept for
    // the pass.
    uint64_t m_EffectPass = 0;
    uint8_t m_RunningEffects = 0;

    // Every ring and pool with one record more than its size, in the order effects, back
    // effects, player shots, enemy shots, coins. Defined here but compiled where it is called
    // (the game's start-up, tests): the records' behaviour lives in the layers above.
    void CreatePools();

    // The factory.
    void SpawnObject(int id, float x, float y, int mode, float speed, float paramA, float paramB, int int13,
                     int int14, int int15, int int0, int int1, int int2, float f4, float f5, float f6, float f7,
                     float f8);
    void AddTile(int col, int row, int chipId);

    void CreateEffect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep,
                      float scale, float value2, int life);
    void SpawnBackEffect(int kind, float x, float y, float work1, float angle, float work2, float work3, float work4);
    void ResetEffects();
    void UpdateEffects();

    void SpawnEnemyBullet(float x, float y, int state, int look, float speed, float angle, float param0,
                          float param1, float intParam, int keep, float strength);
    void SpawnCoin(float x, float y, int kind, float vx, float vy);
    void SpawnPlayerBullet(float x, float y, int kind, float speed, float angle, float value);

    void UpdateActivation();
    void PurgeDeleted();
    void HitPass();
    void CoinHitPass();
    void ResetEnemyBullets();
    void ResetPlayerBullets();
    int CountLiveEnemies();
    void DrawWorldMapObjects();
    void RefreshTileShapes();
};

extern CharacterManager g_CharacterManager;

namespace detail {
template <typename T>
void FillPool(std::vector<std::unique_ptr<T>>& pool, int size) {
    for (int i = static_cast<int>(pool.size()); i <= size; ++i) pool.push_back(std::make_unique<T>());
}
}  // namespace detail

inline void CharacterManager::CreatePools() {
    detail::FillPool(m_Effects, m_EffectRingSize);
    detail::FillPool(m_BackEffects, m_BackEffectRingSize);
    detail::FillPool(m_PlayerBullets, m_PlayerBulletPoolSize);
    detail::FillPool(m_EnemyBullets, m_EnemyBulletPoolSize);
    detail::FillPool(m_Coins, m_CoinPoolSize);
}
