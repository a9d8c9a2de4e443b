// What Marin's patterns share: the objects she makes, her voice lines, the arena's water and
// the fallers that bounce off her.
#pragma once

#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"

namespace marinkit {

constexpr int TYPE_NORMAL_KURAGE = 1;
constexpr int TYPE_WATER = 12;
constexpr int TYPE_TOGE_MOVE = 37;
constexpr int TYPE_NORMAL_YADOKARI = 100;
constexpr int TYPE_AWA_BIG = 216;
constexpr int TYPE_BULLET_BUBBLE = 506;

// Marin's voice lines as her patterns use them.
enum eMarinVoice : unsigned {
    VOICE_PHASE_BREAK = 2,
    VOICE_BUBBLE = 3,
    VOICE_CALL_JELLY = 5,
    VOICE_SPIKES = 7,
    VOICE_FLOAT = 9,
    VOICE_PARASOL_SHOTS = 13,
    VOICE_RAIN = 14,
    VOICE_DIZZY = 15,  // "ma_act_piyopiyo"
    VOICE_LEAP = 16,
    VOICE_BEATEN = 17,
};

// Marin's poses by animation id / 2 (both Marins draw them): the sprite set (-1: ids 4 and 5
// name no pose and draw nothing), its frames, and the draw offset for the right-facing id (the
// left-facing one mirrors x).
struct stMarinPose {
    int set;
    int frames;
    float offsetX, offsetY;
};
inline constexpr stMarinPose kMarinPoses[] = {
    {SPR_MARIN_2, 6, 0.0f, 0.0f},     // 0, 1 stand
    {SPR_MARIN_1, 6, 0.0f, -3.0f},    // 2, 3 walk
    {-1, 0, 0.0f, 0.0f},              // 4, 5
    {SPR_MARIN_4, 4, 0.0f, -4.0f},    // 6, 7 fall
    {SPR_MARIN_3, 2, 0.0f, -6.0f},    // 8, 9 rise
    {SPR_MARIN_6, 4, 40.0f, 11.0f},   // 10, 11 bubbles
    {SPR_MARIN_5, 4, 20.0f, -10.0f},  // 12, 13 parasol
    {SPR_MARIN_7, 1, 0.0f, 0.0f},     // 14, 15 stunned, beaten or down
};

// An object made active at once with mode 0, the speed and parameter A, the rest 0.
void SpawnObject(int id, float x, float y, float speed, float paramA = 0.0f);
// A pooled lob (movement kind 4, look 8).
void Lob(float x, float y, float speed, float angle);
template <class F>
void ForEachWater(F&& f) {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == TYPE_WATER && o->m_Active) f(*o);
}
// Every active water 2 px up, while it stands less than 700 px above where it started.
void RaiseWater();
// Jellyfish and spikes falling onto the boss are thrown back up and away from her centre.
void BounceFallers(const cEnemyObjectBase& boss);

}  // namespace marinkit
