/*
 * Builds a font sheet as a little-endian byte string. It starts with the magic cut or padded to
 * four bytes, then bytes for cell size and page count, two 16-bit words and a 32-bit glyph count.
 * After that come 16 bytes per glyph. Glyph and Blank fill stTestGlyph records through Add, and
 * Build writes exactly what was set, so damaged sheets come from odd values.
 */
#include "support/FontBuilder.h"

namespace testsupport {

namespace {
void Put(std::string& out, uint32_t value, int bytes) {
    // Writes the low byte first: 0x1234 over 2 bytes gives 0x34, 0x12.
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}
}  // namespace

FontBuilder& FontBuilder::Glyph(uint32_t code, int page, int left, int top, int width, int height, int recordWidth,
                                int xOffset, int metric) {
    stTestGlyph g;
    g.code = code;
    g.page = int8_t(page);
    g.xOffset = int8_t(xOffset);
    g.width = int8_t(recordWidth);
    g.metric = int8_t(metric);
    g.left = int16_t(left);
    g.top = int16_t(top);
    // Right and bottom are stored as edges, for example left 10 with width 5 gives right 15.
    g.right = int16_t(left + width);
    g.bottom = int16_t(top + height);
    return Add(g);
}

FontBuilder& FontBuilder::Blank(uint32_t code, int width, int height) {
    stTestGlyph g;
    g.code = code;
    g.page = -1;
    g.width = int8_t(width);
    g.right = int16_t(width);
    g.bottom = int16_t(height);
    return Add(g);
}

std::string FontBuilder::Build() const {
    std::string out = m_Magic.substr(0, 4);
    out.resize(4, '\0');
    out.push_back(char(m_CellSize));
    out.push_back(char(m_Pages));
    Put(out, m_Word6, 2);
    Put(out, m_Word8, 2);
    // A declared count replaces the real number of records, so the header can disagree with the
    // glyphs that follow.
    Put(out, uint32_t(m_HasDeclared ? m_Declared : int32_t(m_Glyphs.size())), 4);
    for (const auto& g : m_Glyphs) {
        Put(out, g.code, 4);
        out.push_back(char(g.page));
        out.push_back(char(g.xOffset));
        out.push_back(char(g.width));
        out.push_back(char(g.metric));
        Put(out, uint16_t(g.left), 2);
        Put(out, uint16_t(g.top), 2);
        Put(out, uint16_t(g.right), 2);
        Put(out, uint16_t(g.bottom), 2);
    }
    return out;
}

}  // namespace testsupport
