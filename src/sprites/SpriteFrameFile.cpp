/*
 * Reads, checks, applies and writes the text file that gives each sprite-sheet frame its
 * rectangle. ParseSpriteFrameText splits the text into lines and whitespace-separated fields,
 * checks each row with CheckRow against the compiled sheet tables, and rejects repeats of a frame.
 * ApplySpriteFrameText then resets the shared frame pool and copies every accepted row into the
 * pool entry that its table frame points at. LoadSpriteFrameFile wraps both with file reading and
 * bounded logging. FormatSpriteFrameText writes the same eleven-column layout, with '#' lines the
 * parser skips, so its output can be loaded back.
 */
#include "sprites/SpriteFrameFile.h"

#include <charconv>
#include <fstream>
#include <unordered_map>

#include "platform/KitFile.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "sprites/SpriteFrameStore.h"

namespace {

// Field i of a row is named by kFieldNames[i] in messages.
constexpr int kFieldCount = 11;
constexpr const char* kFieldNames[kFieldCount] = {"table", "index", "x", "y", "w", "h", "trimX", "trimY",
                                                   "srcW", "srcH", "sheet"};
// A garbled file should not flood the log; the rest is counted.
constexpr int kMaxLoggedProblems = 50;

// A token as it may appear in a message: bounded and printable.
std::string Shown(std::string_view token) {
    std::string out;
    // At most the first 40 bytes are shown, and any byte outside printable ASCII, such as a
    // control character or a UTF-8 byte, becomes '?'.
    for (char c : token.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (token.size() > 40) out += "...";
    return out;
}

// '\n' is left out because lines are already split on it; '\r' counts as blank so that CRLF files
// parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // Only non-empty runs are kept, so leading, trailing or repeated blanks add no empty
        // fields, and a blank line gives none.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// A whole decimal number from 0 to `max`, or an explanation.
bool ReadNumber(std::string_view token, int field, int max, int& value, std::string& why) {
    const char* end = token.data() + token.size();
    // from_chars accepts an optional '-' but no '+' or leading space.
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // The range message covers a number that parsed completely but lies outside 0..max, and one
    // that overflows int; -3 and 40000 both land here.
    if (ec == std::errc::result_out_of_range || (ec == std::errc{} && ptr == end && (value < 0 || value > max))) {
        why = std::string(kFieldNames[field]) + " out of range (0 to " + std::to_string(max) + "): " + Shown(token);
        return false;
    }
    // Anything else, such as 12px with trailing letters or +5, is reported as not a whole number.
    if (ec != std::errc{} || ptr != end) {
        why = std::string(kFieldNames[field]) + " is not a whole number: " + Shown(token);
        return false;
    }
    return true;
}

// The checks of one row; returns an empty string for a good row.
std::string CheckRow(const std::vector<std::string_view>& f, stSpriteFrameRow& row) {
    // A row must have exactly eleven fields; a row with an extra token is rejected rather than cut
    // short.
    if (f.size() != kFieldCount) {
        return "expected " + std::to_string(kFieldCount) +
               " fields (table index x y w h trimX trimY srcW srcH sheet), found " + std::to_string(f.size());
    }
    row.m_Table = FindSpriteSheetDef(f[0]);
    if (!row.m_Table) return "unknown table " + Shown(f[0]);
    const stSpriteSheetDef& table = *row.m_Table;

    int v[kFieldCount] = {};
    std::string why;
    for (int i = 1; i < kFieldCount; ++i) {
        // The sheet (field 10) is capped at 255 to fit uint8_t and the others at 32767 to fit
        // int16_t, so the casts below lose nothing.
        if (!ReadNumber(f[i], i, i == 10 ? 255 : 32767, v[i], why)) return why;
    }
    row.m_Index = v[1];
    // ReadNumber already guarantees the index is at least 0, so only the upper bound needs a test.
    if (row.m_Index >= table.FrameCount()) {
        return "frame index " + std::to_string(row.m_Index) + " out of range: " + table.name + " has " +
               std::to_string(table.FrameCount()) + " frames";
    }
    stSpriteFrame& fr = row.m_Frame;
    fr.x = static_cast<int16_t>(v[2]);
    fr.y = static_cast<int16_t>(v[3]);
    fr.w = static_cast<int16_t>(v[4]);
    fr.h = static_cast<int16_t>(v[5]);
    fr.trimX = static_cast<int16_t>(v[6]);
    fr.trimY = static_cast<int16_t>(v[7]);
    fr.srcW = static_cast<int16_t>(v[8]);
    fr.srcH = static_cast<int16_t>(v[9]);
    fr.sheet = static_cast<uint8_t>(v[10]);
    fr.reserved = 0;
    if (v[10] >= table.ImageCount()) {
        return "sheet " + std::to_string(v[10]) + " out of range: " + table.name + " has " +
               std::to_string(table.ImageCount()) + (table.ImageCount() == 1 ? " image" : " images");
    }
    // The compiled table fixes each frame's sheet, so the file must agree with it and cannot move
    // a frame to another image.
    const int compiledSheet = table.frames[row.m_Index].sheet;
    if (v[10] != compiledSheet) {
        return "sheet " + std::to_string(v[10]) + " but frame " + std::to_string(row.m_Index) + " of " + table.name +
               " lies on sheet " + std::to_string(compiledSheet);
    }
    // Each term is at most 32767, so the int sum cannot overflow; trimX 4, w 30 and srcW 32 give
    // 34 > 32, and the row is rejected.
    if (v[6] + v[4] > v[8]) {
        return "trimX + w (" + std::to_string(v[6] + v[4]) + ") exceeds srcW (" + std::to_string(v[8]) + ")";
    }
    if (v[7] + v[5] > v[9]) {
        return "trimY + h (" + std::to_string(v[7] + v[5]) + ") exceeds srcH (" + std::to_string(v[9]) + ")";
    }
    return {};
}

}  // namespace

// rows is cleared first, so afterwards it holds only this text's accepted rows, in file order.
stSpriteFrameFileResult ParseSpriteFrameText(std::string_view text, std::vector<stSpriteFrameRow>& rows) {
    stSpriteFrameFileResult result;
    rows.clear();
    // A UTF-8 byte-order mark is dropped only at the very start of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // The map is keyed by the frame's address, so a second row with the same table and index is
    // caught; the first good row wins.
    std::unordered_map<const stSpriteFrame*, int> firstLine;  // frame -> line of its good row
    int lineNo = 0;
    while (!text.empty()) {
        // Lines are counted before blank and comment-only lines are skipped, so the reported
        // numbers match the file.
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is taken whole and ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Everything from '#' onward is a comment, even partway through a row.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto fields = SplitFields(line);
        if (fields.empty()) continue;

        stSpriteFrameRow row{};
        row.m_Line = lineNo;
        std::string why = CheckRow(fields, row);
        if (why.empty()) {
            const stSpriteFrame* frame = &row.m_Table->frames[row.m_Index];
            // Only rows that passed every check reach the map, so a bad first row does not block a
            // later good row for the same frame.
            auto [it, fresh] = firstLine.emplace(frame, lineNo);
            if (!fresh) {
                why = "frame " + std::to_string(row.m_Index) + " of " + row.m_Table->name +
                      " given again (first on line " + std::to_string(it->second) + ")";
            }
        }
        if (!why.empty()) {
            ++result.m_RowsRejected;
            result.m_Problems.push_back({lineNo, std::move(why)});
            continue;
        }
        ++result.m_RowsLoaded;
        rows.push_back(row);
    }
    int frames = 0;
    for (const stSpriteSheetDef* table : AllSpriteSheetDefs()) frames += table->FrameCount();
    // This is the total frame count across all tables minus the accepted rows; with 3 frames and 2
    // accepted rows it is 1.
    result.m_FramesWithoutValues = frames - result.m_RowsLoaded;
    return result;
}

stSpriteFrameFileResult ApplySpriteFrameText(std::string_view text) {
    std::vector<stSpriteFrameRow> rows;
    stSpriteFrameFileResult result = ParseSpriteFrameText(text, rows);
    // The pool is reset even when no row was accepted, so values from an earlier load do not
    // survive.
    ResetSpriteFramePool();
    std::span<stSpriteFrame> pool = SpriteFramePool();
    for (const stSpriteFrameRow& row : rows) {
        // The tables view the pool, so a frame's place in it is its address's offset.
        const stSpriteFrame* frame = &row.m_Table->frames[row.m_Index];
        // For example, a frame two entries past pool.data() is written to pool[2].
        pool[static_cast<size_t>(frame - pool.data())] = row.m_Frame;
    }
    return result;
}

bool LoadSpriteFrameFile(const char16_t* path) {
    // A null path is logged with an empty name and handled as unreadable.
    const std::string name = kit::ToUtf8(path ? path : u"");
    std::vector<uint8_t> bytes;
    std::string refusal;
    if (!path || !ReadWholeKitFile(path, eWholeFileKind::SpriteFrames, bytes, &refusal)) {
        // The pool is reset so that earlier values are not left in use after a failed read.
        ResetSpriteFramePool();
        KitLogError("sprite frame file " + name + " cannot be read" + kit::RefusalNote(refusal) +
                    "; sprite-sheet frames will draw nothing");
        return false;
    }
    stSpriteFrameFileResult result =
        ApplySpriteFrameText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    int logged = 0;
    for (const stSpriteFrameFileProblem& problem : result.m_Problems) {
        // logged reaches 50 only on the 51st problem, so with 53 problems, 50 are logged one by
        // one and a single line reports 3 more.
        if (logged++ == kMaxLoggedProblems) {
            KitLog("sprite frame file " + name + ": " +
                   std::to_string(result.m_Problems.size() - kMaxLoggedProblems) + " more rows rejected");
            break;
        }
        KitLogError("sprite frame file " + name + " line " + std::to_string(problem.m_Line) + ": " + problem.m_What +
                    "; row skipped");
    }
    if (result.m_RowsRejected > 0 || result.m_FramesWithoutValues > 0) {
        KitLog("sprite frame file " + name + ": " + std::to_string(result.m_RowsLoaded) + " frames loaded, " +
               std::to_string(result.m_RowsRejected) + " rows rejected, " +
               std::to_string(result.m_FramesWithoutValues) + " frames without values (they draw nothing)");
    }
    // This returns true whenever the file was read, even if every row was rejected; bad rows show
    // up only in the log.
    return true;
}

std::string FormatSpriteFrameText(const SpriteFrameSource& frameOf) {
    std::string out =
        "# Sprite frame file: the rectangles of the sprite-sheet frames, one frame per line.\n"
        "# table index x y w h trimX trimY srcW srcH sheet\n";
    for (const stSpriteSheetDef* table : AllSpriteSheetDefs()) {
        // The table name and its image names go on a '#' line, which the parser ignores.
        out += "\n# ";
        out += table->name;
        for (const char16_t* image : table->images) out += " " + kit::ToUtf8(image);
        out += '\n';
        for (int i = 0; i < table->FrameCount(); ++i) {
            // With an empty frameOf, the compiled table values are written.
            stSpriteFrame f = frameOf ? frameOf(*table, i) : table->frames[i];
            // The sheet always comes from the compiled table, so each written row passes
            // CheckRow's sheet match.
            f.sheet = table->frames[i].sheet;
            out += table->name;
            for (int v : {i, int(f.x), int(f.y), int(f.w), int(f.h), int(f.trimX), int(f.trimY), int(f.srcW),
                          int(f.srcH), int(f.sheet)}) {
                out += ' ';
                out += std::to_string(v);
            }
            out += '\n';
        }
    }
    return out;
}

bool WriteSpriteFrameFile(const std::filesystem::path& file, const SpriteFrameSource& frameOf) {
    const std::string text = FormatSpriteFrameText(frameOf);
    // Binary mode keeps newlines as '\n' on every platform, and trunc replaces any older file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // This is false if opening, writing or flushing failed, because the stream's failure flags
    // stay set.
    return static_cast<bool>(out.flush());
}
