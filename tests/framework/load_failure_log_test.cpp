// Sounds and fonts that fail to load are reported in the kit log by path, as images are.
#include <gtest/gtest.h>

#include "framework/font/FontTable.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "sound_fixture.h"

namespace load_failure_log_test {

// SetUp sends the kit log to this test's own folder and turns on the log file after the sound
// fixture is ready. TearDown turns logging off before the base teardown.
class LoadFailureLog : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SetKitLogFolder(kit::FromUtf8(m_LogDir.Path().string()).c_str());
        EnableKitLogFile(1);
    }
    void TearDown() override {
        EnableKitLogFile(0);
        SoundTest::TearDown();
    }
    // An empty string when no log file exists yet, so a find on it simply reports npos.
    std::string Log() const { return m_LogDir.Exists("Log.txt") ? m_LogDir.ReadFile("Log.txt") : std::string(); }

    testsupport::TempDir m_LogDir;
};

// A missing file and a truncated WAV, loaded both streamed and not, each return a null player
// rather than nullptr. The log names the path exactly as passed.
TEST_F(LoadFailureLog, ASoundThatCannotBeLoadedIsLoggedByPath) {
    m_Dir.WriteFile("noise.wav", "RIFF, but nothing after it");
    for (bool stream : {false, true}) {
        for (const char16_t* path : {u"missing.ogg", u"noise.wav"}) {
            SoundPlayer::CSoundPlayer* player = LoadSound(path, nullptr, stream);
            EXPECT_TRUE(player->IsNull());
            static_cast<SoundPlayer::ISound*>(player)->Release();  // a null player is the caller's
        }
    }
    const std::string log = Log();
    EXPECT_NE(log.find("sound load failed: missing.ogg"), std::string::npos) << log;
    EXPECT_NE(log.find("sound load failed: noise.wav"), std::string::npos) << log;
    // A sound that loads says nothing.
    LoadSound(WriteSecond("good.wav").c_str(), nullptr, false);
    EXPECT_EQ(Log().find("good.wav"), std::string::npos);
}

// The table is created first, because GetFontSlot needs it. The log is read after the table is
// destroyed.
TEST_F(LoadFailureLog, AFontThatCannotBeLoadedIsLoggedByPath) {
    CreateFontTable();
    EXPECT_FALSE(LoadFont(u"missing.nfq", GetFontSlot(0)));
    DestroyFontTable();
    EXPECT_NE(Log().find("font load failed: missing.nfq"), std::string::npos) << Log();
}

}  // namespace load_failure_log_test
