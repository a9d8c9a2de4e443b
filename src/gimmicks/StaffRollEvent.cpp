/*
 * Drives the ending in four phases on m_State and m_Timer. Phase 0 waits until no enemy lives,
 * closes the wipe, locks the heroine once and raises the slot's progress, then moves on after
 * CLEAR_WAIT_FRAMES. Phase 1 opens the wipe and copies the play time into the fields at frame 60
 * and waits for decide; phase 2 waits for a second decide. Phase 3 closes the wipe and saves and
 * quits after LEAVE_FRAMES. Draw shows rising particles in phase 0 and afterwards the results
 * panel, read from the slot that SlotIndex gives.
 */
#include "gimmicks/StaffRollEvent.h"

#include <algorithm>
#include <memory>

#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "core/FrameLoop.h"
#include "framework/util/Random.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/events/EventObject.h"
#include "gimmicks/PickupKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageScene.h"

namespace {
constexpr int FINISHED_PROGRESS = 31;
constexpr int WIPE_CLOSE = 16;
constexpr int WIPE_OPEN = 1;
constexpr int BUTTON_DECIDE = 4;
constexpr int CLEAR_WAIT_FRAMES = 180;
constexpr int RESULTS_FRAME = 60;
constexpr int FIRST_DECIDE_FRAMES = 240;
constexpr int SECOND_DECIDE_FRAMES = 180;
constexpr int LEAVE_FRAMES = 300;
constexpr int PANEL_DIGITS = 5;
constexpr uint16_t PRIORITY_PANEL_BACK = 33252, PRIORITY_PANEL = 33242;
constexpr int PARTICLE_UP = 49152;
constexpr int PARTICLE_ALPHA = 120;

// True only while the hold value is exactly 1, so keeping the button down does not count again.
bool DecidePressed() { return g_ButtonHold[BUTTON_DECIDE] == 1; }

// Clamped so the per-slot arrays are never read out of range, e.g. slot -1 reads slot 0.
int SlotIndex() { return std::clamp(g_SaveData.m_Slot, 0, SAVE_SLOTS - 1); }

struct stParticle {
    int kind;
    int intValue;  // -1: 0 or 1 at random
    float scale;
    int life;
};
// All four effects are spawned on every drawn frame of phase 0.
constexpr stParticle kParticles[] = {{57, 0, 0.5f, 120}, {57, 1, 0.5f, 120}, {153, -1, 1.0f, 40}, {73, 2, 0.5f, 120}};
}  // namespace

StaffRollEvent::StaffRollEvent() {
    ApplyStoryObjectDefaults(*this, 248, 20.0f, true);
    m_Alpha = 0;
}

void StaffRollEvent::Move() {
    cEnemyObjectBase::Move();
    cSaveData& d = g_SaveData;
    const int slot = SlotIndex();
    switch (m_State) {
        case 0: {
            // Returns before the wipe, so nothing happens while any enemy lives.
            if (g_CharacterManager.CountLiveEnemies() > 0) return;
            g_WipeManager.WipeSet(WIPE_CLOSE);
            cPlayer& p = pickupkit::Heroine();
            // The lock doubles as a run-once flag; progress is only raised, so 40 stays 40.
            if (!p.m_Locked) {
                m_Timer = 0;
                // Locked for good: the game ends here.
                p.m_Locked = 1;
                if (d.m_Progress[slot] <= FINISHED_PROGRESS) d.m_Progress[slot] = FINISHED_PROGRESS;
            }
            if (m_Timer >= CLEAR_WAIT_FRAMES) Phase(1);
            break;
        }
        case 1:
            if (m_Timer == RESULTS_FRAME) {
                g_WipeManager.WipeSet(WIPE_OPEN);
                // Past the play clock's cap (999:59:59) the hours would need a fourth digit.
                const int s = std::clamp(d.m_PlaySeconds[slot], 0, PLAY_SECONDS_CAP);
                // For example 3725 seconds give 1 hour, 2 minutes and 5 seconds.
                m_PlayHours = s / 3600;
                m_PlayMinutes = s % 3600 / 60;
                m_PlaySecs = s % 60;
            }
            if (m_Timer >= FIRST_DECIDE_FRAMES && DecidePressed()) Phase(2);
            break;
        case 2:
            if (m_Timer >= SECOND_DECIDE_FRAMES && DecidePressed()) Phase(3);
            break;
        case 3:
            // The close is requested on the phase's first frames only.
            if (m_Timer <= 1) g_WipeManager.WipeSet(WIPE_CLOSE);
            if (m_Timer >= LEAVE_FRAMES) {
                // The state is set before the save and quit.
                g_StageScene.m_State = STAGE_SAVE_AND_QUIT;
                g_StageScene.SaveAndQuitToTitle();
            }
            break;
        default: break;
    }
}

void StaffRollEvent::Draw() {
    if (m_State == 0) {
        DrawParticles();
    } else {
        DrawPanel();
    }
}

void StaffRollEvent::DrawParticles() {
    const float y = g_StageScene.m_View[3];
    for (const stParticle& p : kParticles) {
        // The x is a screen-wide range in world pixels: the camera's x is not added (kept).
        const float x = static_cast<float>(GetRandom() / 2 % 1281);
        const int intValue = p.intValue >= 0 ? p.intValue : static_cast<int>(GetRandom() / 2 % 2);
        g_CharacterManager.CreateEffect(x, y, p.kind, 4.0f, PARTICLE_UP, intValue, PARTICLE_ALPHA, -1, p.scale, 0.0f,
                                        p.life);
    }
}

namespace {
// Pivot at the top left; only the vertical scale varies.
void PanelSprite(int set, int frame, float x, float y, uint16_t priority, float scaleY, stColor colour) {
    DrawSprite(SpriteSetAt(set), frame, x, y, priority, 0, 0, 0.0f, 0.0f, 1.0f, scaleY, colour, 0);
}

void Digit(int digit, float x, float y, stColor colour) {
    PanelSprite(SPR_SYS_225, digit, x, y, PRIORITY_PANEL, 1.0f, colour);
}

// A value's digits left to right from x in steps of 20, no leading zeros. The panel once laid
// out four digits only: money reaches 99999, so every row now shows up to five.
void Row(int value, float y, stColor colour) {
    // The limit is 100000, so values go to 0 through 99999 and a negative one shows 0. The
    // do-while draws a single 0 for zero.
    int limit = 1;
    for (int i = 0; i < PANEL_DIGITS; ++i) limit *= 10;
    value = std::clamp(value, 0, limit - 1);
    int digits[PANEL_DIGITS];
    int n = 0;
    do {
        digits[n++] = value % 10;
        value /= 10;
    } while (value > 0);
    // For example 305 puts 3 at 1126, 0 at 1146 and 5 at 1166.
    for (int i = 0; i < n; ++i) Digit(digits[n - 1 - i], 1126.0f + 20.0f * i, y, colour);
}

// Lives: one and two digits from 1126, three from 1106, so the units stay at 1126 or 1146.
void LivesRow(int lives, float y, stColor colour) {
    // For example 125 puts 1 at 1106, 2 at 1126 and 5 at 1146; below 100 it falls back to Row.
    lives = std::clamp(lives, 0, 999);
    if (lives >= 100) {
        Digit(lives / 100, 1106.0f, y, colour);
        Digit(lives / 10 % 10, 1126.0f, y, colour);
        Digit(lives % 10, 1146.0f, y, colour);
    } else {
        Row(lives, y, colour);
    }
}

// Only the last two digits are drawn, e.g. 123 hours show 2 and 3; the hundreds come from
// DrawPanel.
void TwoDigits(int value, float tensX, float unitsX, float y, stColor colour) {
    Digit(value / 10 % 10, tensX, y, colour);
    Digit(value % 10, unitsX, y, colour);
}
}  // namespace

void StaffRollEvent::DrawPanel() {
    const cSaveData& d = g_SaveData;
    const int slot = SlotIndex();
    PanelSprite(SPR_SYS_224, 0, 0.0f, 0.0f, PRIORITY_PANEL_BACK, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB));
    // The panel fades in by 2 a frame, reaching 255 after 128 frames, while its backing is fully
    // opaque at once.
    m_PanelAlpha = std::min(m_PanelAlpha + 2, 255);
    const stColor c(m_PanelAlpha, m_TintR, m_TintG, m_TintB);
    PanelSprite(SPR_SYS_224, 1, 925.0f, 0.0f, PRIORITY_PANEL, 36.0f, c);
    PanelSprite(SPR_SYS_224, 3, 925.0f, 360.0f, PRIORITY_PANEL, 1.0f, c);

    // A hundreds digit appears at 1082 only from 100 hours on.
    if (m_PlayHours >= 100) Digit(m_PlayHours / 100 % 10, 1082.0f, 451.0f, c);
    TwoDigits(m_PlayHours, 1100.0f, 1118.0f, 451.0f, c);
    TwoDigits(m_PlayMinutes, 1167.0f, 1185.0f, 451.0f, c);
    TwoDigits(m_PlaySecs, 1220.0f, 1238.0f, 451.0f, c);
    LivesRow(d.m_Lives[slot], 498.0f, c);
    Row(d.m_Misses[slot], 543.0f, c);
    Row(d.m_Money[slot], 588.0f, c);
    Row(d.m_MoneySpent[slot], 633.0f, c);
}

std::unique_ptr<cEnemyObjectBase> CreateStaffRollEvent() { return std::make_unique<StaffRollEvent>(); }
