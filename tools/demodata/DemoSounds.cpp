// Generated sounds: a short tone of its own for every sound-effect and voice file, and a
// short tune for every music file.
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "demodata/DemoData.h"
#include "demodata/Encode.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "platform/common/Utf.h"

namespace demodata {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Semitones(double base, int n) { return base * std::pow(2.0, n / 12.0); }

// Sound effects: a pitch of its own per file (two octaves of semitones from 330 Hz), and
// past those a second and a third shape (a double beep, a rising sweep), and past those a
// longer tail, so no two files sound alike.
std::string MakeEffect(int serial) {
    constexpr int kRate = 22050;
    const int frames = kRate / 4 + (serial / 72) * (kRate / 20);
    const double pitch = Semitones(330.0, serial % 24);
    const int shape = (serial / 24) % 3;
    return encode::EncodeWav(kRate, 1, frames, [=](int f, int) {
        const double t = static_cast<double>(f) / kRate;
        double freq = pitch;
        double gate = 1.0;
        if (shape == 1) gate = (t < 0.09 || (t > 0.13 && t < 0.22)) ? 1.0 : 0.0;
        if (shape == 2) freq = pitch * (1.0 + 2.0 * t);
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 10.0) * gate;
        const double phase = shape == 2 ? kTwoPi * pitch * (t + t * t) : kTwoPi * freq * t;
        return static_cast<float>(0.5 * envelope * (std::sin(phase) + 0.25 * std::sin(2.0 * phase)));
    });
}

}  // namespace

// Voices: each speaker a register and a vibrato of their own, each line a pitch and a count
// of syllables from its number, and past those a longer tail.
std::string MakeVoice(int speaker, int number) {
    constexpr int kRate = 11025;
    const int frames = kRate * 3 / 10 + (number / 80) * (kRate / 20);
    static constexpr double kRegister[] = {440.0, 330.0, 523.0, 247.0};
    // 16 pitches times 5 syllable counts, then the same again with a longer tail.
    const double pitch = Semitones(kRegister[speaker % 4], number % 16);
    const int syllables = 1 + (number / 16) % 5;
    const double vibrato = 4.0 + speaker * 2.0;
    return encode::EncodeWav(kRate, 1, frames, [=](int f, int) {
        const double t = static_cast<double>(f) / kRate;
        const double slot = 0.3 / syllables;
        const double inSlot = std::fmod(t, slot);
        const double envelope = std::sin(std::numbers::pi * std::min(1.0, inSlot / (slot * 0.8)));
        const double freq = pitch * (1.0 + 0.03 * std::sin(kTwoPi * vibrato * t));
        const double phase = kTwoPi * freq * t;
        return static_cast<float>(0.4 * envelope * (std::sin(phase) + 0.3 * std::sin(3.0 * phase)));
    });
}

namespace {

// Music: four seconds of an arpeggio in a key of its own; the second layer of a layered
// track plays the same notes an octave up with a brighter tone, so a switch of layers is
// heard. With loop comments the first second is an intro that the loop leaves out.
std::string MakeTrack(int serial, bool secondLayer, bool loopComments) {
    constexpr int kRate = 22050;
    constexpr int kFrames = kRate * 4;
    static constexpr int kPattern[] = {0, 4, 7, 12, 7, 4, 0, -5};
    const double root = Semitones(196.0, (serial * 5) % 12);
    const bool minor = serial % 2 == 1;
    std::vector<std::pair<std::string, std::string>> tags{{"TITLE", "demo track " + std::to_string(serial)}};
    if (loopComments) {
        tags.emplace_back("LOOPSTART", std::to_string(kRate));
        tags.emplace_back("LOOPLENGTH", std::to_string(kFrames - kRate));
    }
    return encode::EncodeOgg(kRate, 1, kFrames, [=](int f, int) {
        const double t = static_cast<double>(f) / kRate;
        const int step = static_cast<int>(t / 0.25);
        int note = kPattern[step % 8];
        if (minor && note == 4) note = 3;
        // The intro holds the root, so the loop's jump back to one second is heard.
        if (loopComments && t < 1.0) note = 0;
        const double inNote = t - step * 0.25;
        const double freq = Semitones(root, note) * (secondLayer ? 2.0 : 1.0);
        const double envelope = std::min(1.0, inNote / 0.01) * std::exp(-inNote * 6.0);
        const double phase = kTwoPi * freq * inNote;
        double v = std::sin(phase) + (secondLayer ? 0.5 * std::sin(3.0 * phase) : 0.0);
        // A steady bass under it.
        return static_cast<float>(0.35 * envelope * v + 0.1 * std::sin(kTwoPi * Semitones(root, -12) * t));
    }, tags);
}

}  // namespace

void AddSounds(FileMap& files, stDemoDataReport& report) {
    int serial = 0;
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) {
        const std::string path = kit::ToUtf8(SE_PLAYER_FILES[i].path);
        if (files.count(path)) continue;  // a second player of one file
        files[path] = MakeEffect(serial++);
        ++report.m_Sounds;
    }
    // A speaker per voice folder, in the order the folders first appear; a line's number
    // counts the speaker's files so far.
    std::vector<std::string> folders;
    std::vector<int> lines;
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) {
        const std::string path = kit::ToUtf8(VOICE_PLAYER_FILES[i].path);
        if (files.count(path)) continue;
        const std::string folder = path.substr(0, path.rfind('/'));
        size_t speaker = 0;
        while (speaker < folders.size() && folders[speaker] != folder) ++speaker;
        if (speaker == folders.size()) {
            folders.push_back(folder);
            lines.push_back(0);
        }
        files[path] = MakeVoice(static_cast<int>(speaker), lines[speaker]++);
        ++report.m_Sounds;
    }

    // Layered tracks start together and must stay the same length, so only single tracks
    // get loop comments (every other one, so both kinds are heard).
    int track = 0;
    auto add = [&](const char16_t* path16, bool secondLayer, bool loop) {
        const std::string path = kit::ToUtf8(path16);
        if (files.count(path)) return;
        files[path] = MakeTrack(track++, secondLayer, loop);
        ++report.m_Tracks;
    };
    for (const stBgmRow& row : BGM_TABLE) {
        if (row.main == stBgmRow::File && row.mainPath) add(row.mainPath, false, track % 2 == 0);
        for (int layer = 0; layer < 2; ++layer)
            if (row.layers[layer]) add(row.layers[layer], layer == 1, false);
    }
}

}  // namespace demodata
