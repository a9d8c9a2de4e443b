/*
 * Test doubles for the talk engine. RecordingDrawLayer turns each screen call into a text line
 * that Take hands over, and TestTalkLayer runs the engine on that screen while recording music,
 * sounds and voices. TalkData writes scripts into an archive and a loose folder, mounts them and
 * builds a set-up layer. Keys go straight into the global key state, which TalkData's destructor
 * clears.
 */
#include "support/TalkFixture.h"

#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "frontend/KeyMap.h"
#include "support/Deadline.h"

namespace testsupport {

std::string LuaSource(const std::string& text) { return "\xEF\xBB\xBF" + text; }

void RecordingDrawLayer::ShowMessage(int position, const std::string& text, int face, int minimumTime) {
    // For example, ShowMessage(2, "hi", 14, 30) records "message 2 hi 14 30".
    m_Calls.push_back("message " + std::to_string(position) + " " + text + " " + std::to_string(face) + " " +
                      std::to_string(minimumTime));
}
void RecordingDrawLayer::PlaceChara(int position, bool active) {
    m_Calls.push_back("place " + std::to_string(position) + " " + (active ? "1" : "0"));
}
void RecordingDrawLayer::RemoveChara(int position, bool wasActive) {
    m_Calls.push_back("remove " + std::to_string(position) + " " + (wasActive ? "1" : "0"));
}
void RecordingDrawLayer::ShowChoices(const std::vector<std::string>& choices) {
    std::string line = "choices";
    for (const auto& c : choices) line += " " + c;
    m_Calls.push_back(line);
}
std::vector<std::string> RecordingDrawLayer::Take() {
    std::vector<std::string> out;
    // Swapping leaves m_Calls empty, so the next Take holds only later calls.
    out.swap(m_Calls);
    return out;
}

TestTalkLayer::TestTalkLayer()
    : BasicADVLayer(std::make_shared<CountingPictures>(), std::make_shared<NullFontPhysicalLayer>(),
                    std::make_shared<InputFunctionLayer>()),
      m_Loader(std::static_pointer_cast<CountingPictures>(m_Pictures)),
      m_Screen(std::make_shared<RecordingDrawLayer>(m_DrawList)) {
    SetDefaultKeyMap();
    m_Input->SetRepeat(TALK_FAST, 5, 5);
    // The default map is set first, since the talk actions are bound from its first entry.
    BindTalkActions(*m_Input, g_KeyMap[0]);
}

void TestTalkLayer::Update() {
    cDeadline deadline("a frame of the talk scene " + m_ScenarioPath);
    BasicADVLayer::Update();
}

int TestTalkLayer::PlayVoice(const std::u16string& name, int number) {
    // Each UTF-16 unit is cut to one char, so u"v01" with number 3 is recorded as v01_3.
    std::string narrow(name.begin(), name.end());
    m_Voices.push_back(narrow + "_" + std::to_string(number));
    return m_VoiceLength;
}

TalkData::TalkData() = default;
// Releases any held keys so a later test does not start with them down.
TalkData::~TalkData() { ReleaseAllKeys(); }

namespace {
bool IsLib(const std::string& p) { return p == "talk/script/lib.lua"; }
bool IsReg(const std::string& p) { return p == "talk/script/regData.lua"; }
std::string Prepared(const std::string& path, const std::string& bytes, bool raw) {
    // The path needs more than four characters and a .lua ending, so a bare ".lua" gets no mark.
    const bool source = path.size() > 4 && path.compare(path.size() - 4, 4, ".lua") == 0;
    return source && !raw ? LuaSource(bytes) : bytes;
}
}  // namespace

TalkData& TalkData::Archive(const std::string& path, const std::string& bytes, bool raw) {
    m_Pack.Add(path, Prepared(path, bytes, raw));
    m_HasLib |= IsLib(path);
    m_HasReg |= IsReg(path);
    return *this;
}

TalkData& TalkData::Loose(const std::string& path, const std::string& bytes, bool raw) {
    // A second Loose for the same path replaces the first.
    m_Loose[path] = Prepared(path, bytes, raw);
    m_HasLib |= IsLib(path);
    m_HasReg |= IsReg(path);
    return *this;
}

void TalkData::Mount() {
    // A lib.lua or regData.lua given as a loose file also sets its flag, so no empty copy of it
    // goes into the archive.
    if (!m_HasLib) Archive("talk/script/lib.lua", "");
    if (!m_HasReg) Archive("talk/script/regData.lua", "");
    m_Pack.WriteTo(m_Dir / "data.bin");
    for (const auto& [path, bytes] : m_Loose) m_Dir.WriteFile("data_ps4/" + path, bytes);
    m_Root = std::make_unique<FileRoot>(m_Dir.Path());
    m_Root->MountDefaultSlots();
}

std::unique_ptr<TestTalkLayer> TalkData::MakeLayer() {
    auto layer = std::make_unique<TestTalkLayer>();
    cDeadline deadline("the talk set-up (lib.lua and regData.lua)");
    layer->LateSetUp();
    return layer;
}

std::string LuaGlobalText(lua_State* L, const char* name) {
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    // luaL_tolstring pushes the converted string as well; restoring the saved top pops it together
    // with the global.
    std::string s = lua_isnil(L, -1) ? "nil" : luaL_tolstring(L, -1, nullptr);
    lua_settop(L, top);
    return s;
}

// The high bit 0x80 marks a key as held.
void SetKey(int code, bool down) { g_KeyStates[code] = down ? 0x80 : 0; }

void ReleaseAllKeys() {
    for (auto& k : g_KeyStates) k = 0;
}

}  // namespace testsupport
