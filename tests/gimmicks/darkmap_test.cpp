// DarkMap: the depth of the darkness with the light magic in none, one or both slots, and the
// vignette with its side fills drawn around the heroine.
#include <gtest/gtest.h>

#include <vector>

#include "GimmickKit.h"
#include "framework/draw/DrawQueue.h"
#include "gimmicks/DarkMap.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/PlayerBase.h"

namespace {

class DarkMapTest : public ::testing::Test {
protected:
    cPlayerBase m_Heroine;
    void SetUp() override {
        SetPlayerBase(&m_Heroine);
        gimmickkit::MakeSpriteSets({SPR_DOT_84, SPR_WIPE});
        g_DrawQueue.clear();
    }
    void TearDown() override {
        gimmickkit::DropSpriteSets();
        SetPlayerBase(nullptr);
    }
    void Hold(int first, int second, int active) {
        m_Heroine.m_MagicKind[0] = first;
        m_Heroine.m_MagicKind[1] = second;
        m_Heroine.m_ActiveSlot = active;
    }
};

TEST_F(DarkMapTest, LightThinsTheDarknessByTwoAFrame) {
    DarkMap d;
    EXPECT_EQ(d.m_Alpha, 255);
    struct Step {
        int first, second, active, frames, alpha;
    };
    const Step steps[] = {
        {0, 0, 0, 5, 255},                          // no light: stays at full depth
        {MAGIC_LIGHT, MAGIC_FIRE, 0, 10, 235},      // one slot: 2 a frame
        {MAGIC_LIGHT, MAGIC_FIRE, 0, 100, 180},     // down to 180
        {MAGIC_LIGHT, MAGIC_LIGHT, 1, 50, 80},      // both: on toward 20
        {MAGIC_LIGHT, MAGIC_LIGHT, 0, 100, 20},
        {MAGIC_LIGHT, MAGIC_FIRE, 1, 3, 26},        // taken out of the active slot: darker again
        {MAGIC_LIGHT, MAGIC_FIRE, 0, 1, 180},       // one light again: held at its floor
        {MAGIC_FIRE, MAGIC_FIRE, 0, 100, 255},
    };
    for (const Step& s : steps) {
        Hold(s.first, s.second, s.active);
        for (int i = 0; i < s.frames; ++i) d.Move();
        EXPECT_EQ(d.m_Alpha, s.alpha) << "slots " << s.first << "/" << s.second << " active " << s.active;
    }
}

TEST_F(DarkMapTest, DrawsTheVignetteAroundHerWithItsDepth) {
    g_Camera.m_X = 1000;
    g_Camera.m_Y = 500;
    struct Case {
        float px, py;
        int light;  // slots holding the light
        float x0, y0;
        int alpha;
    };
    const Case cases[] = {
        {1640, 860, 0, -320, -360, 255},   // centred on her
        {500, 300, 1, -1280, -720, 180},   // clamped at the left and top
        {3000, 1800, 2, 320, 0, 20},       // and at the right and bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        DarkMap d;
        Hold(c.light >= 1 ? MAGIC_LIGHT : 0, c.light >= 2 ? MAGIC_LIGHT : 0, 0);
        for (int i = 0; i < 200; ++i) d.Move();
        m_Heroine.m_PrevX = c.px;
        m_Heroine.m_PrevY = c.py;
        g_DrawQueue.clear();
        d.Draw();
        ASSERT_EQ(g_DrawQueue.size(), 3u);
        for (const stDrawRequest& r : g_DrawQueue) {
            EXPECT_EQ(r.m_Priority, 38769);
            EXPECT_EQ(stColor(r.m_Color).Alpha(), c.alpha);
            EXPECT_EQ(stColor(r.m_Color).Red(), 64);
        }
        const stDrawRequest& v = g_DrawQueue[0];
        EXPECT_EQ(v.m_Set, g_SpriteSets[SPR_DOT_84].get());
        EXPECT_EQ(v.m_Frame, 6);
        EXPECT_EQ(v.m_X, c.x0);
        EXPECT_EQ(v.m_Y, c.y0);
        EXPECT_EQ(v.m_ScaleX, 4.0f);
        EXPECT_EQ(v.m_ScaleY, 4.0f);
        EXPECT_EQ(v.m_Centred, 0);
        // The fills beyond the vignette's sides, from a 10 x 10 corner of the wipe image.
        for (int i : {1, 2}) {
            EXPECT_EQ(g_DrawQueue[i].m_Set, g_SpriteSets[SPR_WIPE].get());
            EXPECT_EQ(g_DrawQueue[i].m_Source.w, 10.0f);
            EXPECT_EQ(g_DrawQueue[i].m_Destination.y, c.y0);
            EXPECT_EQ(g_DrawQueue[i].m_Destination.h, 1440.0f);
        }
        EXPECT_EQ(g_DrawQueue[1].m_Destination.x, c.x0 + 1920.0f);
        EXPECT_EQ(g_DrawQueue[1].m_Destination.w, 400.0f);
        EXPECT_EQ(g_DrawQueue[2].m_Destination.x, c.x0 - 320.0f);
        EXPECT_EQ(g_DrawQueue[2].m_Destination.w, 320.0f);
    }
}

}  // namespace
