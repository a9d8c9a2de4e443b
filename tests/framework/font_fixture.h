// A small font on disk for the font tests: one 64x32 TGA page and a table of a few glyphs
// with distinct metrics, so every position a test expects can only come from one glyph.
#pragma once

#include <memory>
#include <string>

#include "framework/font/FontSprite.h"
#include "platform/headless/HeadlessKit.h"
#include "support/FontBuilder.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace fonttest {

constexpr char16_t kKana = 0x3042;      // a full-width character with a picture
constexpr char16_t kBlank = 0x3000;     // a full-width blank (page -1)
constexpr char16_t kLatinBlank = 0xA0;  // a Latin blank (page -1)

// Advances (record width + 1) in the proportional layout: A: 10x20 at (0, 0), advance 11, x offset 1. B: 8x20 at (12, 0), advance 9, x offset 2.
// Kana: 20x22 at (24, 0), advance 22. U+1F600: 16x16 at (48, 0), advance 17, x offset 3.
// U+3000 and U+00A0: blanks 12 (6) wide and 5 high.
inline testsupport::FontBuilder StandardFont(int cellSize = 24) {
    testsupport::FontBuilder b;
    b.CellSize(uint8_t(cellSize)).Pages(1);
    b.Glyph('A', 0, 0, 0, 10, 20, 10, 1, 7);
    b.Glyph('B', 0, 12, 0, 8, 20, 8, 2);
    b.Glyph(kKana, 0, 24, 0, 20, 22, 21);
    b.Glyph(0x1F600, 0, 48, 0, 16, 16, 16, 3);
    b.Blank(kBlank, 12, 5);
    b.Blank(kLatinBlank, 6, 5);
    return b;
}

struct FontFixture {
    FontFixture() {
        headless::Reset();
        dir.WriteFile("font_00.tga", testsupport::EncodeTga(testsupport::PatternImage(64, 32), 32, false));
        path = (dir / "font.nfq").u16string();
    }

    // A font built from the table's bytes, its page loaded at once from the fixture folder.
    std::unique_ptr<Dorvik::CFontSprite2D> Make(const testsupport::FontBuilder& builder) {
        auto font = std::make_unique<Dorvik::CFontSprite2D>();
        const std::string bytes = builder.Build();
        if (!font->CreateSheetTable(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    u".tga", nullptr))
            return nullptr;
        return font;
    }

    testsupport::TempDir dir;
    std::u16string path;
};

}  // namespace fonttest
