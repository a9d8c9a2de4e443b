// Font sheets (".nfq" glyph tables) built in code for tests: the header and glyph records
// byte by byte, so tests can also write damaged ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct stTestGlyph {
    uint32_t code = 0;
    int8_t page = 0;  // -1: no picture
    int8_t xOffset = 0;
    int8_t width = 0;
    int8_t metric = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

class FontBuilder {
public:
    FontBuilder& CellSize(uint8_t size) { m_CellSize = size; return *this; }
    FontBuilder& Pages(uint8_t count) { m_Pages = count; return *this; }
    FontBuilder& Words(uint16_t word6, uint16_t word8) { m_Word6 = word6; m_Word8 = word8; return *this; }
    // The header's glyph count; by default the number of glyphs added.
    FontBuilder& DeclaredCount(int32_t count) { m_Declared = count; m_HasDeclared = true; return *this; }
    FontBuilder& Magic(const std::string& four) { m_Magic = four; return *this; }
    FontBuilder& Add(const stTestGlyph& glyph) { m_Glyphs.push_back(glyph); return *this; }
    // A glyph with a picture at (left, top) of width x height on the page, with the record
    // width `recordWidth` (the proportional layout advances by it + 1), drawn `xOffset` from
    // the pen in the spaced layout.
    FontBuilder& Glyph(uint32_t code, int page, int left, int top, int width, int height, int recordWidth,
                       int xOffset = 0, int metric = 0);
    // A glyph without a picture.
    FontBuilder& Blank(uint32_t code, int width, int height = 0);

    std::string Build() const;

private:
    std::string m_Magic{"NFQ\0", 4};
    uint8_t m_CellSize = 24;
    uint8_t m_Pages = 1;
    uint16_t m_Word6 = 0, m_Word8 = 0;
    bool m_HasDeclared = false;
    int32_t m_Declared = 0;
    std::vector<stTestGlyph> m_Glyphs;
};

}  // namespace testsupport
