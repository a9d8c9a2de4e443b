// The demo data set: a complete stand-in for the game's data, generated from the program's
// own tables (sprite sheets and the frame file, single images, sounds and music, fonts) and
// packed into data.bin, the archive of mount slot 15.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demodata/Encode.h"

namespace demodata {

struct stDemoDataOptions {
    std::filesystem::path m_OutDir;
    // The game's sources: every non-ASCII character in them gets a glyph in the fonts.
    // Empty: the built-in character list only.
    std::filesystem::path m_SourceDir;
    // A font with Japanese glyphs; empty: the first of the Debian fonts that is installed.
    std::filesystem::path m_FontFile;
    // The stage layouts ("W_S.txt"); empty: tools/demodata/stages of the source tree.
    std::filesystem::path m_StageDir;
};

struct stDemoDataReport {
    int m_SheetImages = 0;
    int m_Frames = 0;
    int m_SingleImages = 0;
    int m_ChipSets = 0;
    int m_Sounds = 0;
    int m_Tracks = 0;
    int m_Fonts = 0;
    int m_FontPages = 0;
    int m_Glyphs = 0;
    int m_Stages = 0;
    int m_MissingGlyphs = 0;  // characters asked for that the font file lacks, summed over the fonts
    size_t m_ArchiveBytes = 0;
    std::string m_Error;      // set when generation failed
};

// Writes OUTDIR/data.bin, and beside it OUTDIR/demodata.stamp, which marks that archive as
// the demo's own (scripts/refresh-demo-data makes such an archive again when it is older
// than the generator, and never touches one it did not make). False (with m_Error) when a
// font cannot be opened, a sheet does not fit its size limit, a stage layout has an error or
// a file cannot be written.
bool GenerateDemoData(const stDemoDataOptions& options, stDemoDataReport& report);

// The archive's name and its mount folder.
inline constexpr const char* DEMO_ARCHIVE = "data.bin";
// The mark's name; its last line is the archive's fingerprint.
inline constexpr const char* DEMO_STAMP = "demodata.stamp";
// Size and modification time of a file ("SIZE SECONDS.NANOSECONDS", as `stat -c '%s %.9Y'`
// prints them); empty when it cannot be read. An archive put in the demo's place differs.
std::string DemoArchiveFingerprint(const std::filesystem::path& archive);

// The game's font files with their cell sizes.
struct stDemoFont {
    const char* m_File;
    int m_Cell;
};
inline constexpr stDemoFont DEMO_FONTS[] = {
    {"font.nfq", 24},        {"font_collection.nfq", 20}, {"font_stasel.nfq", 28},
    {"font_config.nfq", 22}, {"font_shop.nfq", 22},       {"font_rubi.nfq", 12},
};

// ---- the parts, each adding its files (path relative to the mount -> bytes) ----
using FileMap = std::map<std::string, std::string>;
class cFontFace;

// The magic gallery (stage 7-1): one plinth per magic kind the game can give, in the order of
// the kinds table, each three solid chips painted with the kind's number and name (plinth i:
// chips GALLERY_FIRST_CHIP + 3 i and the two after it). The game draws those chips from the
// common map chips ("img/dot/mapchip.png"), whatever the stage's chip set.
inline constexpr int GALLERY_CHIPSET = 17;
inline constexpr int GALLERY_FIRST_CHIP = 280;
inline constexpr int GALLERY_CHIPS_PER_PLINTH = 3;
// The label chips: scenery chips of the common map chips painted with one character each,
// LABEL_CHIP_TEXT[i] on chip LABEL_FIRST_CHIP + i, with which a layout writes a door's target
// ("2-1") over the door.
inline constexpr int LABEL_FIRST_CHIP = 229;
inline constexpr char LABEL_CHIP_TEXT[] = "0123456789-";
// The first boss's arena's sign board: the last run of scenery chips of the common map chips,
// SIGN_CHIPS side by side from SIGN_FIRST_CHIP, painted as one board with these two lines.
inline constexpr int SIGN_FIRST_CHIP = 249;
inline constexpr int SIGN_CHIPS = 11;
inline constexpr const char* SIGN_LINES[2] = {"The medal you landed on is the power shot:",
                                               "press Magic (Z) to fire its large shot!"};
// Kinds 1..42 with a name and an action of their own.
std::vector<int> GalleryKinds();

// Sheet images for every table and the frame file.
bool AddSpriteSheets(cFontFace& face, FileMap& files, stDemoDataReport& report);
// The chip-set images at their real layout (replacing the plain picture of the map chips).
void AddChipSets(cFontFace& face, FileMap& files, stDemoDataReport& report);
// Every single image the slot table and the stage backgrounds load.
void AddSingleImages(cFontFace& face, FileMap& files, stDemoDataReport& report);
// One of those images, as AddSingleImages paints it (a path it does not know gets a plain
// placeholder).
encode::stRgbaImage PaintSinglePicture(cFontFace& face, const std::string& path);
// Opens the font the demo is painted with: `wanted`, or when empty the first of the Debian
// fonts that is installed; false with `error` when none opens.
bool OpenDemoFont(const std::filesystem::path& wanted, cFontFace& face, std::string& error);
// Sound effects, voices and music.
void AddSounds(FileMap& files, stDemoDataReport& report);
// "stage/W_S.dsm" from every layout "W_S.txt" of the folder (empty: the source tree's).
bool AddStages(const std::filesystem::path& folder, FileMap& files, stDemoDataReport& report);
// The source tree's layout folder.
std::filesystem::path DefaultStageDir();
// The talk scripts of tools/demodata/talk (with the byte-order mark), the talk characters'
// setting files and pictures, and the voices the scripts use.
bool AddTalkData(cFontFace& face, FileMap& files, stDemoDataReport& report);
std::filesystem::path DefaultTalkDir();
// A voiced line of a talk script: the speaker's registered name and the voice number.
struct stTalkVoice {
    std::string m_Speaker;
    int m_Number = 0;
};
std::vector<stTalkVoice> TalkVoicesOf(const std::string& script);
// A generated voice line: a register per speaker, a pitch and syllables per number.
std::string MakeVoice(int speaker, int number);
// The characters the fonts cover: the built-in list plus those found in the sources.
std::set<char32_t> FontCharacters(const std::filesystem::path& sourceDir);
// The heroine's damage and stun tables.
void AddPlayerTables(FileMap& files);
// The world-1 and world-2 bosses' HP and stun tables.
void AddBossTables(FileMap& files);
// The .nfq files and their TGA pages.
bool AddFonts(cFontFace& face, const std::set<char32_t>& characters, FileMap& files, stDemoDataReport& report);

}  // namespace demodata
