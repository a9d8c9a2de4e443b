#include "platform/os/Profile.h"

#include <cstdint>

#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"

namespace os {

namespace {

std::string_view Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A name as the C locale's case-blind comparison of C strings sees it: up to its first zero
// byte, ASCII letters in one case.
std::string Folded(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string MapKey(std::string_view section, std::string_view key) {
    std::string k = Folded(section);
    k += '\0';
    k += Folded(key);
    return k;
}

int ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        if (value > 0xFFFFFFFFll) value = 0xFFFFFFFFll;  // saturate; wrapped below like a 32-bit read
    }
    if (negative) value = -value;
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

}  // namespace

Profile::Profile(std::string_view text) {
    bool inSection = false;
    std::string section;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            section = std::string(Trim(line.substr(1, close == std::string_view::npos ? close : close - 1)));
            inSection = true;
            continue;
        }
        if (!inSection) continue;  // keys before the first section belong to none
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        m_Values.emplace(MapKey(section, Trim(line.substr(0, eq))), ParseLeadingInt(Trim(line.substr(eq + 1))));
    }
}

Profile Profile::Read(const std::u16string& path, bool* cut) {
    if (cut) *cut = false;
    // Mended: a FIFO as the file held start-up for good, waiting in the open for a writer.
    std::string bytes;
    if (!kit::ReadRegularFile(kit::ResolvePath(path), bytes, MAX_BYTES + 1)) return Profile();
    std::string_view text(bytes);
    if (text.size() > MAX_BYTES) {
        // The last line within the limit may be cut in the middle of its number.
        const size_t lastBreak = text.substr(0, MAX_BYTES).rfind('\n');
        text = lastBreak == std::string_view::npos ? std::string_view() : text.substr(0, lastBreak + 1);
        if (cut) *cut = true;
    }
    return Profile(text);
}

int Profile::GetInt(std::string_view section, std::string_view key, int fallback) const {
    const auto found = m_Values.find(MapKey(section, key));
    return found == m_Values.end() ? fallback : found->second;
}

int GetProfileIntFromText(const std::string& section, const std::string& key, int fallback, const std::string& text) {
    return Profile(text).GetInt(section, key, fallback);
}

}  // namespace os
