// The kit's mixer heard through SDL's disk audio driver, which writes the mixed samples to a
// file: a looping Ogg Vorbis sound must go back to its LOOPSTART frame at LOOPSTART +
// LOOPLENGTH, with no window and no sound card, and the device must go on mixing whatever the
// game thread holds.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/Kit.h"
#include "platform/common/Backend.h"
#include "platform/common/SoundSystem.h"
#include "sdlaudio/SoundFixture.h"
#include "support/Deadline.h"

namespace {

constexpr int kFrames = 30000;
constexpr int kLoopStart = 5000;
constexpr int kLoopLength = 10000;
constexpr int kLoopEnd = kLoopStart + kLoopLength;
constexpr size_t kHeardFrames = kLoopEnd + 2 * kLoopLength + 3000;

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() / ("kaliso_sdlaudio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

std::u16string Wide(const std::filesystem::path& p) {
    std::string s = p.string();
    return std::u16string(s.begin(), s.end());
}

// Opens the device on the disk driver, writing to `file`. Without `delayMs` it writes at the
// pace of a real device (a buffer's length a buffer); "1" runs it about 20 times as fast.
void StartDiskDevice(const std::filesystem::path& file, const char* delayMs = nullptr) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    if (delayMs) setenv("SDL_DISKAUDIODELAY", delayMs, 1);
    else unsetenv("SDL_DISKAUDIODELAY");
    EXPECT_TRUE(kit_backend::StartAudio());
    EXPECT_TRUE(IsSoundDeviceOpen());
}

void StopDiskDevice() {
    kit_backend::StopAudio();
    EXPECT_FALSE(IsSoundDeviceOpen());
}

// The left channel of what the device has written so far.
std::vector<int16_t> ReadLeft(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

// The first frame of the chirp (it starts at half level); the device writes silence until
// the first frames are decoded.
size_t FirstSound(const std::vector<int16_t>& left) {
    size_t start = 0;
    while (start < left.size() && std::abs(left[start]) < 8000) ++start;
    return start;
}

// Waits until the device has written kHeardFrames frames from the first sound on (a second of
// sound, which a busy machine may take far longer to mix; the deadline at most).
std::vector<int16_t> WaitForLoop(const std::filesystem::path& file, size_t& start) {
    auto until = std::chrono::steady_clock::now() + testsupport::kDeadline;
    std::vector<int16_t> left;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = ReadLeft(file);
        start = FirstSound(left);
    } while (left.size() < start + kHeardFrames && std::chrono::steady_clock::now() < until);
    return left;
}

int MaxDifference(const std::vector<int16_t>& s, size_t a, size_t b, size_t count) {
    int worst = 0;
    for (size_t i = 0; i < count; ++i) worst = std::max(worst, std::abs(int(s[a + i]) - int(s[b + i])));
    return worst;
}

// A looping chirp with loop comments, loaded in the given keep mode.
int LoadLoopingChirp(const std::filesystem::path& folder, int keepMode) {
    std::string ogg = soundfixture::MakeOgg(44100, 2, kFrames, [](int f, int) { return soundfixture::Chirp(f, kFrames, 44100); },
                                            {"LOOPSTART=" + std::to_string(kLoopStart), "LOOPLENGTH=" + std::to_string(kLoopLength)});
    std::ofstream(folder / "loop.ogg", std::ios::binary) << ogg;
    SetSoundKeepMode(keepMode);
    int h = LoadSoundFile(Wide(folder / "loop.ogg").c_str());
    SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
    return h;
}

// The chirp was heard from `start` on without a gap, going back to LOOPSTART at LOOPSTART +
// LOOPLENGTH each time round.
void ExpectLoopHeard(const std::vector<int16_t>& left, size_t start) {
    ASSERT_LT(start, left.size());
    ASSERT_GE(left.size(), start + kHeardFrames);
    // After the loop end the frames from LOOPSTART come again, each time round.
    EXPECT_LT(MaxDifference(left, start + kLoopEnd, start + kLoopStart, 3000), 200);
    EXPECT_LT(MaxDifference(left, start + kLoopEnd + kLoopLength, start + kLoopStart, 3000), 200);
    // The check can see a loop landing one frame off...
    EXPECT_GT(MaxDifference(left, start + kLoopEnd, start + kLoopStart + 1, 3000), 1000);
    // ...and the frames before the loop end are not a repeat.
    EXPECT_GT(MaxDifference(left, start + kLoopEnd - 3000, start + kLoopStart - 3000, 3000), 1000);
}

void CheckLoopHeard(int keepMode, bool holdTheTable) {
    TempFolder tmp;
    int h = LoadLoopingChirp(tmp.path, keepMode);
    ASSERT_NE(h, -1);
    ASSERT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 1), 0);
    StartDiskDevice(tmp.path / "out.raw");
    size_t start = 0;
    std::vector<int16_t> left;
    if (holdTheTable) {
        // The game thread holds the table for the whole recording (more than a second).
        std::unique_lock<std::mutex> held = kit_sound::LockSoundTable();
        left = WaitForLoop(tmp.path / "out.raw", start);
    } else {
        left = WaitForLoop(tmp.path / "out.raw", start);
    }
    StopDiskDevice();
    DeleteSoundHandle(h);
    ExpectLoopHeard(left, start);
}

}  // namespace

TEST(SdlAudio, StreamedOggLoopIsHeardAtItsCommentsSampleExact) { CheckLoopHeard(KIT_SOUNDKEEP_STREAM, false); }

TEST(SdlAudio, DecodedOggLoopIsHeardAtItsCommentsSampleExact) { CheckLoopHeard(KIT_SOUNDKEEP_MEMORY, false); }

TEST(SdlAudio, MusicStreamsOnWhileTheGameThreadHoldsTheSoundTable) { CheckLoopHeard(KIT_SOUNDKEEP_STREAM, true); }

// Many plays, stops, level and loop changes, loads and deletes from the game thread while music
// streams and the device mixes as fast as it can: every answer follows what was asked at once,
// and nothing is freed under the mix (run under ThreadSanitizer to see races).
TEST(SdlAudio, GameThreadCommandsWhileMusicStreams) {
    TempFolder tmp;
    int music = LoadLoopingChirp(tmp.path, KIT_SOUNDKEEP_STREAM);
    ASSERT_NE(music, -1);
    std::ofstream(tmp.path / "se.wav", std::ios::binary) << soundfixture::MakeConstantWav(22050, 2000, 0.25f);
    const std::u16string se = Wide(tmp.path / "se.wav");
    const std::u16string ogg = Wide(tmp.path / "loop.ogg");
    std::vector<int> effects;
    for (int i = 0; i < 4; ++i) effects.push_back(LoadSoundFile(se.c_str()));
    ASSERT_EQ(PlaySoundHandle(music, KIT_PLAYTYPE_LOOP, 1), 0);
    StartDiskDevice(tmp.path / "out.raw", "1");

    std::mt19937 random(1234);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until || rounds < 200) {
        ++rounds;
        int h = random() % 3 == 0 ? music : effects[random() % effects.size()];
        switch (random() % 6) {
            case 0: {
                // Played once, an effect may well have ended before the question.
                const bool loop = random() % 2;
                ASSERT_EQ(PlaySoundHandle(h, loop ? KIT_PLAYTYPE_LOOP : KIT_PLAYTYPE_BACK, 1), 0);
                if (loop) {
                    ASSERT_EQ(CheckSoundPlaying(h), 1);
                }
                break;
            }
            case 1:
                ASSERT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_LOOP, 0), 0);
                ASSERT_EQ(CheckSoundPlaying(h), 1);
                break;
            case 2:
                ASSERT_EQ(StopSoundHandle(h), 0);
                ASSERT_EQ(CheckSoundPlaying(h), 0);
                break;
            case 3: {
                int level = static_cast<int>(random() % 300);
                ASSERT_EQ(SetSoundVolume(level, h), 0);
                ASSERT_EQ(GetSoundVolume(h), std::min(level, 255));
                break;
            }
            case 4:
                // Inside the loop, so that a looping handle keeps playing.
                ASSERT_EQ(SetSoundLoopSample(static_cast<int>(random() % (h == music ? kLoopEnd : 2000)), h), 0);
                break;
            case 5: {
                // A handle comes and goes while the others play (streamed or in memory).
                SetSoundKeepMode(random() % 2 ? KIT_SOUNDKEEP_STREAM : KIT_SOUNDKEEP_MEMORY);
                int extra = LoadSoundFile((random() % 2 ? ogg : se).c_str());
                SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
                ASSERT_NE(extra, -1);
                ASSERT_EQ(PlaySoundHandle(extra, KIT_PLAYTYPE_LOOP, 1), 0);
                std::swap(extra, effects[random() % effects.size()]);
                ASSERT_EQ(DeleteSoundHandle(extra), 0);
                break;
            }
        }
    }
    // More commands at once than the mixer's queue holds: they wait their turn, in order.
    for (int i = 0; i < 10000; ++i) SetSoundVolume(i % 256, music);
    ASSERT_EQ(StopSoundHandle(music), 0);
    EXPECT_EQ(CheckSoundPlaying(music), 0);
    ASSERT_EQ(PlaySoundHandle(music, KIT_PLAYTYPE_LOOP, 1), 0);
    EXPECT_EQ(CheckSoundPlaying(music), 1);
    EXPECT_EQ(GetSoundVolume(music), 9999 % 256);
    StopDiskDevice();
    // Closed, the device has carried out everything: the music plays on, from where it got to.
    EXPECT_EQ(CheckSoundPlaying(music), 1);
    EXPECT_GE(GetSoundPlaySample(music), 0);
    EXPECT_LT(GetSoundPlaySample(music), kFrames);
    EXPECT_EQ(DeleteAllSoundHandles(), 0);
    EXPECT_EQ(CheckSoundPlaying(music), -1);
}

TEST(SdlAudio, WithoutADeviceTheKitRunsSilently) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(kit_backend::StartAudio());
    EXPECT_FALSE(IsSoundDeviceOpen());
    TempFolder tmp;
    std::ofstream(tmp.path / "a.wav", std::ios::binary) << soundfixture::MakeConstantWav(44100, 441, 0.5f);
    int h = LoadSoundFile(Wide(tmp.path / "a.wav").c_str());
    ASSERT_NE(h, -1);
    EXPECT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_BACK, 1), 0);
    EXPECT_EQ(StopSoundHandle(h), 0);
    kit_backend::StopAudio();
}

// A driver that starts but cannot open its device (the disk driver with nowhere to write)
// keeps the audio subsystem until the kit stops, and the next start opens a device anew.
TEST(SdlAudio, AFailedOpenKeepsTheSubsystemUntilTheKitStops) {
    TempFolder tmp;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (tmp.path / "no-such-folder" / "out.raw").c_str(), 1);
    EXPECT_FALSE(kit_backend::StartAudio());
    EXPECT_FALSE(IsSoundDeviceOpen());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    kit_backend::StopAudio();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    StartDiskDevice(tmp.path / "out.raw", "1");
    StopDiskDevice();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlAudio, BackgroundLoadsEndOnTheKitsWorkerThreads) {
    TempFolder tmp;
    std::ofstream(tmp.path / "a.wav", std::ios::binary) << soundfixture::MakeConstantWav(44100, 441, 0.5f);
    EnableAsyncLoading(1);
    int h = LoadSoundFile(Wide(tmp.path / "a.wav").c_str());
    int gone = LoadSoundFile(Wide(tmp.path / "none.wav").c_str());
    ASSERT_NE(h, -1);
    ASSERT_NE(gone, -1);  // a background load hands out its handle at once
    auto until = std::chrono::steady_clock::now() + testsupport::kDeadline;
    while ((IsAsyncLoadPending(h) == 1 || IsAsyncLoadPending(gone) == 1) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(IsAsyncLoadPending(h), 0);
    EXPECT_EQ(IsAsyncLoadPending(gone), -1);
    EXPECT_EQ(PlaySoundHandle(h, KIT_PLAYTYPE_BACK, 1), 0);
    EXPECT_EQ(PlaySoundHandle(gone, KIT_PLAYTYPE_BACK, 1), -1);
    DeleteSoundHandle(h);
    EnableAsyncLoading(0);
}
