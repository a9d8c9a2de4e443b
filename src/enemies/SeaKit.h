// What the sea creatures' files share: their creator rows (the enemy row plus the collision and
// drawing flags they change), the own fall speed of the fish, the facing along the swimming
// angle and the frame stepping of the fish sheets.
#pragma once

#include <algorithm>
#include <cmath>

#include "enemies/EnemyKit.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"

namespace seakit {

struct stSeaRow {
    enemykit::stEnemyRow enemy;
    uint8_t bounceAtEdges = 1;
    uint8_t reflectAtEdges = 0;
    uint8_t stayInMap = 1;
    uint8_t passThroughTops = 0;
    uint8_t solidTop = 0;
    uint8_t usesPlatforms = 1;
    int activeMargin = 0;
    int16_t firstFrame = 0;
    int vanishStyle = 0;
    int deathSound = 0;
};

inline void ApplySeaRow(cEnemyObjectBase& o, const stSeaRow& r) {
    enemykit::ApplyRow(o, r.enemy);
    o.m_BounceAtEdges = r.bounceAtEdges;
    o.m_ReflectAtEdges = r.reflectAtEdges;
    o.m_StayInMap = r.stayInMap;
    o.m_PassThroughTops = r.passThroughTops;
    o.m_SolidTop = r.solidTop;
    o.m_UsesPlatforms = r.usesPlatforms;
    o.m_ActiveMargin = r.activeMargin;
    o.m_AnimFrame = r.firstFrame;
    o.m_VanishStyle = r.vanishStyle;
    o.m_DeathSound = r.deathSound;
}

// The fish's own fall speed.
inline float& FallSpeed(cEnemyObjectBase& o) { return o.m_MapFloat[3]; }

// Sinks by `accel` a frame, at most 10 px a frame.
inline void Sink(cEnemyObjectBase& o, float accel) {
    FallSpeed(o) = std::min(FallSpeed(o) + accel, 10.0f);
    o.m_Y += FallSpeed(o);
}

inline float SinOf(float angle) { return objmath::Sin(objmath::AngleIndex(angle)); }
inline float CosOf(float angle) { return objmath::Cos(objmath::AngleIndex(angle)); }

// 2 while the motion along the angle points right, else 3.
inline void FaceAlongPath(cEnemyObjectBase& o) { o.m_Facing = CosOf(o.m_ParamA) * o.m_Vx > 0.0f ? 2 : 3; }

// Frames first..last, one more whenever the animation counter is a multiple of 7; a frame
// outside the range restarts at its first.
inline void StepFrames(cEnemyObjectBase& o, int first, int last) {
    if (o.m_AnimTimer % 7 == 0) ++o.m_AnimFrame;
    if (o.m_AnimFrame < first || o.m_AnimFrame > last) o.m_AnimFrame = static_cast<int16_t>(first);
}

// A w x h rectangle of the crabs' and swordfish' sheet from (srcX, srcY), drawn with its
// top-left corner at the previous position less (dx, dy).
inline void DrawSheetRect(cEnemyObjectBase& o, float srcX, float srcY, float w, float h, float dx, float dy) {
    o.m_SrcRect[0] = srcX;
    o.m_SrcRect[1] = srcY;
    o.m_SrcRect[2] = w;
    o.m_SrcRect[3] = h;
    o.m_DstRect[0] = o.m_PrevX - dx - g_Camera.m_X;
    o.m_DstRect[1] = o.m_PrevY - dy - g_Camera.m_Y;
    o.m_DstRect[2] = w;
    o.m_DstRect[3] = h;
    o.DrawImageRect(SPR_SAKANA_SET);
}

// The heroine when she is the player's (a plain stage record has none of her jump or box).
inline cPlayer* Heroine() { return dynamic_cast<cPlayer*>(&PlayerBase()); }

}  // namespace seakit
