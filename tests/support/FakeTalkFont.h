// A talk font back-end of known metrics for layout tests and the markup fuzzer: sheets of
// the sizes given (the game loads 26 and 12), measured as the game's back-end measures: a
// space half the size, a character above U+007F a full cell and any other half a cell,
// never less than its glyph; under the condensed style (0x8000) its glyph's own width.
// Glyphs are three quarters of a cell wide ("." and "," a quarter), so condensed text is
// narrower. Draws nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "adv/PhysicalLayer.h"
#include "framework/util/TextCode.h"

namespace testsupport {

class FakeTalkFont : public IFontPhysicalLayer {
public:
    explicit FakeTalkFont(std::set<int> sizes = {26, 12}) : m_Sizes(std::move(sizes)) {}

    void DrawChar(const char*, float, float, int, uint32_t) override {}
    bool MeasureChar(const char* utf8, int& advance, int& height) override {
        height = m_Size;
        char16_t unit = 0;
        if (!DecodeUtf8Char(utf8, unit)) {
            advance = 0;
            return false;
        }
        const int cell = unit > 0x7F ? m_Size : m_Size / 2;
        const int glyph = (unit == u'.' || unit == u',') ? cell / 4 : cell * 3 / 4;
        if (unit == u' ')
            advance = m_Size / 2;
        else if (m_Style & 0x8000)
            advance = glyph;
        else
            advance = std::max(cell, glyph);
        return true;
    }
    bool SelectFont(int size, int style) override {
        if (!m_Sizes.count(size)) return false;
        m_Size = size;
        m_Style = style & 0xFFFF;
        return true;
    }
    void SetColor(uint32_t colour) override { m_Colour = colour; }
    int GetSize() const override { return m_Size; }
    int GetStyle() const override { return m_Style; }
    uint32_t GetColor() const override { return m_Colour; }

    std::set<int> m_Sizes;
    int m_Size = 26;
    int m_Style = 0;
    uint32_t m_Colour = 0xFFFFFFFF;
};

}  // namespace testsupport
