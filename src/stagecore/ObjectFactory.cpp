// The one place where map objects and tiles are made.
#include "core/FrameLoop.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageScene.h"

namespace {
const stObjectCreators* s_Creators = nullptr;

bool IsEnemyZone(int id) { return id >= 93 && id <= 96; }

// A star fragment's mode is its index among the stage's three.
constexpr int kStarFragmentId = 212;
bool FragmentIndexValid(int mode) { return mode >= 0 && mode <= 2; }
}  // namespace

void SetObjectCreators(const stObjectCreators* creators) { s_Creators = creators; }
const stObjectCreators* GetObjectCreators() { return s_Creators; }

void CharacterManager::SpawnObject(int id, float x, float y, int mode, float speed, float paramA, float paramB,
                                   int int13, int int14, int int15, int int0, int int1, int int2, float f4, float f5,
                                   float f6, float f7, float f8) {
    if (id == 17) {
        SpawnCoin(x, y, COIN_FIXED, 0.0f, 0.0f);
        return;
    }
    if (id < 0 || id >= OBJECT_ID_LIMIT || !s_Creators) return;

    if (BossCreator makeBoss = s_Creators->bosses[id]) {
        RetireBoss();
        g_Boss = makeBoss();
        cBossBase& b = *g_Boss;
        b.SetPosition(x, y);
        b.m_Mode = mode;
        b.m_Vx = speed;
        b.m_ParamA = paramA;
        b.m_ParamB = paramB;
        const int ints[6] = {int0, int1, int2, int13, int14, int15};
        for (int i = 0; i < 6; ++i) b.m_MapInt[i + 1] = ints[i];
        const float floats[5] = {f4, f5, f6, f7, f8};
        for (int i = 0; i < 5; ++i) b.m_MapFloat[i] = floats[i];
        return;
    }

    ObjectCreator make = s_Creators->objects[id];
    if (!make) return;
    // Mended: a fragment placed with another index was made, and counted and looked itself up
    // past the stage's and the slot's three records; now none is made.
    if (id == kStarFragmentId && !FragmentIndexValid(mode)) return;
    if (id == 208 && g_StageScene.m_TalkStrip.m_Locked) return;
    std::unique_ptr<cEnemyObjectBase> obj = make();
    cEnemyObjectBase& o = *obj;

    o.m_Id = m_NextId;
    o.m_Mode = o.m_InitialMode = mode;
    o.m_Vx = o.m_InitialVx = speed;
    o.m_ParamA = paramA;
    o.m_ParamB = paramB;
    o.m_MapInt[4] = int13;
    o.m_MapInt[5] = int14;
    o.m_MapInt[6] = int15;
    o.m_MapInt[0] = o.m_MapInt[1] = int0;
    o.m_MapInt[2] = int1;
    o.m_MapInt[3] = int2;
    o.m_MapFloat[0] = f4;
    o.m_MapFloat[1] = f5;
    o.m_MapFloat[2] = f6;
    o.m_MapFloat[3] = f7;
    o.m_MapFloat[4] = f8;

    if (id >= 240 && id <= 243) {
        // World-map nodes sit on an 80-pixel grid; their column and row replace the parameters.
        o.m_ParamA = (x - 40.0f) / 80.0f;
        o.m_ParamB = (y - 40.0f) / 80.0f;
    }

    // Flags are only ever set here, never cleared.
    if (f8 >= 1.0f) o.m_Active = 1;
    if (!IsEnemyZone(id)) {
        if (f7 >= 1.0f) o.m_AlwaysActive = 1;
        if (f6 >= 1.0f) o.m_MovesWithScroll = 1;
    }
    if (f5 >= 1.0f) o.m_Respawns = 1;

    if (id == 210) {
        o.SetPosition(x, y + 30.0f);
    } else if (id == 148 || id == 149) {
        // The object's top-left corner on the tile's top-left corner.
        o.SetPosition(x + o.m_HalfX - 20.0f, y + o.m_HalfH - 20.0f);
    } else if (IsEnemyZone(id)) {
        o.SetPosition(x, y - 20.0f);
    } else if (id == 123) {
        o.SetPosition(x + 20.0f, y + 20.0f);
    } else {
        o.SetPosition(x, y);
    }

    o.ApplyLevel();

    if (o.m_OnGrid == 1) {
        const int col = static_cast<int>((x - 20.0f) / 40.0f);
        const int row = static_cast<int>((y - 20.0f) / 40.0f);
        if (o.m_SolidBlock == 1) g_OccupancyGrid.Set(col, row, 1);
        if (o.m_SolidTop == 1) g_OccupancyGrid.Set(col, row, 2);
        o.m_TileCol = col;
        o.m_TileRow = row;
    }

    if (g_GameMode == GAME_MODE_STAGE) {
        m_StageObjects.push_back(std::move(obj));
    } else if (g_GameMode == GAME_MODE_TITLE || g_GameMode == GAME_MODE_WORLD_MAP) {
        m_WorldMapObjects.push_back(std::move(obj));
    }
    // Any other mode: made and deleted at once; the id is still used up.
    ++m_NextId;
}

void CharacterManager::AddTile(int col, int row, int chipId) {
    if (chipId <= 0) return;
    auto tile = std::make_unique<cMapHitObjectBase>();
    cMapHitObjectBase& t = *tile;
    t.m_HalfSize = t.m_HalfX = t.m_ExtentX = t.m_ExtentY = 20;
    t.m_ChipId = t.m_DrawId = chipId;

    SetChipKind(t, chipId, g_MapBase.m_ChipSet);

    if (t.m_Collides == 1) g_OccupancyGrid.Set(col, row, 1);
    if (t.m_Platform == 1) g_OccupancyGrid.Set(col, row, 2);
    if (t.m_HalfSize == 40) {
        g_OccupancyGrid.Set(col + 1, row, 1);
        g_OccupancyGrid.Set(col, row + 1, 1);
        g_OccupancyGrid.Set(col + 1, row + 1, 1);
    }
    t.Place(col, row);
    m_Tiles.push_back(std::move(tile));
}
