// What both Aquas share, the world-2 boss and the world-3 partner: the bursts of her stomps,
// crashes and dashes, her shock waves and lob fans, and her poses.
#pragma once

#include "stagecore/EnemyObjectBase.h"

namespace aquakit {

// Dust and spray around her feet after a stomp.
void StompBurst(const cEnemyObjectBase& b, int pairs);
// Smoke and spray all round when a dash ends against a wall.
void CrashBurst(const cEnemyObjectBase& b);
// Every third frame of a dash, a puff behind her; the double dash's is smaller and wider.
void DashTrail(const cEnemyObjectBase& b, bool wide);
// Two shock waves from 40 px either side of her, running inwards at speed s.
void ShockWaves(const cEnemyObjectBase& b, float s);
// n lobs from 50 px above her, upwards within a spread of 10000, at speed f x spread + 8.
void LobFan(const cEnemyObjectBase& b, int n, float spread);

// The picture of an animation id: its sprite set, how many frames the draw cycles through (0:
// the pattern sets the frame) and its draw offset. The world-3 partner stands 4 px higher.
struct stPose {
    int set;
    int frames;
    float dx, dy;
};
stPose PoseOf(int id, int frame);
// Her sprite for her animation id (m_Facing): cycling poses advance a frame every 8th count of
// m_AnimTimer; the standing pose is drawn `standLift` px higher.
void DrawPose(cEnemyObjectBase& b, float standLift);

}  // namespace aquakit
