/*
 * Turns effect lists into each draw object's drawn state. Every update starts from the base values
 * and adds the normal list, then the persistent list. When a normal list is finished, its effects
 * are folded into the base values and the list is dropped. Containers hand the time, their
 * effects, colour and moves to their children. Message letters are made from laid-out objects,
 * each one hidden until its reveal frame by two alpha effects. Color text from scripts is parsed
 * with the old 32-bit unsigned rules.
 */
#include "adv/DrawObject.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "adv/ScriptLimits.h"

namespace {

// The data was written for 32-bit Windows, where unsigned long is 32 bits: a magnitude
// beyond it saturates, a minus sign negates modulo 2^32. Kept.
uint32_t ReadUnsigned32(const std::string& text) {
    // Worked examples: "0x10" reads as 16 because base 0 takes the prefix; "-0x10" gives 0u - 16 =
    // 0xFFFFFFF0; "4294967296" saturates to 0xFFFFFFFF; text with no digits gives 0.
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // strtoull would skip whitespace and take a sign on its own, so a second sign or a space after
    // the sign is turned down here with 0.
    if (*p == '+' || *p == '-' || std::isspace(static_cast<unsigned char>(*p))) return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long magnitude = std::strtoull(p, &end, 0);
    if (end == p) return 0;
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

// Writes an effect's result into the base values, so later updates start from the end state
// instead of applying the effect again.
void CommitTo(IDrawObject& o, const stEffectTarget& target) {
    o.m_BasePosition = CADVPoint(target.m_X, target.m_Y);
    o.m_BaseColour = target.m_Colour;
    o.m_BaseAngle = target.m_Angle;
}

}  // namespace

void IDrawObject::Update(uint32_t t) {
    // One scope spans both lists, so the bound on loop applications counts this update's normal
    // and persistent loops together.
    LoopWorkScope loopWork;
    // The drawn state is never fed back in: each update recomputes it from the base values, and
    // only CommitTo changes those.
    stEffectTarget target{m_BasePosition.m_X, m_BasePosition.m_Y, m_BaseColour, m_BaseAngle};
    if (m_Normal) {
        // A copy of the handle: committing may not drop the list under the walk.
        const DrawEffectListHandle normal = m_Normal;
        for (const auto& e : normal->m_Effects) {
            // Once finished, each entry is applied in full and committed. For example, a move of
            // dx 10 on base x 5 leaves base x at 15, and the list is then dropped so it is not
            // added twice.
            if (m_Finished) {
                e->ApplyFinal(target);
                CommitTo(*this, target);
            } else {
                ApplyScheduled(*e, target, t);
            }
        }
        if (m_Finished) {
            m_Normal.reset();
            // Clearing the flag lets a list added later run on the clock again instead of being
            // committed at once.
            m_Finished = false;
        }
    }
    if (m_Persistent) {
        const DrawEffectListHandle persistent = m_Persistent;
        // Persistent entries are never committed or dropped. Before its start an entry adds
        // nothing, and from then on it adds its part for t - start frames.
        for (const auto& e : persistent->m_Effects)
            if (t >= e->m_Start) e->ApplyAt(target, t - e->m_Start);
    }
    // The position comes from the effects, while the size stays the base size.
    m_Rect = stDrawRect(target.m_X, target.m_Y, m_BaseW, m_BaseH);
    m_Colour = target.m_Colour;
    m_Angle = target.m_Angle;
}

void IDrawObject::ClearEffect() {
    m_Normal.reset();
    m_Persistent.reset();
    m_Frame = 0;
    m_Finished = false;
}

void IDrawObject::SortNormal() {
    // An empty list leaves the end at 0, so the first step (frame 0) already counts as finished.
    m_EndFrame = 0;
    if (!m_Normal || m_Normal->m_Effects.empty()) return;
    auto& effects = m_Normal->m_Effects;
    // A script may have an object sort a long list again and again: the sort is charged to it.
    AddScriptWork(static_cast<int64_t>(effects.size() * std::bit_width(effects.size())));
    // A stable sort, so entries ending on the same frame keep the order in which they were added.
    std::stable_sort(effects.begin(), effects.end(),
                     [](const DrawEffectHandle& a, const DrawEffectHandle& b) { return a->m_End < b->m_End; });
    // After sorting, the last entry has the largest end, which becomes the frame at which Step
    // marks the object finished.
    m_EndFrame = effects.back()->m_End;
}

void IDrawObject::SetDrawEffect(const DrawEffect& effect) {
    m_Frame = 0;
    m_Finished = false;
    // The handles are shared, not copied, so later appends to the script's DrawEffect reach this
    // object too.
    m_Normal = effect.m_Normal;
    m_Persistent = effect.m_Persistent;
    SortNormal();
}

void IDrawObject::AddDrawEffect(const DrawEffect& effect) {
    m_Finished = false;
    auto add = [](DrawEffectListHandle& mine, const DrawEffectListHandle& theirs) {
        // An object with no list takes the other's handle; otherwise the entries are appended into
        // its own list, which other holders share.
        if (!mine)
            mine = theirs;
        else if (theirs)
            mine->AppendAll(*theirs);
    };
    add(m_Normal, effect.m_Normal);
    add(m_Persistent, effect.m_Persistent);
    // The clock is not reset, so entries whose end frame has already passed are applied in full by
    // the next update.
    SortNormal();
}

void IDrawObject::Step(bool jump) {
    // The flag is set before Update, so the update at the end frame itself commits. With an end of
    // 30, frames 0 to 29 apply scheduled parts and the step at frame 30 commits.
    if (jump || m_Frame == m_EndFrame) m_Finished = true;
    Update(m_Frame);
    ++m_Frame;
    // The default of -1 never counts down; SetDelete(3) marks the object deleted at the end of its
    // third step.
    if (m_DeleteCountdown > 0 && --m_DeleteCountdown == 0) m_Deleted = true;
}

void IDrawObject::SetDelete(int n) {
    if (n <= 0)
        m_Deleted = true;
    else
        m_DeleteCountdown = n;
}

// Only bits 24 to 31 are replaced; for example, SetAlpha(300) stores 300 & 0xFF = 44.
void IDrawObject::SetAlpha(int a) { SetColor((m_BaseColour & 0x00FFFFFFu) | (static_cast<uint32_t>(a & 0xFF) << 24)); }

void IDrawObject::SetColorText(const std::string& text) { SetColor(ReadUnsigned32(text)); }

ImageDrawObject::ImageDrawObject(const CADVPoint& position, TalkPictureRef picture, const CADVRect& src,
                                 uint32_t colour, bool mirror)
    : m_Picture(std::move(picture)), m_Src(src), m_Mirror(mirror) {
    m_BasePosition = position;
    m_BaseColour = colour;
    // m_Scale still holds its default of 1 here, so the base size equals the source rectangle's
    // size.
    m_BaseW = src.m_Sx * m_Scale;
    m_BaseH = src.m_Sy * m_Scale;
    // Drawable where it stands before its first step (a picture placed while the window is
    // hidden, when no step runs).
    Update(0);
}

void ImageDrawObject::Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer&, const stDrawRect& rect, int priority,
                           uint32_t colour, double angle) {
    // The flag only keeps Draw from running the callback twice; BeforeDraw runs it whenever it is
    // called.
    if (m_Callback && !m_CallbackRan) {
        m_Callback();
        m_CallbackRan = true;
    }
    draw.DrawImageRotated(Image(), rect, priority, m_Src, colour, angle, m_Mirror);
}

void ImageDrawObject::BeforeDraw() {
    if (!m_Callback) return;
    m_Callback();
    m_CallbackRan = true;
}

TextDrawObject::TextDrawObject(const CADVPoint& position, const char* text, size_t length) : m_Text(text, length) {
    m_BasePosition = position;
    Update(0);
}

void TextDrawObject::Draw(IDrawPhysicalLayer&, IFontPhysicalLayer& font, const stDrawRect& rect, int priority,
                          uint32_t colour, double) {
    // Only the position and colour are passed on; the angle is not used.
    font.DrawChar(m_Text.c_str(), rect.x, rect.y, priority, colour);
}

void TextChangeObject::Draw(IDrawPhysicalLayer&, IFontPhysicalLayer& font, const stDrawRect&, int, uint32_t,
                            double) {
    // The font state is switched during this object's draw, so within a container only the
    // children drawn after it take the new size, style and colour.
    font.SetColor(m_FontColour);
    font.SelectFont(m_Size, m_Style);
}

void ContainerDrawObject::Update(uint32_t t) {
    // Children hold the effect lists (SetDrawEffect passes them down), so the container only
    // forwards its time to them.
    for (auto& c : m_Children) c->Update(t);
}

void ContainerDrawObject::Draw(IDrawPhysicalLayer& draw, IFontPhysicalLayer& font, const stDrawRect&, int priority,
                               uint32_t, double) {
    // Each child is drawn with its own drawn state; only the group's priority is used.
    for (auto& c : m_Children)
        if (!c->m_Deleted) c->Draw(draw, font, c->m_Rect, priority, c->m_Colour, c->m_Angle);
}

void ContainerDrawObject::ClearEffect() {
    for (auto& c : m_Children) c->ClearEffect();
}

void ContainerDrawObject::SetDrawEffect(const DrawEffect& effect) {
    for (auto& c : m_Children) c->SetDrawEffect(effect);
}

void ContainerDrawObject::AddDrawEffect(const DrawEffect& effect) {
    for (auto& c : m_Children) c->AddDrawEffect(effect);
}

void ContainerDrawObject::SetColor(uint32_t colour) {
    // Each child's base colour is replaced, and its effects add onto the new colour at its next
    // update.
    IDrawObject::SetColor(colour);
    for (auto& c : m_Children) c->SetColor(colour);
}

void ContainerDrawObject::SetPosition(const CADVPoint& p) {
    // Children move by the difference: a group at (10,10) moved to (15,8) shifts each child by
    // (5,-2), keeping the layout.
    const float dx = p.m_X - m_BasePosition.m_X;
    const float dy = p.m_Y - m_BasePosition.m_Y;
    for (auto& c : m_Children) {
        CADVPoint& at = c->GetPosition();
        c->SetPosition(CADVPoint(at.m_X + dx, at.m_Y + dy));
    }
    m_BasePosition = p;
}

// Any kind not listed below falls through to a NullDrawObject, which draws nothing.
DrawObjectHandle MakeLayoutDrawObject(const stLayoutObject& object) {
    switch (object.m_Kind) {
        case MESSAGE_TEXT:
        case MESSAGE_RUBI:
            return MakeADVShared<TextDrawObject>(object.m_Position, object.m_Text.data(), object.m_Text.size());
        case MESSAGE_ICON:
            return MakeADVShared<ImageDrawObject>(object.m_Position, LoosePicture(object.m_Image), object.m_Src,
                                                  object.m_Colour, false);
        case MESSAGE_TEXT_OPTION:
            return MakeADVShared<TextChangeObject>(object.m_Size, object.m_Style, object.m_Colour);
    }
    return MakeADVShared<NullDrawObject>();
}

void StringDrawObject::Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const std::string& text,
                             const CADVRect* clip) {
    StringLayout laid;
    laid.Build(layout, font, m_BasePosition, text, clip);
    m_Children.clear();
    for (const auto& o : laid.m_Children) m_Children.push_back(MakeLayoutDrawObject(o));
    m_Size = laid.m_Size;
}

void SentStringDrawObject::Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const std::string& text,
                                 int minimumTime, uint32_t colour, const CADVRect* clip) {
    m_Children.clear();
    m_Text.Build(layout, font, m_BasePosition, text, minimumTime, colour, clip);
    for (const auto& o : m_Text.m_Children) {
        DrawObjectHandle child = MakeLayoutDrawObject(o);
        // Invisible from the first frame, shown on the frame its letter comes.
        DrawEffect reveal(2);
        // Zero-duration entries act at once: with base alpha 255, a letter revealed at frame 12
        // has alpha 0 up to frame 11 and 255 from frame 12 on.
        reveal.Alpha(0, 0, -255, 0);
        reveal.Alpha(o.m_Reveal, 0, 255, 0);
        child->SetDrawEffect(reveal);
        // Updating at time 0 keeps a letter hidden even before its first step.
        child->Update(0);
        m_Children.push_back(std::move(child));
    }
}

void SentStringDrawObject::Step(bool jump) {
    // Children are never stepped: the inherited Step updates them through the container at its own
    // frame, so a jump has to mark each child finished for its reveal to be committed.
    if (jump)
        for (auto& c : m_Children) c->m_Finished = true;
    IDrawObject::Step(jump);
    m_Text.Step(jump);
}

void MultiDrawObject::AddChild(DrawObjectHandle child) {
    if (!child) return;
    // The child's base position is changed in place, from relative to absolute.
    CADVPoint& p = child->GetPosition();
    p.m_X += m_BasePosition.m_X;
    p.m_Y += m_BasePosition.m_Y;
    child->Update(0);
    m_Children.push_back(std::move(child));
}

void MultiDrawObject::Step(bool jump) {
    // Each child advances its own frame and end check; the group's frame does not move.
    for (auto& c : m_Children) c->Step(jump);
}
