// Game paths to Linux paths. The game builds paths with '\' separators and was made for a
// case-insensitive file system; the kit turns them into UTF-8 with '/' and, when the exact
// name does not exist, finds the file without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace kit {
// UTF-8 with '\' turned into '/'; nothing else changes.
std::string NativePath(std::u16string_view path);
// NativePath, then each component that does not exist as written is looked up in its
// folder without regard to ASCII case. Returns the path as written when nothing matches.
std::string ResolvePath(std::u16string_view path);
std::string ResolveNativePath(const std::string& path);
}  // namespace kit
