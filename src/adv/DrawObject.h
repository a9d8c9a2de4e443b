// Draw objects: everything a talk scene shows, kept in the scene's draw list under a priority.
// This is the objects' shared part (clock, deletion, base state, effect lists) and the kinds
// the engine core makes; the tweens' arithmetic and the text kinds are the drawing side's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/DrawEffect.h"
#include "adv/PhysicalLayer.h"
#include "adv/SceneTypes.h"

class IDrawObject {
public:
    virtual ~IDrawObject() = default;
    // Recomputes the drawn state at time t.
    virtual void Update(uint32_t t);
    virtual void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
                      uint32_t colour, double angle) = 0;
    virtual void ClearEffect();
    virtual void SetDrawEffect(const DrawEffect& effect);
    virtual void AddDrawEffect(const DrawEffect& effect);
    // One frame of the clock; jump shows every effect at its end.
    virtual void Step(bool jump);
    virtual void SetColor(uint32_t colour) { m_BaseColour = colour; }
    virtual CADVPoint& GetPosition() { return m_BasePosition; }
    virtual void SetPosition(const CADVPoint& p) { m_BasePosition = p; }
    virtual double GetAngle() const { return m_BaseAngle; }
    virtual void SetAngle(double angle) { m_BaseAngle = angle; }
    virtual void BeforeDraw() {}

    // The script's accessors.
    void SetFinal() { m_Finished = true; }
    void SetDelete(int n);
    uint32_t GetCount() const { return m_Frame; }
    int GetAlpha() const { return static_cast<int>(m_BaseColour >> 24); }
    void SetAlpha(int a);
    uint32_t GetColor() const { return m_BaseColour; }
    void SetColorText(const std::string& text);

    bool m_Deleted = false;
    uint32_t m_Frame = 0;
    uint32_t m_EndFrame = 0;
    bool m_Finished = false;
    int32_t m_DeleteCountdown = -1;
    std::shared_ptr<DrawEffectList> m_Normal;
    std::shared_ptr<DrawEffectList> m_Persistent;
    stDrawRect m_Rect;
    uint32_t m_Colour = 0xFFFFFFFF;
    double m_Angle = 0.0;
    CADVPoint m_BasePosition;
    float m_BaseW = 0, m_BaseH = 0;
    uint32_t m_BaseColour = 0xFFFFFFFF;
    double m_BaseAngle = 0.0;
};

// Stands where a draw object must be returned but there is none; draws nothing.
class NullDrawObject : public IDrawObject {
public:
    void Draw(IDrawPhysicalLayer&, IFontPhysicalLayer&, const stDrawRect&, int, uint32_t, double) override {}
};

// One rectangle of a picture.
class ImageDrawObject : public IDrawObject {
public:
    ImageDrawObject(const CADVPoint& position, TalkImage image, const CADVRect& src, uint32_t colour, bool mirror);
    void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
              uint32_t colour, double angle) override;
    // The source rectangle itself, for the script to change.
    CADVRect& SetSrcRect() { return m_Src; }

    TalkImage m_Image = nullptr;
    CADVRect m_Src;
    float m_Scale = 1.0f;
    bool m_Mirror = false;
};

// A group moved and tinted as one.
class MultiDrawObject : public IDrawObject {
public:
    explicit MultiDrawObject(const CADVPoint& position) { m_BasePosition = position; }
    // The child's position is relative to the group.
    void AddChild(std::shared_ptr<IDrawObject> child);
    void Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
              uint32_t colour, double angle) override;
    void Step(bool jump) override;
    void SetColor(uint32_t colour) override;

    std::vector<std::shared_ptr<IDrawObject>> m_Children;
};
