/*
 * Runs the achievement list screen of the title menu: a page of eight stars per screen, each drawn
 * in the row of the star sheet that its view state picks, with a caption for the star under the
 * cursor. RebuildAchievementList sets up the view states and resets cursor, page and fade; each
 * frame UpdateAchievementList handles input and DrawAchievementList draws. Draw stores the
 * cursor's ring position in g_AchievementList, and DrawSparkle reads it from there, so the sparkle
 * uses the position set in the same frame. All screen state lives in g_AchievementList and is read
 * from the save's achievement flags.
 */
#include "frontend/AchievementList.h"

#include <cstdio>

#include "core/FrameLoop.h"
#include "core/SaveGlobal.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Angle.h"
#include "framework/util/Random.h"
#include "frontend/Title.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"

stAchievementList g_AchievementList;

// Indexed by achievement id. An entry whose hint is nullptr never shows a hint, so its locked
// caption is only the unknown title.
const stAchievementText ACHIEVEMENT_TEXTS[ACH_TEXT_COUNT] = {
    // 0
    {u"はじめて☆マジック",
     u"はじめて魔法をゲット！\nかりそ「新しい魔法との出会いもあるかしら」",
     nullptr},
    // 1
    {u"はじめて☆クリア",
     u"はじめてのステージクリア！\nひな「次はどんなところかな～」",
     nullptr},
    // 2
    {u"はじめて☆ショッピング",
     u"はじめておかいものをした！\n店員「見かけたら寄ってってな～」",
     nullptr},
    // 3
    {u"はじめて☆スター",
     u"はじめての星のかけらゲット\nあすか「なにかいいことあるのかな？」",
     nullptr},
    // 4
    {u"浜辺を越えて",
     u"1Wをクリア！\nマリン「いってらっしゃ～い」",
     nullptr},
    // 5
    {u"星降る砂浜",
     u"1Wの星のかけらを全部ゲット\n椿姫「探索お疲れ様です。」",
     u"1Wの星のかけらを探しましょう♪」"},
    // 6
    {u"完全勝利！～マリン～",
     u"1Wボス・マリンをノーダメージでクリア\nかりそ「パラソル、便利ね♪」",
     u"1Wボスをノーダメージで倒せるでしょうか！」"},
    // 7
    {u"夢見が浜探検隊",
     u"1W全ステージをクリア！\nひな「綺麗な浜辺だよね～。」",
     u"1Wの隠しステージ、見つけられるかしら。」"},
    // 8
    {u"珊瑚の森を越えて",
     u"2Wをクリア！\nかりそ「綺麗なところだったな～」",
     nullptr},
    // 9
    {u"キラキラ星珊瑚",
     u"2Wの星のかけらを全部ゲット\nあすか「楽しいターザン乗り越えて～♪」",
     u"2Wの星のかけら、探してみましょう。」"},
    // 10
    {u"完全勝利！～アクア～",
     u"2Wボスをノーダメージでクリア\nアクア「くぅー！強すぎるぜー！」",
     u"2Wボスをノーダメージで倒せるでしょうか！」"},
    // 11
    {u"虹珊瑚の森、踏破！",
     u"2W全ステージをクリア！\n椿姫「虹珊瑚の森、完全制覇ですね。」",
     u"2Wの隠しステージ、見つけられるかしら。」"},
    // 12
    {u"海底火山を越えて",
     u"3Wをクリア！\nかりそ「ふぅ。冷たいお茶が飲みたいわ。」",
     nullptr},
    // 13
    {u"アツアツ星のかけら",
     u"3Wの星のかけらを全部ゲット\nひな「お星様もほかほかあったかそう～」",
     u"3Wの星のかけら、探してみましょう。」"},
    // 14
    {u"完全勝利！二人の師匠",
     u"3Wボスをノーダメージでクリア\nアクア＆マリン「お師匠様～」",
     u"3Wボスをノーダメージで倒せるでしょうか！」"},
    // 15
    {u"洞窟探検マスター",
     u"3W全ステージをクリア！\nあすか「ボール、活躍したかな～！」",
     u"3Wの隠しステージ、見つけられるかしら。」"},
    // 16
    {u"迷いの夢を越えて",
     u"4Wをクリア！\nシーラ「お楽しみいただけましたか？」",
     nullptr},
    // 17
    {u"星くずドリーム",
     u"4Wの星のかけらを全部ゲット\nかりそ「もって帰ってこられたのかしら…」",
     u"4Wの星のかけら、探してみましょう。」"},
    // 18
    {u"完全勝利！～夢のヒツジ～",
     u"4Wボスをノーダメージでクリア\nひな「え？おっきなひつじさん？見たかったな～」",
     u"4Wボスヒツジさんをノーダメージで\n倒せるでしょうか！」"},
    // 19
    {u"もう夢の世界はこりごり？",
     u"4W全ステージをクリア！\nかりそ「イジワルな夢だったわ…」",
     u"4Wの全部のステージ、見つけられるかしら。」"},
    // 20
    {u"銀氷の庭園を越えて",
     u"5Wをクリア！\n椿姫「冷たい水…恐ろしいです」",
     nullptr},
    // 21
    {u"雪と氷とキラキラと",
     u"5Wの星のかけらを全部ゲット\nひな「雪だるまさんに飾りたいね♪」",
     u"5Wの星のかけら、探してみましょう。」"},
    // 22
    {u"完全勝利！～ラムダ～",
     u"5Wボスをノーダメージでクリア\nラムダ「素晴らしい強さだ。また手合わせ願いたいものだな」",
     u"5Wボスをノーダメージで倒せるでしょうか！」"},
    // 23
    {u"庭園は私のもの",
     u"5W全ステージをクリア！\nかりそ「綺麗なところだったな～。ちょっと寒かったけど。」",
     u"5Wの全部のステージ、見つけられるかしら。」"},
    // 24
    {u"ハッピーエンド！",
     u"6Wをクリア！\nシーラ「かりそさんが来てくれてよかったですわ！」",
     nullptr},
    // 25
    {u"星くず降るお城",
     u"6Wの星のかけらを全部ゲット\nひな「ほんとにこのお城、あったんだ…。なんだか嬉しいな。」",
     u"6Wの星のかけら、探してみましょう。」"},
    // 26
    {u"完全勝利！～ヴィアシーラ～",
     u"6Wボスをノーダメージでクリア\nシーラ「ああ…ほんとにお強い…」",
     u"6Wボスをノーダメージで倒せるでしょうか！」"},
    // 27
    {u"ヴィアマリーノ城観光大使",
     u"6W全ステージをクリア！\n椿姫「私も隅々まで見てみたいです」",
     u"6Wの隠しステージ、見つけられるかしら。」"},
    // 28
    {u"ねばーぎぶあっぷ！",
     u"100回リトライ！\nあすか「ナイスガッツ！かりそちゃん！」",
     nullptr},
    // 29
    {u"金の常連さん",
     u"お店で合計10000コイン以上の買い物をしました。\n店員さん「まいどおおきに～♪」",
     nullptr},
    // 30
    {u"いのちだいじにっ！",
     u"クリアまで２０ミスいない\nひな「慎重にしんちょうに～。」",
     u"ニューゲームから6Wクリアまで20ミス以内で\nクリアできるでしょうか！"},
    // 31
    {u"疾風のかりそ",
     u"クリアまで120分いない\nシーラ「あらかりそさん！お早いお着きで」",
     u"ニューゲームからクリアまで120分以内で\nクリアできるでしょうか！"},
    // 32
    {u"０円かりそちゃん",
     u"お店を使わずに6Wまでをクリア！\nかりそ「いもようかんが恋しいなあ…」",
     u"ニューゲームから6Wまで\nお店を使わずにクリアできるでしょうか！"},
};

namespace {

constexpr uint16_t kBackdropPriority = 42767;
constexpr uint16_t kBasePriority = 42567;
constexpr uint16_t kTextPriority = 33267;
constexpr uint16_t kRingPriority = 33272;
constexpr uint16_t kStarPriority = 33277;
constexpr int kRing1Step = 80;
constexpr int kRing2Step = -60;
constexpr int kFadeStep = 5;
constexpr int kSparkleKind = 202;
constexpr int kSparkleEvery = 9;
constexpr int kRepeatFrom = 10;  // holding a direction repeats from this counted frame on
constexpr int kRepeatEvery = 8;
constexpr const char16_t* kUnknownTitle = u"？？？";
constexpr int kUnlockedTitleX = 470;
constexpr int kUnknownTitleX = 590;

// Each star of a page: its column of the star sheet, its width, where it stands and where
// the cursor rings go when it is selected.
struct stStarPlace {
    // Source x and width select the star's column of the sheet; the source row comes from the view
    // state. Only the first star has cursor coordinates that differ from its place.
    int m_SourceX, m_Width, m_X, m_Y, m_CursorX, m_CursorY;
};
constexpr stStarPlace kStars[ACH_LIST_STARS] = {
    {0, 160, 119, 317, 123, 324},   {160, 160, 222, 206, 222, 206}, {320, 161, 372, 226, 372, 226},
    {481, 158, 473, 97, 473, 97},   {639, 158, 651, 98, 651, 98},   {797, 161, 749, 227, 749, 227},
    {958, 158, 900, 206, 900, 206}, {1116, 159, 1004, 317, 1004, 317},
};

// The hints a world's clear brings out: entries first..last once `clear` is unlocked.
struct stHintGroup {
    int m_Clear, m_First, m_Last;
};
// Entries 30 to 32 are gated on the sixth world's clear, like that world's own hints 25 to 27.
constexpr stHintGroup kHintGroups[] = {
    {ACH_WORLD1_CLEAR, 5, 7},   {ACH_WORLD2_CLEAR, 9, 11},  {ACH_WORLD3_CLEAR, 13, 15},
    {ACH_WORLD4_CLEAR, 17, 19}, {ACH_WORLD5_CLEAR, 21, 23}, {ACH_WORLD6_CLEAR, 25, 27},
    {ACH_WORLD6_CLEAR, 30, 32},
};

// Out-of-range ids count as locked, so callers may pass page-derived ids beyond ACH_COUNT without
// reading past the flags.
bool Unlocked(int id) { return id >= 0 && id < ACH_COUNT && g_AchievementFlags[id] != 0; }

// The stored count stays 0 until the second world is cleared; display and forward wrapping still
// treat that as one page.
int ShownPageCount() { return g_AchievementList.m_PageCount > 0 ? g_AchievementList.m_PageCount : 1; }

// Only ever raises the count. With none of the three clears unlocked the stored value is left as
// it is, so a 0 stays 0.
void UpdatePageCount() {
    int& count = g_AchievementList.m_PageCount;
    if (Unlocked(ACH_WORLD6_CLEAR)) {
        count = ACH_LIST_MAX_PAGES;
    } else if (Unlocked(ACH_WORLD4_CLEAR)) {
        count = 3;
    } else if (Unlocked(ACH_WORLD2_CLEAR)) {
        count = 2;
    }
}

// True on the first held frame, then on counted frames 16, 24, 32 and so on. 10 is not a multiple
// of 8, so the first repeat comes six frames after kRepeatFrom.
bool Repeats(int hold) { return hold == 1 || (hold >= kRepeatFrom && hold % kRepeatEvery == 0); }

void DrawBase(const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle = 0) {
    DrawImageSlotEx(SPR_COLLECTION_BASE, source, destination, priority, angle, 0.5f, 0.5f, stColor(0xFFFFFFFFu), 0);
}

// Digit d of the base sheet's row of digits; any other character takes the cell after them.
stDrawRect BaseDigit(int d) {
    const float x = d >= 0 && d <= 9 ? 14.0f * d : 182.0f;
    return stDrawRect(x, 720, 14, 24);
}

void DrawSparkle() {
    const auto& l = g_AchievementList;
    // The modulus 65537 lets a reach 65536, which the % 65536u below wraps to 0. Each sparkle
    // takes two draws from the shared generator, which shifts every later draw in the game.
    const uint32_t a = (GetRandom() >> 1) % 65537u;
    const uint32_t r = GetRandom();
    const float x = static_cast<float>(l.m_CursorX) + 75.0f + 70.0f * SIN_TABLE[(a + 0x4000) % 65536u];
    const float y = static_cast<float>(l.m_CursorY) + 72.0f + 70.0f * SIN_TABLE[a % 65536u];
    // r % 100000001 is 0 to 100000000, so the scale runs from 0.1 up to exactly 1.0.
    const float scale = static_cast<float>(r % 100000001u) / 100000000.0f * 0.9f + 0.1f;
    g_CharacterManager.CreateEffect(x, y, kSparkleKind, 1.0f, static_cast<int>(a), 0, 200, -5, scale, 0.0f, 0);
}

void DrawPlayTime() {
    const int s = g_TotalPlaySeconds;
    char text[32];
    // Hours, minutes and seconds as two digits each. 101 hours (363600 s) gives "1010000", seven
    // characters, which threeHourDigits reports to the offset function.
    std::snprintf(text, sizeof text, "%02d%02d%02d", s / 3600, s % 3600 / 60, s % 60);
    const bool threeHourDigits = s / 3600 >= 100;
    for (int k = 0; text[k]; ++k) {
        const float x = static_cast<float>(244 + PlayTimeCharOffset(k, threeHourDigits, 55));
        DrawBase(BaseDigit(text[k] - '0'), stDrawRect(x, 110, 14, 24), kStarPriority);
    }
}

}  // namespace

stAchievementCaption AchievementCaption(int entry) {
    const bool known = entry >= 0 && entry < ACH_TEXT_COUNT;
    // Unlocked uses ACH_COUNT while known uses ACH_TEXT_COUNT; an unlocked id with no text gets an
    // empty title and no body.
    if (Unlocked(entry))
        return {known ? ACHIEVEMENT_TEXTS[entry].m_Title : u"", known ? ACHIEVEMENT_TEXTS[entry].m_Text : nullptr,
                kUnlockedTitleX};
    const bool hint =
        known && ACHIEVEMENT_TEXTS[entry].m_Hint && g_AchievementList.m_ViewState[entry] == ACH_VIEW_HINT;
    return {kUnknownTitle, hint ? ACHIEVEMENT_TEXTS[entry].m_Hint : nullptr, kUnknownTitleX};
}

// Entries that are neither unlocked nor covered by an unlocked hint group keep the view state they
// already had.
void RebuildAchievementList() {
    auto& l = g_AchievementList;
    l.m_Cursor = 0;
    l.m_Page = 0;
    l.m_FadeAlpha = 0;
    for (int i = 0; i < ACH_COUNT; ++i) {
        if (Unlocked(i)) {
            l.m_ViewState[i] = ACH_VIEW_UNLOCKED;
            continue;
        }
        for (const stHintGroup& g : kHintGroups)
            if (i >= g.m_First && i <= g.m_Last && Unlocked(g.m_Clear)) l.m_ViewState[i] = ACH_VIEW_HINT;
    }
}

void MoveAchievementCursor(int d) {
    auto& l = g_AchievementList;
    l.m_Cursor += d;
    // Stepping past the last star wraps to the first star of the next page, and past the last
    // shown page back to page 0.
    if (l.m_Cursor > ACH_LIST_STARS - 1) {
        l.m_Cursor = 0;
        if (++l.m_Page >= ShownPageCount()) l.m_Page = 0;
    } else if (l.m_Cursor < 0) {
        // With no pages counted, stepping back stays on the first star of page 0 instead of
        // wrapping.
        if (l.m_PageCount == 0) {
            l.m_Cursor = 0;
            l.m_Page = 0;
        } else {
            l.m_Cursor = ACH_LIST_STARS - 1;
            if (--l.m_Page < 0) l.m_Page = l.m_PageCount - 1;
        }
    }
    // Played on every call, including the case where the cursor did not move.
    PlayMenuSound(g_Se_titlefocus);
}

void UpdateAchievementList() {
    auto& l = g_AchievementList;
    // Refreshed first so that this frame's page change sees a newly raised count.
    UpdatePageCount();
    ++l.m_FrameCounter;
    // Compares against the stored count, not the shown one: with a count of 0 the page goes from 0
    // to 1 and is reset to 0 at once.
    if (TitleHit(BTN_CHANGE) && ++l.m_Page >= l.m_PageCount) l.m_Page = 0;
    // Right wins when both directions repeat on the same frame.
    if (Repeats(g_ButtonHold[BTN_RIGHT])) {
        MoveAchievementCursor(1);
    } else if (Repeats(g_ButtonHold[BTN_LEFT])) {
        MoveAchievementCursor(-1);
    }
    if (TitlePressed(BTN_CANCEL) || TitlePressed(BTN_DECIDE)) {
        g_TitleScreen.m_State = TITLE_MENU;
        g_TitleScreen.m_FrameCounter = 0;
        PlayMenuSound(g_Se_menucancel);
    }
}

void DrawAchievementList() {
    auto& l = g_AchievementList;
    // Rises by 5 a frame and stops at 255, so a full fade-in from 0 takes 51 frames.
    l.m_FadeAlpha = l.m_FadeAlpha + kFadeStep > 255 ? 255 : l.m_FadeAlpha + kFadeStep;
    const stDrawRect screen(0, 0, 1280, 720);
    const stColor faded(l.m_FadeAlpha, 255, 255, 255);
    DrawImageSlot(SPR_COLLECTION_BG, screen, screen, kBackdropPriority, faded);
    DrawImageSlot(SPR_COLLECTION_BASE, screen, screen, kBasePriority, faded);

    const int entry = l.m_Page * ACH_LIST_STARS + l.m_Cursor;
    const stColor white(0xFFFFFFFFu);
    // The entry number shown is 1-based: page 1, star 3 reads 11.
    DrawFontNumber(1, entry + 1, 647, 377, kTextPriority, white);

    DrawBase(BaseDigit(l.m_Page + 1), stDrawRect(908, 114, 14, 24), kStarPriority);
    DrawBase(BaseDigit(ShownPageCount()), stDrawRect(968, 114, 14, 24), kStarPriority);

    for (int k = 0; k < ACH_LIST_STARS; ++k) {
        const stStarPlace& s = kStars[k];
        const int id = l.m_Page * ACH_LIST_STARS + k;
        const int view = id >= 0 && id < ACH_COUNT ? l.m_ViewState[id] : ACH_VIEW_HIDDEN;
        const float w = static_cast<float>(s.m_Width);
        // The view state picks the sheet row, 160 pixels per state.
        DrawImageSlot(SPR_COLLECTION_STAR, stDrawRect(static_cast<float>(s.m_SourceX), 160.0f * view, w, 160),
                      stDrawRect(static_cast<float>(s.m_X), static_cast<float>(s.m_Y), w, 160), kStarPriority, white);
    }

    // An out-of-range cursor falls back to the first star, so the ring position is always one from
    // the table.
    const stStarPlace& at = kStars[l.m_Cursor >= 0 && l.m_Cursor < ACH_LIST_STARS ? l.m_Cursor : 0];
    l.m_CursorX = at.m_CursorX;
    l.m_CursorY = at.m_CursorY;
    const float x = static_cast<float>(l.m_CursorX), y = static_cast<float>(l.m_CursorY);
    // 16-bit angles: kept within a turn so that the count never runs out.
    l.m_RingAngle1 = (l.m_RingAngle1 + kRing1Step) & 0xFFFF;
    l.m_RingAngle2 = (l.m_RingAngle2 + kRing2Step) & 0xFFFF;
    DrawBase(stDrawRect(297, 720, 132, 132), stDrawRect(x + 14, y + 14, 132, 132), kRingPriority, l.m_RingAngle1);
    DrawBase(stDrawRect(140, 720, 158, 158), stDrawRect(x + 1, y + 1, 158, 158), kRingPriority, l.m_RingAngle2);
    // m_FrameCounter advances in UpdateAchievementList, so sparkles appear only while updates run.
    if (l.m_FrameCounter % kSparkleEvery == 0) DrawSparkle();

    const stAchievementCaption caption = AchievementCaption(entry);
    DrawFontText(1, caption.m_Title, caption.m_TitleX, 447, kTextPriority, white);
    if (caption.m_Body) DrawFontText(0, caption.m_Body, 255, 532, kTextPriority, white);

    DrawPlayTime();
}
