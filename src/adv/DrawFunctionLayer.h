// The scene's draw list: draw objects by priority (equal priorities in insertion order, an
// object listed once), with priorities that can be hidden as a band.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "adv/DrawObject.h"
#include "adv/PhysicalLayer.h"

class DrawFunctionLayer {
public:
    DrawFunctionLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font)
        : m_Draw(std::move(draw)), m_Font(std::move(font)) {}

    // An object already listed keeps its place.
    void Insert(int priority, std::shared_ptr<IDrawObject> object);
    void InsertOrMove(int priority, std::shared_ptr<IDrawObject> object);
    void Remove(const IDrawObject* object);
    void RemovePriority(int priority);
    void Clear() { m_Entries.clear(); }
    void HidePriority(int p) { m_Hidden.insert(p); }
    void ShowPriority(int p) { m_Hidden.erase(p); }
    // Erases deleted objects, steps the others.
    void StepAll(bool jump);
    void DrawAll();

    struct stEntry {
        int m_Priority;
        std::shared_ptr<IDrawObject> m_Object;
    };
    const std::vector<stEntry>& Entries() const { return m_Entries; }

private:
    std::shared_ptr<IDrawPhysicalLayer> m_Draw;
    std::shared_ptr<IFontPhysicalLayer> m_Font;
    std::vector<stEntry> m_Entries;  // by priority, stable
    std::unordered_set<int> m_Hidden;
};
