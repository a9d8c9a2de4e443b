// Stage files: any bytes either load or fail whole; what loads is placed by the loader's walk
// (tiles, objects through a factory of plain objects, the start, the colour links) and
// cleared again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/FrameLoop.h"
#include "stagecore/BossBase.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectCreators.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageScene.h"

namespace {

std::unique_ptr<cEnemyObjectBase> MakePlain() { return std::make_unique<cEnemyObjectBase>(); }

template <int Kind>
std::unique_ptr<cEnemyObjectBase> MakeKind() {
    auto o = std::make_unique<cEnemyObjectBase>();
    o->m_Kind = Kind;
    return o;
}

const stObjectCreators& FakeCreators() {
    static const auto table = [] {
        auto t = std::make_unique<stObjectCreators>();
        for (auto& c : t->objects) c = MakePlain;
        // The colour-linked kinds and the route's points, so their passes have work.
        t->objects[131] = MakeKind<131>;
        t->objects[151] = MakeKind<151>;
        t->objects[174] = MakeKind<174>;
        t->objects[225] = CreateScrollPoint;
        return t;
    }();
    return *table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        g_CharacterManager.CreatePools();
        SetObjectCreators(&FakeCreators());
        g_GameMode = GAME_MODE_STAGE;
        return true;
    }();
    (void)ready;

    CStageInfo info;
    const bool loaded = info.LoadFromMemory(reinterpret_cast<const char*>(data), size);
    const CMapModel* map = info.FindMainMap();
    // A load succeeds exactly when there is a main map; a failed one leaves nothing.
    if (loaded != (map != nullptr)) std::abort();
    if (!loaded) {
        if (!info.m_Model.m_Maps.empty()) std::abort();
        return 0;
    }
    if (map->m_Width < 0 || map->m_Height < 0 || map->m_Width > INT32_MAX / 40 || map->m_Height > INT32_MAX / 40)
        std::abort();
    g_CharacterManager.m_NextId = 0;
    PlaceMapContents(*map);
    LinkColourSwitches();
    // A boss in its slot, so the clear deletes one too.
    g_Boss = std::make_unique<cBossBase>();
    g_StageScene.ClearStage();
    return 0;
}
