#include "frontend/DebugMenu.h"

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int kFont = 0;
constexpr uint16_t kPriority = 33267;
constexpr int kWorldBelowZero = 8;  // lowering past 0 wraps to these; raising has no limit
constexpr int kStageBelowZero = 10;
constexpr int kMoneyStep = 100;
constexpr int kLivesStep = 2;

bool Pressed(int button) { return g_ButtonHold[button] == 1; }
// Left and Right also act while held: every 8 frames from the 15th counted frame on.
bool PressedOrRepeated(int button) {
    const int hold = g_ButtonHold[button];
    return hold == 1 || (hold > 14 && hold % 8 == 0);
}
// The lives move every 4 frames while the button is down.
bool EveryFourth(int button) {
    const int hold = g_ButtonHold[button];
    return hold > 0 && hold % 4 == 0;
}

// The steps of Right minus those of Left under the row's rule.
int Steps(bool (*rule)(int)) { return (rule(BTN_RIGHT) ? 1 : 0) - (rule(BTN_LEFT) ? 1 : 0); }

int CurrentSlot() {
    const int s = g_SaveData.m_Slot;
    return s >= 0 && s < SAVE_SLOTS ? s : -1;
}

void EditRow(int row) {
    auto& sel = g_StageSelect;
    const int slot = CurrentSlot();
    switch (row) {
        case DEBUG_ROW_WORLD:
            sel.m_DebugWorld += Steps(PressedOrRepeated);
            if (sel.m_DebugWorld < 0) sel.m_DebugWorld = kWorldBelowZero;
            break;
        case DEBUG_ROW_STAGE:
            sel.m_DebugStage += Steps(PressedOrRepeated);
            if (sel.m_DebugStage < 0) sel.m_DebugStage = kStageBelowZero;
            break;
        case DEBUG_ROW_MONEY:
            if (slot < 0) break;
            // No lower bound: a developer may go into debt.
            g_SaveData.m_Money[slot] += kMoneyStep * Steps(PressedOrRepeated);
            g_SaveData.m_CurrentMoney = g_SaveData.m_Money[slot];
            break;
        case DEBUG_ROW_MAX_HP:
            if (slot >= 0) g_SaveData.m_MaxHp[slot] += Steps(Pressed);
            break;
        case DEBUG_ROW_LIVES:
            if (slot >= 0) g_SaveData.m_Lives[slot] += kLivesStep * Steps(EveryFourth);
            break;
        case DEBUG_ROW_ENJOY:
            if (Pressed(BTN_RIGHT) || Pressed(BTN_LEFT)) g_EnjoyMode = g_EnjoyMode == 0 ? 1 : 0;
            break;
        default: break;
    }
}

// A label or a value; the shadowed ones are drawn again in black, 2 px right and down. Kept:
// the black copy is queued after the white one, so it lies over it.
void DrawLine(const char16_t* text, int x, int y, bool shadow) {
    DrawFontText(kFont, text, x, y, kPriority, stColor(255, 255, 255, 255));
    if (shadow) DrawFontText(kFont, text, x + 2, y + 2, kPriority, stColor(255, 0, 0, 0));
}
void DrawValue(int value, int x, int y, bool shadow) {
    DrawFontNumber(kFont, value, x, y, kPriority, stColor(255, 255, 255, 255));
    if (shadow) DrawFontNumber(kFont, value, x + 2, y + 2, kPriority, stColor(255, 0, 0, 0));
}

}  // namespace

void UpdateDebugMenu() {
    auto& sel = g_StageSelect;
    int& row = sel.m_DebugRow;
    if (Pressed(BTN_DOWN) && ++row > DEBUG_ROWS - 1) row = 0;
    if (Pressed(BTN_UP) && --row < 0) row = DEBUG_ROWS - 1;
    EditRow(row);
    if (Pressed(BTN_DECIDE)) {
        g_WorldNo = sel.m_DebugWorld;
        g_StageNo = sel.m_DebugStage;
        sel.m_State = MAP_WALK;
        sel.m_StageEntry = 1;
    }
    if (Pressed(BTN_CANCEL)) sel.m_State = MAP_WALK;
}

void DrawDebugMenu() {
    const auto& sel = g_StageSelect;
    const int slot = CurrentSlot();
    DrawLine(u"--", 410, 338 + 40 * sel.m_DebugRow, true);
    DrawLine(u"ワールド", 480, 338, true);
    DrawValue(sel.m_DebugWorld, 570, 338, true);
    DrawLine(u"ステージ", 480, 378, true);
    DrawValue(sel.m_DebugStage, 570, 378, true);
    DrawLine(u"ジェム１", 480, 418, false);
    DrawLine(u"MAXHP", 480, 538, false);
    DrawLine(u"残機", 480, 578, false);
    DrawLine(u"エンジョイ", 480, 618, false);
    if (slot >= 0) {
        DrawValue(g_SaveData.m_Money[slot], 630, 418, false);
        DrawValue(g_SaveData.m_MaxHp[slot], 630, 538, false);
        DrawValue(g_SaveData.m_Lives[slot], 630, 578, false);
    }
    DrawValue(g_EnjoyMode, 630, 618, false);
}
