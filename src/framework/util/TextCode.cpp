#include "framework/util/TextCode.h"

#include <vector>

#include "platform/KitText.h"

int g_SourceCharset = 2;
int g_DestCharset = 6;

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Announced length of a lead byte from 0xC2 up: 2, 3 or 4; 0 from 0xF5 up.
int AnnouncedLength(unsigned char b) {
    if (b <= 0xDF) return 2;
    if (b <= 0xEF) return 3;
    if (b <= 0xF4) return 4;
    return 0;
}

// The second-byte limits that rule out overlong forms, surrogates and values above U+10FFFF.
bool SecondByteAllowed(unsigned char b, unsigned char c) {
    switch (b) {
        case 0xE0: return c >= 0xA0;
        case 0xED: return c <= 0x9F;
        case 0xF0: return c >= 0x90;
        case 0xF4: return c <= 0x8F;
        default: return true;
    }
}

}  // namespace

int GetUtf8CharLength(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char b = s[0];
    if (b == 0) return 0;
    if (b < 0xC2) return 1;
    const int n = AnnouncedLength(b);
    if (n == 0) return 0;
    if (!SecondByteAllowed(b, s[1])) return 0;
    int length = 1;
    // Stops at the terminating zero, which is no continuation byte.
    while (length < n && IsContinuation(s[length])) ++length;
    return length;
}

bool DecodeUtf8Char(const char* text, char16_t& unit) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char b = s[0];
    if (b < 0x80) {
        unit = b;
        return true;
    }
    if (b < 0xC2) return false;
    const int n = AnnouncedLength(b);
    if (n == 0) return false;
    if (!SecondByteAllowed(b, s[1])) return false;
    for (int i = 1; i < n; ++i) {
        if (!IsContinuation(s[i])) return false;
    }
    uint32_t value;
    if (n == 2) {
        value = ((b & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    } else if (n == 3) {
        value = ((b & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    } else {
        value = ((b & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
    }
    // Kept: a character above U+FFFF keeps only its low 16 bits.
    unit = static_cast<char16_t>(value & 0xFFFFu);
    return true;
}

uint32_t DecodeUtf16Char(const char16_t* text) {
    const uint32_t u = text[0];
    if (u >= 0xD800 && u <= 0xDBFF) {
        // Kept: the second unit is not checked to be a low surrogate.
        return (u - 0xD800) * 0x400 + (static_cast<uint32_t>(text[1]) - 0xDC00) + 0x10000;
    }
    return u;
}

namespace {

int CodePageOfId(int charset) {
    switch (charset) {
        case 2: return 932;
        case 3: return 936;
        case 4: return 949;
        case 5: return 950;
        case 6: return 1200;
        case 7: return 1201;
        case 8: return 32765;
        case 9: return 65001;
        case 10: return 32766;
        case 11: return 32767;
        default: return 0;
    }
}

}  // namespace

int GetCodePage(int charset) {
    // The configured id is looked up once: a configured 0 or 1 used to refer to itself
    // without end; it now gives no page.
    if (charset == 0) return CodePageOfId(g_SourceCharset);
    if (charset == 1) return CodePageOfId(g_DestCharset);
    return CodePageOfId(charset);
}

std::u16string ToWideString(const char* text) {
    if (!text) return {};
    const int source = GetCodePage(0);
    const int dest = GetCodePage(1);
    const int bytes = ConvertStringCodePage(source, text, dest, nullptr);
    if (bytes <= 0) return {};
    // An odd count adds one unit; one more zero unit makes sure the text ends inside the buffer.
    std::vector<char16_t> buffer((static_cast<size_t>(bytes) + 1) / 2 + 1, u'\0');
    if (ConvertStringCodePage(source, text, dest, buffer.data()) <= 0) return {};
    return std::u16string(buffer.data());
}
