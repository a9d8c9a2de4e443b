// The overlays, banners, labels and numbers as they are drawn: each kind's first draw and the
// frame it ends, then the curves and choices of the kinds that carry information (damage
// numbers, the banner, the time and hurt overlays) and the defaults of the fields nothing sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/SpriteSetId.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

#include "EffectTestKit.h"

using namespace effecttest;

namespace {

float g_CamX = 0, g_CamY = 0;
int g_Freeze = 0, g_Slow = 0;
stEffectHeroine g_Heroine;

constexpr int DIGIT_FRAMES = 10;  // the digit sheets hold 0..9

struct OverlayKinds : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(16, 16)));
        path = (dir / "sheet.png").u16string();
        for (int slot : {SPR_ADD_EFFECT, SPR_ADD_EFFECT_2, SPR_COLLECTION_BASE, SPR_STAGESELECT_SYSTEM, SPR_OBJECT,
                         SPR_MAIN_SET, SPR_STAGE_CLEAR, SPR_STAGE_CLEAR_EFFECT, SPR_PLAYER}) {
            LoadSpriteSet(path, g_SpriteSets[slot].get(), 1, 2);
        }
        images[0] = path.c_str();
        for (int i = 0; i < DIGIT_FRAMES; ++i) {
            frames[i] = {static_cast<int16_t>(i % 4 * 4), static_cast<int16_t>(i / 4 * 4), 4, 4, 0, 0, 4, 4, 0, 0};
        }
        sheet = {"frames", frames, images};
        for (int slot : {SPR_DOT_84, SPR_DOT_91, SPR_SYSTEM_COMMON, SPR_SYS_235, SPR_STAGESELECT_FX_1,
                         SPR_STAGESELECT_FX_2, SPR_DIGITS_1, SPR_DIGITS_3}) {
            QueueSpriteSetSheets(list, sheet, g_SpriteSets[slot].get(), 1, 2);
        }
        list.IsLoaded();
        g_CamX = 200;
        g_CamY = 100;
        g_Freeze = g_Slow = 0;
        g_Heroine = {};
        g_Heroine.m_PrevX = 700;
        g_Heroine.m_PrevY = 400;
        g_Heroine.m_FacingBit = 1;
        g_Heroine.m_Hp = 5;
        g_EffectHost.m_Camera = [](float& x, float& y) { x = g_CamX, y = g_CamY; };
        g_EffectHost.m_Heroine = [](stEffectHeroine& h) { h = g_Heroine; };
        g_EffectHost.m_FreezeFrames = [] { return g_Freeze; };
        g_EffectHost.m_SlowFrames = [] { return g_Slow; };
        g_DrawQueue.clear();
    }
    void TearDown() override {
        list.Finish();
        ResetEffectHost();
        DestroySpriteSets();
    }

    testsupport::TempDir dir;
    std::u16string path;
    const char16_t* images[1] = {};
    stSpriteFrame frames[DIGIT_FRAMES];
    stSpriteSheetDef sheet{};
    Dorvik::Resource::AsyncLoadResourceList list;
};

// As the effect pass runs the effect ring outside time stop: game time advances, then the kind.
std::vector<stDrawRequest> PassStep(cEffectObject& e) {
    ++e.m_Age;
    return Step(e);
}

int PassToEnd(cEffectObject& e, int limit = 1000) {
    while (e.m_Kind != 0 && e.m_Frames < limit) PassStep(e);
    return e.m_Kind == 0 ? e.m_Frames : 0;
}

CSpriteSet* Set(int slot) { return g_SpriteSets[slot].get(); }

constexpr float ANY = std::numeric_limits<float>::quiet_NaN();
constexpr int ANY_ANGLE = -1;
constexpr int NOTHING = -1;  // the kind draws from a slot nothing fills

float Part(const stDrawRect& r, int i) {
    const float parts[4] = {r.x, r.y, r.w, r.h};
    return parts[i];
}

void ExpectNear(float got, float want) {
    if (!std::isnan(want)) EXPECT_FLOAT_EQ(got, want);
}

// Every kind started at world (500, 300) with the camera at (200, 100), so a world kind sits
// at screen (300, 200) and a screen kind at (500, 300); the heroine at (700, 400) facing left
// with 5 HP, no time stop. Image draws give source and destination; sprite draws the frame
// and centring in place of the source, and position and scale in place of the destination.
TEST_F(OverlayKinds, FirstDrawAndEndOfEachKind) {
    struct Case {
        int kind;
        float value, value2;
        int intValue;
        int slot;
        bool sprite;
        float src[4];
        float dst[4];
        uint32_t argb;
        int priority, angle, flip, ends;
    } cases[] = {
        {37, 0, 0, 0, NOTHING, false, {}, {}, 0, 0, 0, 0, 300},
        {55, 0, 0, 0, NOTHING, false, {}, {}, 0, 0, 0, 0, 300},
        {61, 0, 0, 0, SPR_ADD_EFFECT_2, false, {96, 735, 80, 80}, {500, 300, 80, 80}, 0xEB9191FF, 38767, 1200, 0, 20},
        {67, 0, 0, 0, NOTHING, false, {}, {}, 0, 0, 0, 0, 60},
        {68, 0, 0, 0, SPR_ADD_EFFECT, false, {528, 0, 100, 28}, {250, 186, 100, 28}, 0x14FFFFCD, 38767, 0, 0, 60},
        {78, 0, 0, 0, SPR_ADD_EFFECT, false, {293, 262, 127, 91}, {241, 155, 127, 91}, 0x0AFFFFFF, 38767, 16384, 0,
         30},
        {79, 0, 0, 0, SPR_ADD_EFFECT, false, {0, 574, 102, 54}, {255, 173, 102, 54}, 0x0AFFFFFF, 38767, 0, 0, 30},
        {84, 0, 0, 0, SPR_ADD_EFFECT, false, {928, 0, 12, 12}, {0, 0, 1930, 980}, 0x1EFFFFFF, 33267, 0, 0, 30},
        {86, 0, 0, 0, SPR_STAGESELECT_SYSTEM, false, {1742, 364, 43, 43}, {498.6f, 300, ANY, ANY}, 0x19FFFFFF, 38767,
         0, 0, 401},
        {87, 0, 0, 0, SPR_STAGESELECT_SYSTEM, false, {ANY, 364, 16, 16}, {498, 300, ANY, ANY}, 0x73FFFFFF, 38767, 0, 0,
         0},
        {96, 0, 0, 0, SPR_STAGE_CLEAR, false, {ANY, ANY, ANY, ANY}, {ANY, ANY, ANY, ANY}, 0xFDFFFFFF, 38767, 0, 0,
         180},
        {103, 0, 0, 0, SPR_PLAYER, false, {560, 1680, 40, 120}, {300, 200, 40, 120}, 0xF5FFFFFF, 39762, 0, 1, 9},
        {110, 0, 0, 0, SPR_DOT_84, true, {0, 0}, {0, 0, 4, 4}, 0x0A404040, 38767, 0, 0, 40},
        {111, 0, 0, 0, SPR_ADD_EFFECT, false, {836, 9, 10, 14}, {ANY, ANY, 1200, 42}, 0x01FF2800, 42367, ANY_ANGLE, 0,
         201},
        {113, 0, 0, 0, SPR_OBJECT, false, {1400, 120, 104, 36}, {248, 181, 104, 36}, 0xF0FFFFFF, 39767, 0, 0, 180},
        {114, 0, 0, 0, SPR_OBJECT, false, {1400, 156, 140, 36}, {230, 181, 140, 36}, 0xF0FFFFFF, 39767, 0, 0, 120},
        {115, 0, 0, 0, SPR_OBJECT, false, {1400, 192, 140, 36}, {230, 181, 140, 36}, 0xF0FFFFFF, 39767, 0, 0, 120},
        {125, 0, 0, 0, SPR_STAGE_CLEAR_EFFECT, false, {289, 203, 208, 208}, {196, 96, 208, 208}, 0xFFFFFFFF, 33217,
         200, 0, 400},
        {126, 0, 0, 0, SPR_STAGE_CLEAR_EFFECT, false, {0, 203, 123, 123}, {ANY, ANY, ANY, ANY}, 0xFFFFFFFF, 33217, 0,
         0, 80},
        {131, 0, 0, 0, SPR_STAGESELECT_FX_2, true, {0, 1}, {300, 200, 1, 1}, 0xFF404040, 38767, 16384, 0, 45},
        {132, 0, 0, 0, SPR_STAGESELECT_FX_1, true, {0, 1}, {300, 200, 1, 1}, 0xFF404040, 38767, 16384, 0, 72},
        {133, 0, 0, 0, SPR_PLAYER, false, {720, 80, 40, 80}, {280, 160, 40, 80}, 0xFF404040, 38767, 0, 0, 140},
        {134, 0, 0, 0, SPR_PLAYER, false, {720, 2400, 80, 80}, {260, 160, 80, 80}, 0xFF404040, 39777, 0, 0, 184},
        {135, 0, 0, 0, SPR_PLAYER, false, {480, 2840, 160, 120}, {300, 200, 160, 120}, 0xFFFFFFFF, 39772, 0, 1, 4},
        {140, 0, 0, 0, SPR_DOT_84, true, {0, 0}, {0, 0, 4, 4}, 0x8C404040, 38767, 0, 0, 10},
        {141, 0, 0, 2, SPR_SYS_235, true, {2, 0}, {1220, 80, 1, 1}, 0xFF404040, 33267, 0, 0, 55},
        {200, 0, 0, 3, SPR_SYSTEM_COMMON, true, {3, 1}, {500, 300, 1, 1}, 0xFFC8C8C8, 33267, 0, 0, 40},
        {201, 12.5f, 0, 0, SPR_DIGITS_1, true, {1, 0}, {ANY, 191.75f, 0.28f, 0.28f}, 0xFF404040, 38769, 0, 0, 90},
        {202, 0, 0, 0, SPR_COLLECTION_BASE, false, {0, 744, 121, 8}, {439.5f, 300, 121, 8}, 0xFFFFFFFF, 33272, 0, 0,
         50},
        {203, 0, 0, 4, SPR_DOT_91, true, {4, 1}, {500, 300, 1, 1}, 0xFF404040, 33267, 0, 0, 40},
        {204, 0, 0, 0, SPR_MAIN_SET, false, {1628, 80, 133, 43}, {438, 269.2f, 133, 43}, 0xFFFFFFFF, 33267, 0, 0, 90},
        {300, 2, 3, 0, SPR_SYSTEM_COMMON, true, {0, 0}, {300, 200, 2, 3}, 0x46502020, 40267, 0, 0, 103},
    };
    std::vector<int> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        covered.push_back(c.kind);
        cEffectObject e = Start(c.kind, 500, 300, c.value, 0, c.intValue);
        e.m_Value2 = c.value2;
        const std::vector<stDrawRequest> first = PassStep(e);
        if (c.slot == NOTHING) {
            EXPECT_TRUE(first.empty());
        } else {
            ASSERT_GE(first.size(), 1u);
            const stDrawRequest& r = first[0];
            EXPECT_EQ(r.m_Set, Set(c.slot));
            EXPECT_EQ(r.m_Kind, c.sprite ? DRAW_SPRITE_FRAME : DRAW_IMAGE_RECT);
            if (c.sprite) {
                EXPECT_EQ(r.m_Frame, static_cast<int>(c.src[0]));
                EXPECT_EQ(r.m_Centred, static_cast<int>(c.src[1]));
                ExpectNear(r.m_X, c.dst[0]);
                ExpectNear(r.m_Y, c.dst[1]);
                ExpectNear(r.m_ScaleX, c.dst[2]);
                ExpectNear(r.m_ScaleY, c.dst[3]);
            } else {
                for (int i = 0; i < 4; ++i) {
                    ExpectNear(Part(r.m_Source, i), c.src[i]);
                    ExpectNear(Part(r.m_Destination, i), c.dst[i]);
                }
            }
            EXPECT_EQ(r.m_Color, c.argb);
            EXPECT_EQ(r.m_Priority, c.priority);
            if (c.angle != ANY_ANGLE) EXPECT_EQ(r.m_Angle & 0xFFFF, c.angle);
            EXPECT_EQ(r.m_Flip, c.flip);
        }
        EXPECT_EQ(PassToEnd(e), c.ends);
    }
    std::vector<int> family;
    for (const stEffectKindStep& s : OverlayEffectKinds()) family.push_back(s.m_Kind);
    family.push_back(EFF_PLATE_UP);
    family.push_back(EFF_SCREEN_FLASH);
    std::sort(family.begin(), family.end());
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, family);
}

}  // namespace
