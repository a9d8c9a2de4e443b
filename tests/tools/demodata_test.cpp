// The demo data generator: the archive holds every file the program's tables name, and each
// file reads back through the game's own readers. The build generates the set once with the
// generator's program (generating takes seconds, and about a minute under the sanitizers);
// one test runs the generator in-process and expects the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "bosses/BossParams.h"
#include "demodata/DemoData.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/PackWriter.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "platform/common/ImageDecode.h"
#include "platform/common/OggDecode.h"
#include "platform/common/Utf.h"
#include "platform/common/WavReader.h"
#include "player/Player.h"
#include "player/PlayerPoses.h"
#include "sprites/SpriteFrameFile.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageMap.h"
#include "sprites/EffectCuts.h"
#include "sprites/SpriteSlotLoad.h"
#include "stagecore/MapTile.h"
#include "support/TempDir.h"

namespace demodata_test {

using kit::stImagePixels;
using kit_sound::stPcmData;
using testsupport::TempDir;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generated archive, read whole, with its entries by stored name.
class cArchive {
public:
    explicit cArchive(const std::filesystem::path& file) : m_Bytes(ReadAll(file)) {
        CTeskArchiveFileList list(kit::FromUtf8(file.string()), u"");
        m_Loaded = list.Load();
        for (const stArchiveEntry& e : list.GetEntries())
            m_Entries[std::string(e.m_Name.data(), strnlen(e.m_Name.data(), e.m_Name.size()))] = {e.m_Offset, e.m_Size};
    }
    bool Loaded() const { return m_Loaded; }
    size_t Count() const { return m_Entries.size(); }
    bool Has(const std::string& path) const { return m_Entries.count(Dorvik::File::ArchiveEntryName(path)) != 0; }
    // The bytes of the entry for a path relative to the mount; empty when it is missing.
    std::string Read(const std::string& path) const {
        auto it = m_Entries.find(Dorvik::File::ArchiveEntryName(path));
        if (it == m_Entries.end() || uint64_t(it->second.first) + it->second.second > m_Bytes.size()) return {};
        return m_Bytes.substr(it->second.first, it->second.second);
    }
    bool DecodeImage(const std::string& path, stImagePixels& out) const {
        const std::string bytes = Read(path);
        return kit::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    }

private:
    std::string m_Bytes;
    bool m_Loaded = false;
    std::map<std::string, std::pair<uint32_t, uint32_t>> m_Entries;
};

// The set the build generated from the sources' characters.
const std::filesystem::path kBuiltArchive = std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin";

// Every frame of every sheet table.
int TableFrames() {
    int frames = 0;
    for (const stSpriteSheetDef* table : AllSpriteSheetDefs()) frames += table->FrameCount();
    return frames;
}

class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Archive = std::make_unique<cArchive>(kBuiltArchive);
        ASSERT_TRUE(m_Archive->Loaded()) << kBuiltArchive;
    }

    std::unique_ptr<cArchive> m_Archive;
};

int16_t Le16(const std::string& s, size_t at) {
    return static_cast<int16_t>(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
int32_t Le32(const std::string& s, size_t at) {
    return static_cast<int32_t>(uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
                                uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24);
}

TEST_F(DemoDataTest, FrameFileLoadsCleanAndEveryFrameLiesOnItsSheet) {
    const std::string text = m_Archive->Read(kit::ToUtf8(SPRITE_FRAME_FILE));
    ASSERT_FALSE(text.empty());
    std::vector<stSpriteFrameRow> rows;
    const stSpriteFrameFileResult result = ParseSpriteFrameText(text, rows);
    EXPECT_EQ(result.m_RowsRejected, 0) << (result.m_Problems.empty() ? "" : result.m_Problems[0].m_What);
    EXPECT_EQ(result.m_FramesWithoutValues, 0);
    EXPECT_EQ(result.m_RowsLoaded, TableFrames());

    std::map<std::string, stImagePixels> sheets;
    for (const stSpriteSheetDef* table : AllSpriteSheetDefs())
        for (const char16_t* image : table->images) {
            const std::string path = kit::ToUtf8(image);
            if (!sheets.count(path)) {
                ASSERT_TRUE(m_Archive->DecodeImage(path, sheets[path])) << path;
            }
        }
    int trimmed = 0;
    for (const stSpriteFrameRow& row : rows) {
        const stSpriteFrame& f = row.m_Frame;
        const stImagePixels& sheet = sheets.at(kit::ToUtf8(row.m_Table->images[f.sheet]));
        EXPECT_GT(f.w, 0);
        EXPECT_LE(f.x + f.w, sheet.width) << row.m_Table->name << " " << row.m_Index;
        EXPECT_LE(f.y + f.h, sheet.height) << row.m_Table->name << " " << row.m_Index;
        trimmed += f.trimX > 0 && f.w < f.srcW;
        // The frame's own pixels are there: its top-left corner is the opaque outline.
        EXPECT_EQ(sheet.rgba[(static_cast<size_t>(f.y) * sheet.width + f.x) * 4 + 3], 255);
    }
    EXPECT_GT(trimmed, 0);
    for (const auto& [path, sheet] : sheets) {
        EXPECT_LE(sheet.width, 4096) << path;
        EXPECT_LE(sheet.height, 4096) << path;
    }
}

TEST_F(DemoDataTest, HoldsEverySingleImageSoundAndTrack) {
    std::set<std::string> images{"img/system/loading.png", "img/system/wipe.png", "img/addeffect.png"};
    for (const stSpriteSlotLoad& load : SpriteSlotLoads())
        if (load.m_Image) images.insert(kit::ToUtf8(load.m_Image));
    for (const stStageBackgroundSource& bg : StageBackgroundSources())
        if (bg.m_Image) images.insert(kit::ToUtf8(bg.m_Image));
    for (const std::string& path : images) {
        stImagePixels pixels;
        EXPECT_TRUE(m_Archive->DecodeImage(path, pixels)) << path;
    }
    // The transitions take flat colours from fixed rectangles of the wipe sheet.
    stImagePixels wipe;
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/wipe.png", wipe));
    ASSERT_GE(wipe.width, 420);
    ASSERT_GE(wipe.height, 900);
    EXPECT_EQ(wipe.rgba[(25 * wipe.width + 25) * 4], 0);
    EXPECT_EQ(wipe.rgba[(310 * wipe.width + 410) * 4], 255);

    std::vector<std::string> sounds;
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) sounds.push_back(kit::ToUtf8(SE_PLAYER_FILES[i].path));
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) sounds.push_back(kit::ToUtf8(VOICE_PLAYER_FILES[i].path));
    std::set<std::string> distinct;
    for (const std::string& path : sounds) {
        const std::string bytes = m_Archive->Read(path);
        stPcmData pcm;
        ASSERT_TRUE(kit_sound::DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm)) << path;
        EXPECT_GT(pcm.Frames(), 0) << path;
        distinct.insert(bytes);
    }
    EXPECT_EQ(distinct.size(), std::set<std::string>(sounds.begin(), sounds.end()).size()) << "two files sound the same";

    int looped = 0, tracks = 0;
    for (const stBgmRow& row : BGM_TABLE)
        for (const char16_t* path : {row.mainPath, row.layers[0], row.layers[1]}) {
            if (!path) continue;
            const std::string bytes = m_Archive->Read(kit::ToUtf8(path));
            stPcmData pcm;
            kit_sound::stLoopComments loop;
            ASSERT_TRUE(kit_sound::DecodeOgg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm, loop))
                << kit::ToUtf8(path);
            ++tracks;
            if (loop.start >= 0) {
                ++looped;
                EXPECT_LE(loop.start + loop.length, pcm.Frames()) << kit::ToUtf8(path);
            }
        }
    EXPECT_GT(looped, 0);
    EXPECT_LT(looped, tracks);
}

// The title and slot screens cut their buttons, frames, dialogs and digits from fixed
// rectangles of the title sheet: each is a painted box, the highlights apart from the buttons.
TEST_F(DemoDataTest, TitlePiecesLieWhereTheScreensCutThem) {
    auto pixel = [](const stImagePixels& image, int x, int y) {
        const size_t at = (size_t(y) * image.width + x) * 4;
        return std::array<uint8_t, 4>{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    };
    stImagePixels set, bg, config;
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/title_set.png", set));
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/title_bg.png", bg));
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/config.png", config));
    EXPECT_EQ(bg.width, 1280);
    EXPECT_EQ(bg.height, 720);
    ASSERT_GE(config.width, 998);
    ASSERT_GE(config.height, 1023);
    EXPECT_EQ(pixel(config, 618, 721)[3], 255);  // the first-run notice's outline
    // Buttons and their highlights, slot pieces, dialog, Yes/No and help lines (x, y, w, h).
    const int cuts[][4] = {{756, 0, 134, 110},    {756, 110, 134, 110},  {890, 0, 134, 110},  {890, 110, 134, 110},
                           {1356, 0, 134, 110},   {1356, 110, 134, 110}, {0, 905, 971, 111},  {971, 931, 388, 91},
                           {884, 632, 82, 24},    {971, 565, 546, 366},  {756, 632, 128, 51}, {756, 683, 128, 51},
                           {756, 734, 128, 51},   {756, 785, 128, 51},   {1517, 565, 344, 28}, {1517, 649, 344, 28},
                           {1517, 677, 340, 70},  {1517, 887, 340, 70},  {0, 1325, 393, 75},  {882, 855, 14, 23}};
    for (const auto& c : cuts) {
        ASSERT_LE(c[0] + c[2], set.width);
        ASSERT_LE(c[1] + c[3], set.height);
        // The outline sits on the cut's corners.
        EXPECT_EQ(pixel(set, c[0], c[1]), (std::array<uint8_t, 4>{0, 0, 0, 255})) << c[0] << "," << c[1];
        EXPECT_EQ(pixel(set, c[0] + c[2] - 1, c[1] + c[3] - 1), (std::array<uint8_t, 4>{0, 0, 0, 255}))
            << c[0] << "," << c[1];
    }
    EXPECT_NE(pixel(set, 760, 4), pixel(set, 760, 114));  // a button and its highlight differ
    // The cursor over Copy and Delete and the bands over a slot row: an opaque frame round a
    // clear middle, which leaves what they mark readable.
    const int frames[][4] = {{756, 220, 1059, 115}, {756, 335, 1059, 115}, {756, 450, 1059, 115}, {756, 565, 211, 67}};
    for (const auto& c : frames) {
        EXPECT_EQ(pixel(set, c[0], c[1])[3], 255) << c[0] << "," << c[1];
        EXPECT_EQ(pixel(set, c[0] + c[2] - 1, c[1] + c[3] - 1)[3], 255) << c[0] << "," << c[1];
        EXPECT_EQ(pixel(set, c[0] + c[2] / 2, c[1] + c[3] / 2)[3], 0) << c[0] << "," << c[1];
    }
}

// The effect sheets are painted from the kinds' own table of cuts: every rectangle a kind
// cuts lies on the sheet and shows a glow at its centre, and the sheet has its real size.
TEST_F(DemoDataTest, EffectSheetsGlowWhereTheKindsCut) {
    std::map<std::string, stImagePixels> sheets;
    for (const stEffectSheetCut& c : EffectSheetCuts()) {
        const std::string path = kit::ToUtf8(c.m_Image);
        if (!sheets.count(path)) {
            ASSERT_TRUE(m_Archive->DecodeImage(path, sheets[path])) << path;
        }
        const stImagePixels& sheet = sheets.at(path);
        SCOPED_TRACE(path + " " + std::to_string(c.m_X) + " " + std::to_string(c.m_Y));
        EXPECT_LE(c.m_X + c.m_W, sheet.width);
        EXPECT_LE(c.m_Y + c.m_H, sheet.height);
        const size_t centre = (static_cast<size_t>(c.m_Y + c.m_H / 2) * sheet.width + c.m_X + c.m_W / 2) * 4;
        EXPECT_GT(sheet.rgba[centre + 3], 100);
    }
    ASSERT_EQ(sheets.count("img/addeffect.png"), 1u);
    EXPECT_EQ(sheets.at("img/addeffect.png").width, 2048);
    EXPECT_EQ(sheets.at("img/addeffect.png").height, 1024);
    // Outside every cut the additive sheet adds nothing.
    const stImagePixels& add = sheets.at("img/addeffect.png");
    EXPECT_EQ(add.rgba[(static_cast<size_t>(850) * add.width + 1500) * 4 + 3], 0);
}

// Her placeholder sheet has a box wherever her pose table cuts a cell, in a colour per pose.
TEST_F(DemoDataTest, HerSheetShowsEveryCellOfHerPoseTable) {
    stImagePixels sheet;
    ASSERT_TRUE(m_Archive->DecodeImage("img/dot/kaliso.png", sheet));
    ASSERT_EQ(sheet.width, PLAYER_SHEET_W);
    ASSERT_EQ(sheet.height, PLAYER_SHEET_H);
    auto pixel = [&sheet](int x, int y) {
        const size_t at = (size_t(y) * sheet.width + x) * 4;
        return std::vector<int>{sheet.rgba[at], sheet.rgba[at + 1], sheet.rgba[at + 2], sheet.rgba[at + 3]};
    };
    std::map<int, std::vector<int>> colourOf;
    for (int i = 0; i < PLAYER_POSE_COUNT; ++i) {
        const stPoseRow& row = PLAYER_POSES[i];
        for (const stPoseSegment& s : row.m_Segments) {
            if (s.m_Frames == 0) break;
            for (int k = 0; k < s.m_Frames; ++k) {
                // Just inside the outline, clear of the label.
                const auto p = pixel(s.m_X + k * s.m_W + 2, s.m_Y + 2);
                EXPECT_EQ(p[3], 255) << row.m_Code;
                colourOf.emplace(row.m_Code, p);
            }
        }
    }
    EXPECT_NE(colourOf[0], colourOf[2]);
    EXPECT_NE(colourOf[10], colourOf[12]);
    EXPECT_EQ(pixel(PLAYER_SHEET_W - 2, 2000)[3], 0);  // no cell there
}

// The HUD draws its labels level with its digits and the magic slots' rings and icons in front
// of them: where a digit of a number is drawn, no piece of the HUD's sheet is opaque. Each
// place is the screen's, with the piece drawn over it (source x, y, drawn at x, y).
TEST_F(DemoDataTest, TheHudsPiecesLeaveItsDigitsInSight) {
    stImagePixels set, magic;
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/main_set.png", set));
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/magic.png", magic));
    struct Piece {
        const stImagePixels* image;
        int srcX, srcY, w, h, x, y;
        const char* what;
    };
    const Piece pieces[] = {
        {&set, 1475, 0, 141, 25, 124, 123, "level and experience label"},
        {&set, 1634, 129, 75, 26, 196, 152, "next label"},
        {&set, 1628, 0, 94, 40, 1025, 20, "area level label"},
        {&set, 178, 115, 88, 88, 93, 60, "slot 0's frame"},
        {&set, 0, 115, 88, 88, 93, 60, "slot 0's cool-down ring"},
        {&set, 89, 115, 88, 88, 93, 60, "slot 0's ready ring"},
        {&set, 178, 115, 89, 89, 63, 109, "slot 1's frame"},
        {&magic, 0, 0, 86, 86, 60, 26, "slot 0's icon, no magic"},
        {&magic, 86, 0, 86, 86, 60, 26, "slot 0's icon, kind 1"},
        {&magic, 86, 0, 86, 86, 11, 56, "slot 1's icon, kind 1"},
    };
    // The numbers' first digits and widths: HP, its maximum, lives, money (two digits, as a
    // new game's money grows first), level, experience, next, area level.
    struct Number {
        int x, y, w, h;
    };
    const Number numbers[] = {{175, 22, 24, 20}, {226, 22, 12, 20}, {185, 60, 36, 20}, {165, 90, 24, 20},
                              {175, 123, 48, 20}, {273, 123, 36, 20}, {273, 155, 36, 20}, {1125, 25, 46, 36}};
    for (const Piece& p : pieces) {
        for (const Number& n : numbers) {
            for (int y = std::max(p.y, n.y); y < std::min(p.y + p.h, n.y + n.h); ++y) {
                for (int x = std::max(p.x, n.x); x < std::min(p.x + p.w, n.x + n.w); ++x) {
                    const size_t at = (size_t(p.srcY + y - p.y) * p.image->width + (p.srcX + x - p.x)) * 4 + 3;
                    ASSERT_EQ(p.image->rgba[at], 0) << p.what << " covers the digits at " << n.x << "," << n.y
                                                    << " (screen " << x << "," << y << ")";
                }
            }
        }
    }
}

// The ring that turns round the active magic slot (drawn from (482, 60, 115, 115) of the additive
// sheet at (45, 11), slot 0's place, turning about its middle) stays left of the HUD's plate,
// whichever way it has turned: it once crossed some 10 px into the plate's edge.
TEST_F(DemoDataTest, TheTurningSlotRingStaysOffTheHudsPlate) {
    stImagePixels set, glow;
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/main_set.png", set));
    ASSERT_TRUE(m_Archive->DecodeImage("img/addeffect.png", glow));
    // The plate: the panel (0, 0, 234, 115), drawn at (25, 20), from its first opaque column.
    int plateLeft = -1;
    for (int x = 0; x < 234 && plateLeft < 0; ++x)
        for (int y = 0; y < 115 && plateLeft < 0; ++y)
            if (set.rgba[(size_t(y) * set.width + x) * 4 + 3] != 0) plateLeft = 25 + x;
    ASSERT_GT(plateLeft, 0);
    // The farthest corner of an opaque pixel from the middle.
    const double cx = 482 + 57.5, cy = 60 + 57.5;
    double reach = 0;
    for (int y = 60; y < 60 + 115; ++y)
        for (int x = 482; x < 482 + 115; ++x)
            if (glow.rgba[(size_t(y) * glow.width + x) * 4 + 3] != 0)
                reach = std::max(reach, std::hypot(std::max(std::abs(x - cx), std::abs(x + 1 - cx)),
                                                   std::max(std::abs(y - cy), std::abs(y + 1 - cy))));
    ASSERT_GT(reach, 20.0) << "no ring";
    EXPECT_LE(45 + 57.5 + reach, plateLeft);
}

// The clear screen cuts its letters and prizes by fixed rectangles, and the banner and the
// strip line their pieces up by fixed offsets: each piece is painted where it is cut, at the
// size the offsets assume.
TEST_F(DemoDataTest, StageScreenPiecesLieWhereTheSceneCutsThem) {
    auto opaqueIn = [](const stImagePixels& image, int x, int y, int w, int h) {
        int opaque = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) opaque += image.rgba[(size_t(yy) * image.width + xx) * 4 + 3] != 0;
        return opaque;
    };
    stImagePixels letters, prizes;
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/stageclear_effect.png", letters));
    ASSERT_TRUE(m_Archive->DecodeImage("img/system/stageclear.png", prizes));
    const int widths[10] = {100, 111, 98, 101, 71, 102, 87, 73, 101, 96};
    int x = 0;
    for (int w : widths) {
        ASSERT_LE(x + w, letters.width);
        ASSERT_LE(203, letters.height);
        // A letter, not an empty or full box: some of the cut is clear ground.
        const int opaque = opaqueIn(letters, x + 2, 2, w - 4, 199);
        EXPECT_GT(opaque, 0) << x;
        EXPECT_LT(opaque, (w - 4) * 199) << x;
        x += w;
    }
    for (int p = 0; p < 8; ++p) {
        ASSERT_LE(66 * p + 5 + 61, prizes.width) << p;
        EXPECT_EQ(opaqueIn(prizes, 66 * p + 5, 5, 61, 60), 61 * 60) << p;
    }
    for (int b = 0; b < 3; ++b) {
        ASSERT_LE(82 * b + 82, prizes.width);
        ASSERT_LE(67 + 93, prizes.height);
        EXPECT_EQ(opaqueIn(prizes, 82 * b, 67, 82, 93), 82 * 93) << b;
    }

    std::vector<stSpriteFrameRow> rows;
    ParseSpriteFrameText(m_Archive->Read(kit::ToUtf8(SPRITE_FRAME_FILE)), rows);
    std::map<std::pair<std::string, int>, stSpriteFrame> frames;
    for (const stSpriteFrameRow& row : rows) frames[{row.m_Table->name, row.m_Index}] = row.m_Frame;
    struct Case {
        int index, w, h;
    } notice[] = {{0, 15, 44}, {1, 10, 44}, {2, 24, 44}, {4, 29, 40}, {5, 10, 40}, {6, 29, 40}, {7, 1280, 80}};
    for (const Case& c : notice) {
        const stSpriteFrame& f = frames.at({"SHEET_NOTICE", c.index});
        EXPECT_EQ(f.srcW, c.w) << c.index;
        EXPECT_EQ(f.srcH, c.h) << c.index;
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(frames.at({"SHEET_SYS_221", i}).srcW, 60) << i;
}

TEST_F(DemoDataTest, ChipSetsShowEachChipInTheColourOfItsKind) {
    std::set<std::string> files;
    for (int n = 0; n <= 50; ++n) {
        if (const char16_t* image = ChipSetImage(n)) files.insert(kit::ToUtf8(image));
    }
    ASSERT_EQ(files.size(), 16u);
    for (const std::string& file : files) {
        stImagePixels image;
        ASSERT_TRUE(m_Archive->DecodeImage(file, image)) << file;
        const bool large = file == "img/dot/chipset_50.png";
        EXPECT_EQ(image.width, large ? 1600 : 800) << file;
        EXPECT_EQ(image.height, large ? 400 : 800) << file;
    }
    // A pixel near the corner of a chip's cell, clear of its outline and number.
    auto pixel = [this](const std::string& file, int chip, int cell) {
        stImagePixels image;
        EXPECT_TRUE(m_Archive->DecodeImage(file, image));
        const size_t at = (size_t(cell * (chip / 20) + 2) * image.width + cell * (chip % 20) + 2) * 4;
        return std::vector<int>{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    };
    const std::string common = "img/dot/mapchip.png";
    const auto solid = pixel(common, 1, 40), slope = pixel(common, 4, 40), wideSlope = pixel(common, 85, 40);
    const auto platform = pixel(common, 210, 40), scenery = pixel(common, 220, 40);
    EXPECT_EQ(slope, wideSlope);
    const std::set<std::vector<int>> kinds{solid, slope, platform, scenery};
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_EQ(pixel(common, 0, 40)[3], 0);  // chip 0 is no chip
    EXPECT_EQ(pixel("img/dot/chipset_50.png", 4, 80), slope);
}

TEST_F(DemoDataTest, FontsHaveTheirHeaderGlyphsAndPages) {
    for (const demodata::stDemoFont& font : demodata::DEMO_FONTS) {
        SCOPED_TRACE(font.m_File);
        const std::string nfq = m_Archive->Read(font.m_File);
        ASSERT_GE(nfq.size(), 14u);
        EXPECT_EQ(nfq.substr(0, 4), std::string("NFQ\0", 4));
        EXPECT_EQ(uint8_t(nfq[4]), font.m_Cell);
        const int pages = uint8_t(nfq[5]);
        ASSERT_GE(pages, 1);
        ASSERT_LE(pages, 32);
        const int glyphs = Le32(nfq, 10);
        ASSERT_EQ(nfq.size(), 14u + 16u * glyphs);

        const std::string file = font.m_File;
        std::vector<stImagePixels> images(pages);
        for (int p = 0; p < pages; ++p) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d.tga", file.substr(0, file.rfind('.')).c_str(), p);
            ASSERT_TRUE(m_Archive->DecodeImage(name, images[p])) << name;
        }
        std::set<uint32_t> codes;
        for (int i = 0; i < glyphs; ++i) {
            const size_t at = 14 + 16 * size_t(i);
            const uint32_t code = static_cast<uint32_t>(Le32(nfq, at));
            EXPECT_TRUE(codes.insert(code).second) << "code point " << code << " twice";
            const int page = int8_t(nfq[at + 4]);
            if (page < 0) continue;
            ASSERT_LT(page, pages);
            const int left = Le16(nfq, at + 8), top = Le16(nfq, at + 10), right = Le16(nfq, at + 12),
                      bottom = Le16(nfq, at + 14);
            EXPECT_EQ(bottom - top, font.m_Cell) << code;
            EXPECT_EQ(int8_t(nfq[at + 6]), right - left - 1) << code;
            EXPECT_TRUE(left >= 0 && left < right && right <= images[page].width && bottom <= images[page].height)
                << code;
        }
        for (char32_t c : {U'A', U'z', U'0', U'あ', U'ん', U'ア', U'ン', U'ー', U'。', U'！'})
            EXPECT_TRUE(codes.count(c)) << "U+" << std::hex << uint32_t(c);
        // Characters of the game's own texts, found in the sources.
        EXPECT_TRUE(codes.count(U'対'));
    }
}

// The heroine's two tables: 70 lines each with CR LF ends, damage 1.0 and stun 50.
TEST_F(DemoDataTest, PlayerTablesHoldSeventyCrLfLines) {
    struct Case {
        const char* path;
        float value;
    };
    for (const Case& c : {Case{"txt/playermagicdamage.txt", 1.0f}, Case{"txt/playermagicpiyori.txt", 50.0f}}) {
        SCOPED_TRACE(c.path);
        const std::string text = m_Archive->Read(c.path);
        size_t lines = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, static_cast<size_t>(PLAYER_TABLE_SIZE));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), PLAYER_TABLE_SIZE);
        float table[PLAYER_TABLE_SIZE] = {};
        cPlayer::ParseTable(text, table);
        for (float v : table) EXPECT_EQ(v, c.value);
    }
}

// The world-1 and world-2 boss tables fill every slot, each bar with a positive HP, and one of
// them is written with CR LF line ends.
TEST_F(DemoDataTest, BossTablesFillEverySlot) {
    for (const char* path : {"txt/world01bossHP.txt", "txt/world02bossHP.txt"}) {
        SCOPED_TRACE(path);
        float hp[10];
        std::fill(std::begin(hp), std::end(hp), -1.0f);
        ParseBossTable(m_Archive->Read(path), {hp, {}});
        for (float v : hp) EXPECT_GT(v, 0.0f);
    }
    EXPECT_NE(m_Archive->Read("txt/world02bossHP.txt").find("\r\n"), std::string::npos);
    float thresholds[10];
    int frames[10];
    std::fill(std::begin(thresholds), std::end(thresholds), -1.0f);
    std::fill(std::begin(frames), std::end(frames), -1);
    ParseBossTable(m_Archive->Read("txt/world02bossPiyori.txt"), {thresholds, frames});
    for (int i = 0; i < 10; ++i) {
        EXPECT_GT(thresholds[i], 0.0f) << i;
        EXPECT_GT(frames[i], 0) << i;
    }
}

TEST_F(DemoDataTest, HoldsEveryDemoStageAsAStageFile) {
    for (const char* path : {"stage/0_1.dsm", "stage/1_0.dsm", "stage/1_1.dsm", "stage/6_8.dsm"}) {
        const std::string bytes = m_Archive->Read(path);
        CStageInfo info;
        ASSERT_TRUE(info.LoadFromMemory(bytes.data(), bytes.size())) << path;
        EXPECT_NE(info.FindMainMap(), nullptr) << path;
    }
}

// An edited layout goes into the next data set; a broken one stops it with its place.
TEST(DemoData, StagesComeFromTheLayoutFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir / "stages");
    std::ofstream(dir / "stages" / "1_1.txt") << "name=edited\nmusic=4\nbackground=20\nchipset=0\ngrid\n@..\n";
    std::ofstream(dir / "stages" / "notes.md") << "not a layout";
    demodata::FileMap files;
    demodata::stDemoDataReport report;
    ASSERT_TRUE(demodata::AddStages(dir / "stages", files, report)) << report.m_Error;
    ASSERT_EQ(files.size(), 1u);
    CStageInfo info;
    const std::string& bytes = files["stage/1_1.dsm"];
    ASSERT_TRUE(info.LoadFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(info.FindMainMap()->m_Name, "edited");

    std::ofstream(dir / "stages" / "2_1.txt") << "grid\n@.\n.\n";
    EXPECT_FALSE(demodata::AddStages(dir / "stages", files, report));
    EXPECT_NE(report.m_Error.find("2_1.txt:3:2: ragged row"), std::string::npos) << report.m_Error;
}

// A second run (here in another process than the build's) writes the same bytes, and its
// report counts every frame of the tables, every chip set and every demo stage.
TEST(DemoData, SameBytesEveryRun) {
    TempDir dir;
    demodata::stDemoDataReport report;
    demodata::stDemoDataOptions options;
    options.m_OutDir = dir.Path();
    options.m_SourceDir = std::filesystem::path(KALISO_SOURCE_DIR) / "src";
    ASSERT_TRUE(demodata::GenerateDemoData(options, report)) << report.m_Error;
    const std::string built = ReadAll(kBuiltArchive);
    EXPECT_FALSE(built.empty());
    EXPECT_TRUE(built == ReadAll(dir / "data.bin"));
    EXPECT_EQ(report.m_Frames, TableFrames());
    EXPECT_EQ(report.m_ChipSets, 16);
    // One stage file per layout of the folder.
    int layouts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(demodata::DefaultStageDir()))
        layouts += entry.path().extension() == ".txt";
    EXPECT_EQ(report.m_Stages, layouts);
}

// The magic gallery: a plinth for each kind the game can give, in the order of the kinds table,
// three solid chips each, labelled on the common map chips; a door of the hub leads there.
TEST_F(DemoDataTest, MagicGalleryHasALabelledPlinthPerKindInTableOrder) {
    const std::vector<int> expected{1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21,
                                    22, 24, 25, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    ASSERT_EQ(demodata::GalleryKinds(), expected);
    const int plinths = static_cast<int>(expected.size());
    const int chips = plinths * demodata::GALLERY_CHIPS_PER_PLINTH;

    const std::string bytes = m_Archive->Read("stage/7_1.dsm");
    CStageInfo info;
    ASSERT_TRUE(info.LoadFromMemory(bytes.data(), bytes.size()));
    const CMapModel& map = *info.FindMainMap();
    EXPECT_EQ(map.m_ChipSet, demodata::GALLERY_CHIPSET);
    // The label chips left to right: plinth i is chips 3i, 3i + 1, 3i + 2 side by side.
    std::vector<std::pair<int, int>> found;  // (chip, cell)
    for (int cell = 0; cell < static_cast<int>(map.m_Chips.size()); ++cell) {
        const int id = map.m_Chips[cell].m_Id;
        if (id >= demodata::GALLERY_FIRST_CHIP && id < demodata::GALLERY_FIRST_CHIP + chips) found.emplace_back(id, cell);
    }
    ASSERT_EQ(static_cast<int>(found.size()), chips);
    for (int i = 0; i < chips; ++i) {
        EXPECT_EQ(found[i].first, demodata::GALLERY_FIRST_CHIP + i) << i;
        if (i % demodata::GALLERY_CHIPS_PER_PLINTH) {
            EXPECT_EQ(found[i].second, found[i - 1].second + 1) << i;
        }
        cMapHitObjectBase tile;
        SetChipKind(tile, found[i].first, demodata::GALLERY_CHIPSET);
        EXPECT_EQ(tile.m_Wall, 1) << found[i].first;
    }

    // Every plinth's label differs from every other's, on the common map chips, which the
    // game draws chips of these numbers from.
    stImagePixels image;
    ASSERT_TRUE(m_Archive->DecodeImage("img/dot/mapchip.png", image));
    std::set<std::string> labels;
    for (int i = 0; i < plinths; ++i) {
        std::string pixels;
        for (int part = 0; part < demodata::GALLERY_CHIPS_PER_PLINTH; ++part) {
            const int chip = demodata::GALLERY_FIRST_CHIP + demodata::GALLERY_CHIPS_PER_PLINTH * i + part;
            for (int y = 0; y < 40; ++y) {
                const size_t at = (size_t(40 * (chip / 20) + y) * image.width + 40 * (chip % 20)) * 4;
                pixels.append(reinterpret_cast<const char*>(image.rgba.data() + at), 160);
            }
        }
        labels.insert(pixels);
    }
    EXPECT_EQ(static_cast<int>(labels.size()), plinths);

    // The hub's door to it.
    const std::string hubBytes = m_Archive->Read("stage/1_0.dsm");
    CStageInfo hub;
    ASSERT_TRUE(hub.LoadFromMemory(hubBytes.data(), hubBytes.size()));
    const auto& objects = hub.FindMainMap()->m_Objects;
    EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const CObjectChip& o) {
        return o.m_Id == 200 && o.m_Param10 == 7.0f && o.m_Param9 == 1.0f;
    }));
}

// The first boss's arena: above where she lands, the sign chips side by side in their order,
// chips she passes through, painted on the common map chips (the arena's own) as one board with
// its two lines of text: no chip of it shows the outline a lone chip has at its left edge.
TEST_F(DemoDataTest, TheFirstArenaHasItsSignBoardAboveWhereSheLands) {
    const std::string bytes = m_Archive->Read("stage/8_1.dsm");
    CStageInfo info;
    ASSERT_TRUE(info.LoadFromMemory(bytes.data(), bytes.size()));
    const CMapModel& map = *info.FindMainMap();
    EXPECT_EQ(map.m_ChipSet, 0);
    std::vector<int> cells;
    for (int cell = 0; cell < static_cast<int>(map.m_Chips.size()); ++cell) {
        const int part = map.m_Chips[cell].m_Id - demodata::SIGN_FIRST_CHIP;
        if (part < 0 || part >= demodata::SIGN_CHIPS) continue;
        EXPECT_EQ(part, static_cast<int>(cells.size())) << "out of order at cell " << cell;
        cells.push_back(cell);
        cMapHitObjectBase tile;
        SetChipKind(tile, map.m_Chips[cell].m_Id, map.m_ChipSet);
        EXPECT_FALSE(tile.m_Collides || tile.m_Platform) << map.m_Chips[cell].m_Id;
    }
    ASSERT_EQ(static_cast<int>(cells.size()), demodata::SIGN_CHIPS);
    EXPECT_EQ(cells.back() - cells.front(), demodata::SIGN_CHIPS - 1) << "not on one row, side by side";
    const auto start = std::find_if(map.m_Objects.begin(), map.m_Objects.end(),
                                    [](const CObjectChip& o) { return o.m_Id == PLAYER_START_ID; });
    ASSERT_NE(start, map.m_Objects.end());
    EXPECT_LT(cells.front() / map.m_Width, start->m_Row);
    EXPECT_LE(cells.front() % map.m_Width, start->m_Col);
    EXPECT_GE(cells.back() % map.m_Width, start->m_Col);

    stImagePixels image;
    ASSERT_TRUE(m_Archive->DecodeImage("img/dot/mapchip.png", image));
    int lit[2] = {0, 0};  // near-white text pixels in the board's upper and lower half
    for (int part = 0; part < demodata::SIGN_CHIPS; ++part) {
        const int chip = demodata::SIGN_FIRST_CHIP + part, x0 = 40 * (chip % 20), y0 = 40 * (chip / 20);
        bool leftDark = true;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const uint8_t* px = image.rgba.data() + (size_t(y0 + y) * image.width + x0 + x) * 4;
                ASSERT_GT(px[3], 0) << "chip " << chip << " has a hole at " << x << "," << y;
                if (x == 0 && (px[0] > 40 || px[1] > 40 || px[2] > 40)) leftDark = false;
                if (px[0] > 200 && px[1] > 200 && px[2] > 200 && y > 1 && y < 38) ++lit[y < 20 ? 0 : 1];
            }
        }
        if (part > 0) {
            EXPECT_FALSE(leftDark) << "chip " << chip << " is painted as a lone chip";
        }
    }
    EXPECT_GT(lit[0], 200);
    EXPECT_GT(lit[1], 200);
}


// The crumbling block's seven looks at (600 + 40 i, 280), each smaller than the one before: its
// cracks lie on what is left of the block, never beside it (the cracks of the small looks
// once started on the bare ground round them). The block is its brick-coloured pixels and the
// one-pixel outline round them.
TEST_F(DemoDataTest, TheCrumblingBlocksCracksLieOnTheBlock) {
    stImagePixels image;
    ASSERT_TRUE(m_Archive->DecodeImage("img/dot/object.png", image));
    const uint8_t brick[3] = {180, 120, 70};
    int lastWidth = 41;
    for (int look = 0; look < 7; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        const int x0 = 600 + 40 * look, y0 = 280;
        auto at = [&](int x, int y) { return image.rgba.data() + (size_t(y0 + y) * image.width + x0 + x) * 4; };
        int left = 40, right = -1, top = 40, bottom = -1;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (!std::equal(brick, brick + 3, at(x, y))) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << "no brick left";
        EXPECT_LE(right - left + 1, lastWidth);
        lastWidth = right - left + 1;
        int cracks = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (at(x, y)[3] == 0) continue;
                const bool onBlock = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
                EXPECT_TRUE(onBlock) << "a pixel beside the block at " << x << "," << y;
                const bool inner = x > left && x < right && y > top && y < bottom;
                cracks += inner && !std::equal(brick, brick + 3, at(x, y));
            }
        }
        EXPECT_GT(cracks, 0) << "the line across it at least";
    }
}

}  // namespace demodata_test
