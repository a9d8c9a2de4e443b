// libFuzzer target: outside bytes as a font sheet's glyph table (no image extension, so no
// page loads), then the same bytes as text walked through every layout and measuring.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/draw/DrawQueue.h"
#include "framework/font/FontSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Dorvik::CFontSprite2D font;
    font.CreateSheetTable(u"fuzz.nfq", data, size, nullptr, nullptr);

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    font.SetSpacing(size > 0 ? int(int8_t(data[0])) : 0);
    font.DrawText(text.c_str(), 0, 0, 0, stColor());
    font.DrawTextSpaced(text.c_str(), 0, 0, 0, stColor());
    font.MeasureText(text.c_str(), 0, 0);
    font.MeasureTextSpaced(text.c_str(), 0, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        int a = 0, b = 0, c = 0;
        font.GetGlyphMetrics(text.c_str() + i, &a, &b, &c);
        font.GetGlyphSize(text.c_str() + i, &a, &b);
        font.GetGlyphImageSize(text.c_str() + i, &a, &b);
        font.DrawGlyphRotated(text.c_str() + i, stDrawRect(0, 0, 8, 8), 0, stColor(), int(i));
    }
    g_DrawQueue.clear();
    return 0;
}
