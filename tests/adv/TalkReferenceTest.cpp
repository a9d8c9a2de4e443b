// A reference scene run frame by frame on the headless kit through the game's back-ends: a
// picture with an effect chain (fade and slide in, a quarter turn, then a tint that pulses
// twice in a loop), checked against draw records worked out by hand from the tween rules.
// It changes only on purpose.
#include <gtest/gtest.h>

#include <vector>

#include "adv/TalkBackEnds.h"
#include "adv/TextLayout.h"
#include "adv/zemzemADV.h"
#include "core/App.h"
#include "framework/draw/DrawQueue.h"
#include "framework/file/Mount.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TalkFixture.h"

using namespace testsupport;

namespace {

// One frame's draw of the picture; alpha 0 means nothing was queued.
struct stGolden {
    int m_Frame;
    float m_X;
    uint32_t m_Colour;
    int m_Angle;
};

// Talk priority 2 in the game's queue.
constexpr uint16_t kPriority = 32987;

const stGolden kGolden[] = {
    {0, 0, 0, 0},                       // transparent: nothing queued
    {1, 103, 0x19FFFFFF, 0},            // alpha 25.5 x 1, x 3 x 1
    {5, 115, 0x7FFFFFFF, 0},            // alpha 127.5 -> 127
    {9, 127, 0xE5FFFFFF, 0},            // alpha 229.5 -> 229
    {10, 130, 0xFFFFFFFF, 0},           // fade and slide complete; the turn starts
    {15, 130, 0xFFFFFFFF, 8191},        // a quarter turn's half: 65535 / 8
    {19, 130, 0xFFFFFFFF, 14745},       // 9/10 of it
    {20, 130, 0xFFFFFFFF, 16383},       // turned; the loop's first cycle starts at 0
    {21, 130, 0xFFE6E6E6, 16383},       // -25 a frame
    {24, 130, 0xFF9B9B9B, 16383},       // -100 in full
    {25, 130, 0xFFB4B4B4, 16383},       // +25 back
    {28, 130, 0xFFFFFFFF, 16383},       // the cycle's last frame: both in full
    {29, 130, 0xFFFFFFFF, 16383},       // the second cycle (9 frames each) starts
    {30, 130, 0xFFE6E6E6, 16383},
    {35, 130, 0xFFCDCDCD, 16383},       // u = 6: -100 + 50
    {36, 130, 0xFFFFFFFF, 16383},       // the loop's end (20 + 2 x 8): committed
    {40, 130, 0xFFFFFFFF, 16383},
};

TEST(TalkReference, APictureWithAnEffectChain) {
    headless::Reset();
    InstallKitFileHooks();
    g_FrameworkReady = 1;
    EnableAsyncLoading(0);
    TalkData data;
    data.Archive("talk/pic.png", EncodePng(PatternImage(40, 30, true)))
        .Archive("talk/script/scenario/ref.lua",
                 "local e = DrawEffect()\n"
                 "e:alpha(0, 0, -255, 0)\n"
                 "e:alpha(0, 10, 255, 0)\n"
                 "e:move(0, 10, 30, 0, 0)\n"
                 "e:rotate(10, 10, math.pi / 2, 0)\n"
                 "local pulse = DrawEffect()\n"
                 "pulse:color(0, 4, -100, 0)\n"
                 "pulse:color(4, 4, 100, 0)\n"
                 "e:loop(20, 2, pulse)\n"
                 "local o = g_ADVObject:drawImage(2, 'talk/pic.png', CADVPoint(100, 50), CADVRect(0, 0, 40, 30), false)\n"
                 "o:SetDrawEffect(e)\n"
                 "g_ADVObject:wait(1000)\n")
        .Mount();
    zemzemADV layer(std::make_shared<DrawPhysicalLayer>(), std::make_shared<FontPhysicalLayer>(),
                    std::make_shared<InputFunctionLayer>());
    SetGameMessageLayout(layer.m_Layout);
    ASSERT_TRUE(layer.LateSetUp());
    layer.RequestScript("talk/script/scenario/ref.lua");

    std::vector<std::vector<stDrawRequest>> frames;
    for (int f = 0; f <= 40; ++f) {
        layer.Update();
        g_DrawQueue.clear();
        layer.Draw();
        std::vector<stDrawRequest> mine;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Priority == kPriority) mine.push_back(r);
        frames.push_back(mine);
    }
    for (const stGolden& g : kGolden) {
        SCOPED_TRACE(g.m_Frame);
        const auto& drawn = frames[static_cast<size_t>(g.m_Frame)];
        if ((g.m_Colour >> 24) == 0) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        const stDrawRequest& r = drawn[0];
        EXPECT_EQ(r.m_Destination.x, g.m_X);
        EXPECT_EQ(r.m_Destination.y, 50);
        EXPECT_EQ(r.m_Destination.w, 40);
        EXPECT_EQ(r.m_Destination.h, 30);
        EXPECT_EQ(r.m_Source.w, 40);
        EXPECT_EQ(r.m_Color, g.m_Colour) << std::hex << r.m_Color;
        EXPECT_EQ(r.m_Angle, g.m_Angle);
        EXPECT_EQ(r.m_Flip, 0);
    }
    layer.EndScene();
    layer.FreeLoadedData();
}

}  // namespace
