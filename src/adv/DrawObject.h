// Draw objects: everything a talk scene shows (message letters, names, character pictures,
// backgrounds, the talk screen's pictures, pictures placed by scripts), kept in the scene's
// draw list under a priority. Each owns a small clock and two effect lists; every step
// recomputes what it is drawn with from its base values plus its effects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adv/AdvAllocator.h"
#include "adv/DrawEffect.h"
#include "adv/PhysicalLayer.h"
#include "adv/PictureCache.h"
#include "adv/SceneTypes.h"
#include "adv/TextLayout.h"

class IDrawObject {
public:
    virtual ~IDrawObject() = default;
    // Recomputes the drawn state at time t of the clock.
    virtual void Update(uint32_t t);
    // Queues the object through the back-ends with the drawn state the list passes.
    virtual void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
                      uint32_t colour, double angle) = 0;
    virtual void ClearEffect();
    virtual void SetDrawEffect(const DrawEffect& effect);
    virtual void AddDrawEffect(const DrawEffect& effect);
    // One frame of the clock; jump shows every normal effect at its end at once.
    virtual void Step(bool jump);
    virtual void SetColor(uint32_t colour) { m_BaseColour = colour; }
    virtual CADVPoint& GetPosition() { return m_BasePosition; }
    virtual void SetPosition(const CADVPoint& p) { m_BasePosition = p; }
    virtual double GetAngle() const { return m_BaseAngle; }
    virtual void SetAngle(double angle) { m_BaseAngle = angle; }
    virtual void BeforeDraw() {}

    // The script's accessors.
    void SetFinal() { m_Finished = true; }
    // n <= 0 deletes now; n > 0 after n steps.
    void SetDelete(int n);
    uint32_t GetCount() const { return m_Frame; }
    int GetAlpha() const { return static_cast<int>(m_BaseColour >> 24); }
    // Only the low byte of a counts.
    void SetAlpha(int a);
    uint32_t GetColor() const { return m_BaseColour; }
    // The text read as a 32-bit unsigned number in base 0, as the scripts were written for.
    void SetColorText(const std::string& text);

    bool m_Deleted = false;
    uint32_t m_Frame = 0;
    uint32_t m_EndFrame = 0;
    bool m_Finished = false;
    int32_t m_DeleteCountdown = -1;
    DrawEffectListHandle m_Normal;
    DrawEffectListHandle m_Persistent;
    // Drawn state.
    stDrawRect m_Rect;
    uint32_t m_Colour = 0xFFFFFFFF;
    double m_Angle = 0.0;
    // Base state.
    CADVPoint m_BasePosition;
    float m_BaseW = 0, m_BaseH = 0;
    uint32_t m_BaseColour = 0xFFFFFFFF;
    double m_BaseAngle = 0.0;

private:
    // Sorts the normal list by end frame and takes the last end as the object's.
    void SortNormal();
};
using DrawObjectHandle = std::shared_ptr<IDrawObject>;

// Stands where a draw object must be returned but there is none; draws nothing.
class NullDrawObject : public IDrawObject {
public:
    void Draw(IDrawPhysicalLayer&, IFontPhysicalLayer&, const stDrawRect&, int, uint32_t, double) override {}
};

// One rectangle of a picture, turned and tinted. It holds its picture: the cache does not free
// it while the object lives.
class ImageDrawObject : public IDrawObject {
public:
    ImageDrawObject(const CADVPoint& position, TalkPictureRef picture, const CADVRect& src, uint32_t colour,
                    bool mirror);
    void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
              uint32_t colour, double angle) override;
    void BeforeDraw() override;
    // The source rectangle itself, for the script to change.
    CADVRect& SetSrcRect() { return m_Src; }

    TalkImage Image() const { return m_Picture ? m_Picture->m_Image : nullptr; }

    TalkPictureRef m_Picture;
    CADVRect m_Src;
    double m_Unused = 0.0;
    float m_Scale = 1.0f;
    bool m_Mirror = false;
    // Run once before the first draw; nothing in this game sets it.
    std::function<void()> m_Callback;
    bool m_CallbackRan = false;
};

// One character (its UTF-8 bytes) in the font back-end's current font.
class TextDrawObject : public IDrawObject {
public:
    TextDrawObject(const CADVPoint& position, const char* text, size_t length);
    void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
              uint32_t colour, double angle) override;

    ADVString m_Text;
};

// Draws nothing: switches the font back-end's size, style and colour when its turn comes.
class TextChangeObject : public IDrawObject {
public:
    TextChangeObject(int size, uint16_t style, uint32_t colour) : m_Size(size), m_Style(style), m_FontColour(colour) {}
    void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
              uint32_t colour, double angle) override;

    int m_Size;
    uint16_t m_Style;
    uint32_t m_FontColour;
};

// What the three groups share: children driven by the group's clock, drawn in order at the
// group's priority, given the group's effects, colour and moves.
class ContainerDrawObject : public IDrawObject {
public:
    explicit ContainerDrawObject(const CADVPoint& position) { m_BasePosition = position; }
    void Update(uint32_t t) override;
    void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
              uint32_t colour, double angle) override;
    void ClearEffect() override;
    // Every child shares the same lists.
    void SetDrawEffect(const DrawEffect& effect) override;
    // Kept: every child appends the entries to the list they all share, so a shared list
    // gets them once per child; the original scripts were tuned against it.
    void AddDrawEffect(const DrawEffect& effect) override;
    void SetColor(uint32_t colour) override;
    // Moves every child by the change.
    void SetPosition(const CADVPoint& p) override;

    std::vector<DrawObjectHandle, ADV_allocator<DrawObjectHandle>> m_Children;
};

// A laid-out string shown at once (names, backlog lines).
class StringDrawObject : public ContainerDrawObject {
public:
    using ContainerDrawObject::ContainerDrawObject;
    // Lays text out at the object's position (the first line one ruby height lower); the
    // size of the text is m_Size afterwards. Throws MarkupError.
    void Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const std::string& text,
               const CADVRect* clip);

    stLayoutRect m_Size;
};

// A message body revealed letter by letter.
class SentStringDrawObject : public ContainerDrawObject {
public:
    using ContainerDrawObject::ContainerDrawObject;
    // Lays text out at the object's position; each object shows from the frame its letter
    // comes. Throws MarkupError, leaving the object empty.
    void Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const std::string& text, int minimumTime,
               uint32_t colour, const CADVRect* clip);
    // The children's reveal and the reveal timer run on; a jump shows everything.
    void Step(bool jump) override;
    // The reveal timer: non-zero while letters are still coming (or, in auto mode, while the
    // message's display time runs).
    int GetTimer() const { return m_Text.m_Timer; }

    SentStringLayout m_Text;
};

// A group moved and tinted as one (a character picture made of layers).
class MultiDrawObject : public ContainerDrawObject {
public:
    using ContainerDrawObject::ContainerDrawObject;
    // The child's position is relative to the group.
    void AddChild(DrawObjectHandle child);
    // Steps every child on its own clock; the group's clock stays.
    void Step(bool jump) override;
};

// The draw object of one laid-out object: a character, a font change or an icon picture.
DrawObjectHandle MakeLayoutDrawObject(const stLayoutObject& object);
