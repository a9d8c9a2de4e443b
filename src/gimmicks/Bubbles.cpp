// The tutorial and hint signs. Their reach and fade run in the hit pass (play frames only); the
// bubble's place is worked out each draw, kept inside the screen's top and left.
#include "gimmicks/Bubbles.h"

#include <algorithm>

#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/events/BubbleTexts.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {

// The tutorial bubble and its text use priorities one apart, so the text has a layer of its own
// above or below the bubble.
constexpr uint16_t PRIORITY_SIGN = 40269;
constexpr uint16_t PRIORITY_TUTORIAL = 33269;
constexpr uint16_t PRIORITY_TUTORIAL_TEXT = 33268;
constexpr uint16_t PRIORITY_HINT = 33277;
// The bob counter wraps to 0 once past this, so it stays bounded; the hop itself comes every 150
// counts.
constexpr int BOB_PERIOD = 100000;
// While the bubble is open, m_Timer is held at no more than this.
constexpr int HOLD_TIMER = 50;
// Behind the options screen an open bubble shows no brighter than this.
constexpr int OPTIONS_ALPHA = 60;
// The bubble's left edge on screen never goes below 250, and its top sits 403 px above the sign,
// never above 0.
constexpr float BUBBLE_MIN_LEFT = 250.0f;
constexpr float BUBBLE_RISE = 403.0f;
constexpr float BUBBLE_H = 306.0f;
constexpr float SLICE_LEFT_W = 201.0f, SLICE_MID_W = 98.0f, SLICE_RIGHT_W = 205.0f;
// The left and right slices' widths together (201 + 205); the middle slice stretches over the
// rest, so at the default width of 504 it is drawn at its own 98 px.
constexpr float SLICES_FIXED_W = 406.0f;
// The shop's fragment hint of world w is item HINT_ITEM_BASE + w, for worlds 2-6 (world 1 has
// none).
constexpr int HINT_ITEM_BASE = 67;

// A stage state value that DimBehindOptions treats like STAGE_OPTIONS.
constexpr int SUBSTATE_KEY_CONFIG = 10;

// Fully opaque with each colour channel at 64; shared by the sign picture and the icon.
const stColor kSignColour(255, 64, 64, 64);

}  // namespace

// m_ParamA picks a 50 px wide column of the sheet. The position is truncated before the camera is
// taken off, so the picture sits on whole world pixels, centred on x.
void DrawSignPicture(const cEnemyObjectBase& o, float rise) {
    const float x = static_cast<float>(objmath::TruncToInt(o.m_PrevX)) - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(o.m_PrevY)) - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_SAKANA_SET), stDrawRect(o.m_ParamA * 50.0f, 346.0f, 50.0f, 54.0f),
                stDrawRect(x - 25.0f, y - rise, 50.0f, 54.0f), PRIORITY_SIGN, 0, 0.0f, 0.0f, kSignColour, 0);
}

std::unique_ptr<cEnemyObjectBase> CreateTutorialobj() { return std::make_unique<Tutorialobj>(); }
std::unique_ptr<cEnemyObjectBase> CreateSecretMoonHintobj() { return std::make_unique<SecretMoonHintobj>(); }

// Worlds outside 2-6 have no hint, so nothing is read; for world 3, entry 70 of the current slot's
// row is checked.
bool FragmentHintBought() {
    // Mended: the hint was looked up in purchase entries 19-24, which nothing buys; the shop
    // counts it under its item id.
    if (g_WorldNo < 2 || g_WorldNo > 6) return false;
    const cSaveData& d = g_SaveData;
    return d.m_ShopBought[d.m_Slot][HINT_ITEM_BASE + g_WorldNo] >= 1;
}

// Kept: the tutorial sign's kind is 206, the arrow sign's code, not its factory id.
Tutorialobj::Tutorialobj() {
    m_Kind = 206;
    m_HalfX = m_HalfH = 30.0f;
    m_NoCollide = 1;
    m_AlwaysActive = 1;
    m_Frozen = 0;
}

void Tutorialobj::Bob() {
    if (++m_BobCounter > BOB_PERIOD) m_BobCounter = 0;
    if (m_BobCounter % 150 == 0 && m_BobOffset == 0.0f) m_BobSpeed = -1.2f;
    if (m_BobSpeed < 2.0f) m_BobSpeed += 0.1f;
    m_BobOffset += m_BobSpeed;
    if (m_BobOffset >= 0.0f) m_BobOffset = 0.0f;
}

// The reach is the sum of her hit radius and the sign's. Crossing into it opens the bubble with
// one sound and effect; leaving closes it. With the clamp, fading in takes 13 frames from 0 (20
// each), and fading out takes 9 frames from 255 (30 each).
void Tutorialobj::ReachAndFade() {
    const float d = DistanceToPlayer(1);
    const float reach = static_cast<float>(Heroine().m_HitRadius) + m_Radius;
    if (!m_Open && d <= reach) {
        m_Open = 1;
        PlaySeThrottled(SE_ID_UI_CONFIRM_MAJOR);
        Effect(m_PrevX, m_PrevY, 38);
    } else if (m_Open && d > reach) {
        m_Open = 0;
    }
    if (m_Open) {
        if (m_Timer >= 1) m_BubbleAlpha += 20;
        if (m_Timer >= HOLD_TIMER) m_Timer = HOLD_TIMER;
    } else {
        m_BubbleAlpha -= 30;
        // Once faded low enough, the timer restarts, so the next opening waits for m_Timer to
        // reach 1 again before it brightens.
        if (m_BubbleAlpha <= 60) m_Timer = 0;
    }
    m_BubbleAlpha = std::clamp(m_BubbleAlpha, 0, 255);
    m_Timer = std::max(m_Timer, 0);
}

void Tutorialobj::Hit() {
    Bob();
    ReachAndFade();
}

// This lowers the stored alpha itself, not just this draw's. Back in play, ReachAndFade raises it
// again by 20 a frame.
void Tutorialobj::DimBehindOptions() {
    if (g_StageScene.m_State == STAGE_OPTIONS || g_StageScene.m_State == SUBSTATE_KEY_CONFIG)
        m_BubbleAlpha = std::min(m_BubbleAlpha, OPTIONS_ALPHA);
}

// The icon cycles four frames from firstFrame, one step whenever m_AnimTimer is a multiple of
// period. It is drawn 45 px above the sign, lifted by the bob.
void Tutorialobj::DrawIcon(int firstFrame, int period, uint16_t priority) {
    if (m_AnimTimer % period == 0) m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % 4);
    DrawSprite(SpriteSetAt(SPR_TUTORIAL), firstFrame + m_AnimFrame, m_PrevX - g_Camera.m_X,
               m_PrevY - g_Camera.m_Y - 45.0f + m_BobOffset, priority, 0, 0, 0.5f, 0.5f, m_Scale, m_Scale, kSignColour,
               1);
}

// At screen x 300 the left edge would be 300 - 252 = 48, so it is clamped to 250.
void Tutorialobj::DrawBubble(uint16_t priority) {
    m_BubbleX = std::max(m_PrevX - g_Camera.m_X - m_BubbleWidth / 2.0f, BUBBLE_MIN_LEFT);
    m_BubbleY = std::max(m_PrevY - g_Camera.m_Y - BUBBLE_RISE, 0.0f);
    const stColor colour(m_BubbleAlpha, 255, 255, 255);
    CSpriteSet* set = SpriteSetAt(SPR_MAIN_SET);
    const float middle = m_BubbleWidth - SLICES_FIXED_W;
    ::DrawImage(set, stDrawRect(1025.0f, 575.0f, SLICE_LEFT_W, BUBBLE_H),
                stDrawRect(m_BubbleX, m_BubbleY, SLICE_LEFT_W, BUBBLE_H), priority, 0, 0.0f, 0.0f, colour, 0);
    ::DrawImage(set, stDrawRect(1226.0f, 575.0f, SLICE_MID_W, BUBBLE_H),
                stDrawRect(m_BubbleX + SLICE_LEFT_W, m_BubbleY, middle, BUBBLE_H), priority, 0, 0.0f, 0.0f, colour, 0);
    ::DrawImage(set, stDrawRect(1324.0f, 575.0f, SLICE_RIGHT_W, BUBBLE_H),
                stDrawRect(m_BubbleX + SLICE_LEFT_W + middle, m_BubbleY, SLICE_RIGHT_W, BUBBLE_H), priority, 0, 0.0f,
                0.0f, colour, 0);
}

// Dimming runs first so the bubble and text use the capped alpha. The width is reset afterwards,
// so the next draw places the bubble at the default width.
void Tutorialobj::Draw() {
    DimBehindOptions();
    DrawSignPicture(*this, 32.0f);
    DrawIcon(0, 40, PRIORITY_TUTORIAL);
    DrawBubble(PRIORITY_TUTORIAL);
    if (const char16_t* text = bubbletexts::TutorialText(m_Mode)) {
        // Texts past mode 13 start 5 px higher in the bubble.
        const int top = m_Mode <= 13 ? 50 : 45;
        DrawFontText(0, text, static_cast<int>(m_BubbleX) + 50, static_cast<int>(m_BubbleY) + top,
                     PRIORITY_TUTORIAL_TEXT, stColor(m_BubbleAlpha, 255, 255, 255));
    }
    m_BubbleWidth = static_cast<float>(BUBBLE_WIDTH);
}

// ---- the hint sign ----

SecretMoonHintobj::SecretMoonHintobj() { m_Kind = 215; }

// Without the purchase, neither the hop nor the reach test runs, so m_Open and the alpha stay as
// they are, 0 from construction.
void SecretMoonHintobj::Hit() {
    if (!FragmentHintBought()) return;
    Bob();
    ReachAndFade();
}

void SecretMoonHintobj::Draw() {
    DimBehindOptions();
    // The bubble is drawn even when the hint is not bought; its alpha then stays 0 unless Hit ran
    // earlier with the purchase.
    DrawBubble(PRIORITY_HINT);
    if (FragmentHintBought()) {
        DrawSignPicture(*this, 32.0f);
        DrawIcon(5, 7, PRIORITY_HINT);
        // With no text for this world, stage and mode, the bubble shows empty.
        if (const char16_t* text = bubbletexts::HintText(g_WorldNo, g_StageNo, m_Mode))
            DrawFontText(0, text, static_cast<int>(m_BubbleX) + 50, static_cast<int>(m_BubbleY) + 50, PRIORITY_HINT,
                         stColor(m_BubbleAlpha, 255, 255, 255));
    }
    m_BubbleWidth = static_cast<float>(BUBBLE_WIDTH);
}
