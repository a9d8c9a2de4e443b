// Text code conversion: charset ids, UTF-8 and UTF-16 decoding, Shift-JIS to wide text.
#pragma once

#include <cstdint>
#include <string>

// Charset ids (2 to 11) of the configured source and destination of ToWideString; ids 0
// and 1 of GetCodePage stand for them.
extern int g_SourceCharset;
extern int g_DestCharset;

// Bytes of the UTF-8 sequence starting at text: 0 at the terminating zero and for a lead
// byte or second byte that no valid sequence has; 1 for ASCII and for a stray continuation
// or overlong lead byte; otherwise the lead plus the continuation bytes that follow it,
// so a sequence cut short reports the bytes it has.
int GetUtf8CharLength(const char* text);
// Decodes the sequence starting at text (zero-terminated) into one 16-bit unit; characters
// above U+FFFF keep only their low 16 bits. False for an invalid sequence.
bool DecodeUtf8Char(const char* text, char16_t& unit);
// The code point of the unit or surrogate pair starting at text.
uint32_t DecodeUtf16Char(const char16_t* text);
// Windows code page of a charset id; 0 for an id outside the table.
int GetCodePage(int charset);
// The zero-terminated text converted from the source to the destination charset through
// the kit's converter, taken as 16-bit units; empty when the converter refuses it.
std::u16string ToWideString(const char* text);
