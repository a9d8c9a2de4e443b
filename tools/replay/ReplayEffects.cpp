/*
 * Turns an effect-list text into effect requests, one per line that ReadScriptLines hands over,
 * each made of twelve whitespace-separated numbers. The lines are then sorted by frame, so LinesAt
 * can give the frame driver one frame's effects by binary search. A failed parse leaves the list
 * empty.
 */
#include "replay/ReplayEffects.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "replay/ReplayInput.h"

namespace replay {

namespace {

// Column order of a line; the ints and floats tables in ParseLine follow it, and error messages
// name a field by it.
constexpr const char* FIELD_NAMES[12] = {"frame", "kind",  "x",    "y",     "value",  "angle",
                                         "int",   "alpha", "step", "scale", "value2", "life"};

// The whole field must be consumed, so "12x" fails; a leading '+' is refused and negatives pass
// here.
bool ReadNumber(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// A finite number; "nan" and "inf" would only carry garbage into the positions.
bool ReadNumber(std::string_view text, float& value) {
    if (!text.empty() && text.front() == '+') return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(value);
}

bool ParseLine(std::string_view line, stEffectLine& out, std::string& why) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    // Runs of script spaces separate fields, so leading, trailing or repeated spaces add no empty
    // fields.
    while (i < line.size()) {
        while (i < line.size() && IsScriptSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsScriptSpace(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    if (fields.size() != 12) {
        why = "expected 12 fields (FRAME KIND X Y VALUE ANGLE INT ALPHA STEP SCALE VALUE2 LIFE), found " +
              std::to_string(fields.size());
        return false;
    }
    // Each column has exactly one non-null pointer across these two tables, which picks the int or
    // float reader for it.
    int* const ints[] = {&out.m_Frame, &out.m_Kind, nullptr,        nullptr,          nullptr, &out.m_Angle,
                         &out.m_IntValue, &out.m_Alpha, &out.m_AlphaStep, nullptr, nullptr, &out.m_Life};
    float* const floats[] = {nullptr, nullptr, &out.m_X, &out.m_Y, &out.m_Value, nullptr,
                             nullptr, nullptr, nullptr,  &out.m_Scale, &out.m_Value2, nullptr};
    for (int f = 0; f < 12; ++f) {
        const bool ok = ints[f] ? ReadNumber(fields[f], *ints[f]) : ReadNumber(fields[f], *floats[f]);
        if (!ok) {
            why = std::string("bad ") + FIELD_NAMES[f] + " \"" + std::string(fields[f]) + "\"";
            return false;
        }
    }
    // Only the frame must be non-negative; the other int columns may be negative.
    if (out.m_Frame < 0) {
        why = "bad frame \"" + std::string(fields[0]) + "\"";
        return false;
    }
    return true;
}

}  // namespace

// Needs m_Lines sorted by frame: with frames {0,3,3,7}, LinesAt(3) gives the middle two lines, and
// LinesAt(5) gives an empty span.
std::span<const stEffectLine> cEffectList::LinesAt(int frame) const {
    const auto first = std::lower_bound(m_Lines.begin(), m_Lines.end(), frame,
                                        [](const stEffectLine& line, int f) { return line.m_Frame < f; });
    const auto last = std::upper_bound(first, m_Lines.end(), frame,
                                       [](int f, const stEffectLine& line) { return f < line.m_Frame; });
    return {first, last};
}

bool ParseEffectList(std::string_view text, cEffectList& list, std::string& error) {
    list.m_Lines.clear();
    const bool ok = ReadScriptLines(
        text,
        [&list](std::string_view line, std::string& why) {
            stEffectLine parsed;
            if (!ParseLine(line, parsed, why)) return false;
            list.m_Lines.push_back(parsed);
            return true;
        },
        error);
    // A bad line drops the lines already read, so the list never holds part of a file.
    if (!ok) {
        list.m_Lines.clear();
        return false;
    }
    // A stable sort keeps lines of one frame in file order, which is the order their effects are
    // created.
    std::stable_sort(list.m_Lines.begin(), list.m_Lines.end(),
                     [](const stEffectLine& a, const stEffectLine& b) { return a.m_Frame < b.m_Frame; });
    return true;
}

}  // namespace replay
