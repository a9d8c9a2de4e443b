// Font sheets: a bitmap font's glyph table (".nfq" file) and the page images that hold the
// glyph pictures, read at once or by a step loader during later frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/draw/SpriteSet.h"
#include "framework/util/WeakSelf.h"

namespace Dorvik::Resource {
class AsyncLoadResourceList;
}

namespace Dorvik {

// One glyph of the table, as its 16 bytes in the file.
struct stFontGlyph {
    uint32_t m_Code = 0;
    int8_t m_Page = -1;     // -1: a blank without a picture
    int8_t m_XOffset = 0;   // added to the pen by the spaced drawing
    int8_t m_Width = 0;     // the proportional drawing advances by width + 1
    int8_t m_Metric = 0;    // only handed out by GetGlyphMetrics
    int16_t m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;  // on the page image; right and bottom exclusive
};

constexpr int FONT_PAGE_MAX = 32;
constexpr size_t FONT_HEADER_SIZE = 14;
constexpr size_t FONT_GLYPH_SIZE = 16;
// Longest stem and page-image name, in characters.
constexpr size_t FONT_NAME_MAX = 259;

// The code point at text: one unit, or a high surrogate combined with the unit after it
// (which is not checked to be a low surrogate).
uint32_t ReadFontChar(const char16_t* text);
// Units the walks step over: 2 only for a high surrogate followed by a low one.
int FontCharUnits(const char16_t* text);
// The path without its extension: the text before its last '.', or all of it.
std::u16string_view FontPathStem(std::u16string_view path);
// The page image of page `page`: "%s_%02d%s" from the path's stem (the text before its last
// '.', or all of it), the page and the extension; empty when the stem or the name would be
// longer than FONT_NAME_MAX.
std::u16string FontPageName(std::u16string_view path, int page, std::u16string_view extension);

class CBaseFontSheet {
public:
    CBaseFontSheet();
    virtual ~CBaseFontSheet();
    CBaseFontSheet(const CBaseFontSheet&) = delete;
    CBaseFontSheet& operator=(const CBaseFontSheet&) = delete;

    // Reads the whole file through the kit's handles and builds from it without a list.
    virtual bool CreateSheetTableFromFile(const char16_t* path, const char16_t* extension);
    // Parses the bytes, loads the pages (queued on the list when one is given; none without
    // an extension) and fills the glyph map. False, with the glyphs untouched, for bytes that
    // are not a font and for a page that fails to load at once.
    virtual bool CreateSheetTable(const char16_t* path, const uint8_t* data, size_t size, const char16_t* extension,
                                  Dorvik::Resource::AsyncLoadResourceList* list);
    // Reads the file with a step loader on the list; the glyphs and pages are built by its
    // last step, in a later frame. Always true.
    virtual bool AsyncCreateSheetTableFromFile(Dorvik::Resource::AsyncLoadResourceList* list, const char16_t* path,
                                               const char16_t* extension);
    virtual bool GetGlyphMetrics(const char16_t* character, int* xOffset, int* width, int* metric) const;
    // The glyph's rectangle size, also for a glyph without a picture.
    virtual bool GetGlyphSize(const char16_t* character, int* width, int* height) const;
    virtual int GetFontSize() const;

    // The record of a code point, or null.
    const stFontGlyph* FindGlyph(uint32_t code) const;
    // The page's set, or null for a page index outside the 32 sets (a damaged record's glyph
    // then draws nothing, though it still advances the pen).
    CSpriteSet* PageSet(int page);

    std::unordered_map<uint32_t, stFontGlyph> m_Glyphs;
    std::array<CSpriteSet, FONT_PAGE_MAX> m_Pages;
    int m_HeaderWord6 = 0;
    int m_HeaderWord8 = 0;
    int m_PageCount = 0;
    int m_FontSize = 0;
    int m_GlyphCount = 0;

private:
    // Lets a load list's entries reach this sheet only while it lives.
    cWeakSelf<CBaseFontSheet> m_WeakSelf{this};
};

}  // namespace Dorvik
