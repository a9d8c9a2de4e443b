// The kit's sound handles on the headless back-end: every handle moves on with the virtual
// clock, so what plays, where and how loud can be read back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/headless/HeadlessSound.h"
#include "sdlaudio/SoundFixture.h"
#include "support/TempDir.h"

namespace sound_kit_test {

// Each test starts with background loading off, so a load is finished when LoadSoundFile returns.
// Each test ends with every handle deleted, so the next test starts with none; the empty-handle
// check at the end of the invalid-handle test relies on this.
class SoundKit : public ::testing::Test {
protected:
    void SetUp() override { EnableAsyncLoading(0); }
    void TearDown() override { DeleteAllSoundHandles(); }

    // Each byte of the temp path becomes one char16_t, which is how the narrow path reaches the
    // kit's UTF-16 loader.
    std::u16string Write(const std::string& name, const std::string& bytes) {
        m_Dir.WriteFile(name, bytes);
        std::string p = (m_Dir / name).string();
        return std::u16string(p.begin(), p.end());
    }
    // One second of a constant level at 44100 Hz.
    int LoadSecond(const char* name = "second.wav") {
        // A name of its own lets one test hold several loads, such as one still pending, without
        // rewriting a file that another handle reads.
        return LoadSoundFile(Write(name, soundfixture::MakeConstantWav(44100, 44100, 0.5f)).c_str());
    }
    // A failed lookup is recorded as a test failure but still returns a default state, so the
    // checks after it go on running.
    static headless::stSoundState State(int handle) {
        headless::stSoundState s;
        EXPECT_TRUE(headless::GetSoundState(handle, s));
        return s;
    }

    testsupport::TempDir m_Dir;
};

TEST_F(SoundKit, HandlesMoveOnWithTheVirtualClock) {
    int h = LoadSecond();
    ASSERT_NE(h, -1);
    EXPECT_EQ(GetSoundTotalMs(h), 1000);
    EXPECT_EQ(CheckSoundPlaying(h), 0);
    ASSERT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_BACK, 1), 0);
    headless::AdvanceUs(250000);
    // 250000 µs on the virtual clock is exactly 250 ms of play.
    EXPECT_EQ(GetSoundPlayMs(h), 250);
    EXPECT_EQ(CheckSoundPlaying(h), 1);
    // Played once, it ends by itself.
    headless::AdvanceUs(800000);
    // By now 250 + 800 = 1050 ms have passed against a length of 1000 ms, so the single play has
    // ended.
    EXPECT_EQ(CheckSoundPlaying(h), 0);
}

TEST_F(SoundKit, StopKeepsThePositionAndResumeGoesOnFromIt) {
    int h = LoadSecond();
    PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1);
    // 1.3 s on a 1.0 s loop wraps to 1300 − 1000 = 300 ms.
    headless::AdvanceUs(1300000);
    EXPECT_EQ(GetSoundPlayMs(h), 300);  // looped once
    StopSoundHandle(h);
    headless::AdvanceUs(500000);
    // While stopped, the clock moves on but the position stays put.
    EXPECT_EQ(GetSoundPlayMs(h), 300);
    // A last argument of 0 resumes from the kept 300 ms; with 1, as below, play starts again from
    // 0 at once.
    PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 0);
    headless::AdvanceUs(100000);
    EXPECT_EQ(GetSoundPlayMs(h), 400);
    EXPECT_TRUE(State(h).looping);
    PlaySoundHandle(h, KIT_PLAYTYPE_BACK, 1);
    EXPECT_EQ(GetSoundPlayMs(h), 0);
}

// A reset machine restarts the clock for the sounds too: a sound played after it moves on with
// the new clock at once, however far the old one had gone, and a load still pending ends.
TEST_F(SoundKit, AResetMachineRestartsTheSoundsClock) {
    // The old clock is run far ahead, to 5 s, so a new sound that read its position against it
    // would show a large offset.
    const int before = LoadSecond();
    PlaySoundHandle(before, KIT_PLAYTYPE_LOOP, 1);
    headless::AdvanceUs(5000000);
    EnableAsyncLoading(1);
    const int pending = LoadSecond("pending.wav");
    EXPECT_EQ(IsAsyncLoadPending(pending), 1);
    headless::Reset();
    EXPECT_EQ(IsAsyncLoadPending(pending), 0);
    // Loading is made immediate again, so after.wav is ready before it is played.
    EnableAsyncLoading(0);
    const int after = LoadSecond("after.wav");
    PlaySoundHandle(after, KIT_PLAYTYPE_BACK, 1);
    headless::AdvanceUs(250000);
    EXPECT_EQ(GetSoundPlayMs(after), 250);
}

TEST_F(SoundKit, LoopStartSetInSamplesOrMilliseconds) {
    int h = LoadSecond();
    ASSERT_EQ(SetSoundLoopMs(500, h), 0);
    // 500 ms at 44100 Hz is 500 × 44.1 = 22050 samples.
    EXPECT_EQ(State(h).loopStart, 22050);
    PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1);
    headless::AdvanceUs(1100000);
    // The end comes at 1000 ms, play goes on from 500 ms, and 100 ms more gives 600.
    EXPECT_EQ(GetSoundPlayMs(h), 600);
    ASSERT_EQ(SetSoundLoopSample(4410, h), 0);
    headless::AdvanceUs(500000);  // reaches the end at 1.0 s and goes on from 0.1 s
    // 600 + 500 = 1100 ms passes the end by 100 ms, which lands 100 ms after the new 0.1 s start:
    // 200 ms.
    EXPECT_EQ(GetSoundPlayMs(h), 200);
}

TEST_F(SoundKit, StreamedOggLoopsByItsComments) {
    const int frames = 30000;
    auto chirp = [&](int f, int) { return soundfixture::Chirp(f, frames, 44100); };
    // Without LOOPSTART the loop starts at 0, and without LOOPLENGTH it runs to the end of the
    // 30000 frames. For the first row, the end of the loop at 15000 is reached after 15000 frames,
    // and the 29100 frames left go round the 10000-frame loop to an offset of 9100, so 14100 is
    // heard.
    struct Case {
        std::vector<std::string> comments;
        int64_t afterOneSecond;  // the frame heard once 44100 frames have played
    } cases[] = {
        {{"LOOPSTART=5000", "LOOPLENGTH=10000"}, 5000 + (44100 - 15000) % 10000},
        {{"LOOPSTART=5000"}, 5000 + (44100 - 30000) % 25000},
        {{"LOOPLENGTH=8000"}, 44100 % 8000},
        {{}, 44100 % 30000},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The post-increment gives each case a file of its own; in the failure message n is then
        // one past the case's index.
        std::u16string path = Write("loop" + std::to_string(n++) + ".ogg", soundfixture::MakeOgg(44100, 1, frames, chirp, c.comments));
        // Both keep modes must land on the same frame, so the loop comments are honoured whichever
        // way the data is held.
        for (int keep : {KIT_SOUNDKEEP_STREAM, KIT_SOUNDKEEP_MEMORY}) {
            SetSoundKeepMode(keep);
            int h = LoadSoundFile(path.c_str());
            ASSERT_NE(h, -1);
            EXPECT_EQ(GetSoundTotalSample(h), frames);
            PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1);
            headless::AdvanceUs(1000000);
            EXPECT_EQ(GetSoundPlaySample(h), c.afterOneSecond) << n << " keep " << keep;
            DeleteSoundHandle(h);
        }
    }
    // The keep mode is a setting that deleting the handles does not undo, so it is put back to
    // memory here.
    SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
}

TEST_F(SoundKit, VolumeIsHeardInTheMix) {
    int h = LoadSecond();
    PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1);
    SetSoundVolume(300, h);
    // A level above 255 is clamped to 255.
    EXPECT_EQ(GetSoundVolume(h), 255);
    std::vector<float> full = headless::RenderSound(100);
    SetSoundVolume(64, h);
    std::vector<float> quiet = headless::RenderSound(100);
    EXPECT_NEAR(full[50], 0.5f, 1e-3);
    EXPECT_NEAR(quiet[50], 0.5f * 0.501f, 2e-3);
    SetSoundVolume(0, h);
    // Volume 0 gives exact silence, not just a small value.
    EXPECT_EQ(headless::RenderSound(10)[4], 0.0f);
}

TEST_F(SoundKit, BackgroundLoadsEndAtTheNextWaitAndCarryOutWhatWasAsked) {
    EnableAsyncLoading(1);
    int h = LoadSecond();
    int missing = LoadSoundFile(u"/nonexistent/none.wav");
    ASSERT_NE(h, -1);
    ASSERT_NE(missing, -1);  // a background load hands out its handle at once
    EXPECT_EQ(IsAsyncLoadPending(h), 1);
    EXPECT_EQ(IsAsyncLoadPending(missing), 1);
    EXPECT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1), 0);
    EXPECT_EQ(SetSoundVolume(100, h), 0);
    // A pending handle accepts play and volume and carries them out on arrival, but a position
    // query answers -1 until the data is there.
    EXPECT_EQ(GetSoundPlayMs(h), -1);
    WaitMilliseconds(16);
    EXPECT_EQ(IsAsyncLoadPending(h), 0);
    // The missing file fails only once its load has been attempted; its handle then answers -1
    // like any invalid one.
    EXPECT_EQ(IsAsyncLoadPending(missing), -1);
    EXPECT_EQ(PlaySoundHandle(missing, KIT_PLAYTYPE_BACK, 1), -1);
    headless::stSoundState s = State(h);
    EXPECT_TRUE(s.playing);
    EXPECT_TRUE(s.looping);
    EXPECT_EQ(s.level, 100);
    // The wait was 16 ms, about 706 samples, while 44100 / 50 = 882 samples, so play began no
    // earlier than the arrival.
    EXPECT_LT(s.position, 44100 / 50);  // started when it arrived
}

TEST_F(SoundKit, InvalidHandlesAndFilesAnswerMinusOne) {
    EXPECT_EQ(LoadSoundFile(u"/nonexistent/none.wav"), -1);
    EXPECT_EQ(LoadSoundFile(Write("bad.wav", "RIFF....WAVEjunk").c_str()), -1);
    EXPECT_EQ(LoadSoundFile(u""), -1);
    // 0 is among the invalid handles, so no load hands out 0.
    for (int bad : {-1, 0, 12345}) {
        EXPECT_EQ(PlaySoundHandle(bad, KIT_PLAYTYPE_BACK, 1), -1);
        EXPECT_EQ(StopSoundHandle(bad), -1);
        EXPECT_EQ(SetSoundVolume(10, bad), -1);
        EXPECT_EQ(GetSoundPlayMs(bad), -1);
        EXPECT_EQ(IsAsyncLoadPending(bad), -1);
        EXPECT_EQ(DeleteSoundHandle(bad), -1);
    }
    int h = LoadSecond();
    PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1);
    EXPECT_EQ(DeleteSoundHandle(h), 0);
    EXPECT_EQ(CheckSoundPlaying(h), -1);
    // Deleting a playing handle leaves no handle at all, which relies on TearDown having emptied
    // the handles after earlier tests.
    EXPECT_TRUE(headless::SoundHandles().empty());
}

TEST_F(SoundKit, FilesAreReadThroughTheInstalledFileAccessTable) {
    // These are statics because the callbacks below capture nothing, which lets them convert to
    // plain function pointers.
    static int opens;
    static std::string served;
    opens = 0;
    served = soundfixture::MakeConstantWav(8000, 800, 0.25f);
    struct Memory {
        size_t pos = 0;
    };
    stKitFileAccessTable table;
    // The path is ignored, and every open gets a fresh cursor at byte 0.
    table.Open = [](const char16_t*, int, int, int) -> intptr_t { ++opens; return reinterpret_cast<intptr_t>(new Memory); };
    table.Close = [](intptr_t h) { delete reinterpret_cast<Memory*>(h); return 0; };
    table.Read = [](void* buf, size_t size, size_t count, intptr_t h) -> size_t {
        auto* m = reinterpret_cast<Memory*>(h);
        // The read is clamped to the bytes left, so the end of the data gives a short read.
        size_t n = std::min(size * count, served.size() - m->pos);
        std::memcpy(buf, served.data() + m->pos, n);
        m->pos += n;
        // Only whole elements are reported, and an element size of 0 returns 0 rather than
        // dividing by it.
        return size ? n / size : 0;
    };
    SetFileAccessTable(&table);
    // The path exists on no disk, so only the table can serve it.
    int h = LoadSoundFile(u"SE\\anything.wav");
    // The table is removed right after a synchronous load, so all reading has to happen inside
    // LoadSoundFile.
    SetFileAccessTable(nullptr);
    ASSERT_NE(h, -1);
    EXPECT_EQ(opens, 1);
    // 800 frames at 8000 Hz is 100 ms.
    EXPECT_EQ(GetSoundTotalMs(h), 100);
    EXPECT_EQ(GetSoundFrequency(h), 8000);
}

}  // namespace sound_kit_test
