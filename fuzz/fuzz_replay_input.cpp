// The replay's text files, key scripts and effect lists: any bytes parse or are refused with a
// line number; a parsed script gives every frame a keyboard table of known keys only, and a
// parsed effect list hands every line out exactly once, at its own frame.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/ReplayEffects.h"
#include "replay/ReplayInput.h"

namespace {

void CheckKeyScript(std::string_view text) {
    replay::cInputScript script;
    std::string error;
    if (!replay::ParseInputScript(text, script, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return;
    }
    for (size_t i = 1; i < script.m_Lines.size(); ++i)
        if (script.m_Lines[i].m_Frame <= script.m_Lines[i - 1].m_Frame) __builtin_trap();
    uint8_t keys[256];
    for (const replay::stInputLine& line : script.m_Lines) {
        script.Apply(line.m_Frame, keys);
        for (uint8_t code : line.m_Codes)
            if (!keys[code]) __builtin_trap();
    }
}

void CheckEffectList(std::string_view text) {
    replay::cEffectList list;
    std::string error;
    if (!replay::ParseEffectList(text, list, error)) {
        if (error.rfind("line ", 0) != 0 || !list.m_Lines.empty()) __builtin_trap();
        return;
    }
    size_t handed = 0;
    for (size_t i = 0; i < list.m_Lines.size(); ++i) {
        const replay::stEffectLine& line = list.m_Lines[i];
        if (line.m_Frame < 0) __builtin_trap();
        for (float v : {line.m_X, line.m_Y, line.m_Value, line.m_Scale, line.m_Value2})
            if (!std::isfinite(v)) __builtin_trap();
        if (i > 0 && line.m_Frame == list.m_Lines[i - 1].m_Frame) continue;
        for (const replay::stEffectLine& at : list.LinesAt(line.m_Frame)) {
            if (at.m_Frame != line.m_Frame) __builtin_trap();
            ++handed;
        }
    }
    if (handed != list.m_Lines.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckKeyScript(text);
    CheckEffectList(text);
    return 0;
}
