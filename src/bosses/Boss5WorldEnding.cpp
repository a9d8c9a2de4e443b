// Lamdae's defeat: the wait in the boss-defeated sub-state, the results screen with the slot's
// clear time and statistics, the menu button's results post, the leave to the title; and his
// drawing, the results overlay included.
#include <algorithm>
#include <string_view>

#include "bosses/Boss5World.h"
#include "bosses/Boss5WorldKit.h"
#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"


using lamdaekit::CurrentSlot;
using lamdaekit::Heroine;

namespace {
// Runs Lamdae's defeat through three sub-states of m_State. The wait locks her, records the world
// reached and starts the wipes; the results state reads the clear time from the slot's play
// seconds; the leaving state wipes and saves to the title. Ending and Draw share the sub-state and
// the clear-time fields, and Draw overlays DrawResults once he is defeated and the state reaches
// results. The menu button posts a text that FormatResultsText builds by filling a fixed format
// with nine numbers through a bounded writer. Drawing picks a sprite set for each animation id and
// steps its frames from m_AnimTimer.
constexpr int ID_STAND = 0, ID_SLASH = 14, ID_STUNNED = 16;
constexpr int STATE_WAIT = 0, STATE_RESULTS = 1, STATE_LEAVING = 3;
constexpr uint16_t PRIORITY_RESULTS_BACK = 33252, PRIORITY_RESULTS = 33242, PRIORITY_STUN_STARS = 38767;

// The stage scene's frame counter restarts with each new state.
void ToStageState(int state) {
    g_StageScene.m_State = state;
    g_StageScene.m_StateFrames = 0;
}

// The three lines of the results text; each %d takes the next number.
constexpr std::u16string_view RESULTS_FORMAT_HEAD =
    u"【ぴもれたゲイル2】打開\u3000残かりそ：%d人\u3000総ぽて数：%d\u3000レベル：%d\u3000HP：%d\u3000"
    u"使ったお金：%d\u3000敵レベル：＋%d\n"
    u"クリアタイム：%d時間 %d分 %d秒\n"
    u" ";
constexpr std::u16string_view RESULTS_FORMAT_TAIL = u" #ぴもれたゲイル2";

// Appends to a buffer that keeps one place for the NUL and drops what does not fit.
struct stWideWriter {
    char16_t* out;
    size_t capacity;
    size_t length = 0;
    void Put(char16_t c) {
        // Writes only while one place is left for the NUL, so a capacity of 402 holds at most 401
        // characters; the rest is dropped without notice.
        if (length + 1 < capacity) out[length++] = c;
    }
    void Put(std::u16string_view s) {
        for (char16_t c : s) Put(c);
    }
    // The do-while writes 0 as a single digit; digits are gathered least significant first and put
    // out in reverse.
    void PutInt(int v) {
        char16_t digits[12];
        int n = 0;
        // Through a wider type: the most negative int has no positive counterpart.
        long long m = v;
        if (m < 0) {
            Put(u'-');
            m = -m;
        }
        do {
            digits[n++] = static_cast<char16_t>(u'0' + m % 10);
            m /= 10;
        } while (m > 0);
        while (n > 0) Put(digits[--n]);
    }
};

// Each number shown is held to what its places can show.
int Clamp(int v, int hi) { return std::clamp(v, 0, hi); }
}  // namespace

size_t FormatResultsText(char16_t* out, size_t capacity, const int (&values)[9], const char16_t* pageAddress) {
    // A zero capacity writes nothing, not even the NUL.
    if (capacity == 0) return 0;
    stWideWriter w{out, capacity};
    size_t next = 0;
    for (size_t i = 0; i < RESULTS_FORMAT_HEAD.size(); ++i) {
        // Each %d takes the next value, and any after the ninth would take 0; a % not followed by
        // d is copied as text.
        if (RESULTS_FORMAT_HEAD[i] == u'%' && i + 1 < RESULTS_FORMAT_HEAD.size() && RESULTS_FORMAT_HEAD[i + 1] == u'd') {
            w.PutInt(next < 9 ? values[next] : 0);
            ++next;
            ++i;
            continue;
        }
        w.Put(RESULTS_FORMAT_HEAD[i]);
    }
    // A null page address is skipped; the tail follows either way.
    if (pageAddress) w.Put(std::u16string_view(pageAddress));
    w.Put(RESULTS_FORMAT_TAIL);
    // length stays below capacity, so the NUL always fits.
    out[w.length] = u'\0';
    // The count returned leaves out the NUL.
    return w.length;
}

void Boss_5World::Ending() {
    cPlayer& her = Heroine();
    const int slot = CurrentSlot();
    switch (m_State) {
    case STATE_WAIT:
        // On the first call the stage moves to the boss scene, the world reached can only grow,
        // and she is locked.
        if (m_Timer <= 1) {
            ToStageState(STAGE_BOSS_SCENE);
            g_SaveData.m_WorldReached[slot] = std::max(g_SaveData.m_WorldReached[slot], g_WorldNo);
            her.m_AnimCounter = 0;
            her.m_Locked = 1;
        }
        // He turns left only when he is right of her; otherwise his facing is kept.
        if (m_PrevX > her.m_PrevX) m_Facing = ID_STAND + 1;
        // Her animation state is forced to 105 on every call of the wait.
        her.m_AnimState = her.m_PrevAnimState = 105;
        if (m_Timer == 60) g_WipeManager.WipeSet(7);
        if (m_Timer >= 140) {
            g_WipeManager.WipeSet(1);
            SetState(STATE_RESULTS);
        }
        break;
    case STATE_RESULTS:
        if (m_Timer == 1) {
            const int s = g_SaveData.m_PlaySeconds[slot];
            // For example, 7384 seconds gives 2 hours, then 184 seconds into the hour make 3
            // minutes and 4 seconds.
            m_ClearHours = s / 3600;
            m_ClearMinutes = (s % 3600) / 60;
            m_ClearSeconds = (s % 3600) % 60;
        }
        // The button counts only after 180 frames, and only on its first held frame, with a hold
        // count of 1.
        if (m_Timer >= 180 && g_ButtonHold[BTN_DECIDE] == 1) SetState(STATE_LEAVING);
        break;
    case STATE_LEAVING:
        if (m_Timer == 1) g_WipeManager.WipeSet(16);
        if (m_Timer >= 300) {
            ToStageState(STAGE_SAVE_AND_QUIT);
            g_StageScene.SaveAndQuitToTitle();
        }
        break;
    default:
        break;
    }
    // The post can be repeated during results and leaving, once per press.
    if (m_State >= STATE_RESULTS && (g_Input[0].m_Pressed & (1u << BTN_MENU)) != 0) PostResults();
}

void Boss_5World::PostResults() const {
    const int slot = CurrentSlot();
    const cPlayer& her = Heroine();
    // These follow the same order as the nine %d of the format.
    const int values[9] = {g_SaveData.m_Lives[slot],
                           g_SaveData.m_Misses[slot],
                           her.m_Level,
                           her.m_MaxHp,
                           g_SaveData.m_MoneySpent[slot],
                           g_SaveData.m_SlotValues[slot][21],
                           m_ClearHours,
                           m_ClearMinutes,
                           m_ClearSeconds};
    // Mended: the text was formatted without a bound into its 402 places; it is cut to fit.
    char16_t text[RESULTS_TEXT_CAPACITY];
    FormatResultsText(text, RESULTS_TEXT_CAPACITY, values, g_PostPageAddress.c_str());
    if (g_Se_secretmoon) static_cast<SoundPlayer::ISound*>(g_Se_secretmoon)->Play();
    // The sound plays even when no post handler is set.
    if (g_PostMessage) g_PostMessage(text);
}

// ---- drawing ----

namespace {
struct stPose {
    int set;
    int every;  // draws per frame step; 0 the pattern's frame stands
    int frames;
};

// Each pair of ids shares one set, the odd id being the left-facing one; any other id draws the
// standing set.
stPose PoseOf(int id) {
    switch (id) {
    case 2: case 3: return {SPR_LAMDAE_2, 8, 6};
    case 4: case 5: return {SPR_LAMDAE_4, 0, 1};
    case 6: case 7: return {SPR_LAMDAE_3, 8, 4};
    case 8: case 9: return {SPR_LAMDAE_5, 0, 2};
    case 10: case 11: return {SPR_LAMDAE_6, 4, 3};
    case 12: case 13: return {SPR_LAMDAE_7, 8, 4};
    case 14: case 15: return {SPR_LAMDAE_8, 0, 8};
    case 16: case 17: return {SPR_LAMDAE_9, 0, 1};
    default: return {SPR_LAMDAE_1, 8, 4};
    }
}

void DrawDigit(int digit, float x, float y, stColor colour) {
    DrawSprite(SpriteSetAt(SPR_SYS_225), digit, x, y, PRIORITY_RESULTS, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
}

// A clock value: the hundreds only above 99, then at least two digits.
void DrawClockValue(int v, float hundredsX, float y, stColor colour) {
    // Held to 0-999. For example, 7 draws 0 and 7 at +18 and +36, and 123 also draws 1 at
    // hundredsX.
    v = Clamp(v, 999);
    if (v > 99) DrawDigit(v / 100, hundredsX, y, colour);
    DrawDigit(v / 10 % 10, hundredsX + 18.0f, y, colour);
    DrawDigit(v % 10, hundredsX + 36.0f, y, colour);
}

// A count from x 1126 on, 20 px per digit, without leading zeros.
void DrawCount(int v, int maxDigits, float y, stColor colour) {
    // cap is 10 to the power maxDigits, so with five digits (cap 100000) a count tops out at
    // 99999.
    int cap = 1;
    for (int i = 0; i < maxDigits; ++i) cap *= 10;
    v = Clamp(v, cap - 1);
    int digits[10];
    int n = 0;
    do {
        digits[n++] = v % 10;
        v /= 10;
    } while (v > 0);
    // Left-aligned: 345 draws 3, 4 and 5 at 1126, 1146 and 1166.
    for (int i = 0; i < n; ++i) DrawDigit(digits[n - 1 - i], 1126.0f + 20.0f * static_cast<float>(i), y, colour);
}
}  // namespace

void Boss_5World::Draw() {
    const int id = m_Facing;
    // A new id restarts the frame timing.
    if (id != m_DrawnAnim) m_AnimTimer = 0;
    m_DrawnAnim = id;

    switch (id) {
    case 10: case 11: m_DrawOffsetX = 10.0f; m_DrawOffsetY = 3.0f; break;
    case 8: case 9: m_DrawOffsetY = 10.0f; break;
    // The slash is offset 60 toward the facing side, mirrored for id 15.
    case 15: m_DrawOffsetX = -60.0f; m_DrawOffsetY = -3.0f; break;
    case 14: m_DrawOffsetX = 60.0f; m_DrawOffsetY = -3.0f; break;
    case 2: case 3: m_DrawOffsetY = -2.0f; break;
    case 16: case 17: m_DrawOffsetY = -8.0f; break;
    case 12: case 13: m_DrawOffsetY = -12.0f; break;
    default: m_DrawOffsetX = m_DrawOffsetY = 0.0f; break;
    }
    if (m_BossState == BOSS_FIGHTING) DrawBossBar();

    const stPose pose = PoseOf(id);
    if (id == 8 || id == 9) {
        // The counter stands still here, so the wind-up reaches its second frame at once.
        if (m_AnimTimer % 6 == 0 && m_AnimFrame < 1) ++m_AnimFrame;
    } else if (id == ID_SLASH || id == ID_SLASH + 1) {
        ++m_AnimTimer;
        if (m_AnimFrame < 0 || m_AnimFrame > 7) m_AnimFrame = 0;
        // Eight slash frames, one every 5 draws, held on the last.
        if (m_AnimTimer % 5 == 0 && m_AnimFrame < 7) ++m_AnimFrame;
    } else if (id == ID_STUNNED || id == ID_STUNNED + 1) {
        m_AnimFrame = 0;
    } else {
        ++m_AnimTimer;
        if (m_AnimFrame < 0 || m_AnimFrame >= pose.frames) m_AnimFrame = 0;
        if (pose.every > 0 && m_AnimTimer % pose.every == 0)
            m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % pose.frames);
    }
    DrawImage(pose.set);
    // The slash returns to standing after 40 draws, set here in drawing rather than by the
    // pattern.
    if ((id == ID_SLASH || id == ID_SLASH + 1) && m_AnimTimer >= 40) m_Facing = ID_STAND + (id & 1);

    if (id == ID_STUNNED || id == ID_STUNNED + 1) {
        // The stunned counter advances after the image is drawn, stepping the four star frames
        // every 8 draws.
        ++m_AnimTimer;
        if (m_AnimTimer % 8 == 0) m_StarFrame = (m_StarFrame + 1) % 4;
        DrawSprite(SpriteSetAt(SPR_DOT_87), m_StarFrame, m_PrevX - g_Camera.m_X, m_PrevY - 30.0f - g_Camera.m_Y,
                   PRIORITY_STUN_STARS, 0, 0, 0.5f, 0.5f, 1.5f, 1.5f, stColor(0xff404040u), 1);
    }
    DrawAura();
    // m_State here is the ending's sub-state, so the overlay starts with the results state.
    if (m_BossState == BOSS_DEFEATED && m_State >= STATE_RESULTS) DrawResults();
}

void Boss_5World::DrawResults() {
    // The tint is forced to 64 on each draw; the results fade in by 2 alpha a draw and are fully
    // opaque after 128 draws.
    m_TintR = m_TintG = m_TintB = 64;
    DrawSprite(SpriteSetAt(SPR_SYS_224), 0, 0.0f, 0.0f, PRIORITY_RESULTS_BACK, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f,
               stColor(0xff404040u), 0);
    m_ResultAlpha = std::min(m_ResultAlpha + 2, 255);
    const stColor colour(m_ResultAlpha, m_TintR, m_TintG, m_TintB);
    DrawSprite(SpriteSetAt(SPR_SYS_224), 1, 925.0f, 0.0f, PRIORITY_RESULTS, 0, 0, 0.0f, 0.0f, 1.0f, 36.0f, colour, 0);
    DrawSprite(SpriteSetAt(SPR_SYS_224), 3, 927.0f, 360.0f, PRIORITY_RESULTS, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);

    // Mended: every number is held to the places its row has, so no digit frame past 9 is
    // asked for (a miss count of 100,000 drew frame 10 in the thousands place).
    DrawClockValue(m_ClearHours, 1082.0f, 451.0f, colour);
    DrawClockValue(m_ClearMinutes, 1149.0f, 451.0f, colour);
    DrawClockValue(m_ClearSeconds, 1202.0f, 451.0f, colour);

    const int slot = CurrentSlot();
    // Lives above 99 are drawn from 1106 so the ones digit ends at 1146; up to 99 they start at
    // 1126 like the other counts.
    const int lives = Clamp(g_SaveData.m_Lives[slot], 999);
    if (lives > 99) {
        DrawDigit(lives / 100, 1106.0f, 498.0f, colour);
        DrawDigit(lives / 10 % 10, 1126.0f, 498.0f, colour);
        DrawDigit(lives % 10, 1146.0f, 498.0f, colour);
    } else {
        DrawCount(lives, 2, 498.0f, colour);
    }
    DrawCount(g_SaveData.m_Misses[slot], 4, 543.0f, colour);
    DrawCount(g_SaveData.m_Money[slot], 5, 588.0f, colour);
    DrawCount(g_SaveData.m_MoneySpent[slot], 5, 633.0f, colour);
}
