// The replay's input file: lines "FRAME KEYS", where KEYS (a comma list of DirectInput key
// names without "DIK_", or "-" for none) are held from FRAME on until the next line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace replay {

struct stKeyName {
    std::string_view m_Name;
    uint8_t m_Code;
};
// Every DirectInput key name with its key code, aliases included.
const std::vector<stKeyName>& KeyNames();
// The key code of a name; -1 when there is none of that name.
int KeyCode(std::string_view name);

struct stInputLine {
    int m_Frame = 0;
    std::vector<uint8_t> m_Codes;
};

class cInputScript {
public:
    // Lines in strictly rising frame order.
    std::vector<stInputLine> m_Lines;

    // The keyboard table of `frame`: the keys of the last line at or before it held, the rest up.
    void Apply(int frame, uint8_t keys[256]) const;
};

// Reads the file's text. False with `error` naming the line and what is wrong with it.
bool ParseInputScript(std::string_view text, cInputScript& script, std::string& error);

// The line walk the replay's text files share: `#` starts a comment, spaces, tabs and
// carriage returns around a line do not count, and empty lines are skipped. `read` gets each
// remaining line and returns false with the reason; the walk stops there with `error`
// "line N: reason".
using ScriptLineReader = std::function<bool(std::string_view line, std::string& why)>;
bool ReadScriptLines(std::string_view text, const ScriptLineReader& read, std::string& error);
bool IsScriptSpace(char c);

}  // namespace replay
