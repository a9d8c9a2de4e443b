// Texts for chunks that make Lua's compiler work hardest (ScriptCompileCost.h), shared by the
// compile-cost tests and bench_script_steps. Header only: the benchmarks do not link the test
// support library.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

// `unit` `n` times over.
inline std::string Repeat(const std::string& unit, size_t n) {
    std::string s;
    s.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
}

// A string of `length` bytes, the `i`th of a family that agree on every byte Lua's string hash
// reads (and so share one hash chain whatever the seed).
inline std::string SameSample(size_t i, size_t length) {
    std::string s(length, 'a');
    std::string sampled(length, '\0');
    const size_t step = (length >> 5) + 1;
    for (size_t l = length; l >= step; l -= step) sampled[l - 1] = 1;
    for (size_t p = 0; p < length && i; ++p)
        if (!sampled[p]) {
            s[p] = static_cast<char>('a' + i % 26);
            i /= 26;
        }
    return s;
}

// `open`, then `format` for each of 1..n (one unsigned long long each), then `close`.
inline std::string Numbered(const char* format, size_t n, const char* open = "t = {", const char* close = "}\n") {
    std::string s = open;
    char item[96];
    for (size_t i = 1; i <= n; ++i) {
        std::snprintf(item, sizeof item, format, static_cast<unsigned long long>(i));
        s += item;
    }
    return s + close;
}

}  // namespace testsupport
