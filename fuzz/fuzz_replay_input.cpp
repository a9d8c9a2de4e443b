// The replay's input files: any bytes parse or are refused with a line number, and a parsed
// script gives every frame a keyboard table of known keys only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/ReplayInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    replay::cInputScript script;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!replay::ParseInputScript(text, script, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (size_t i = 1; i < script.m_Lines.size(); ++i)
        if (script.m_Lines[i].m_Frame <= script.m_Lines[i - 1].m_Frame) __builtin_trap();
    uint8_t keys[256];
    for (const replay::stInputLine& line : script.m_Lines) {
        script.Apply(line.m_Frame, keys);
        for (uint8_t code : line.m_Codes)
            if (!keys[code]) __builtin_trap();
    }
    return 0;
}
