// Shared set-up of the sound tests: the framework marked ready, the kit synchronous, and
// sound files written into a temporary folder that is the kit's current folder.
#pragma once

#include <string>

#include "core/App.h"
#include "framework/sound/SoundFactory.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/headless/HeadlessSound.h"
#include "sdlaudio/SoundFixture.h"
#include "support/TempDir.h"

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_FrameworkReady = 1;
        EnableAsyncLoading(0);
        std::string dir = m_Dir.Path().string();
        SetKitDirectory(std::u16string(dir.begin(), dir.end()).c_str());
    }
    void TearDown() override {
        ReleaseSounds();
        // The players a test kept for itself.
        while (!g_SoundPlayers.empty()) static_cast<SoundPlayer::ISound*>(g_SoundPlayers.back())->Release();
        DeleteAllSoundHandles();
    }
    // One second of a constant level at 44100 Hz under the given relative name.
    std::u16string WriteSecond(const std::string& name) {
        m_Dir.WriteFile(name, soundfixture::MakeConstantWav(44100, 44100, 0.5f));
        return std::u16string(name.begin(), name.end());
    }
    static int KitLevel(SoundPlayer::CSoundPlayer* p) { return GetSoundVolume(p->m_Handle); }
    static headless::stSoundState KitState(SoundPlayer::CSoundPlayer* p) {
        headless::stSoundState s;
        headless::GetSoundState(p->m_Handle, s);
        return s;
    }
    static void AdvanceMs(int ms) { headless::AdvanceUs(static_cast<int64_t>(ms) * 1000); }

    testsupport::TempDir m_Dir;
};
