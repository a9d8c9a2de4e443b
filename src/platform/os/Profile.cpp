#include "platform/os/Profile.h"

#include <strings.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "platform/common/Paths.h"

namespace os {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int ParseLeadingInt(const std::string& text) {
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

int GetProfileIntFromText(const std::string& section, const std::string& key, int fallback, const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            inSection = ::strcasecmp(name.c_str(), section.c_str()) == 0;
            continue;
        }
        if (!inSection) continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (::strcasecmp(Trim(t.substr(0, eq)).c_str(), key.c_str()) != 0) continue;
        return ParseLeadingInt(Trim(t.substr(eq + 1)));
    }
    return fallback;
}

int GetProfileInt(const std::string& section, const std::string& key, int fallback, const std::u16string& path) {
    std::ifstream in(kit::ResolvePath(path), std::ios::binary);
    if (!in) return fallback;
    std::ostringstream text;
    text << in.rdbuf();
    return GetProfileIntFromText(section, key, fallback, text.str());
}

}  // namespace os
