// The bosses' number tables: one number per line, read into a run of slots (the phase HP, or
// the stun thresholds followed by the stun lengths).
#pragma once

#include <span>
#include <string_view>

// Where one table's lines go: the float slots first, then the whole-number slots (the integer
// part of the number on the line). Lines past the last slot are ignored.
struct stBossTableSlots {
    std::span<float> m_Floats;
    std::span<int> m_Wholes;
};

// Fills the slots from the text up to its first zero byte. A line without a number, or with a
// number that cannot be stored (not finite, or a whole number outside 0..2^31-1), leaves its
// slot as it is and still uses it up. Numbers are read the same in every locale.
void ParseBossTable(std::string_view bytes, stBossTableSlots slots);
// The same over a game path (a loose file in a mount folder beats the archive). False, and
// every slot as it was, when the file cannot be opened or holds more than a number table may
// (which the log says).
bool ReadBossTable(const char16_t* path, stBossTableSlots slots);

// One decimal or hexadecimal number at the start of the text after blanks, with an optional
// sign, fraction and exponent, as a float; the rest of the text is ignored. False when there is
// none or it is not finite as a float.
bool ParseTableNumber(std::string_view text, float& value);
