/*
 * Runs the shop overlay opened at a shop door. Open fills the rows from the shop's stock table, or
 * from shop 1's random magic roll, and puts every screen piece at its off-screen start. After that
 * the stage hooks call the stored update and draw phases once a frame. The update phases pass from
 * entering (music, greeting) to browsing (cursor and buying through Decide and ApplyItem) to
 * leaving (music restored, achievements, control handed back), and each switch rebinds m_Update
 * and m_Draw together. Purchases and spending are kept per save slot in g_SaveData. Around each
 * update the hooks copy the owner's frame counter into m_PhaseFrames and back out again.
 */
#include "frontend/Shop.h"

#include <algorithm>
#include <string>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Random.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

// The single instance that the hooks, DrawShop and every member function work on.
cShopManager g_ShopManager;

namespace {

constexpr uint16_t kPriority = 33267;
constexpr int kShopMusic = 24;
constexpr int kInvincibilityMusic = 23;
constexpr int kMagicMedalObject = 13;
constexpr int kMessageFont = 0;
constexpr int kShopFont = 5;
constexpr int kEnemyLevelValue = 21;
// Total of m_MoneySpent for the slot that UpdateLeave checks before unlocking ACH_SPENT_10000.
constexpr int kSpentForAchievement = 10000;
// Added to a magic rate for each boon bought, so four purchases raise it by 1.0.
constexpr float kRateStep = 0.25f;

// Length of the entering phase. The greeting voice at kGreetFrame and the rows at kEnterTextFrame
// both fall inside it.
constexpr int kEnterFrames = 60;
constexpr int kGreetFrame = 40;
constexpr int kEnterTextFrame = 50;
constexpr int kLeaveVoiceFrame = 2;
constexpr int kLeaveFrames = 25;

// Texts are white; the sheets are drawn in their own colours, which their blend kind gives at
// 64 per channel.
const stColor kWhite(0xFFFFFFFFu);
const stColor kPlain(255, 64, 64, 64);

// Returns -1 for a slot outside the save table, so callers skip indexing the save data instead of
// reading out of range.
int CurrentSlot() {
    const int s = g_SaveData.m_Slot;
    return s >= 0 && s < SAVE_SLOTS ? s : -1;
}

// Halves the raw draw before taking the modulus, as RollRandomStock does. n must be positive;
// RandomOf(3) gives 0, 1 or 2, which is added to a voice base.
int RandomOf(int n) { return static_cast<int>((GetRandom() / 2) % static_cast<uint32_t>(n)); }

void Sprite(int slot, int frame, float x, float y, int angle = 0) {
    // Mended: drawn in white, every piece of the shop came out four times too bright.
    DrawSpriteSlotEx(slot, frame, x, y, kPriority, angle, 0, 0.5f, 0.5f, 1.0f, 1.0f, kPlain, 0);
}

// std::to_string gives ASCII digits and an optional minus sign, so widening each char to char16_t
// keeps the same text.
void Number(int font, int value, float x, float y) {
    const std::u16string text = [value] {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }();
    DrawFontText(font, text.c_str(), static_cast<int>(x), static_cast<int>(y), kPriority, kWhite);
}

// The rate a boon item raises (index into cSaveData::m_MagicRates), -1 for none; whether the
// purchase is recorded comes with it.
struct stBoon {
    int m_Rate;
    bool m_Recorded;
};
// Item 48 raises rate 0 but is not recorded, so it stays on sale. Items 49 and 50 raise the same
// rate and are recorded, so Decide marks each as sold out for that slot after one purchase.
stBoon BoonOf(int item) {
    switch (item) {
        case 48: return {0, false};
        case 52: return {1, false};
        case 56: return {2, false};
        case 60: return {3, false};
        case 49: case 50: return {0, true};
        case 53: case 54: return {1, true};
        case 57: case 58: return {2, true};
        case 61: return {3, true};
        case 64: case 65: return {5, true};
        default: return {-1, false};
    }
}

// A clerk line's hold on the figures and its time-out (0: never).
struct stLineLook {
    int m_Line;
    int m_Right, m_Left;  // -1: unchanged
    int m_TimeOut;
};
// DrawItemText looks a line up here. Lines not listed, such as item descriptions, keep the current
// expressions and never time out. Example: THANKS sets the right face to 2 and the left to 1, then
// after 120 drawn frames returns to the cursor's line.
constexpr stLineLook kLineLooks[] = {
    {SHOP_LINE_WELCOME, -1, -1, 150}, {SHOP_LINE_THANKS, 2, 1, 120}, {SHOP_LINE_NO_MONEY, 1, 2, 120},
    {SHOP_LINE_HEALTHY, 2, -1, 120},  {SHOP_LINE_EXIT, 2, -1, 0},    {SHOP_LINE_SOLD_OUT, 1, 0, 0},
};

}  // namespace

// Example: a draw of 81 gives 81 / 2 = 40, 40 % 40 = 0, so k = 1. A second excluded k leaves 0,
// and Open turns that entry into a heal row.
void RollRandomStock(int (&stock)[3], const std::function<uint32_t()>& draw) {
    auto roll = [&draw] { return static_cast<int>((draw() / 2) % 40) + 1; };
    for (int& entry : stock) {
        int k = roll();
        if (IsExcludedRandomMagic(k)) k = roll();
        entry = IsExcludedRandomMagic(k) ? 0 : k;
    }
}

void cShopManager::Open() {
    // Clears everything first, so a shop with no stock entry shows empty rows with zero prices.
    for (int i = 0; i < SHOP_ROWS; ++i) m_Items[i] = m_Prices[i] = 0;
    m_Cursor = 0;
    m_PhaseFrames = 0;
    m_LineFrames = 0;
    m_ExprRight = m_ExprLeft = 0;
    m_MedalOffset = 0.0f;
    m_Update = &cShopManager::UpdateEnter;
    m_Draw = &cShopManager::DrawEnter;
    // While the invincibility track plays, the id pending behind it is saved instead, so leaving
    // restores the stage's own music.
    m_SavedBgm = g_BgmManager.m_CurrentId == kInvincibilityMusic ? g_BgmManager.m_PendingId : g_BgmManager.m_CurrentId;
    m_CheckpointBought = 0;

    if (const stShopStock* stock = FindShopStock(m_ShopId)) {
        const int maxHp = PlayerBase().m_MaxHp;
        for (int i = 0; i < SHOP_ROWS; ++i) {
            m_Items[i] = stock->m_Rows[i].m_Item;
            // Example: base 100, 20 per maximum HP, maximum HP 5 gives a price of 200.
            m_Prices[i] = stock->m_Rows[i].m_Price + stock->m_Rows[i].m_PerMaxHp * maxHp;
        }
        if (stock->m_RandomMagic) {
            // Rolls only when the first two entries are both 0, so one roll lasts across visits
            // until m_ShopVisitReset clears it.
            if (m_RandomStock[0] == 0 && m_RandomStock[1] == 0) RollRandomStock(m_RandomStock, GetRandom);
            for (int i = 0; i < 3; ++i) {
                const bool magic = m_RandomStock[i] != 0;
                m_Items[i] = magic ? m_RandomStock[i] : SHOP_ITEM_HEAL;
                m_Prices[i] = magic ? SHOP_RANDOM_MAGIC_PRICE : SHOP_RANDOM_FALLBACK_PRICE;
            }
        }
    }

    // Start positions off screen. DrawPanels slides each piece toward a clamped resting place.
    m_LeftPanelX = 348.0f;
    m_RightPanelX = 640.0f;
    m_TopPanelY = -470.0f;
    m_SignX = 1280.0f;
    m_SignY = -163.0f;
    m_RightFigureX = 1280.0f;
    m_RightFigureY = 357.0f;
    m_LeftFigureX = -373.0f;
    m_LeftFigureY = 36.0f;
    m_BottomPanelY = 720.0f;
    // The sign starts turned, and SwingSign's damped swing brings it to rest at 0.
    m_SignAngle = 30468;
    m_RightFigureAngle = 0;
    m_SwingVelocity = 1500;
    m_SwingStep = 120;
    m_SwingLimit = 1500;
    m_LineId = SHOP_LINE_NONE;

    // The highest row with a nonzero price, at least row 0. Example: prices {50, 50, 0, 100, 0}
    // give 3. Browsing wraps from this row to the exit row.
    m_LastRow = m_Prices[1] > 0 ? 1 : 0;
    for (int i = 2; i < SHOP_ROWS; ++i)
        if (m_Prices[i] > 0) m_LastRow = i;
}

// Item ids and clerk line ids share one numbering, so an item's id is also its description's
// message id.
int cShopManager::CursorLine() const { return m_Cursor == SHOP_EXIT_ROW ? SHOP_LINE_EXIT : m_Items[m_Cursor]; }

void cShopManager::ShowLine(int line) {
    m_LineId = line;
    m_LineFrames = 0;
}

void cShopManager::UpdateEnter() {
    cPlayerBase& p = PlayerBase();
    // Keeps the facing bit so the pose chosen below faces the same way.
    const int facing = p.m_AnimState & 1;
    if (g_GameMode == GAME_MODE_WORLD_MAP) p.m_AnimState = 84;
    else if (p.m_MagicKind[p.m_ActiveSlot & 1] == MAGIC_MINIMUM) p.m_AnimState = 80 + facing;
    else p.m_AnimState = facing;
    // Stops horizontal motion every frame while the shop opens.
    p.m_Vx = 0.0f;

    // The owner counts from 1, so this runs on the first frames of the visit: it starts the music
    // and shows the welcome line.
    if (m_PhaseFrames <= 2) {
        g_BgmManager.Play(kShopMusic);
        ShowLine(SHOP_LINE_WELCOME);
    }
    if (m_PhaseFrames == kGreetFrame) {
        if (m_ShopId >= 100) PlayTeninVoice(SHOP_VOICE_WELCOME_SPECIAL);
        else if (m_ShopId == 10 || m_ShopId == 13 || m_ShopId == 15 || m_ShopId == 22)
            PlayTeninVoice(SHOP_VOICE_WELCOME_FOURTH);
        else PlayTeninVoice(SHOP_VOICE_WELCOME + RandomOf(2));
    }
    // Hands over to browsing with the cursor row's description in place of the welcome line.
    if (m_PhaseFrames >= kEnterFrames) {
        m_PhaseFrames = 0;
        ShowLine(CursorLine());
        m_Update = &cShopManager::UpdateMain;
        m_Draw = &cShopManager::DrawMain;
    }
}

// Resetting m_PhaseFrames here reaches the owner because the update hook copies it back.
void cShopManager::BindLeave() {
    PlayMenuSound(g_Se_menucancel);
    m_PhaseFrames = 0;
    m_Update = &cShopManager::UpdateLeave;
    m_Draw = &cShopManager::DrawLeave;
}

void cShopManager::UpdateMain() {
    // A hold count of exactly 1 is the first frame of a press, so holding a direction moves the
    // cursor only once.
    const bool down = g_ButtonHold[BTN_DOWN] == 1;
    const bool up = g_ButtonHold[BTN_UP] == 1;
    int next = -1;
    // On the exit row the exit line is shown again every frame. Its time-out is 0, so resetting
    // m_LineFrames has no effect on it.
    if (m_Cursor == SHOP_EXIT_ROW) {
        ShowLine(SHOP_LINE_EXIT);
        if (down) next = 0;
        else if (up) next = m_LastRow;
    } else if (down) {
        // Example: with m_LastRow 3, pressing down on row 3 goes to the exit. Pressing up on row 0
        // also goes to the exit.
        next = m_Cursor + 1 > m_LastRow ? SHOP_EXIT_ROW : m_Cursor + 1;
    } else if (up) {
        next = m_Cursor - 1 < 0 ? SHOP_EXIT_ROW : m_Cursor - 1;
    }
    if (next >= 0) {
        m_Cursor = next;
        PlayMenuSound(g_Se_titlefocus);
        ShowLine(CursorLine());
    }
    // Both tests run in one frame: a Cancel binds the leaving phase and a Decide still buys.
    if (TitlePressed(BTN_CANCEL)) BindLeave();
    if (TitlePressed(BTN_DECIDE)) Decide();
}

void cShopManager::Decide() {
    if (m_Cursor == SHOP_EXIT_ROW) {
        BindLeave();
        return;
    }
    m_LineFrames = 0;
    const int s = CurrentSlot();
    const int item = m_Items[m_Cursor];
    const int price = m_Prices[m_Cursor];
    // Empty rows, ids of 100 and above and a missing slot are ignored with no voice. m_LineFrames
    // has already been reset.
    if (s < 0 || item <= SHOP_ITEM_NONE || item >= 100) return;
    cSaveData& d = g_SaveData;
    if (d.m_ShopBought[s][item] != 0) {
        m_LineId = SHOP_LINE_SOLD_OUT;
        PlayTeninVoice(SHOP_VOICE_SOLD_OUT);
        return;
    }
    // m_CheckpointBought is cleared by Open, so a checkpoint can be bought once per visit. A
    // second try gives no response.
    if (item == SHOP_ITEM_CHECKPOINT && m_CheckpointBought == 1) return;
    if (price > d.m_CurrentMoney) {
        PlayTeninVoice(SHOP_VOICE_NO_MONEY + RandomOf(3));
        m_LineId = SHOP_LINE_NO_MONEY;
        return;
    }
    // Spending is counted before the money is taken. The heal refund in ApplyItem reverses both.
    d.m_MoneySpent[s] += price;
    d.AddMoney(-price);
    m_LineId = SHOP_LINE_THANKS;
    PlayMenuSound(g_Se_itembuy);
    // Only purchases that ApplyItem reports as recorded mark the item sold out for this slot.
    if (ApplyItem(item, price)) ++d.m_ShopBought[s][item];
}

bool cShopManager::ApplyItem(int item, int price) {
    cSaveData& d = g_SaveData;
    const int s = d.m_Slot;
    cPlayerBase& p = PlayerBase();
    // A magic kind appears as a medal object beside the door, each one 50 further right than the
    // last. It is not recorded, so it can be bought again.
    if (item <= SHOP_ITEM_LAST_MAGIC) {
        g_CharacterManager.SpawnObject(kMagicMedalObject, m_DoorX + 60.0f + m_MedalOffset, m_DoorY - 25.0f, item, 4.0f,
                                       -6.0f, 0.0f, 0, 0, 0, 0, 0, 0, 1800.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        m_MedalOffset += 50.0f;
        PlayTeninVoice(SHOP_VOICE_BUY);
        return false;
    }
    switch (item) {
        case SHOP_ITEM_LIFE:
            AddLives(1);
            PlayTeninVoice(SHOP_VOICE_BUY);
            return false;
        case SHOP_ITEM_TEN_LIVES:
            AddLives(10);
            PlayTeninVoice(SHOP_VOICE_BUY_MORE);
            return false;
        case SHOP_ITEM_MAX_HP:
            // Raises both the current and the maximum HP by one.
            p.m_MaxHp += 1;
            p.m_Hp += 1;
            return false;
        case SHOP_ITEM_HEAL:
            // Kept: the heal reaches the maximum HP as last saved, not the one bought since.
            if (p.m_Hp < d.m_MaxHp[s]) {
                p.m_Hp = d.m_MaxHp[s];
                PlayTeninVoice(SHOP_VOICE_BUY);
            } else {
                // A refund goes through AddMoney, so it counts as money earned (kept).
                d.m_MoneySpent[s] -= price;
                d.AddMoney(price);
                m_LineId = SHOP_LINE_HEALTHY;
                PlayTeninVoice(SHOP_VOICE_HEALTHY);
            }
            return false;
        case SHOP_ITEM_CHECKPOINT:
            PlayTeninVoice(SHOP_VOICE_BUY_MORE);
            m_CheckpointBought = 1;
            // Saves the checkpoint 10 above the heroine's previous position. UpdateLeave shows the
            // notice when the shop closes.
            g_StageScene.SaveCheckpoint(p.m_PrevX, p.m_PrevY - 10.0f);
            return false;
        case SHOP_ITEM_ENEMY_LEVEL:
            d.m_SlotValues[s][kEnemyLevelValue] += 1;
            return false;
        default: break;
    }
    // Boon items raise one slot's magic rate. Whether they sell out comes from BoonOf.
    if (const stBoon boon = BoonOf(item); boon.m_Rate >= 0) {
        d.m_MagicRates[boon.m_Rate][s] += kRateStep;
        PlayTeninVoice(SHOP_VOICE_BUY_BOON);
        return boon.m_Recorded;
    }
    // The fragment hints and the damage numbers do nothing more: their purchase count is what
    // the stage reads.
    if ((item >= SHOP_ITEM_FIRST_HINT && item <= SHOP_ITEM_LAST_HINT) || item == SHOP_ITEM_DAMAGE_NUMBERS) {
        PlayTeninVoice(SHOP_VOICE_BUY_BOON);
        return true;
    }
    return false;
}

void cShopManager::UpdateLeave() {
    // The thank-you voice plays once, on the second frame of leaving.
    if (m_PhaseFrames == kLeaveVoiceFrame) PlayTeninVoice(SHOP_VOICE_THANK_YOU + RandomOf(3));
    if (m_PhaseFrames < kLeaveFrames) return;
    g_BgmManager.Play(m_SavedBgm);
    // Shows the checkpoint notice and its effects at the door after the overlay has gone.
    if (m_CheckpointBought == 1) {
        g_StageScene.ShowNotice(NOTICE_CHECKPOINT);
        CharacterManager& cm = g_CharacterManager;
        cm.CreateEffect(m_DoorX, m_DoorY, 46, 0.0f, 0, 0, 0, 0, 1.0f, 0.0f, 0);
        cm.CreateEffect(m_DoorX, m_DoorY, 123, 0.0f, 0, 3, 240, -5, 0.2f, 0.06f, 60);
    }
    if (const int s = CurrentSlot(); s >= 0) {
        const int spent = g_SaveData.m_MoneySpent[s];
        // Checked on each leave against the slot's total across all visits.
        if (spent > 0) UnlockAchievement(ACH_FIRST_PURCHASE);
        if (spent >= kSpentForAchievement) UnlockAchievement(ACH_SPENT_10000);
    }
    // Returns control to whichever owner opened the shop.
    if (g_GameMode == GAME_MODE_WORLD_MAP) g_StageSelect.m_State = MAP_WALK;
    else if (g_GameMode == GAME_MODE_STAGE) g_StageScene.m_State = STAGE_PLAY;
}

// ---- drawing ----

void cShopManager::SwingSign() {
    // The velocity gathers m_SwingStep each frame, clamped to ±m_SwingLimit. Whenever the sign is
    // on the side the step pushes toward, the step flips and shrinks by 0.6 and the limit shrinks
    // with it. Example: the step goes 120, -72, 43, -25, 15, -9, and the limit goes 1500, 900,
    // 540.
    m_SignX = 963.0f;
    m_SwingVelocity = std::clamp(m_SwingVelocity + m_SwingStep, -m_SwingLimit, m_SwingLimit);
    auto damp = [this] {
        m_SwingStep = static_cast<int>(m_SwingStep * -0.6);
        m_SwingLimit = static_cast<int>(m_SwingLimit * 0.6);
    };
    if (m_SignAngle >= 0 && m_SwingStep > 0) damp();
    if (m_SignAngle <= 0 && m_SwingStep < 0) damp();
    m_SignAngle += m_SwingVelocity;
    // Once the step is within ±11 and the angle within ±69, the angle snaps to exactly 0.
    if (m_SwingStep >= -11 && m_SwingStep <= 11 && m_SignAngle >= -69 && m_SignAngle <= 69) m_SignAngle = 0;
}

// Pieces are drawn back to front. The expression frames come from m_ExprRight and m_ExprLeft; the
// left sheet's frame 0 is the figure itself, hence the +1.
void cShopManager::DrawPiecesAt() const {
    Sprite(SPR_SHOP_1, 0, m_LeftPanelX, 0.0f);
    Sprite(SPR_SHOP_1, 1, m_RightPanelX, 0.0f);
    Sprite(SPR_SHOP_1, 2, 238.0f, m_TopPanelY);
    Sprite(SPR_SHOP_1, 5, m_SignX, m_SignY, m_SignAngle);
    Sprite(SPR_SHOP_1, 6, m_RightFigureX, m_RightFigureY, m_RightFigureAngle);
    Sprite(SPR_SHOP_2, m_ExprRight, m_RightFigureX + 76.0f, m_RightFigureY - 146.0f);
    Sprite(SPR_SHOP_3, 0, m_LeftFigureX, m_LeftFigureY);
    Sprite(SPR_SHOP_3, m_ExprLeft + 1, m_LeftFigureX + 152.0f, m_LeftFigureY + 106.0f);
    Sprite(SPR_SHOP_1, 7, 0.0f, m_BottomPanelY);
}

void cShopManager::DrawPanels() {
    // Counted once per drawn frame, so line time-outs are measured in draws.
    ++m_LineFrames;
    const int f = m_PhaseFrames;
    if (f >= 1) SwingSign();
    // The pieces start at staggered frames: top panel at 5, figures at 15, bottom panel at 20. The
    // side panels start at once: the left one reaches 0 from 348 after 18 frames.
    if (f >= 20) m_BottomPanelY = std::max(473.0f, m_BottomPanelY - 12.0f);
    // Drawn before the moves below, so each frame shows the positions from the previous frame.
    DrawPiecesAt();
    m_LeftPanelX = std::max(0.0f, m_LeftPanelX - 20.0f);
    m_RightPanelX = std::min(988.0f, m_RightPanelX + 20.0f);
    if (f >= 5) m_TopPanelY = std::min(0.0f, m_TopPanelY + 12.0f);
    if (f >= 15) {
        m_RightFigureX = std::max(963.0f, m_RightFigureX - 12.0f);
        m_LeftFigureX = std::min(-40.0f, m_LeftFigureX + 12.0f);
    }
}

void cShopManager::DrawItemText(int line) {
    for (const stLineLook& look : kLineLooks) {
        if (look.m_Line != line) continue;
        if (look.m_Right >= 0) m_ExprRight = look.m_Right;
        if (look.m_Left >= 0) m_ExprLeft = look.m_Left;
        // When the time-out passes, the cursor's line replaces the current one, and the new text
        // is drawn in this same frame.
        if (look.m_TimeOut > 0 && m_LineFrames > look.m_TimeOut) {
            ShowLine(CursorLine());
            line = m_LineId;
        }
        break;
    }
    if (const char16_t* text = ShopMessageText(line)) DrawFontText(kMessageFont, text, 260, 520, kPriority, kWhite);
}

void cShopManager::DrawSoldOut(int row, float y) {
    const int s = CurrentSlot();
    const int item = m_Items[row];
    // Counts are read only for a valid slot and an item id from 1 to 99; anything else counts as
    // unsold.
    const int count = s >= 0 && item > 0 && item < 100 ? g_SaveData.m_ShopBought[s][item] : 0;
    // A sold item, or a checkpoint bought this visit, shows the sold-out label. Otherwise a
    // nonzero price is shown and a zero price leaves the place blank.
    if (count >= 1 || (item == SHOP_ITEM_CHECKPOINT && m_CheckpointBought == 1))
        DrawFontText(kShopFont, SHOP_SOLD_OUT_LABEL, 750, static_cast<int>(y), kPriority, kWhite);
    else if (count == 0 && m_Prices[row] != 0)
        Number(kShopFont, m_Prices[row], 750.0f, y);
}

void cShopManager::DrawRowsAndMoney() {
    DrawItemText(m_LineId);
    for (int i = 0; i < SHOP_ROWS; ++i) {
        const float y = 123.0f + 47.0f * static_cast<float>(i);
        DrawShopItemName(m_Items[i], y);
        DrawSoldOut(i, y);
    }
    // Money is drawn only when the slot is valid.
    if (const int s = CurrentSlot(); s >= 0) Number(kMessageFont, g_SaveData.m_Money[s], 352.0f, 382.0f);
    DrawFontText(kShopFont, SHOP_EXIT_LABEL, 776, 380, kPriority, kWhite);
}

void cShopManager::DrawEnter() {
    DrawPanels();
    // The rows and money appear from frame 50 of entering, while the panels are still arriving.
    if (m_PhaseFrames >= kEnterTextFrame) DrawRowsAndMoney();
}

void cShopManager::DrawMain() {
    DrawPanels();
    if (m_Cursor == SHOP_EXIT_ROW) Sprite(SPR_SHOP_1, 4, 724.0f, 377.0f);
    else if (m_Cursor <= m_LastRow) Sprite(SPR_SHOP_1, 3, 374.0f, 118.0f + 48.0f * static_cast<float>(m_Cursor));
    DrawRowsAndMoney();
}

void cShopManager::DrawLeave() {
    // Leaving moves the pieces without clamping, so they slide off screen.
    m_LeftPanelX -= 20.0f;
    m_RightPanelX += 20.0f;
    m_TopPanelY -= 20.0f;
    if (m_PhaseFrames >= 1) {
        m_SignX = 963.0f;
        m_SwingVelocity += 200;
        // The sign falls faster each frame, up to half a turn by the header's scale.
        m_SignAngle = std::min(32768, m_SignAngle + m_SwingVelocity);
        m_RightFigureX += 15.0f;
        m_LeftFigureX -= 15.0f;
        m_BottomPanelY += 17.0f;
    }
    DrawPiecesAt();
}

void DrawShopItemName(int item, float y) {
    if (const char16_t* name = ShopItemName(item))
        DrawFontText(kShopFont, name, 460, static_cast<int>(y), kPriority, kWhite);
}

// Calls whichever draw phase is bound on the shared instance.
void DrawShop() { (g_ShopManager.*g_ShopManager.m_Draw)(); }

void InstallShopHooks() {
    // Open does not read the door position, so writing it after Open is enough for ApplyItem and
    // UpdateLeave, which do read it.
    g_StageHooks.m_ShopOpen = [](int shopId, float doorX, float doorY) {
        cShopManager& s = g_ShopManager;
        s.m_ShopId = shopId;
        s.Open();
        s.m_DoorX = doorX;
        s.m_DoorY = doorY;
        g_StageHooks.m_ShopFrames = 0;
    };
    // The owners count the phase's frames in the hooks' counter; the shop keeps its own copy.
    g_StageHooks.m_ShopUpdate = [] {
        cShopManager& s = g_ShopManager;
        // Copied in and out so that a phase switch that resets m_PhaseFrames also resets the
        // owner's counter.
        s.m_PhaseFrames = g_StageHooks.m_ShopFrames;
        (s.*s.m_Update)();
        g_StageHooks.m_ShopFrames = s.m_PhaseFrames;
    };
    g_StageHooks.m_ShopDraw = DrawShop;
    g_StageHooks.m_ShopVisitReset = [] {
        // Clearing all three entries makes the next Open of shop 1 roll again.
        for (int& kind : g_ShopManager.m_RandomStock) kind = 0;
    };
}
