// UTF-8 <-> UTF-16 for paths and log lines (the game's wide text is UTF-16).
#pragma once

#include <string>
#include <string_view>

namespace kit {
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
}  // namespace kit
