// The game's talk back-ends: pictures as sprite sets and text from ".nfq" font sheets, both
// queued into the game's draw queue with the talk priority mapped into the queue's range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "adv/PhysicalLayer.h"
#include "framework/font/FontSprite.h"

// A talk priority p as a draw-queue priority: p x 10 + 32967 in 16 bits, so the band -12..12
// lies in front of the stage backgrounds and behind the screen transition; a smaller talk
// priority is drawn in front.
uint16_t TalkDrawPriority(int priority);
// Radians as the queue's 16-bit angle: the part of a turn, times 65535 (not 65536), truncated;
// a negative angle wraps into 0..65535 instead of leaving the range.
int TalkDrawAngle(double radians);

class DrawPhysicalLayer : public IDrawPhysicalLayer {
public:
    // Off-screen pictures have no use in the talk engine: none is made.
    TalkImage CreateImage(int width, int height) override;
    // A sprite set of the one image (bilinear, blend kind 1); none when the file does not load
    // or its path is longer than the sprite sets take whole.
    TalkImage LoadImage(const std::u16string& path) override;
    void FreeImage(TalkImage image) override;
    // Reads the header alone: a picture the host refuses is never read whole or decoded. A file
    // that cannot be loaded is logged as a failed load.
    bool PeekImage(const std::u16string& path, stImageFile& file) override;
    // Drawn in opaque white: the colour argument is taken and not used.
    void DrawImage(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src, uint32_t colour,
                   bool mirror) override;
    void DrawImageAt(TalkImage image, float x, float y, int priority, const CADVRect& src, uint32_t colour,
                     bool mirror) override;
    void DrawImageRotated(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src, uint32_t colour,
                          double angle, bool mirror) override;
    void DrawImageRotatedAt(TalkImage image, float x, float y, int priority, const CADVRect& src, uint32_t colour,
                            double angle, bool mirror) override;
};

class FontPhysicalLayer : public IFontPhysicalLayer {
public:
    // Condensed: characters advance by their own glyph width and are not centred.
    static constexpr uint16_t kCondensed = 0x8000;

    void DrawChar(const char* utf8, float x, float y, int priority, uint32_t colour) override;
    bool MeasureChar(const char* utf8, int& advance, int& height) override;
    // A size and style without a sheet leaves the font as it is (false).
    bool SelectFont(int size, int style) override;
    void SetColor(uint32_t colour) override { m_Colour = colour; }
    int GetSize() const override { return m_Size; }
    int GetStyle() const override { return m_Style; }
    uint32_t GetColor() const override { return m_Colour; }

    // Loads a ".nfq" sheet (pages ".tga") as the sheet of that size, unless one is there;
    // whether a sheet of that size is there afterwards.
    bool LoadFont(const std::u16string& path, int size);

    uint16_t m_Size = 0;
    uint16_t m_Style = 0;
    uint32_t m_Colour = 0xFFFFFFFF;
    Dorvik::CFontSprite2D* m_Current = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<Dorvik::CFontSprite2D>> m_Sheets;

private:
    static uint32_t Key(int size, int style) {
        return (static_cast<uint32_t>(size & 0xFFFF) << 16) | static_cast<uint32_t>(style & 0x7FFF);
    }
};
