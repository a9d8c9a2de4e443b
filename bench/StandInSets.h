// Stand-in frames for the sprite sets a benchmark draws from, so every draw queues its request
// without any image data.
#pragma once

#include <array>
#include <initializer_list>

#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"

namespace benchsets {

inline std::array<stSpriteFrame, 8> g_Frames{};
inline const char16_t* const g_Images[] = {u"sheet.png"};
inline const stSpriteSheetDef g_Sheet{"bench", g_Frames, g_Images};

// Sets cut into frames by a stand-in sheet, and sets of one whole image.
inline void GiveFrames(std::initializer_list<int> sheeted, std::initializer_list<int> whole) {
    CreateSpriteSets(SPRITE_SET_COUNT);
    for (int slot : sheeted) {
        CSpriteSet& set = *g_SpriteSets[slot];
        for (size_t f = 0; f < g_Frames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
        set.m_SheetDef = &g_Sheet;
    }
    for (int slot : whole) g_SpriteSets[slot]->m_Frames.push_back(cSetImage::Cached(1));
}

// Every set cut into frames by the stand-in sheet: for scenes whose objects draw from many sets.
inline void GiveFramesToEverySet() {
    CreateSpriteSets(SPRITE_SET_COUNT);
    for (auto& set : g_SpriteSets) {
        for (size_t f = 0; f < g_Frames.size(); ++f) set->m_Frames.push_back(cSetImage::Cached(1));
        set->m_SheetDef = &g_Sheet;
    }
}

inline void TakeFramesBack() {
    for (auto& s : g_SpriteSets) s->m_Frames.clear();
    DestroySpriteSets();
}

}  // namespace benchsets
