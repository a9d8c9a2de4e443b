#include "frontend/WorldMapNodes.h"

#include <cmath>
#include <memory>

#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "sprites/EffectKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int kRoadColumns = 30;  // the road table's extent per world map
constexpr int kRoadRows = 100;
constexpr int kWorldMapWalk = 0;  // the world map's walking state

// Held while a piece is closed; an open piece counts up to 0 and then opens the next one.
constexpr int kRoadDelay = -30;

int CellOf(float v) {
    if (!(v == v) || v < -1.0e6f || v > 1.0e6f) return -1;
    return static_cast<int>(std::floor(v + 0.5f));
}

// The clear tables and the road table take indexes from the map file: outside their extent
// nothing is read or written.
bool InSlot(int slot) { return slot >= 0 && slot < SAVE_SLOTS; }
bool InStageTable(int world, int stage) { return world >= 0 && world < SAVE_WORLDS && stage >= 0 && stage < SAVE_STAGES; }

int NodeWorld(const cEnemyObjectBase& o) { return o.m_Mode; }
int NodeStage(const cEnemyObjectBase& o) {
    const float s = o.m_Vx;
    return s == s && s > -1.0e6f && s < 1.0e6f ? static_cast<int>(s) : -1;
}

void MarkRoadOpened(const cEnemyObjectBase& o) {
    const int slot = g_SaveData.m_Slot, map = g_StageSelect.m_WorldMapNo;
    const int col = MapColumn(o), row = MapRow(o);
    if (!InSlot(slot) || map < 0 || map >= SAVE_WORLD_MAPS || col < 0 || col >= kRoadColumns || row < 0 ||
        row >= kRoadRows)
        return;
    g_SaveData.m_RoadOpened[slot][map][col][row] = 1;
}

int ClearCount(const int (&table)[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES], const cEnemyObjectBase& o) {
    const int slot = g_SaveData.m_Slot, w = NodeWorld(o), s = NodeStage(o);
    return InSlot(slot) && InStageTable(w, s) ? table[slot][w][s] : 0;
}

// Opens the roads of a clear table: every direction, once one of them opened something.
void OpenFromClears(const cEnemyObjectBase& node, int clears, uint8_t& opened, const int* directions, int count) {
    if (clears <= 0 || opened) return;
    for (int i = 0; i < count; ++i) {
        if (!OpenNeighbour(node, directions[i])) continue;
        opened = 1;
        const int slot = g_SaveData.m_Slot, w = NodeWorld(node), s = NodeStage(node);
        if (InSlot(slot) && InStageTable(w, s)) g_SaveData.m_NodeOpened[slot][w][s] = 1;
    }
}

stColor Tint(const cEnemyObjectBase& o) { return stColor(o.m_Alpha, o.m_TintR, o.m_TintG, o.m_TintB); }

void DrawAt(const cEnemyObjectBase& o, int slot, int frame, float x, float y, int angle = 0) {
    DrawSpriteSlotEx(slot, frame, x - g_Camera.m_X, y - g_Camera.m_Y, WORLD_MAP_NODE_PRIORITY, angle, 0, 0.5f, 0.5f,
                     o.m_Scale, o.m_Scale, Tint(o), 1);
}

int RandomAngle() { return static_cast<int>((GetRandom() >> 1) % 65536u); }
bool OneIn(uint32_t n) { return (GetRandom() >> 1) % n == 0; }

void MapEffect(int kind, float x, float y) {
    g_CharacterManager.CreateEffect(x, y, kind, 0.0f, RandomAngle(), 0, 255, 0, 1.0f, 0.0f, 0);
}

}  // namespace

int MapColumn(const cEnemyObjectBase& o) { return CellOf(o.m_ParamA); }
int MapRow(const cEnemyObjectBase& o) { return CellOf(o.m_ParamB); }

bool NeighbourCell(int direction, int& col, int& row) {
    switch (direction) {
        case MAP_DOWN: ++row; return true;
        case MAP_UP: --row; return true;
        case MAP_LEFT: --col; return true;
        case MAP_RIGHT: ++col; return true;
        default: return false;
    }
}

bool OpenNeighbour(const cEnemyObjectBase& from, int direction) {
    int col = MapColumn(from), row = MapRow(from);
    if (!NeighbourCell(direction, col, row)) return false;
    bool opened = false;
    for (auto& object : g_CharacterManager.m_WorldMapObjects) {
        cEnemyObjectBase& o = *object;
        if (o.m_Active || MapColumn(o) != col || MapRow(o) != row) continue;
        o.m_Active = 1;
        MarkRoadOpened(o);
        if (o.m_MapInt[4] == 0) o.m_MapInt[4] = direction;
        opened = true;
    }
    return opened;
}

// ---- Stage node ----

StageSelect_Stage::StageSelect_Stage() {
    m_Kind = WORLD_MAP_STAGE;
    m_AlwaysActive = 1;
    m_Radius = 40.0f;
}

std::unique_ptr<cEnemyObjectBase> CreateStageSelect_Stage() { return std::make_unique<StageSelect_Stage>(); }

void StageSelect_Stage::Hit() {
    const int first[2] = {m_MapInt[4], m_MapInt[5]};
    OpenFromClears(*this, ClearCount(g_SaveData.m_StageClears, *this), m_RoadsOpened, first, 2);
    OpenFromClears(*this, ClearCount(g_SaveData.m_StageClearsB, *this), m_SecondRoadOpened, &m_MapInt[0], 1);
}

int StageSelect_Stage::Look() const {
    const int slot = g_SaveData.m_Slot, w = NodeWorld(*this), s = NodeStage(*this);
    if (!InSlot(slot) || !InStageTable(w, s)) return 0;
    const int* found = g_SaveData.m_Fragments[slot][w][s];
    if (found[0] >= 1 && found[1] >= 1 && found[2] >= 1) return 2;
    return g_SaveData.m_StageClears[slot][w][s] > 0 || g_SaveData.m_StageClearsB[slot][w][s] > 0 ? 1 : 0;
}

void StageSelect_Stage::Draw() {
    const int t = m_AnimTimer;
    if (NodeStage(*this) == 0) {
        // A world-select node: its own animation and a sparkle now and then.
        DrawAt(*this, SPR_STAGESELECT_STAGE, (t / 12) % 5, m_X, m_Y);
        if (t % 60 == 0)
            MapEffect(EFF_MAP_FX_1, m_X + static_cast<float>(GetRandomRange(-40, 40)),
                      m_Y + static_cast<float>(GetRandomRange(-40, 40)));
        return;
    }
    const int look = Look();
    DrawAt(*this, SPR_STAGESELECT_STAGE, look, m_X, m_Y - 10.0f);

    // One star per collectible found, each twinkling at its own pace. The star and badge
    // pictures are the world map's small sheets; which frames they are is our choice.
    struct stStar {
        float dx, dy;
        int every;
    };
    static constexpr stStar kStars[3] = {{-43, -27, 55}, {43, -27, 48}, {2, -50, 43}};
    const int slot = g_SaveData.m_Slot, w = NodeWorld(*this), s = NodeStage(*this);
    const bool known = InSlot(slot) && InStageTable(w, s);
    for (int i = 0; i < 3 && known; ++i) {
        if (g_SaveData.m_Fragments[slot][w][s][i] < 1) continue;
        const float x = m_X + kStars[i].dx, y = m_Y + kStars[i].dy;
        DrawAt(*this, SPR_STAGESELECT_STAGE_3, 0, x, y);
        if (t % kStars[i].every == 0) MapEffect(EFF_MAP_FX_2, x, y);
    }

    if (known) {
        const bool firstTable = g_SaveData.m_StageClears[slot][w][s] > 0;
        const bool secondTable = g_SaveData.m_StageClearsB[slot][w][s] > 0;
        const bool secretLeft = w >= 2 || (w == 1 && g_SaveData.m_WorldReached[slot] >= 1);
        if ((firstTable && !secondTable && m_MapInt[0] != 0 && secretLeft) || (secondTable && !firstTable))
            DrawAt(*this, SPR_STAGESELECT_MARK, 0, m_X + 28.0f, m_Y + 16.0f);
    }

    if (g_StageSelect.m_State == kWorldMapWalk) {
        if ((look == 1 && OneIn(121)) || (look == 2 && OneIn(61))) MapEffect(EFF_SPARKLE_MULTI, m_X, m_Y);
    }
}

// ---- Road piece ----

StageSelect_Road::StageSelect_Road() {
    m_Kind = WORLD_MAP_ROAD;
    m_AlwaysActive = 1;
    m_Radius = 40.0f;
    // The walking frame runs Hit only on open pieces, so the closed piece's hold is where its
    // count starts.
    m_Timer = kRoadDelay;
}

std::unique_ptr<cEnemyObjectBase> CreateStageSelect_Road() { return std::make_unique<StageSelect_Road>(); }

void StageSelect_Road::Hit() {
    if (!m_Active) {
        m_Timer = kRoadDelay;
        return;
    }
    if (m_Timer == 0) OpenNeighbour(*this, m_MapInt[4]);
    // Nothing else advances a piece's timer on the world map: its own Hit counts it, so an
    // opening road spreads one piece every 30 frames. It stops once past 0.
    if (m_Timer <= 0) ++m_Timer;
}

void StageSelect_Road::Draw() {
    const int shape = m_Mode;
    if (shape == 1 || shape == 3) {
        const int segments = NodeStage(*this) > 0 ? NodeStage(*this) : 1;
        const float dx = shape == 1 ? -40.0f : 40.0f;
        const int frame = shape == 1 && m_MapInt[4] != 0 ? 2 : 1;
        for (int i = 0; i < segments && i < 100; ++i)
            DrawAt(*this, SPR_STAGESELECT_ROAD, frame, m_X + dx * static_cast<float>(i), m_Y + 40.0f * static_cast<float>(i));
        return;
    }
    if (shape == 7 || shape == 9) return;
    DrawAt(*this, SPR_STAGESELECT_ROAD, 0, m_X, m_Y, shape == MAP_DOWN || shape == MAP_UP ? 16384 : 0);
}

// ---- Shop node ----

StageSelect_Shop::StageSelect_Shop() {
    m_Kind = WORLD_MAP_SHOP;
    m_AlwaysActive = 1;
    m_Radius = 48.0f;
}

std::unique_ptr<cEnemyObjectBase> CreateStageSelect_Shop() { return std::make_unique<StageSelect_Shop>(); }

void StageSelect_Shop::Draw() { DrawAt(*this, SPR_STAGESELECT_SHOP, 0, m_X, m_Y); }
