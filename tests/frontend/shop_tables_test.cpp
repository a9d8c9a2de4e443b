// The shop's compiled-in tables: their sizes, that every item a shop can show has its texts,
// the shared texts, and that the clerk's voice numbers play the recordings they are meant to.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "framework/sound/SoundGlobals.h"
#include "frontend/ShopTables.h"
#include "platform/common/Utf.h"
#include "player/MagicKind.h"

namespace {

TEST(ShopTables, Counts) {
    EXPECT_EQ(ShopStocks().size(), 29u);
    EXPECT_EQ(ShopItemTexts().size(), 51u);
    EXPECT_EQ(ShopLineTexts().size(), 6u);
    EXPECT_EQ(ShopVoiceFiles().size(), 15u);
}

TEST(ShopTables, ShopsOutsideTheTableSellNothing) {
    for (int id = -5; id <= 130; ++id) {
        const bool listed = (id >= 0 && id <= 22) || (id >= 101 && id <= 106);
        const stShopStock* stock = FindShopStock(id);
        EXPECT_EQ(stock != nullptr, listed) << id;
        if (stock) {
            EXPECT_EQ(stock->m_ShopId, id);
        }
    }
    std::set<int> ids;
    for (const stShopStock& s : ShopStocks()) EXPECT_TRUE(ids.insert(s.m_ShopId).second) << s.m_ShopId;
    ASSERT_NE(FindShopStock(1), nullptr);
    EXPECT_TRUE(FindShopStock(1)->m_RandomMagic);
}

// Whatever a shop can put in a row, the listed items and every kind the random roll gives,
// has a name and a description; rows are filled from the top with a price each.
TEST(ShopTables, EverySaleableItemHasANameAndText) {
    std::set<int> items;
    for (const stShopStock& s : ShopStocks()) {
        bool empty = false;
        for (const stShopRow& r : s.m_Rows) {
            if (r.m_Item == 0) {
                empty = true;
                EXPECT_EQ(r.m_Price + r.m_PerMaxHp, 0) << s.m_ShopId;
                continue;
            }
            EXPECT_FALSE(empty) << "a gap in shop " << s.m_ShopId;
            EXPECT_GT(r.m_Price + r.m_PerMaxHp, 0) << s.m_ShopId;
            items.insert(r.m_Item);
        }
    }
    for (int k = 1; k <= 40; ++k)
        if (!IsExcludedRandomMagic(k)) items.insert(k);
    items.insert(45);
    for (int item : items) {
        EXPECT_NE(ShopItemName(item), nullptr) << item;
        EXPECT_NE(ShopMessageText(item), nullptr) << item;
    }
    for (int none : {0, -1, 7, 17, 44, 51, 74, 80, 83, 200}) {
        EXPECT_EQ(ShopItemName(none), nullptr) << none;
        EXPECT_EQ(ShopMessageText(none), nullptr) << none;
    }
}

TEST(ShopTables, ExcludedKindsOfTheRoll) {
    std::set<int> excluded;
    for (int k = -1; k <= 45; ++k)
        if (IsExcludedRandomMagic(k)) excluded.insert(k);
    EXPECT_EQ(excluded, (std::set<int>{7, 9, 17, 23, 26, 30, 33}));
}

TEST(ShopTables, SharedRowsShareNameAndText) {
    const std::set<int> groups[] = {{48, 49, 50}, {52, 53, 54}, {56, 57, 58}, {60, 61}, {64, 65}};
    for (const auto& g : groups) {
        const int first = *g.begin();
        for (int item : g) {
            EXPECT_EQ(ShopItemName(item), ShopItemName(first)) << item;
            EXPECT_EQ(ShopMessageText(item), ShopMessageText(first)) << item;
        }
    }
    EXPECT_NE(ShopItemName(48), ShopItemName(52));
}

// Every description has two lines except the two lives items; the hints share their first line.
TEST(ShopTables, DescriptionLines) {
    for (const stShopItemText& t : ShopItemTexts()) {
        const std::u16string text = t.m_Text;
        const auto newlines = std::count(text.begin(), text.end(), u'\n');
        const bool oneLine = t.m_Ids[0] == 41 || t.m_Ids[0] == 42;
        EXPECT_EQ(newlines, oneLine ? 0 : 1) << t.m_Ids[0];
    }
    const std::u16string hint = ShopMessageText(69);
    for (int item = 70; item <= 73; ++item) {
        const std::u16string text = ShopMessageText(item);
        EXPECT_EQ(text.substr(0, text.find(u'\n')), hint.substr(0, hint.find(u'\n'))) << item;
        EXPECT_NE(text, hint);
    }
    EXPECT_EQ(kit::ToUtf8(ShopMessageText(41)), "かりそさんの残機がひとつふえます！");
    EXPECT_EQ(kit::ToUtf8(ShopMessageText(76)), "おいでやす～。ええもの揃うてますで～♪");
    EXPECT_EQ(kit::ToUtf8(ShopMessageText(82)), "売り切れなんですわ～。かんにんな～。");
}

// The shop's names of the magic kinds are the ones the kinds table gives the shop.
TEST(ShopTables, MagicNamesAgreeWithTheKindsTable) {
    for (int k = 1; k <= 40; ++k) {
        const char16_t* name = ShopItemName(k);
        const stMagicKindRow* row = MagicKindRow(k);
        ASSERT_NE(row, nullptr);
        if (!name) continue;
        EXPECT_EQ(kit::ToUtf8(name), row->m_ShopName) << k;
    }
}

TEST(ShopTables, VoiceNumbersPlayTheirRecordings) {
    for (const stShopVoiceFile& v : ShopVoiceFiles()) {
        ASSERT_GE(v.m_Voice, 0);
        ASSERT_LT(v.m_Voice, 19);
        EXPECT_EQ(kit::ToUtf8(VOICE_TENIN[v.m_Voice].path), kit::ToUtf8(v.m_Path)) << v.m_Voice;
    }
    const struct {
        int id;
        const char* stem;
    } named[] = {{SHOP_VOICE_WELCOME, "welcome00"},     {SHOP_VOICE_WELCOME_SPECIAL, "welcome02"},
                 {SHOP_VOICE_WELCOME_FOURTH, "welcome04_2"}, {SHOP_VOICE_THANK_YOU, "thankyou00"},
                 {SHOP_VOICE_BUY, "buy00"},             {SHOP_VOICE_BUY_MORE, "buy01"},
                 {SHOP_VOICE_BUY_BOON, "buy02"},        {SHOP_VOICE_NO_MONEY, "nomoney"},
                 {SHOP_VOICE_HEALTHY, "maxhp"},         {SHOP_VOICE_SOLD_OUT, "soldout00"}};
    for (const auto& n : named)
        EXPECT_EQ(kit::ToUtf8(VOICE_TENIN[n.id].path), std::string("voice/tenin/tenin_") + n.stem + ".wav") << n.id;
}

}  // namespace
