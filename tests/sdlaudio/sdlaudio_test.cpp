// The kit's mixer heard through SDL's disk audio driver, which writes the mixed samples to a
// file: a looping Ogg Vorbis sound must go back to its LOOPSTART frame at LOOPSTART +
// LOOPLENGTH, with no window and no sound card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Kit.h"
#include "platform/common/Backend.h"
#include "sdlaudio/SoundFixture.h"

namespace {

constexpr int kFrames = 30000;
constexpr int kLoopStart = 5000;
constexpr int kLoopLength = 10000;

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() / ("kaliso_sdlaudio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// Runs the device on the disk driver until `frames` stereo frames are written; the left channel.
std::vector<int16_t> Record(const std::filesystem::path& file, size_t frames) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    EXPECT_TRUE(kit_backend::StartAudio());
    EXPECT_TRUE(IsSoundDeviceOpen());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < until) {
        auto size = std::filesystem::file_size(file, ec);
        if (!ec && size >= frames * 4 + 65536) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kit_backend::StopAudio();
    EXPECT_FALSE(IsSoundDeviceOpen());
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

int MaxDifference(const std::vector<int16_t>& s, size_t a, size_t b, size_t count) {
    int worst = 0;
    for (size_t i = 0; i < count; ++i) worst = std::max(worst, std::abs(int(s[a + i]) - int(s[b + i])));
    return worst;
}

void CheckLoopHeard(int keepMode) {
    TempFolder tmp;
    std::string ogg = soundfixture::MakeOgg(44100, 2, kFrames, [](int f, int) { return soundfixture::Chirp(f, kFrames, 44100); },
                                            {"LOOPSTART=" + std::to_string(kLoopStart), "LOOPLENGTH=" + std::to_string(kLoopLength)});
    std::ofstream(tmp.path / "loop.ogg", std::ios::binary) << ogg;
    std::string p = (tmp.path / "loop.ogg").string();
    std::u16string path(p.begin(), p.end());

    SetSoundKeepMode(keepMode);
    int h = LoadSoundFile(path.c_str());
    ASSERT_NE(h, -1);
    ASSERT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1), 0);
    const int loopEnd = kLoopStart + kLoopLength;
    std::vector<int16_t> left = Record(tmp.path / "out.raw", loopEnd + 2 * kLoopLength + 4000);
    DeleteSoundHandle(h);

    // The device may write silence before the first mix; the chirp starts at half level.
    size_t start = 0;
    while (start < left.size() && std::abs(left[start]) < 8000) ++start;
    ASSERT_LT(start, left.size());
    ASSERT_GE(left.size(), start + loopEnd + 2 * kLoopLength + 3000);

    // After the loop end the frames from LOOPSTART come again, each time round.
    EXPECT_LT(MaxDifference(left, start + loopEnd, start + kLoopStart, 3000), 200);
    EXPECT_LT(MaxDifference(left, start + loopEnd + kLoopLength, start + kLoopStart, 3000), 200);
    // The check can see a loop landing one frame off...
    EXPECT_GT(MaxDifference(left, start + loopEnd, start + kLoopStart + 1, 3000), 1000);
    // ...and the frames before the loop end are not a repeat.
    EXPECT_GT(MaxDifference(left, start + loopEnd - 3000, start + kLoopStart - 3000, 3000), 1000);
}

}  // namespace

TEST(SdlAudio, StreamedOggLoopIsHeardAtItsCommentsSampleExact) { CheckLoopHeard(KIT_SOUNDKEEP_STREAM); }

TEST(SdlAudio, DecodedOggLoopIsHeardAtItsCommentsSampleExact) { CheckLoopHeard(KIT_SOUNDKEEP_MEMORY); }

TEST(SdlAudio, WithoutADeviceTheKitRunsSilently) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(kit_backend::StartAudio());
    EXPECT_FALSE(IsSoundDeviceOpen());
    TempFolder tmp;
    std::ofstream(tmp.path / "a.wav", std::ios::binary) << soundfixture::MakeConstantWav(44100, 441, 0.5f);
    std::string p = (tmp.path / "a.wav").string();
    std::u16string path(p.begin(), p.end());
    int h = LoadSoundFile(path.c_str());
    ASSERT_NE(h, -1);
    EXPECT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_BACK, 1), 0);
    EXPECT_EQ(StopSoundHandle(h), 0);
    kit_backend::StopAudio();
}

TEST(SdlAudio, BackgroundLoadsEndOnTheKitsWorkerThreads) {
    TempFolder tmp;
    std::ofstream(tmp.path / "a.wav", std::ios::binary) << soundfixture::MakeConstantWav(44100, 441, 0.5f);
    std::string p = (tmp.path / "a.wav").string();
    std::string missing = (tmp.path / "none.wav").string();
    EnableAsyncLoading(1);
    int h = LoadSoundFile(std::u16string(p.begin(), p.end()).c_str());
    int gone = LoadSoundFile(std::u16string(missing.begin(), missing.end()).c_str());
    ASSERT_NE(h, -1);
    ASSERT_NE(gone, -1);  // a background load hands out its handle at once
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((IsAsyncLoadPending(h) == 1 || IsAsyncLoadPending(gone) == 1) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(IsAsyncLoadPending(h), 0);
    EXPECT_EQ(IsAsyncLoadPending(gone), -1);
    EXPECT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_BACK, 1), 0);
    EXPECT_EQ(PlaySoundHandle(gone, KIT_PLAYTYPE_BACK, 1), -1);
    DeleteSoundHandle(h);
    EnableAsyncLoading(0);
}
