/*
 * Runs stage objects without the full game. The constructor sets the globals a play frame expects,
 * and Load fills the character manager and occupancy grid from a parsed layout. Add puts test
 * objects into the same list, and Frame runs the play frame's object passes in order over that
 * shared global state. TraceLine and DemoStageLayout help tests read and feed it.
 */
#include "ObjectSandbox.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/FrameLoop.h"
#include "demodata/StageLayout.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageScene.h"

namespace testsupport {

void cSandboxObject::Move() {
    if (m_Pattern) {
        // Only the branch with no pattern calls UpdateHitBox here; a pattern that moves the object
        // has to refresh the box itself.
        m_Pattern(*this);
    } else {
        UpdateHitBox();
    }
}

cObjectSandbox::cObjectSandbox() {
    g_CharacterManager.CreatePools();
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_StageScene.m_State = STAGE_PLAY;
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
}

bool cObjectSandbox::Load(std::string_view layout, std::string* error) {
    CStageModel stage;
    std::string message;
    // A failed parse, or a layout with no map, returns before anything is cleared, so the previous
    // stage stays.
    if (!stagelayout::ParseLayout(layout, "sandbox", stage, message) || stage.m_Maps.empty()) {
        if (error) *error = message;
        return false;
    }
    g_CharacterManager.m_StageObjects.clear();
    g_CharacterManager.m_Tiles.clear();
    // Ids restart at 0 for the new stage, and Add takes its ids from the same counter.
    g_CharacterManager.m_NextId = 0;
    g_OccupancyGrid.Clear();
    const CMapModel& map = stage.m_Maps[0];
    g_MapWidthPx = map.m_Width * TILE_SIZE;
    g_MapHeightPx = map.m_Height * TILE_SIZE;
    PlaceMapContents(map);
    g_CharacterManager.RefreshTileShapes();
    return true;
}

cSandboxObject& cObjectSandbox::Add(float x, float y, std::function<void(cSandboxObject&)> pattern) {
    auto o = std::make_unique<cSandboxObject>();
    // The reference stays valid after the move below, because the object lives on the heap and is
    // owned by the unique_ptr in m_StageObjects.
    cSandboxObject& ref = *o;
    ref.m_Id = g_CharacterManager.m_NextId++;
    ref.m_Pattern = std::move(pattern);
    ref.m_Active = 1;
    ref.SetPosition(x, y);
    ref.UpdateHitBox();
    g_CharacterManager.m_StageObjects.push_back(std::move(o));
    return ref;
}

void cObjectSandbox::Frame() {
    CharacterManager& cm = g_CharacterManager;
    cm.UpdateActivation();
    // Indexes, unlike iterators, stay valid if the list grows during the pass.
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (!o.m_Active) continue;
        o.m_SpeedFieldDone = 0;
        // Move is skipped for stunned or dead objects, and for respawning ones until their timer
        // reaches 1.
        if (o.m_StunFrames < 1 && o.m_Hp > 0.0f && (!o.m_Respawns || o.m_Timer >= 1)) o.Move();
    }
    cm.HitPass();
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        if (cm.m_StageObjects[i]->m_Active) cm.m_StageObjects[i]->Step();
    }
    cm.PurgeDeleted();
}

void cObjectSandbox::Run(int frames, const std::function<void(int frame)>& afterFrame) {
    for (int f = 1; f <= frames; ++f) {
        Frame();
        if (afterFrame) afterFrame(f);
    }
}

std::string DemoStageLayout(int world, int stage) {
    std::ifstream in(std::string(KALISO_DEMO_STAGES) + "/" + std::to_string(world) + "_" + std::to_string(stage) +
                     ".txt");
    std::ostringstream text;
    // When the file failed to open nothing is copied, so the text is empty.
    text << in.rdbuf();
    return text.str();
}

std::string TraceLine(const cEnemyObjectBase& o) {
    char buf[160];
    // snprintf cuts the text at 159 characters, for example "x=1.00 y=2.00 vx=0.00 vy=0.00
    // landed".
    std::snprintf(buf, sizeof buf, "x=%.2f y=%.2f vx=%.2f vy=%.2f%s%s%s%s", o.m_X, o.m_Y, o.m_Vx, o.m_Vy,
                  o.m_Landed ? " landed" : "", o.m_HitWall ? " wall" : "", o.m_HitCeiling ? " ceiling" : "",
                  o.m_SlopeA || o.m_SlopeB ? " slope" : "");
    return buf;
}

}  // namespace testsupport
