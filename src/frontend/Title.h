// The title screen (game mode 0): the main menu and the screens it hosts (save slots, options,
// key configuration, the first-run notice), and the start of play.
#pragma once

#include <cstdint>

#include "framework/draw/DrawQueue.h"
#include "framework/resource/AsyncLoad.h"

namespace SoundPlayer {
class CSoundPlayer;
}

enum eTitleState {
    TITLE_MENU = -1,
    TITLE_START_PLAY = 0,
    TITLE_OPTIONS = 1,
    TITLE_KEY_CONFIG = 2,
    TITLE_ACHIEVEMENTS = 3,
    TITLE_EXTRAS = 4,
    TITLE_SAVE_SLOTS = 5,
    TITLE_WAIT = 6,  // nothing enters it
    TITLE_FIRST_RUN = 7,
    TITLE_DEBUG_MENU = 8,  // nothing enters it
};

// Values of the menu cursor; the cursor reaches only Start, Options and Quit.
enum eTitleMenuItem {
    TITLE_ITEM_START = 0,
    TITLE_ITEM_OPTIONS = 1,
    TITLE_ITEM_EXTRAS = 2,
    TITLE_ITEM_QUIT = 3,
    TITLE_ITEM_ACHIEVEMENTS = 4,
};

enum eSaveSlotMenuState {
    SLOT_PICK = 0,
    SLOT_DELETE_PICK = 1,
    SLOT_DELETE_CONFIRM = 2,
    SLOT_DELETED = 3,
    SLOT_COPY_SOURCE = 4,
    SLOT_COPY_DESTINATION = 5,
    SLOT_COPY_CONFIRM = 6,
    SLOT_COPIED = 7,
};

// Slot cursor values above the slots.
constexpr int SLOT_CURSOR_COPY = -1;
constexpr int SLOT_CURSOR_DELETE = -2;
// The alpha at which a slot away from the cursor comes to rest: its fade takes 10 a frame off
// while it is 50 or more, so a slot left at 255 stops at 45.
constexpr int SLOT_ALPHA_REST = 45;

struct stTitleScreen {
    int m_State = TITLE_MENU;  // eTitleState; ResetTitle sets it before the title first runs
    int m_SlotState = 0;  // eSaveSlotMenuState
    uint8_t m_FirstRun = 0;  // KeyMap.ini was missing at start-up; cleared once the notice is confirmed
    int m_MenuCursor = 0;    // eTitleMenuItem
    int m_HighlightAlpha = 0;  // the selected button's highlight; also the slot screen's pulse
    uint8_t m_PulseUp = 0;     // the pulse's direction (1 rising)
    int m_FrameCounter = 0;    // frames in the current state, never above 100000
    int m_MenuTimer = 0;       // drawn frames since loading or the last reset; the menu waits for 40
    int m_ButtonAlpha = 0;
    int m_ScreenAlpha = 0;  // fade-in of the slot screen and the first-run notice
    // Fixed: they started at 0, which the fade never raises for a slot away from the cursor,
    // so a slot stayed hidden until the cursor had been on it. They start where a slot the
    // cursor has left comes to rest.
    int m_SlotAlpha[3] = {SLOT_ALPHA_REST, SLOT_ALPHA_REST, SLOT_ALPHA_REST};
    int m_SlotCursor = 0;  // -2 Delete, -1 Copy, 0..2 a slot; starts on the slot last played
    int m_YesNo = 0;       // 0 Yes, 1 No
    int m_CopySource = 0;
    int m_CopyDestination = 0;
    uint8_t m_Loaded = 0;  // the pictures have finished loading (set once, never cleared)
    uint8_t m_SoundsQueued = 0;
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;   // the title's pictures, polled
    Dorvik::Resource::AsyncLoadResourceList m_SoundList;  // its sounds, never polled

    // The starting state: the first-run notice or the menu, the menu's wait, the title music,
    // the camera at the origin and no transition.
    void ResetTitle();
};

extern stTitleScreen g_TitleScreen;

// The game-mode-0 frame. Until the picture list reports loaded the title draws its dark
// loading backdrop and takes no input.
void UpdateTitle();
// The whole title frame, from the clear to the presentation.
void DrawTitle();
// The three main-menu buttons.
void DrawTitleMenu();
// g_TitleScreen.ResetTitle(), for the hooks that take a plain function.
void ResetTitle();
// Queues the pictures the title screens and the whole game share on the title's list, and
// the first time also the shared sound effects and voices on its sound list. The pictures
// decode on the kit's worker threads: the title polls its list instead of the start-up
// waiting for them.
void LoadTitleResources();

// The save-slot screen (title state 5): its frame's logic, and its drawing inside DrawTitle.
void UpdateSaveSlots();
void MoveSaveSlotCursor();
void DrawSaveSlots();
void DrawSlotPlayTime();

// The title's input: a button is hit on the first counted frame of a press (hold counter 1),
// pressed when its bit is set in player 1's pressed-this-frame word.
bool TitleHit(int button);
bool TitlePressed(int button);
// Plays a menu sound from the start; a sound that failed to load has no player.
void PlayMenuSound(SoundPlayer::CSoundPlayer* sound);
// A whole number written "%d" with a font slot.
void DrawFontNumber(int slot, int value, int x, int y, uint16_t priority, stColor colour);
// Where character k of a play time drawn as "%02d%02d%02d" (hours, minutes, seconds) stands,
// from the first: 16 px a character, the minutes 30 px and the seconds `secondsGap` px further
// apart; from 100 hours the pairs close up to 14 and 28 px and the whole moves 10 px left.
int PlayTimeCharOffset(int k, bool threeHourDigits, int secondsGap);
