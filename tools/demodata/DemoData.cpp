/*
 * Opens a font, lets each part add its files to one map of mount paths to bytes, packs that map
 * into the archive and then writes a stamp beside it. The font comes first because the image, talk
 * and font parts paint with it. Parts that return false stop generation before anything is
 * written. The map is sorted, so the archive takes its entries in path order. The stamp is written
 * after the archive so that it records the finished file's size and time.
 */
#include "demodata/DemoData.h"

#include <sys/stat.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "demodata/Paint.h"
#include "framework/file/PackWriter.h"

namespace demodata {

namespace {

// Free fonts with Japanese glyphs from Debian's packages, best first (fonts-noto-cjk, then
// fonts-dejavu-core, which has no kana and leaves those characters out).
constexpr std::array<const char*, 3> kFontCandidates = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

bool OpenDemoFont(const std::filesystem::path& wanted, cFontFace& face, std::string& error) {
    // A font that was asked for and fails to open is an error; the installed fonts are not tried
    // as a fallback.
    if (!wanted.empty()) {
        if (face.Open(wanted)) return true;
        error = "cannot open the font " + wanted.string();
        return false;
    }
    // Candidates are tried in array order; one that exists but will not open is skipped.
    for (const char* candidate : kFontCandidates)
        if (std::filesystem::exists(candidate) && face.Open(candidate)) return true;
    error = "no usable font found (install fonts-noto-cjk or fonts-dejavu-core)";
    return false;
}

std::string DemoArchiveFingerprint(const std::filesystem::path& archive) {
    struct stat st {};
    if (::stat(archive.c_str(), &st) != 0) return "";
    char text[64];
    // A file of 1048576 bytes last changed 12 s and 5 ns after the epoch gives "1048576
    // 12.000000005".
    std::snprintf(text, sizeof text, "%" PRIdMAX " %" PRIdMAX ".%09ld", static_cast<intmax_t>(st.st_size),
                  static_cast<intmax_t>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return text;
}

bool GenerateDemoData(const stDemoDataOptions& options, stDemoDataReport& report) {
    // Cleared first so that counts from an earlier call do not carry over.
    report = {};
    cFontFace face;
    if (!OpenDemoFont(options.m_FontFile, face, report.m_Error)) return false;

    FileMap files;
    if (!AddSpriteSheets(face, files, report)) return false;
    AddSingleImages(face, files, report);
    AddChipSets(face, files, report);
    AddSounds(files, report);
    AddPlayerTables(files);
    AddBossTables(files);
    if (!AddStages(options.m_StageDir, files, report)) return false;
    if (!AddTalkData(face, files, report)) return false;
    if (!AddFonts(face, FontCharacters(options.m_SourceDir), files, report)) return false;

    Dorvik::File::CPackWriter pack;
    for (auto& [path, bytes] : files) {
        // Counted before the move, which empties the map's copy.
        report.m_ArchiveBytes += bytes.size();
        if (!pack.AddData(Dorvik::File::ArchiveEntryName(path), std::move(bytes))) {
            report.m_Error = "the archive cannot store the name " + path;
            return false;
        }
    }
    std::error_code ec;
    // A failure here is left to Write, which then reports it.
    std::filesystem::create_directories(options.m_OutDir, ec);
    if (!pack.Write(options.m_OutDir / DEMO_ARCHIVE, &report.m_Error)) return false;
    std::ofstream stamp(options.m_OutDir / DEMO_STAMP, std::ios::trunc);
    stamp << "# The data.bin of this size and modification time was made by demodata.\n"
          << DemoArchiveFingerprint(options.m_OutDir / DEMO_ARCHIVE) << "\n";
    if (!stamp.flush()) {
        report.m_Error = "cannot write " + (options.m_OutDir / DEMO_STAMP).string();
        return false;
    }
    return true;
}

}  // namespace demodata
