#include "demodata/DemoShop.h"

#include "sprites/SpriteSheetTables.h"

namespace demodata {

namespace {

struct stShopFrame {
    int w, h;
    const char* name;
};

// SPR_SHOP_1: the panels, the cursors, the hanging sign, the clerk and the bottom bar; its
// rows start at (374, 118) and the money and exit label sit on the bottom bar.
constexpr stShopFrame kShop1[] = {
    {300, 720, "left panel"},   {292, 720, "right panel"}, {750, 470, "shelf panel"},
    {420, 44, "row cursor"},    {220, 44, "exit cursor"},  {260, 160, "sign"},
    {300, 363, "clerk"},        {1280, 247, "bottom bar"},
};
// SPR_SHOP_2: the clerk's faces.
constexpr stShopFrame kShop2[] = {{150, 120, "clerk face 0"}, {150, 120, "clerk face 1"}, {150, 120, "clerk face 2"}};
// SPR_SHOP_3: the figure on the left and its faces.
constexpr stShopFrame kShop3[] = {
    {420, 684, "left figure"}, {150, 120, "left face 0"}, {150, 120, "left face 1"}, {150, 120, "left face 2"}};

const stShopFrame* Find(const stSpriteSheetDef& table, int index) {
    auto pick = [index](const auto& frames) -> const stShopFrame* {
        const int n = static_cast<int>(sizeof frames / sizeof frames[0]);
        return index >= 0 && index < n ? &frames[index] : nullptr;
    };
    if (&table == &SHEET_SHOP_1) return pick(kShop1);
    if (&table == &SHEET_SHOP_2) return pick(kShop2);
    if (&table == &SHEET_SHOP_3) return pick(kShop3);
    return nullptr;
}

}  // namespace

bool ShopFrameSize(const stSpriteSheetDef& table, int index, int& w, int& h) {
    const stShopFrame* f = Find(table, index);
    if (!f) return false;
    w = f->w;
    h = f->h;
    return true;
}

const char* ShopFrameName(const stSpriteSheetDef& table, int index) {
    const stShopFrame* f = Find(table, index);
    return f ? f->name : nullptr;
}

}  // namespace demodata
