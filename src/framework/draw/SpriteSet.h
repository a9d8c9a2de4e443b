// Sprite sets: a loaded image or sheet, one image handle per frame, in one global table.
#pragma once

#include <vector>

class CSpriteSet {
public:
    std::vector<int> m_Handles;
    std::vector<int> m_SubHandles;
};

extern std::vector<CSpriteSet*> g_SpriteSets;

constexpr int SPRITE_SET_COUNT = 280;
constexpr int SPRITE_SET_IDS = 266;

void CreateSpriteSets(int count);
void ReleaseSpriteSet(int set);
// Releases every set, frees the sets and empties the table.
void DestroySpriteSets();
