// The sprite frame file: reading, checking, logging and writing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/KitFile.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "sprites/SpriteFrameFile.h"
#include "sprites/SpriteSheetTables.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// Each value is narrowed to int16_t (sheet to uint8_t), so test values must fit those ranges; 3189
// and 4096 do.
stSpriteFrame Frame(int x, int y, int w, int h, int tx, int ty, int sw, int sh, int sheet) {
    stSpriteFrame f;
    f.x = int16_t(x), f.y = int16_t(y), f.w = int16_t(w), f.h = int16_t(h);
    f.trimX = int16_t(tx), f.trimY = int16_t(ty), f.srcW = int16_t(sw), f.srcH = int16_t(sh);
    f.sheet = uint8_t(sheet);
    return f;
}

// Only the first frame's reserved field is checked, so an expected frame built by Frame() need not
// set it.
void ExpectFrame(const stSpriteFrame& a, const stSpriteFrame& b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.w, b.w) << what;
    EXPECT_EQ(a.h, b.h) << what;
    EXPECT_EQ(a.trimX, b.trimX) << what;
    EXPECT_EQ(a.trimY, b.trimY) << what;
    EXPECT_EQ(a.srcW, b.srcW) << what;
    EXPECT_EQ(a.srcH, b.srcH) << what;
    EXPECT_EQ(a.sheet, b.sheet) << what;
    EXPECT_EQ(a.reserved, 0) << what;
}

// Only the eight geometry fields are ORed; sheet and reserved are left out, so a cleared frame
// that lies on sheet 1 still counts as zero while keeping its compiled sheet index.
bool IsZero(const stSpriteFrame& f) { return (f.x | f.y | f.w | f.h | f.trimX | f.trimY | f.srcW | f.srcH) == 0; }

// Rows with known values: trims on one side, on both, from the top, a repeated rectangle,
// a layer per sheet image and a layer wider than a 2048-pixel sheet.
const char* const kTellingRows =
    "# table index x y w h trimX trimY srcW srcH sheet\n"
    "SHEET_AQUA_2 0 60 502 45 60 0 0 56 60 0\n"
    "SHEET_AQUA_2 3 272 367 47 60 1 0 56 60 0\n"
    "SHEET_AQUA_6 3 848 603 35 50 0 15 36 65 0\n"
    "SHEET_AKA_MAHOUTUKAI 1 1519 1568 46 47 0 0 46 47 0\n"
    "SHEET_AKA_MAHOUTUKAI 3 1519 1568 46 47 0 0 46 47 0\n"
    "SHEET_BG03 0 0 0 2048 1024 0 0 2048 1024 0\n"
    "SHEET_BG03 1 0 0 2048 1024 0 0 2048 1024 1\n"
    "SHEET_BG02 1 0 1025 3189 1024 498 0 4096 1024 0\n";

// All eight rows name different frames, so 1195 − 8 = 1187 frames keep no values.
TEST(SpriteFrameFile, TellingRowsLandInTheirFrames) {
    stSpriteFrameFileResult r = ApplySpriteFrameText(kTellingRows);
    EXPECT_EQ(r.m_RowsLoaded, 8);
    EXPECT_EQ(r.m_RowsRejected, 0);
    EXPECT_TRUE(r.m_Problems.empty());
    EXPECT_EQ(r.m_FramesWithoutValues, 1195 - 8);
    ExpectFrame(SHEET_AQUA_2.frames[0], Frame(60, 502, 45, 60, 0, 0, 56, 60, 0), "AQUA_2 0");
    ExpectFrame(SHEET_AQUA_2.frames[3], Frame(272, 367, 47, 60, 1, 0, 56, 60, 0), "AQUA_2 3");
    ExpectFrame(SHEET_AQUA_6.frames[3], Frame(848, 603, 35, 50, 0, 15, 36, 65, 0), "AQUA_6 3");
    // Both frames hold the same rectangle and both are accepted; the file does not require
    // rectangles to differ.
    ExpectFrame(SHEET_AKA_MAHOUTUKAI.frames[1], SHEET_AKA_MAHOUTUKAI.frames[3], "repeated rectangle");
    ExpectFrame(SHEET_BG03.frames[0], Frame(0, 0, 2048, 1024, 0, 0, 2048, 1024, 0), "BG03 0");
    ExpectFrame(SHEET_BG03.frames[1], Frame(0, 0, 2048, 1024, 0, 0, 2048, 1024, 1), "BG03 1");
    // Trimmed from both sides: trimX 498 + w 3189 = 3687 fits inside srcW 4096.
    ExpectFrame(SHEET_BG02.frames[1], Frame(0, 1025, 3189, 1024, 498, 0, 4096, 1024, 0), "BG02 1");
    // Neighbours no row named stay without values.
    EXPECT_TRUE(IsZero(SHEET_AQUA_2.frames[1]));
    // The next two frames of named tables, and a table that no row names, stay all zero.
    EXPECT_TRUE(IsZero(SHEET_AQUA_2.frames[2]));
    EXPECT_TRUE(IsZero(SHEET_BG02.frames[0]));
    EXPECT_TRUE(IsZero(SHEET_AQUA_1.frames[0]));
}

TEST(SpriteFrameFile, CommentsBlankLinesByteOrderMarkTabsAndCrLf) {
    // The byte order mark comes before a comment. One line holds only spaces and a tab. Fields are
    // split by tabs and runs of spaces, and text after '#' is ignored. A row starting with '#'
    // leaves frame 1 empty, and the final row is read without a line end.
    const std::string text =
        "\xEF\xBB\xBF# written on Windows\r\n"
        "\r\n"
        "   \t  \r\n"
        "SHEET_TSUTA\t0\t1 2 3 4  0 0 3 4 0   # trailing comment\r\n"
        "#SHEET_TSUTA 1 9 9 9 9 0 0 9 9 0\r\n"
        "SHEET_TSUTA 2 5 6 7 8 1 2 8 10 0";  // no line end at the end of the file
    stSpriteFrameFileResult r = ApplySpriteFrameText(text);
    EXPECT_EQ(r.m_RowsLoaded, 2);
    // On a rejection, the first problem's text is shown in the failure message.
    EXPECT_EQ(r.m_RowsRejected, 0) << (r.m_Problems.empty() ? "" : r.m_Problems[0].m_What);
    ExpectFrame(SHEET_TSUTA.frames[0], Frame(1, 2, 3, 4, 0, 0, 3, 4, 0), "row with tabs");
    EXPECT_TRUE(IsZero(SHEET_TSUTA.frames[1]));
    ExpectFrame(SHEET_TSUTA.frames[2], Frame(5, 6, 7, 8, 1, 2, 8, 10, 0), "last line");
}

TEST(SpriteFrameFile, BadRowsAreRejectedOneByOneWithTheReason) {
    const std::string good = "SHEET_TSUTA 1 10 20 30 40 0 0 30 40 0\n";
    // Cases cover a name that matches only in the wrong letter case, index and sheet bounds, a
    // sheet that differs from the frame's compiled sheet, trims that run past the source size,
    // values outside int16_t or uint8_t, numbers with a suffix, a point or a plus sign, and wrong
    // field counts. A comma-separated row reads as a single field.
    struct Case {
        std::string row;
        std::string reason;
    } cases[] = {
        {"SHEET_NOPE 0 0 0 1 1 0 0 1 1 0", "unknown table SHEET_NOPE"},
        {"sheet_tsuta 0 0 0 1 1 0 0 1 1 0", "unknown table sheet_tsuta"},
        {"SHEET_TSUTA 3 0 0 1 1 0 0 1 1 0", "frame index 3 out of range: SHEET_TSUTA has 3 frames"},
        {"SHEET_TSUTA 0 0 0 1 1 0 0 1 1 1", "sheet 1 out of range: SHEET_TSUTA has 1 image"},
        {"SHEET_BG03 2 0 0 1 1 0 0 1 1 0", "frame index 2 out of range"},
        {"SHEET_BG03 1 0 0 1 1 0 0 1 1 0", "sheet 0 but frame 1 of SHEET_BG03 lies on sheet 1"},
        {"SHEET_BG03 0 0 0 1 1 0 0 1 1 1", "sheet 1 but frame 0 of SHEET_BG03 lies on sheet 0"},
        {"SHEET_BG03 0 0 0 1 1 0 0 1 1 2", "sheet 2 out of range: SHEET_BG03 has 2 images"},
        {"SHEET_TSUTA 0 0 0 10 4 1 0 10 4 0", "trimX + w (11) exceeds srcW (10)"},
        {"SHEET_TSUTA 0 0 0 10 4 0 3 10 6 0", "trimY + h (7) exceeds srcH (6)"},
        {"SHEET_TSUTA 0 0 0 10 4 -1 0 10 4 0", "trimX out of range"},
        {"SHEET_TSUTA 0 -5 0 1 1 0 0 1 1 0", "x out of range"},
        {"SHEET_TSUTA 0 0 0 1 1 0 0 40000 1 0", "srcW out of range"},
        {"SHEET_TSUTA 0 0 99999999999 1 1 0 0 1 1 0", "y out of range"},
        {"SHEET_TSUTA 0 0 0 1 1 0 0 1 1 300", "sheet out of range"},
        {"SHEET_TSUTA -1 0 0 1 1 0 0 1 1 0", "index out of range"},
        {"SHEET_TSUTA 0 0 0 1x 1 0 0 1 1 0", "w is not a whole number: 1x"},
        {"SHEET_TSUTA 0 0 0 1.5 1 0 0 2 1 0", "w is not a whole number"},
        {"SHEET_TSUTA 0 0 0 +1 1 0 0 1 1 0", "w is not a whole number"},
        {"SHEET_TSUTA 0 0 0 1 1 0 0 1 1", "expected 11 fields"},
        {"SHEET_TSUTA 0 0 0 1 1 0 0 1 1 0 0", "found 12"},
        {"SHEET_TSUTA", "found 1"},
        {"SHEET_TSUTA,0,0,0,1,1,0,0,1,1,0", "found 1"},
    };
    for (const Case& c : cases) {
        stSpriteFrameFileResult r = ApplySpriteFrameText(good + c.row + "\n" + good.substr(0, 12) + "2 1 1 1 1 0 0 1 1 0\n");
        EXPECT_EQ(r.m_RowsLoaded, 2) << c.row;
        EXPECT_EQ(r.m_RowsRejected, 1) << c.row;
        ASSERT_EQ(r.m_Problems.size(), 1u) << c.row;
        EXPECT_EQ(r.m_Problems[0].m_Line, 2) << c.row;
        // The reason is matched as a substring, so the message may carry more detail around it.
        EXPECT_NE(r.m_Problems[0].m_What.find(c.reason), std::string::npos)
            << c.row << " -> " << r.m_Problems[0].m_What;
        // The rows around the bad one still load; the frame the bad row named gets nothing.
        ExpectFrame(SHEET_TSUTA.frames[1], Frame(10, 20, 30, 40, 0, 0, 30, 40, 0), c.row);
        ExpectFrame(SHEET_TSUTA.frames[2], Frame(1, 1, 1, 1, 0, 0, 1, 1, 0), c.row);
        // Applying starts again from the compiled tables each time, so earlier cases leave nothing
        // behind; frames named only by bad rows stay zero.
        EXPECT_TRUE(IsZero(SHEET_TSUTA.frames[0])) << c.row;
        EXPECT_TRUE(IsZero(SHEET_BG03.frames[0])) << c.row;
        EXPECT_TRUE(IsZero(SHEET_BG03.frames[1])) << c.row;
        // Rejected rows do not disturb the compiled sheet index either.
        EXPECT_EQ(SHEET_BG03.frames[1].sheet, 1) << c.row;
    }
}

TEST(SpriteFrameFile, AFrameGivenTwiceKeepsItsFirstRow) {
    stSpriteFrameFileResult r = ApplySpriteFrameText(
        "SHEET_DOT_95 0 1 1 2 2 0 0 2 2 0\n"
        "\n"
        "SHEET_DOT_95 0 7 7 3 3 0 0 3 3 0\n");
    EXPECT_EQ(r.m_RowsLoaded, 1);
    ASSERT_EQ(r.m_Problems.size(), 1u);
    EXPECT_EQ(r.m_Problems[0].m_Line, 3);
    EXPECT_EQ(r.m_Problems[0].m_What, "frame 0 of SHEET_DOT_95 given again (first on line 1)");
    ExpectFrame(SHEET_DOT_95.frames[0], Frame(1, 1, 2, 2, 0, 0, 2, 2, 0), "first row kept");
}

// The second apply names only AQUA_2 frame 0, so 1195 − 1 = 1194 frames are without values.
// Everything the first apply set is cleared.
TEST(SpriteFrameFile, ApplyingAgainStartsFromTheCompiledTables) {
    ApplySpriteFrameText(kTellingRows);
    ASSERT_FALSE(IsZero(SHEET_BG03.frames[1]));
    stSpriteFrameFileResult r = ApplySpriteFrameText("SHEET_AQUA_2 0 1 2 3 4 0 0 3 4 0\n");
    EXPECT_EQ(r.m_FramesWithoutValues, 1194);
    ExpectFrame(SHEET_AQUA_2.frames[0], Frame(1, 2, 3, 4, 0, 0, 3, 4, 0), "new value");
    EXPECT_TRUE(IsZero(SHEET_AQUA_2.frames[3]));
    EXPECT_TRUE(IsZero(SHEET_BG03.frames[1]));
    EXPECT_EQ(SHEET_BG03.frames[1].sheet, 1);  // the compiled sheet index stays
}

TEST(SpriteFrameFile, ParseWritesNothing) {
    // Clearing first means the zero check at the end shows that parsing alone filled no table.
    ApplySpriteFrameText("");
    std::vector<stSpriteFrameRow> rows;
    stSpriteFrameFileResult r = ParseSpriteFrameText(kTellingRows, rows);
    EXPECT_EQ(r.m_RowsLoaded, 8);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].m_Table, &SHEET_AQUA_2);
    EXPECT_EQ(rows[0].m_Line, 2);
    EXPECT_EQ(rows[6].m_Index, 1);
    EXPECT_EQ(rows[6].m_Frame.sheet, 1);
    EXPECT_TRUE(IsZero(SHEET_AQUA_2.frames[0]));
}

// Distinct, valid values for every frame, as the demo data will make them.
stSpriteFrame Made(const stSpriteSheetDef& table, int index) {
    // For example, SHEET_TSUTA (11 characters) at index 2 gives n = 552 and the frame (552, 553,
    // 12, 20, 2, 1, 14, 22). trimX is at most 2, and w = 10 + index fits within srcW = 12 + index.
    // trimY 1 + h 20 fits within 22, so every row is valid.
    int n = static_cast<int>(std::strlen(table.name)) * 50 + index;
    // The sheet value 9 exceeds every table's image count; the round trip below shows that the
    // written file carries each frame's own compiled sheet instead.
    return Frame(n, n + 1, 10 + index, 20, index % 3, 1, 12 + index, 22, 9 /* replaced by the table's */);
}

TEST(SpriteFrameFile, WriterAndReaderRoundTripEveryFrame) {
    const std::string text = FormatSpriteFrameText(Made);
    int rows = 0;
    // Each row starts a line with "SHEET_", while image-list comments start with "# ", so only
    // rows are counted.
    for (size_t at = 0; (at = text.find("\nSHEET_", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, 1195);
    EXPECT_NE(text.find("# SHEET_BG03 img/bg03-0.png img/bg03-1.png\n"), std::string::npos);

    stSpriteFrameFileResult r = ApplySpriteFrameText(text);
    EXPECT_EQ(r.m_RowsLoaded, 1195);
    EXPECT_EQ(r.m_RowsRejected, 0);
    EXPECT_EQ(r.m_FramesWithoutValues, 0);
    int onSheet1 = 0;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        for (int i = 0; i < t->FrameCount(); ++i) {
            stSpriteFrame want = Made(*t, i);
            want.sheet = t->frames[i].sheet;
            onSheet1 += want.sheet;
            ExpectFrame(t->frames[i], want, std::string(t->name) + " " + std::to_string(i));
        }
    }
    // All 21 frames on the second sheet come back with sheet 1.
    EXPECT_EQ(onSheet1, 21);
    // The tables' own values written again give the same file.
    EXPECT_EQ(FormatSpriteFrameText(), text);
}

class SpriteFrameFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The log goes to Log.txt in the temporary folder; TearDown turns it off again.
        EnableKitLogFile(1);
        SetKitLogFolder(kit::FromUtf8(m_Dir.Path().string()).c_str());
    }
    void TearDown() override { EnableKitLogFile(0); }
    // A missing log file reads as empty, so the empty check below also passes when nothing was
    // logged.
    std::string Log() const { return m_Dir.Exists("Log.txt") ? m_Dir.ReadFile("Log.txt") : std::string(); }
    std::u16string PathOf(const std::string& relative) const {
        return kit::FromUtf8((m_Dir.Path() / relative).string());
    }
    TempDir m_Dir;
};

// Values set before the failed load are gone afterwards, so a load that cannot read its file still
// resets the tables.
TEST_F(SpriteFrameFileOnDisk, AMissingFileIsLoggedAndEveryFrameStaysZero) {
    ApplySpriteFrameText(kTellingRows);
    EXPECT_FALSE(LoadSpriteFrameFile(PathOf("img/spriteframes.txt").c_str()));
    std::string log = Log();
    EXPECT_NE(log.find("img/spriteframes.txt cannot be read"), std::string::npos) << log;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        for (const stSpriteFrame& f : t->frames) EXPECT_TRUE(IsZero(f)) << t->name;
    }
}

TEST_F(SpriteFrameFileOnDisk, BadRowsAreLoggedWithFileNameAndLine) {
    m_Dir.WriteFile("img/spriteframes.txt", std::string(kTellingRows) +
                                                "SHEET_AQUA_2 9 0 0 1 1 0 0 1 1 0\n"
                                                "SHEET_AQUA_6 0 0 0 5 5 1 0 5 5 0\n");
    EXPECT_TRUE(LoadSpriteFrameFile(PathOf("img/spriteframes.txt").c_str()));
    std::string log = Log();
    EXPECT_NE(log.find("spriteframes.txt line 10: frame index 9 out of range: SHEET_AQUA_2 has 6 frames; row skipped"),
              std::string::npos) << log;
    EXPECT_NE(log.find("spriteframes.txt line 11: trimX + w (6) exceeds srcW (5); row skipped"), std::string::npos)
        << log;
    EXPECT_NE(log.find("8 frames loaded, 2 rows rejected, 1187 frames without values"), std::string::npos) << log;
    ExpectFrame(SHEET_AQUA_6.frames[3], Frame(848, 603, 35, 50, 0, 15, 36, 65, 0), "good rows still load");
}

// Each garbage line has two fields and is rejected. "30 more" out of 80 means 50 rows are logged
// one by one; with the summary line that stays within 52 lines.
TEST_F(SpriteFrameFileOnDisk, AGarbledFileDoesNotFloodTheLog) {
    std::string text;
    for (int i = 0; i < 80; ++i) text += "garbage " + std::to_string(i) + "\n";
    m_Dir.WriteFile("img/spriteframes.txt", text);
    EXPECT_TRUE(LoadSpriteFrameFile(PathOf("img/spriteframes.txt").c_str()));
    std::string log = Log();
    int lines = 0;
    for (char c : log) lines += c == '\n';
    EXPECT_LE(lines, 52);
    EXPECT_NE(log.find("30 more rows rejected"), std::string::npos) << log;
    EXPECT_NE(log.find("0 frames loaded, 80 rows rejected"), std::string::npos) << log;
}

TEST_F(SpriteFrameFileOnDisk, AWrittenFileLoadsCompleteAndLogsNothing) {
    // Clearing the tables after writing shows that the values come back from the file.
    ASSERT_TRUE(WriteSpriteFrameFile(m_Dir / "frames.txt", Made));
    ApplySpriteFrameText("");
    EXPECT_TRUE(LoadSpriteFrameFile(PathOf("frames.txt").c_str()));
    EXPECT_EQ(Log(), "");
    // SHEET_SPARE_SYSTEM_2 frame 2 lies on sheet 1, so the expected sheet is set by hand.
    stSpriteFrame want = Made(SHEET_SPARE_SYSTEM_2, 2);
    want.sheet = 1;
    ExpectFrame(SHEET_SPARE_SYSTEM_2.frames[2], want, "last table");
    // Writing into a folder that does not exist fails rather than creating it.
    EXPECT_FALSE(WriteSpriteFrameFile(m_Dir / "no-such-folder" / "frames.txt"));
}

// The frame file is read through the installed file-access table, so it may come from a
// packed archive as well as a loose file.
std::string g_Served;
// The table's lambdas capture nothing, so the served text, the read position and the opened path
// live in these globals.
size_t g_ServedAt = 0;
std::u16string g_OpenedPath;

// Called without a path, the loader opens img/spriteframes.txt through the installed table; the
// table is removed afterwards so later tests read real files.
TEST(SpriteFrameFileAccess, ReadsThroughTheInstalledFileAccessTable) {
    g_Served = "SHEET_DIGITS_1 7 140 0 20 28 0 0 20 28 0\n";
    stKitFileAccessTable table;
    table.Open = [](const char16_t* path, int, int, int) -> intptr_t {
        g_OpenedPath = path;
        g_ServedAt = 0;
        // Any nonzero handle will do; opening also rewinds the served text.
        return 1;
    };
    table.Close = [](intptr_t) { return 0; };
    table.Read = [](void* buffer, size_t size, size_t count, intptr_t) -> size_t {
        // Copies as many of the requested size*count bytes as remain, down to 0 at the end of the
        // text.
        size_t n = std::min(size * count, g_Served.size() - g_ServedAt);
        std::memcpy(buffer, g_Served.data() + g_ServedAt, n);
        g_ServedAt += n;
        // Like fread, this returns whole elements, not bytes.
        return n / size;
    };
    SetFileAccessTable(&table);
    EXPECT_TRUE(LoadSpriteFrameFile());
    SetFileAccessTable(nullptr);
    EXPECT_EQ(kit::ToUtf8(g_OpenedPath), "img/spriteframes.txt");
    ExpectFrame(SHEET_DIGITS_1.frames[7], Frame(140, 0, 20, 28, 0, 0, 20, 28, 0), "digit 7");
}

}  // namespace
