// Reading profile (.ini) files with the rules the game's bindings file was written for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace os {

// A profile file parsed once. Section and key names match without regard to ASCII case (and
// end at a zero byte, as the C strings they once were); within the sections of one name the
// first line of a key counts. The value is the decimal number at the start of the text after
// '=' (an optional sign, blanks around it ignored), 0 when the text is no number.
class Profile {
public:
    // A real bindings file is a few hundred bytes; only this much of a larger one is read, so
    // that a huge file cannot stall start-up.
    static constexpr size_t MAX_BYTES = 1 << 20;

    Profile() = default;
    explicit Profile(std::string_view text);

    // Reads the file at `path` (a game path). A missing file, or one that is not a regular file,
    // gives an empty profile; of a file larger than MAX_BYTES only the whole lines within the
    // first MAX_BYTES count, and `cut` (when given) is set.
    static Profile Read(const std::u16string& path, bool* cut = nullptr);

    // The value of `key` in `[section]`; a missing section or key gives `fallback`.
    int GetInt(std::string_view section, std::string_view key, int fallback) const;

private:
    std::unordered_map<std::string, int> m_Values;  // by "section\0key", folded to lower case
};

// The same for one key over the text, for tests and fuzzing.
int GetProfileIntFromText(const std::string& section, const std::string& key, int fallback, const std::string& text);

}  // namespace os
