/*
 * Converts stages between a line-based text layout, a CStageModel and a msgpack byte string.
 * cParser reads the text top to bottom: key=value lines fill stage or map fields, '[map]' starts a
 * map, 'legend' lines bind a character to a chip or object, a 'grid' block gives one character per
 * cell until a blank line, and 'object' lines place objects by position. Per-map state stays in
 * the parser until FinishMap turns it into chips and objects, at each following '[map]' and at the
 * end. FormatLayout writes a model back in the same syntax, choosing characters so it parses
 * again, and EncodeStage packs the model field by field.
 */
#include "demodata/StageLayout.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "core/SaveMsgpack.h"
#include "demodata/DemoData.h"
#include "platform/common/Utf.h"

namespace stagelayout {

namespace {

constexpr char32_t EMPTY_CELL = U'.';
constexpr char32_t START_CELL = U'@';
// The object id '@' stands for; a map allows at most one, whether from '@', a legend or an object
// line.
constexpr int START_ID = 300;

// ---- UTF-8 ----

// A line as code points (through the kit's UTF-16 conversion; a byte that is not UTF-8 becomes
// U+FFFD, which no legend can name).
std::vector<char32_t> Decode(std::string_view s) {
    // The UTF-16 units are paired back into code points; a surrogate without a partner passes
    // through as itself. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const std::u16string wide = kit::FromUtf8(s);
    std::vector<char32_t> out;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The inverse of Decode's pairing: 0x1F600 minus 0x10000 is 0xF600, giving D83D and DE00.
std::string Encode(char32_t c) {
    if (c < 0x10000) return kit::ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
    c -= 0x10000;
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
    return kit::ToUtf8(std::u16string_view(pair, 2));
}

// ---- map parameters ----

bool IsFloatParam(int k) { return k >= 9 && k <= 12; }

// Parameters 9 to 12 are floats (FloatParam) and 3 is not a parameter, so those give nullptr here;
// for every other index 0..15 exactly one of the two accessors is non-null.
int* IntParam(CObjectChip& o, int k) {
    switch (k) {
    case 0: return &o.m_Param0;
    case 1: return &o.m_Param1;
    case 2: return &o.m_Param2;
    case 4: return &o.m_Param4;
    case 5: return &o.m_Param5;
    case 6: return &o.m_Param6;
    case 7: return &o.m_Param7;
    case 8: return &o.m_Param8;
    case 13: return &o.m_Param13;
    case 14: return &o.m_Param14;
    case 15: return &o.m_Param15;
    default: return nullptr;
    }
}

float* FloatParam(CObjectChip& o, int k) {
    switch (k) {
    case 9: return &o.m_Param9;
    case 10: return &o.m_Param10;
    case 11: return &o.m_Param11;
    case 12: return &o.m_Param12;
    default: return nullptr;
    }
}

// Parsed wide, then range-checked, so '3000000000' fails rather than wrapping; empty text, a '+'
// sign, blanks or trailing characters also fail.
bool ParseInt(std::string_view s, int& out) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseFloat(std::string_view s, float& out) {
    // Infinity and NaN are refused, so every accepted float is finite.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

std::string FloatText(float v) {
    char buf[64];
    // to_chars without a precision writes the shortest text that reads back as the same float, so
    // ParseFloat recovers v exactly; a failure yields an empty string.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? p : buf);
}

// The parameters of an object other than its id and cell, as "p9=4 p10=1" (non-zero only).
std::string ParamText(const CObjectChip& o) {
    // const_cast only to reach the accessors; nothing is written.
    CObjectChip& m = const_cast<CObjectChip&>(o);
    std::string s;
    for (int k = 0; k < 16; ++k) {
        if (int* i = IntParam(m, k); i && *i != 0) s += " p" + std::to_string(k) + "=" + std::to_string(*i);
        if (float* f = FloatParam(m, k); f && *f != 0.0f) s += " p" + std::to_string(k) + "=" + FloatText(*f);
    }
    return s;
}

// Splits on spaces and tabs only; runs of them give no empty words, so each word has a first
// character.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// ---- parsing ----

struct stLegendEntry {
    bool m_IsObject = false;
    // The chip id when m_IsObject is false; otherwise m_Object is the template each grid cell
    // copies, with its position filled in later.
    int m_Chip = 0;
    CObjectChip m_Object;
};

// Reads one layout text into m_Out and stops at the first error, reported through m_Error; the
// members below hold the state of the map being read.
class cParser {
public:
    cParser(const std::string& fileName, CStageModel& out, std::string& error)
        : m_File(fileName), m_Out(out), m_Error(error) {}

    bool Run(std::string_view text);

private:
    // Writes 'file:line:column: message' and returns false, so a caller can return its result
    // directly.
    bool Fail(int line, int column, const std::string& message) {
        m_Error = m_File + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
        return false;
    }
    // The column (1-based, in characters) where `word` starts inside `line`.
    static int ColumnOf(std::string_view line, std::string_view word) {
        // `word` must be a view into `line`: its offset comes from the pointer difference and is
        // then counted in code points, so a multi-byte character before it counts once.
        return static_cast<int>(Decode(line.substr(0, word.data() - line.data())).size()) + 1;
    }
    CMapModel& Map() {
        // The first map is made on demand, so keys and legends before any '[map]' belong to map
        // one.
        if (m_Out.m_Maps.empty()) BeginMap();
        return m_Out.m_Maps.back();
    }
    // m_InGrid needs no reset here, as Run reads every line of a grid as a row and so never
    // reaches '[map]' inside one.
    void BeginMap() {
        m_Out.m_Maps.emplace_back();
        m_Legend.clear();
        m_Rows.clear();
        m_Explicit.clear();
        m_Starts = 0;
        m_Touched = false;
        m_GridDone = false;
    }
    bool Key(int n, std::string_view line);
    bool Legend(int n, std::string_view line, const std::vector<std::string_view>& w);
    bool Params(int n, std::string_view line, const std::vector<std::string_view>& w, size_t from, CObjectChip& o);
    bool ObjectLine(int n, std::string_view line, const std::vector<std::string_view>& w);
    bool Row(int n, std::string_view line);
    bool FinishMap();
    // Counted over '@' cells, legend objects with id 300 and object lines alike, for the current
    // map only.
    bool CountStart(int line, int column) {
        if (++m_Starts > 1) return Fail(line, column, "a second start ('@' or object 300) in this map");
        return true;
    }

    std::string m_File;
    CStageModel& m_Out;
    std::string& m_Error;
    // Characters the current map's legend binds; its rows may use only these, '.' and '@'.
    std::map<char32_t, stLegendEntry> m_Legend;
    struct stRow {
        int m_Line;
        std::vector<char32_t> m_Cells;
    };
    std::vector<stRow> m_Rows;
    std::vector<std::pair<int, CObjectChip>> m_Explicit;  // with their line numbers
    int m_Starts = 0;
    // Set once the current map has any content, so a '[map]' at the top or right after another
    // adds no empty map.
    bool m_Touched = false;
    // m_InGrid while rows are being read; m_GridDone once a blank line ended them, which forbids a
    // second grid.
    bool m_InGrid = false;
    bool m_GridDone = false;
};

bool cParser::Key(int n, std::string_view line) {
    // Run calls this only for lines holding '=', so eq is found; the split is at the first '=', so
    // a value may itself contain '='.
    const size_t eq = line.find('=');
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // The value loses leading blanks only; trailing ones stay part of a text value.
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    const int valueColumn = ColumnOf(line, value);

    std::string* text = nullptr;
    int* number = nullptr;
    // value1, value4, text2 and text3 belong to the stage and neither create nor touch a map;
    // every other key belongs to the current map.
    if (key == "value1") number = &m_Out.m_Value1;
    else if (key == "value4") number = &m_Out.m_Value4;
    else if (key == "text2") text = &m_Out.m_Text2;
    else if (key == "text3") text = &m_Out.m_Text3;
    else {
        CMapModel& m = Map();
        m_Touched = true;
        if (key == "name") text = &m.m_Name;
        else if (key == "text7") text = &m.m_Text7;
        else if (key == "music") number = &m.m_Bgm;
        else if (key == "background") number = &m.m_Background;
        else if (key == "chipset") number = &m.m_ChipSet;
        else if (key == "layer") number = &m.m_Layer;
        else if (key == "value6") number = &m.m_Value6;
        else if (key == "value9") number = &m.m_Value9;
        else if (key == "value11") number = &m.m_Value11;
        else return Fail(n, 1, "unknown key '" + std::string(key) + "'");
    }
    if (text) {
        *text = std::string(value);
        return true;
    }
    // Number values must be whole and within int; the error points at the value's first character.
    if (!ParseInt(value, *number)) return Fail(n, valueColumn, "'" + std::string(value) + "' is not a whole number in range");
    return true;
}

bool cParser::Params(int n, std::string_view line, const std::vector<std::string_view>& w, size_t from,
                     CObjectChip& o) {
    std::set<int> seen;
    for (size_t i = from; i < w.size(); ++i) {
        const int column = ColumnOf(line, w[i]);
        const size_t eq = w[i].find('=');
        int k = -1;
        // A word must look like pK=V with K a whole number, so 'p=1' and 'x10=1' both fail here.
        if (w[i].size() < 2 || w[i][0] != 'p' || eq == std::string_view::npos || !ParseInt(w[i].substr(1, eq - 1), k))
            return Fail(n, column, "expected a map parameter such as p10=1, not '" + std::string(w[i]) + "'");
        if (k < 0 || k > 15 || k == 3)
            return Fail(n, column, "map parameter " + std::to_string(k) + " out of range (0-15 but 3, the type id)");
        if (!seen.insert(k).second) return Fail(n, column, "map parameter " + std::to_string(k) + " given twice");
        const std::string_view value = w[i].substr(eq + 1);
        // Both accessors are non-null here, since 3 and indexes outside 0..15 were refused above.
        const bool ok = IsFloatParam(k) ? ParseFloat(value, *FloatParam(o, k)) : ParseInt(value, *IntParam(o, k));
        // The column points past '=': for 'p10=x' starting at column 20, eq is 3, so column 24,
        // the value.
        if (!ok)
            return Fail(n, column + static_cast<int>(eq) + 1,
                        "value of map parameter " + std::to_string(k) + " out of range: '" + std::string(value) + "'");
    }
    return true;
}

bool cParser::Legend(int n, std::string_view line, const std::vector<std::string_view>& w) {
    Map();
    m_Touched = true;
    if (w.size() < 4) return Fail(n, 1, "expected 'legend C chip ID' or 'legend C object ID [pK=V ...]'");
    // Counted in code points, so a multi-byte character is one character while 'ab' is refused.
    const std::vector<char32_t> c = Decode(w[1]);
    const int charColumn = ColumnOf(line, w[1]);
    if (c.size() != 1) return Fail(n, charColumn, "a legend entry names one character");
    if (c[0] == EMPTY_CELL || c[0] == START_CELL)
        return Fail(n, charColumn, "'.' (no tile) and '@' (the start) are fixed");
    // A character is bound once per map; BeginMap clears the legend, so each map binds its own.
    if (m_Legend.count(c[0])) return Fail(n, charColumn, "character '" + std::string(w[1]) + "' defined twice");
    stLegendEntry e;
    const int idColumn = ColumnOf(line, w[3]);
    if (w[2] == "chip") {
        // A chip line has exactly four words; w[4] exists here since the size is at least four and
        // not four.
        if (w.size() != 4) return Fail(n, ColumnOf(line, w[4]), "a chip takes only its id");
        if (!ParseInt(w[3], e.m_Chip)) return Fail(n, idColumn, "chip id out of range: '" + std::string(w[3]) + "'");
    } else if (w[2] == "object") {
        e.m_IsObject = true;
        if (!ParseInt(w[3], e.m_Object.m_Id))
            return Fail(n, idColumn, "object id out of range: '" + std::string(w[3]) + "'");
        // The object keeps its parameters; its column and row are set per cell in FinishMap.
        if (!Params(n, line, w, 4, e.m_Object)) return false;
    } else {
        return Fail(n, ColumnOf(line, w[2]), "expected 'chip' or 'object'");
    }
    m_Legend[c[0]] = e;
    return true;
}

bool cParser::ObjectLine(int n, std::string_view line, const std::vector<std::string_view>& w) {
    Map();
    m_Touched = true;
    if (w.size() < 4) return Fail(n, 1, "expected 'object COLUMN ROW ID [pK=V ...]'");
    CObjectChip o;
    if (!ParseInt(w[1], o.m_Col)) return Fail(n, ColumnOf(line, w[1]), "column out of range");
    if (!ParseInt(w[2], o.m_Row)) return Fail(n, ColumnOf(line, w[2]), "row out of range");
    if (!ParseInt(w[3], o.m_Id)) return Fail(n, ColumnOf(line, w[3]), "object id out of range");
    if (!Params(n, line, w, 4, o)) return false;
    // Kept with its line number and added after the grid's objects in FinishMap.
    m_Explicit.emplace_back(n, o);
    return true;
}

bool cParser::Row(int n, std::string_view line) {
    // Each row is checked as it arrives, so the legend it uses must come earlier in the file.
    stRow row{n, Decode(line)};
    if (!m_Rows.empty() && row.m_Cells.size() != m_Rows.front().m_Cells.size()) {
        // The column just past the shorter row: a 3-character row under a 5-character first row is
        // reported at column 4.
        const int column = static_cast<int>(std::min(row.m_Cells.size(), m_Rows.front().m_Cells.size())) + 1;
        return Fail(n, column,
                    "ragged row: " + std::to_string(row.m_Cells.size()) + " characters where the first row has " +
                        std::to_string(m_Rows.front().m_Cells.size()));
    }
    for (size_t i = 0; i < row.m_Cells.size(); ++i) {
        const char32_t c = row.m_Cells[i];
        if (c != EMPTY_CELL && c != START_CELL && !m_Legend.count(c))
            return Fail(n, static_cast<int>(i) + 1, "unknown character '" + Encode(c) + "' (not in the legend)");
    }
    m_Rows.push_back(std::move(row));
    return true;
}

// Cells become chips and the grid's objects, then the object lines follow.
bool cParser::FinishMap() {
    // Nothing to finish when no map was ever started.
    if (m_Out.m_Maps.empty()) return true;
    CMapModel& m = m_Out.m_Maps.back();
    m.m_Height = static_cast<int>(m_Rows.size());
    m.m_Width = m_Rows.empty() ? 0 : static_cast<int>(m_Rows.front().m_Cells.size());
    // Either dimension times 40 must stay within int; the error goes on the grid's first row.
    if (static_cast<long long>(m.m_Width) * 40 > INT_MAX || static_cast<long long>(m.m_Height) * 40 > INT_MAX)
        return Fail(m_Rows.empty() ? 1 : m_Rows.front().m_Line, 1, "map too large");
    // Rebuilt from the rows: one chip per cell in row-major order, so chip i is row i / width,
    // column i % width.
    m.m_Chips.clear();
    m.m_Objects.clear();
    for (int r = 0; r < m.m_Height; ++r) {
        for (int c = 0; c < m.m_Width; ++c) {
            const char32_t ch = m_Rows[r].m_Cells[c];
            CMapChip chip;
            // An object cell and a '.' cell keep the default-constructed chip; only legend chips
            // set an id.
            if (ch == START_CELL || (ch != EMPTY_CELL && m_Legend[ch].m_IsObject)) {
                CObjectChip o;
                if (ch == START_CELL) {
                    o.m_Id = START_ID;
                } else {
                    o = m_Legend[ch].m_Object;
                }
                // A start from the legend counts as well as '@', reported at the row's line and
                // the cell's column.
                if (o.m_Id == START_ID && !CountStart(m_Rows[r].m_Line, c + 1)) return false;
                o.m_Col = c;
                o.m_Row = r;
                m.m_Objects.push_back(o);
            } else if (ch != EMPTY_CELL) {
                chip.m_Id = m_Legend[ch].m_Chip;
            }
            m.m_Chips.push_back(chip);
        }
    }
    // Explicit objects follow all grid objects, in file order; a second start among them is
    // reported at column 1 of its line.
    for (const auto& [line, o] : m_Explicit) {
        if (o.m_Id == START_ID && !CountStart(line, 1)) return false;
        m.m_Objects.push_back(o);
    }
    return true;
}

bool cParser::Run(std::string_view text) {
    // Reset first, so nothing from an earlier use of the model remains.
    m_Out = CStageModel();
    int n = 0;
    size_t pos = 0;
    // Lines are split on '\n', lose any '\r' and are numbered from 1; the empty piece after a
    // final newline is dropped, so a trailing newline is not a blank line.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        const bool last = end == text.size();
        pos = end + 1;
        ++n;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (last && line.empty()) break;

        // Inside a grid every non-blank line is a row, even one starting with '#' or holding '=';
        // the first blank line, or the end of the text, ends it.
        if (m_InGrid) {
            if (!line.empty()) {
                if (!Row(n, line)) return false;
                continue;
            }
            m_InGrid = false;
            m_GridDone = true;
            continue;
        }
        const std::vector<std::string_view> w = Words(line);
        // A comment is a line whose first word starts with '#'; a '#' later in a line is not one.
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "[map]" && w.size() == 1) {
            // After content, '[map]' finishes that map and starts another; before any, it only
            // makes sure a map exists.
            if (!m_Out.m_Maps.empty() && m_Touched) {
                if (!FinishMap()) return false;
                BeginMap();
            } else {
                Map();
            }
            continue;
        }
        if (w[0] == "grid" && w.size() == 1) {
            Map();
            m_Touched = true;
            // One grid per map; rows already read count as one.
            if (m_GridDone || !m_Rows.empty()) return Fail(n, 1, "a second grid in this map");
            m_InGrid = true;
            continue;
        }
        if (w[0] == "legend") {
            if (!Legend(n, line, w)) return false;
            continue;
        }
        if (w[0] == "object") {
            if (!ObjectLine(n, line, w)) return false;
            continue;
        }
        // Any other line with '=' is a key, once the word commands have had their turn.
        if (line.find('=') != std::string_view::npos) {
            if (!Key(n, line)) return false;
            continue;
        }
        return Fail(n, ColumnOf(line, w[0]), "not understood: '" + std::string(w[0]) + "'");
    }
    // The last map is finished here as no '[map]' follows it; a text without map content, such as
    // only stage keys, fails.
    if (!FinishMap()) return false;
    if (m_Out.m_Maps.empty()) return Fail(n, 1, "no map");
    return true;
}

// ---- writing ----

// ---- formatting ----

// The characters `show` prefers, so that a stage drawn with them prints back as drawn.
const std::map<int, char32_t>& PreferredChips() {
    static const std::map<int, char32_t> m = [] {
        // The fixed entries, then one per character of LABEL_CHIP_TEXT up to its terminating zero,
        // at consecutive ids from LABEL_FIRST_CHIP; built once on first use.
        std::map<int, char32_t> chips = {{1, U'#'}, {2, U'%'}, {4, U'/'}, {5, U'\\'}, {210, U'='}};
        // The demo's label chips show as the characters painted on them.
        for (int i = 0; demodata::LABEL_CHIP_TEXT[i]; ++i)
            chips[demodata::LABEL_FIRST_CHIP + i] = static_cast<char32_t>(demodata::LABEL_CHIP_TEXT[i]);
        return chips;
    }();
    return m;
}
const std::map<int, char32_t>& PreferredObjects() {
    static const std::map<int, char32_t> m = {{200, U'D'}, {210, U'G'}, {211, U'g'}, {225, U'S'},
                                              {240, U'1'}, {241, U'2'}, {242, U'3'}, {243, U'4'}};
    return m;
}

// Hands out characters for one map, each at most once; '.' and '@' are taken from the start.
class cCharacterPool {
public:
    // The preferred character when still free, else the next free one of the pool (ASCII,
    // then Latin letters and beyond).
    char32_t Take(char32_t preferred) {
        if (preferred && !m_Used.count(preferred)) return Use(preferred);
        static constexpr std::string_view ascii =
            "ABCEFHIJKLMNOPQRTUVWXYZabcdefhijklmnopqrstuvwxyz056789!$&*+:;<>?^_`|~()[]{}',-";
        for (char a : ascii)
            if (!m_Used.count(static_cast<char32_t>(a))) return Use(static_cast<char32_t>(a));
        // Past the surrogates and U+FFFD, which stand for no character of a line.
        while (m_Used.count(m_Next) || (m_Next >= 0xD800 && m_Next <= 0xDFFF) || m_Next == 0xFFFD) ++m_Next;
        return Use(m_Next);
    }
    void Reserve(char32_t c) { m_Used.insert(c); }

private:
    char32_t Use(char32_t c) {
        m_Used.insert(c);
        return c;
    }
    std::set<char32_t> m_Used{EMPTY_CELL, START_CELL};
    // First code point tried beyond ASCII; it only grows, so later calls continue from it.
    char32_t m_Next = 0xC0;
};

// name, music, background and chipset are always written, which also marks the map as touched when
// read back; the rest only when non-zero or non-empty.
std::string FormatMap(const CMapModel& m) {
    std::string out;
    out += "name=" + m.m_Name + "\n";
    out += "music=" + std::to_string(m.m_Bgm) + "\n";
    out += "background=" + std::to_string(m.m_Background) + "\n";
    out += "chipset=" + std::to_string(m.m_ChipSet) + "\n";
    if (m.m_Layer) out += "layer=" + std::to_string(m.m_Layer) + "\n";
    if (m.m_Value6) out += "value6=" + std::to_string(m.m_Value6) + "\n";
    if (!m.m_Text7.empty()) out += "text7=" + m.m_Text7 + "\n";
    if (m.m_Value9) out += "value9=" + std::to_string(m.m_Value9) + "\n";
    if (m.m_Value11) out += "value11=" + std::to_string(m.m_Value11) + "\n";

    const long long w = m.m_Width, h = m.m_Height;
    const long long cells = w * h;
    // A cell past the end of m_Chips reads as chip 0, no chip.
    auto chipAt = [&](long long i) { return i < static_cast<long long>(m.m_Chips.size()) ? m.m_Chips[i].m_Id : 0; };

    // Characters for the chips, by ascending id.
    cCharacterPool pool;
    // Ids are visited in ascending order, so the same map always gets the same characters.
    std::map<int, char32_t> chipChar;
    std::set<int> chipIds;
    for (long long i = 0; i < cells; ++i)
        if (chipAt(i) != 0) chipIds.insert(chipAt(i));
    for (int id : chipIds) {
        auto it = PreferredChips().find(id);
        chipChar[id] = pool.Take(it == PreferredChips().end() ? 0 : it->second);
    }

    // The grid takes the leading objects that sit on free cells in row order; the start goes
    // in as '@' while it is the only one. Objects of the same id and parameters share a character.
    int starts = 0;
    for (const CObjectChip& o : m.m_Objects) starts += o.m_Id == START_ID;
    std::map<long long, char32_t> objectCell;
    std::vector<std::pair<std::string, char32_t>> objectLegend;  // signature -> character, first use first
    std::map<std::string, char32_t> bySignature;
    size_t inGrid = 0;
    long long lastCell = -1;
    for (const CObjectChip& o : m.m_Objects) {
        // Stop at the first object that is off the map, not strictly after the previous one in
        // row-major order, or on a cell with a chip; all later objects become object lines, so
        // parsing restores the same order. Example: width 10, col 3 row 2 is cell 23, and a
        // following object at cell 23 or less ends the run.
        const long long cell = o.m_Row * w + o.m_Col;
        if (o.m_Col < 0 || o.m_Col >= w || o.m_Row < 0 || o.m_Row >= h || cell <= lastCell || chipAt(cell) != 0) break;
        char32_t c;
        const std::string params = ParamText(o);
        // '@' only when the map has exactly one start and it has no parameters; any other start
        // goes through the legend like other objects.
        if (o.m_Id == START_ID && params.empty() && starts == 1) {
            c = START_CELL;
        } else {
            // The id and its parameters, e.g. '240 p9=4', so objects differing in any parameter
            // get different characters.
            const std::string signature = std::to_string(o.m_Id) + params;
            auto found = bySignature.find(signature);
            if (found != bySignature.end()) {
                c = found->second;
            } else {
                auto it = PreferredObjects().find(o.m_Id);
                // A new signature gets its id's preferred character if free, else the pool's next
                // one.
                c = pool.Take(it == PreferredObjects().end() ? 0 : it->second);
                bySignature[signature] = c;
                objectLegend.emplace_back("object " + signature, c);
            }
        }
        objectCell[cell] = c;
        lastCell = cell;
        ++inGrid;
    }

    // Legends come before the grid because parsing checks each row against the legend already
    // read; chips by id, then objects in first-use order.
    for (auto& [id, c] : chipChar) out += "legend " + Encode(c) + " chip " + std::to_string(id) + "\n";
    for (auto& [signature, c] : objectLegend) out += "legend " + Encode(c) + " " + signature + "\n";
    // A map without cells gets no grid, and all its objects become object lines, since none lies
    // within it.
    if (w > 0 && h > 0) {
        out += "grid\n";
        for (long long r = 0; r < h; ++r) {
            for (long long c = 0; c < w; ++c) {
                const long long i = r * w + c;
                auto obj = objectCell.find(i);
                if (obj != objectCell.end()) out += Encode(obj->second);
                else if (chipAt(i) != 0) out += Encode(chipChar[chipAt(i)]);
                else out += '.';
            }
            out += '\n';
        }
        // The blank line ends the grid for the parser.
        out += '\n';
    }
    // From the first object that ended the grid run onwards, each with its explicit position.
    for (size_t i = inGrid; i < m.m_Objects.size(); ++i) {
        const CObjectChip& o = m.m_Objects[i];
        out += "object " + std::to_string(o.m_Col) + " " + std::to_string(o.m_Row) + " " + std::to_string(o.m_Id) +
               ParamText(o) + "\n";
    }
    return out;
}

}  // namespace

// Parses into a local model, so `out` changes only on success; on failure `error` holds
// 'file:line:column: message'.
bool ParseLayout(std::string_view text, const std::string& fileName, CStageModel& out, std::string& error) {
    CStageModel model;
    cParser parser(fileName, model, error);
    if (!parser.Run(text)) return false;
    out = std::move(model);
    return true;
}

// Every value is positional, and each count given to pack_array must equal the values packed after
// it: 5 for the root (the map list and four stage values), 13 per map and 18 per object.
std::string EncodeStage(const CStageModel& stage) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> p(buffer);
    p.pack_array(STAGE_ROOT_ELEMENTS);
    p.pack_array(static_cast<uint32_t>(stage.m_Maps.size()));
    for (const CMapModel& m : stage.m_Maps) {
        p.pack_array(STAGE_MAP_ELEMENTS);
        p.pack(m.m_Name);
        p.pack(m.m_Bgm);
        p.pack(m.m_Background);
        p.pack(m.m_Height);
        p.pack(m.m_Layer);
        // Each chip is a one-element array holding its id, in the row-major order FinishMap
        // produced.
        p.pack_array(static_cast<uint32_t>(m.m_Chips.size()));
        for (const CMapChip& c : m.m_Chips) {
            p.pack_array(1);
            p.pack(c.m_Id);
        }
        p.pack(m.m_Value6);
        p.pack(m.m_Text7);
        p.pack_array(static_cast<uint32_t>(m.m_Objects.size()));
        for (const CObjectChip& o : m.m_Objects) {
            p.pack_array(STAGE_OBJECT_ELEMENTS);
            // The id sits in slot 3, between p2 and p4, which is why the layout has no p3
            // parameter.
            for (int v : {o.m_Param0, o.m_Param1, o.m_Param2, o.m_Id, o.m_Param4, o.m_Param5, o.m_Param6, o.m_Param7,
                          o.m_Param8})
                p.pack(v);
            // Parameters 9 to 12 go through PackFloat32, the rest as integers; column and row
            // close the object.
            for (float v : {o.m_Param9, o.m_Param10, o.m_Param11, o.m_Param12}) PackFloat32(p, v);
            for (int v : {o.m_Param13, o.m_Param14, o.m_Param15, o.m_Col, o.m_Row}) p.pack(v);
        }
        p.pack(m.m_Value9);
        p.pack(m.m_ChipSet);
        p.pack(m.m_Value11);
        p.pack(m.m_Width);
    }
    p.pack(stage.m_Value1);
    p.pack(stage.m_Text2);
    p.pack(stage.m_Text3);
    p.pack(stage.m_Value4);
    return std::string(buffer.data(), buffer.size());
}

// Stage keys only when set; the first map needs no '[map]' since parsing makes it on demand, and
// each later one gets '[map]', which separates maps on reading because FormatMap's name line
// always marks a map as touched.
std::string FormatLayout(const CStageModel& stage) {
    std::string out;
    if (stage.m_Value1) out += "value1=" + std::to_string(stage.m_Value1) + "\n";
    if (!stage.m_Text2.empty()) out += "text2=" + stage.m_Text2 + "\n";
    if (!stage.m_Text3.empty()) out += "text3=" + stage.m_Text3 + "\n";
    if (stage.m_Value4) out += "value4=" + std::to_string(stage.m_Value4) + "\n";
    for (size_t i = 0; i < stage.m_Maps.size(); ++i) {
        if (i > 0) out += "[map]\n";
        out += FormatMap(stage.m_Maps[i]);
    }
    return out;
}

}  // namespace stagelayout
