/*
 * Parses the replay's input file into per-frame key sets, and turns those sets back into a
 * 256-entry keyboard table for any frame. ReadScriptLines cuts the text into numbered lines,
 * strips comments and trims each line, then hands each one to a reader. ParseInputScript's reader
 * parses a line with ParseLine, checks that its frame rises past the previous line's, and appends
 * it. Apply relies on that rising order for its binary search, and KeyCode resolves names through
 * the KeyNames table.
 */
#include "replay/ReplayInput.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace replay {

const std::vector<stKeyName>& KeyNames() {
    static const std::vector<stKeyName> names = {
        {"ESCAPE", 0x01}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07},
        {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"MINUS", 0x0C}, {"EQUALS", 0x0D}, {"BACK", 0x0E},
        {"TAB", 0x0F}, {"Q", 0x10}, {"W", 0x11}, {"E", 0x12}, {"R", 0x13}, {"T", 0x14}, {"Y", 0x15},
        {"U", 0x16}, {"I", 0x17}, {"O", 0x18}, {"P", 0x19}, {"LBRACKET", 0x1A}, {"RBRACKET", 0x1B},
        {"RETURN", 0x1C}, {"LCONTROL", 0x1D}, {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22},
        {"H", 0x23}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"SEMICOLON", 0x27}, {"APOSTROPHE", 0x28},
        {"GRAVE", 0x29}, {"LSHIFT", 0x2A}, {"BACKSLASH", 0x2B}, {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E},
        {"V", 0x2F}, {"B", 0x30}, {"N", 0x31}, {"M", 0x32}, {"COMMA", 0x33}, {"PERIOD", 0x34}, {"SLASH", 0x35},
        {"RSHIFT", 0x36}, {"MULTIPLY", 0x37}, {"LMENU", 0x38}, {"SPACE", 0x39}, {"CAPITAL", 0x3A},
        {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
        {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"NUMLOCK", 0x45}, {"SCROLL", 0x46}, {"NUMPAD7", 0x47},
        {"NUMPAD8", 0x48}, {"NUMPAD9", 0x49}, {"SUBTRACT", 0x4A}, {"NUMPAD4", 0x4B}, {"NUMPAD5", 0x4C},
        {"NUMPAD6", 0x4D}, {"ADD", 0x4E}, {"NUMPAD1", 0x4F}, {"NUMPAD2", 0x50}, {"NUMPAD3", 0x51},
        {"NUMPAD0", 0x52}, {"DECIMAL", 0x53}, {"OEM_102", 0x56}, {"F11", 0x57}, {"F12", 0x58}, {"F13", 0x64},
        {"F14", 0x65}, {"F15", 0x66}, {"KANA", 0x70}, {"ABNT_C1", 0x73}, {"CONVERT", 0x79},
        {"NOCONVERT", 0x7B}, {"YEN", 0x7D}, {"ABNT_C2", 0x7E}, {"NUMPADEQUALS", 0x8D}, {"PREVTRACK", 0x90},
        {"AT", 0x91}, {"COLON", 0x92}, {"UNDERLINE", 0x93}, {"KANJI", 0x94}, {"STOP", 0x95}, {"AX", 0x96},
        {"UNLABELED", 0x97}, {"NEXTTRACK", 0x99}, {"NUMPADENTER", 0x9C}, {"RCONTROL", 0x9D}, {"MUTE", 0xA0},
        {"CALCULATOR", 0xA1}, {"PLAYPAUSE", 0xA2}, {"MEDIASTOP", 0xA4}, {"VOLUMEDOWN", 0xAE},
        {"VOLUMEUP", 0xB0}, {"WEBHOME", 0xB2}, {"NUMPADCOMMA", 0xB3}, {"DIVIDE", 0xB5}, {"SYSRQ", 0xB7},
        {"RMENU", 0xB8}, {"PAUSE", 0xC5}, {"HOME", 0xC7}, {"UP", 0xC8}, {"PRIOR", 0xC9}, {"LEFT", 0xCB},
        {"RIGHT", 0xCD}, {"END", 0xCF}, {"DOWN", 0xD0}, {"NEXT", 0xD1}, {"INSERT", 0xD2}, {"DELETE", 0xD3},
        {"LWIN", 0xDB}, {"RWIN", 0xDC}, {"APPS", 0xDD}, {"POWER", 0xDE}, {"SLEEP", 0xDF}, {"WAKE", 0xE3},
        {"WEBSEARCH", 0xE5}, {"WEBFAVORITES", 0xE6}, {"WEBREFRESH", 0xE7}, {"WEBSTOP", 0xE8},
        {"WEBFORWARD", 0xE9}, {"WEBBACK", 0xEA}, {"MYCOMPUTER", 0xEB}, {"MAIL", 0xEC}, {"MEDIASELECT", 0xED},
        // The aliases DirectInput gives some of them.
        {"BACKSPACE", 0x0E}, {"NUMPADSTAR", 0x37}, {"LALT", 0x38}, {"CAPSLOCK", 0x3A}, {"NUMPADMINUS", 0x4A},
        {"NUMPADPLUS", 0x4E}, {"NUMPADPERIOD", 0x53}, {"NUMPADSLASH", 0xB5}, {"RALT", 0xB8},
        {"UPARROW", 0xC8}, {"PGUP", 0xC9}, {"LEFTARROW", 0xCB}, {"RIGHTARROW", 0xCD}, {"DOWNARROW", 0xD0},
        {"PGDN", 0xD1}, {"CIRCUMFLEX", 0x90},
    };
    return names;
}

int KeyCode(std::string_view name) {
    // A linear scan with an exact, case-sensitive comparison, so "escape" is not found; the first
    // entry with the name wins, and -1 cannot collide with a code because codes are uint8_t.
    for (const stKeyName& k : KeyNames())
        if (k.m_Name == name) return k.m_Code;
    return -1;
}

void cInputScript::Apply(int frame, uint8_t keys[256]) const {
    // Every key starts up, so a frame before the first line, or at or after a "-" line, presses
    // nothing.
    std::memset(keys, 0, 256);
    // upper_bound finds the first line whose frame is after `frame`, and the line before it is the
    // last one at or before. With lines at 0 and 10, frame 7 stops at the line of 10 and takes the
    // line of 0; frame 10 gives end and takes the line of 10. This needs m_Lines sorted, which
    // ParseInputScript keeps.
    auto after = std::upper_bound(m_Lines.begin(), m_Lines.end(), frame,
                                  [](int f, const stInputLine& line) { return f < line.m_Frame; });
    // No line is at or before `frame`, so the table stays all zero.
    if (after == m_Lines.begin()) return;
    // Codes are uint8_t, so each index falls within the 256 entries; a key listed twice is simply
    // set twice.
    for (uint8_t code : std::prev(after)->m_Codes) keys[code] = 1;
}

// Newlines are not spaces here, because ReadScriptLines splits on them before any trimming.
bool IsScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

namespace {

bool IsSpace(char c) { return IsScriptSpace(c); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// One line without its comment; false with the reason.
bool ParseLine(std::string_view line, stInputLine& out, std::string& why) {
    // The frame is everything up to the first space or tab; the line arrives trimmed and
    // non-empty, so this takes at least one character and frame.front() below has one to read.
    size_t gap = 0;
    while (gap < line.size() && !IsSpace(line[gap])) ++gap;
    const std::string_view frame = line.substr(0, gap);
    const std::string_view keys = Trim(line.substr(gap));
    // A line with a single word, such as "12", has no keys and fails here; to mean no keys, the
    // line must say "-".
    if (keys.empty()) {
        why = "expected a frame and keys";
        return false;
    }
    const char* end = frame.data() + frame.size();
    auto [ptr, ec] = std::from_chars(frame.data(), end, out.m_Frame);
    // from_chars accepts a leading minus, so "-0" parses as 0 and passes the < 0 test, and only
    // the first-character check rejects it. Out-of-range values set ec, and trailing characters
    // such as "12x" leave ptr short of end.
    if (ec != std::errc() || ptr != end || out.m_Frame < 0 || frame.front() == '-' || frame.front() == '+') {
        why = "bad frame \"" + std::string(frame) + "\"";
        return false;
    }
    // Only a whole "-" means no keys; inside a list, "-" is looked up as a name and fails.
    if (keys == "-") return true;
    size_t start = 0;
    // Names are split on commas and not trimmed: "A, B" yields " B" and "A,,B" yields an empty
    // name, and both are unknown. Codes are appended in list order.
    while (true) {
        const size_t comma = keys.find(',', start);
        const std::string_view name = keys.substr(start, comma == std::string_view::npos ? keys.npos : comma - start);
        const int code = KeyCode(name);
        if (code < 0) {
            why = "unknown key \"" + std::string(name) + "\"";
            return false;
        }
        out.m_Codes.push_back(static_cast<uint8_t>(code));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

bool ReadScriptLines(std::string_view text, const ScriptLineReader& read, std::string& error) {
    // Blank and comment lines are counted too, so the number in an error is the line's number in
    // the file.
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a final newline, the last line takes the rest of the text and the loop ends.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // The comment is cut before trimming, so spaces before a '#' go too; a line holding only a
        // comment ends up empty and is skipped.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::string why;
        if (!read(line, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ParseInputScript(std::string_view text, cInputScript& script, std::string& error) {
    // The script starts empty on each call; on failure, the lines read before the bad one stay in
    // `script`.
    script.m_Lines.clear();
    return ReadScriptLines(
        text,
        [&script](std::string_view line, std::string& why) {
            stInputLine parsed;
            if (!ParseLine(line, parsed, why)) return false;
            // Frames must strictly rise, so "5 B" after "5 A" fails with "frame 5 does not come
            // after frame 5"; this keeps Apply's search well defined.
            if (!script.m_Lines.empty() && parsed.m_Frame <= script.m_Lines.back().m_Frame) {
                why = "frame " + std::to_string(parsed.m_Frame) + " does not come after frame " +
                      std::to_string(script.m_Lines.back().m_Frame);
                return false;
            }
            script.m_Lines.push_back(std::move(parsed));
            return true;
        },
        error);
}

}  // namespace replay
