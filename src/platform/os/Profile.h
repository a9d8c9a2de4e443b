// Reading profile (.ini) files with the rules the game's bindings file was written for.
#pragma once

#include <string>

namespace os {
// The integer value of `key` in `[section]` of the file at `path` (a game path). Section and
// key names match without regard to ASCII case; the value is the decimal number at the start
// of the text after '=' (an optional minus sign, blanks around it ignored), 0 when the text
// is no number. A missing file, section or key gives `fallback`.
int GetProfileInt(const std::string& section, const std::string& key, int fallback, const std::u16string& path);
// The same over the file's text, for tests and fuzzing.
int GetProfileIntFromText(const std::string& section, const std::string& key, int fallback, const std::string& text);
}  // namespace os
