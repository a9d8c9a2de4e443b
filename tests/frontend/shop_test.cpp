// The shop as the stage drives it: opening and its stock, shop 1's random magic, the three
// phases, the cursor, purchases and their effects, the clerk's voices and the leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "framework/util/Random.h"
#include "frontend/Shop.h"
#include "game/ObjectCreators.h"
#include "player/HeroKit.h"
#include "player/Player.h"
#include "stagecore/Achievements.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/StageSelect.h"

namespace {

// A draw that hands out k - 1 doubled, so the roll turns it back into kind k.
uint32_t DrawFor(int k) { return static_cast<uint32_t>(2 * (k - 1)); }

// Mirrors the roll's mapping from a draw to a kind: halve, take modulo 40, add 1. So DrawFor(k),
// which is 2 * (k - 1), comes back as k for every k in 1..40. For example 81 halves to 40, 40 % 40
// is 0, giving kind 1; 79 halves to 39, giving kind 40.
int RollOf(uint32_t draw) { return static_cast<int>((draw / 2) % 40) + 1; }

// The seven kinds that ShopTables' ExcludedKindsOfTheRoll finds excluded from the roll, written
// out here so seed searches can test a kind without the table.
bool Excluded(int k) { return k == 7 || k == 9 || k == 17 || k == 23 || k == 26 || k == 30 || k == 33; }

// RollRandomStock fills three entries in order. Each entry draws once; an excluded kind draws once
// more; a second excluded kind leaves the entry 0. So a run uses three to six draws, and `used`
// checks that count exactly, e.g. 4 when one entry rerolls.
TEST(ShopRandomStock, ScriptedDrawsGiveTheKindsWithOneRerollPerEntry) {
    struct Case {
        const char* what;
        std::vector<uint32_t> draws;
        int expected[3];
        size_t used;
    } cases[] = {
        {"three plain kinds", {DrawFor(1), DrawFor(40), DrawFor(20)}, {1, 40, 20}, 3},
        {"an excluded kind rolls once more", {DrawFor(7), DrawFor(8), DrawFor(2), DrawFor(3)}, {8, 2, 3}, 4},
        {"excluded twice leaves the entry empty", {DrawFor(9), DrawFor(33), DrawFor(5), DrawFor(6)}, {0, 5, 6}, 4},
        {"every entry excluded twice",
         {DrawFor(7), DrawFor(9), DrawFor(17), DrawFor(23), DrawFor(26), DrawFor(30)},
         {0, 0, 0},
         6},
        // Halved, then taken modulo 40: 81 / 2 = 40 is kind 1, the top bit is not lost.
        {"the draw is halved before the modulo", {81u, 0xFFFFFFFFu, 79u}, {1, RollOf(0xFFFFFFFFu), 40}, 3},
    };
    // Each case gets a fresh script and a fresh draw count, so the cases do not share draws.
    for (const Case& c : cases) {
        std::deque<uint32_t> script(c.draws.begin(), c.draws.end());
        size_t used = 0;
        // Entries start at -1, so an entry the roll never writes fails against any expected kind
        // or 0.
        int stock[3] = {-1, -1, -1};
        // The draw callback counts every call, including calls past the script's end, which return
        // 0. A roll that draws too often shows up in `used` instead of reading past the deque.
        RollRandomStock(stock, [&] {
            ++used;
            if (script.empty()) return 0u;
            const uint32_t v = script.front();
            script.pop_front();
            return v;
        });
        EXPECT_EQ(stock[0], c.expected[0]) << c.what;
        EXPECT_EQ(stock[1], c.expected[1]) << c.what;
        EXPECT_EQ(stock[2], c.expected[2]) << c.what;
        EXPECT_EQ(used, c.used) << c.what;
    }
}

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creators and pools must exist before any purchase, because bought magic spawns medal
        // objects into m_StageObjects. InstallShopHooks fills the g_StageHooks callbacks that
        // OpenAt and Frame call.
        InstallObjectCreators();
        g_CharacterManager.CreatePools();
        g_CharacterManager.m_StageObjects.clear();
        InstallShopHooks();
        SetPlayerBase(&g_Player);
        g_GameMode = GAME_MODE_STAGE;
        cSaveData& d = g_SaveData;
        d.m_Slot = 0;
        // The money in play and the slot's stored money both start at 1000; purchases are checked
        // against m_CurrentMoney.
        d.m_CurrentMoney = d.m_Money[0] = 1000;
        d.m_MoneySpent[0] = 0;
        d.m_MoneyEarned[0] = 0;
        d.m_MaxHp[0] = 10;
        d.m_Lives[0] = 3;
        for (int& c : d.m_ShopBought[0]) c = 0;
        // Only column 0 of each rate row, slot 0's, is reset, since every test plays in slot 0
        // unless it switches itself.
        for (auto& rates : d.m_MagicRates) rates[0] = 1.0f;
        for (int& f : g_AchievementFlags) f = 0;
        cPlayer& p = g_Player;
        p.m_MaxHp = p.m_Hp = 10;
        p.m_X = p.m_PrevX = 500.0f;
        p.m_Y = p.m_PrevY = 400.0f;
        p.m_AnimState = 0;
        p.m_MagicKind[0] = p.m_MagicKind[1] = 0;
        p.m_ActiveSlot = 0;
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_Notice = {};
        g_StageScene.m_CheckpointValid = 0;
        // A default manager per test, because the manager keeps state across visits (shop 1's roll
        // is reused by later openings) that must not carry from one test into the next.
        g_ShopManager = cShopManager();
    }

    // What a shop door does: the hook, then the sub-state.
    static void OpenAt(int shop, float x = 300.0f, float y = 560.0f) {
        // The hook loads the stock, stores the door's place and zeroes m_ShopFrames. Setting
        // STAGE_SHOP afterwards matches what a door does, as the comment above says.
        g_StageHooks.m_ShopOpen(shop, x, y);
        g_StageScene.m_State = STAGE_SHOP;
    }
    // One frame of the owner: these buttons hit (hold 1, and in the pressed word), the rest up.
    static void Frame(std::initializer_list<int> hit = {}) {
        // Every hold count is cleared first. A button hit this frame then has hold 1 and its bit
        // in the pressed word, so it reads as a fresh press, never a held one.
        for (int& h : g_ButtonHold) h = 0;
        g_Input[0].m_Pressed = 0;
        for (int b : hit) {
            g_ButtonHold[b] = 1;
            g_Input[0].m_Pressed |= 1u << b;
        }
        // The frame count goes up before update and draw, as the owner's loop does, so phase
        // timings line up with a real visit.
        ++g_StageHooks.m_ShopFrames;
        g_StageHooks.m_ShopUpdate();
        g_StageHooks.m_ShopDraw();
    }
    // The phase is known only by which member function m_Update points at: UpdateEnter, UpdateMain
    // or UpdateLeave.
    static bool Browsing() { return g_ShopManager.m_Update == &cShopManager::UpdateMain; }
    static bool Leaving() { return g_ShopManager.m_Update == &cShopManager::UpdateLeave; }
    // Opens the shop and runs its 60 entering frames.
    static void Browse(int shop) {
        OpenAt(shop);
        for (int i = 0; i < 60; ++i) Frame();
        ASSERT_TRUE(Browsing());
    }
    // Puts the cursor on a row by Down presses from row 0.
    static void CursorTo(int row) {
        while (g_ShopManager.m_Cursor != row) Frame({BTN_DOWN});
    }
    // Sound names are compared whole, so "tenin_buy00" and "tenin_buy01" count separately.
    int Count(const std::string& name) {
        return static_cast<int>(std::count(m_Sounds.Played().begin(), m_Sounds.Played().end(), name));
    }
    // Scans from the newest entry for a "tenin_" name and returns the empty string when no clerk
    // voice has played since the log was last cleared.
    std::string LastVoice() {
        for (auto it = m_Sounds.Played().rbegin(); it != m_Sounds.Played().rend(); ++it)
            if (it->rfind("tenin_", 0) == 0) return *it;
        return "";
    }

    // Unhooks g_Player so later tests outside this fixture see no player base.
    void TearDown() override { SetPlayerBase(nullptr); }

    // Records the names of the sounds played. Tests clear it right before the step they look at.
    herokit::cSoundLog m_Sounds;
};

// Maximum HP 7 makes the HP-scaled prices visible: in shop 0, row 1 costs 2 * 7 + 50 = 64; in shop
// 2, row 0 costs 3 * 7 = 21. lastRow is the index of the last filled row. Every opening, listed
// shop or not, leaves the line at -1, the cursor at 0 and the manager entering.
TEST_F(ShopTest, StockPricesAndLastRowFollowTheShop) {
    g_Player.m_MaxHp = 7;
    struct Case {
        int shop;
        int items[5];
        int prices[5];
        int lastRow;
    } cases[] = {
        {0, {41, 43, 47, 0, 0}, {100, 2 * 7 + 50, 200, 0, 0}, 2},
        {2, {45, 0, 0, 0, 0}, {3 * 7, 0, 0, 0, 0}, 0},
        {4, {46, 45, 43, 4, 14}, {10, 10, 20, 20, 20}, 4},
        {11, {9, 39, 31, 0, 0}, {40, 30, 30, 0, 0}, 2},
        {101, {48, 52, 56, 60, 0}, {2000, 2000, 2000, 2000, 0}, 3},
        {106, {41, 73, 50, 54, 58}, {50, 1000, 2000, 2000, 2000}, 4},
        // Shops the table does not list sell nothing.
        {23, {}, {}, 0},
        {100, {}, {}, 0},
        {107, {}, {}, 0},
        {-1, {}, {}, 0},
    };
    for (const Case& c : cases) {
        OpenAt(c.shop);
        const cShopManager& s = g_ShopManager;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(s.m_Items[i], c.items[i]) << "shop " << c.shop << " row " << i;
            EXPECT_EQ(s.m_Prices[i], c.prices[i]) << "shop " << c.shop << " row " << i;
        }
        EXPECT_EQ(s.m_LastRow, c.lastRow) << "shop " << c.shop;
        EXPECT_EQ(s.m_LineId, -1);
        EXPECT_EQ(s.m_Cursor, 0);
        EXPECT_TRUE(s.m_Update == &cShopManager::UpdateEnter);
    }
}

// The manager is left mid-leave with a stale frame count of 77. Opening must still put it back
// into the entering phase, and the next frame counts phase frame 1.
TEST_F(ShopTest, ADoorOpensTheShopAtItsPlaceAndRestartsThePhaseCount) {
    g_StageHooks.m_ShopFrames = 77;
    g_ShopManager.m_Update = &cShopManager::UpdateLeave;
    OpenAt(4, 120.0f, 440.0f);
    EXPECT_EQ(g_ShopManager.m_ShopId, 4);
    EXPECT_EQ(g_ShopManager.m_DoorX, 120.0f);
    EXPECT_EQ(g_ShopManager.m_DoorY, 440.0f);
    EXPECT_EQ(g_StageHooks.m_ShopFrames, 0);
    Frame();
    EXPECT_EQ(g_ShopManager.m_PhaseFrames, 1);
    EXPECT_TRUE(g_ShopManager.m_Update == &cShopManager::UpdateEnter);
}

// Seeds whose first roll draws an excluded kind twice: that row sells item 45 at 100, the
// others their kind at 50. Opening again shows the same kinds without drawing; a restart
// clears them so that the next visit rolls anew.
TEST_F(ShopTest, ShopOneRollsOnceUntilARestart) {
    // Search for a seed whose first two draws are both excluded, so entry 0 comes out empty. The
    // seed is then tried again with a full roll to keep only seeds where entries 1 and 2 hold
    // kinds.
    uint32_t seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        if (!Excluded(RollOf(GetRandom())) || !Excluded(RollOf(GetRandom()))) continue;
        // The other two entries hold kinds, so that the rows show both outcomes.
        SeedRandom(seed);
        int stock[3];
        RollRandomStock(stock, GetRandom);
        if (stock[1] != 0 && stock[2] != 0) break;
    }
    // Re-seeding makes the shop draw exactly what the search saw.
    SeedRandom(seed);
    OpenAt(1);
    cShopManager& s = g_ShopManager;
    EXPECT_EQ(s.m_RandomStock[0], 0);
    // The empty entry turns into item 45 at 100; the filled ones sell their kind at 50.
    EXPECT_EQ(s.m_Items[0], 45);
    EXPECT_EQ(s.m_Prices[0], 100);
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(s.m_RandomStock[i], 1);
        EXPECT_LE(s.m_RandomStock[i], 40);
        EXPECT_FALSE(Excluded(s.m_RandomStock[i])) << s.m_RandomStock[i];
        EXPECT_EQ(s.m_Items[i], s.m_RandomStock[i]);
        EXPECT_EQ(s.m_Prices[i], 50);
    }
    EXPECT_EQ(s.m_Items[3], 0);
    EXPECT_EQ(s.m_LastRow, 2);

    const int second = s.m_RandomStock[1], third = s.m_RandomStock[2];
    // m_Index advances on each draw, so comparing it before and after an opening shows whether the
    // roll ran.
    const stRandomState before = GetRandomState();
    OpenAt(1);
    EXPECT_EQ(s.m_Items[1], second);
    EXPECT_EQ(s.m_Items[2], third);
    const stRandomState after = GetRandomState();
    EXPECT_EQ(before.m_Index, after.m_Index) << "a kept roll draws nothing";

    // The visit reset clears all three stock entries. Because the first two are then empty, the
    // next opening rolls again and moves the index.
    g_StageHooks.m_ShopVisitReset();
    for (int k : s.m_RandomStock) EXPECT_EQ(k, 0);
    OpenAt(1);
    EXPECT_NE(GetRandomState().m_Index, after.m_Index) << "a restart makes the next visit roll";
}

// The roll is kept while either of the first two entries holds a kind; with both empty the
// next visit rolls all three again, the third included.
TEST_F(ShopTest, ShopOneRollsAgainOnlyWhenTheFirstTwoEntriesAreEmpty) {
    // Only the first two entries decide. {0, 0, 12} still rolls even though the third holds a
    // kind, while {0, 3, 0} keeps its stock untouched.
    struct Case {
        int stock[3];
        bool rolls;
    } cases[] = {{{0, 3, 0}, false}, {{5, 0, 0}, false}, {{0, 0, 12}, true}, {{0, 0, 0}, true}};
    for (const Case& c : cases) {
        std::copy(std::begin(c.stock), std::end(c.stock), g_ShopManager.m_RandomStock);
        SeedRandom(3);
        const int index = GetRandomState().m_Index;
        OpenAt(1);
        EXPECT_EQ(GetRandomState().m_Index != index, c.rolls) << c.stock[0] << c.stock[1] << c.stock[2];
        if (!c.rolls) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(g_ShopManager.m_RandomStock[i], c.stock[i]);
        }
    }
}

TEST_F(ShopTest, EnteringGreetsStillsTheHeroineAndTurnsToTheFirstRowAtFrameSixty) {
    g_Player.m_Vx = 6.0f;
    g_Player.m_AnimState = 31;  // running, facing left
    OpenAt(4);
    for (int f = 1; f < 60; ++f) {
        Frame();
        ASSERT_EQ(g_ShopManager.m_LineId, 76) << f;
        ASSERT_FALSE(Browsing()) << f;
    }
    EXPECT_EQ(g_Player.m_Vx, 0.0f);
    EXPECT_EQ(g_Player.m_AnimState, 1);
    EXPECT_EQ(g_BgmManager.m_CurrentId, 24);
    Frame();
    EXPECT_TRUE(Browsing());
    EXPECT_TRUE(g_ShopManager.m_Draw == &cShopManager::DrawMain);
    EXPECT_EQ(g_ShopManager.m_PhaseFrames, 0);
    EXPECT_EQ(g_ShopManager.m_LineId, 46) << "the first row's description";
}

// Her pose after one frame depends on g_GameMode, her pose before and the magic kind in her active
// slot. For example, in mode 5 pose 12 with MAGIC_MINIMUM becomes 80, while in mode 3 every case
// becomes 84.
TEST_F(ShopTest, TheHeroinesStillPoseFollowsHerMagicAndTheOwner) {
    struct Case {
        int mode, anim, kind, expected;
    } cases[] = {{5, 0, 0, 0}, {5, 13, 0, 1}, {5, 12, MAGIC_MINIMUM, 80}, {5, 3, MAGIC_MINIMUM, 81}, {3, 1, 0, 84},
                 {3, 0, MAGIC_MINIMUM, 84}};
    for (const Case& c : cases) {
        g_GameMode = c.mode;
        g_Player.m_AnimState = c.anim;
        g_Player.m_MagicKind[1] = c.kind;
        g_Player.m_ActiveSlot = 1;
        OpenAt(4);
        Frame();
        EXPECT_EQ(g_Player.m_AnimState, c.expected) << c.mode << " " << c.anim << " " << c.kind;
    }
}

// Shops 101 and 106, and 10, 13, 15 and 22, have fixed greetings. Each plays on frame 40 and not
// before.
TEST_F(ShopTest, TheGreetingVoiceDependsOnTheShop) {
    struct Case {
        int shop;
        const char* voice;
    } cases[] = {{101, "tenin_welcome02"}, {106, "tenin_welcome02"}, {10, "tenin_welcome04_2"},
                 {13, "tenin_welcome04_2"}, {15, "tenin_welcome04_2"}, {22, "tenin_welcome04_2"}};
    for (const Case& c : cases) {
        m_Sounds.Played().clear();
        OpenAt(c.shop);
        for (int f = 1; f < 40; ++f) Frame();
        EXPECT_EQ(LastVoice(), "") << c.shop;
        Frame();
        EXPECT_EQ(LastVoice(), c.voice) << c.shop;
    }
    // The other shops pick one of the two greetings by the draw.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        m_Sounds.Played().clear();
        SeedRandom(seed);
        // The expected greeting comes from the seed's first draw: halved, then odd means
        // welcome01. Re-seeding lets the shop make that same draw.
        const bool second = (GetRandom() / 2) % 2 == 1;
        SeedRandom(seed);
        OpenAt(4);
        for (int f = 1; f <= 40; ++f) Frame();
        EXPECT_EQ(LastVoice(), second ? "tenin_welcome01" : "tenin_welcome00") << seed;
    }
}

TEST_F(ShopTest, TheCursorWrapsThroughTheExitRow) {
    // One item: both directions from row 0 land on the exit; Up from the exit comes back.
    Browse(2);
    Frame({BTN_DOWN});
    EXPECT_EQ(g_ShopManager.m_Cursor, SHOP_EXIT_ROW);
    EXPECT_EQ(g_ShopManager.m_LineId, 81);
    Frame({BTN_UP});
    EXPECT_EQ(g_ShopManager.m_Cursor, 0);
    EXPECT_EQ(g_ShopManager.m_LineId, 45);
    Frame({BTN_UP});
    EXPECT_EQ(g_ShopManager.m_Cursor, SHOP_EXIT_ROW);
    Frame({BTN_DOWN});
    EXPECT_EQ(g_ShopManager.m_Cursor, 0);
    EXPECT_EQ(Count("titlefocus"), 4);

    // Three items: Down walks the rows to the exit, Up from the exit goes to the last item;
    // Down wins over Up in one frame.
    Browse(11);
    const int expectedDown[] = {1, 2, SHOP_EXIT_ROW, 0};
    for (int row : expectedDown) {
        Frame({BTN_DOWN});
        EXPECT_EQ(g_ShopManager.m_Cursor, row);
    }
    Frame({BTN_UP});
    EXPECT_EQ(g_ShopManager.m_Cursor, SHOP_EXIT_ROW);
    Frame({BTN_UP});
    EXPECT_EQ(g_ShopManager.m_Cursor, 2);
    EXPECT_EQ(g_ShopManager.m_LineId, 31);
    // Pressed together, Down is taken: from row 2 the cursor goes to the exit, not to row 1.
    Frame({BTN_DOWN, BTN_UP});
    EXPECT_EQ(g_ShopManager.m_Cursor, SHOP_EXIT_ROW);
    // A held button (hold count above 1) moves nothing.
    for (int& h : g_ButtonHold) h = 0;
    g_ButtonHold[BTN_DOWN] = 2;
    ++g_StageHooks.m_ShopFrames;
    g_Input[0].m_Pressed = 0;
    g_StageHooks.m_ShopUpdate();
    EXPECT_EQ(g_ShopManager.m_Cursor, SHOP_EXIT_ROW);
}

// Shop 4's row 2 is item 43 at 20: 1000 becomes 980, counted spent, not earned. It raises both
// maximum and current HP from 10 to 11. It is not recorded for the slot, so a second Decide buys
// it again for 960.
TEST_F(ShopTest, APurchaseTakesTheMoneyAndCountsItSpent) {
    Browse(4);
    CursorTo(2);  // item 43 at 20
    m_Sounds.Played().clear();
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 980);
    EXPECT_EQ(g_SaveData.m_MoneySpent[0], 20);
    EXPECT_EQ(g_SaveData.m_MoneyEarned[0], 0);
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
    EXPECT_EQ(Count("itembuy"), 1);
    EXPECT_EQ(g_Player.m_MaxHp, 11);
    EXPECT_EQ(g_Player.m_Hp, 11);
    EXPECT_EQ(LastVoice(), "") << "item 43 has no voice of its own";
    EXPECT_EQ(g_SaveData.m_ShopBought[0][43], 0) << "43 stays on sale";
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 960);
}

TEST_F(ShopTest, RefusedPurchasesAnswerWithALineAndAVoice) {
    Browse(4);
    CursorTo(3);  // kind 4 at 20
    // Sold out: a purchase count for the slot.
    g_SaveData.m_ShopBought[0][4] = 1;
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_ShopManager.m_LineId, 82);
    EXPECT_EQ(LastVoice(), "tenin_soldout00");
    // Money short by one.
    g_SaveData.m_ShopBought[0][4] = 0;
    g_SaveData.m_CurrentMoney = 19;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SeedRandom(seed);
        // As with the greeting, the refusal voice is picked from (draw / 2) % 3, so each seed's
        // pick is computed and then replayed.
        const int pick = static_cast<int>((GetRandom() / 2) % 3);
        SeedRandom(seed);
        Frame({BTN_DECIDE});
        EXPECT_EQ(g_ShopManager.m_LineId, 78);
        const char* voices[] = {"tenin_nomoney", "tenin_nomoney01", "tenin_nomoney01_2"};
        EXPECT_EQ(LastVoice(), voices[pick]);
    }
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 19);
    EXPECT_EQ(g_SaveData.m_MoneySpent[0], 0);
    EXPECT_EQ(Count("itembuy"), 0);
    // Exactly enough buys.
    g_SaveData.m_CurrentMoney = 20;
    // The money test is "at least the price": 20 against 20 buys and leaves 0.
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 0);
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
}

// Shop 50 is not listed, so all rows are empty. The line is 0, not a description, and Decide
// neither charges nor leaves browsing.
TEST_F(ShopTest, AShopWithNothingOnSaleBuysNothing) {
    Browse(50);
    EXPECT_EQ(g_ShopManager.m_LineId, 0);
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 1000);
    EXPECT_EQ(Count("itembuy"), 0);
    EXPECT_TRUE(Browsing());
}

// Bought magic drops as a medal beside the door, each next one 50 px further right, and stays
// on sale.
TEST_F(ShopTest, BoughtMagicDropsMedalsBesideTheDoor) {
    // Rows 3 (kind 4) and 4 (kind 14) are bought three times in all, costing 60. Each medal starts
    // at the door plus 60 in x and 25 above the door in y, i.e. 360, 410 and 460 at y 535.
    OpenAt(4, 300.0f, 560.0f);
    for (int i = 0; i < 60; ++i) Frame();
    CursorTo(3);
    Frame({BTN_DECIDE});
    Frame({BTN_DECIDE});
    CursorTo(4);
    Frame({BTN_DECIDE});
    std::vector<const cEnemyObjectBase*> medals;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == 13) medals.push_back(o.get());
    ASSERT_EQ(medals.size(), 3u);
    const int kinds[] = {4, 4, 14};
    for (size_t i = 0; i < 3; ++i) {
        // A medal's m_Mode carries the magic kind it gives.
        EXPECT_EQ(medals[i]->m_Mode, kinds[i]);
        EXPECT_FLOAT_EQ(medals[i]->m_PrevX, 360.0f + 50.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(medals[i]->m_PrevY, 535.0f);
        EXPECT_FLOAT_EQ(medals[i]->m_Vx, 4.0f);
    }
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 940);
    EXPECT_EQ(g_SaveData.m_ShopBought[0][4], 0);
    EXPECT_EQ(Count("tenin_buy00"), 3);
    // A new visit starts the row of medals at the door again.
    OpenAt(4, 300.0f, 560.0f);
    // The offset that spaces the medals is zeroed on opening.
    EXPECT_EQ(g_ShopManager.m_MedalOffset, 0.0f);
}

// Item 41 adds one life (3 to 4). Item 47, bought twice, counts 2 in m_SlotValues[0][21]. Total
// spent: 100 + 2 * 200 = 300, leaving 500.
TEST_F(ShopTest, GoodsChangeLivesHealthAndTheEnemyLevel) {
    Browse(0);  // 41 at 100, 43 at 2 x 10 + 50, 47 at 200
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_Lives[0], 4);
    EXPECT_EQ(LastVoice(), "tenin_buy00");
    CursorTo(2);
    Frame({BTN_DECIDE});
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_SlotValues[0][21], 2);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 1000 - 100 - 400);

    // Browse reopens the shop with the same manager. Item 42 adds ten lives (4 to 14) with its own
    // voice. None of 41, 42 and 47 is recorded for the slot.
    Browse(104);  // 42 at 400
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_Lives[0], 14);
    EXPECT_EQ(LastVoice(), "tenin_buy01");
    EXPECT_EQ(g_SaveData.m_ShopBought[0][41] + g_SaveData.m_ShopBought[0][42] + g_SaveData.m_ShopBought[0][47], 0);
}

// Every rate item: which rate it raises, by 0.25 a purchase, and whether a purchase sells it
// out for the slot.
TEST_F(ShopTest, RateItemsRaiseTheirRateAndSomeSellOut) {
    // Each item raises one rate by 0.25 a purchase. Rate 4 is raised by none of these items.
    struct Case {
        int item, rate;
        bool recorded;
    } cases[] = {{48, 0, false}, {49, 0, true},  {50, 0, true},  {52, 1, false}, {53, 1, true},
                 {54, 1, true},  {56, 2, false}, {57, 2, true},  {58, 2, true},  {60, 3, false},
                 {61, 3, true},  {64, 5, true},  {65, 5, true}};
    // Money is high enough that no purchase in any case is refused for money.
    g_SaveData.m_CurrentMoney = 99999;
    Browse(101);
    for (const Case& c : cases) {
        // Rates are reset per case, but purchase counts are not. Each item appears once, so no
        // count from an earlier case gets in the way.
        for (auto& rates : g_SaveData.m_MagicRates) rates[0] = 1.0f;
        m_Sounds.Played().clear();
        // Row 0's item and price are overwritten so every item goes through the same purchase path
        // at 100.
        g_ShopManager.m_Items[0] = c.item;
        g_ShopManager.m_Prices[0] = 100;
        const int money = g_SaveData.m_CurrentMoney;
        // Decide twice. A recorded item sells out after the first purchase: the second is refused
        // with the sold-out voice, only 100 is taken and the rate stays at 1.25. An unrecorded
        // item sells twice, for 200, 1.5 and two buy02 voices.
        Frame({BTN_DECIDE});
        Frame({BTN_DECIDE});
        for (int r = 0; r < 6; ++r) {
            const float expected = r != c.rate ? 1.0f : c.recorded ? 1.25f : 1.5f;
            EXPECT_EQ(g_SaveData.m_MagicRates[r][0], expected) << "item " << c.item << " rate " << r;
        }
        EXPECT_EQ(g_SaveData.m_ShopBought[0][c.item], c.recorded ? 1 : 0) << c.item;
        EXPECT_EQ(g_SaveData.m_CurrentMoney, money - (c.recorded ? 100 : 200)) << c.item;
        EXPECT_EQ(Count("tenin_buy02"), 1 + (c.recorded ? 0 : 1)) << c.item;
        EXPECT_EQ(LastVoice(), c.recorded ? "tenin_soldout00" : "tenin_buy02") << c.item;
    }
}

TEST_F(ShopTest, HintsAndDamageNumbersAreRecordedPurchases) {
    g_SaveData.m_CurrentMoney = 99999;
    // The cursor moves to rows 1 and 2 in turn; row 1 is hint 69 and row 2 is item 75.
    Browse(102);  // 41, 69, 75, 56, 60
    CursorTo(1);
    Frame({BTN_DECIDE});
    CursorTo(2);
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_ShopBought[0][69], 1);
    EXPECT_EQ(g_SaveData.m_ShopBought[0][75], 1);
    EXPECT_EQ(Count("tenin_buy02"), 2);
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_ShopManager.m_LineId, 82);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 99999 - 1200);
    // Another slot has its own counts.
    g_SaveData.m_Slot = 1;
    g_SaveData.m_ShopBought[1][75] = 0;
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
}

// Item 45 heals up to the slot's saved maximum HP; when she is already there the price comes
// back through AddMoney, so it is counted as money earned.
TEST_F(ShopTest, TeaHealsOrIsRefundedAsMoneyEarned) {
    Browse(4);
    CursorTo(1);  // 45 at 10
    // HP 4 heals to the slot's saved maximum of 10, not by a fixed amount.
    g_Player.m_Hp = 4;
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_Player.m_Hp, 10);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 990);
    EXPECT_EQ(g_SaveData.m_MoneySpent[0], 10);
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
    EXPECT_EQ(LastVoice(), "tenin_buy00");

    Frame({BTN_DECIDE});
    EXPECT_EQ(g_Player.m_Hp, 10);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 990);
    EXPECT_EQ(g_SaveData.m_MoneySpent[0], 10);
    EXPECT_EQ(g_SaveData.m_MoneyEarned[0], 10);
    EXPECT_EQ(g_ShopManager.m_LineId, 79);
    EXPECT_EQ(LastVoice(), "tenin_maxhp");
    EXPECT_EQ(g_SaveData.m_ShopBought[0][45], 0);

    // Kept: a maximum raised in the shop since the last save is not what the tea heals to.
    g_Player.m_MaxHp = 12;
    g_Player.m_Hp = 11;
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_Player.m_Hp, 11);
    EXPECT_EQ(g_ShopManager.m_LineId, 79);
}

TEST_F(ShopTest, TheCheckpointSellsOncePerVisitAndShowsItsNoticeOnLeaving) {
    g_AchievementFlags[ACH_FIRST_PURCHASE] = 1;  // so the checkpoint's banner is not replaced
    OpenAt(4, 300.0f, 560.0f);
    for (int i = 0; i < 60; ++i) Frame();
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_ShopManager.m_CheckpointBought, 1);
    EXPECT_EQ(g_StageScene.m_CheckpointValid, 1);
    EXPECT_EQ(g_Player.m_RestartX, 500.0f);
    EXPECT_EQ(g_Player.m_RestartY, 390.0f);
    EXPECT_EQ(LastVoice(), "tenin_buy01");
    m_Sounds.Played().clear();
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 990);
    EXPECT_EQ(g_ShopManager.m_LineId, 77) << "the second try changes no line";
    EXPECT_TRUE(m_Sounds.Played().empty());
    EXPECT_EQ(g_SaveData.m_ShopBought[0][46], 0);

    // Leaving takes the cancel frame plus 25 more. On the way out two effects, kinds 46 and 123,
    // appear at the door's place, and the checkpoint notice shows.
    Frame({BTN_CANCEL});
    for (int f = 1; f <= 25; ++f) Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_CHECKPOINT);
    int doorEffects = 0;
    for (const auto& e : g_CharacterManager.m_Effects)
        if (e->m_Active && (e->m_Kind == 46 || e->m_Kind == 123) && e->m_X == 300.0f && e->m_Y == 560.0f)
            ++doorEffects;
    EXPECT_EQ(doorEffects, 2);

    // The next visit sells it again.
    Browse(4);
    // Browse opens a new visit, which clears the per-visit flag, so row 0 sells again.
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 980);
}

TEST_F(ShopTest, CancelAndDecideInOneFrameLeaveAndStillBuy) {
    Browse(4);
    CursorTo(2);
    Frame({BTN_CANCEL, BTN_DECIDE});
    EXPECT_TRUE(Leaving());
    EXPECT_TRUE(g_ShopManager.m_Draw == &cShopManager::DrawLeave);
    EXPECT_EQ(g_ShopManager.m_PhaseFrames, 0);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 980);
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
    EXPECT_EQ(Count("menucancel"), 1);
    EXPECT_EQ(Count("itembuy"), 1);
}

// Decide on the exit row leaves the way Cancel does, with the same sound, and charges nothing.
TEST_F(ShopTest, DecideOnTheExitRowLeaves) {
    Browse(4);
    CursorTo(SHOP_EXIT_ROW);
    Frame({BTN_DECIDE});
    EXPECT_TRUE(Leaving());
    EXPECT_EQ(Count("menucancel"), 1);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 1000);
}

// The music playing at opening is kept in m_SavedBgm.
TEST_F(ShopTest, LeavingThanksRestoresTheMusicAndHandsBackToPlay) {
    g_BgmManager.m_CurrentId = 4;
    Browse(4);
    EXPECT_EQ(g_ShopManager.m_SavedBgm, 4);
    // Each pass sets track 4 again before reopening, since entering switches to the shop's track.
    for (uint32_t seed : {1u, 2u, 3u}) {
        g_BgmManager.m_CurrentId = 4;
        OpenAt(4);
        for (int i = 0; i < 60; ++i) Frame();
        Frame({BTN_CANCEL});
        m_Sounds.Played().clear();
        // The thank-you voice draws on the second leaving frame, so the seed is set just before
        // the first; the pick is (draw / 2) % 3.
        SeedRandom(seed);
        const int pick = static_cast<int>((GetRandom() / 2) % 3);
        SeedRandom(seed);
        Frame();
        EXPECT_EQ(LastVoice(), "");
        Frame();
        const char* voices[] = {"tenin_thankyou00", "tenin_thankyou01", "tenin_thankyou02"};
        EXPECT_EQ(LastVoice(), voices[pick]);
        // Frames 3 to 24 of leaving stay in STAGE_SHOP. The 25th hands back to play and restores
        // track 4.
        for (int f = 3; f < 25; ++f) {
            Frame();
            ASSERT_EQ(g_StageScene.m_State, STAGE_SHOP) << f;
        }
        Frame();
        EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
        EXPECT_EQ(g_BgmManager.m_CurrentId, 4);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, 0) << "nothing bought, nothing shown";
        EXPECT_TRUE(Leaving()) << "the callables stay on the leaving phase";
    }
}

// With track 23 current, the pending track 6 is the one saved for the return.
TEST_F(ShopTest, MusicUnderTheInvincibilityTrackIsTheOneRestored) {
    g_BgmManager.m_CurrentId = 23;
    g_BgmManager.m_PendingId = 6;
    OpenAt(4);
    EXPECT_EQ(g_ShopManager.m_SavedBgm, 6);
}

// In world-map mode the leaving resets g_StageSelect's state instead. g_StageScene keeps
// STAGE_SHOP, since nothing hands it back.
TEST_F(ShopTest, OnTheWorldMapLeavingReturnsToWalking) {
    g_GameMode = GAME_MODE_WORLD_MAP;
    g_StageSelect.m_State = 6;
    Browse(4);
    Frame({BTN_CANCEL});
    for (int f = 1; f <= 25; ++f) Frame();
    EXPECT_EQ(g_StageSelect.m_State, 0);
    EXPECT_EQ(g_StageScene.m_State, STAGE_SHOP) << "the stage is not the owner";
}

// Achievements 2 and 29 are looked at on leaving, from the slot's money spent over all
// visits; each unlock shows the achievement banner once.
TEST_F(ShopTest, LeavingUnlocksTheSpendingAchievements) {
    // From the cases: any spending above 0 unlocks the first-purchase flag, and 10000 or more also
    // unlocks the 10000 one. The banner shows only when at least one flag turns on during that
    // leaving. Spending 5 with the first already unlocked shows none.
    struct Case {
        int spent;
        bool firstUnlocked;
        bool first, tenThousand, banner;
    } cases[] = {
        {0, false, false, false, false},      {1, false, true, false, true},
        {9999, false, true, false, true},     {10000, false, true, true, true},
        {10000, true, true, true, true},      {5, true, true, false, false},
    };
    for (const Case& c : cases) {
        // All flags are cleared per case, then the first-purchase flag is set as the case asks.
        for (int& f : g_AchievementFlags) f = 0;
        g_AchievementFlags[ACH_FIRST_PURCHASE] = c.firstUnlocked;
        g_SaveData.m_MoneySpent[0] = c.spent;
        g_StageScene.m_Notice = {};
        Browse(4);
        Frame({BTN_CANCEL});
        for (int f = 1; f <= 25; ++f) Frame();
        EXPECT_EQ(g_AchievementFlags[ACH_FIRST_PURCHASE] != 0, c.first) << c.spent;
        EXPECT_EQ(g_AchievementFlags[ACH_SPENT_10000] != 0, c.tenThousand) << c.spent;
        EXPECT_EQ(g_StageScene.m_Notice.m_Active != 0, c.banner) << c.spent;
        if (c.banner) {
            EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);
        }
    }
}

// The purchase counts as spent at once, but the flag and banner wait for the 25th leaving frame.
TEST_F(ShopTest, AFirstPurchaseShowsItsBannerOnlyOnLeaving) {
    Browse(4);
    CursorTo(2);
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_AchievementFlags[ACH_FIRST_PURCHASE], 0);
    Frame({BTN_CANCEL});
    for (int f = 1; f < 25; ++f) Frame();
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 0);
    Frame();
    EXPECT_EQ(g_AchievementFlags[ACH_FIRST_PURCHASE], 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
}

// Clerk lines set the figures' faces and, some of them, give way to the cursor row's
// description after their time.
TEST_F(ShopTest, ClerkLinesTimeOutOrStay) {
    // The thank-you line holds for 120 frames with right face 2 and left face 1. Then it gives way
    // to row 2's description (43) with its frame count back at 0.
    Browse(4);
    CursorTo(2);
    Frame({BTN_DECIDE});  // thanks
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
    for (int f = 0; f < 119; ++f) Frame();
    EXPECT_EQ(g_ShopManager.m_LineId, 77);
    EXPECT_EQ(g_ShopManager.m_ExprRight, 2);
    EXPECT_EQ(g_ShopManager.m_ExprLeft, 1);
    Frame();
    EXPECT_EQ(g_ShopManager.m_LineId, 43);
    EXPECT_EQ(g_ShopManager.m_LineFrames, 0);

    g_SaveData.m_ShopBought[0][43] = 1;
    Frame({BTN_DECIDE});  // sold out
    for (int f = 0; f < 300; ++f) Frame();
    EXPECT_EQ(g_ShopManager.m_LineId, 82);
    EXPECT_EQ(g_ShopManager.m_ExprRight, 1);
    EXPECT_EQ(g_ShopManager.m_ExprLeft, 0);
}

// The shop's three sheets hold stand-in frames, so the draw requests show what was drawn.
class ShopDrawTest : public ShopTest {
protected:
    // Each of the three shop sets gets one cached frame per entry of herokit's frame list, plus
    // herokit's sheet definition. Draw requests can then be matched by set and frame number.
    void SetUp() override {
        ShopTest::SetUp();
        CreateSpriteSets(SPRITE_SET_COUNT);
        for (int slot : {int(SPR_SHOP_1), int(SPR_SHOP_2), int(SPR_SHOP_3)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            for (size_t f = 0; f < herokit::g_StandInFrames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &herokit::g_StandInSheet;
        }
    }
    // Every set's frames are dropped before the sets are destroyed, then the base fixture unhooks
    // the player.
    void TearDown() override {
        for (auto& set : g_SpriteSets) set->m_Frames.clear();
        DestroySpriteSets();
        ShopTest::TearDown();
    }
    // One owner frame with only this frame's requests in the queue.
    static void DrawnFrame(std::initializer_list<int> hit = {}) {
        g_DrawQueue.clear();
        Frame(hit);
    }
    // A request is matched by set pointer and frame number; more than one match means the piece
    // was drawn twice.
    static std::vector<stDrawRequest> Drawn(int slot, int frame) {
        std::vector<stDrawRequest> found;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[slot].get() && r.m_Frame == frame) found.push_back(r);
        return found;
    }
};

// While entering, frames 0 and 7 of the first sheet are drawn once each, but cursor frame 3 is
// not. While browsing, the cursor is at x 374 and y 118 + 48 per row.
TEST_F(ShopDrawTest, TheCursorMarksItsRowAndTheFacesFollowTheClerksLine) {
    OpenAt(4);
    for (int i = 0; i < 59; ++i) DrawnFrame();
    EXPECT_TRUE(Drawn(SPR_SHOP_1, 3).empty()) << "no cursor while entering";
    EXPECT_EQ(Drawn(SPR_SHOP_1, 0).size(), 1u);
    EXPECT_EQ(Drawn(SPR_SHOP_1, 7).size(), 1u);
    DrawnFrame();
    ASSERT_TRUE(Browsing());
    for (int row : {1, 2}) {
        DrawnFrame({BTN_DOWN});
        const auto cursor = Drawn(SPR_SHOP_1, 3);
        ASSERT_EQ(cursor.size(), 1u);
        EXPECT_EQ(cursor[0].m_X, 374.0f);
        EXPECT_EQ(cursor[0].m_Y, 118.0f + 48.0f * static_cast<float>(row));
    }
    // The purchase on row 2 sets the thanks faces. Frame 2 of the right and left figure sheets is
    // then drawn beside the figures.
    DrawnFrame({BTN_DECIDE});  // thanks: right face 2, left face 1
    DrawnFrame();
    const auto right = Drawn(SPR_SHOP_2, 2);
    const auto left = Drawn(SPR_SHOP_3, 2);
    ASSERT_EQ(right.size(), 1u);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(right[0].m_X, g_ShopManager.m_RightFigureX + 76.0f);
    EXPECT_EQ(right[0].m_Y, 357.0f - 146.0f);
    EXPECT_EQ(left[0].m_Y, 36.0f + 106.0f);
    // Three Up presses go from row 2 to rows 1 and 0 and then the exit row. There frame 4 at (724,
    // 377) replaces the row cursor.
    for (int i = 0; i < 3; ++i) DrawnFrame({BTN_UP});
    EXPECT_TRUE(Drawn(SPR_SHOP_1, 3).empty());
    const auto exit = Drawn(SPR_SHOP_1, 4);
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0].m_X, 724.0f);
    EXPECT_EQ(exit[0].m_Y, 377.0f);
    // Leaving draws the pieces only: no cursor.
    DrawnFrame({BTN_CANCEL});
    DrawnFrame();
    EXPECT_TRUE(Drawn(SPR_SHOP_1, 4).empty());
    EXPECT_EQ(Drawn(SPR_SHOP_1, 5).size(), 1u);
}

// The shop's sheets are of the blend kind that multiplies by four: every piece, in every phase
// of a visit, is drawn at 64 per channel so that it shows its sheet's own colours.
TEST_F(ShopDrawTest, EveryPieceOfAVisitIsDrawnInThePlainColour) {
    // Any request on the three shop sheets whose colour is not 0xFF404040 (alpha 255, 64 per
    // channel) is collected. Pieces are counted to show the check saw more than eight per frame,
    // e.g. across the entering frames.
    const CSpriteSet* sheets[] = {g_SpriteSets[SPR_SHOP_1].get(), g_SpriteSets[SPR_SHOP_2].get(),
                                  g_SpriteSets[SPR_SHOP_3].get()};
    int pieces = 0;
    std::vector<uint32_t> colours;
    auto frame = [&](std::initializer_list<int> hit) {
        DrawnFrame(hit);
        for (const stDrawRequest& r : g_DrawQueue) {
            if (std::find(std::begin(sheets), std::end(sheets), r.m_Set) == std::end(sheets)) continue;
            ++pieces;
            if (r.m_Color != 0xFF404040u) colours.push_back(r.m_Color);
        }
    };
    OpenAt(4);
    for (int i = 0; i < 60; ++i) frame({});
    ASSERT_TRUE(Browsing());
    frame({BTN_DOWN});
    frame({BTN_DECIDE});  // a purchase: the faces change
    for (int i = 0; i < 3; ++i) frame({BTN_UP});  // onto the exit row
    frame({BTN_CANCEL});
    for (int i = 0; i < 25; ++i) frame({});
    EXPECT_GT(pieces, 60 * 8);
    EXPECT_TRUE(colours.empty()) << colours.size() << " pieces in another colour, the first "
                                 << std::hex << colours.front();
}

// The panels slide to their places and stop there; the sign swings out and comes to rest.
TEST_F(ShopTest, PanelsSettleAndTheSignComesToRest) {
    // After 400 browsing frames every slide has stopped exactly at its resting value, so exact
    // float comparisons hold.
    Browse(4);
    for (int i = 0; i < 400; ++i) Frame();
    const cShopManager& s = g_ShopManager;
    EXPECT_EQ(s.m_LeftPanelX, 0.0f);
    EXPECT_EQ(s.m_RightPanelX, 988.0f);
    EXPECT_EQ(s.m_TopPanelY, 0.0f);
    EXPECT_EQ(s.m_BottomPanelY, 473.0f);
    EXPECT_EQ(s.m_RightFigureX, 963.0f);
    EXPECT_EQ(s.m_LeftFigureX, -40.0f);
    EXPECT_EQ(s.m_SignX, 963.0f);
    EXPECT_EQ(s.m_SignAngle, 0);
    // Leaving swings the sign away, never past half a turn.
    Frame({BTN_CANCEL});
    for (int i = 0; i < 24; ++i) Frame();
    EXPECT_EQ(s.m_SignAngle, 32768);
    EXPECT_GT(s.m_RightFigureX, 963.0f);
    EXPECT_LT(s.m_LeftPanelX, 0.0f);
}

}  // namespace
