// ConvertStringCodePage through iconv.
#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <vector>

#include "platform/KitText.h"

namespace {

// Maps the code pages this conversion accepts to iconv's encoding names; any other gives null,
// which makes ConvertStringCodePage return -1.
const char* IconvName(int codePage) {
    switch (codePage) {
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case 1200: return "UTF-16LE";
        case 1201: return "UTF-16BE";
        case 65001: return "UTF-8";
        default: return nullptr;
    }
}

// Length in bytes of a zero-terminated text in the given code page, terminator excluded.
size_t TextBytes(int codePage, const char* text) {
    // UTF-16 text ends at a zero pair on an even offset, so it is scanned two bytes at a time; a
    // single zero byte inside a character does not end it.
    if (codePage == 1200 || codePage == 1201) {
        size_t n = 0;
        while (text[n] != 0 || text[n + 1] != 0) n += 2;
        return n;
    }
    return std::strlen(text);
}

}  // namespace

int ConvertStringCodePage(int sourceCodePage, const char* text, int destCodePage, void* buffer) {
    const char* from = IconvName(sourceCodePage);
    const char* to = IconvName(destCodePage);
    if (!from || !to || !text) return -1;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;

    size_t inLeft = TextBytes(sourceCodePage, text);
    // Room for four output bytes per input byte, plus eight: ten bytes of CP932 get a 48-byte
    // buffer.
    std::vector<char> out(inLeft * 4 + 8);
    char* in = const_cast<char*>(text);
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return -1;

    size_t written = out.size() - outLeft;
    size_t terminator = (destCodePage == 1200 || destCodePage == 1201) ? 2 : 1;
    // The count includes the terminator (two zero bytes for UTF-16, one otherwise). A null buffer
    // only measures, so a caller can ask for the size first and then convert into a buffer of that
    // size.
    int total = static_cast<int>(written + terminator);
    if (buffer) {
        std::memcpy(buffer, out.data(), written);
        std::memset(static_cast<char*>(buffer) + written, 0, terminator);
    }
    return total;
}
