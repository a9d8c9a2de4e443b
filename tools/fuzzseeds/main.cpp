// fuzzseeds: writes small well-formed inputs for the fuzzers, OUTDIR/<fuzzer>/<name>, made
// by the encoders the demo data uses. A fuzzer that starts from valid files reaches the
// decoding behind the headers within seconds, where random bytes rarely get past the magic.
// Every seed is read back through the reader its fuzzer drives and must be accepted, so a
// seed that has drifted from its format fails the build instead of quietly seeding nothing.
//
//   fuzzseeds OUTDIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "demodata/Encode.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/CompressionList.h"
#include "framework/file/PackWriter.h"
#include "framework/font/FontSprite.h"
#include "platform/common/ImageDecode.h"
#include "platform/common/SoundSystem.h"
#include "platform/common/Utf.h"
#include "sprites/SpriteFrameFile.h"

namespace {

namespace fs = std::filesystem;

int g_Failures = 0;

// OUTDIR/<fuzzer>/<name>, written.
fs::path Write(const fs::path& out, const std::string& fuzzer, const std::string& name, const std::string& bytes) {
    const fs::path file = out / fuzzer / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

void Expect(bool accepted, const fs::path& seed) {
    if (accepted) return;
    std::fprintf(stderr, "fuzzseeds: %s is not accepted by its reader\n", seed.c_str());
    ++g_Failures;
}

// A seed whose check needs only its bytes.
void Seed(const fs::path& out, const std::string& fuzzer, const std::string& name, const std::string& bytes,
          bool accepted) {
    Expect(accepted, Write(out, fuzzer, name, bytes));
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Every pixel different, alpha varying, so a decoder that mixes up channels or rows changes
// what the fuzzer sees.
encode::stRgbaImage Pattern(int width, int height) {
    encode::stRgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(), {uint8_t(x * 40 + 5), uint8_t(y * 60 + 7), uint8_t(x * y * 9),
                                                 uint8_t(255 - x - y * width)});
    return image;
}

void ImageSeeds(const fs::path& out) {
    const encode::stRgbaImage image = Pattern(5, 3);
    // A run of equal pixels, so the TGA run-length packets appear beside the raw ones.
    encode::stRgbaImage runs = image;
    for (int i = 4; i < 12; ++i) std::copy_n(&image.rgba[0], 4, &runs.rgba[i * 4]);
    struct {
        const char* name;
        std::string bytes;
    } const seeds[] = {
        {"rgba.png", encode::EncodePng(image)},
        {"bottom_up_24.bmp", encode::EncodeBmp(image, 24)},
        {"top_down_32.bmp", encode::EncodeBmp(image, 32, true)},
        {"raw_24.tga", encode::EncodeTga(image, 24, false)},
        {"raw_top_down_32.tga", encode::EncodeTga(image, 32, false, true)},
        {"rle_24.tga", encode::EncodeTga(runs, 24, true)},
        {"rle_top_down_32.tga", encode::EncodeTga(runs, 32, true, true)},
    };
    for (const auto& seed : seeds) {
        kit::stImagePixels pixels;
        const bool ok = kit::DecodeImage(Bytes(seed.bytes), seed.bytes.size(), pixels) && pixels.width == 5 &&
                        pixels.height == 3;
        Seed(out, "fuzz_image", seed.name, seed.bytes, ok);
    }
}

void SoundSeeds(const fs::path& out) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const auto tone = [=](int rate) {
        return [=](int frame, int channel) {
            return static_cast<float>(0.5 * std::sin(kTwoPi * (440.0 + 220.0 * channel) * frame / rate));
        };
    };
    struct {
        const char* name;
        std::string bytes;
        int64_t loopStart, loopEnd;  // expected; end -1: no loop
    } const seeds[] = {
        {"mono.wav", encode::EncodeWav(8000, 1, 400, tone(8000)), 0, -1},
        {"stereo.wav", encode::EncodeWav(11025, 2, 300, tone(11025)), 0, -1},
        {"loop.ogg", encode::EncodeOgg(8000, 1, 4000, tone(8000), {{"LOOPSTART", "1000"}, {"LOOPLENGTH", "2000"}}),
         1000, 3000},
        {"stereo.ogg", encode::EncodeOgg(11025, 2, 3000, tone(11025), {{"TITLE", "seed"}}), 0, -1},
    };
    for (const auto& seed : seeds) {
        auto bytes = std::make_shared<const std::vector<uint8_t>>(seed.bytes.begin(), seed.bytes.end());
        bool ok = true;
        for (bool stream : {false, true}) {
            const kit_sound::stLoadResult r = kit_sound::LoadSoundBytes(bytes, stream);
            ok = ok && r.source && r.loop.start == seed.loopStart && r.loop.end == seed.loopEnd;
        }
        Seed(out, "fuzz_sound", seed.name, seed.bytes, ok);
    }
}

void SaveSeeds(const fs::path& out) {
    const auto fresh = std::make_unique<cSaveData>();
    const std::string save = EncodeSaveData(*fresh);
    auto decoded = std::make_unique<cSaveData>();
    Seed(out, "fuzz_save", "default.dat", save,
         DecodeSaveData(save.data(), save.size(), *decoded) == eSaveDecode::Ok);

    const stGlobalSave global;
    const std::string globalBytes = EncodeGlobalSave(global);
    stGlobalSave globalDecoded;
    Seed(out, "fuzz_globalsave", "default.dat", globalBytes,
         DecodeGlobalSave(globalBytes.data(), globalBytes.size(), globalDecoded) == eSaveDecode::Ok);
}

// MessagePack by hand: [["se/a.wav", 0, 0]], one record naming the archive's sound.
std::string CompressionDat() { return std::string("\x91\x93\xa8se/a.wav\x00\x00", 13); }

void ArchiveSeeds(const fs::path& out) {
    const std::string list = CompressionDat();
    const CompressedNameSet names = ParseCompressionList(Bytes(list), list.size());
    Seed(out, "fuzz_compression", "one_record.dat", list, names.size() == 1 && names.count(u"se/a.wav"));

    Dorvik::File::CPackWriter pack;
    pack.AddData(Dorvik::File::ArchiveEntryName("compression.dat"), list);
    pack.AddData(Dorvik::File::ArchiveEntryName("img/system/loading.png"), encode::EncodePng(Pattern(2, 2)));
    pack.AddData(Dorvik::File::ArchiveEntryName("se/a.wav"),
                 encode::EncodeWav(8000, 1, 16, [](int f, int) { return f % 2 ? 0.5f : -0.5f; }));
    std::string bytes;
    const bool built = pack.Build(bytes);
    // The directory reader takes a file.
    const fs::path seed = Write(out, "fuzz_pack", "three_entries.bin", bytes);
    CTeskArchiveFileList directory(kit::FromUtf8(seed.string()), u"");
    Expect(built && directory.Load() && directory.GetCount() == 3, seed);
}

void FontSeeds(const fs::path& out) {
    // Two pages of 16-pixel cells: Latin, kana, a character outside the 16-bit range and a
    // space without a picture.
    const std::vector<encode::stNfqGlyph> glyphs = {
        {U'A', 0, 0, 10, 13, 0, 0, 11, 16},
        {U'g', 0, 1, 9, 13, 11, 0, 21, 16},
        {U'あ', 1, 0, 15, 13, 0, 0, 16, 16},
        {U'𠮟', 1, 0, 15, 13, 16, 0, 32, 16},
        {U' ', -1, 0, 6, 13, 0, 0, 0, 16},
    };
    const std::string bytes = encode::EncodeNfq(16, 2, 64, glyphs);
    Dorvik::CFontSprite2D font;
    const bool ok = font.CreateSheetTable(u"seed.nfq", Bytes(bytes), bytes.size(), nullptr, nullptr) &&
                    font.FindGlyph(U'あ') && font.FindGlyph(U' ');
    Seed(out, "fuzz_nfq", "two_pages.nfq", bytes, ok);
}

void FrameFileSeeds(const fs::path& out) {
    // The whole file names every frame of every table; its head (the first tables, trimmed
    // and untrimmed frames, comment lines) is enough to show the format.
    const std::string text = FormatSpriteFrameText([](const stSpriteSheetDef& table, int index) {
        stSpriteFrame f;
        f.srcW = f.srcH = 24;
        f.trimX = static_cast<int16_t>(index % 3);
        f.trimY = static_cast<int16_t>(index % 2);
        f.w = static_cast<int16_t>(f.srcW - f.trimX);
        f.h = static_cast<int16_t>(f.srcH - f.trimY);
        f.x = static_cast<int16_t>(index % 16 * 24);
        f.y = static_cast<int16_t>(index / 16 * 24);
        f.sheet = table.frames[index].sheet;
        return f;
    });
    size_t end = 0;
    for (int line = 0; line < 40 && end != std::string::npos; ++line) end = text.find('\n', end + 1);
    const std::string head = text.substr(0, end == std::string::npos ? text.size() : end + 1);
    std::vector<stSpriteFrameRow> rows;
    const stSpriteFrameFileResult result = ParseSpriteFrameText(head, rows);
    Seed(out, "fuzz_framefile", "head.txt", head, result.m_RowsLoaded > 10 && result.m_RowsRejected == 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    ImageSeeds(out);
    SoundSeeds(out);
    SaveSeeds(out);
    ArchiveSeeds(out);
    FontSeeds(out);
    FrameFileSeeds(out);
    return g_Failures == 0 ? 0 : 1;
}
