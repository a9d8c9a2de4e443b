// What the shot's own files share: the heroine the shots follow, effects with the usual
// defaults, and the walk over the tiles near a shot.
#pragma once

#include <cstdint>
#include <vector>

#include "player/Player.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/CharacterManager.h"

namespace shot_detail {

// The heroine the stage runs: the installed one when it is a cPlayer, else g_Player.
inline cPlayer& Heroine() {
    if (auto* p = dynamic_cast<cPlayer*>(&PlayerBase())) return *p;
    return g_Player;
}

// U[a, b], and a random angle 0-65536.
inline int Uniform(int a, int b) { return a + objmath::RandomMod(b - a + 1); }
inline int RandomAngle() { return objmath::RandomMod(65537); }

inline void Effect(float x, float y, int kind, float value, int angle, int intValue, int alpha = 255,
                   int alphaStep = 0, float scale = 1.0f, float value2 = 0.0f, int life = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

// Calls visit(tile) for every tile whose box may meet [lo, hi] x [top, bottom] on the screen, in
// list order. The manager's column index is rebuilt by each hit pass; when it describes another
// list (tiles were purged since) it is rebuilt here, and without it every tile is visited.
template <typename Visit>
void ForTilesNear(float lo, float hi, float top, float bottom, Visit&& visit) {
    CharacterManager& cm = g_CharacterManager;
    // The manager's buffer, taken for the walk so a nested walk finds it empty and safe.
    std::vector<uint32_t> candidates;
    candidates.swap(cm.m_TileCandidates);
    bool indexed = false;
    if (cm.m_UseTileColumns) {
        indexed = cm.m_TileColumns.Candidates(cm.m_Tiles, lo, hi, top, bottom, candidates);
        if (!indexed) {
            cm.m_TileColumns.Build(cm.m_Tiles);
            indexed = cm.m_TileColumns.Candidates(cm.m_Tiles, lo, hi, top, bottom, candidates);
        }
    }
    if (indexed) {
        for (uint32_t i : candidates) visit(*cm.m_Tiles[i]);
    } else {
        for (size_t i = 0; i < cm.m_Tiles.size(); ++i) visit(*cm.m_Tiles[i]);
    }
    candidates.swap(cm.m_TileCandidates);
}

}  // namespace shot_detail
