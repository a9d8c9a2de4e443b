// The two back-ends the talk engine draws through: pictures and text. The engine never calls
// the kit itself; the game's implementations put everything into the draw queue.
#pragma once

#include <cstdint>
#include <string>

#include "adv/SceneTypes.h"
#include "framework/draw/DrawQueue.h"

// A picture as the back-end hands it out; null draws nothing.
using TalkImage = void*;

// What loading a picture file takes, known before it is loaded.
struct stImageFile {
    int m_Width = 0, m_Height = 0;  // from the file's header
    int64_t m_Bytes = 0;            // the file's length
};

class IDrawPhysicalLayer {
public:
    virtual ~IDrawPhysicalLayer() = default;
    virtual TalkImage CreateImage(int width, int height) = 0;
    virtual TalkImage LoadImage(const std::u16string& path) = 0;
    virtual void FreeImage(TalkImage image) = 0;
    virtual void DrawImage(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src, uint32_t colour,
                           bool mirror) = 0;
    virtual void DrawImageAt(TalkImage image, float x, float y, int priority, const CADVRect& src, uint32_t colour,
                             bool mirror) = 0;
    virtual void DrawImageRotated(TalkImage image, const stDrawRect& dest, int priority, const CADVRect& src,
                                  uint32_t colour, double angle, bool mirror) = 0;
    virtual void DrawImageRotatedAt(TalkImage image, float x, float y, int priority, const CADVRect& src,
                                    uint32_t colour, double angle, bool mirror) = 0;
    // The picture file's size and length from its header, without reading the rest of it or
    // decoding it, so that a picture the host refuses costs neither; false when LoadImage would
    // fail on it (no such file, or a header the decoders refuse).
    virtual bool PeekImage(const std::u16string& path, stImageFile& file) = 0;
};

class IFontPhysicalLayer {
public:
    virtual ~IFontPhysicalLayer() = default;
    virtual void BeforeObject() {}
    virtual void AfterObject() {}
    virtual void AfterObject2() {}
    virtual void DrawChar(const char* utf8, float x, float y, int priority, uint32_t colour) = 0;
    virtual bool MeasureChar(const char* utf8, int& advance, int& height) = 0;
    virtual bool SelectFont(int size, int style) = 0;
    virtual void SetColor(uint32_t colour) = 0;
    virtual int GetSize() const = 0;
    virtual int GetStyle() const = 0;
    virtual uint32_t GetColor() const = 0;
};

// Back-ends that load and draw nothing: what the engine runs on until the game's own land.
class NullDrawPhysicalLayer : public IDrawPhysicalLayer {
public:
    TalkImage CreateImage(int, int) override { return nullptr; }
    TalkImage LoadImage(const std::u16string&) override { return nullptr; }
    void FreeImage(TalkImage) override {}
    void DrawImage(TalkImage, const stDrawRect&, int, const CADVRect&, uint32_t, bool) override {}
    void DrawImageAt(TalkImage, float, float, int, const CADVRect&, uint32_t, bool) override {}
    void DrawImageRotated(TalkImage, const stDrawRect&, int, const CADVRect&, uint32_t, double, bool) override {}
    void DrawImageRotatedAt(TalkImage, float, float, int, const CADVRect&, uint32_t, double, bool) override {}
    bool PeekImage(const std::u16string&, stImageFile&) override { return false; }
};

class NullFontPhysicalLayer : public IFontPhysicalLayer {
public:
    void DrawChar(const char*, float, float, int, uint32_t) override {}
    bool MeasureChar(const char*, int& advance, int& height) override {
        advance = height = 0;
        return false;
    }
    bool SelectFont(int, int) override { return false; }
    void SetColor(uint32_t colour) override { m_Colour = colour; }
    int GetSize() const override { return 0; }
    int GetStyle() const override { return 0; }
    uint32_t GetColor() const override { return m_Colour; }

private:
    uint32_t m_Colour = 0xFFFFFFFF;
};
