#include "adv/DrawFunctionLayer.h"

#include <algorithm>

void DrawFunctionLayer::Insert(int priority, std::shared_ptr<IDrawObject> object) {
    if (!object) return;
    for (const auto& e : m_Entries)
        if (e.m_Object == object) return;
    auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), priority,
                               [](int p, const stEntry& e) { return p < e.m_Priority; });
    m_Entries.insert(at, {priority, std::move(object)});
}

void DrawFunctionLayer::InsertOrMove(int priority, std::shared_ptr<IDrawObject> object) {
    for (auto& e : m_Entries) {
        if (e.m_Object != object) continue;
        if (e.m_Priority == priority) return;
        Remove(object.get());
        break;
    }
    Insert(priority, std::move(object));
}

void DrawFunctionLayer::Remove(const IDrawObject* object) {
    std::erase_if(m_Entries, [object](const stEntry& e) { return e.m_Object.get() == object; });
}

void DrawFunctionLayer::RemovePriority(int priority) {
    std::erase_if(m_Entries, [priority](const stEntry& e) { return e.m_Priority == priority; });
}

void DrawFunctionLayer::StepAll(bool jump) {
    std::erase_if(m_Entries, [](const stEntry& e) { return e.m_Object->m_Deleted; });
    // A copy: a step may not change the list, but an object's callback might.
    const auto entries = m_Entries;
    for (const auto& e : entries) e.m_Object->Step(jump);
}

void DrawFunctionLayer::DrawAll() {
    if (!m_Draw || !m_Font) return;
    for (const auto& e : m_Entries) {
        if (e.m_Object->m_Deleted || m_Hidden.count(e.m_Priority)) continue;
        m_Font->BeforeObject();
        e.m_Object->Draw(*m_Draw, *m_Font, e.m_Object->m_Rect, e.m_Priority, e.m_Object->m_Colour,
                         e.m_Object->m_Angle);
        m_Font->AfterObject();
    }
}
