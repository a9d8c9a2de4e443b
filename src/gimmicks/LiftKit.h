// What the lifts share: their creation defaults as data rows, the rider tests their Hit runs,
// the lift sound, and the walk over the stage objects a lift carries.
#pragma once

#include <cmath>

#include "gimmicks/Lifts.h"
#include "gimmicks/PickupKit.h"
#include "player/Player.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"

namespace liftkit {

using pickupkit::Heroine;

// Where every lift but the sideways one is drawn.
constexpr uint16_t PRIORITY_LIFT = 40269;

// The defaults a lift's creator sets besides the ones every lift has.
struct stLiftRow {
    int kind;
    float halfX;
    bool onGrid;
    bool noCollide;
    bool bounceAtEdges;
};

//                                          kind  half  grid   no-collide  bounce at edges
inline constexpr stLiftRow ROW_LIFT_SAYUU{20, 60.0f, false, false, true};
inline constexpr stLiftRow ROW_FALL_LIFT{21, 60.0f, true, true, true};
inline constexpr stLiftRow ROW_JOUGE_LIFT{22, 60.0f, false, true, true};
inline constexpr stLiftRow ROW_KAITEN_LIFT{23, 90.0f, true, true, false};
// Kept: the rail lift reports the circling lift's kind code, and scans by kind rely on it.
inline constexpr stLiftRow ROW_LINE_LIFT{23, 60.0f, false, true, false};
inline constexpr stLiftRow ROW_TENBIN_LIFT{25, 60.0f, true, true, true};
inline constexpr stLiftRow ROW_HURIKO_LIFT{35, 90.0f, true, true, false};

// Stand-on-top, always active, half height 20, radius 20, HP 1, harmless, then the row.
void ApplyLiftRow(cLiftBase& lift, const stLiftRow& row);

// The defaults of a rail piece: drawn only, neither solid nor carried, on the grid, always
// active (a start piece must see its first draw before any lift looks for it).
void ApplyRailPieceDefaults(cEnemyObjectBase& piece, int kind);

// The lift's box and hers overlap horizontally (strictly).
inline bool OverHeroine(const cEnemyObjectBase& lift) {
    const cPlayer& p = Heroine();
    return lift.m_BoxRight > p.m_Box.m_Left && p.m_Box.m_Right > lift.m_BoxLeft;
}

// Her feet within the lift's top +/- margin.
inline bool FeetWithin(const cEnemyObjectBase& lift, float margin) {
    return std::fabs(Heroine().m_Box.m_Bottom - lift.m_BoxTop) <= margin;
}

// She is not moving away from the lift's top (vy >= 0, under reversed gravity vy <= 0).
inline bool NotLeaving() { return static_cast<float>(g_GravitySign) * Heroine().m_Vy >= 0.0f; }

// The rider test of the lifts that follow a moving top: overlapping horizontally, her feet
// within the lift's top +/- (step + slack) under normal gravity and +/- step under reversed
// gravity, and not moving away.
inline bool RidesNear(const cEnemyObjectBase& lift, float step, float slack) {
    const float margin = g_GravitySign == 1 ? step + slack : step;
    return OverHeroine(lift) && FeetWithin(lift, margin) && NotLeaving();
}

// The lift sound plays every time it is asked for.
void PlayLiftOn();

// What a lift adds to her or the camera: half of it during slow motion.
inline float SlowHalved(float v) { return g_SlowFrames > 0 ? v * 0.5f : v; }

// Calls visit(o) for every stage object a lift may carry: not the lift, neither on the grid
// nor without collision (nor passing through tops, when asked), overlapping it horizontally.
template <class Visit>
void ForEachObjectOver(const cEnemyObjectBase& lift, bool skipPassThroughTops, Visit visit) {
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *slot;
        if (&o == &lift || o.m_OnGrid || o.m_NoCollide) continue;
        if (skipPassThroughTops && o.m_PassThroughTops) continue;
        if (!(lift.m_BoxRight > o.m_BoxLeft && o.m_BoxRight > lift.m_BoxLeft)) continue;
        visit(o);
    }
}

// An object's feet on a lift's top that carries it: within top - 8 .. top + 3 (the band a
// lift moving down still holds its riders in) or top +/- 8 (moving sideways or up).
inline bool StandsOnTopLoose(const cEnemyObjectBase& o, float top) { return std::fabs(o.m_BoxBottom - top) <= 8.0f; }
inline bool StandsOnTopSinking(const cEnemyObjectBase& o, float top) {
    return o.m_BoxBottom >= top - 8.0f && o.m_BoxBottom <= top + 3.0f;
}

}  // namespace liftkit
