// The stage's picture: world, objects, HUD, the sub-state's screen on top, the overlays.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/util/Random.h"
#include "sprites/CircleGauge.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/BossBase.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {

// Draw priority used only for the full-screen cover queued while the stage's images are still
// loading.
constexpr uint16_t kCoverPriority = 42767;
// Indexed by the notice's m_Kind in DrawNotice; a kind outside these five rows draws the notice
// box with no text.
constexpr char16_t kNoticeTexts[5][24] = {
    u"中間セーブしました",
    u"星のカケラをゲット！いいことあるかも！",
    u"WIN! 先に進めるようになりました！",
    u"かりそコレクションを達成！",
    u"このステージは読み込めませんでした",
};

// stColor takes alpha first, then red, green and blue.
stColor White(int alpha) { return stColor(alpha, 255, 255, 255); }
stColor Tinted(int alpha) { return stColor(alpha, 64, 64, 64); }

// Copies a w by h cell of the main sprite set to (dx, dy) at the same size, so source and
// destination never differ in scale.
void MainRect(float sx, float sy, float w, float h, float dx, float dy, uint16_t priority, stColor colour) {
    DrawImageSlot(SPR_MAIN_SET, stDrawRect(sx, sy, w, h), stDrawRect(dx, dy, w, h), priority, colour);
}

// Only the width can be scaled: the notice and talk boxes stretch their middle frame with it, and
// the switch gauges stretch their bar.
void Frame(int slot, int frame, float x, float y, uint16_t priority, stColor colour, float scaleX = 1.0f) {
    DrawSpriteSlot(slot, frame, x, y, priority, scaleX, 1.0f, colour, 0);
}

void MagicIcon(int kind, float x, float y, uint16_t priority, stColor colour) {
    // Kinds of 50 and above have no cell on the sheet.
    if (kind < 0 || kind >= 50) return;
    // Cells are 86 px squares, ten to a row: kind 23 comes from (258, 172).
    DrawImageSlot(SPR_MAGIC, stDrawRect(float(kind % 10 * 86), float(kind / 10 * 86), 86, 86),
                  stDrawRect(x, y, 86, 86), priority, colour);
}

// A respawning object stays hidden while its timer is below 1; any other object is drawn whenever
// it is active.
bool ObjectShown(const cEnemyObjectBase& o) { return o.m_Active && (!o.m_Respawns || o.m_Timer >= 1); }

// A plain function, so it can be handed to EndFrame as the callback that queues the stage's
// sprites.
void QueueStageFrame() { g_StageScene.QueueFrame(); }

}  // namespace

// Digits left to right from (x, y), no leading zeros, at most `digits` of them (the lowest).
void DrawHudNumber(long long value, int digits, float x, float y, bool large, int alpha, uint16_t priority) {
    // limit is 10 to the power of digits; negative values draw as 0, and the modulo keeps the
    // lowest digits: 12345 with 4 digits draws 2345.
    long long limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    value = std::max(0LL, value) % limit;
    char text[24];
    // snprintf returns the digit count, so a short value starts at x and is left-aligned, not
    // padded.
    const int n = std::snprintf(text, sizeof text, "%lld", value);
    const float w = large ? 23.0f : 12.0f, h = large ? 36.0f : 20.0f;
    for (int i = 0; i < n; ++i) {
        const int d = text[i] - '0';
        // Large digits are 23 by 36 cells from x 1724 (digit 7 at 1885); small ones are 12 by 20
        // cells from x 0 on row 203.
        const float sx = large ? 1724.0f + 23.0f * d : 12.0f * d, sy = large ? 5.0f : 203.0f;
        MainRect(sx, sy, w, h, x + w * i, y, priority, White(alpha));
    }
}

// Gives EndFrame the colour value and QueueStageFrame, which comes back into QueueFrame.
void cStageScene::Draw() { EndFrame(0xFF000000u, QueueStageFrame); }

// Queues the background, then (in stage mode only) tiles, objects, enemy and player bullets,
// coins, boss, effects, HUD, player and notice, then the sub-state's screen.
void cStageScene::QueueFrame() {
    CharacterManager& cm = g_CharacterManager;
    // The return also skips the sub-state screens, so nothing but the cover is drawn until every
    // image is loaded.
    if (!m_ImageLoadList.IsLoaded()) {
        // Frame 0 stretched over the screen, as the title and the transitions draw it: at
        // scale 1 the cover was only the frame's own size and the half-loaded stage showed.
        DrawSpriteSlot(SPR_SYSTEM_COMMON, 0, 0, 0, kCoverPriority, 1280.0f, 800.0f, Tinted(255), 0);
        return;
    }
    DrawStageBackground();
    if (g_GameMode == GAME_MODE_STAGE) {
        for (auto& tile : cm.m_Tiles)
            if (tile->m_Visible) tile->Draw();
        for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
            cEnemyObjectBase& o = *cm.m_StageObjects[i];
            if (!ObjectShown(o)) continue;
            // Animation advances here in the draw pass: objects stop during time stop and, in slow
            // motion, advance only on even counts of g_SlowFrames.
            if (g_FreezeFrames <= 0 && g_SlowFrames % 2 == 0) ++o.m_AnimTimer;
            o.Draw();
            o.DrawHpGauge();
            // Every shown object draws its HP gauge and magic glow; only damageable ones get a
            // level tag.
            if (o.m_Damageable) o.DrawLevelTag();
            o.DrawMagicGlow();
        }
        for (size_t i = 0; i < cm.m_EnemyBullets.size(); ++i) {
            EnemyBullet& b = *cm.m_EnemyBullets[i];
            if (!b.m_Active) continue;
            // Enemy bullets stop only for time stop; slow motion does not slow their animation.
            if (g_FreezeFrames <= 0) ++b.m_AnimTimer;
            b.Draw();
        }
        for (size_t i = 0; i < cm.m_PlayerBullets.size(); ++i)
            if (cm.m_PlayerBullets[i]->m_Active) cm.m_PlayerBullets[i]->Draw();
        for (size_t i = 0; i < cm.m_Coins.size(); ++i) {
            Coin& c = *cm.m_Coins[i];
            if (!c.m_Active) continue;
            // Coins animate every frame, even during time stop.
            ++c.m_AnimTimer;
            c.Draw();
        }
        // Skipped once the boss is dead; STAGE_BOSS_SCENE queues the boss again in the switch
        // below, outside stage mode as well.
        if (g_Boss && !g_Boss->m_Dead) CallBoss([](cBossBase& b) { b.Draw(); });
        // Effects are updated from the draw pass, after the boss and before the HUD.
        cm.UpdateEffects();
        DrawHud();
        PlayerBase().Draw();
        DrawNotice();
    }
    // States whose hook is null draw no screen of their own; clear and to-hub both draw the clear
    // screen under the talk hook.
    switch (m_State) {
        case STAGE_PAUSE: DrawPauseMenu(); break;
        case STAGE_OPTIONS:
            if (g_StageHooks.m_OptionsDraw) g_StageHooks.m_OptionsDraw();
            break;
        case STAGE_CLEAR:
        case STAGE_TO_HUB:
            DrawClear();
            if (g_StageHooks.m_TalkDraw) g_StageHooks.m_TalkDraw();
            break;
        case STAGE_TALK:
            if (g_StageHooks.m_TalkDraw) g_StageHooks.m_TalkDraw();
            break;
        case STAGE_SHOP:
            if (g_StageHooks.m_ShopDraw) g_StageHooks.m_ShopDraw();
            break;
        case STAGE_BOSS_SCENE:
            if (g_Boss && !g_Boss->m_Dead) CallBoss([](cBossBase& b) { b.Draw(); });
            break;
        case STAGE_GAME_OVER: DrawGameOver(); break;
        default: break;
    }
}

void cStageScene::DrawHud() {
    // Returning here also skips the talk strip and switch gauges, and the magic ring's angle stops
    // advancing.
    if (m_State == STAGE_SHOP || m_State == STAGE_TALK) return;
    cPlayerBase& p = PlayerBase();
    const cSaveData& d = g_SaveData;
    // Compares the player's previous position with the view's left and top edges: inside the
    // top-left 300 by 200 the HUD fades so it does not cover the player.
    const bool corner = p.m_PrevX - m_View[0] < 300.0f && p.m_PrevY - m_View[2] < 200.0f;
    // Moves 10 per frame within 80 to 255: from 255 the HUD reaches 80 after 18 frames near the
    // corner.
    m_HudAlpha = std::clamp(m_HudAlpha + (corner ? -10 : 10), 80, 255);
    const int a = m_HudAlpha;

    MainRect(0, 0, 234, 115, 25, 20, 33277, White(a));
    MainRect(1475, 0, 141, 25, 124, 123, 33272, White(a));
    MainRect(1634, 129, 75, 26, 196, 152, 33272, White(a));
    MainRect(1628, 0, 94, 40, 1025, 20, 33272, White(a));
    if (g_EnjoyMode == 1) Frame(SPR_SYS_222, 0, 145, 51, 33267, White(a));

    // Lives and money are kept per save slot and read with the current slot.
    DrawHudNumber(d.m_Lives[d.m_Slot], 3, 185, 60, false, a, 33272);
    DrawHudNumber(p.m_Hp, 4, 175, 22, false, a, 33272);
    DrawHudNumber(p.m_MaxHp, 4, 226, 22, false, a, 33272);
    DrawHudNumber(d.m_Money[d.m_Slot], 6, 165, 90, false, a, 33272);
    DrawHudNumber(p.m_Level, 4, 175, 123, false, a, 33272);
    DrawHudNumber(p.m_Exp, 7, 273, 123, false, a, 33272);
    DrawHudNumber(p.m_NextExp, 7, 273, 155, false, a, 33272);
    DrawHudNumber(g_LevelOffset, 4, 1125, 25, true, a, 33272);

    // Each magic slot's circle gauge: its position, cell size, and the start and end values passed
    // to DrawCircleGauge while cooling down and while idle.
    struct Gauge {
        float x, y, size;
        double coolBase, coolEnd, idleStart;
    };
    static constexpr Gauge kGauges[2] = {{93, 60, 88, 70, 70, 125}, {63, 109, 89, 20, 22, 75}};
    for (int s = 0; s < 2; ++s) {
        const Gauge& g = kGauges[s];
        // The active slot's frame is drawn full white, the other one grey at 120.
        const stColor frame = p.m_ActiveSlot == s ? stColor(a, 255, 255, 255) : stColor(a, 120, 120, 120);
        DrawCircleGauge(g.x, g.y, stDrawRect(178, 115, g.size, g.size), frame, 100.0, 0.0);
        // The cooldown gauge starts at cooldown / 1.6 + coolBase: slot 0 with cooldown 80 passes
        // 50 + 70 = 120, ending at 70.
        if (p.m_MagicCooldown[s] > 0)
            DrawCircleGauge(g.x, g.y, stDrawRect(0, 115, g.size, g.size), White(a),
                            p.m_MagicCooldown[s] / 1.6 + g.coolBase, g.coolEnd);
        else
            DrawCircleGauge(g.x, g.y, stDrawRect(89, 115, g.size, g.size), White(a), g.idleStart, g.coolEnd);
    }
    static constexpr float kIconPos[2][2] = {{60, 26}, {11, 56}};
    for (int s = 0; s < 2; ++s) {
        const bool active = p.m_ActiveSlot == s;
        // The active slot's icon gets the brighter 64 tint and a different priority; the other is
        // drawn at 32.
        MagicIcon(p.m_MagicKind[s], kIconPos[s][0], kIconPos[s][1], active ? 33262 : 33267,
                  stColor(a, active ? 64 : 32, active ? 64 : 32, active ? 64 : 32));
    }
    // Advances 200 per HUD draw and wraps to 0-65535.
    g_MagicRingAngle = (g_MagicRingAngle + 200) & 0xFFFF;
    // The ring is centred on the active slot's icon position.
    const stDrawRect ring = p.m_ActiveSlot == 1 ? stDrawRect(-4, 41, 115, 115) : stDrawRect(45, 11, 115, 115);
    DrawImageSlotEx(SPR_ADD_EFFECT, stDrawRect(482, 60, 115, 115), ring, 33257, g_MagicRingAngle, 0, 0, White(a), 0);

    DrawTalkStrip();
    DrawSwitchGauges();
}

void cStageScene::DrawSwitchGauges() {
    // Each gauge shows while its counter is above 1; the bar is stretched by min(frames / 2, 400)
    // / 400, so 400 frames give half width and 800 or more full width.
    if (m_AppearBlockFrames > 1) {
        Frame(SPR_SYS_223, 0, 20, 160, 40262, Tinted(230));
        Frame(SPR_SYS_223, 1, 80, 165, 33267, Tinted(210), std::min(m_AppearBlockFrames / 2, 400) / 400.0f);
    }
    if (m_HiddenBlockFrames >= 2) {
        Frame(SPR_SYS_223, 2, 20, 180, 40262, Tinted(230));
        Frame(SPR_SYS_223, 3, 80, 189, 33267, Tinted(210), std::min(m_HiddenBlockFrames / 2, 400) / 400.0f);
    }
}

void cStageScene::DrawGameOver() {
    // One stop height per letter; the table's nine entries must match GAME_OVER_LETTERS.
    static constexpr float kStopY[GAME_OVER_LETTERS] = {440, 475, 458, 471, 447, 496, 475, 490, 552};
    // The darkening reaches its alpha of 100 after 50 frames and stays there.
    m_GameOverFade = std::min(m_GameOverFade + 2, 100);
    // Stretched over the screen, as the loading cover: at scale 1 it darkened only the frame's size.
    DrawSpriteSlot(SPR_SYSTEM_COMMON, 0, 0, 0, 33257, 1280.0f, 720.0f, stColor(m_GameOverFade, 0, 0, 0), 0);
    for (int i = 0; i < GAME_OVER_LETTERS; ++i) {
        // Letter 0 is launched upward on frame 1 and letter i on frame 15 × i, so letter 3 goes at
        // 45; m_GameOverFrames is not advanced here.
        if (m_GameOverFrames == (i == 0 ? 1 : 15 * i)) m_GameOverLetterVy[i] = -11.0f;
        // The stop height is where braking starts: a letter rising at 11 px per frame slows by 0.3
        // a frame and rests about 37 frames and 200 px higher.
        if (m_GameOverLetterY[i] <= kStopY[i]) {
            m_GameOverLetterVy[i] += 0.3f;
            if (m_GameOverLetterVy[i] >= 0.0f) m_GameOverLetterVy[i] = 0.0f;
        }
        // From phase 3 the letters keep their positions but are still drawn.
        if (m_GameOverPhase < 3) m_GameOverLetterY[i] += m_GameOverLetterVy[i];
        Frame(SPR_SYS_226, i, m_GameOverLetterX[i], m_GameOverLetterY[i], 33252, Tinted(255));
    }
}

void cStageScene::DrawClear() {
    CharacterManager& cm = g_CharacterManager;
    // Counts frames of the clear screen, including while m_ClearPhase is 0, so the timings below
    // run from the screen's first call.
    const int f = ++m_ClearTitleFrames;
    if (m_ClearPhase > 0) {
        // Frame 1 makes one effect at the view's left edge; frame 50 makes a ring of twenty.
        if (f == 1) cm.CreateEffect(m_View[0] - 150, m_View[2] + 135, 125, 10.0f, 800, 0, 255, 0, 1.0f, 0.0f, 0);
        if (f == 50) {
            for (int j = 0; j < 20; ++j) {
                // 3276 is about 65536 / 20, so twenty even angles on an ellipse 150 wide and 25
                // tall around (view + 660, view + 250).
                const int a = 3276 * j;
                const double rad = a * 2.0 * M_PI / 65536.0;
                // A random value from 5 up to just under 9.
                const float value = 5.0f + 4.0f * static_cast<float>(GetRandom() % 10000) / 10000.0f;
                cm.CreateEffect(m_View[0] + 660 + float(std::cos(rad) * 150), m_View[2] + 250 + float(std::sin(rad) * 25),
                                126, value, a, 2, 200, 0, 1.0f, 0.0f, 0);
            }
        }
        // Letter cells sit side by side on the sheet, so each starts after the widths of those
        // before it.
        int sourceX = 0;
        for (int i = 0; i < CLEAR_LETTERS; ++i) {
            // Letter i moves from frame 18 + 5i until frame 150: letter 2 starts at 28.
            if (f < 151 && f >= 18 + 5 * i) {
                m_ClearLetterAlpha[i] = std::min(m_ClearLetterAlpha[i] + 20, 255);
                // Alpha is 20 only on a letter's first frame, when it is kicked up at 3 px; from
                // alpha 40 it falls with 0.8 gravity, capped at 15 px, and settles at y 203.
                if (m_ClearLetterAlpha[i] == 20) m_ClearLetterVy[i] = -3.0f;
                if (m_ClearLetterAlpha[i] >= 40) m_ClearLetterVy[i] = std::min(m_ClearLetterVy[i] + 0.8f, 15.0f);
                m_ClearLetterY[i] = std::min(m_ClearLetterY[i] + m_ClearLetterVy[i], 203.0f);
            }
            // The tint decays by 11 a frame to 64; frame 100 + 3i flashes letter i to 255, so the
            // flashes run along the word, each fading within 18 frames.
            m_ClearLetterTint[i] = m_ClearLetterTint[i] > 64 ? std::max(m_ClearLetterTint[i] - 11, 64) : 64;
            if (f == 100 + 3 * i) m_ClearLetterTint[i] = 255;
            // From frame 160 each letter loses 20 alpha a frame and is gone after 13 frames.
            if (f >= 160) m_ClearLetterAlpha[i] = std::max(m_ClearLetterAlpha[i] - 20, 0);
            const int t = m_ClearLetterTint[i];
            const float w = float(m_ClearLetterWidth[i]);
            DrawImageSlot(SPR_STAGE_CLEAR_EFFECT, stDrawRect(float(sourceX), 0, w, 203),
                          stDrawRect(m_ClearLetterX[i], m_ClearLetterY[i], w, 203), 33257,
                          stColor(m_ClearLetterAlpha[i], t, t, t));
            sourceX += m_ClearLetterWidth[i];
        }
    }
    if (m_ClearPhase >= 3) {
        // Reversed gravity flips the prize and its box with flip 2, and the icon drops its 33 px
        // offset.
        const int flip = g_GravitySign < 0 ? 2 : 0;
        const float iconY = m_PrizeY + (g_GravitySign > 0 ? 33.0f : 0.0f);
        // Prize cells are 66 px apart from x 5: prize 3 comes from 203.
        DrawImageSlotEx(SPR_STAGE_CLEAR, stDrawRect(66.0f * m_Prize + 5, 5, 61, 60), stDrawRect(m_PrizeX + 10, iconY, 61, 60),
                        39762, 0, 0, 0, White(255), flip);
        // Prizes 0-2 share box cell x 0, 3-6 use 82 and the rest 164.
        const float boxX = m_Prize <= 2 ? 0.0f : m_Prize <= 6 ? 82.0f : 164.0f;
        DrawImageSlotEx(SPR_STAGE_CLEAR, stDrawRect(boxX, 67, 82, 93), stDrawRect(m_PrizeX, m_PrizeY, 82, 93), 39762, 0, 0,
                        0, White(255), flip);
    }
}

void cStageScene::DrawPauseMenu() {
    cPlayerBase& p = PlayerBase();
    const cSaveData& d = g_SaveData;
    // Slides in 7 px a frame to x 420; alpha reaches 255 after 11 frames.
    m_PauseX = std::min(m_PauseX + 7.0f, 420.0f);
    m_PauseAlpha = std::min(m_PauseAlpha + 25, 255);
    const float x = m_PauseX, y = m_PauseY;
    const int a = m_PauseAlpha;
    MainRect(1025, 0, 449, 575, x, y, 33267, White(a));
    DrawImageSlot(SPR_MAIN_SET, stDrawRect(1470, 75, 113, 185), stDrawRect(x + 453, y + 150, 113, 185), 33267, White(a));
    // The stat numbers follow the HUD's alpha, not the menu's.
    DrawHudNumber(static_cast<long long>(p.m_Attack), 4, x + 580, y + 153, false, m_HudAlpha, 33265);
    static constexpr float kRateY[4] = {220, 250, 280, 310};
    for (int r = 0; r < 4; ++r)
        DrawHudNumber(static_cast<long long>((d.m_MagicRates[r][d.m_Slot] - 1.0f) * 100.0f), 4, x + 580, y + kRateY[r],
                      false, m_HudAlpha, 33265);
    // The & 1 keeps the index within the two slots.
    const int k = p.m_MagicKind[p.m_ActiveSlot & 1];
    Frame(SPR_MAGIC_INFO_2, k, x + 214, y + 427, 33267, Tinted(a));
    Frame(SPR_MAGIC_INFO_1, k, x + 214, y + 496, 33267, Tinted(a));
    MagicIcon(k, x, y + 386, 33262, Tinted(a));
    // When both slots hold the same kind and it is in this list, an extra panel is drawn.
    static constexpr int kPairKinds[] = {1, 2, 3, 8, 11, 12, 13, 14, 16, 18, 28, 31, 34, 35, 36, 38, 39, 40};
    if (p.m_MagicKind[0] == p.m_MagicKind[1] &&
        std::find(std::begin(kPairKinds), std::end(kPairKinds), p.m_MagicKind[0]) != std::end(kPairKinds))
        DrawImageSlot(SPR_MAIN_SET, stDrawRect(613, 842, 201, 165), stDrawRect(x + 428, y + 344, 201, 165), 33267,
                      White(a));
    // The glows rise 20 a frame and are not reset here; m_ConfirmGlow rises only in the confirm
    // phase.
    m_CursorGlow = std::min(m_CursorGlow + 20, 255);
    if (m_PausePhase == 0) {
        DrawImageSlot(SPR_MAIN_SET, stDrawRect(0, 471, 283, 238), stDrawRect(x + 78, y + 75, 283, 238), 33267, White(a));
        const int r = m_PauseCursor;
        // Menu row r comes from y 747 + 46r and is drawn 70 px below the row before.
        DrawImageSlot(SPR_MAIN_SET, stDrawRect(283, 747.0f + 46 * r, 330, 46), stDrawRect(x + 54, y + 63 + 70.0f * r, 330, 46),
                      33267, White(m_CursorGlow));
    } else {
        m_ConfirmGlow = std::min(m_ConfirmGlow + 20, 255);
        const int c = m_ConfirmCursor;
        DrawImageSlot(SPR_MAIN_SET, stDrawRect(0, 709, 283, 236), stDrawRect(x + 78, y + 75, 283, 236), 33267, White(a));
        // Confirm rows are 90 px apart from y + 158.
        DrawImageSlot(SPR_MAIN_SET, stDrawRect(613, 747.0f + 46 * c, 330, 46), stDrawRect(x + 54, y + 158 + 90.0f * c, 330, 46),
                      33267, White(m_ConfirmGlow));
        // The extra line shows only when the confirm opened from menu row 1.
        if (m_PauseCursor == 1)
            DrawImageSlot(SPR_MAIN_SET, stDrawRect(0, 945, 235, 21), stDrawRect(x + 102, y + 201, 235, 21), 33267, White(a));
    }
}

void cStageScene::DrawNotice() {
    stStageNotice& n = m_Notice;
    if (!n.m_Active) return;
    // While the talk strip is locked the notice is held at y 600.
    if (m_TalkStrip.m_Locked) n.m_Y = 600.0f;
    ++n.m_Frames;
    // Below 50 x gains 20 a frame; at or past 50 it snaps to 50.
    n.m_X = n.m_X < 50.0f ? n.m_X + 20.0f : 50.0f;
    n.m_Alpha = std::min(n.m_Alpha + 10, 255);
    // The text also needs font slot 5 to exist.
    if (n.m_Kind >= 0 && n.m_Kind < static_cast<int>(std::size(kNoticeTexts)) && FONT_SLOTS > 5 && g_Fonts.size() > 5 &&
        g_Fonts[5])
        g_Fonts[5]->DrawText(kNoticeTexts[n.m_Kind], int(n.m_X + 100), int(n.m_Y + 10), 33267, White(n.m_Alpha));
    // The right cap sits at 15 + 10 × width: 415 px right of x for kind 0, 615 for the others.
    n.m_Width = n.m_Kind == 0 ? 40.0f : 60.0f;
    Frame(SPR_NOTICE, 0, n.m_X, n.m_Y, 33272, Tinted(n.m_Alpha));
    Frame(SPR_NOTICE, 1, n.m_X + 15, n.m_Y, 33272, Tinted(n.m_Alpha), n.m_Width);
    Frame(SPR_NOTICE, 2, n.m_X + 15 + 10 * n.m_Width, n.m_Y, 33272, Tinted(n.m_Alpha));
    Frame(SPR_NOTICE, 3, n.m_X - 39, n.m_Y - 22, 33272, Tinted(n.m_Alpha));
    // The +10 above still runs, so after 340 frames alpha drops 10 a frame net: 255, 235, 225 and
    // down, inactive after 25 frames.
    if (n.m_Frames >= 340) {
        n.m_Alpha -= 20;
        if (n.m_Alpha < 1) n.m_Active = 0;
    }
}

void cStageScene::DrawTalkStrip() {
    stTalkStrip& t = m_TalkStrip;
    // The strip shows only while locked in STAGE_PLAY; otherwise it and both lines slide down and
    // fade.
    if (t.m_Locked && m_State == STAGE_PLAY) {
        t.m_StripAlpha = std::min(t.m_StripAlpha + 10, 255);
        // Rising 15 px a frame, the strip moves from 730 to 640 in 6 frames.
        t.m_StripY = std::max(t.m_StripY - 15.0f, 640.0f);
        // The line index's parity picks the current slot; the other holds the previous line, which
        // drifts up, fades and is parked at y 760 once its text is gone.
        const int c = t.m_LineIndex & 1, o = 1 - c;
        t.m_LineAlpha[c] = std::min(t.m_LineAlpha[c] + 10, 255);
        t.m_TextAlpha[c] = std::min(t.m_TextAlpha[c] + 10, 255);
        t.m_LineX[c] = 75.0f;
        // The current line rises 7 px a frame: from 760 it rests at 671 after 13 frames.
        t.m_LineY[c] = std::max(t.m_LineY[c] - 7.0f, 671.0f);
        if (t.m_LineAlpha[o] > 0) {
            t.m_LineY[o] -= 3.0f;
            t.m_TextAlpha[o] -= 18;
            t.m_LineAlpha[o] -= 14;
            if (t.m_TextAlpha[o] <= 0) t.m_LineY[o] = 760.0f;
        }
    } else {
        t.m_StripY = std::min(t.m_StripY + 15.0f, 730.0f);
        t.m_StripAlpha = std::max(t.m_StripAlpha - 10, 0);
        for (int s = 0; s < 2; ++s) {
            t.m_LineAlpha[s] = std::max(t.m_LineAlpha[s] - 10, 0);
            t.m_TextAlpha[s] = std::max(t.m_TextAlpha[s] - 14, 0);
            t.m_LineY[s] = std::min(t.m_LineY[s] + 4.0f, 760.0f);
        }
    }
    Frame(SPR_NOTICE, 7, 0, t.m_StripY, 33287, Tinted(t.m_StripAlpha));
    for (int s = 0; s < 2; ++s) {
        static constexpr int kTints[8][3] = {{0, 0, 0},    {60, 64, 60}, {64, 56, 64}, {64, 64, 56},
                                             {61, 61, 64}, {0, 0, 0},    {61, 61, 64}, {62, 62, 64}};
        const int speaker = t.m_Speaker[s];
        // Speakers 0, 5 and above 7 keep the tint the slot already had.
        if (speaker >= 1 && speaker <= 7 && speaker != 5)
            for (int ch = 0; ch < 3; ++ch) t.m_Tint[ch][s] = kTints[speaker][ch];
        const stColor box(t.m_LineAlpha[s], t.m_Tint[0][s], t.m_Tint[1][s], t.m_Tint[2][s]);
        const float x = t.m_LineX[s], y = t.m_LineY[s];
        Frame(SPR_NOTICE, 4, x, y, 33272, box);
        Frame(SPR_NOTICE, 5, x + 29, y, 33272, box, t.m_LineWidth[s]);
        Frame(SPR_NOTICE, 6, x + 29 + 10 * t.m_LineWidth[s], y, 33272, box);
        // The portrait frame is the speaker minus one, so speaker 1 uses frame 0.
        if (speaker >= 1) Frame(SPR_SYS_221, speaker - 1, x - 63, y - 28, 33272, Tinted(t.m_LineAlpha[s]));
    }
}
