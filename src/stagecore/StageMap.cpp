#include "stagecore/StageMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "framework/sound/BgmManager.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int COLOUR_SWITCH = 131;
constexpr int COLOUR_BLOCK = 151;
constexpr int COLOUR_SWITCH_SHOT = 174;
constexpr int COLOUR_COUNT = 3;

// Toward zero, held inside the int range (a forged mode of 1e30 is no reason for undefined
// behaviour); not a number gives 0.
int Truncate(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

void cStageScene::ClearStage() {
    CharacterManager& cm = g_CharacterManager;
    cm.m_Tiles.clear();
    // The world-map list is not the stage's.
    cm.m_StageObjects.clear();
    RetireBoss();  // a stage cleared from inside a boss's call keeps that boss until it returns
    g_SubBoss.reset();
    // Only the front ring: the back ring's ambient effects run on.
    for (auto& effect : cm.m_Effects) {
        effect->m_Active = 0;
        effect->m_Persistent = 0;
        effect->m_Kind = 0;
    }
    g_OccupancyGrid.Clear();
    cm.ResetEnemyBullets();
    cm.ResetPlayerBullets();
    for (auto& coin : cm.m_Coins) {
        coin->m_Timer = 0;
        coin->m_AnimTimer = 0;
        coin->m_Mode = 0;
        coin->m_Facing = 0;
        coin->m_Active = 0;
    }
}

std::u16string StageFilePath(int world, int stage) {
    char narrow[48];
    std::snprintf(narrow, sizeof narrow, "stage/%d_%d.dsm", world, stage);
    return std::u16string(narrow, narrow + std::char_traits<char>::length(narrow));
}

void PlaceStageMap(const CMapModel& map) {
    // The reader refused sizes whose pixels overflow.
    g_MapWidthPx = map.m_Width * TILE_SIZE;
    g_MapHeightPx = map.m_Height * TILE_SIZE;
    SetStageBackground(map.m_Background);
    g_MapBase.SelectChipSet(map.m_ChipSet != 0 ? map.m_ChipSet : map.m_Background);
    g_BgmManager.Play(map.m_Bgm != 0 ? map.m_Bgm : MUSIC_DEFAULT);
    PlaceMapContents(map);
}

void PlaceMapContents(const CMapModel& map) {
    CharacterManager& cm = g_CharacterManager;
    // Row by row; chips beyond width x height are not used, a short list leaves cells empty.
    int col = 0, row = 0;
    for (const CMapChip& chip : map.m_Chips) {
        if (col == map.m_Width) {
            col = 0;
            ++row;
            if (row == map.m_Height) break;
        }
        if (chip.m_Id < NO_TILE_CHIP) cm.AddTile(col, row, chip.m_Id);
        ++col;
    }

    for (const CObjectChip& o : map.m_Objects) {
        // In 64 bits: a cell far outside any map is still no reason for an overflow.
        const int64_t cx = int64_t{o.m_Col} * TILE_SIZE + TILE_SIZE / 2;
        const int64_t cy = int64_t{o.m_Row} * TILE_SIZE + TILE_SIZE / 2;
        const float x = static_cast<float>(cx), y = static_cast<float>(cy);
        if (o.m_Id >= 1 && o.m_Id < PLAYER_START_ID) {
            SpawnObjectChip(o, x, y);
        } else if (o.m_Id == PLAYER_START_ID) {
            int px = static_cast<int>(cx), py = static_cast<int>(cy);
            PlayerBase().SetPosition(px, py);
        }
    }
}

void SpawnObjectChip(const CObjectChip& o, float x, float y) {
    g_CharacterManager.SpawnObject(o.m_Id, x, y, Truncate(o.m_Param10), o.m_Param9, o.m_Param11, o.m_Param12,
                                   o.m_Param13, o.m_Param14, o.m_Param15, o.m_Param0, o.m_Param1, o.m_Param2,
                                   static_cast<float>(o.m_Param4), static_cast<float>(o.m_Param5),
                                   static_cast<float>(o.m_Param6), static_cast<float>(o.m_Param7),
                                   static_cast<float>(o.m_Param8));
}

void LinkColourSwitches() {
    bool on[COLOUR_COUNT] = {};
    for (const auto& object : g_CharacterManager.m_StageObjects) {
        const cEnemyObjectBase& o = *object;
        if ((o.m_Kind == COLOUR_SWITCH || o.m_Kind == COLOUR_SWITCH_SHOT) && o.m_Mode == 1) {
            // A colour outside 0-2 used to index past the three flags; it sets none, as the
            // checkpoint already ignores it.
            const int colour = Truncate(o.m_ParamA);
            if (colour >= 0 && colour < COLOUR_COUNT) on[colour] = true;
        }
    }
    for (int colour = 0; colour < COLOUR_COUNT; ++colour) {
        if (!on[colour]) continue;
        for (const auto& object : g_CharacterManager.m_StageObjects) {
            cEnemyObjectBase& o = *object;
            const bool linked = o.m_Kind == COLOUR_SWITCH || o.m_Kind == COLOUR_BLOCK || o.m_Kind == COLOUR_SWITCH_SHOT;
            if (linked && o.m_ParamA == static_cast<float>(colour)) o.m_Mode = 1;
        }
    }
}

namespace {
std::string s_StageMapFault;
}  // namespace

void LoadStageMap() {
    g_CharacterManager.m_NextId = 0;
    auto info = std::make_unique<CStageInfo>();
    // Kept: a file that fails (unreadable, malformed or without a main map) places nothing and
    // leaves the previous map's size, background, chip set and music.
    if (info->Load(StageFilePath(g_WorldNo, g_StageNo))) PlaceStageMap(*info->FindMainMap());
    s_StageMapFault = info->m_Fault;
    LinkColourSwitches();
}

const char* StageMapFault() { return s_StageMapFault.empty() ? nullptr : s_StageMapFault.c_str(); }
