// What the gimmick tests share: counting running effects, and sprite sets with stand-in
// frames so that draws reach the queue.
#pragma once

#include <array>
#include <initializer_list>

#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"

namespace gimmickkit {

inline int CountEffects(int kind) {
    int n = 0;
    for (auto& e : g_CharacterManager.m_Effects) n += e->m_Active && e->m_Kind == kind;
    return n;
}

inline std::array<stSpriteFrame, 16> g_Frames{};
inline const char16_t* const g_Images[] = {u"sheet.png"};
inline const stSpriteSheetDef g_Sheet{"test", g_Frames, g_Images};

// Every set made; the listed ones get sixteen frames (stand-in handles the cache does not hold)
// of a sheet table.
inline void MakeSpriteSets(std::initializer_list<int> slots) {
    CreateSpriteSets(SPRITE_SET_COUNT);
    for (int slot : slots) {
        CSpriteSet& s = *g_SpriteSets[slot];
        for (size_t f = 0; f < g_Frames.size(); ++f) s.m_Frames.push_back(cSetImage::Cached(1));
        s.m_SheetDef = &g_Sheet;
    }
}

inline void DropSpriteSets() {
    for (auto& s : g_SpriteSets) s->m_Frames.clear();
    DestroySpriteSets();
}

}  // namespace gimmickkit
