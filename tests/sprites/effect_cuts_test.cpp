// The table of rectangles the effect kinds cut from the effect sheets, which the demo data
// paints: every rectangle any kind draws from those sheets lies inside a cut that names that
// kind, so a picture made from the table never leaves a kind cutting empty space.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/EffectCuts.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectObject.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace {

struct EffectCuts : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(16, 16)));
        for (int slot : {SPR_ADD_EFFECT, SPR_ADD_EFFECT_2, SPR_STAGE_CLEAR_EFFECT})
            LoadSpriteSet((dir / "sheet.png").u16string(), g_SpriteSets[slot].get(), 1, 2);
        g_DrawQueue.clear();
    }
    void TearDown() override {
        ResetEffectHost();
        DestroySpriteSets();
    }
    testsupport::TempDir dir;
};

bool Inside(const stDrawRect& r, const stEffectSheetCut& c) {
    return r.x >= c.m_X && r.y >= c.m_Y && r.x + r.w <= c.m_X + c.m_W && r.y + r.h <= c.m_Y + c.m_H;
}

TEST_F(EffectCuts, EveryRectangleAKindDrawsFromTheSheetsIsACutNamingIt) {
    const std::vector<stEffectSheetCut> cuts = EffectSheetCuts();
    const std::map<const CSpriteSet*, std::u16string> images = {
        {g_SpriteSets[SPR_ADD_EFFECT].get(), u"img/addeffect.png"},
        {g_SpriteSets[SPR_ADD_EFFECT_2].get(), u"img/addeffect.png"},
        {g_SpriteSets[SPR_STAGE_CLEAR_EFFECT].get(), u"img/system/stageclear_effect.png"},
    };
    std::set<int> cutting;
    std::vector<int> kinds(std::begin(EFFECT_KINDS), std::end(EFFECT_KINDS));
    kinds.push_back(83);  // the orb's sparkles, started by number only
    // A few starts per kind, for the kinds that choose their rectangle by a spawn value; the
    // kinds that take their size from the value get a size too.
    const std::set<int> sizedByValue = {155};
    for (int kind : kinds) {
        for (int variant = 0; variant < 4; ++variant) {
            cEffectObject e;
            e.m_Kind = kind;
            e.m_Active = 1;
            e.m_X = 400;
            e.m_Y = 300;
            e.m_Alpha = 255;
            e.m_Value = static_cast<float>(sizedByValue.count(kind) ? 100 * (variant + 1) : variant);
            e.m_IntValue = static_cast<int16_t>(variant);
            e.m_Work[2] = static_cast<float>(variant);
            e.m_CullSize[0] = e.m_CullSize[1] = 40;
            for (int f = 0; f < 500 && e.m_Kind == kind; ++f) {
                ++e.m_Age;
                g_DrawQueue.clear();
                e.UpdateAndDraw();
                for (const stDrawRequest& r : g_DrawQueue) {
                    const auto image = images.find(r.m_Set);
                    if (r.m_Kind != DRAW_IMAGE_RECT || image == images.end()) continue;
                    cutting.insert(kind);
                    bool found = false;
                    for (const stEffectSheetCut& c : cuts) {
                        if (std::u16string(c.m_Image) != image->second || !Inside(r.m_Source, c)) continue;
                        for (int k : c.m_Kinds) found = found || k == kind;
                    }
                    ASSERT_TRUE(found) << "kind " << kind << " variant " << variant << " frame " << e.m_Frames
                                       << " cuts (" << r.m_Source.x << ", " << r.m_Source.y << ", " << r.m_Source.w
                                       << ", " << r.m_Source.h << ") outside its cuts";
                }
            }
        }
    }
    // The additive kinds of the families built here all cut from the sheet.
    for (int kind : {1, 2, 3, 5, 17, 21, 53, 59, 66, 82, 83, 85, 97, 98, 99, 112, 117, 155})
        EXPECT_TRUE(cutting.count(kind)) << kind;
}

TEST(EffectCutTable, RectanglesAreKeptOncePerImageWithAllTheirKinds) {
    const std::vector<stEffectSheetCut> cuts = EffectSheetCuts();
    std::set<std::tuple<std::u16string, int, int, int, int>> seen;
    std::map<std::u16string, int> perImage;
    for (const stEffectSheetCut& c : cuts) {
        EXPECT_TRUE(seen.insert({c.m_Image, c.m_X, c.m_Y, c.m_W, c.m_H}).second);
        EXPECT_GT(c.m_W, 0);
        EXPECT_GT(c.m_H, 0);
        EXPECT_LT(c.m_Frame, c.m_Frames);
        ASSERT_FALSE(c.m_Kinds.empty());
        for (int k : c.m_Kinds) EXPECT_TRUE(IsEffectKind(k) || k == 83) << k;
        ++perImage[c.m_Image];
    }
    EXPECT_EQ(perImage.size(), 2u);
    // The ring is cut by a script kind and by three rows; the pop animation's last picture
    // (f = 24) is the seventh.
    const auto find = [&cuts](int x, int y, int w, int h) -> const stEffectSheetCut* {
        for (const stEffectSheetCut& c : cuts)
            if (c.m_X == x && c.m_Y == y && c.m_W == w && c.m_H == h) return &c;
        return nullptr;
    };
    const stEffectSheetCut* ring = find(0, 110, 128, 128);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->m_Kinds, (std::vector<int>{5, 9, 18, 38, 65}));
    const stEffectSheetCut* pop = find(1025, 288, 128, 128);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->m_Frame, 6);
    EXPECT_EQ(pop->m_Frames, 7);
    const stDrawRect strip = EffectCutRect(CUT_MOTE_STRIP, 10);
    EXPECT_FLOAT_EQ(strip.x + strip.w, 1799);
}

}  // namespace
