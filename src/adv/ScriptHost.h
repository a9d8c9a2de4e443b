// The talk engine's script host: the Lua state every talk script runs in, the scene run
// model (one script per scene as a coroutine that stops on messages, waits and choices) and
// the script API the scenes call through the global "g_ADVObject".
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "adv/ADVDrawLayer.h"
#include "adv/CharaRegistry.h"
#include "adv/DrawFunctionLayer.h"
#include "adv/InputFunctionLayer.h"
#include "adv/LuaBind.h"
#include "adv/MessageLayout.h"
#include "adv/PhysicalLayer.h"
#include "adv/PictureCache.h"
#include "adv/SceneTypes.h"
#include "adv/ScriptLimits.h"

// One line of the backlog.
struct stBacklogRecord {
    std::string m_DisplayName;
    std::string m_Speaker;
    std::string m_Text;
    int m_Face = -1;
    int m_Side = -1;
    int m_Voice = -1;
};

// What a character position shows.
struct stCharaSlot {
    bool m_InUse = false;
    int m_Position = 0;
    std::string m_Name;
    int m_Face = 0;
    bool m_Mirror = false;
    bool m_Active = false;
};

// The states of a scene.
enum eSceneState { SCENE_MESSAGE = 0, SCENE_FORCED_AUTO = 1, SCENE_CHOICE = 2, SCENE_BACKLOG = 3 };

// The resumes one skip may take before the scene is ended as stuck.
constexpr int kSkipResumeCap = 100000;
// A skip runs every resume of the scene within one frame, on one budget of this many
// stretches' budgets (ScriptLimits): a long scene takes a few thousand units a message. It
// lies above what the resume cap lets a script spend that yields and does nothing else, so
// such a script keeps its own report.
constexpr int64_t kSkipBudgets = 20;
constexpr size_t kBacklogSize = 20;
class ADVLayer {
public:
    ADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
             std::shared_ptr<InputFunctionLayer> input);
    virtual void OnFrameEnd() {}
    virtual ~ADVLayer() = default;
    virtual void Update() = 0;
    virtual void Draw();
    virtual void ChangeBgm(int) {}
    virtual void Reserved(int) {}
    virtual void PlaySe(int) {}
    // The voice's length in frames; -1 when none plays.
    virtual int PlayVoice(const std::u16string&, int) { return -1; }
    virtual void OnAdvance() {}
    // The confirmation sound of switching auto mode.
    virtual void PlayConfirmSound() {}

    void AddBacklog(stBacklogRecord record);

    std::shared_ptr<DrawFunctionLayer> m_DrawList;
    std::shared_ptr<InputFunctionLayer> m_Input;
    stMessageLayout m_Layout;
    std::deque<stBacklogRecord> m_Backlog;  // newest first
};

class BasicADVLayer : public ADVLayer {
public:
    BasicADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                  std::shared_ptr<InputFunctionLayer> input);
    ~BasicADVLayer() override;

    void Update() override;
    virtual std::shared_ptr<ADVDrawLayer> GetDrawLayer() = 0;
    virtual void ClearSelect();
    virtual bool HasSelection() const { return m_Cursor != -1; }
    virtual void MoveSelection(bool down);
    // The derived layer's own Lua names, after lib.lua and regData.lua ran.
    virtual void RegisterLuaExtensions() {}
    virtual void EndScene();
    virtual void RemoveDrawObjects(int priority) { m_DrawList->RemovePriority(priority); }
    virtual void ClearDrawObjects() { m_DrawList->Clear(); }
    virtual std::shared_ptr<IDrawObject> GetCharaDrawObject(int position, const CADVPoint& foot, bool mirror);

    // The second half of construction: the draw layer, the position slots, the Lua state.
    bool LateSetUp();
    // (Re)builds the Lua state and runs lib.lua and regData.lua.
    bool SetupLua();
    // Stores a script path and asks for it to start at the next update.
    void RequestScript(const std::string& path);
    // One resume on a full budget.
    void ResumeScript();
    // One resume on what is left of the budget the caller armed.
    void ContinueScript();
    void UpdateMessageInput(bool& hurry, bool& advance);
    void OpenBacklog();
    bool IsFinished() const { return m_Finished; }
    // Empties the character registry, gives every cached picture back to the picture back-end
    // and empties the cache.
    void FreeLoadedData();

    // --- the script API ("ADV") ---
    void LuaMessage(const std::string& name, const std::string& text, std::optional<int> face);
    void LuaMessageMulti(const std::string& names, const std::string& text, LuaTableArg faces);
    void LuaMessageWithVoice(const std::string& name, const std::string& text, int voice, std::optional<int> face);
    void LuaMessageWithVoiceMulti(const std::string& names, const std::string& text, int voice, LuaTableArg faces);
    void LuaMessageNoName(const std::string& text, std::optional<int> n);
    void LuaActive(const std::string& name, std::optional<int> position, std::optional<int> face);
    void LuaInactive(const std::string& name, std::optional<int> position, std::optional<int> face);
    void LuaDeleteChara(const std::string& name);
    void LuaDeleteAllChara();
    void LuaRegChara(lua_State* L, const std::string& name, const std::string& folder, const std::string& display);
    void LuaDrawBG(int n);
    void LuaWait(int frames);
    void LuaWaitMust(int frames);
    void LuaStopFast();
    std::shared_ptr<IDrawObject> LuaDrawImage(int priority, const std::string& file, const CADVPoint& position,
                                              const CADVRect& source, bool mirror);
    void LuaSetSelectMessage(LuaAnyArg choices);
    int LuaGetSelectResult();
    void LuaClearSelectMessage();
    void LuaChangeBGM(int id);
    void LuaPlaySE(int n);
    void* LuaCreateImage(const std::string& file);
    void LuaReleaseImage(LuaAnyArg handle);
    void LuaCreateCache(const std::string& file);
    std::shared_ptr<IDrawObject> LuaGetCharDrawObjByPos(int position);
    void LuaSetMirror(int position, bool mirror);
    void LuaSetAutoMode(bool on, std::optional<int> letterWait, std::optional<int> pauseWait,
                        std::optional<int> afterWait);

    // The picture at a data path through the cache (backslashes read as "/"), held while the
    // share lives; null when the path leaves the data folders or the picture does not fit
    // beside those held (the log says so once a scene), and a null picture when it cannot be
    // loaded.
    TalkPictureRef GetPicture(const std::string& file);
    // The same picture's record, held by nobody: the cache may free it to make room.
    TalkImage CreateImage(const std::string& file);
    // The body of the four message calls.
    void ShowMessage(const std::vector<std::string>& names, const std::string& text, int voice,
                     const std::vector<std::optional<int>>& faces);
    void ActivateSpeakers(const std::vector<std::string>& names, std::optional<int> position,
                          const std::vector<std::optional<int>>& faces);
    void PlaceDimmed(const std::string& name, std::optional<int> position, std::optional<int> face, bool mirrorTest);
    void RemoveChara(const std::string& name);
    int FindSlot(const std::string& name) const;  // -1 when not placed
    bool Mirror(int position) { return m_MirrorMap[position]; }

    std::shared_ptr<IDrawPhysicalLayer> m_Pictures;  // loads and frees the cached pictures
    TalkPictureCache m_PictureCache;
    // The pictures refused in the running scene (or the set-up), from its start to its end.
    struct stScenePictures {
        std::unordered_set<std::u16string> m_Refused;  // cache keys: not tried again
        bool m_Told = false;                           // the log has said so
    } m_ScenePictures;
    std::shared_ptr<ADVDrawLayer> m_DrawLayer;
    bool m_Finished = true;
    lua_State* m_Lua = nullptr;
    lua_State* m_Thread = nullptr;
    int m_ThreadRef = LUA_NOREF;  // keeps the coroutine from being collected
    bool m_Busy = false;
    int m_WaitFrames = 0;
    std::string m_ScenarioPath;
    bool m_StartRequested = false;
    bool m_WaitPending = false;
    bool m_HoldFast = false;
    bool m_FastHeld = false;
    bool m_Skipping = false;
    bool m_MusicPending = false;
    int m_PendingMusic = 0;
    bool m_UninterruptibleWait = false;
    int m_ChoiceCount = 0;
    int m_Cursor = -1;
    int m_State = SCENE_MESSAGE;
    int m_SavedState = SCENE_MESSAGE;
    bool m_WindowHidden = false;
    int m_ChoiceMoveSound = 0;
    int m_ChoiceDecideSound = 0;
    int m_HideGuardCount = 0;
    bool m_HideGuardPassed = false;
    bool m_AutoOffAtSceneEnd = false;
    bool m_LayoutOverridden = false;
    int m_SavedLetterWait = 0, m_SavedPauseWait = 0, m_SavedAfterWait = 0;
    std::vector<stCharaSlot> m_Slots;
    CharaRegistry m_Charas;
    std::unordered_map<int, bool> m_MirrorMap;
    // The budget and the memory cap of the Lua state (the state's allocator).
    ScriptLimits m_Limits;

private:
    void CloseLua();
    void DropThread();
    // Starts the stored scenario on a new coroutine; false (reported) when it cannot load.
    bool StartThread();
    void RegisterLuaClasses();
    // Remembers a picture the cache refused for the rest of the scene, and logs the first.
    void RefusePicture(const std::u16string& key, const std::string& path, int64_t bytes);
    // Where a named character goes and what it shows there, as the slots stand before a change.
    struct stPlacement {
        int m_Position;
        int m_Face;
        bool m_Mirror;
        bool m_HeldBefore;  // the slot at the position holds this character
        int m_FaceBefore;
    };
    void CheckPosition(int position) const;
    stPlacement ResolvePlacement(const std::string& name, std::optional<int> position, std::optional<int> face);
    // Removes the character from a place that differs (position, face, mirror when tested)
    // and whoever else holds the position; true when anything was removed.
    bool MakeRoom(const std::string& name, const stPlacement& place, bool mirrorTest);
    // Puts the character into the position's slot and on screen: only its colour changes
    // when it stood there already and nothing was rebuilt.
    void AssignSlot(const std::string& name, const stPlacement& place, std::optional<int> face, bool active,
                    bool rebuilt);
    static void ClearSlot(stCharaSlot& slot);
};
