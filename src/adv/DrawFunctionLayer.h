// The scene's draw list: draw objects by priority (equal priorities in insertion order, an
// object listed once), with priorities that can be hidden as a band. Drawing walks the list
// in order and only queues requests; a smaller priority ends up in front.
#pragma once

#include <boost/multi_index/identity.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include <memory>
#include <unordered_set>

#include "adv/AdvAllocator.h"
#include "adv/DrawObject.h"
#include "adv/PhysicalLayer.h"

class DrawFunctionLayer {
public:
    DrawFunctionLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font)
        : m_Draw(std::move(draw)), m_Font(std::move(font)) {}

    // An object already listed keeps its priority and place.
    void Insert(int priority, std::shared_ptr<IDrawObject> object);
    // An object already listed takes the new priority: it stays where it is while that is
    // still in order, else it goes after the entries already there.
    void InsertOrMove(int priority, std::shared_ptr<IDrawObject> object);
    void Remove(const IDrawObject* object);
    void RemovePriority(int priority);
    void Clear() { m_Entries.clear(); }
    void HidePriority(int p) { m_Hidden.insert(p); }
    void ShowPriority(int p) { m_Hidden.erase(p); }
    // Erases deleted objects and steps the others, in drawing order.
    void StepAll(bool jump);
    void DrawAll();

    struct stEntry {
        int m_Priority;
        std::shared_ptr<IDrawObject> m_Object;
        const IDrawObject* Identity() const { return m_Object.get(); }
    };
    struct ByPriority {};
    struct ByObject {};
    using Entries = boost::multi_index_container<
        stEntry,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<ByPriority>,
                                                   boost::multi_index::member<stEntry, int, &stEntry::m_Priority>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByObject>,
                boost::multi_index::const_mem_fun<stEntry, const IDrawObject*, &stEntry::Identity>>>,
        ADV_allocator<stEntry>>;
    // In drawing order.
    const Entries::index<ByPriority>::type& InOrder() const { return m_Entries.get<ByPriority>(); }
    // The priority an object is listed under; false when it is not listed.
    bool FindPriority(const IDrawObject* object, int& priority) const;
    size_t Size() const { return m_Entries.size(); }
    // The font back-end text is laid out and drawn with.
    IFontPhysicalLayer* Font() const { return m_Font.get(); }

private:
    std::shared_ptr<IDrawPhysicalLayer> m_Draw;
    std::shared_ptr<IFontPhysicalLayer> m_Font;
    Entries m_Entries;
    std::unordered_set<int> m_Hidden;
};
