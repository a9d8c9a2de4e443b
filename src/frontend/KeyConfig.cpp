/*
 * Runs the key configuration screen: a menu whose rows record bindings, restore the defaults or go
 * back, and a recording pass that fills g_KeyMap[0] one control at a time. Each frame
 * UpdateKeyConfigScreen dispatches on m_Capturing and m_ResetState, then stores which pads had a
 * button down for FreshPadPress to compare against on the next frame. Recording starts at step 0,
 * where the first pad button or key chooses the device. After that a keyboard takes one key a step
 * and a pad takes one button a step from step 4 on. Reaching the last step writes the map and
 * hands it to the ADV manager, while Escape stops the pass without writing.
 */
#include "frontend/KeyConfig.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "adv/ADVManager.h"
#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/KeyMap.h"
#include "frontend/Options.h"
#include "frontend/Title.h"
#include "platform/common/Utf.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

// The constructor gives this record ResetRecord's starting values.
stKeyConfigScreen g_KeyConfigScreen;

namespace {

constexpr int kEscape = 1;
// Choosing a pad jumps from step 0 straight to this step, so a pad is not asked for the direction
// steps.
constexpr int kFirstPadStep = 4;  // a pad's directions come from its stick and hat
// Buttons 0-19 are polled; the first one down that no action holds is bound.
constexpr int kPadButtons = 20;
constexpr int kConfigFont = 4;
// Width in pixels of the cell a key name is centred in.
constexpr int kNameCell = 120;
constexpr uint16_t kPanelPriority = 33249;
constexpr uint16_t kPriority = 33247;

struct stNamedKey {
    int code;
    const char16_t* name;
};
constexpr stNamedKey KEY_NAMES[] = {
    {1, u"ESCAPE"},     {2, u"1"},          {3, u"2"},         {4, u"3"},         {5, u"4"},
    {6, u"5"},          {7, u"6"},          {8, u"7"},         {9, u"8"},         {10, u"9"},
    {11, u"0"},         {12, u"MINUS"},     {14, u"BACK"},     {15, u"TAB"},      {16, u"Q"},
    {17, u"W"},         {18, u"E"},         {19, u"R"},        {20, u"T"},        {21, u"Y"},
    {22, u"U"},         {23, u"I"},         {24, u"O"},        {25, u"P"},        {26, u"["},
    {27, u"]"},         {28, u"RETURN"},    {29, u"LCONTROL"}, {30, u"A"},        {31, u"S"},
    {32, u"D"},         {33, u"F"},         {34, u"G"},        {35, u"H"},        {36, u"J"},
    {37, u"K"},         {38, u"L"},         {39, u";"},        {42, u"LSHIFT"},   {44, u"Z"},
    {45, u"X"},         {46, u"C"},         {47, u"V"},        {48, u"B"},        {49, u"N"},
    {50, u"M"},         {51, u","},         {52, u"."},        {53, u"/"},        {54, u"RSHIFT"},
    {55, u"MULTIPLY"},  {56, u"LALT"},      {57, u"SPACE"},    {58, u"CAPSLOCK"}, {59, u"F1"},
    {60, u"F2"},        {61, u"F3"},        {62, u"F4"},       {63, u"F5"},       {64, u"F6"},
    {65, u"F7"},        {66, u"F8"},        {67, u"F9"},       {68, u"F10"},      {69, u"NUMLOCK"},
    {70, u"SCROLL"},    {71, u"NUMPAD7"},   {72, u"NUMPAD8"},  {73, u"NUMPAD9"},  {74, u"SUBTRACT"},
    {75, u"NUMPAD4"},   {76, u"NUMPAD5"},   {77, u"NUMPAD6"},  {78, u"ADD"},      {79, u"NUMPAD1"},
    {80, u"NUMPAD2"},   {81, u"NUMPAD3"},   {82, u"NUMPAD0"},  {83, u"DECIMAL"},  {87, u"F11"},
    {88, u"F12"},       {112, u"KANA"},     {121, u"CONVERT"}, {125, u"\\"},      {144, u"^"},
    {145, u"@"},        {146, u":"},        {148, u"KANJI"},   {157, u"RCONTROL"}, {181, u"DIVIDE"},
    {184, u"RALT"},     {197, u"PAUSE"},    {199, u"HOME"},    {200, u"UP"},      {201, u"PageUp"},
    {203, u"LEFT"},     {205, u"RIGHT"},    {207, u"END"},     {208, u"DOWN"},    {209, u"PageDown"},
    {210, u"INSERT"},   {211, u"DELETE"},   {219, u"LWIN"},    {220, u"RWIN"},    {221, u"APPS"},
};

// Built at compile time into a 256-entry table indexed by code, null where KEY_NAMES gives no
// name.
constexpr std::array<const char16_t*, 256> KeyNameTable() {
    std::array<const char16_t*, 256> table{};
    for (const auto& k : KEY_NAMES) table[k.code] = k.name;
    return table;
}
constexpr auto KEY_NAME_TABLE = KeyNameTable();

// One prompt per recording step, indexed by m_Step and converted from UTF-8 when drawn.
const char* const PROMPTS[KEY_CONFIG_CONTROLS] = {
    "上方向に設定するパッドかキーボードを押してください",
    "下方向に設定するキーを押してください",
    "左方向に設定するキーを押してください",
    "右方向に設定するキーを押してください",
    "メニューの決定等に設定するキーを押してください\n\n\u3000\u3000\u3000       アクションに使うキーと重複してOK！",
    "メニューのキャンセルに設定するキーを押してください\n\n       アクションに使うキーと重複してOK！",
    "魔法を使うキーを押してください",
    "ジャンプに使うキーを押してください",
    "歩きに切り替えるキーを押してください",
    "魔法を切り替えるキーを押してください",
    "魔法を捨てるキーを押してください",
    "メニューを開くのに設定するキーを押してください",
};

// Where the pointer stands on the controller picture for each step.
constexpr float POINTER_PLACES[KEY_CONFIG_CONTROLS][2] = {
    {753, 333}, {753, 363}, {738, 348}, {768, 348}, {857, 350}, {872, 370},
    {857, 350}, {872, 370}, {888, 350}, {872, 300}, {753, 300}, {827, 350},
};

// Starts in the menu on the capture row with no reset question. Each pad is marked as already
// having a button down and a key as already taken, so the first frames of a pass ignore presses
// that were already held.
void ResetRecord(stKeyConfigScreen* k) {
    k->m_Step = 0;
    k->m_Row = KEY_CONFIG_CAPTURE;
    k->m_Capturing = 0;
    k->m_ResetState = KEY_RESET_NONE;
    std::fill(std::begin(k->m_PadHadButton), std::end(k->m_PadHadButton), 1);
    k->m_KeyTaken = 1;
    k->m_PulseAlpha = 100;
    k->m_PulseDown = 0;
    for (int i = 0; i < KEY_CONFIG_CONTROLS; ++i) {
        k->m_RowX[i] = 530.0f;
        // Rows sit 35 px apart from y 174; m_RowY also places the pulsing bar while recording.
        k->m_RowY[i] = 174.0f + 35.0f * i;
    }
}

bool Hit(int button) { return g_ButtonHold[button] == 1; }

// Some button (not a direction) of the pad is down this frame.
bool PadButtonDown(int pad) { return pad < g_PadCount && (g_RawPadFlags[pad] & ~0xFu) != 0; }

// Fresh means down now but not on the previous frame, as recorded at the end of
// UpdateKeyConfigScreen.
bool FreshPadPress(int pad) {
    return pad < g_PadCount && PadButtonDown(pad) && !g_KeyConfigScreen.m_PadHadButton[pad];
}

// The slots a new binding may not share: the directions and the actions. Decide and Cancel
// are left out, so that they may share keys and buttons with the actions.
template <typename Bound>
bool BoundToAction(Bound bound) {
    for (int slot = 0; slot < KEY_CONFIG_CONTROLS; ++slot) {
        if (slot == BTN_DECIDE || slot == BTN_CANCEL) continue;
        // Any other slot whose binding matches, the slot being set included, refuses the press.
        if (bound(slot)) return true;
    }
    return false;
}

void Leave(bool cancel) {
    // Reset first, so a later visit starts again on the capture row.
    ResetKeyConfigScreen();
    if (g_GameMode == GAME_MODE_TITLE) {
        auto& t = g_TitleScreen;
        // From the title, Cancel goes to the main menu even inside the options; Back returns
        // to the screen that opened the key configuration.
        if (cancel || t.m_State == TITLE_KEY_CONFIG) {
            if (cancel) t.m_State = TITLE_MENU;
            t.m_FrameCounter = 0;
            t.ResetTitle();
        } else if (t.m_State == TITLE_OPTIONS) {
            g_OptionsScreen.m_KeyConfigOpen = 0;
        }
    } else {
        // Outside the title it hands back to the world map's menu or the stage's pause menu.
        ReturnToMapOrPauseMenu();
    }
}

void UpdateMenu() {
    auto& k = g_KeyConfigScreen;
    // What Decide does depends on the row. Cancel reaches its branch only when none of the Decide
    // cases applies.
    if (Hit(BTN_DECIDE) && k.m_Row == KEY_CONFIG_BACK) {
        PlayMenuSound(g_Se_menucancel);
        Leave(false);
    } else if (Hit(BTN_DECIDE) && k.m_Row == KEY_CONFIG_RESET) {
        // Kept: the question opens on the last choice, so Yes only until a No was chosen.
        k.m_ResetState = KEY_RESET_QUESTION;
    } else if ((Hit(BTN_DECIDE) || Hit(BTN_DOWN)) && k.m_Row == KEY_CONFIG_CAPTURE) {
        PlayMenuSound(g_Se_titledecide);
        k.m_Capturing = 1;
    } else if (Hit(BTN_CANCEL)) {
        Leave(true);
    } else {
        if (Hit(BTN_RIGHT)) {
            // Left and Right cycle through the rows, wrapping between the capture row and the back
            // row.
            k.m_Row = k.m_Row >= KEY_CONFIG_BACK ? KEY_CONFIG_CAPTURE : k.m_Row + 1;
            PlayMenuSound(g_Se_titlefocus);
        }
        if (Hit(BTN_LEFT)) {
            k.m_Row = k.m_Row <= KEY_CONFIG_CAPTURE ? KEY_CONFIG_BACK : k.m_Row - 1;
            PlayMenuSound(g_Se_titlefocus);
        }
    }
}

void UpdateResetQuestion() {
    auto& k = g_KeyConfigScreen;
    if (Hit(BTN_LEFT) || Hit(BTN_RIGHT)) {
        // m_Step doubles as the Yes/No choice here, with 0 for Yes.
        k.m_Step = 1 - k.m_Step;
        PlayMenuSound(g_Se_titlefocus);
    }
    // Yes restores and writes the defaults and shows the done message; No or Cancel closes the
    // question with the map unchanged.
    if (Hit(BTN_DECIDE) && k.m_Step == 0) {
        PlayMenuSound(g_Se_titledecide);
        k.m_Step = 0;
        k.m_ResetState = KEY_RESET_DONE;
        SetDefaultKeyMap();
        WriteKeyMap();
    } else if (Hit(BTN_DECIDE) || Hit(BTN_CANCEL)) {
        PlayMenuSound(g_Se_menucancel);
        k.m_ResetState = KEY_RESET_NONE;
    }
}

void AbandonCapture() {
    auto& k = g_KeyConfigScreen;
    // Recording stops at step 0 and ReadKeyMap runs; the edits made to g_KeyMap[0] in this pass
    // are not written.
    k.m_Step = 0;
    k.m_Capturing = 0;
    ReadKeyMap();
}

// The first key pressed this frame, if any; the others of the frame are dropped.
int WaitingKey() { return g_NewKeyCount > 0 ? g_NewKeys[0] : -1; }

void CaptureDevice() {
    auto& k = g_KeyConfigScreen;
    auto& map = g_KeyMap[0];
    for (int pad = 0; pad < 4; ++pad) {
        // Pads are checked before keys, so a pad press wins on a frame where both arrive. Choosing
        // a pad clears its button map and the keyboard flag.
        if (!FreshPadPress(pad)) continue;
        map.m_PadNo = static_cast<int8_t>(pad);
        std::fill(std::begin(map.m_PadMap), std::end(map.m_PadMap), kPadUnbound);
        map.m_Keyboard = 0;
        PlayMenuSound(g_Se_menuopen);
        k.m_Step = kFirstPadStep;
        return;
    }
    const int key = WaitingKey();
    // Taking a key sets m_KeyTaken, so the next frame takes no key and clears the flag; a frame
    // without a new key clears it too.
    if (key >= 0 && !k.m_KeyTaken) {
        std::fill(std::begin(map.m_KeyCodes), std::end(map.m_KeyCodes), 0);
        map.m_KeyCodes[0] = key;  // any key, Escape too
        map.m_Keyboard = 1;
        // The key that chose the device is also step 0's binding, so recording continues at step
        // 1.
        k.m_Step = 1;
        PlayMenuSound(g_Se_menuopen);
        k.m_KeyTaken = 1;
    } else {
        k.m_KeyTaken = 0;
    }
}

void CaptureKey() {
    auto& k = g_KeyConfigScreen;
    auto& map = g_KeyMap[0];
    const int key = WaitingKey();
    if (key < 0 || k.m_KeyTaken) {
        k.m_KeyTaken = 0;
        return;
    }
    if (key == kEscape) {
        AbandonCapture();
        return;
    }
    // A key already held by a direction or an action is refused: the step stays and m_KeyTaken
    // stays clear, so another key can be taken on the next frame.
    if (BoundToAction([&](int slot) { return map.m_KeyCodes[slot] == key; })) return;
    map.m_KeyCodes[KeyBindingSlot(k.m_Step)] = key;
    PlayMenuSound(g_Se_menuopen);
    ++k.m_Step;
    k.m_KeyTaken = 1;
}

void CapturePadButton() {
    auto& k = g_KeyConfigScreen;
    auto& map = g_KeyMap[0];
    // Escape is read from the held key state, so it abandons on any frame while it is down.
    if (g_KeyStates[kEscape]) {
        AbandonCapture();
        return;
    }
    const int pad = map.m_PadNo;
    if (pad < 0 || pad >= 4 || !FreshPadPress(pad)) return;
    for (int button = 0; button < kPadButtons; ++button) {
        if (!IsPadButtonDown(0, button)) continue;
        // Only slots from BTN_MAGIC on are compared. A taken button is skipped and the next button
        // down is tried.
        if (BoundToAction([&](int slot) { return slot >= BTN_MAGIC && map.m_PadMap[slot] == button; })) continue;
        map.m_PadMap[KeyBindingSlot(k.m_Step)] = button;
        ++k.m_Step;
        PlayMenuSound(g_Se_menuopen);
        return;
    }
}

void UpdateCapture() {
    auto& k = g_KeyConfigScreen;
    if (k.m_Step == 0) CaptureDevice();
    else if (g_KeyMap[0].m_Keyboard) CaptureKey();
    else CapturePadButton();
    // After the last step the screen returns to the menu on the back row, then the map is written
    // and applied.
    if (k.m_Capturing && k.m_Step >= KEY_CONFIG_CONTROLS) {
        k.m_Step = 0;
        k.m_Capturing = 0;
        k.m_Row = KEY_CONFIG_BACK;
        WriteKeyMap();
        GetADVManager()->ApplyKeyConfig();
    }
}

// The source and destination share a size, so sheet pieces are drawn unscaled and tinted only by
// alpha.
void DrawSheet(float sx, float sy, float w, float h, float dx, float dy, int alpha, uint16_t priority = kPriority) {
    DrawImageSlot(SPR_CONFIG, stDrawRect(sx, sy, w, h), stDrawRect(dx, dy, w, h), priority,
                  stColor(alpha, 255, 255, 255));
}

// Key names are single-byte text: each character takes half of the font's cell.
int NameGlyphWidth() {
    Dorvik::CFontSprite2D** slot = GetFontSlot(kConfigFont);
    // 0 when the font slot is empty, which puts a name's left edge 60 px into the cell.
    return (slot && *slot) ? (*slot)->GetFontSize() / 2 : 0;
}

void DrawBinding(int i) {
    const auto& k = g_KeyConfigScreen;
    const auto& map = g_KeyMap[0];
    const int x = static_cast<int>(k.m_RowX[i]), y = static_cast<int>(k.m_RowY[i]);
    const stColor colour(k.m_TextAlpha, 255, 255, 255);
    if (map.m_Keyboard) {
        const std::u16string name = GetKeyName(map.m_KeyCodes[KeyBindingSlot(i)]);
        // Centred in the 120 px cell: at a font size of 24, "SPACE" is 5 × 12 = 60 px wide and
        // starts 30 px in.
        const int width = static_cast<int>(name.size()) * NameGlyphWidth();
        DrawFontText(kConfigFont, name.c_str(), x + (kNameCell - width) / 2, y + 10, kPriority, colour);
        return;
    }
    char text[32];
    // A pad's direction rows show only its pad number; its other rows show the raw button index.
    if (i < kFirstPadStep) {
        std::snprintf(text, sizeof text, "PAD %d", static_cast<int>(map.m_PadNo));
        DrawFontText(kConfigFont, kit::FromUtf8(text).c_str(), x + 50, y + 10, kPriority, colour);
    } else {
        std::snprintf(text, sizeof text, "%d", map.m_PadMap[KeyBindingSlot(i)]);
        DrawFontText(kConfigFont, kit::FromUtf8(text).c_str(), x + 60, y + 10, kPriority, colour);
    }
}

void StepPulse() {
    auto& k = g_KeyConfigScreen;
    // Pulses by 2 a frame. From 252 it steps to 254, turns, and falls to 160, where it is clamped
    // and climbs again; the starting 100 is lifted to 160 on the first call.
    k.m_PulseAlpha += k.m_PulseDown ? -2 : 2;
    if (k.m_PulseAlpha >= 253) k.m_PulseDown = 1;
    if (k.m_PulseAlpha <= 160) {
        k.m_PulseAlpha = 160;
        k.m_PulseDown = 0;
    }
}

void DrawResetDialog() {
    const auto& k = g_KeyConfigScreen;
    DrawSheet(1278, 626, 545, 366, 368, 178, 255);
    if (k.m_ResetState == KEY_RESET_QUESTION) {
        DrawSheet(0, 829, 321, 64, 475, 309, 255);
        DrawSheet(332, 787, 128, 51, 473, 414, 255);
        DrawSheet(460, 787, 128, 51, 679, 414, 255);
        if (k.m_Step == 0) DrawSheet(332, 838, 128, 51, 473, 414, 255);
        else DrawSheet(460, 838, 128, 51, 679, 414, 255);
    } else {
        DrawSheet(0, 893, 321, 64, 475, 309, 255);
    }
}

}  // namespace

stKeyConfigScreen::stKeyConfigScreen() { ResetRecord(this); }

void ResetKeyConfigScreen() { ResetRecord(&g_KeyConfigScreen); }

void UpdateKeyConfigScreen() {
    auto& k = g_KeyConfigScreen;
    if (k.m_Capturing) {
        UpdateCapture();
    } else if (k.m_ResetState == KEY_RESET_QUESTION) {
        UpdateResetQuestion();
    } else if (k.m_ResetState == KEY_RESET_DONE) {
        if (g_ButtonHold[BTN_DECIDE] == 2) {
            PlayMenuSound(g_Se_titledecide);
            k.m_ResetState = KEY_RESET_NONE;
        }
    } else {
        UpdateMenu();
    }
    // Stored after the handlers, so this frame's presses count as already down on the next frame.
    for (int pad = 0; pad < 4; ++pad) k.m_PadHadButton[pad] = PadButtonDown(pad) ? 1 : 0;
}

void DrawKeyConfigScreen() {
    auto& k = g_KeyConfigScreen;
    DrawSheet(0, 0, 756, 720, 261, 0, 255, kPanelPriority);
    // Dimmed to 20 while the reset question is open; the bindings and the prompt are drawn with
    // it.
    k.m_TextAlpha = k.m_ResetState == KEY_RESET_QUESTION ? 20 : 255;
    DrawSheet(1302, 0, 581, 624, 356, 52, 255);
    StepPulse();
    if (!k.m_Capturing) {
        // Row highlights sit 198 px apart and are hidden while a reset dialog shows.
        if (k.m_ResetState == KEY_RESET_NONE) DrawSheet(756, 650, 211, 67, 336.0f + 198.0f * k.m_Row, 111, 255);
        for (int i = 0; i < KEY_CONFIG_CONTROLS; ++i) DrawBinding(i);
    } else {
        // Clamped, so the row, pointer and prompt tables are never read past their end.
        const int step = std::clamp(k.m_Step, 0, KEY_CONFIG_CONTROLS - 1);
        // Only the bindings recorded so far are drawn; the current row gets the pulsing bar and
        // the pointer on the controller picture.
        for (int i = 0; i < step; ++i) DrawBinding(i);
        DrawSheet(0, 787, 332, 42, 346, k.m_RowY[step], k.m_PulseAlpha);
        DrawSheet(986, 650, 42, 42, POINTER_PLACES[step][0], POINTER_PLACES[step][1], 255);
        DrawFontText(kConfigFont, kit::FromUtf8(PROMPTS[step]).c_str(), 415, 640, kPriority,
                     stColor(k.m_TextAlpha, 255, 255, 255));
    }
    if (k.m_ResetState != KEY_RESET_NONE) DrawResetDialog();
}

void ReturnToMapOrPauseMenu() {
    if (g_GameMode == GAME_MODE_WORLD_MAP) {
        g_StageSelect.m_State = 1;  // the world map's menu
        g_StageSelect.m_FrameCounter = 0;
    } else if (g_GameMode == GAME_MODE_STAGE) {
        g_StageScene.m_State = STAGE_PAUSE;
        g_StageScene.ResetPauseMenu();
    }
}

// Control indices map straight to slots; anything out of range maps to slot 20.
int KeyBindingSlot(int control) { return (control >= 0 && control < KEY_CONFIG_CONTROLS) ? control : 20; }

const char16_t* GetKeyName(int code) {
    // Out-of-range codes and codes with no name both read as "unknown".
    if (code < 0 || code >= 256 || !KEY_NAME_TABLE[code]) return u"unknown";
    return KEY_NAME_TABLE[code];
}

const char* KeyConfigPrompt(int step) {
    return (step >= 0 && step < KEY_CONFIG_CONTROLS) ? PROMPTS[step] : nullptr;
}
