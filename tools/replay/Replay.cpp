#include "replay/Replay.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "adv/ADVManager.h"
#include "adv/ScriptLimits.h"
#include "adv/ScriptLoader.h"
#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "core/StepGuard.h"
#include "core/Wipe.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/BgmManager.h"
#include "framework/util/Random.h"
#include "frontend/Options.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "game/FrameDispatch.h"
#include "game/GameMain.h"
#include "platform/KitSystem.h"
#include "platform/common/Paths.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/os/Os.h"
#include "player/Player.h"
#include "replay/ReplayEffects.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayInput.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace replay {

void cFnv1a::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        m_Hash ^= bytes[i];
        m_Hash *= 0x100000001b3ull;
    }
}

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && text.front() != '-' && ec == std::errc() && ptr == end;
}

// "W-S" with W 0..19 (the worlds of a slot's stage records; the demo's extra stages are world
// 7's) and S 0..99.
bool ParseStage(const std::string& text, int& world, int& stage) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    return ParseNumber(text.substr(0, dash), world) && ParseNumber(text.substr(dash + 1), stage) && world <= 19 &&
           stage <= 99;
}

// "A" or "A,B", each a magic kind 0..42.
bool ParseMagic(const std::string& text, int (&kinds)[2]) {
    const size_t comma = text.find(',');
    kinds[0] = kinds[1] = -1;
    if (!ParseNumber(text.substr(0, comma), kinds[0])) return false;
    if (comma != std::string::npos && !ParseNumber(text.substr(comma + 1), kinds[1])) return false;
    for (int k : kinds)
        if (k >= MAGIC_KIND_COUNT) return false;
    return true;
}

}  // namespace

bool ParseReplayArguments(const std::vector<std::string>& args, stReplayOptions& o, std::string& error) {
    bool slotGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--trace") {
            o.m_Trace = true;
            continue;
        }
        const bool known = name == "--folder" || name == "--frames" || name == "--input" || name == "--effects" ||
                           name == "--stage" || name == "--slot" || name == "--seed" || name == "--every" ||
                           name == "--talk" || name == "--magic" || name == "--save-out" ||
                           name == "--script-clock" || name == "--script-guard";
        if (!known) {
            error = "unknown argument \"" + name + "\"";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--folder") {
            o.m_Folder = value;
            ok = !value.empty();
        } else if (name == "--save-out") {
            o.m_SaveOut = value;
            ok = !value.empty();
        } else if (name == "--frames") {
            ok = ParseNumber(value, o.m_Frames);
        } else if (name == "--input") {
            o.m_Input = value;
            ok = !value.empty();
        } else if (name == "--effects") {
            o.m_Effects = value;
            ok = !value.empty();
        } else if (name == "--stage") {
            ok = ParseStage(value, o.m_World, o.m_StageNo);
            o.m_Stage = true;
        } else if (name == "--slot") {
            ok = ParseNumber(value, o.m_Slot) && o.m_Slot <= 2;
            slotGiven = true;
        } else if (name == "--talk") {
            ok = ParseNumber(value, o.m_Talk);
        } else if (name == "--magic") {
            ok = ParseMagic(value, o.m_Magic);
        } else if (name == "--script-clock") {
            ok = ParseNumber(value, o.m_ScriptClock) && o.m_ScriptClock >= 1;
        } else if (name == "--script-guard") {
            ok = ParseNumber(value, o.m_ScriptGuard) && o.m_ScriptGuard >= 1;
        } else if (name == "--seed") {
            ok = ParseNumber(value, o.m_Seed);
        } else {
            ok = ParseNumber(value, o.m_Every) && o.m_Every >= 1;
        }
        if (!ok) {
            error = "bad value \"" + value + "\" for " + name;
            return false;
        }
    }
    if (slotGiven && !o.m_Stage) {
        error = "--slot needs --stage";
        return false;
    }
    if (o.m_Talk >= 0 && !o.m_Stage) {
        error = "--talk needs --stage";
        return false;
    }
    if (o.m_Magic[0] >= 0 && !o.m_Stage) {
        error = "--magic needs --stage";
        return false;
    }
    return true;
}

namespace {

// What the frame driver needs; the game's loop takes no arguments.
struct stRun {
    stReplayOptions m_Options;
    cInputScript m_Script;
    cEffectList m_EffectList;
    FILE* m_Out = nullptr;
    int m_Frame = 0;  // the frame being run, which the input script reads
    // Read by the last resort's thread when it ends the run.
    std::atomic<int> m_FramesRun{0};
};
stRun* g_Run = nullptr;

class cJson {
public:
    std::string m_Text;
    bool m_First = true;

    void Key(const char* name) {
        if (!m_First) m_Text += ',';
        m_First = false;
        m_Text += '"';
        m_Text += name;
        m_Text += "\":";
    }
    void Int(const char* name, long long v) {
        Key(name);
        m_Text += std::to_string(v);
    }
    void Bool(const char* name, bool v) {
        Key(name);
        m_Text += v ? "true" : "false";
    }
    void Float(const char* name, double v) {
        Key(name);
        if (!std::isfinite(v)) {
            m_Text += "null";
            return;
        }
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.9g", v);
        m_Text += buf;
    }
    void Raw(const char* name, const std::string& raw) {
        Key(name);
        m_Text += raw;
    }
    void Open(const char* name) {
        Key(name);
        m_Text += '{';
        m_First = true;
    }
    void Close() {
        m_Text += '}';
        m_First = false;
    }
};

// The list of live map objects this mode shows: the stage's in a stage, else the world map's.
const std::vector<std::unique_ptr<cEnemyObjectBase>>& ObjectList() {
    return g_GameMode == GAME_MODE_STAGE ? g_CharacterManager.m_StageObjects : g_CharacterManager.m_WorldMapObjects;
}

void HashObject(cFnv1a& h, const cEnemyObjectBase& o) {
    h.Add(o.m_Kind);
    h.Add(o.m_X);
    h.Add(o.m_Y);
    h.Add(o.m_Vx);
    h.Add(o.m_Vy);
    h.Add(o.m_Hp);
    h.Add(o.m_Mode);
}

// Her sprite's priority; the speed-up copies of it lie further back.
constexpr uint16_t kHeroSpritePriority = 39767;

// Her sprite as drawn this frame: the cell of her sheet (which shows her pose), where it went,
// its flip and alpha; null when she was not drawn.
void TraceHeroSprite(cJson& j) {
    const CSpriteSet* sheet = SpriteSetAt(SPR_PLAYER);
    for (const stDrawRequest& r : g_DrawQueue) {
        if (!sheet || r.m_Set != sheet || r.m_Priority != kHeroSpritePriority) continue;
        j.Open("hero");
        j.Raw("src", "[" + std::to_string(int(r.m_Source.x)) + "," + std::to_string(int(r.m_Source.y)) + "," +
                         std::to_string(int(r.m_Source.w)) + "," + std::to_string(int(r.m_Source.h)) + "]");
        j.Float("x", r.m_Destination.x);
        j.Float("y", r.m_Destination.y);
        j.Int("flip", r.m_Flip);
        j.Int("alpha", stColor(r.m_Color).Alpha());
        j.Close();
        return;
    }
    j.Raw("hero", "null");
}

}  // namespace

std::string BossJson(const cBossBase* boss) {
    if (!boss) return "null";
    cJson j;
    j.m_Text = "{";
    j.Int("id", boss->m_Kind);
    j.Float("hp", boss->m_Hp);
    j.Int("phase", boss->m_Phase);
    j.Int("state", boss->m_BossState);
    j.Float("maxhp", boss->m_MaxHp);
    j.Int("stun", boss->m_PiyoriTimer);
    j.Float("x", boss->m_X);
    j.Float("y", boss->m_Y);
    j.Bool("dead", boss->m_Dead);
    j.Close();
    return j.m_Text;
}

namespace {

// The key configuration runs: its own host state, or inside the options.
bool KeyConfigShown() {
    const bool inOptions = g_OptionsScreen.m_KeyConfigOpen != 0;
    switch (g_GameMode) {
        case 0: return g_TitleScreen.m_State == TITLE_KEY_CONFIG || (g_TitleScreen.m_State == TITLE_OPTIONS && inOptions);
        case 2: return true;
        case 3: return g_StageSelect.m_State == MAP_KEY_CONFIG || (g_StageSelect.m_State == MAP_OPTIONS && inOptions);
        case 5: return g_StageScene.m_State == STAGE_OPTIONS && inOptions;
        default: return false;
    }
}

// The options screen or the key configuration runs.
bool OptionsShown() {
    switch (g_GameMode) {
        case 0: return g_TitleScreen.m_State == TITLE_OPTIONS || g_TitleScreen.m_State == TITLE_KEY_CONFIG;
        case 1:
        case 2: return true;
        case 3: return g_StageSelect.m_State == MAP_OPTIONS || g_StageSelect.m_State == MAP_KEY_CONFIG;
        case 5: return g_StageScene.m_State == STAGE_OPTIONS;
        default: return false;
    }
}

void PrintFrame(stRun& run) {
    const CharacterManager& cm = g_CharacterManager;
    const cPlayerBase& p = PlayerBase();
    const int slot = g_SaveData.m_Slot;
    const int lives = slot >= 0 && slot < SAVE_SLOTS ? g_SaveData.m_Lives[slot] : 0;
    cFnv1a h;
    h.Add(g_GameMode);
    h.Add(g_WorldNo);
    h.Add(g_StageNo);
    h.Add(g_StageScene.m_State);
    h.Add(g_StageScene.m_StateFrames);
    for (float v : {p.m_X, p.m_Y, p.m_Vx, p.m_Vy}) h.Add(v);
    for (int v : {p.m_Hp, p.m_MaxHp, p.m_AnimState, p.m_Level}) h.Add(v);
    h.Add(p.m_Exp);
    h.Add(g_Camera.m_X);
    h.Add(g_Camera.m_Y);

    int objects = 0;
    for (const auto& o : ObjectList()) {
        if (!o || o->m_Dead) continue;
        ++objects;
        HashObject(h, *o);
    }
    int bullets = 0, shots = 0, coins = 0;
    for (const auto& b : cm.m_EnemyBullets) {
        if (!b->m_Active) continue;
        ++bullets;
        HashObject(h, *b);
    }
    for (const auto& s : cm.m_PlayerBullets) {
        if (!s->m_Active) continue;
        ++shots;
        h.Add(s->m_Kind);
        h.Add(s->m_X);
        h.Add(s->m_Y);
    }
    for (const auto& c : cm.m_Coins) {
        if (!c->m_Active) continue;
        ++coins;
        HashObject(h, *c);
    }
    if (const cBossBase* boss = g_Boss.get()) {
        HashObject(h, *boss);
        h.Add(boss->m_Phase);
        h.Add(boss->m_BossState);
        h.Add(boss->m_PiyoriTimer);
    }
    h.Add(g_SaveData.m_CurrentMoney);
    h.Add(lives);
    const stRandomState random = GetRandomState();
    h.Add(random);

    int effects = 0;
    std::map<int, int> kinds;
    for (const auto* ring : {&cm.m_Effects, &cm.m_BackEffects}) {
        for (const auto& e : *ring) {
            if (e->m_Kind == 0) continue;
            ++effects;
            ++kinds[e->m_Kind];
        }
    }

    cJson j;
    j.m_Text = "{";
    j.Int("frame", run.m_Frame);
    j.Int("mode", g_GameMode);
    j.Int("world", g_WorldNo);
    j.Int("stage", g_StageNo);
    j.Int("scene", g_StageScene.m_State);
    j.Int("mapphase", g_MapPhase);
    j.Open("player");
    j.Float("x", p.m_X);
    j.Float("y", p.m_Y);
    j.Float("vx", p.m_Vx);
    j.Float("vy", p.m_Vy);
    j.Int("hp", p.m_Hp);
    j.Int("maxhp", p.m_MaxHp);
    j.Int("lives", lives);
    j.Int("state", p.m_AnimState);
    j.Int("dir", p.m_AnimState & 1);
    j.Int("level", p.m_Level);
    j.Int("exp", p.m_Exp);
    j.Int("money", g_SaveData.m_CurrentMoney);
    j.Raw("magic", "[" + std::to_string(p.m_MagicKind[0]) + "," + std::to_string(p.m_MagicKind[1]) + "]");
    j.Int("slot", p.m_ActiveSlot);
    j.Raw("cooldown",
          "[" + std::to_string(p.m_MagicCooldown[0]) + "," + std::to_string(p.m_MagicCooldown[1]) + "]");
    j.Close();
    j.Open("camera");
    j.Float("x", g_Camera.m_X);
    j.Float("y", g_Camera.m_Y);
    j.Close();
    j.Int("objects", objects);
    j.Int("bullets", bullets);
    j.Int("shots", shots);
    j.Int("coins", coins);
    j.Int("tiles", static_cast<long long>(cm.m_Tiles.size()));
    j.Int("effects", effects);
    j.Raw("boss", BossJson(g_Boss.get()));
    j.Bool("talk", g_GameMode == GAME_MODE_STAGE && g_StageScene.m_State == STAGE_TALK);
    {
        const stTalkStrip& strip = g_StageScene.m_TalkStrip;
        j.Open("strip");
        j.Bool("locked", strip.m_Locked != 0);
        j.Int("line", strip.m_LineIndex);
        j.Raw("speaker", "[" + std::to_string(strip.m_Speaker[0]) + "," + std::to_string(strip.m_Speaker[1]) + "]");
        j.Close();
    }
    const BasicADVLayer* adv = g_ADVManager ? g_ADVManager->m_Layer.get() : nullptr;
    if (adv && !adv->IsFinished()) {
        j.Open("adv");
        j.Int("state", adv->m_State);
        j.Bool("busy", adv->m_Busy);
        j.Bool("hidden", adv->m_WindowHidden);
        j.Bool("auto", adv->m_Layout.m_Auto);
        j.Close();
    } else {
        j.Raw("adv", "null");
    }
    j.Int("bgm", g_BgmPlayer ? g_BgmManager.m_CurrentId : -1);
    j.Bool("ready", g_StageScene.m_ResourcesReady != 0);
    j.Open("wipe");
    j.Int("pattern", g_WipeManager.m_Pattern);
    j.Int("frame", g_WipeManager.m_Frame);
    j.Close();
    j.Open("notice");
    j.Bool("active", g_StageScene.m_Notice.m_Active != 0);
    j.Int("kind", g_StageScene.m_Notice.m_Kind);
    j.Close();
    // The flag she holds: a miss restarts in world 1's stage of its number, at its point.
    if (g_StageScene.m_CheckpointValid) {
        j.Open("checkpoint");
        j.Int("stage", g_StageScene.m_CheckpointStage);
        j.Float("x", p.m_RestartX);
        j.Float("y", p.m_RestartY);
        j.Close();
    } else {
        j.Raw("checkpoint", "null");
    }
    if (g_GameMode == GAME_MODE_TITLE) {
        j.Open("title");
        j.Int("state", g_TitleScreen.m_State);
        j.Int("slot_state", g_TitleScreen.m_SlotState);
        j.Int("cursor", g_TitleScreen.m_MenuCursor);
        j.Int("slot_cursor", g_TitleScreen.m_SlotCursor);
        j.Bool("loaded", g_TitleScreen.m_Loaded != 0);
        j.Close();
    } else {
        j.Raw("title", "null");
    }
    if (OptionsShown()) {
        const stKeyConfigScreen& k = g_KeyConfigScreen;
        j.Open("options");
        j.Int("row", g_OptionsScreen.m_Row);
        j.Int("bgm", g_BgmVolume);
        j.Int("se", g_SeVolume);
        j.Int("voice", g_VoiceVolume);
        j.Int("screen", g_ScreenMode);
        j.Bool("keys", KeyConfigShown());
        j.Int("keys_row", k.m_Row);
        j.Int("capture", k.m_Capturing ? k.m_Step : -1);
        j.Close();
    } else {
        j.Raw("options", "null");
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h.m_Hash));
    j.Raw("hash", std::string("\"") + hash + "\"");
    if (run.m_Options.m_Trace) {
        j.Int("draws", static_cast<long long>(g_DrawQueue.size()));
        j.Open("kinds");
        for (const auto& [kind, count] : kinds) j.Int(std::to_string(kind).c_str(), count);
        j.Close();
        TraceHeroSprite(j);
    }
    j.m_Text += "}\n";
    std::fputs(j.m_Text.c_str(), run.m_Out);
}

// What the title does when it starts a game at a chosen stage, without the title.
void StartStage(const stReplayOptions& o) {
    if (o.m_Slot >= 0) {
        g_SaveData.m_Slot = o.m_Slot;
        g_SaveData.Load();
    } else {
        g_SaveData.m_Slot = 0;
        g_SaveData.ResetSlot();
    }
    g_WorldNo = o.m_World;
    g_StageNo = o.m_StageNo;
    if (!WorldMapResourcesQueued()) LoadWorldMapResources();
    g_GameMode = GAME_MODE_STAGE;
    g_StageScene.Start();
    g_CharacterManager.ResetEffects();
}

void DriveFrames() {
    stRun& run = *g_Run;
    const stReplayOptions& o = run.m_Options;
    SeedRandom(o.m_Seed);
    if (o.m_Stage) StartStage(o);
    bool talkStarted = o.m_Talk < 0;
    bool magicGiven = o.m_Magic[0] < 0;
    for (run.m_Frame = 0; run.m_Frame < o.m_Frames; ++run.m_Frame) {
        if (!ProcessFrame()) break;
        for (const stEffectLine& e : run.m_EffectList.LinesAt(run.m_Frame)) {
            g_CharacterManager.CreateEffect(e.m_X, e.m_Y, e.m_Kind, e.m_Value, e.m_Angle, e.m_IntValue, e.m_Alpha,
                                            e.m_AlphaStep, e.m_Scale, e.m_Value2, e.m_Life);
        }
        if (!talkStarted && g_GameMode == GAME_MODE_STAGE && g_StageScene.m_State == STAGE_PLAY) {
            g_StageScene.StartTalk(o.m_Talk);
            talkStarted = true;
        }
        if (!magicGiven && g_GameMode == GAME_MODE_STAGE && g_StageScene.m_State == STAGE_PLAY) {
            // As a pick-up leaves them, without the pick-up's voice and hit stop.
            cPlayer& hero = g_Player;
            hero.m_ActiveSlot = 0;
            for (int slot = 0; slot < 2; ++slot) {
                if (o.m_Magic[slot] >= 0) hero.m_MagicKind[slot] = o.m_Magic[slot];
                hero.m_MagicCooldown[slot] = 0;
            }
            hero.SetMagic(hero.m_MagicKind[0]);
            magicGiven = true;
        }
        // The queue keeps the last executed frame's requests; emptied here, it counts this one's.
        if (o.m_Trace) g_DrawQueue.clear();
        RunFrameBody();
        // The headless kit logs every executed draw for tests to read; nothing here reads it,
        // and kept it grew with every frame (hundreds of megabytes over a minute of play).
        headless::ClearDrawLog();
        ++run.m_FramesRun;
        if (run.m_Frame % o.m_Every == 0) PrintFrame(run);
    }
    std::fflush(run.m_Out);
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// The record's last line; `exitCode` is said when the run ended otherwise than by its frames.
void PrintEnd(FILE* out, int frames, const int* exitCode) {
    std::fprintf(out, "{\"end\":true,\"frames\":%d,\"log_errors\":%d", frames, KitLogErrorCount());
    if (exitCode) std::fprintf(out, ",\"exit\":%d", *exitCode);
    std::fprintf(out, "}\n");
    std::fflush(out);
}

// What the run's end by the last resort needs: the guard's thread ends it while the game
// thread is still inside its step, and RunReplay never returns.
struct stGuardEnd {
    FILE* m_Out = nullptr;
    FILE* m_Err = nullptr;
    std::filesystem::path m_SaveOut;
    cPrivateFolder* m_Folder = nullptr;
};
stGuardEnd g_GuardEnd;

// The saves are written by then, as the game's last resort writes them: they go out as at a
// run's end, and the private folder goes.
void EndByGuard(int code) {
    PrintEnd(g_GuardEnd.m_Out, g_Run ? g_Run->m_FramesRun.load() : 0, &code);
    std::string why;
    if (!g_GuardEnd.m_SaveOut.empty() && !CopySaves(kit::ResolvePath(g_SaveFolder), g_GuardEnd.m_SaveOut, why))
        std::fprintf(g_GuardEnd.m_Err, "replay: %s\n", why.c_str());
    if (g_GuardEnd.m_Folder) g_GuardEnd.m_Folder->Remove();
}

}  // namespace

int RunReplay(const std::vector<std::string>& args, FILE* out, FILE* err) {
    stRun run;
    run.m_Out = out;
    std::string error;
    if (!ParseReplayArguments(args, run.m_Options, error)) {
        std::fprintf(err, "replay: %s\n", error.c_str());
        return 2;
    }
    const stReplayOptions& o = run.m_Options;
    // Reads one of the option files; false once it has said what is wrong.
    const auto readList = [err](const std::string& path, const char* what, auto parse) {
        if (path.empty()) return true;
        std::string text, why;
        if (!ReadFile(path, text)) {
            std::fprintf(err, "replay: cannot read the %s %s\n", what, path.c_str());
            return false;
        }
        if (!parse(text, why)) {
            std::fprintf(err, "replay: %s: %s\n", path.c_str(), why.c_str());
            return false;
        }
        return true;
    };
    if (!readList(o.m_Input, "input file",
                  [&run](const std::string& t, std::string& why) { return ParseInputScript(t, run.m_Script, why); }) ||
        !readList(o.m_Effects, "effect list", [&run](const std::string& t, std::string& why) {
            return ParseEffectList(t, run.m_EffectList, why);
        }))
        return 2;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path source = fs::path(kit::ToUtf8(os::GetModulePath())).parent_path();
    if (!o.m_Folder.empty()) {
        if (!fs::is_directory(o.m_Folder, ec)) {
            std::fprintf(err, "replay: no folder %s\n", o.m_Folder.c_str());
            return 2;
        }
        source = o.m_Folder;
    }
    // Made absolute now: the game makes its own folder the working folder.
    const fs::path saveOut = o.m_SaveOut.empty() ? fs::path() : fs::absolute(o.m_SaveOut, ec);
    if (!saveOut.empty()) {
        fs::create_directories(saveOut, ec);
        if (!fs::is_directory(saveOut, ec)) {
            std::fprintf(err, "replay: cannot make the folder %s\n", o.m_SaveOut.c_str());
            return 2;
        }
    }
    // The game writes its saves, its log and its update check's files beside itself; it runs in
    // a copy of the folder, so the folder given is read and never written (it once was: a
    // player's slot 0 was overwritten by the replay's fresh one), and two runs on one folder
    // start from the same files.
    cPrivateFolder folder;
    std::string why;
    if (!folder.Make(source, why)) {
        std::fprintf(err, "replay: %s\n", why.c_str());
        return 2;
    }
    // The game finds its folder from the program's path: it runs as if it lay there.
    const std::string program = (folder.Path() / "replay").string();
    os::SetModulePathOverride(kit::FromUtf8(program));
    const fs::path workingFolder = fs::current_path(ec);

    headless::Reset();
    // Standard output is the record: talk script reports go to standard error and the log.
    g_ScriptReportSink = SCRIPT_REPORT_STDERR_AND_LOG;
    headless::SetInputScript([&run](int, headless::stInputFrame& input) { run.m_Script.Apply(run.m_Frame, input.keys); });
    const char* argv[] = {program.c_str()};
    os::SetArguments(1, argv);
    g_Run = &run;
    const std::chrono::milliseconds clockBefore = ScriptLimits::DefaultTimeLimit();
    const std::chrono::milliseconds clock =
        o.m_ScriptClock > 0 ? std::chrono::milliseconds(o.m_ScriptClock) : clockBefore;
    ScriptLimits::SetDefaultTimeLimit(clock);
    // The game's last resort, which stays as far beyond a longer clock as it is beyond the game's.
    const std::chrono::milliseconds guard =
        o.m_ScriptGuard > 0 ? std::chrono::milliseconds(o.m_ScriptGuard)
                            : ScriptLimits::StepGuardLimitBeyond(clock);
    SetStepGuardLimit(guard);
    SetOrderlyEndBound(std::max(guard, kStepGuardLimit));
    g_GuardEnd = {out, err, saveOut, &folder};
    SetStepGuardEndHook(EndByGuard);
    RunApplication(DriveFrames);
    SetStepGuardEndHook(nullptr);
    SetStepGuardLimit(std::chrono::milliseconds(0));
    SetOrderlyEndBound(std::chrono::milliseconds(0));
    g_GuardEnd = {};
    ScriptLimits::SetDefaultTimeLimit(clockBefore);
    g_Run = nullptr;
    PrintEnd(out, run.m_FramesRun, nullptr);
    int code = 0;
    if (!saveOut.empty() && !CopySaves(kit::ResolvePath(g_SaveFolder), saveOut, why)) {
        std::fprintf(err, "replay: %s\n", why.c_str());
        code = 2;
    }
    // The copy goes away: nothing may go on standing in it.
    os::SetModulePathOverride(u"");
    fs::current_path(workingFolder.empty() ? fs::path("/") : workingFolder, ec);
    return code;
}

}  // namespace replay
