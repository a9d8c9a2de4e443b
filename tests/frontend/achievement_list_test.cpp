// The achievements as the list screen sees them: the progress checks at each world's size, the
// kept rules (32 from the six all-stages achievements, 20 and 22 never), then the list screen
// entered directly: its views, texts, pages, cursor, input and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "frontend/AchievementList.h"
#include "frontend/Title.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageScene.h"
#include "TitleDriver.h"

namespace {

// Stages counted for the all-stages and the all-fragments achievements, by world.
constexpr int kClearStages[7] = {0, 6, 7, 7, 10, 9, 8};
constexpr int kFragmentStages[7] = {0, 6, 7, 6, 10, 9, 8};

void ResetRecords() {
    std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
    std::memset(g_SaveData.m_StageClears, 0, sizeof g_SaveData.m_StageClears);
    std::memset(g_SaveData.m_StageClearsB, 0, sizeof g_SaveData.m_StageClearsB);
    std::memset(g_SaveData.m_Fragments, 0, sizeof g_SaveData.m_Fragments);
    g_StageScene.m_Notice = stStageNotice{};
}

// Clears `count` stages of the world's range (from stage 1) in the slot.
void ClearStages(int slot, int world, int count) {
    for (int i = 1; i <= count; ++i) WriteStageCell(g_SaveData.m_StageClears[slot], world, i, 1);
}
// Sets `count` fragment flags of the world's range, stage by stage, in the slot.
void TakeFragments(int slot, int world, int count) {
    for (int i = 1; i <= kFragmentStages[world] && count > 0; ++i)
        for (int k = 0; k < 3 && count > 0; ++k, --count) *FragmentCell(g_SaveData.m_Fragments[slot], world, i, k) = 1;
}

// ---- The progress checks at each world's size ---------------------------------------------

struct stSizeCase {
    int world;
    bool fragments;  // the all-fragments check, else the all-stages one
    int missing;     // records short of the world's size in the current slot
    bool unlocked;
};

class AchievementSize : public ::testing::TestWithParam<stSizeCase> {
protected:
    void SetUp() override {
        ResetRecords();
        g_SaveData.m_Slot = 1;
    }
};

// The other slots hold the whole world every time: only the current slot's records count.
TEST_P(AchievementSize, UnlocksAtTheWorldsSizeInTheCurrentSlotOnly) {
    const stSizeCase& c = GetParam();
    const int needed = c.fragments ? 3 * kFragmentStages[c.world] : kClearStages[c.world];
    for (int other : {0, 2}) {
        ClearStages(other, c.world, kClearStages[c.world]);
        TakeFragments(other, c.world, 3 * kFragmentStages[c.world]);
    }
    // Records outside the counted range never make up for a missing one: stage 0, and for
    // world 3's fragments, stage 7.
    WriteStageCell(g_SaveData.m_StageClears[1], c.world, 0, 1);
    for (int k = 0; k < 3; ++k) {
        *FragmentCell(g_SaveData.m_Fragments[1], c.world, 0, k) = 1;
        if (c.world == 3) *FragmentCell(g_SaveData.m_Fragments[1], 3, 7, k) = 1;
    }
    if (c.fragments) {
        TakeFragments(1, c.world, needed - c.missing);
        CheckStarFragmentAchievements();
    } else {
        ClearStages(1, c.world, needed - c.missing);
        CheckWorldClearAchievements();
    }
    const int id = 4 * c.world + (c.fragments ? 1 : 3);
    EXPECT_EQ(g_AchievementFlags[id], c.unlocked ? 1 : 0);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, c.unlocked ? 1 : 0);
    // The other check leaves this world's other achievement alone.
    EXPECT_EQ(g_AchievementFlags[4 * c.world + (c.fragments ? 3 : 1)], 0);
}

std::vector<stSizeCase> SizeCases() {
    std::vector<stSizeCase> cases;
    for (int w = 1; w <= 6; ++w)
        for (bool fragments : {false, true}) {
            cases.push_back({w, fragments, 1, false});
            cases.push_back({w, fragments, 0, true});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Worlds, AchievementSize, ::testing::ValuesIn(SizeCases()),
                         [](const ::testing::TestParamInfo<stSizeCase>& info) {
                             const stSizeCase& c = info.param;
                             return "World" + std::to_string(c.world) + (c.fragments ? "Fragments" : "Stages") +
                                    (c.missing ? "OneShort" : "Exact");
                         });

class AchievementRules : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecords();
        g_SaveData.m_Slot = 0;
    }
};

// Kept: 32 (the game cleared without the shop) also comes from the six all-stages
// achievements. World 3 last: its seventh stage brings 15 and 32 in one call, and the one
// banner left is the last unlock's, freshly started.
TEST_F(AchievementRules, WorldThreeLastBringsFifteenAndThirtyTwoWithOneBanner) {
    for (int id : {7, 11, 19, 23, 27}) g_AchievementFlags[id] = 1;
    ClearStages(0, 3, 6);
    CheckWorldClearAchievements();
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD3_ALL_STAGES], 0);
    EXPECT_EQ(g_AchievementFlags[ACH_CLEAR_NO_SHOP], 0);
    EXPECT_FALSE(g_StageScene.m_Notice.m_Active);

    g_StageScene.m_Notice.m_X = 400.0f;  // a banner half way through
    g_StageScene.m_Notice.m_Frames = 90;
    ClearStages(0, 3, 7);
    CheckWorldClearAchievements();
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD3_ALL_STAGES], 1);
    EXPECT_EQ(g_AchievementFlags[ACH_CLEAR_NO_SHOP], 1);
    const stStageNotice& n = g_StageScene.m_Notice;
    EXPECT_TRUE(n.m_Active);
    EXPECT_EQ(n.m_Kind, NOTICE_ACHIEVEMENT);
    EXPECT_EQ(n.m_X, -600.0f);
    EXPECT_EQ(n.m_Frames, 0);

    // Once in, nothing posts again.
    g_StageScene.m_Notice = stStageNotice{};
    CheckWorldClearAchievements();
    EXPECT_FALSE(g_StageScene.m_Notice.m_Active);
}

// Kept: no event unlocks 20 (world 5 cleared) or 22 (its boss without damage), so even a
// player with every record of every slot keeps them locked, and the list never hints at 21-23.
TEST_F(AchievementRules, TwentyAndTwentyTwoStayLockedAndTheirHintsHidden) {
    for (int s = 0; s < SAVE_SLOTS; ++s) {
        g_SaveData.m_Slot = s;
        for (int w = 1; w <= 6; ++w) {
            ClearStages(s, w, kClearStages[w]);
            TakeFragments(s, w, 3 * kFragmentStages[w]);
        }
        CheckWorldClearAchievements();
        CheckStarFragmentAchievements();
    }
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD5_CLEAR], 0);
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD5_BOSS_NO_DAMAGE], 0);
    EXPECT_EQ(g_AchievementFlags[ACH_ALL_STARS], 1);
    EXPECT_EQ(g_AchievementFlags[ACH_CLEAR_NO_SHOP], 1);

    g_AchievementList = stAchievementList{};
    RebuildAchievementList();
    EXPECT_EQ(g_AchievementList.m_ViewState[ACH_WORLD5_BOSS_NO_DAMAGE], ACH_VIEW_HIDDEN);
    EXPECT_EQ(g_AchievementList.m_ViewState[ACH_WORLD5_ALL_STARS], ACH_VIEW_UNLOCKED);
    const stAchievementCaption c = AchievementCaption(ACH_WORLD5_BOSS_NO_DAMAGE);
    EXPECT_EQ(std::u16string(c.m_Title), u"？？？");
    EXPECT_EQ(c.m_Body, nullptr);
}

// ---- The list screen ----------------------------------------------------------------------

class AchievementListTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        g_CharacterManager.CreatePools();
        ResetRecords();
        g_AchievementList = stAchievementList{};
        g_TotalPlaySeconds = 0;
        Release();
        g_TitleScreen.m_State = TITLE_ACHIEVEMENTS;
        g_TitleScreen.m_FrameCounter = 50;
    }
    void TearDown() override {
        for (auto& set : g_SpriteSets) set->m_Frames.clear();
        DestroySpriteSets();
    }
    static void Release() {
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        g_Input[0] = stInputState{};
    }
    // One update with the button's hold counter at `hold` (1: its first counted frame).
    static void Frame(int button, int hold = 1) {
        Release();
        g_ButtonHold[button] = hold;
        UpdateAchievementList();
        Release();
    }
    static int Entry() { return g_AchievementList.m_Page * ACH_LIST_STARS + g_AchievementList.m_Cursor; }
    static void Unlock(std::initializer_list<int> ids) {
        for (int id : ids) g_AchievementFlags[id] = 1;
    }
    // Stand-in frames so that draws from these sets are queued.
    static void GiveFrames(std::initializer_list<int> slots) {
        for (int slot : slots) g_SpriteSets[slot]->m_Frames.push_back(cSetImage::Cached(1));
    }
    static std::vector<const stDrawRequest*> DrawsOf(int slot) {
        std::vector<const stDrawRequest*> found;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[slot].get()) found.push_back(&r);
        return found;
    }
};

// Each world's clear brings out the hints of that world's other entries (24 also those of the
// three whole-game entries); the clear itself and everything unlocked show as unlocked.
struct stHintCase {
    int clear;
    std::set<int> hinted;
};

class AchievementHints : public AchievementListTest, public ::testing::WithParamInterface<stHintCase> {};

TEST_P(AchievementHints, AWorldsClearShowsTheHintsOfItsEntries) {
    const stHintCase& c = GetParam();
    Unlock({c.clear, ACH_FIRST_MAGIC});
    RebuildAchievementList();
    for (int i = 0; i < ACH_COUNT; ++i) {
        SCOPED_TRACE(i);
        const int expected = i == c.clear || i == ACH_FIRST_MAGIC ? ACH_VIEW_UNLOCKED
                             : c.hinted.count(i)                 ? ACH_VIEW_HINT
                                                                 : ACH_VIEW_HIDDEN;
        EXPECT_EQ(g_AchievementList.m_ViewState[i], expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, AchievementHints,
                         ::testing::Values(stHintCase{4, {5, 6, 7}}, stHintCase{8, {9, 10, 11}},
                                           stHintCase{12, {13, 14, 15}}, stHintCase{16, {17, 18, 19}},
                                           stHintCase{20, {21, 22, 23}}, stHintCase{24, {25, 26, 27, 30, 31, 32}},
                                           stHintCase{28, {}}),
                         [](const ::testing::TestParamInfo<stHintCase>& info) {
                             return "Clear" + std::to_string(info.param.clear);
                         });

TEST_F(AchievementListTest, RebuildStartsOnTheFirstStarAndNeverLowersAView) {
    g_AchievementList.m_Cursor = 5;
    g_AchievementList.m_Page = 2;
    g_AchievementList.m_FadeAlpha = 200;
    g_AchievementList.m_ViewState[40] = ACH_VIEW_HINT;  // set before: kept
    Unlock({ACH_WORLD1_CLEAR});
    RebuildAchievementList();
    EXPECT_EQ(g_AchievementList.m_Cursor, 0);
    EXPECT_EQ(g_AchievementList.m_Page, 0);
    EXPECT_EQ(g_AchievementList.m_FadeAlpha, 0);
    g_AchievementFlags[ACH_WORLD1_CLEAR] = 0;
    RebuildAchievementList();
    EXPECT_EQ(g_AchievementList.m_ViewState[40], ACH_VIEW_HINT);
    EXPECT_EQ(g_AchievementList.m_ViewState[ACH_WORLD1_ALL_STARS], ACH_VIEW_HINT);
}

// Entries 0-32 have a title and two lines; the hints are those of the locked entries that can
// show one, and none of 0-4, 8, 12, 16, 20, 24, 28 and 29.
TEST_F(AchievementListTest, TextsOfEntriesZeroToThirtyTwo) {
    ASSERT_EQ(std::size(ACHIEVEMENT_TEXTS), 33u);
    const std::set<int> noHint = {0, 1, 2, 3, 4, 8, 12, 16, 20, 24, 28, 29};
    for (int i = 0; i < ACH_TEXT_COUNT; ++i) {
        SCOPED_TRACE(i);
        const stAchievementText& t = ACHIEVEMENT_TEXTS[i];
        ASSERT_NE(t.m_Title, nullptr);
        ASSERT_NE(t.m_Text, nullptr);
        EXPECT_FALSE(std::u16string(t.m_Title).empty());
        EXPECT_EQ(std::u16string(t.m_Text).find(u'\n') != std::u16string::npos, true);
        EXPECT_EQ(t.m_Hint == nullptr, noHint.count(i) == 1);
    }
    EXPECT_EQ(std::u16string(ACHIEVEMENT_TEXTS[0].m_Title), u"はじめて☆マジック");
    EXPECT_EQ(std::u16string(ACHIEVEMENT_TEXTS[32].m_Title), u"０円かりそちゃん");
    EXPECT_EQ(std::u16string(ACHIEVEMENT_TEXTS[29].m_Text),
              u"お店で合計10000コイン以上の買い物をしました。\n店員さん「まいどおおきに～♪」");
    EXPECT_EQ(std::u16string(ACHIEVEMENT_TEXTS[18].m_Hint), u"4Wボスヒツジさんをノーダメージで\n倒せるでしょうか！」");
}

// What the entry shows: its texts when unlocked, "？？？" and the hint when the hint is out and
// there is one, "？？？" alone otherwise; unlocked entries past 32 have an empty title.
TEST_F(AchievementListTest, CaptionFollowsTheFlagAndTheView) {
    struct stCase {
        int entry;
        bool unlocked;
        int view;
        const char16_t* title;
        const char16_t* body;
        int titleX;
    };
    const stCase cases[] = {
        {7, true, ACH_VIEW_UNLOCKED, ACHIEVEMENT_TEXTS[7].m_Title, ACHIEVEMENT_TEXTS[7].m_Text, 470},
        // The flag decides, not the view: an entry unlocked since the last rebuild shows its texts.
        {7, true, ACH_VIEW_HIDDEN, ACHIEVEMENT_TEXTS[7].m_Title, ACHIEVEMENT_TEXTS[7].m_Text, 470},
        {7, false, ACH_VIEW_HINT, u"？？？", ACHIEVEMENT_TEXTS[7].m_Hint, 590},
        {7, false, ACH_VIEW_HIDDEN, u"？？？", nullptr, 590},
        {8, false, ACH_VIEW_HINT, u"？？？", nullptr, 590},  // no hint to show
        {40, true, ACH_VIEW_UNLOCKED, u"", nullptr, 470},
        {40, false, ACH_VIEW_HINT, u"？？？", nullptr, 590},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.entry);
        g_AchievementFlags[c.entry] = c.unlocked ? 1 : 0;
        g_AchievementList.m_ViewState[c.entry] = c.view;
        const stAchievementCaption got = AchievementCaption(c.entry);
        EXPECT_EQ(std::u16string(got.m_Title), std::u16string(c.title));
        EXPECT_EQ(got.m_Body ? std::u16string(got.m_Body) : u"-", c.body ? std::u16string(c.body) : u"-");
        EXPECT_EQ(got.m_TitleX, c.titleX);
    }
}

// Without a page achievement there is one page: Change, Right past the last star and Left
// before the first all stay on it.
TEST_F(AchievementListTest, WithoutPageAchievementsEverythingStaysOnPageOne) {
    Frame(BTN_CHANGE);
    EXPECT_EQ(g_AchievementList.m_Page, 0);
    EXPECT_EQ(g_AchievementList.m_PageCount, 0);
    Frame(BTN_LEFT);
    EXPECT_EQ(Entry(), 0);
    for (int i = 0; i < 7; ++i) Frame(BTN_RIGHT);
    EXPECT_EQ(Entry(), 7);
    Frame(BTN_RIGHT);
    EXPECT_EQ(Entry(), 0);
    // The indicator reads 1 / 1.
    GiveFrames({SPR_COLLECTION_BASE});
    g_DrawQueue.clear();
    DrawAchievementList();
    int ones = 0;
    for (const stDrawRequest* r : DrawsOf(SPR_COLLECTION_BASE))
        if (r->m_Destination.y == 114.0f && r->m_Source.x == 14.0f && r->m_Source.y == 720.0f) ++ones;
    EXPECT_EQ(ones, 2);
}

// 8, 16 and 24 open pages 2, 3 and 4 (the highest applies); the count follows at the next
// update and Change steps through the pages and round.
TEST_F(AchievementListTest, PageAchievementsOpenPages) {
    struct stCase {
        std::initializer_list<int> unlocked;
        int pages;
    };
    for (const stCase& c : {stCase{{8}, 2}, stCase{{16}, 3}, stCase{{8, 24}, 4}, stCase{{24, 16, 8}, 4}}) {
        g_AchievementList = stAchievementList{};
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        Unlock(c.unlocked);
        std::vector<int> pages;
        for (int i = 0; i < c.pages; ++i) {
            Frame(BTN_CHANGE);
            pages.push_back(g_AchievementList.m_Page);
        }
        EXPECT_EQ(g_AchievementList.m_PageCount, c.pages);
        std::vector<int> expected;
        for (int i = 1; i < c.pages; ++i) expected.push_back(i);
        expected.push_back(0);
        EXPECT_EQ(pages, expected);
    }
    // The count is kept when the flags are not there (a list entered again keeps its pages).
    std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
    Frame(BTN_LEFT);
    EXPECT_EQ(g_AchievementList.m_PageCount, 4);
}

// With all four pages the cursor runs round through entries 0-31; 32 and above are never
// selected.
TEST_F(AchievementListTest, TheCursorRunsOverFourPagesAndNeverReachesThirtyTwo) {
    Unlock({24});
    Frame(BTN_LEFT);
    EXPECT_EQ(Entry(), 31);
    EXPECT_EQ(g_AchievementList.m_Cursor, 7);
    std::set<int> seen;
    for (int i = 0; i < 64; ++i) {
        Frame(BTN_RIGHT);
        seen.insert(Entry());
    }
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(*seen.rbegin(), 31);
    Frame(BTN_RIGHT);
    EXPECT_EQ(Entry(), 0);
}

// Holding Right moves on its first counted frame, then every 8 frames from the 10th on (so at
// 16, 24, ...); Right wins over Left in one frame.
TEST_F(AchievementListTest, HoldingADirectionRepeats) {
    Unlock({24});
    std::vector<int> movedAt;
    for (int hold = 1; hold <= 40; ++hold) {
        const int before = Entry();
        Frame(BTN_RIGHT, hold);
        if (Entry() != before) movedAt.push_back(hold);
    }
    EXPECT_EQ(movedAt, (std::vector<int>{1, 16, 24, 32, 40}));

    const int before = Entry();
    g_ButtonHold[BTN_RIGHT] = 1;
    g_ButtonHold[BTN_LEFT] = 1;
    UpdateAchievementList();
    EXPECT_EQ(Entry(), before + 1);
}

// Decide or Cancel pressed this frame (not the hold counter) goes back to the main menu.
TEST_F(AchievementListTest, DecideOrCancelPressedLeavesToTheMenu) {
    for (int button : {BTN_DECIDE, BTN_CANCEL}) {
        g_TitleScreen.m_State = TITLE_ACHIEVEMENTS;
        g_TitleScreen.m_FrameCounter = 50;
        g_ButtonHold[button] = 1;  // the hold counter alone does nothing
        UpdateAchievementList();
        EXPECT_EQ(g_TitleScreen.m_State, TITLE_ACHIEVEMENTS);
        Release();
        g_Input[0].m_Pressed = 1u << button;
        UpdateAchievementList();
        EXPECT_EQ(g_TitleScreen.m_State, TITLE_MENU);
        EXPECT_EQ(g_TitleScreen.m_FrameCounter, 0);
        Release();
    }
}

// The page's stars show their entries' views as rows of the star sheet at their places; the
// rings follow the cursor and turn every drawn frame.
TEST_F(AchievementListTest, StarsShowTheViewsOfThePage) {
    GiveFrames({SPR_COLLECTION_STAR, SPR_COLLECTION_BASE, SPR_COLLECTION_BG});
    Unlock({8, 9});
    RebuildAchievementList();  // 9 unlocked, 10 and 11 hinted, 8 unlocked
    Frame(BTN_CHANGE);         // page 2: entries 8-15
    Frame(BTN_RIGHT);
    Frame(BTN_RIGHT);
    Frame(BTN_RIGHT);  // star 3
    g_DrawQueue.clear();
    DrawAchievementList();
    const auto stars = DrawsOf(SPR_COLLECTION_STAR);
    ASSERT_EQ(stars.size(), 8u);
    const float rows[8] = {320, 320, 160, 160, 0, 0, 0, 0};
    const float xs[8] = {119, 222, 372, 473, 651, 749, 900, 1004};
    const float sourceXs[8] = {0, 160, 320, 481, 639, 797, 958, 1116};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stars[k]->m_Source.y, rows[k]);
        EXPECT_EQ(stars[k]->m_Source.x, sourceXs[k]);
        EXPECT_EQ(stars[k]->m_Destination.x, xs[k]);
        EXPECT_EQ(stars[k]->m_Destination.h, 160.0f);
        EXPECT_EQ(stars[k]->m_Source.w, stars[k]->m_Destination.w);
        EXPECT_EQ(stars[k]->m_Priority, 33277);
    }
    std::vector<const stDrawRequest*> rings;
    for (const stDrawRequest* r : DrawsOf(SPR_COLLECTION_BASE))
        if (r->m_Priority == 33272) rings.push_back(r);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0]->m_Destination.x, 473.0f + 14.0f);
    EXPECT_EQ(rings[0]->m_Destination.y, 97.0f + 14.0f);
    EXPECT_EQ(rings[1]->m_Destination.x, 473.0f + 1.0f);
    EXPECT_EQ(rings[0]->m_Angle, 80);
    EXPECT_EQ(rings[1]->m_Angle, 65536 - 60);
    // The backdrops fade in 5 a drawn frame.
    const auto bg = DrawsOf(SPR_COLLECTION_BG);
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_EQ(stColor(bg[0]->m_Color).Alpha(), 5);
    EXPECT_EQ(bg[0]->m_Priority, 42767);
}

// The total play time in the panel's digits: pairs apart below 100 hours, closer and 10 px
// further left from 100 hours on.
TEST_F(AchievementListTest, PlayTimeDigits) {
    GiveFrames({SPR_COLLECTION_BASE});
    struct stCase {
        int seconds;
        std::vector<int> digits;
        std::vector<float> xs;
    };
    const stCase cases[] = {
        {3723, {0, 1, 0, 2, 0, 3}, {244, 260, 306, 322, 363, 379}},
        {99 * 3600 + 59 * 60 + 59, {9, 9, 5, 9, 5, 9}, {244, 260, 306, 322, 363, 379}},
        {123 * 3600 + 4 * 60 + 5, {1, 2, 3, 0, 4, 0, 5}, {234, 250, 266, 296, 312, 342, 358}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        g_TotalPlaySeconds = c.seconds;
        g_DrawQueue.clear();
        DrawAchievementList();
        std::vector<int> digits;
        std::vector<float> xs;
        for (const stDrawRequest* r : DrawsOf(SPR_COLLECTION_BASE))
            if (r->m_Destination.y == 110.0f) {
                digits.push_back(static_cast<int>(r->m_Source.x) / 14);
                xs.push_back(r->m_Destination.x);
            }
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(xs, c.xs);
    }
}

}  // namespace

// ---- Through the title ----------------------------------------------------------------------

namespace {

// Menu item 4 (which the cursor never takes) opens the list as title state 3; the title runs
// and draws it until Cancel brings the menu back.
TEST(AchievementListOnTheTitle, TheTitleRunsAndDrawsTheList) {
    testsupport::GameHarness harness;
    titletest::SkipFirstRun(harness);
    titletest::TitleDriver driver;
    int state = -99, cursor = -1, fade = -1, after = -99;
    driver
        .Then(
            [] {
                g_AchievementList.m_Cursor = 5;
                g_TitleScreen.m_MenuCursor = TITLE_ITEM_ACHIEVEMENTS;
            },
            titletest::MenuReady())
        .Tap(titletest::KEY_DECIDE, nullptr, titletest::PRESS)
        .Tap(titletest::KEY_RIGHT, titletest::InState(TITLE_ACHIEVEMENTS))
        .Then([&] {
            state = g_TitleScreen.m_State;
            cursor = g_AchievementList.m_Cursor;
            fade = g_AchievementList.m_FadeAlpha;
        })
        .Tap(titletest::KEY_CANCEL, nullptr, titletest::PRESS)
        .Then([&] { after = g_TitleScreen.m_State; });
    driver.Install(harness);
    harness.Run(300);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(state, TITLE_ACHIEVEMENTS);
    EXPECT_EQ(cursor, 1);  // rebuilt on entry, then one step right
    EXPECT_GT(fade, 0);
    EXPECT_EQ(after, TITLE_MENU);
}

}  // namespace
