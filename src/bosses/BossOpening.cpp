#include "bosses/BossOpening.h"

#include <cmath>

#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"

namespace {
// Whether the cell `step` px below her feet (in the gravity's direction) is solid or a top.
bool GroundBelow(const cPlayer& p, float step) {
    const float g = static_cast<float>(g_GravitySign);
    const float feet = p.m_Y + g * (static_cast<float>(p.m_HalfH) + step);
    const int col = static_cast<int>(std::floor(p.m_X / 40.0f));
    const int row = static_cast<int>(std::floor(feet / 40.0f));
    return g_OccupancyGrid.At(col, row) != 0;
}
}  // namespace

namespace bossopening {

bool InAppearanceWindow(const cEnemyObjectBase& b) {
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    return b.m_PrevX >= camX - 120.0f && b.m_PrevX < camX + 1280.0f && b.m_PrevY >= camY - b.m_HalfH - 120.0f &&
           b.m_PrevY < camY + 840.0f + b.m_HalfH;
}

void StepHeldHeroine(cPlayer& her) {
    her.m_X += 2.0f;
    // Mended: her own move, and with it her collision, is off while she is held, so the 2 px
    // downward step of every opening frame took her into the floor, where the fight's first
    // frame crushed her. She steps down only while the ground below her feet is open.
    if (!GroundBelow(her, 2.0f)) her.m_Y += 2.0f;
    her.UpdateHitBox();
}

}  // namespace bossopening
