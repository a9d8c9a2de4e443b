#include "framework/draw/SpriteSet.h"

#include <cstddef>

std::vector<std::unique_ptr<CSpriteSet>> g_SpriteSets;

void CreateSpriteSets(int count) {
    for (int i = static_cast<int>(g_SpriteSets.size()); i < count; ++i) g_SpriteSets.push_back(std::make_unique<CSpriteSet>());
}

void ReleaseSpriteSet(int set) {
    if (set < 0 || set >= static_cast<int>(g_SpriteSets.size())) return;
    g_SpriteSets[set]->m_Handles.clear();
    g_SpriteSets[set]->m_SubHandles.clear();
}

void DestroySpriteSets() {
    for (size_t i = 0; i < g_SpriteSets.size(); ++i) ReleaseSpriteSet(static_cast<int>(i));
    g_SpriteSets.clear();
}
