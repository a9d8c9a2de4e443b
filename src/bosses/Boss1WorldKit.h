// What Marin's patterns share: the objects she makes, her voice lines, the arena's water and
// the fallers that bounce off her.
#pragma once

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
