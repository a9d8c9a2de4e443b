// Tweens: moves, turns, fades, tints and loops of these, each with a start frame and a
// duration on the owning draw object's clock. Scripts build a `DrawEffect` and hand it to a
// draw object; the engine uses the same effects to reveal each letter of a message. All the
// arithmetic is integer-exact as the scripts were tuned against it: offsets are truncated
// toward zero, and the results of several effects add up on the values passed in.
#pragma once

#include <cstdint>
#include <memory>

#include "adv/AdvAllocator.h"

// The values an effect changes: position, colour (ARGB) and angle (radians).
struct stEffectTarget {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    uint32_t m_Colour = 0xFFFFFFFF;
    double m_Angle = 0.0;
};

class IDrawEffectObject {
public:
    IDrawEffectObject(uint32_t start, uint32_t duration);
    virtual ~IDrawEffectObject() = default;
    // Adds the effect's part t frames after its start.
    virtual void ApplyAt(stEffectTarget& target, uint32_t t) const = 0;
    // Adds the whole effect.
    virtual void ApplyFinal(stEffectTarget&) const {}
    // The list a loop runs over; null for the other kinds.
    virtual const class DrawEffectList* LoopedList() const { return nullptr; }

    uint32_t m_Start;
    uint32_t m_End;
    uint32_t m_Duration;
};
using DrawEffectHandle = std::shared_ptr<const IDrawEffectObject>;

// A list of effects shared by everybody who holds it: there is no copy on write, so whoever
// appends is seen by every holder.
class DrawEffectList {
public:
    DrawEffectList() = default;
    DrawEffectList(const DrawEffectList&) = delete;
    DrawEffectList& operator=(const DrawEffectList&) = delete;
    ~DrawEffectList();

    // Appends an entry. A loop over a list from which this one can be reached is refused
    // (std::invalid_argument): it would contain itself.
    void Append(DrawEffectHandle effect);
    // Appends every entry of a list (this one included), or, when one of them is refused,
    // none.
    void AppendAll(const DrawEffectList& from);

    ADVVector<DrawEffectHandle> m_Effects;
    // The lists that loops among the entries run over, each once.
    ADVVector<const DrawEffectList*> m_Looped;
    // How many lists loop over this one: none, and nothing can reach it.
    mutable int m_LoopedBy = 0;
};
using DrawEffectListHandle = std::shared_ptr<DrawEffectList>;

// True when `from` is `target` or runs a loop over it, directly or through other lists.
bool LoopsReach(const DrawEffectList* from, const DrawEffectList* target);

// Mended: a loop over a list that held it recursed without end. Lists can no longer contain
// themselves (DrawEffectList::Append), and applying loops is bounded all the same: loops
// nested deeper than kMaxLoopNesting apply nothing, and one draw object's loops apply at most
// kMaxLoopApplications entries in one update (the work of one update is a LoopWorkScope).
// Releasing a long chain of loops does not recurse through it either.
constexpr int kMaxLoopNesting = 16;
constexpr int kMaxLoopApplications = 4096;
class LoopWorkScope {
public:
    LoopWorkScope();
    ~LoopWorkScope();
    LoopWorkScope(const LoopWorkScope&) = delete;
    LoopWorkScope& operator=(const LoopWorkScope&) = delete;
};

// start + duration, saturated at the largest frame instead of wrapping round to an early one.
uint32_t EffectEnd(uint32_t start, uint64_t duration);
// One entry of a normal list at time t of its owner's clock: nothing before its start, its
// part up to its end, the whole of it from then on. True when it was applied in full.
bool ApplyScheduled(const IDrawEffectObject& effect, stEffectTarget& target, uint32_t t);

class MoveDrawEffectObject : public IDrawEffectObject {
public:
    MoveDrawEffectObject(uint32_t start, uint32_t duration, int32_t dx, int32_t dy);
    void ApplyAt(stEffectTarget& target, uint32_t t) const override;
    void ApplyFinal(stEffectTarget& target) const override;

    int32_t m_Dx, m_Dy;
    float m_RateX, m_RateY;
};

class RotateDrawEffectObject : public IDrawEffectObject {
public:
    RotateDrawEffectObject(uint32_t start, uint32_t duration, double delta);
    void ApplyAt(stEffectTarget& target, uint32_t t) const override;
    void ApplyFinal(stEffectTarget& target) const override;

    double m_Delta;
    double m_Rate;
};

class AlphaDrawEffectObject : public IDrawEffectObject {
public:
    AlphaDrawEffectObject(uint32_t start, uint32_t duration, int32_t delta);
    void ApplyAt(stEffectTarget& target, uint32_t t) const override;
    void ApplyFinal(stEffectTarget& target) const override;

    int32_t m_Delta;
    float m_Rate;
};

// Adds the same offset to red, green and blue, each clamped; alpha is left alone.
class ColorDrawEffectObject : public IDrawEffectObject {
public:
    ColorDrawEffectObject(uint32_t start, uint32_t duration, int32_t delta);
    void ApplyAt(stEffectTarget& target, uint32_t t) const override;
    void ApplyFinal(stEffectTarget& target) const override;

    int32_t m_Delta;
    float m_Rate;
};

// Repeats a child list `count` times. A cycle lasts P + 1 frames (P the child list's last
// end frame), so its last frame shows the children's final state, while the loop as a whole
// ends after count x P frames.
class LoopDrawEffectObject : public IDrawEffectObject {
public:
    LoopDrawEffectObject(uint32_t start, uint32_t count, DrawEffectListHandle children);
    ~LoopDrawEffectObject() override;
    void ApplyAt(stEffectTarget& target, uint32_t t) const override;
    void ApplyFinal(stEffectTarget& target) const override;
    const DrawEffectList* LoopedList() const override { return m_Children.get(); }

    uint32_t m_Count;
    uint32_t m_Period;
    DrawEffectListHandle m_Children;
};

// A loop without end for the persistent list; applied in full it does nothing.
class PersistentLoopDrawEffectObject : public IDrawEffectObject {
public:
    PersistentLoopDrawEffectObject(uint32_t start, DrawEffectListHandle children);
    ~PersistentLoopDrawEffectObject() override;
    void ApplyAt(stEffectTarget& target, uint32_t t) const override;
    const DrawEffectList* LoopedList() const override { return m_Children.get(); }

    uint32_t m_Period;
    DrawEffectListHandle m_Children;
};

// What scripts build: a normal and a persistent list, both shared when copied.
class DrawEffect {
public:
    DrawEffect() = default;
    explicit DrawEffect(uint32_t reserve);
    virtual ~DrawEffect() = default;

    // The trailing int of these is taken and has no effect.
    void Move(uint32_t start, uint32_t duration, int dx, int dy, int n);
    void MovePersistent(uint32_t start, uint32_t duration, int dx, int dy, int n);
    void Rotate(uint32_t start, uint32_t duration, double angle, int n);
    void RotatePersistent(uint32_t start, uint32_t duration, double angle, int n);
    void Alpha(uint32_t start, uint32_t duration, int delta, int n);
    void AlphaPersistent(uint32_t start, uint32_t duration, int delta, int n);
    void Color(uint32_t start, uint32_t duration, int delta, int n);
    void ColorPersistent(uint32_t start, uint32_t duration, int delta, int n);
    // Refused (std::invalid_argument) when the child can reach the list the loop goes into.
    void Loop(uint32_t start, uint32_t count, const DrawEffect& child);
    void LoopPersistent(uint32_t start, const DrawEffect& child);

    DrawEffectListHandle m_Normal;
    DrawEffectListHandle m_Persistent;

private:
    template <class E, class... A>
    static void Append(DrawEffectListHandle& list, A&&... args);
};
