// Reference scenes run frame by frame on the headless kit through the game's back-ends,
// checked against draw records worked out by hand from the screen's places and the tween
// rules: a picture with an effect chain (fade and slide in, a quarter turn, then a tint that
// pulses twice in a loop), and a dialogue (a speaker placed, another dimmed, a line with ruby
// and a voice). They change only on purpose.
#include <gtest/gtest.h>

#include <vector>

#include "adv/TalkBackEnds.h"
#include "adv/TextLayout.h"
#include "adv/zemzemADV.h"
#include "core/App.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SoundFactory.h"
#include "framework/sound/SoundGlobals.h"
#include "platform/headless/HeadlessSound.h"
#include "sdlaudio/SoundFixture.h"
#include "support/FontBuilder.h"
#include "framework/draw/DrawQueue.h"
#include "framework/file/Mount.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TalkFixture.h"

namespace talk_reference_test {

using namespace testsupport;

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

// Talk priorities in the game's queue.
constexpr uint16_t kQueueName = 32967, kQueueText = 32977, kQueueActive = 33017, kQueueDimmed = 33037;

const std::string kChara =
    "<talk><image name=\"sheet\" ext=\"png\" width=\"300\" height=\"500\" center_x=\"150\" side_face_num=\"1\" "
    "face_num=\"1\"/></talk>";

std::string FontSheet(int cell, uint32_t code, int width, int height, int advance) {
    FontBuilder b;
    b.CellSize(static_cast<uint8_t>(cell)).Pages(1);
    b.Glyph(code, 0, 0, 0, width, height, advance);
    if (cell == 26) b.Glyph('A', 0, 30, 0, 9, 24, 9);
    return b.Build();
}

TEST(TalkReference, ADialogueWithPlacementDimmingRubyAndAVoice) {
    headless::Reset();
    InstallKitFileHooks();
    g_FrameworkReady = 1;
    EnableAsyncLoading(0);
    g_VoiceGroupe = CreatePlayerGroupe();
    g_VoiceVolume = 100;
    TalkData data;
    data.Archive("talk/script/regData.lua",
                 "g_ADVObject:regChara('A', 'chara/a', 'A')\n"
                 "g_ADVObject:regChara('B', 'chara/b', 'B')\n")
        .Archive("chara/a/old_setting.xml", kChara)
        .Archive("chara/b/old_setting.xml", kChara)
        .Archive("chara/a/sheet.png", EncodePng(PatternImage(300, 500, true)))
        .Archive("chara/b/sheet.png", EncodePng(PatternImage(300, 500, true)))
        .Archive("font.nfq", FontSheet(26, 0x98A8, 20, 24, 21))  // 風
        .Archive("font_00.tga", EncodeTga(PatternImage(64, 32), 32, false))
        .Archive("font_rubi.nfq", FontSheet(12, 0x304B, 10, 12, 11))  // か
        .Archive("font_rubi_00.tga", EncodeTga(PatternImage(64, 32), 32, false))
        .Archive("voice/A_001.wav", soundfixture::MakeConstantWav(44100, 88200, 0.5f))  // 120 frames
        .Archive("talk/script/scenario/ref.lua",
                 "g_ADVObject:active(A, 0, 0)\n"
                 "g_ADVObject:inactive(B, 2, 0)\n"
                 "g_ADVObject:messageWithVoice(A, '<rubi:\xE3\x81\x8B>\xE9\xA2\xA8</rubi>', 1, 0)\n")
        .Mount();
    auto font = std::make_shared<FontPhysicalLayer>();
    ASSERT_TRUE(font->LoadFont(u"font.nfq", 26));
    ASSERT_TRUE(font->LoadFont(u"font_rubi.nfq", 12));
    font->SelectFont(26, 0);
    auto layer = std::make_unique<zemzemADV>(std::make_shared<DrawPhysicalLayer>(), font,
                                             std::make_shared<InputFunctionLayer>());
    SetGameMessageLayout(layer->m_Layout);
    ASSERT_TRUE(layer->LateSetUp());
    layer->RequestScript("talk/script/scenario/ref.lua");

    auto frame = [&] {
        layer->Update();
        g_DrawQueue.clear();
        layer->Draw();
    };
    auto at = [](uint16_t priority) {
        std::vector<stDrawRequest> out;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Priority == priority) out.push_back(r);
        return out;
    };
    // Frame 0: everything is placed; the pictures are still transparent and no letter shows.
    frame();
    ASSERT_NE(layer->m_Voice, nullptr);
    EXPECT_TRUE(at(kQueueActive).empty());
    EXPECT_TRUE(at(kQueueDimmed).empty());
    EXPECT_TRUE(at(kQueueText).empty());
    // The name: "A" condensed, 9 wide, centred on 153: at 149, one ruby height below 513.
    ASSERT_EQ(at(kQueueName).size(), 1u);
    EXPECT_EQ(at(kQueueName)[0].m_Destination.x, 149);
    EXPECT_EQ(at(kQueueName)[0].m_Destination.y, 525);
    // Frame 1: the base letter; frame 2 its ruby.
    frame();
    ASSERT_EQ(at(kQueueText).size(), 1u);
    EXPECT_EQ(at(kQueueText)[0].m_Destination.x, 318 + 3);  // 風 centred in its 26 cell
    EXPECT_EQ(at(kQueueText)[0].m_Destination.y, 516);
    EXPECT_EQ(at(kQueueText)[0].m_Destination.w, 20);
    frame();
    ASSERT_EQ(at(kQueueText).size(), 2u);
    // か: 12 wide in the ruby font, over the middle of the base: 318 + (26 - 12) / 2, then
    // centred in its 12 cell; one ruby height above the line.
    EXPECT_EQ(at(kQueueText)[1].m_Destination.x, 318 + 7 + 1);
    EXPECT_EQ(at(kQueueText)[1].m_Destination.y, 504);
    EXPECT_EQ(at(kQueueText)[1].m_Destination.w, 10);
    // Frames 3..5: the speaker slides in from the left, the other from the right, dimmed.
    for (int f = 3; f <= 5; ++f) frame();
    ASSERT_EQ(at(kQueueActive).size(), 1u);
    EXPECT_EQ(at(kQueueActive)[0].m_Destination.x, 284 - 150 - 10);
    EXPECT_EQ(at(kQueueActive)[0].m_Destination.y, 220);
    EXPECT_EQ(at(kQueueActive)[0].m_Color, 0x7FFFFFFFu);
    ASSERT_EQ(at(kQueueDimmed).size(), 1u);
    EXPECT_EQ(at(kQueueDimmed)[0].m_Destination.x, 701 - 150 + 10);
    EXPECT_EQ(at(kQueueDimmed)[0].m_Color, 0x7FAAAAAAu);
    // The voice holds the message: 120 frames + 15 is 135 on the timer, which outside auto
    // mode completes once it falls below 120, on the 16th step.
    EXPECT_NE(layer->m_Screen->IsMessageBusy(), 0);
    for (int f = 6; f <= 14; ++f) frame();
    EXPECT_NE(layer->m_Screen->IsMessageBusy(), 0);
    frame();
    EXPECT_EQ(layer->m_Screen->IsMessageBusy(), 0);
    for (int f = 16; f <= 20; ++f) frame();
    EXPECT_EQ(at(kQueueActive)[0].m_Destination.x, 284 - 150);
    EXPECT_EQ(at(kQueueActive)[0].m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(at(kQueueDimmed)[0].m_Color, 0xFFAAAAAAu);
    layer->EndScene();
    EXPECT_EQ(layer->m_Voice, nullptr);
    layer->FreeLoadedData();
    layer.reset();
    ReleaseSounds();
    while (!g_SoundPlayers.empty()) static_cast<SoundPlayer::ISound*>(g_SoundPlayers.back())->Release();
}

}  // namespace talk_reference_test
