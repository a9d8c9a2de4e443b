// The robed wizards' walk-then-cast rhythm, shared by the small and the large wizards: one row
// of data per class and mode (facing rules, flash, action frames, end and rest, the spell and
// its arguments) read by one cycle, and the spells as small functions.
#pragma once

#include <cstdint>

#include "stagecore/EnemyObjectBase.h"

namespace wizard {

// How the walking pose faces.
enum eWalkFacing : uint8_t {
    WALK_START,          // by the walk while m_Timer <= 1, toward the heroine when m_Vx is 0
    WALK_EVERY,          // by the walk every frame (left when m_Vx <= 0)
    WALK_WHEN_MOVING,    // by the walk every frame, kept while m_Vx is 0
};

// How the casting pose (10 right, 11 left) faces.
enum eCastFacing : uint8_t {
    CAST_WALK_OR_HEROINE,  // by the walk; toward the heroine when m_Vx is 0
    CAST_HEROINE,          // toward the heroine every frame
    CAST_HEROINE_AT_30,    // by the walk; toward the heroine at frame 30 when m_Vx is 0
    CAST_WALK,             // by the walk (left when m_Vx <= 0), no heroine rule
};

// Where a spell's shot or object starts and which way it goes.
enum eFrom : uint8_t {
    FROM_SELF,  // (x -/+ dx by facing, previous y + dy)
    FROM_SKY,   // (x -/+ dx by facing, view top + dy)
};
enum eAim : uint8_t {
    AIM_FACING,  // 32768 facing left, 0 facing right
    AIM_HEROINE,
    AIM_FIXED,   // `angle`
    AIM_STAR,    // `angle` + a random 0..4000
    AIM_SENSE,   // a crawling shot's rotation sense: 1 facing left, 0 facing right
};

struct stCastShot {
    int move = 0;
    int look = 0;
    float speed = 0.0f;
    eFrom from = FROM_SELF;
    float dx = 0.0f, dy = 4.0f;
    eAim aim = AIM_FACING;
    float angle = 0.0f;
    float step = 0.0f;
    float lifetime = 0.0f;
    uint8_t speedByFacing = 0;  // -speed facing left
};

// An object's m_ParamA: by facing (32768 / 0), the fixed value, or the value times the gravity sign.
enum eParamA : uint8_t { PARAM_BY_FACING, PARAM_FIXED, PARAM_BY_GRAVITY };

// An object a spell spawns (active at once): mode, speed (signed by facing when asked), m_ParamA.
struct stCastObject {
    int id = 0;
    float dx = 0.0f, dy = 0.0f;
    int mode = 0;
    float speed = 0.0f;
    uint8_t speedByFacing = 0;
    eParamA paramRule = PARAM_BY_FACING;
    float paramA = 0.0f;
};

struct stCastRow;
using SpellFn = void (*)(cEnemyObjectBase& w, const stCastRow& row);

enum eGate : uint8_t {
    GATE_NONE,
    GATE_ACTION,             // the actions happen only while IsInView(120)
    GATE_FLASH_AND_ACTION,   // the flash too
};

constexpr int NO_SOUND = -1;

struct stCastRow {
    int kind = 0;
    int mode = -1;  // -1: every mode without a row of its own
    eWalkFacing walk = WALK_START;
    eCastFacing cast = CAST_WALK_OR_HEROINE;
    int flash[2] = {};         // flash frames, 0 none
    int at[6] = {};            // action frames, 0 none
    int atInWater[6] = {};     // used instead of `at` while in water (first 0: none)
    int end = 0;               // 0: the cast never ends
    int rest = 0;              // frames of state 2 after the end, 0: straight back to the walk
    SpellFn spell = nullptr;   // null: the actions only play the sound
    int sound = NO_SOUND;      // played at each action after the spell
    stCastShot shot = {};
    stCastObject object = {};
    eGate gate = GATE_NONE;
    uint8_t castResetsAnim = 0;  // entering the cast also zeroes m_AnimTimer and m_AnimFrame
    uint8_t endResetsAnim = 0;   // 1: the end zeroes m_AnimTimer; 2: m_AnimFrame too
    uint8_t sinks = 0;           // MoveFall while casting
    uint8_t marksTarget = 0;     // frame 1 remembers and marks the heroine's position
};

// The row for a class and mode: the mode's own, else the class's catch-all, else null.
const stCastRow* FindRow(const stCastRow* rows, int count, int kind, int mode);

// One frame of the cycle: walk (state 0), cast (state 1), rest (state 2).
void RunCycle(cEnemyObjectBase& w, const stCastRow& row);

// The casting pose from the rule (10 right, 11 left).
void FaceCast(cEnemyObjectBase& w, eCastFacing rule);

// The wizard frames: walking poses 0-3 by m_AnimTimer / 10, casting poses m_AnimTimer / 6 + 4
// up to 5; other poses keep the frame.
void WizardFrame(cEnemyObjectBase& w);

// Spells.
void SpellShot(cEnemyObjectBase& w, const stCastRow& row);
void SpellFireShot(cEnemyObjectBase& w, const stCastRow& row);
void SpellThunderbolt(cEnemyObjectBase& w, const stCastRow& row);
void SpellSpark(cEnemyObjectBase& w, const stCastRow& row);
void SpellLobs(cEnemyObjectBase& w, const stCastRow& row);
void SpellObject(cEnemyObjectBase& w, const stCastRow& row);
void SpellRisingGust(cEnemyObjectBase& w, const stCastRow& row);

// Fires `s` from the wizard (the shared part of the shot spells).
void FireCastShot(cEnemyObjectBase& w, const stCastShot& s);

}  // namespace wizard
