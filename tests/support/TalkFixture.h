// Fixtures for the talk engine: script files in a mounted archive or a loose data folder, a
// talk host whose screen records what it is asked to show (and answers busy as a test says),
// and key presses through the talk input with the default bindings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/ScriptHost.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace testsupport {

// The UTF-8 byte-order mark followed by the text: a script as the game's data holds it.
std::string LuaSource(const std::string& text);

// Records every call as a short line ("place 0 1", "message 2 text 14", ...).
class RecordingDrawLayer : public NullADVDrawLayer {
public:
    using NullADVDrawLayer::NullADVDrawLayer;
    void Clear() override { m_Calls.push_back("clear"); }
    void BeginScene() override { m_Calls.push_back("begin"); }
    void SetAutoIcon(bool on) override { m_Calls.push_back(std::string("auto ") + (on ? "1" : "0")); }
    void HideWindow() override { m_Calls.push_back("hide"); }
    void ShowWindow() override { m_Calls.push_back("show"); }
    void ShowMessage(int position, const std::string& text, int face, int minimumTime) override;
    void PlaceChara(int position, bool active) override;
    void RemoveChara(int position, bool wasActive) override;
    void ActivateChara(int position) override { m_Calls.push_back("activate " + std::to_string(position)); }
    void DeactivateChara(int position) override { m_Calls.push_back("deactivate " + std::to_string(position)); }
    void ShowChoices(const std::vector<std::string>& choices) override;
    void OpenBacklog() override { m_Calls.push_back("backlog open"); }
    void CloseBacklog() override { m_Calls.push_back("backlog close"); }
    void ScrollBacklog(bool down) override { m_Calls.push_back(std::string("backlog scroll ") + (down ? "1" : "0")); }
    void DrawBG(int n) override { m_Calls.push_back("bg " + std::to_string(n)); }
    int IsMessageBusy() const override { return m_Busy; }
    // The calls since the last Take, then forgets them.
    std::vector<std::string> Take();

    std::vector<std::string> m_Calls;
    int m_Busy = 0;
};

// Takes every file for a picture whose size a test set for its path (its pixels' bytes in
// m_Bytes, its file's in m_FileBytes; none unless set), hands out a new handle for every load
// (none once told that loads fail) and records the paths weighed and loaded.
class CountingPictures : public NullDrawPhysicalLayer {
public:
    bool PeekImage(const std::u16string& path, stImageFile& file) override {
        const std::string name(path.begin(), path.end());
        m_Peeks.push_back(name);
        if (m_LoadsFail) return false;
        auto pixels = m_Bytes.find(name);
        auto bytes = m_FileBytes.find(name);
        file.m_Width = pixels == m_Bytes.end() ? 0 : static_cast<int>(pixels->second / 4);
        file.m_Height = 1;
        file.m_Bytes = bytes == m_FileBytes.end() ? 0 : bytes->second;
        return true;
    }
    TalkImage LoadImage(const std::u16string& path) override {
        m_Loads.emplace_back(path.begin(), path.end());
        return m_LoadsFail ? nullptr : reinterpret_cast<TalkImage>(static_cast<uintptr_t>(m_Loads.size()));
    }
    void FreeImage(TalkImage image) override { m_Freed.push_back(PathOf(image)); }
    // The path a handle was loaded from.
    std::string PathOf(TalkImage image) const {
        const auto load = reinterpret_cast<uintptr_t>(image);
        return load == 0 || load > m_Loads.size() ? "none" : m_Loads[load - 1];
    }
    std::vector<std::string> m_Peeks;
    std::vector<std::string> m_Loads;
    std::vector<std::string> m_Freed;  // by path
    std::map<std::string, int64_t> m_Bytes;      // by path as loaded
    std::map<std::string, int64_t> m_FileBytes;  // by path as loaded
    bool m_LoadsFail = false;
};

// A talk host on the recording screen, null back-ends (or a picture loader that counts) and
// the talk input bound to the default keys. Each frame runs under a deadline (Deadline.h): a
// scene whose protection is undone fails its test rather than run for ever.
class TestTalkLayer : public BasicADVLayer {
public:
    TestTalkLayer();
    void Update() override;
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override { return m_Screen; }
    void ChangeBgm(int id) override { m_Music.push_back(id); }
    void PlaySe(int n) override { m_Sounds.push_back(n); }
    int PlayVoice(const std::u16string& name, int number) override;

    std::shared_ptr<CountingPictures> m_Loader;
    std::shared_ptr<RecordingDrawLayer> m_Screen;
    std::vector<int> m_Music;
    std::vector<int> m_Sounds;
    std::vector<std::string> m_Voices;
    int m_VoiceLength = -1;
};

// A program folder with the talk scripts in an archive (data.bin) and/or loose files
// (data_ps4/), mounted as the game mounts them.
class TalkData {
public:
    TalkData();
    ~TalkData();
    // Adds a file to the archive; ".lua" sources get the byte-order mark unless raw.
    TalkData& Archive(const std::string& path, const std::string& bytes, bool raw = false);
    TalkData& Loose(const std::string& path, const std::string& bytes, bool raw = false);
    // Writes the archive and mounts everything.
    void Mount();
    // A layer set up on the mounted data (lib.lua and regData.lua empty unless given), under a
    // deadline.
    std::unique_ptr<TestTalkLayer> MakeLayer();

    TempDir m_Dir;

private:
    PackBuilder m_Pack;
    std::map<std::string, std::string> m_Loose;
    std::unique_ptr<FileRoot> m_Root;
    bool m_HasLib = false, m_HasReg = false;
};

// A global of the state as text ("nil" when unset).
std::string LuaGlobalText(lua_State* L, const char* name);

// Key codes of the default bindings and the talk engine's fixed keys.
enum eTalkTestKey {
    KEY_UP = 200, KEY_DOWN = 208, KEY_DECIDE = 44, KEY_CANCEL = 45, KEY_RELEASE = 32, KEY_CHANGE = 31,
    KEY_ESCAPE = 1, KEY_LCTRL = 0x1D, KEY_I = 0x17, KEY_SPACE = 0x39
};
// Holds or releases a keyboard key for the next frames.
void SetKey(int code, bool down);
void ReleaseAllKeys();

}  // namespace testsupport
