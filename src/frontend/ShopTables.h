// The shop's fixed data: each shop's stock, the names and descriptions of the items, the
// clerk's lines and the clerk's voice numbers.
#pragma once

#include <span>

constexpr int SHOP_ROWS = 5;

// Item ids 1-40 are magic kinds (bought as a medal); 41 and above are the shop's own goods.
enum eShopItem {
    SHOP_ITEM_NONE = 0,
    SHOP_ITEM_LAST_MAGIC = 40,
    SHOP_ITEM_LIFE = 41,
    SHOP_ITEM_TEN_LIVES = 42,
    SHOP_ITEM_MAX_HP = 43,
    SHOP_ITEM_HEAL = 45,
    SHOP_ITEM_CHECKPOINT = 46,
    SHOP_ITEM_ENEMY_LEVEL = 47,
    SHOP_ITEM_FIRST_HINT = 69,
    SHOP_ITEM_LAST_HINT = 73,
    SHOP_ITEM_DAMAGE_NUMBERS = 75,
};

// The message box's clerk lines; they continue the item numbering.
enum eShopLine {
    SHOP_LINE_NONE = -1,
    SHOP_LINE_WELCOME = 76,
    SHOP_LINE_THANKS = 77,
    SHOP_LINE_NO_MONEY = 78,
    SHOP_LINE_HEALTHY = 79,
    SHOP_LINE_EXIT = 81,
    SHOP_LINE_SOLD_OUT = 82,
};

// The clerk's voice numbers the shop plays (PlayTeninVoice).
enum eShopVoice {
    SHOP_VOICE_WELCOME = 0,          // 0 or 1 by chance
    SHOP_VOICE_WELCOME_SPECIAL = 3,  // shops 100 and above
    SHOP_VOICE_WELCOME_FOURTH = 4,   // shops 10, 13, 15, 22
    SHOP_VOICE_THANK_YOU = 5,        // 5, 6 or 7 by chance
    SHOP_VOICE_BUY = 8,
    SHOP_VOICE_BUY_MORE = 9,
    SHOP_VOICE_BUY_BOON = 10,
    SHOP_VOICE_NO_MONEY = 12,  // 12, 13 or 14 by chance
    SHOP_VOICE_HEALTHY = 15,
    SHOP_VOICE_SOLD_OUT = 17,
};

// A row of a stock: the price is m_Price + m_PerMaxHp x the heroine's maximum HP.
struct stShopRow {
    int m_Item = 0;
    int m_Price = 0;
    int m_PerMaxHp = 0;
};

struct stShopStock {
    int m_ShopId;
    stShopRow m_Rows[SHOP_ROWS];
    // Shop 1: its first three rows come from the random magic roll, not from m_Rows.
    bool m_RandomMagic = false;
};

// Every shop that sells something; a shop id not listed sells nothing.
std::span<const stShopStock> ShopStocks();
// The stock of a shop, or null.
const stShopStock* FindShopStock(int shopId);

// The kinds the random roll of shop 1 never gives.
bool IsExcludedRandomMagic(int kind);
// What a failed roll puts in its row, and the prices of the random rows.
constexpr int SHOP_RANDOM_MAGIC_PRICE = 50;
constexpr int SHOP_RANDOM_FALLBACK_PRICE = 100;

struct stShopItemText {
    int m_Ids[3];  // the items sharing this row; unused places 0
    const char16_t* m_Name;
    const char16_t* m_Text;  // one newline between two lines
};
std::span<const stShopItemText> ShopItemTexts();

struct stShopLineText {
    int m_Line;
    const char16_t* m_Text;
};
std::span<const stShopLineText> ShopLineTexts();

// The item's name, or null for an id without one.
const char16_t* ShopItemName(int item);
// The message box's text for an item (its description) or a clerk line; null for none.
const char16_t* ShopMessageText(int id);

struct stShopVoiceFile {
    int m_Voice;
    const char16_t* m_Path;
};
// The clerk's recordings the shop plays, by voice number.
std::span<const stShopVoiceFile> ShopVoiceFiles();

// The other texts of the shop screen.
inline constexpr const char16_t* SHOP_EXIT_LABEL = u"お店を出る";
inline constexpr const char16_t* SHOP_SOLD_OUT_LABEL = u"うりきれ";
