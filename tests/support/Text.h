// Small readings of the text a test gets back (a log, standard error, a report).
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// How many times `part` stands in `text`, overlaps counted.
inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A number spelt in letters ("a", "b", ... "z", "ab"), so that lines or names made from it are
// each of a kind of their own: the log folds lines that differ only in their digits.
inline std::string LetterName(size_t n) {
    std::string s;
    do {
        s += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return s;
}

}  // namespace testsupport
