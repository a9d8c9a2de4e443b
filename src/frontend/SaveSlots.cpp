// The save-slot screen, title state 5: pick a slot to play, or copy or delete one. Copies and
// deletions are written to save.dat at once.
#include <cstdio>

#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/Title.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr uint16_t kPriority = 42367;
constexpr uint16_t kPanelPriority = 42372;
constexpr int kSlotWipe = 15;
// Slot rows start at y 213 and are 137 apart, so slot 2's row is at 487.
constexpr int kRowTop = 213;
constexpr int kRowStep = 137;

bool IsSlot(int s) { return s >= 0 && s < SAVE_SLOTS; }
// A slot counts as used only when its world is 1 or more; DeleteSlot sets it to 0.
bool SlotExists(int s) { return IsSlot(s) && g_SaveData.m_World[s] >= 1; }

bool LeftOrRightHit() { return TitleHit(BTN_LEFT) || TitleHit(BTN_RIGHT); }

void ToggleYesNo() {
    if (!LeftOrRightHit()) return;
    // m_YesNo is 0 for Yes and 1 for No, as UpdateConfirm reads it.
    g_TitleScreen.m_YesNo = 1 - g_TitleScreen.m_YesNo;
    PlayMenuSound(g_Se_titlefocus);
}

// What save.dat holds for a deleted slot. Its star fragments, best records, positions and
// progress stay until a new game in it resets the slot on loading.
void DeleteSlot(int s) {
    cSaveData& d = g_SaveData;
    d.m_World[s] = 0;
    d.m_Stage[s] = 0;
    d.m_PlaySeconds[s] = 0;
    d.m_Misses[s] = 0;
    d.m_MapCursor[s] = 0;
    d.m_WorldReached[s] = 0;
    d.m_Money[s] = 0;
    d.m_MoneySpent[s] = 0;
    // A deleted slot's starting stats are written in: 999 lives, 3 max HP, level 1, attack 10,
    // next level at 10 experience.
    d.m_Lives[s] = 999;
    d.m_MaxHp[s] = 3;
    d.m_Level[s] = 1;
    d.m_Attack[s] = 10.0f;
    d.m_Exp[s] = 0;
    d.m_NextExp[s] = 10;
    for (auto& rates : d.m_MagicRates) rates[s] = 1.0f;
    // The magic power comes from the first entry of a default-constructed PlayerBase.
    d.m_Value17[s] = PlayerBase().m_MagicPower[0];
    // The chained assignment clears both 100-entry arrays of the slot.
    for (int i = 0; i < 100; ++i) d.m_SlotValues[s][i] = d.m_ShopBought[s][i] = 0;
    for (int w = 0; w < SAVE_WORLDS; ++w) {
        for (int st = 0; st < SAVE_STAGES; ++st) {
            d.m_NodeOpened[s][w][st] = 0;
            d.m_StageClears[s][w][st] = 0;
            d.m_StageClearsB[s][w][st] = 0;
            d.m_StageTries[s][w][st] = 0;
        }
    }
    for (auto& map : d.m_RoadOpened[s])
        for (auto& row : map)
            for (int& cell : row) cell = 0;
    // Current money is reloaded from the slot in play, so deleting that slot zeroes it; an invalid
    // m_Slot leaves it unchanged.
    if (IsSlot(d.m_Slot)) d.m_CurrentMoney = d.m_Money[d.m_Slot];
    // The stage select's return point is reset to (100, 300) on any deletion.
    g_StageSelect.m_ReturnPoint.x = 100.0f;
    g_StageSelect.m_ReturnPoint.y = 300.0f;
}

void UpdatePick() {
    auto& t = g_TitleScreen;
    int& c = t.m_SlotCursor;
    // The cursor at start-up comes from globalsave.dat; a value there that names neither a
    // slot nor a button used to be picked as a slot that does not exist.
    if (c < SLOT_CURSOR_DELETE || c >= SAVE_SLOTS) c = 0;
    if (TitleHit(BTN_DOWN)) {
        // Down from a button row goes to slot 0 and wraps from the last slot to 0; Up from slot 0
        // reaches -1, a button row, and Up from a button does nothing.
        c = c < 0 ? 0 : c + 1;
        PlayMenuSound(g_Se_titlefocus);
    } else if (TitleHit(BTN_UP)) {
        if (c >= 0) --c;
        PlayMenuSound(g_Se_titlefocus);
    }
    if (c >= SAVE_SLOTS) c = 0;
    // Left or Right switches between the copy and delete buttons; any other negative value goes to
    // copy.
    if (c < 0 && LeftOrRightHit()) {
        c = c == SLOT_CURSOR_COPY ? SLOT_CURSOR_DELETE : SLOT_CURSOR_COPY;
        PlayMenuSound(g_Se_titlefocus);
    }
    if (TitleHit(BTN_DECIDE)) {
        PlayMenuSound(g_Se_titledecide);
        if (c >= 0) {
            // An empty slot is picked as well: loading it starts a new game.
            g_SaveData.m_Slot = c;
            // A picked slot is recorded in g_LastSlotTable and wipe 15 starts before the title
            // moves to starting play.
            g_LastSlotTable[0][0] = c;
            g_WipeManager.WipeSet(kSlotWipe);
            t.m_FrameCounter = 0;
            t.m_State = TITLE_START_PLAY;
        } else {
            // A button enters its slot pick with the cursor on slot 0.
            t.m_SlotState = c == SLOT_CURSOR_COPY ? SLOT_COPY_SOURCE : SLOT_DELETE_PICK;
            c = 0;
        }
    } else if (TitleHit(BTN_CANCEL)) {
        PlayMenuSound(g_Se_menucancel);
        t.m_State = TITLE_MENU;
        t.m_MenuTimer = 0;
    }
}

// A pick among the slots: Decide runs `onDecide` (the sound is played first), Cancel goes back.
template <typename OnDecide>
void UpdateSlotChoice(int backState, OnDecide onDecide) {
    // The cursor moves before Decide is read, so a Down and a Decide on one frame act on the new
    // slot.
    MoveSaveSlotCursor();
    if (TitleHit(BTN_DECIDE)) {
        PlayMenuSound(g_Se_titledecide);
        onDecide(g_TitleScreen.m_SlotCursor);
    } else if (TitleHit(BTN_CANCEL)) {
        PlayMenuSound(g_Se_menucancel);
        g_TitleScreen.m_SlotState = backState;
    }
}

// A Yes/No question: Yes runs `onYes`, No and Cancel go back.
template <typename OnYes>
void UpdateConfirm(int backState, OnYes onYes) {
    auto& t = g_TitleScreen;
    // The answer is toggled before Decide is read, so a Left and a Decide on one frame take the
    // toggled answer.
    ToggleYesNo();
    if (TitleHit(BTN_DECIDE)) {
        PlayMenuSound(g_Se_titledecide);
        if (t.m_YesNo == 0) {
            onYes();
        } else {
            t.m_SlotState = backState;
        }
    } else if (TitleHit(BTN_CANCEL)) {
        PlayMenuSound(g_Se_menucancel);
        t.m_SlotState = backState;
    }
}

void AskYesNo(int state) {
    g_TitleScreen.m_SlotState = state;
    g_TitleScreen.m_YesNo = 1;  // every question opens on No
}

// The copy goes through cSaveData::CopySlot, then the copied notice shows.
void CopyChosenSlot() {
    auto& t = g_TitleScreen;
    g_SaveData.CopySlot(t.m_CopySource, t.m_CopyDestination);
    t.m_SlotState = SLOT_COPIED;
}

void UpdateNotice() {
    // Either button dismisses a notice and goes back to the slot pick, not to the copy or delete
    // mode.
    if (TitleHit(BTN_DECIDE) || TitleHit(BTN_CANCEL)) {
        PlayMenuSound(g_Se_titledecide);
        g_TitleScreen.m_SlotState = SLOT_PICK;
    }
}

stColor White(int alpha) { return stColor(alpha, 255, 255, 255); }

void Draw(const stDrawRect& source, const stDrawRect& destination, int alpha, uint16_t priority = kPriority) {
    // Every piece comes from the title sprite set tinted white with its alpha, drawn at kPriority
    // unless a caller passes another, as the panel does.
    DrawImageSlotEx(SPR_TITLE_SET, source, destination, priority, 0, 0.5f, 0.5f, White(alpha), 0);
}

int RowTop(int slot) { return kRowTop + kRowStep * slot; }

// A band laid across a slot's row.
void DrawRowBand(int sourceY, int slot, int alpha) {
    // The band starts 2 pixels above the row's top.
    Draw(stDrawRect(756, static_cast<float>(sourceY), 1059, 115), stDrawRect(69, RowTop(slot) - 2, 1059, 115), alpha);
}

void DrawDialog(int messageY, bool withButtons) {
    const auto& t = g_TitleScreen;
    // The box is drawn at full alpha while the message fades in with the screen.
    Draw(stDrawRect(971, 565, 546, 366), stDrawRect(371, 178, 546, 366), 255);
    Draw(stDrawRect(1517, static_cast<float>(messageY), 340, 70), stDrawRect(465, 309, 340, 70), t.m_ScreenAlpha);
    if (!withButtons) return;
    Draw(stDrawRect(756, 632, 128, 51), stDrawRect(473, 414, 128, 51), 255);
    Draw(stDrawRect(756, 683, 128, 51), stDrawRect(679, 414, 128, 51), 255);
    // The highlight covers Yes at x 473 or, with m_YesNo 1, No 206 pixels further right, from
    // source y 734 or 785.
    Draw(stDrawRect(756, 734 + 51 * t.m_YesNo, 128, 51), stDrawRect(473 + 206 * t.m_YesNo, 414, 128, 51), 255);
}

// Gives the source y of the help line for each state.
int HelpLineY(int state) {
    switch (state) {
        case SLOT_PICK: return 649;
        case SLOT_DELETE_PICK:
        case SLOT_DELETE_CONFIRM:
        case SLOT_DELETED: return 621;
        case SLOT_COPY_SOURCE: return 565;
        default: return 593;  // the copy's destination, its question (which has no line of its own) and its notice
    }
}

void StepPulse() {
    auto& t = g_TitleScreen;
    // Alpha bounces between 120 and 255 by 3 per frame, so one sweep takes 45 frames.
    t.m_HighlightAlpha += t.m_PulseUp ? 3 : -3;
    if (t.m_HighlightAlpha >= 255) {
        t.m_HighlightAlpha = 255;
        t.m_PulseUp = 0;
    } else if (t.m_HighlightAlpha <= 120) {
        t.m_HighlightAlpha = 120;
        t.m_PulseUp = 1;
    }
}

}  // namespace

void MoveSaveSlotCursor() {
    int& c = g_TitleScreen.m_SlotCursor;
    if (TitleHit(BTN_DOWN)) {
        // Cycles through slots 0, 1 and 2 only, so this cursor never reaches the copy and delete
        // buttons.
        if (++c > 2) c = 0;
        PlayMenuSound(g_Se_titlefocus);
    } else if (TitleHit(BTN_UP)) {
        if (--c < 0) c = 2;
        PlayMenuSound(g_Se_titlefocus);
    }
}

void UpdateSaveSlots() {
    auto& t = g_TitleScreen;
    switch (t.m_SlotState) {
        case SLOT_PICK: UpdatePick(); break;
        case SLOT_DELETE_PICK:
            UpdateSlotChoice(SLOT_PICK, [](int s) {
                // Decide on an empty slot plays its sound but changes nothing.
                if (SlotExists(s)) AskYesNo(SLOT_DELETE_CONFIRM);
            });
            break;
        case SLOT_DELETE_CONFIRM:
            UpdateConfirm(SLOT_DELETE_PICK, [] {
                DeleteSlot(g_TitleScreen.m_SlotCursor);
                // The deletion is written to save.dat right away, before the notice shows.
                g_SaveData.SaveChangedSlot(g_TitleScreen.m_SlotCursor);
                g_TitleScreen.m_SlotState = SLOT_DELETED;
            });
            break;
        case SLOT_COPY_SOURCE:
            UpdateSlotChoice(SLOT_PICK, [](int s) {
                if (!SlotExists(s)) return;
                g_TitleScreen.m_CopySource = s;
                g_TitleScreen.m_SlotState = SLOT_COPY_DESTINATION;
            });
            break;
        case SLOT_COPY_DESTINATION:
            UpdateSlotChoice(SLOT_COPY_SOURCE, [](int s) {
                auto& title = g_TitleScreen;
                title.m_CopyDestination = s;
                // An empty destination is copied to without a question, a used one other than the
                // source asks first, and the source itself does nothing.
                if (!SlotExists(s)) {
                    CopyChosenSlot();
                } else if (s != title.m_CopySource) {
                    AskYesNo(SLOT_COPY_CONFIRM);
                }
            });
            break;
        // Yes copies; No or Cancel return to picking the destination.
        case SLOT_COPY_CONFIRM: UpdateConfirm(SLOT_COPY_DESTINATION, CopyChosenSlot); break;
        case SLOT_DELETED:
        case SLOT_COPIED: UpdateNotice(); break;
        default: break;
    }
}

void DrawSaveSlots() {
    auto& t = g_TitleScreen;
    t.m_ScreenAlpha = t.m_ScreenAlpha + 10 > 255 ? 255 : t.m_ScreenAlpha + 10;
    for (int i = 0; i < SAVE_SLOTS; ++i) {
        int& a = t.m_SlotAlpha[i];
        if (i == t.m_SlotCursor) {
            // The cursor's row brightens by 20 per frame; other rows fade by 10 only while at 50
            // or more, settling between 40 and 49 (55 drops to 45 and stops). With the cursor on a
            // button, every row fades.
            a = a + 20 > 255 ? 255 : a + 20;
        } else if (a >= 50) {
            a -= 10;
        }
    }
    Draw(stDrawRect(0, 185, 756, 720), stDrawRect(262, 0, 756, 720), t.m_ScreenAlpha, kPanelPriority);
    for (int i = 0; i < SAVE_SLOTS; ++i) {
        const float y = static_cast<float>(RowTop(i));
        Draw(stDrawRect(0, 905, 971, 111), stDrawRect(155, y, 971, 111), t.m_SlotAlpha[i]);
        if (SlotExists(i)) {
            Draw(stDrawRect(884, 632, 82, 24), stDrawRect(195, y + 10, 82, 24), t.m_ScreenAlpha);
            // A used slot shows its world's banner from source y 1250 + 75 * world, so world 2 is
            // read at 1400.
            Draw(stDrawRect(0, 1250.0f + 75.0f * g_SaveData.m_World[i], 393, 75), stDrawRect(307, y + 8, 393, 75),
                 t.m_ScreenAlpha);
        } else {
            // An empty slot's image follows its row's alpha rather than the screen's.
            Draw(stDrawRect(971, 931, 388, 91), stDrawRect(193, y + 7, 388, 91), t.m_SlotAlpha[i]);
        }
    }
    // The button highlight sits at x 391 for copy and at 677 for delete.
    if (t.m_SlotCursor == SLOT_CURSOR_COPY) Draw(stDrawRect(756, 565, 211, 67), stDrawRect(391, 115, 211, 67), t.m_ScreenAlpha);
    if (t.m_SlotCursor == SLOT_CURSOR_DELETE) Draw(stDrawRect(756, 565, 211, 67), stDrawRect(677, 115, 211, 67), t.m_ScreenAlpha);
    // The pulse advances once per drawn frame, before any band below uses it.
    StepPulse();
    DrawSlotPlayTime();
    switch (t.m_SlotState) {
        case SLOT_DELETE_PICK: DrawRowBand(220, t.m_SlotCursor, t.m_HighlightAlpha); break;
        case SLOT_COPY_SOURCE: DrawRowBand(335, t.m_SlotCursor, t.m_HighlightAlpha); break;
        case SLOT_COPY_DESTINATION:
            // While a destination is picked, the source row stays marked at a fixed alpha of 140
            // beside the pulsing cursor row.
            DrawRowBand(335, t.m_CopySource, 140);
            DrawRowBand(450, t.m_SlotCursor, t.m_HighlightAlpha);
            break;
        case SLOT_DELETE_CONFIRM: DrawDialog(747, true); break;
        case SLOT_DELETED: DrawDialog(887, true); break;
        case SLOT_COPY_CONFIRM: DrawDialog(677, true); break;
        case SLOT_COPIED: DrawDialog(817, false); break;
        default: break;
    }
    // The help line is drawn on every frame, whatever the state.
    Draw(stDrawRect(1517, static_cast<float>(HelpLineY(t.m_SlotState)), 344, 28), stDrawRect(474, 632, 344, 28),
         t.m_ScreenAlpha);
}

void DrawSlotPlayTime() {
    const auto& t = g_TitleScreen;
    for (int i = 0; i < SAVE_SLOTS; ++i) {
        // Kept: an empty slot's play time is cleared here, on drawing.
        if (g_SaveData.m_World[i] <= 0) g_SaveData.m_PlaySeconds[i] = 0;
        const int s = g_SaveData.m_PlaySeconds[i];
        // Seconds split into six digits; 3725 gives 1 h 2 min 5 s, printed as "010205".
        const int hours = s / 3600, minutes = s % 3600 / 60, seconds = s % 60;
        // Used slots with no play time draw nothing.
        if (!SlotExists(i) || (hours <= 0 && minutes <= 0 && seconds <= 0)) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%02d%02d%02d", hours, minutes, seconds);
        // 100 hours or more print seven characters, and PlayTimeCharOffset places each one from
        // this flag.
        const bool threeHourDigits = hours >= 100;
        for (int k = 0; text[k]; ++k) {
            const int d = text[k] - '0';
            // Each digit is 14 pixels wide from x 756; any other character takes the glyph at x
            // 938.
            const float sourceX = d >= 0 && d <= 9 ? 756.0f + 14.0f * d : 938.0f;
            const float x = static_cast<float>(943 + PlayTimeCharOffset(k, threeHourDigits, 50));
            Draw(stDrawRect(sourceX, 855, 14, 23), stDrawRect(x, static_cast<float>(287 + kRowStep * i), 14, 23),
                 t.m_ScreenAlpha);
        }
    }
}
