// Talk back-ends that record what the draw objects ask them to draw, in order: pictures by
// their handle, and characters with the font state they were drawn in (the fake font's
// metrics, FakeTalkFont.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adv/PhysicalLayer.h"
#include "adv/PictureCache.h"
#include "support/FakeTalkFont.h"

namespace testsupport {

struct stRecordedTalkDraw {
    bool m_Char = false;  // a character, else a picture
    uintptr_t m_Image = 0;
    std::string m_Text;
    stDrawRect m_Rect;
    int m_Priority = 0;
    uint32_t m_Colour = 0;
    double m_Angle = 0;
    bool m_Mirror = false;
    int m_FontSize = 0;          // characters: the font selected when drawn
    uint32_t m_FontColour = 0;
};

// Takes every file for a picture of no size, hands out handle n for the n-th picture loaded
// (1 on) and records the path.
class RecordingPictures : public NullDrawPhysicalLayer {
public:
    explicit RecordingPictures(std::vector<stRecordedTalkDraw>& out) : m_Out(out) {}
    bool PeekImage(const std::u16string&, stImageFile&) override { return true; }
    TalkImage LoadImage(const std::u16string& path) override {
        m_Loads.emplace_back(path.begin(), path.end());
        return FakeImageOf(m_Loads.size());
    }
    // The path of a handle, "none" for null.
    std::string PathOf(uintptr_t handle) const {
        return handle == 0 || handle > m_Loads.size() ? "none" : m_Loads[handle - 1];
    }
    void DrawImageRotated(TalkImage image, const stDrawRect& dest, int priority, const CADVRect&, uint32_t colour,
                          double angle, bool mirror) override {
        stRecordedTalkDraw d;
        d.m_Image = reinterpret_cast<uintptr_t>(image);
        d.m_Rect = dest;
        d.m_Priority = priority;
        d.m_Colour = colour;
        d.m_Angle = angle;
        d.m_Mirror = mirror;
        m_Out.push_back(d);
    }
    std::vector<stRecordedTalkDraw>& m_Out;
    std::vector<std::string> m_Loads;

private:
    static TalkImage FakeImageOf(uintptr_t n) { return reinterpret_cast<TalkImage>(n); }
};

class RecordingFont : public FakeTalkFont {
public:
    explicit RecordingFont(std::vector<stRecordedTalkDraw>& out) : m_Out(out) {}
    void DrawChar(const char* utf8, float x, float y, int priority, uint32_t colour) override {
        stRecordedTalkDraw d;
        d.m_Char = true;
        d.m_Text = utf8;
        d.m_Rect = stDrawRect(x, y, 0, 0);
        d.m_Priority = priority;
        d.m_Colour = colour;
        d.m_FontSize = m_Size;
        d.m_FontColour = m_Colour;
        m_Out.push_back(d);
    }
    std::vector<stRecordedTalkDraw>& m_Out;
};

// A handle that reads back as n.
inline TalkImage FakeImage(uintptr_t n) { return reinterpret_cast<TalkImage>(n); }
// A picture of no cache whose handle reads back as n.
inline TalkPictureRef FakePicture(uintptr_t n) { return LoosePicture(FakeImage(n)); }

}  // namespace testsupport
