#include "bosses/BossParams.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "framework/file/WholeReader.h"
#include "platform/common/Utf.h"
#include "stagecore/BossBase.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The number's digits (no sign) in one format; a result beyond the float range that is not an
// overflow (an underflow) still gives its nearest float.
bool ParseDigits(const char* first, const char* last, std::chars_format format, float& value) {
    float f = 0.0f;
    auto [end, error] = std::from_chars(first, last, f, format);
    if (end == first) return false;
    if (error == std::errc()) {
        value = f;
        return true;
    }
    if (error != std::errc::result_out_of_range) return false;
    double d = 0.0;
    auto [dend, derror] = std::from_chars(first, last, d, format);
    if (derror != std::errc() || !(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    value = static_cast<float>(d);
    return true;
}

}  // namespace

bool ParseTableNumber(std::string_view text, float& value) {
    // std::from_chars reads the same in every locale (the tables are written with a point).
    const char* p = text.data();
    const char* const last = p + text.size();
    while (p < last && IsBlank(*p)) ++p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    float f = 0.0f;
    bool ok;
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        ((last - p >= 3 && IsHexDigit(p[2])) || (last - p >= 4 && p[2] == '.' && IsHexDigit(p[3])))) {
        ok = ParseDigits(p + 2, last, std::chars_format::hex, f);
    } else {
        // A sign was taken above; from_chars would take a second one.
        ok = p < last && *p != '-' && *p != '+' && ParseDigits(p, last, std::chars_format::general, f);
    }
    // Mended: "nan" and "inf" used to be stored, and a boss with NaN HP never dies.
    if (!ok || !std::isfinite(f)) return false;
    value = negative ? -f : f;
    return true;
}

void ParseBossTable(std::string_view bytes, stBossTableSlots slots) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    const size_t floats = slots.m_Floats.size();
    const size_t total = floats + slots.m_Wholes.size();
    size_t slot = 0, at = 0;
    while (slot < total && at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        float v = 0.0f;
        if (ParseTableNumber(line, v)) {
            if (slot < floats) {
                slots.m_Floats[slot] = v;
            } else {
                // Mended: a length beyond the int range made the conversion undefined; such a
                // line now leaves its slot like a line without a number.
                const double whole = std::trunc(static_cast<double>(v));
                if (whole >= 0.0 && whole <= static_cast<double>(std::numeric_limits<int>::max()))
                    slots.m_Wholes[slot - floats] = static_cast<int>(whole);
            }
        }
        ++slot;
    }
}

bool ReadBossTable(const char16_t* path, stBossTableSlots slots) {
    std::vector<uint8_t> bytes;
    if (!Dorvik::File::ReadWholeGameFile(path, eWholeFileKind::NumberTable, bytes)) return false;
    ParseBossTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), slots);
    return true;
}

void cBossBase::LoadBossTables(const char* hpPath, const char* piyoriPath) {
    if (hpPath) ReadBossTable(kit::FromUtf8(hpPath).c_str(), {m_PhaseHp, {}});
    if (piyoriPath) ReadBossTable(kit::FromUtf8(piyoriPath).c_str(), {m_PiyoriThreshold, m_PiyoriFrames});
}
