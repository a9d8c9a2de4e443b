/*
 * Binds the talk engine's drawing and font back ends to the framework's sprite sets and font
 * sheets. DrawPhysicalLayer loads images as CSpriteSet objects that it owns until FreeImage, and
 * queues each draw through Queue. Queue turns the engine's priority and angle into the framework's
 * 16-bit values with TalkDrawPriority and TalkDrawAngle. FontPhysicalLayer keeps its loaded sheets
 * in m_Sheets, keyed by Key of size and style. SelectFont must pick a sheet before DrawChar draws
 * anything, and MeasureChar falls back to cell widths without one.
 */
#include "adv/TalkBackEnds.h"

#include <algorithm>
#include <cmath>

#include "adv/TextLayout.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/TextCode.h"
#include "platform/KitImage.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

CSpriteSet* SetOf(TalkImage image) { return static_cast<CSpriteSet*>(image); }

// LoadSpriteSet keeps the first 1023 characters of a path and drops the rest: a longer path
// would be weighed as one file and loaded as another (a longer name beside a shorter one).
constexpr size_t kLoadablePathChars = 1023;

stDrawRect SourceOf(const CADVRect& src) { return stDrawRect(src.m_P.m_X, src.m_P.m_Y, src.m_Sx, src.m_Sy); }

// A null image queues nothing, so a failed load simply draws nothing.
void Queue(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src, uint32_t colour, int angle,
           bool mirror) {
    if (!image) return;
    DrawImage(SetOf(image), SourceOf(src), dest, TalkDrawPriority(priority), angle, 0.5f, 0.5f, stColor(colour),
              mirror ? 1 : 0);
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// The font's colour over the one given: white leaves it unchanged.
uint32_t Modulate(uint32_t font, uint32_t given) {
    // Each byte channel is scaled separately. For example, font 0xFF and given 0x80 gives
    // (256*128)>>8 = 0x80, and font 0x7F and given 0xFF gives (128*255)>>8 = 0x7F.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((Channel(font, shift) + 1) * Channel(given, shift)) >> 8) << shift;
    return out;
}

}  // namespace

// Each priority step is 10 apart from 32967, so priority 0 maps to 32967 and priority 1 to 32977.
uint16_t TalkDrawPriority(int priority) { return static_cast<uint16_t>(priority * 10 + 32967); }

// A non-finite angle draws unrotated. One turn maps onto 0..65535, and fmod keeps the sign, which
// the mask folds back. For example, pi gives 32767, and -pi/2 gives -16383 & 0xFFFF = 49153.
int TalkDrawAngle(double radians) {
    if (!std::isfinite(radians)) return 0;
    const double part = std::fmod(radians, kTwoPi);
    return static_cast<int>(part * 65535.0 / kTwoPi) & 0xFFFF;
}

TalkImage DrawPhysicalLayer::CreateImage(int, int) { return nullptr; }

// An empty frame list, or a first frame of -1, means nothing was loaded, so the set is deleted
// rather than returned.
TalkImage DrawPhysicalLayer::LoadImage(const std::u16string& path) {
    if (path.size() > kLoadablePathChars) return nullptr;
    auto* set = new CSpriteSet();
    LoadSpriteSet(path, set, 1, 1);
    if (set->m_Frames.empty() || set->m_Frames[0] == -1) {
        delete set;
        return nullptr;
    }
    return set;
}

// The set's sprites are released before the set object itself is deleted; null is ignored.
void DrawPhysicalLayer::FreeImage(TalkImage image) {
    if (!image) return;
    ReleaseSpriteSet(SetOf(image));
    delete SetOf(image);
}

bool DrawPhysicalLayer::PeekImage(const std::u16string& path, stImageFile& file) {
    // This is the same length limit as LoadImage, so a peek never accepts a path the load would
    // treat differently.
    if (path.size() <= kLoadablePathChars &&
        PeekImageFile(path.c_str(), &file.m_Width, &file.m_Height, &file.m_Bytes) == 0)
        return true;
    // The load it stands for is not made: the log says what a failed load says.
    KitLogError("image load failed: " + kit::ToUtf8(path));
    return false;
}

// The colour argument is ignored here: the image is always queued in white, unrotated.
void DrawPhysicalLayer::DrawImage(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src, uint32_t,
                                  bool mirror) {
    Queue(image, dest, priority, src, 0xFFFFFFFF, 0, mirror);
}

void DrawPhysicalLayer::DrawImageAt(TalkImage image, float x, float y, int priority, const CADVRect& src,
                                    uint32_t colour, bool mirror) {
    // The destination takes the source's size, so the image is drawn unscaled.
    DrawImage(image, stDrawRect(x, y, src.m_Sx, src.m_Sy), priority, src, colour, mirror);
}

void DrawPhysicalLayer::DrawImageRotated(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src,
                                         uint32_t colour, double angle, bool mirror) {
    Queue(image, dest, priority, src, colour, TalkDrawAngle(angle), mirror);
}

void DrawPhysicalLayer::DrawImageRotatedAt(TalkImage image, float x, float y, int priority, const CADVRect& src,
                                           uint32_t colour, double angle, bool mirror) {
    DrawImageRotated(image, stDrawRect(x, y, src.m_Sx, src.m_Sy), priority, src, colour, angle, mirror);
}

void FontPhysicalLayer::DrawChar(const char* utf8, float x, float y, int priority, uint32_t colour) {
    // A character outside the BMP has no glyph here: it draws nothing.
    const char16_t unit = DecodeBmpChar(utf8);
    if (unit == 0 || !m_Current || unit == u' ') return;
    const char16_t text[2] = {unit, 0};
    int width = 0, height = 0;
    if (!m_Current->GetGlyphSize(text, &width, &height)) return;
    stDrawRect dest;
    // Condensed text puts the glyph exactly at x. Other text centres it in its cell, floored to
    // whole pixels.
    if (m_Style & kCondensed) {
        dest = stDrawRect(x, y, static_cast<float>(width), static_cast<float>(height));
    } else {
        float offset = 0.0f;
        // These two punctuation marks are placed by the glyph's own x offset rather than centred.
        if (unit == u'\u3001' || unit == u'\u3002') {
            int xOffset = 0;
            m_Current->GetGlyphMetrics(text, &xOffset, nullptr, nullptr);
            offset = static_cast<float>(xOffset);
        } else {
            // A non-ASCII character gets a full cell and ASCII a half cell. For example, with
            // m_Size 24, an 'A' 10 wide sits in a 12 cell at offset 1.
            const int cell = unit > 0x7F ? m_Size : m_Size / 2;
            offset = static_cast<float>(cell - width) * 0.5f;
        }
        dest = stDrawRect(std::floor(x + offset), std::floor(y), static_cast<float>(width),
                          static_cast<float>(height));
    }
    m_Current->DrawGlyph(text, dest, TalkDrawPriority(priority), stColor(Modulate(m_Colour, colour)));
}

bool FontPhysicalLayer::MeasureChar(const char* utf8, int& advance, int& height) {
    // Height is always the selected size, even when decoding fails and the advance is 0.
    height = m_Size;
    char16_t unit = 0;
    if (!utf8 || !DecodeUtf8Char(utf8, unit)) {
        advance = 0;
        return false;
    }
    if (unit == u' ') {
        advance = m_Size / 2;
        return true;
    }
    // A character outside the BMP measures as an unknown full-width one.
    const bool bmp = DecodeBmpChar(utf8) != 0;
    const char16_t text[2] = {unit, 0};
    int own = 0;
    const bool found = bmp && m_Current && m_Current->GetGlyphMetrics(text, nullptr, &own, nullptr);
    const int cell = (unit > 0x7F || !bmp) ? m_Size : m_Size / 2;
    if (!found)
        advance = cell;
    else
        advance = (m_Style & kCondensed) ? own : std::max(cell, own);
    return true;
}

bool FontPhysicalLayer::SelectFont(int size, int style) {
    auto it = m_Sheets.find(Key(size, style));
    // An unknown size and style leaves the current font, size and style unchanged.
    if (it == m_Sheets.end()) return false;
    m_Current = it->second.get();
    m_Size = static_cast<uint16_t>(size);
    m_Style = static_cast<uint16_t>(style);
    return true;
}

bool FontPhysicalLayer::LoadFont(const std::u16string& path, int size) {
    const uint32_t key = Key(size, 0);
    // Sheets load under style 0 only. A size already loaded is not reloaded and reports true, and
    // a failed load stores nothing.
    if (!m_Sheets.count(key)) {
        auto sheet = std::make_unique<Dorvik::CFontSprite2D>();
        if (sheet->Load(path.c_str(), u".tga")) m_Sheets.emplace(key, std::move(sheet));
    }
    return m_Sheets.count(key) != 0;
}
