// Font sheets (.nfq tables with TGA pages) rasterised from a free font.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "demodata/DemoData.h"
#include "demodata/Paint.h"

namespace demodata {

namespace {

constexpr int kPageSide = 512;
constexpr int kMaxPages = 32;

// Kana, full-width forms and the punctuation and symbols Japanese game text uses.
std::set<char32_t> BuiltInCharacters() {
    std::set<char32_t> set;
    auto range = [&set](char32_t a, char32_t b) {
        for (char32_t c = a; c <= b; ++c) set.insert(c);
    };
    range(0x21, 0x7E);                             // ASCII
    for (char32_t c : {0xA9, 0xB0, 0xD7, 0xF7}) set.insert(c);  // © ° × ÷
    for (char32_t c : {0x2015, 0x2018, 0x2019, 0x201C, 0x201D, 0x2025, 0x2026, 0x203B}) set.insert(c);
    range(0x2190, 0x2193);                         // arrows
    for (char32_t c : {0x21D2, 0x25A0, 0x25A1, 0x25B2, 0x25B3, 0x25BC, 0x25BD, 0x25C6, 0x25C7, 0x25CB, 0x25CE,
                       0x25CF, 0x2605, 0x2606, 0x2661, 0x2665, 0x266A})
        set.insert(c);
    range(0x3000, 0x3003);                         // ideographic space and punctuation
    range(0x3005, 0x3005);
    range(0x3008, 0x3012);                         // brackets
    range(0x301C, 0x301F);
    range(0x3041, 0x3096);                         // hiragana
    range(0x3099, 0x309E);
    range(0x30A0, 0x30FF);                         // katakana
    range(0xFF01, 0xFF5E);                         // full-width forms
    range(0xFF61, 0xFF9F);                         // half-width katakana
    range(0xFFE0, 0xFFE5);
    return set;
}

// The characters of the sources (C++ files, and the talk scripts) in a folder.
void AddSourceCharacters(const std::filesystem::path& dir, std::set<char32_t>& set) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (!it->is_regular_file(ec) || (file.extension() != ".h" && file.extension() != ".cpp" && file.extension() != ".lua"))
            continue;
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (char32_t c : DecodeUtf8(text))
            if (c > 0x7F && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFEFF) set.insert(c);
    }
}

// One font: glyphs laid out in rows of cell height, each as wide as its advance, drawn
// white with the coverage as alpha. The third metric byte holds the baseline.
bool AddFont(cFontFace& face, const stDemoFont& font, const std::set<char32_t>& characters, FileMap& files,
             stDemoDataReport& report) {
    const int cell = font.m_Cell;
    // Kanji fill about 0.88 em above the baseline and 0.12 below; 0.85 em per cell leaves
    // room for Latin descenders.
    const int pixels = std::max(1, cell * 85 / 100);
    const int baseline = (cell - pixels) / 2 + pixels * 88 / 100;
    face.SetPixelSize(pixels);

    std::vector<encode::stRgbaImage> pages;
    std::vector<encode::stNfqGlyph> records;
    // The proportional drawing moves the pen by itself for a space; the record still gives
    // other measuring code a half-cell blank.
    records.push_back({U' ', -1, 0, static_cast<int8_t>(cell / 2 - 1), static_cast<int8_t>(baseline), 0, 0,
                       static_cast<int16_t>(cell / 2), static_cast<int16_t>(cell)});
    int x = kPageSide, y = 0;
    stGlyphBitmap g;
    for (char32_t c : characters) {
        if (c == U' ') continue;
        // The ideographic space has no glyph in some fonts but still a full-width advance.
        if ((!face.Has(c) && c != 0x3000) || !face.Render(c, g)) {
            ++report.m_MissingGlyphs;
            continue;
        }
        const int shift = std::max(0, -g.left);
        const int width = std::clamp(std::max(g.advance, g.left + shift + g.width), 1, std::min(cell * 2, 127));
        if (x + width > kPageSide) {
            x = 0;
            y += cell + 1;
        }
        if (pages.empty() || y + cell > kPageSide) {
            if (static_cast<int>(pages.size()) == kMaxPages) {
                report.m_Error = std::string(font.m_File) + " needs more than " + std::to_string(kMaxPages) + " pages";
                return false;
            }
            pages.push_back(MakeCanvas(kPageSide, kPageSide, {255, 255, 255, 0}));
            x = 0;
            y = 0;
        }
        encode::stRgbaImage& page = pages.back();
        for (int row = 0; row < g.rows; ++row) {
            const int py = y + baseline - g.top + row;
            if (py < y || py >= y + cell) continue;  // clipped to the cell
            for (int col = 0; col < g.width; ++col) {
                const int px = x + g.left + shift + col;
                if (px >= x + width) continue;
                page.rgba[(static_cast<size_t>(py) * kPageSide + px) * 4 + 3] =
                    g.coverage[static_cast<size_t>(row) * g.width + col];
            }
        }
        const int spacedCell = c <= 0xFF ? cell / 2 : cell;
        records.push_back({c, static_cast<int8_t>(pages.size() - 1), static_cast<int8_t>((spacedCell - width) / 2),
                           static_cast<int8_t>(width - 1), static_cast<int8_t>(baseline), static_cast<int16_t>(x),
                           static_cast<int16_t>(y), static_cast<int16_t>(x + width), static_cast<int16_t>(y + cell)});
        x += width + 1;
    }

    const std::string file = font.m_File;
    const std::string stem = file.substr(0, file.rfind('.'));
    // The two spare header words carry the page size.
    files[file] = encode::EncodeNfq(cell, static_cast<int>(pages.size()), kPageSide, records);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The pages' names: "%s_%02d%s" with the stem and ".tga".
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02d", static_cast<int>(i));
        files[stem + suffix + ".tga"] = encode::EncodeTga(pages[i], 32, true, true);
    }
    ++report.m_Fonts;
    report.m_FontPages += static_cast<int>(pages.size());
    report.m_Glyphs += static_cast<int>(records.size());
    return true;
}

}  // namespace

std::set<char32_t> FontCharacters(const std::filesystem::path& sourceDir) {
    std::set<char32_t> set = BuiltInCharacters();
    if (!sourceDir.empty()) AddSourceCharacters(sourceDir, set);
    AddSourceCharacters(DefaultTalkDir(), set);
    return set;
}

bool AddFonts(cFontFace& face, const std::set<char32_t>& characters, FileMap& files, stDemoDataReport& report) {
    for (const stDemoFont& font : DEMO_FONTS)
        if (!AddFont(face, font, characters, files, report)) return false;
    return true;
}

}  // namespace demodata
