#include "adv/ScriptHost.h"

#include "adv/ScriptLoader.h"
#include "core/StepGuard.h"

ADVLayer::ADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                   std::shared_ptr<InputFunctionLayer> input)
    : m_DrawList(std::make_shared<DrawFunctionLayer>(std::move(draw), std::move(font))), m_Input(std::move(input)) {}

void ADVLayer::Draw() { m_DrawList->DrawAll(); }

void ADVLayer::AddBacklog(stBacklogRecord record) {
    m_Backlog.push_front(std::move(record));
    if (m_Backlog.size() > kBacklogSize) m_Backlog.pop_back();
}

BasicADVLayer::BasicADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                             std::shared_ptr<InputFunctionLayer> input)
    : ADVLayer(draw, std::move(font), std::move(input)), m_Pictures(std::move(draw)), m_PictureCache(m_Pictures) {}

BasicADVLayer::~BasicADVLayer() { CloseLua(); }

bool BasicADVLayer::LateSetUp() {
    m_DrawLayer = GetDrawLayer();
    if (m_DrawLayer) m_DrawLayer->LoadResources();
    const int maxPosition = m_DrawLayer ? m_DrawLayer->GetMaxPosition() : 3;
    m_Slots.assign(static_cast<size_t>(maxPosition + 1), {});
    for (int i = 0; i <= maxPosition; ++i) m_Slots[static_cast<size_t>(i)].m_Position = i;
    return SetupLua();
}

void BasicADVLayer::DropThread() {
    if (m_Lua && m_ThreadRef != LUA_NOREF) {
        ScriptEngineSection section(m_Lua);
        luaL_unref(m_Lua, LUA_REGISTRYINDEX, m_ThreadRef);
    }
    m_ThreadRef = LUA_NOREF;
    m_Thread = nullptr;
}

void BasicADVLayer::CloseLua() {
    DropThread();
    if (m_Lua) lua_close(m_Lua);
    m_Lua = nullptr;
}

namespace {

void OpenSandbox(lua_State* L) {
    OpenScriptLibraries(L);
    // Mended: scripts reach files only through the engine's loader (the data folders and
    // archives), never by a path of the machine.
    lua_pushnil(L);
    SetEngineGlobal(L, "dofile");
    lua_pushcfunction(L, LuaEngineLoadfile);
    SetEngineGlobal(L, "loadfile");
}

// Loads and runs one script of the set-up on its own budget; false with the message on the
// stack.
bool RunSetupScript(lua_State* L, ScriptLimits& limits, const char* path) {
    // Its compile and its run, under the last resort as well as the clock.
    cStepGuardSection guarded(path);
    const int top = lua_gettop(L);
    int status;
    {
        ScriptEngineSection section(L);
        status = LoadScriptFile(L, path);
    }
    if (status != LUA_OK) return false;
    limits.Arm(L);
    status = lua_pcall(L, 0, LUA_MULTRET, 0);
    limits.Disarm();
    if (status != LUA_OK) return false;
    lua_settop(L, top);
    return true;
}

}  // namespace

bool BasicADVLayer::SetupLua() {
    // The engine's work around the set-up scripts belongs to them as well.
    cStepGuardSection guarded("talk/script/regData.lua");
    CloseLua();
    // The set-up's refusals are its own, even when a reload runs it in the middle of a scene
    // (whose script it ends).
    m_ScenePictures = {};
    lua_State* L = m_Limits.NewState();
    if (!L) return false;
    m_Limits.BeginScene();
    m_Lua = L;
    {
        ScriptEngineSection section(L);
        OpenSandbox(L);
        RegisterLuaClasses();
        LuaSetGlobal(L, "g_ADVObject", this);
    }
    if (RunSetupScript(L, m_Limits, "talk/script/lib.lua") && RunSetupScript(L, m_Limits, "talk/script/regData.lua")) {
        ScriptEngineSection section(L);
        RegisterLuaExtensions();
        return true;
    }
    PrintLuaError(L);
    CloseLua();
    return false;
}

void BasicADVLayer::RequestScript(const std::string& path) {
    m_ScenarioPath = path;
    m_Limits.BeginScene();
    m_Finished = false;
    m_StartRequested = true;
    // Fixed: the layer is not polled between scenes, so a key still held from the press that
    // started this one (up at a talk spot) counted as a fresh press on the scene's first frame
    // and opened the backlog at once.
    if (m_Input) m_Input->Settle();
}

void BasicADVLayer::FreeLoadedData() {
    m_Charas.clear();
    m_PictureCache.FreeAll();
}

std::shared_ptr<IDrawObject> BasicADVLayer::GetCharaDrawObject(int position, const CADVPoint& foot, bool mirror) {
    if (position < 0 || static_cast<size_t>(position) >= m_Slots.size()) return nullptr;
    const stCharaSlot& slot = m_Slots[static_cast<size_t>(position)];
    if (!slot.m_InUse) return nullptr;
    auto it = m_Charas.find(slot.m_Name);
    if (it == m_Charas.end()) return MakeADVShared<NullDrawObject>();
    const stCharaLayout layout = LayoutCharaPicture(it->second, slot.m_Face, position, foot.m_X, foot.m_Y, mirror);
    auto image = [&](const stCharaPart& part) {
        return MakeADVShared<ImageDrawObject>(CADVPoint(part.m_X, part.m_Y), GetPicture(part.m_Path),
                                                 CADVRect(part.m_SrcX, part.m_SrcY, part.m_SrcW, part.m_SrcH),
                                                 0xFFFFFFFFu, layout.m_Mirror);
    };
    switch (layout.m_Kind) {
        case stCharaLayout::SINGLE:
            if (!layout.m_Parts.empty()) return image(layout.m_Parts[0]);
            break;
        case stCharaLayout::GROUP: {
            auto group = MakeADVShared<MultiDrawObject>(CADVPoint(layout.m_X, layout.m_Y));
            for (const auto& part : layout.m_Parts) group->AddChild(image(part));
            return group;
        }
        case stCharaLayout::NONE: break;
    }
    return MakeADVShared<NullDrawObject>();
}
