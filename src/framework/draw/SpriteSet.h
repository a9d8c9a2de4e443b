// Sprite sets: a loaded image or sheet, one image handle per frame, in one global table.
#pragma once

#include <memory>
#include <vector>

class CSpriteSet {
public:
    std::vector<int> m_Handles;
    std::vector<int> m_SubHandles;
};

// Owned here, so a program that ends before its shutdown leaves nothing behind.
extern std::vector<std::unique_ptr<CSpriteSet>> g_SpriteSets;

constexpr int SPRITE_SET_COUNT = 280;
constexpr int SPRITE_SET_IDS = 266;

void CreateSpriteSets(int count);
void ReleaseSpriteSet(int set);
// Releases every set, frees the sets and empties the table.
void DestroySpriteSets();
