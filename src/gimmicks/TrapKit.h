// What the traps share: the deadly hit, the keypad facings, the spike contact rules, and how a
// destroyed block or tile leaves the stage and the occupancy grid.
#pragma once

#include "player/Player.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"

namespace trapkit {

enum eKeypad : int { KEY_DOWN = 2, KEY_LEFT = 4, KEY_RIGHT = 6, KEY_UP = 8 };

constexpr uint16_t PRIORITY_TRAP = 39767;
constexpr uint16_t PRIORITY_TRAP_BACK = 40267;

// What a deadly hazard does. In easy mode: the hurt burst (when asked and she is not
// invincible), `easyDamage` and the return flight. Otherwise the hurt burst when she is not
// invincible, the after-hit invincibility cleared, and `damage`.
struct stDeadlyHit {
    int easyDamage;
    bool easyBurst;
    int damage;
};
void DeadlyHit(cPlayer& p, const stDeadlyHit& hit);

// The hurt burst, only while her after-hit invincibility is over.
void BurstUnlessInvincible(cPlayer& p);

// Her box's extent along y in world terms (smaller, larger), whatever the gravity.
float LowY(float a, float b);
float HighY(float a, float b);

// Which edge of the spike a facing-2 or facing-8 spike meets her with, the window (relative to
// that edge) her matching edge must lie in, her vertical speed and the extra conditions. Her
// bottom meets the box's top, or her top its bottom (both in gravity terms).
struct stVerticalRule {
    bool herBottomOnTop;
    float lo, hi;
    bool falling;    // vy >= 0, else vy <= 0
    bool ballCounts; // the ball magic in her active slot counts whatever her speed
    bool onGround;   // she must stand on ground
};
// The rules of one kind of spike: [0] facing 8, [1] facing 2; each for gravity down, then up.
struct stSpikeRules {
    stVerticalRule vertical[2][2];
};

// Whether she touches a spike of this facing with this box (top and bottom in gravity terms).
bool SpikeTouches(const cPlayer& p, int facing, float top, float left, float right, float bottom,
                  const stSpikeRules& rules);

// A turn of a draw angle, kept within one turn either way.
inline int Turn(int angle, int step) { return (angle % 65536 + step % 65536) % 65536; }

// A destroyed tile: gone from collision at once (so a shape refresh sees the gap), its grid
// cells freed, and dropped from the list by the purge.
void RemoveTile(cMapHitObjectBase& t);

// A destroyed object's own grid cell freed when it had marked one solid or stand-on-top.
void FreeObjectCell(const cEnemyObjectBase& o);

}  // namespace trapkit
