#include "frontend/KeyMap.h"

#include <cstdio>
#include <string>

#include "adv/ADVManager.h"
#include "core/App.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "platform/common/Paths.h"
#include "platform/os/Profile.h"

namespace {

const char* const SECTION_FORMAT = "PLAYER%d";
const char16_t* const FILE_NAME = u"KeyMap.ini";

// Pad button and key code of the twelve controls, Up to Menu.
constexpr int DEFAULT_PAD[12] = {255, 255, 255, 255, 0, 1, 0, 1, 2, 8, 7, 4};
constexpr int DEFAULT_KEY[12] = {200, 208, 203, 205, 44, 45, 44, 45, 46, 31, 32, 1};

struct stKeyName {
    const char* name;
    int slot;
};
// The file's order: pad buttons from Decide, then key codes with Right before Left.
constexpr stKeyName PAD_KEYS[] = {{"DECIDE", 4}, {"CANCEL", 5}, {"MAGIC", 6},   {"JUMP", 7},
                                  {"WALK", 8},   {"CHANGE", 9}, {"RELEASE", 10}, {"MENU", 11}};
constexpr stKeyName CODE_KEYS[] = {{"KEY_UP", 0},     {"KEY_DOWN", 1},   {"KEY_RIGHT", 3},  {"KEY_LEFT", 2},
                                   {"KEY_DECIDE", 4}, {"KEY_CANCEL", 5}, {"KEY_MAGIC", 6},  {"KEY_JUMP", 7},
                                   {"KEY_WALK", 8},   {"KEY_CHANGE", 9}, {"KEY_RELEASE", 10}, {"KEY_MENU", 11}};

std::string Section() {
    char name[32];
    std::snprintf(name, sizeof name, SECTION_FORMAT, 1);
    return name;
}

void HandToTalkEngine() { GetADVManager()->ApplyKeyConfig(); }

}  // namespace

void SetDefaultKeyMap() {
    for (int p = 0; p < kInputPlayers; ++p) {
        auto& k = g_KeyMap[p];
        k.m_PadNo = p == 0 ? 0 : -1;
        k.m_Keyboard = p == 0 ? 1 : 0;
        for (int j = 0; j < kKeyBindings; ++j) {
            k.m_PadMap[j] = (p == 0 && j < 12) ? DEFAULT_PAD[j] : kPadUnbound;
            k.m_KeyCodes[j] = (p == 0 && j < 12) ? DEFAULT_KEY[j] : 0;
        }
    }
    HandToTalkEngine();
}

bool ReadKeyMap() {
    SetDefaultKeyMap();
    const std::u16string path = g_SaveFolder + FILE_NAME;
    const std::string section = Section();
    auto& k = g_KeyMap[0];
    const int padNo = os::GetProfileInt(section, "PADNO", 0, path);
    os::GetProfileInt(section, "KEYBOARD", 0, path);  // read and ignored: player 1 always has the keyboard
    if (padNo >= g_PadCount) {
        k.m_PadNo = -1;
    } else if (padNo < 4) {
        k.m_PadNo = static_cast<int8_t>(padNo);
    }
    for (const auto& key : PAD_KEYS) {
        int v = os::GetProfileInt(section, key.name, DEFAULT_PAD[key.slot], path);
        if ((v >= 0 && v <= 19) || v == 255) k.m_PadMap[key.slot] = v;
    }
    for (const auto& key : CODE_KEYS) {
        int v = os::GetProfileInt(section, key.name, DEFAULT_KEY[key.slot], path);
        if (v >= 0 && v <= 255) k.m_KeyCodes[key.slot] = v;
    }
    k.m_Keyboard = 1;
    HandToTalkEngine();
    return true;
}

bool WriteKeyMap() {
    FILE* f = std::fopen(kit::ResolvePath(g_SaveFolder + FILE_NAME).c_str(), "wb");
    if (!f) return false;
    const auto& k = g_KeyMap[0];
    bool ok = std::fprintf(f, "[%s]\r\n", Section().c_str()) > 0;
    ok = ok && std::fprintf(f, "PADNO=%d\r\nKEYBOARD=%d\r\n", static_cast<int>(k.m_PadNo), k.m_Keyboard ? 1 : 0) > 0;
    for (const auto& key : PAD_KEYS) ok = ok && std::fprintf(f, "%s=%d\r\n", key.name, k.m_PadMap[key.slot]) > 0;
    for (const auto& key : CODE_KEYS) ok = ok && std::fprintf(f, "%s=%d\r\n", key.name, k.m_KeyCodes[key.slot]) > 0;
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}
