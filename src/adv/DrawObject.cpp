#include "adv/DrawObject.h"

#include <algorithm>
#include <cstdlib>

void IDrawObject::Update(uint32_t) {
    m_Rect = stDrawRect(m_BasePosition.m_X, m_BasePosition.m_Y, m_BaseW, m_BaseH);
    m_Colour = m_BaseColour;
    m_Angle = m_BaseAngle;
}

void IDrawObject::ClearEffect() {
    m_Normal.reset();
    m_Persistent.reset();
    m_Frame = 0;
    m_Finished = false;
}

void IDrawObject::SetDrawEffect(const DrawEffect& effect) {
    m_Normal = effect.m_Normal;
    m_Persistent = effect.m_Persistent;
    m_Frame = 0;
    m_EndFrame = 0;
    if (m_Normal)
        for (const auto& e : *m_Normal) m_EndFrame = std::max(m_EndFrame, e.m_Start + e.m_Duration);
}

void IDrawObject::AddDrawEffect(const DrawEffect& effect) {
    if (!effect.m_Normal) return;
    if (!m_Normal) m_Normal = std::make_shared<DrawEffectList>();
    for (const auto& e : *effect.m_Normal) {
        m_Normal->push_back(e);
        m_EndFrame = std::max(m_EndFrame, e.m_Start + e.m_Duration);
    }
}

void IDrawObject::Step(bool jump) {
    if (m_Deleted) return;
    if (jump) m_Finished = true;
    ++m_Frame;
    if (m_DeleteCountdown > 0 && --m_DeleteCountdown == 0) m_Deleted = true;
    Update(m_Frame);
}

void IDrawObject::SetDelete(int n) {
    if (n <= 0)
        m_Deleted = true;
    else
        m_DeleteCountdown = n;
}

void IDrawObject::SetAlpha(int a) { SetColor((m_BaseColour & 0x00FFFFFFu) | (static_cast<uint32_t>(a & 0xFF) << 24)); }

void IDrawObject::SetColorText(const std::string& text) {
    SetColor(static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0)));
}

ImageDrawObject::ImageDrawObject(const CADVPoint& position, TalkImage image, const CADVRect& src, uint32_t colour,
                                 bool mirror)
    : m_Image(image), m_Src(src), m_Mirror(mirror) {
    m_BasePosition = position;
    m_BaseColour = colour;
    m_BaseW = src.m_Sx * m_Scale;
    m_BaseH = src.m_Sy * m_Scale;
    Update(0);
}

void ImageDrawObject::Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer&, const stDrawRect& rect, int priority,
                           uint32_t colour, double angle) {
    draw.DrawImageRotated(m_Image, rect, priority, m_Src, colour, angle, m_Mirror);
}

void MultiDrawObject::AddChild(std::shared_ptr<IDrawObject> child) {
    if (!child) return;
    CADVPoint& p = child->GetPosition();
    p.m_X += m_BasePosition.m_X;
    p.m_Y += m_BasePosition.m_Y;
    child->Update(0);
    m_Children.push_back(std::move(child));
}

void MultiDrawObject::Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect&, int priority,
                           uint32_t, double) {
    for (auto& c : m_Children)
        if (!c->m_Deleted) c->Draw(draw, font, c->m_Rect, priority, c->m_Colour, c->m_Angle);
}

void MultiDrawObject::Step(bool jump) {
    IDrawObject::Step(jump);
    for (auto& c : m_Children) c->Step(jump);
}

void MultiDrawObject::SetColor(uint32_t colour) {
    IDrawObject::SetColor(colour);
    for (auto& c : m_Children) c->SetColor(colour);
}
