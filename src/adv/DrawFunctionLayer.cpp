/*
 * Keeps the scene's draw objects in a container with two indexes. One index is ordered by priority
 * and is used for stepping and drawing. The other is keyed by the object's pointer and is used for
 * lookup, moving and removal. Stepping erases deleted entries and steps the rest. Drawing only
 * skips deleted entries and hidden priorities, and brackets each object between the font
 * back-end's before and after calls.
 */
#include "adv/DrawFunctionLayer.h"

#include <vector>

void DrawFunctionLayer::Insert(int priority, std::shared_ptr<IDrawObject> object) {
    if (!object) return;
    // The unique ByObject index refuses a second entry for the same pointer, so the insert
    // silently does nothing when the object is already listed.
    m_Entries.insert(stEntry{priority, std::move(object)});
}

void DrawFunctionLayer::InsertOrMove(int priority, std::shared_ptr<IDrawObject> object) {
    if (!object) return;
    auto& byObject = m_Entries.get<ByObject>();
    auto it = byObject.find(object.get());
    if (it == byObject.end()) {
        Insert(priority, std::move(object));
        return;
    }
    // Changing the priority through modify lets the container re-sort the priority index; the
    // elements are const, so writing the key any other way would leave that index out of order.
    byObject.modify(it, [priority](stEntry& e) { e.m_Priority = priority; });
}

void DrawFunctionLayer::Remove(const IDrawObject* object) { m_Entries.get<ByObject>().erase(object); }

// Erasing by key removes every entry listed under that priority, not just the first.
void DrawFunctionLayer::RemovePriority(int priority) { m_Entries.get<ByPriority>().erase(priority); }

bool DrawFunctionLayer::FindPriority(const IDrawObject* object, int& priority) const {
    const auto& byObject = m_Entries.get<ByObject>();
    auto it = byObject.find(object);
    if (it == byObject.end()) return false;
    priority = it->m_Priority;
    return true;
}

void DrawFunctionLayer::StepAll(bool jump) {
    auto& order = m_Entries.get<ByPriority>();
    // The objects first: a step never changes the list, but holding them keeps the walk safe
    // should an object's own code ever do.
    std::vector<std::shared_ptr<IDrawObject>> live;
    live.reserve(order.size());
    for (auto it = order.begin(); it != order.end();) {
        // Deleted objects leave the list only here; DrawAll merely skips them until the next step.
        if (it->m_Object->m_Deleted) {
            it = order.erase(it);
        } else {
            live.push_back(it->m_Object);
            ++it;
        }
    }
    // Stepping runs after the erasing walk, so nothing a step does can invalidate the iterator
    // used for erasing.
    for (auto& object : live) object->Step(jump);
}

void DrawFunctionLayer::DrawAll() {
    // Without either back-end the whole draw is skipped and nothing is queued.
    if (!m_Draw || !m_Font) return;
    for (const auto& e : m_Entries.get<ByPriority>()) {
        if (e.m_Object->m_Deleted || m_Hidden.count(e.m_Priority)) continue;
        m_Font->BeforeObject();
        e.m_Object->Draw(*m_Draw, *m_Font, e.m_Object->m_Rect, e.m_Priority, e.m_Object->m_Colour,
                         e.m_Object->m_Angle);
        m_Font->AfterObject();
        m_Font->AfterObject2();
    }
}
