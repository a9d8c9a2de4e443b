#include "frontend/KeyMap.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adv/ADVManager.h"
#include "core/App.h"
#include "core/SaveFile.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "platform/KitSystem.h"
#include "platform/os/Os.h"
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

// The player has bindings stored: KeyMap.ini was there when read, or was written this run.
bool s_BindingsStored = false;

void SetDefaultBindings(stKeyMap& k, int player) {
    k.m_PadNo = player == 0 ? 0 : -1;
    k.m_Keyboard = player == 0 ? 1 : 0;
    for (int j = 0; j < kKeyBindings; ++j) {
        k.m_PadMap[j] = (player == 0 && j < 12) ? DEFAULT_PAD[j] : kPadUnbound;
        k.m_KeyCodes[j] = (player == 0 && j < 12) ? DEFAULT_KEY[j] : 0;
    }
}

}  // namespace

void SetDefaultKeyMap() {
    for (int p = 0; p < kInputPlayers; ++p) SetDefaultBindings(g_KeyMap[p], p);
    HandToTalkEngine();
}

stKeyMap KeyMapFromProfile(const os::Profile& file, int padCount) {
    const std::string section = Section();
    stKeyMap k;
    SetDefaultBindings(k, 0);
    const int padNo = file.GetInt(section, "PADNO", 0);
    file.GetInt(section, "KEYBOARD", 0);  // read and ignored: player 1 always has the keyboard
    // Only a pad that is connected, or -1, is kept. The bare test against the pad count kept
    // any negative number too, and a byte of it came out as a pad: PADNO=-200 gave pad 56.
    k.m_PadNo = (padNo >= 0 && padNo < std::min(4, padCount)) ? static_cast<int8_t>(padNo) : -1;
    for (const auto& key : PAD_KEYS) {
        int v = file.GetInt(section, key.name, DEFAULT_PAD[key.slot]);
        if ((v >= 0 && v <= 19) || v == 255) k.m_PadMap[key.slot] = v;
    }
    for (const auto& key : CODE_KEYS) {
        int v = file.GetInt(section, key.name, DEFAULT_KEY[key.slot]);
        if (v >= 0 && v <= 255) k.m_KeyCodes[key.slot] = v;
    }
    k.m_Keyboard = 1;
    return k;
}

bool ReadKeyMap() {
    SetDefaultKeyMap();
    // Read and parsed once for all 22 keys (each key once re-read the whole file), and only
    // up to a size cap: a huge file used to stall start-up.
    bool cut = false;
    if (os::PathFileExists(g_SaveFolder + FILE_NAME)) s_BindingsStored = true;
    const os::Profile file = os::Profile::Read(g_SaveFolder + FILE_NAME, &cut);
    if (cut) {
        KitLog("KeyMap.ini is larger than " + std::to_string(os::Profile::MAX_BYTES) + " bytes; only its first " +
               std::to_string(os::Profile::MAX_BYTES) + " bytes are read");
    }
    g_KeyMap[0] = KeyMapFromProfile(file, g_PadCount);
    HandToTalkEngine();
    return true;
}

bool WriteKeyMap() {
    // Through the same safe replacement as the saves: written in place, a write cut short by
    // a kill or a full disk left a truncated file.
    s_BindingsStored = true;
    const auto& k = g_KeyMap[0];
    std::string text = "[" + Section() + "]\r\n";
    text += "PADNO=" + std::to_string(static_cast<int>(k.m_PadNo)) + "\r\n";
    text += "KEYBOARD=" + std::to_string(k.m_Keyboard ? 1 : 0) + "\r\n";
    for (const auto& key : PAD_KEYS) text += std::string(key.name) + "=" + std::to_string(k.m_PadMap[key.slot]) + "\r\n";
    for (const auto& key : CODE_KEYS)
        text += std::string(key.name) + "=" + std::to_string(k.m_KeyCodes[key.slot]) + "\r\n";
    return ReplaceSaveFile(SaveFilePath(FILE_NAME), text);
}

void WriteStoredKeyMap() {
    if (s_BindingsStored) WriteKeyMap();
}

void ForgetStoredKeyMap() { s_BindingsStored = false; }
