// The game talk layer's voices on the headless kit: the file of a line, its length in
// frames, the volume option, a missing voice, and one voice at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "adv/zemzemADV.h"
#include "core/App.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SoundFactory.h"
#include "framework/sound/SoundGlobals.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/headless/HeadlessSound.h"
#include "sdlaudio/SoundFixture.h"
#include "support/TempDir.h"

namespace {

// Runs the talk layer on the headless kit, with a temporary kit directory holding two voice files;
// TearDown returns to the previous directory.
class TalkVoice : public ::testing::Test {
protected:
    void SetUp() override {
        g_FrameworkReady = 1;
        // Asynchronous loading is switched off for these tests.
        EnableAsyncLoading(0);
        m_WasIn = std::filesystem::current_path().u16string();
        const std::string dir = m_Dir.Path().string();
        SetKitDirectory(std::u16string(dir.begin(), dir.end()).c_str());
        g_VoiceGroupe = CreatePlayerGroupe();
        // A second and one sample: 61 frames.
        m_Dir.WriteFile("voice/Foo_007.wav", soundfixture::MakeConstantWav(44100, 44101, 0.5f));
        // 22050 samples at 44100 Hz is half a second, exactly 30 frames; the other file's 44101
        // samples are 60.0014 frames, counted as 61.
        m_Dir.WriteFile("voice/Foo_008.wav", soundfixture::MakeConstantWav(44100, 22050, 0.5f));
        m_Layer = std::make_unique<zemzemADV>(std::make_shared<NullDrawPhysicalLayer>(),
                                              std::make_shared<NullFontPhysicalLayer>(),
                                              std::make_shared<InputFunctionLayer>());
    }
    // Each Release is expected to take its player off g_SoundPlayers; the loop depends on that to
    // end.
    void TearDown() override {
        m_Layer.reset();
        ReleaseSounds();
        while (!g_SoundPlayers.empty()) static_cast<SoundPlayer::ISound*>(g_SoundPlayers.back())->Release();
        DeleteAllSoundHandles();
        SetKitDirectory(m_WasIn.c_str());
    }
    // Asks the headless back-end whether the player's sound is playing.
    static bool Playing(SoundPlayer::CSoundPlayer* p) {
        headless::stSoundState s;
        headless::GetSoundState(p->m_Handle, s);
        return s.playing;
    }

    std::u16string m_WasIn;
    testsupport::TempDir m_Dir;
    std::unique_ptr<zemzemADV> m_Layer;
};

// The number is padded to three digits; longer numbers appear in full.
TEST(TalkVoiceFile, FileNameOfAVoice) {
    EXPECT_EQ(VoicePath(u"Foo", 7), u"voice/Foo_007.wav");
    EXPECT_EQ(VoicePath(u"Marin", 123), u"voice/Marin_123.wav");
    EXPECT_EQ(VoicePath(u"A", 1234), u"voice/A_1234.wav");
}

TEST_F(TalkVoice, PlaysTheLineAndAnswersItsLengthInFrames) {
    // A volume option of 40 becomes the player's volume factor of 0.4.
    g_VoiceVolume = 40;
    EXPECT_EQ(m_Layer->PlayVoice(u"Foo", 7), 61);
    ASSERT_NE(m_Layer->m_Voice, nullptr);
    EXPECT_TRUE(Playing(m_Layer->m_Voice));
    EXPECT_FLOAT_EQ(m_Layer->m_Voice->m_VolumeFactor, 0.4f);
}

// Starting a voice releases the one playing, so at most one voice player exists; EndScene releases
// the last one.
TEST_F(TalkVoice, TheSecondVoiceStopsTheFirst) {
    ASSERT_EQ(m_Layer->PlayVoice(u"Foo", 7), 61);
    SoundPlayer::CSoundPlayer* first = m_Layer->m_Voice;
    EXPECT_EQ(m_Layer->PlayVoice(u"Foo", 8), 30);
    EXPECT_NE(m_Layer->m_Voice, first);
    // The first player is gone: released, not left playing.
    EXPECT_EQ(std::count(g_SoundPlayers.begin(), g_SoundPlayers.end(), first), 0);
    EXPECT_EQ(g_SoundPlayers.size(), 1u);
    m_Layer->EndScene();
    EXPECT_EQ(m_Layer->m_Voice, nullptr);
    EXPECT_TRUE(g_SoundPlayers.empty());
}

// A voice file that does not exist answers -1 and still drops the voice that was playing.
TEST_F(TalkVoice, AMissingVoiceGivesMinusOneAndHoldsNothing) {
    ASSERT_EQ(m_Layer->PlayVoice(u"Foo", 7), 61);
    EXPECT_EQ(m_Layer->PlayVoice(u"Foo", 9), -1);
    EXPECT_EQ(m_Layer->m_Voice, nullptr);
    EXPECT_TRUE(g_SoundPlayers.empty());
}

}  // namespace
