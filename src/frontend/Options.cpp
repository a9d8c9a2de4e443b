/*
 * Runs the options screen one frame at a time. UpdateConfigScreen moves the row cursor through the
 * eight rows with wrap-around, steps the three volumes by 5 and toggles screen mode, walk button
 * and enjoy mode, all directly in the globals. DrawConfigScreen then draws the panels, knobs and
 * choices from those same globals. While m_KeyConfigOpen is set, both functions hand the whole
 * frame to the key configuration instead. Closing applies the effect and voice volumes once more
 * and returns either to the title menu or, in other modes, through ReturnToMapOrPauseMenu.
 */
#include "frontend/Options.h"

#include <algorithm>
#include <string>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveGlobal.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Random.h"
#include "frontend/Title.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"

stOptionsScreen g_OptionsScreen;

namespace {

constexpr int kRows = 8;
constexpr int kVolumeStep = 5;
constexpr int kVoiceSampleMouthFrames = 5;
constexpr uint16_t kPriority = 33257;

// A press acts once: only a hold value of exactly 1 counts, so holding a button does not repeat
// steps or toggles.
bool Hit(int button) { return g_ButtonHold[button] == 1; }

void ApplyMusicVolume() {
    // Volumes are percentages mapped to 0.0..1.0 (35 gives 0.35); the BGM player, when there is
    // one, and the manager's layers get the same value.
    const float v = static_cast<float>(g_BgmVolume) / 100;
    if (g_BgmPlayer) g_BgmPlayer->SetVolume(v);
    g_BgmManager.SetLayersVolume(v);
}

void ApplyGroupVolumes() {
    if (g_SeGroupe) g_SeGroupe->SetVolume(static_cast<float>(g_SeVolume) / 100);
    if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(static_cast<float>(g_VoiceVolume) / 100);
}

// Keeps volumes within 0..100: from 3 a step down does nothing, since 3 - 5 would go below 0, and
// from 97 a step up does nothing.
void StepDown(int& volume) {
    if (volume >= kVolumeStep) volume -= kVolumeStep;
}
void StepUp(int& volume) {
    if (volume <= 100 - kVolumeStep) volume += kVolumeStep;
}

// With Left and Right on one frame, BGM and SE step down and back up (50 gives 45, then 50 again),
// while the voice row takes only Right.
void UpdateVolumes(int row) {
    const bool left = Hit(BTN_LEFT), right = Hit(BTN_RIGHT);
    if (row == OPTIONS_BGM_VOLUME && (left || right)) {
        if (left) StepDown(g_BgmVolume);
        if (right) StepUp(g_BgmVolume);
        ApplyMusicVolume();
    } else if (row == OPTIONS_SE_VOLUME && (left || right)) {
        if (left) StepDown(g_SeVolume);
        if (right) StepUp(g_SeVolume);
        if (g_SeGroupe) g_SeGroupe->SetVolume(static_cast<float>(g_SeVolume) / 100);
        // The menu sound plays as a sample at the new effect volume.
        PlayMenuSound(g_Se_menuopen);
    } else if (row == OPTIONS_VOICE_VOLUME && (left || right)) {
        if (right) StepUp(g_VoiceVolume);
        else StepDown(g_VoiceVolume);
        if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(static_cast<float>(g_VoiceVolume) / 100);
        // The first draw is thrown away; the second, shifted right one bit and taken modulo 4,
        // picks voice 0-3 (r = 13 gives 6 % 4 = 2).
        GetRandom();
        const uint32_t r = GetRandom();
        g_Player.PlayVoice(static_cast<int>((r >> 1) % 4));
        g_Player.m_MouthFrames = kVoiceSampleMouthFrames;
    }
}

// Music was already applied on each step, so only the effect and voice groups are set here; at the
// title the menu state's frame counter restarts at 0.
void Close() {
    ApplyGroupVolumes();
    if (g_GameMode == GAME_MODE_TITLE) {
        g_TitleScreen.m_State = TITLE_MENU;
        g_TitleScreen.m_FrameCounter = 0;
    } else {
        ReturnToMapOrPauseMenu();
    }
    PlayMenuSound(g_Se_menucancel);
}

// Copies a w x h piece of the config sprite set unscaled to (dx, dy), tinted white with the given
// alpha.
void DrawConfig(float sx, float sy, float w, float h, float dx, float dy, int alpha) {
    DrawImageSlot(SPR_CONFIG, stDrawRect(sx, sy, w, h), stDrawRect(dx, dy, w, h), kPriority,
                  stColor(alpha, 255, 255, 255));
}

// The knob on the volume's bar and its value above it, without leading zeros.
void DrawVolume(int volume, float knobY, float digitsY) {
    // The knob moves 2 pixels per volume point (0 at x 669, 100 at 869); each digit is 12 pixels
    // wide, taken from x 1006 + 12 * digit.
    const float x = 669.0f + 2.0f * volume;
    DrawConfig(967, 650, 19, 27, x, knobY, 255);
    const std::string digits = std::to_string(volume);
    for (size_t k = 0; k < digits.size(); ++k) {
        if (digits[k] < '0' || digits[k] > '9') continue;  // a damaged globalsave.dat's sign
        DrawConfig(1006.0f + 12.0f * (digits[k] - '0'), 607, 12, 19, x + 12.0f * k, digitsY, 255);
    }
}

// One of a row's two choices, 125 x 43: the left one (at x 652) or the right one (783).
void DrawChoice(bool left, float leftSourceX, float leftSourceY, float rightSourceX, float rightSourceY, float y,
                int alpha) {
    if (left) DrawConfig(leftSourceX, leftSourceY, 125, 43, 652, y, alpha);
    else DrawConfig(rightSourceX, rightSourceY, 125, 43, 783, y, alpha);
}

}  // namespace

int ToggledScreenMode(int mode) {
    // 1 - mode, except that the stored window sizes (3, 4, and 2 or any other value, which
    // start as a window) now toggle to full screen: 1 - 3 gave -2, a window again, while the
    // screen said "full screen".
    return mode == 1 ? 0 : 1;
}

void ResetConfigScreen() {
    // Value-initialising clears every field to its default before the pending mode is taken from
    // the live one.
    g_OptionsScreen = {};
    g_OptionsScreen.m_PendingScreenMode = g_ScreenMode;
}

void UpdateConfigScreen() {
    auto& o = g_OptionsScreen;
    if (o.m_KeyConfigOpen) {
        UpdateKeyConfigScreen();
        return;
    }
    // Down is checked first, so Down and Up on one frame move down; rows wrap, 7 going down to 0
    // and 0 going up to 7.
    if (Hit(BTN_DOWN)) {
        ++o.m_Row;
        PlayMenuSound(g_Se_titlefocus);
    } else if (Hit(BTN_UP)) {
        --o.m_Row;
        PlayMenuSound(g_Se_titlefocus);
    }
    if (o.m_Row >= kRows) o.m_Row = 0;
    if (o.m_Row < 0) o.m_Row = kRows - 1;

    // Called on every row but acts only on the three volume rows; the other rows read Left or
    // Right as a toggle.
    UpdateVolumes(o.m_Row);
    const bool toggle = Hit(BTN_LEFT) || Hit(BTN_RIGHT);
    switch (o.m_Row) {
        case OPTIONS_KEY_CONFIG:
            if (Hit(BTN_DECIDE)) {
                PlayMenuSound(g_Se_titledecide);
                // From the next frame on, update and draw both go to the key configuration.
                o.m_KeyConfigOpen = 1;
                ResetKeyConfigScreen();
            }
            break;
        case OPTIONS_SCREEN_MODE:
            if (toggle) {
                o.m_PendingScreenMode = ToggledScreenMode(o.m_PendingScreenMode);
                // Every mode but 1 is applied as a window; g_ScreenMode changes at once, so the
                // choice holds even if the screen is left by Cancel.
                ApplyWindowMode(o.m_PendingScreenMode != 1);
                g_ScreenMode = o.m_PendingScreenMode;
            }
            break;
        case OPTIONS_WALK_BUTTON:
            // 1 - value swaps 0 and 1.
            if (toggle) g_WalkButtonMode = 1 - g_WalkButtonMode;
            break;
        case OPTIONS_ENJOY_MODE:
            if (toggle) g_EnjoyMode = 1 - g_EnjoyMode;
            break;
        default: break;
    }
    // Cancel or Menu close from any row, Decide only on Back; this runs after the row's own
    // handling on the same frame.
    if ((o.m_Row == OPTIONS_BACK && Hit(BTN_DECIDE)) || Hit(BTN_CANCEL) || Hit(BTN_MENU)) Close();
}

void DrawConfigScreen() {
    auto& o = g_OptionsScreen;
    if (o.m_KeyConfigOpen) {
        DrawKeyConfigScreen();
        return;
    }
    // Fades in by 5 per drawn frame, reaching 255 after 51 frames from 0.
    o.m_FadeAlpha = std::min(255, o.m_FadeAlpha + 5);
    const int fade = o.m_FadeAlpha;
    if (g_GameMode == GAME_MODE_STAGE || g_GameMode == GAME_MODE_WORLD_MAP) {
        // In a stage or on the world map, a 10 x 10 patch is stretched over the whole 1280 x 720
        // screen behind the panel; the title draws none.
        DrawImageSlot(SPR_CONFIG, stDrawRect(1008, 628, 10, 10), stDrawRect(0, 0, 1280, 720), kPriority,
                      stColor(fade, 255, 255, 255));
    }
    DrawConfig(0, 0, 756, 720, 261, 0, fade);
    DrawConfig(756, 0, 546, 607, 367, 52, fade);
    // Back gets its own bar at y 609; any other row's bar sits at 132 + 65 * row, so row 4 gives
    // 392.
    if (o.m_Row == OPTIONS_BACK) DrawConfig(756, 650, 211, 67, 535, 609, fade);
    else DrawConfig(0, 720, 584, 67, 355, 132.0f + 65.0f * o.m_Row, fade);

    // Knob rows are 65 pixels apart, each with its digits 19 pixels above the knob.
    DrawVolume(g_BgmVolume, 160, 141);
    DrawVolume(g_SeVolume, 225, 206);
    DrawVolume(g_VoiceVolume, 290, 271);

    // Full screen is shown only for mode 1, as only 1 starts full screen: "pending != 0"
    // showed a stored window size as full screen.
    DrawChoice(o.m_PendingScreenMode == 1, 1028, 626, 1153, 626, 410, fade);
    // Each toggle draws one of its two pieces: walk button on the left when its mode is 0, enjoy
    // mode on the left when it is 1.
    DrawChoice(g_WalkButtonMode == 0, 756, 607, 881, 607, 475, fade);
    DrawChoice(g_EnjoyMode == 1, 1028, 626, 1153, 626, 539, fade);
}
