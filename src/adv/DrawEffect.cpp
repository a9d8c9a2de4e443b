#include "adv/DrawEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "adv/ScriptLimits.h"

namespace {

// Truncation toward zero; a product beyond the int range (a huge rate over a long time)
// saturates instead of being undefined.
int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

float RateOf(int32_t delta, uint32_t duration) {
    return duration == 0 ? 0.0f : static_cast<float>(delta) / static_cast<float>(duration);
}

uint32_t ClampByte(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)); }

void AddAlpha(uint32_t& colour, int64_t offset) {
    colour = (colour & 0x00FFFFFFu) | (ClampByte(static_cast<int64_t>(colour >> 24) + offset) << 24);
}

void AddRgb(uint32_t& colour, int64_t offset) {
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ClampByte(static_cast<int64_t>((colour >> shift) & 0xFF) + offset) << shift;
    colour = out;
}

// The largest end frame of a list (the first of equal ones); 0 for none.
uint32_t PeriodOf(const DrawEffectListHandle& list) {
    uint32_t period = 0;
    if (list)
        for (const auto& e : list->m_Effects) period = std::max(period, e->m_End);
    return period;
}

int g_LoopScopes = 0;
int g_LoopDepth = 0;
int g_LoopApplicationsLeft = 0;

// Runs `apply` on every entry of a loop's list within the bounds of the current work.
template <class F>
void ApplyLooped(const DrawEffectListHandle& children, F&& apply) {
    LoopWorkScope scope;
    if (!children || g_LoopDepth >= kMaxLoopNesting) return;
    ++g_LoopDepth;
    for (const auto& e : children->m_Effects) {
        if (g_LoopApplicationsLeft <= 0) break;
        --g_LoopApplicationsLeft;
        apply(*e);
    }
    --g_LoopDepth;
}

// One loop cycle at t. Mended: the cycle length P + 1 is taken in 64 bits; with P at the
// largest frame it wrapped to 0 and divided by zero.
void ApplyCycle(const DrawEffectListHandle& children, uint32_t period, stEffectTarget& target, uint32_t t) {
    const uint32_t u = static_cast<uint32_t>(static_cast<uint64_t>(t) % (static_cast<uint64_t>(period) + 1));
    ApplyLooped(children, [&](const IDrawEffectObject& e) { ApplyScheduled(e, target, u); });
}

void Refuse() { throw std::invalid_argument("a loop effect may not run over a list that holds it"); }

// Room for one more element, growing as push_back would.
template <class V>
void MakeRoom(V& v) {
    if (v.size() == v.capacity()) v.reserve(v.empty() ? 4 : v.size() * 2);
}

// The lists whose release waits while an outer release runs.
std::vector<DrawEffectListHandle>* g_DeferredReleases = nullptr;

// Drops a loop's hold on its list. A list released here releases its own loops' lists in
// turn; they wait in a queue instead of nesting, so a chain of loops of any length is
// released at a constant depth of the stack.
void ReleaseLooped(DrawEffectListHandle& list) {
    if (!list) return;
    if (g_DeferredReleases) {
        g_DeferredReleases->push_back(std::move(list));
        return;
    }
    std::vector<DrawEffectListHandle> deferred;
    g_DeferredReleases = &deferred;
    list.reset();
    while (!deferred.empty()) {
        DrawEffectListHandle next = std::move(deferred.back());
        deferred.pop_back();
        next.reset();
    }
    g_DeferredReleases = nullptr;
}

}  // namespace

DrawEffectList::~DrawEffectList() {
    for (const DrawEffectList* looped : m_Looped) --looped->m_LoopedBy;
}

LoopWorkScope::LoopWorkScope() {
    if (g_LoopScopes++ == 0) g_LoopApplicationsLeft = kMaxLoopApplications;
}

LoopWorkScope::~LoopWorkScope() { --g_LoopScopes; }

bool LoopsReach(const DrawEffectList* from, const DrawEffectList* target) {
    if (!from || !target) return false;
    if (from != target && target->m_LoopedBy == 0) return false;
    std::vector<const DrawEffectList*> pending{from};
    std::unordered_set<const DrawEffectList*> seen{from};
    while (!pending.empty()) {
        const DrawEffectList* list = pending.back();
        pending.pop_back();
        AddScriptWork(1);
        if (list == target) return true;
        for (const DrawEffectList* next : list->m_Looped)
            if (seen.insert(next).second) pending.push_back(next);
    }
    return false;
}

void DrawEffectList::Append(DrawEffectHandle effect) {
    const DrawEffectList* looped = effect->LoopedList();
    if (looped && LoopsReach(looped, this)) Refuse();
    const bool newLoop = looped && std::find(m_Looped.begin(), m_Looped.end(), looped) == m_Looped.end();
    // Room first, so that the entry and the record of its loop go in together or not at all:
    // a loop left out of m_Looped would escape the check above.
    MakeRoom(m_Effects);
    if (newLoop) MakeRoom(m_Looped);
    m_Effects.push_back(std::move(effect));
    if (newLoop) {
        m_Looped.push_back(looped);
        ++looped->m_LoopedBy;
    }
}

void DrawEffectList::AppendAll(const DrawEffectList& from) {
    for (const DrawEffectList* looped : from.m_Looped)
        if (LoopsReach(looped, this)) Refuse();
    // A copy first: `from` may be this list.
    const auto entries = from.m_Effects;
    AddScriptWork(static_cast<int64_t>(entries.size()));
    for (const auto& e : entries) Append(e);
}

uint32_t EffectEnd(uint32_t start, uint64_t duration) {
    const uint64_t end = static_cast<uint64_t>(start) + duration;
    return static_cast<uint32_t>(std::min<uint64_t>(end, std::numeric_limits<uint32_t>::max()));
}

bool ApplyScheduled(const IDrawEffectObject& effect, stEffectTarget& target, uint32_t t) {
    if (t < effect.m_Start) return false;
    if (t < effect.m_End) {
        effect.ApplyAt(target, t - effect.m_Start);
        return false;
    }
    effect.ApplyFinal(target);
    return true;
}

IDrawEffectObject::IDrawEffectObject(uint32_t start, uint32_t duration)
    : m_Start(start), m_End(EffectEnd(start, duration)), m_Duration(duration) {}

MoveDrawEffectObject::MoveDrawEffectObject(uint32_t start, uint32_t duration, int32_t dx, int32_t dy)
    : IDrawEffectObject(start, duration), m_Dx(dx), m_Dy(dy), m_RateX(RateOf(dx, duration)),
      m_RateY(RateOf(dy, duration)) {}

void MoveDrawEffectObject::ApplyAt(stEffectTarget& target, uint32_t t) const {
    target.m_X += static_cast<float>(TruncToInt(m_RateX * static_cast<float>(t)));
    target.m_Y += static_cast<float>(TruncToInt(m_RateY * static_cast<float>(t)));
}

void MoveDrawEffectObject::ApplyFinal(stEffectTarget& target) const {
    target.m_X += static_cast<float>(m_Dx);
    target.m_Y += static_cast<float>(m_Dy);
}

RotateDrawEffectObject::RotateDrawEffectObject(uint32_t start, uint32_t duration, double delta)
    : IDrawEffectObject(start, duration), m_Delta(delta), m_Rate(duration == 0 ? 0.0 : delta / duration) {}

void RotateDrawEffectObject::ApplyAt(stEffectTarget& target, uint32_t t) const {
    target.m_Angle += static_cast<double>(t) * m_Rate;
}

void RotateDrawEffectObject::ApplyFinal(stEffectTarget& target) const { target.m_Angle += m_Delta; }

AlphaDrawEffectObject::AlphaDrawEffectObject(uint32_t start, uint32_t duration, int32_t delta)
    : IDrawEffectObject(start, duration), m_Delta(delta), m_Rate(RateOf(delta, duration)) {}

void AlphaDrawEffectObject::ApplyAt(stEffectTarget& target, uint32_t t) const {
    AddAlpha(target.m_Colour, TruncToInt(m_Rate * static_cast<float>(t)));
}

void AlphaDrawEffectObject::ApplyFinal(stEffectTarget& target) const { AddAlpha(target.m_Colour, m_Delta); }

ColorDrawEffectObject::ColorDrawEffectObject(uint32_t start, uint32_t duration, int32_t delta)
    : IDrawEffectObject(start, duration), m_Delta(delta), m_Rate(RateOf(delta, duration)) {}

void ColorDrawEffectObject::ApplyAt(stEffectTarget& target, uint32_t t) const {
    AddRgb(target.m_Colour, TruncToInt(m_Rate * static_cast<float>(t)));
}

void ColorDrawEffectObject::ApplyFinal(stEffectTarget& target) const { AddRgb(target.m_Colour, m_Delta); }

// Mended: count x P is taken in 64 bits and the end saturates; in 32 bits a long loop
// wrapped to an end before its start.
LoopDrawEffectObject::LoopDrawEffectObject(uint32_t start, uint32_t count, DrawEffectListHandle children)
    : IDrawEffectObject(start, 0), m_Count(count), m_Period(PeriodOf(children)), m_Children(std::move(children)) {
    const uint64_t total = static_cast<uint64_t>(count) * m_Period;
    m_Duration = static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
    m_End = EffectEnd(start, total);
}

LoopDrawEffectObject::~LoopDrawEffectObject() { ReleaseLooped(m_Children); }

void LoopDrawEffectObject::ApplyAt(stEffectTarget& target, uint32_t t) const {
    ApplyCycle(m_Children, m_Period, target, t);
}

void LoopDrawEffectObject::ApplyFinal(stEffectTarget& target) const {
    ApplyLooped(m_Children, [&](const IDrawEffectObject& e) { e.ApplyFinal(target); });
}

PersistentLoopDrawEffectObject::PersistentLoopDrawEffectObject(uint32_t start, DrawEffectListHandle children)
    : IDrawEffectObject(start, 0), m_Period(PeriodOf(children)), m_Children(std::move(children)) {}

PersistentLoopDrawEffectObject::~PersistentLoopDrawEffectObject() { ReleaseLooped(m_Children); }

void PersistentLoopDrawEffectObject::ApplyAt(stEffectTarget& target, uint32_t t) const {
    ApplyCycle(m_Children, m_Period, target, t);
}

DrawEffect::DrawEffect(uint32_t reserve) {
    if (reserve > 0) {
        m_Normal = MakeADVShared<DrawEffectList>();
        m_Normal->m_Effects.reserve(reserve);
    }
}

template <class E, class... A>
void DrawEffect::Append(DrawEffectListHandle& list, A&&... args) {
    auto effect = MakeADVShared<E>(std::forward<A>(args)...);
    // A list made here cannot be reached from anywhere yet.
    if (!list) list = MakeADVShared<DrawEffectList>();
    list->Append(std::move(effect));
}

void DrawEffect::Move(uint32_t start, uint32_t duration, int dx, int dy, int) {
    Append<MoveDrawEffectObject>(m_Normal, start, duration, dx, dy);
}
void DrawEffect::MovePersistent(uint32_t start, uint32_t duration, int dx, int dy, int) {
    Append<MoveDrawEffectObject>(m_Persistent, start, duration, dx, dy);
}
void DrawEffect::Rotate(uint32_t start, uint32_t duration, double angle, int) {
    Append<RotateDrawEffectObject>(m_Normal, start, duration, angle);
}
void DrawEffect::RotatePersistent(uint32_t start, uint32_t duration, double angle, int) {
    Append<RotateDrawEffectObject>(m_Persistent, start, duration, angle);
}
void DrawEffect::Alpha(uint32_t start, uint32_t duration, int delta, int) {
    Append<AlphaDrawEffectObject>(m_Normal, start, duration, delta);
}
void DrawEffect::AlphaPersistent(uint32_t start, uint32_t duration, int delta, int) {
    Append<AlphaDrawEffectObject>(m_Persistent, start, duration, delta);
}
void DrawEffect::Color(uint32_t start, uint32_t duration, int delta, int) {
    Append<ColorDrawEffectObject>(m_Normal, start, duration, delta);
}
void DrawEffect::ColorPersistent(uint32_t start, uint32_t duration, int delta, int) {
    Append<ColorDrawEffectObject>(m_Persistent, start, duration, delta);
}
void DrawEffect::Loop(uint32_t start, uint32_t count, const DrawEffect& child) {
    Append<LoopDrawEffectObject>(m_Normal, start, count, child.m_Normal);
}
void DrawEffect::LoopPersistent(uint32_t start, const DrawEffect& child) {
    Append<PersistentLoopDrawEffectObject>(m_Persistent, start, child.m_Normal);
}
