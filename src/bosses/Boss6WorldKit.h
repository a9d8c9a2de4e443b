// What the last boss's pattern groups share on top of the class's own helpers (Boss6World.h):
// her animation ids and scratch values, the wind-up pose toward the heroine, the view edges her
// spawns are placed by and the rows of wind walls.
#pragma once

#include "bosses/Boss6World.h"
#include "enemies/EnemyKit.h"
#include "player/Player.h"
#include "stagecore/StageScene.h"

namespace coelapat {

// Her animation ids; bit 0 set = facing left.
constexpr int ID_STAND = 0, ID_MOVE = 2, ID_CAST = 4, ID_WINDUP = 6, ID_CHANNEL = 8, ID_SLASH = 10;

// Her whole-number scratch values (m_UserInt).
constexpr int WORK_BURSTS = 0;     // bursts done
constexpr int WORK_AIM_ANGLE = 1;  // the running bubble angle

// The wind-up pose toward the heroine (her decoy counts).
inline void WindUpTowardHeroine(cEnemyObjectBase& b) {
    b.m_Facing = b.IsPlayerLeft(0) ? ID_WINDUP + 1 : ID_WINDUP;
}
// Whether she stands right of the boss or level with it, by both previous positions.
inline bool HerSideOrLevel(const cEnemyObjectBase& b) { return b.m_PrevX <= coela::Heroine().m_PrevX; }
inline void Stand(cEnemyObjectBase& b) { b.m_Facing &= 1; }
inline void Flash(cEnemyObjectBase& b, int v) { b.SetTint(v, v, v); }
inline void Stop(cEnemyObjectBase& b) { b.m_Vx = b.m_Vy = 0.0f; }
inline bool MirroredPose(const cEnemyObjectBase& b) { return (b.m_Facing & 1) != 0; }

inline float ViewLeft() { return g_StageScene.m_View[0]; }
inline float ViewRight() { return g_StageScene.m_View[1]; }
inline float ViewTop() { return g_StageScene.m_View[2]; }

using enemykit::SpawnActive;

constexpr int TYPE_WIND = 406;

// A wall of `count` winds 50 px apart, the first at y `firstY` and each next one higher, all from
// the left view edge moving right or all from the right edge moving left; mode 1, `life` frames.
inline void WindWall(bool fromLeft, float firstY, int count, float speed, float life) {
    const float x = fromLeft ? ViewLeft() : ViewRight();
    const float angle = fromLeft ? 0.0f : 32768.0f;
    for (int i = 0; i < count; ++i)
        SpawnActive(TYPE_WIND, x, firstY - 50.0f * static_cast<float>(i), 1, speed, angle, life);
}

// The close-range slash (pattern 1-8); `variant` is the unbound pattern 2-7's form of it.
void SlashPattern(Boss_6World& b, bool variant);

}  // namespace coelapat
