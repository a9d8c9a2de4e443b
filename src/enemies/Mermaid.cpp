#include "enemies/Mermaid.h"

#include <memory>

#include "enemies/EnemyKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using enemykit::stEnemyRow;

namespace {

// ---- The rows of a cast -------------------------------------------------------------------

enum eAct {
    ACT_FLASH,         // the attack flash
    ACT_FACE,          // the casting facing toward the heroine
    ACT_SHOT,          // an enemy bullet: id = move kind, look
    ACT_OBJECT,        // a spawned object: id = factory id, look = its mode
    ACT_SOUND,         // id = sound id
    ACT_STORE_AIM,     // the aimed angle kept for the following shots
    ACT_BOLT_START,    // the marching thunder starts at the mermaid's x
    ACT_BOLT_STEP,     // and moves 80 px toward the facing
    ACT_RING,          // the red mermaid's ring of ten shots
    ACT_SPIRAL_START,  // the wind blades' first direction and count
    ACT_SPIRAL_STEP,   // the next blade a quarter of a half turn further
};

enum eWhen { WHEN_ALWAYS, WHEN_IN_WATER, WHEN_OUT_OF_WATER, WHEN_SPIRAL_LEFT };

enum ePos {
    POS_AHEAD,          // (x -+ dx, y + dy) from the previous position
    POS_AHEAD_GRAVITY,  // (x -+ dx, y + dy x gravity sign)
    POS_VIEW_TOP,       // (x -+ dx, view top + dy)
    POS_BOLT,           // the bolt's x, 160 px beyond the view's upper edge in gravity terms
};

enum eSpeed {
    SPD_FIXED,
    SPD_BY_FACING,    // -speed facing left, +speed facing right
    SPD_BY_DISTANCE,  // +-(horizontal distance to the heroine / 100 + 2) by facing
};

enum eAngle {
    ANG_FIXED,         // angle
    ANG_BY_FACING,     // 32768 facing left, 0 facing right
    ANG_AIMED,         // toward the heroine + angle
    ANG_RANDOM,        // a random angle
    ANG_STORED,        // the stored aim
    ANG_SPIRAL,        // m_Angle
    ANG_SPREAD,        // angle + a random 0..4000
    ANG_CRAWL_SENSE,   // 1 facing left, 0 facing right (a crawling shot's rotation sense)
    ANG_BOLT,          // 16384 (down) or, under reversed gravity, 49152
    ANG_BY_GRAVITY,    // angle x gravity sign (an object's parameter A)
};

constexpr int UNTIL_END = 100000;

// One action of a cast, done on the frames from..to (to < 0: from alone) that are multiples of
// `every` (with `counted`, every `every` frames counted from `from`). For objects `angle` gives m_ParamA and `step` m_ParamB (times the gravity sign when
// paramBByGravity).
struct stCastAct {
    int from;
    int to = -1;
    int every = 1;
    bool counted = false;
    eAct act = ACT_SHOT;
    eWhen when = WHEN_ALWAYS;
    int id = 0;
    int look = 0;
    ePos pos = POS_AHEAD;
    float dx = 0.0f;
    float dy = 4.0f;  // shots start 4 px below the previous position unless stated
    eSpeed speedFrom = SPD_FIXED;
    float speed = 0.0f;
    eAngle angleFrom = ANG_FIXED;
    float angle = 0.0f;
    float step = 0.0f;
    float lifetime = 0.0f;
    bool paramBByGravity = false;
};

enum eFacing {
    FACE_NONE,            // no facing rule
    FACE_HEROINE,         // toward the heroine
    FACE_BY_VX,           // by m_Vx, toward the heroine when it is 0
    FACE_BY_VX_NONZERO,   // by m_Vx, only when it is not 0
    FACE_CAST_BY_VX,      // casting pose by m_Vx when it is not 0, else walking pose toward her
    FACE_CLASS,           // (a cast) the class's casting rule
};

enum eMotion { MOTION_NONE, MOTION_GRAVITY, MOTION_FALL };

struct stMermaidCast {
    int mode;  // -1: every mode without a row of its own
    eFacing facing;
    int end;
    bool rest;  // ends in the 30-frame rest (state 2) instead of state 0
    const stCastAct* acts;
    int count;
};

struct stMermaidClass {
    stEnemyRow row;
    int sprite;
    int magicByMode[6];  // -1 keeps the creator's kind
    bool clearMagicOnZero;
    int defaultWait;
    eMotion waitMotion, castMotion;
    eFacing idleFacing;  // while m_Timer <= 1 of the wait
    eFacing castFacing;  // every frame of the cast
    bool flashOnEntry;
    bool faceOnEntryWhenStill;  // entering the cast turns her toward the heroine when m_Vx is 0
    const stMermaidCast* casts;
    int castCount;
};

template <size_t N>
constexpr stMermaidCast Cast(int mode, eFacing facing, int end, const stCastAct (&acts)[N], bool rest = false) {
    return {mode, facing, end, rest, acts, static_cast<int>(N)};
}

// ---- Mermaid_Aka: fire, bombs and rings --------------------------------------------------

constexpr stCastAct AKA_0[] = {
    {.from = 19, .act = ACT_FLASH},
    {.from = 40, .id = EBMOVE_STRAIGHT, .look = 40, .speed = 6, .angleFrom = ANG_BY_FACING},
    {.from = 40, .id = EBMOVE_STRAIGHT, .look = 40, .speed = 4, .angleFrom = ANG_BY_FACING},
    {.from = 40, .act = ACT_SOUND, .id = SE_ID_MAGIC_FIRE},
};
constexpr stCastAct AKA_1[] = {
    {.from = 19, .act = ACT_FLASH},
    {.from = 40, .id = EBMOVE_STRAIGHT, .look = 40, .speed = 6, .angleFrom = ANG_AIMED, .angle = -1000},
    {.from = 40, .id = EBMOVE_STRAIGHT, .look = 40, .speed = 6, .angleFrom = ANG_AIMED, .angle = 1000},
    {.from = 40, .act = ACT_SOUND, .id = SE_ID_MAGIC_FIRE},
};
constexpr stCastAct AKA_2[] = {
    {.from = 19, .act = ACT_FLASH},
    {.from = 40,
     .act = ACT_OBJECT,
     .id = 408,  // EnemyBullet_Bomb
     .dx = 20,
     .dy = -10,
     .speedFrom = SPD_BY_DISTANCE,
     .angleFrom = ANG_BY_GRAVITY,
     .angle = -10},
    {.from = 40, .act = ACT_SOUND, .id = SE_ID_MAGIC_FIRE},
};
constexpr stCastAct AKA_3[] = {
    {.from = 19, .act = ACT_FLASH},
    {.from = 40, .act = ACT_OBJECT, .id = 410, .dx = 20, .dy = -10, .speed = 6, .angleFrom = ANG_AIMED},  // EnemyBullet_Sakuretudan
    {.from = 40, .act = ACT_SOUND, .id = SE_ID_MAGIC_FIRE},
};
constexpr stCastAct AKA_4[] = {
    {.from = 19, .act = ACT_FLASH},
    {.from = 40, .act = ACT_RING},
    {.from = 40, .act = ACT_SOUND, .id = SE_ID_MAGIC_FIRE},
};
constexpr stCastAct AKA_OTHER[] = {
    {.from = 19, .act = ACT_FLASH},
    {.from = 40, .act = ACT_SOUND, .id = SE_ID_MAGIC_FIRE},
};
constexpr stMermaidCast AKA_CASTS[] = {
    Cast(0, FACE_CLASS, 95, AKA_0), Cast(1, FACE_CLASS, 95, AKA_1), Cast(2, FACE_CLASS, 95, AKA_2),
    Cast(3, FACE_CLASS, 95, AKA_3), Cast(4, FACE_CLASS, 95, AKA_4), Cast(-1, FACE_CLASS, 95, AKA_OTHER),
};

// ---- Mermaid_Ao: ice, bubbles and a water ball -------------------------------------------

constexpr stCastAct AO_0[] = {
    {.from = 30, .act = ACT_FLASH},
    {.from = 30, .act = ACT_FACE},
    // The water is tested on every shot frame, so leaving it mid-cast switches the spell.
    {.from = 20,
     .to = UNTIL_END,
     .every = 15,
     .act = ACT_OBJECT,
     .when = WHEN_IN_WATER,
     .id = 421,  // IceBullet
     .dx = 40,
     .dy = 0,
     .speed = 5,
     .angleFrom = ANG_BY_FACING},
    {.from = 20, .to = UNTIL_END, .every = 15, .act = ACT_SOUND, .when = WHEN_IN_WATER, .id = SE_ID_ICE},
    {.from = 30, .act = ACT_STORE_AIM, .when = WHEN_OUT_OF_WATER},
    {.from = 180, .act = ACT_STORE_AIM, .when = WHEN_OUT_OF_WATER},
    {.from = 30, .to = 60, .every = 5, .when = WHEN_OUT_OF_WATER, .id = EBMOVE_STRAIGHT, .look = 1, .speed = 2,
     .angleFrom = ANG_STORED, .lifetime = 500},
    {.from = 30, .to = 60, .every = 5, .act = ACT_SOUND, .when = WHEN_OUT_OF_WATER, .id = SE_ID_ICE},
    {.from = 180, .to = 210, .every = 5, .when = WHEN_OUT_OF_WATER, .id = EBMOVE_STRAIGHT, .look = 1, .speed = 2,
     .angleFrom = ANG_STORED, .lifetime = 500},
    {.from = 180, .to = 210, .every = 5, .act = ACT_SOUND, .when = WHEN_OUT_OF_WATER, .id = SE_ID_ICE},
};
constexpr stCastAct AO_1[] = {
    {.from = 5, .act = ACT_FLASH},
    {.from = 5, .act = ACT_FACE},
    {.from = 30, .to = 45, .every = 15, .act = ACT_OBJECT, .id = 506, .dy = -10, .speed = 2, .angle = 32768},  // BulletBubble
    {.from = 30, .to = 45, .every = 15, .act = ACT_OBJECT, .id = 506, .dy = -10, .speed = 2, .angle = 0},
    {.from = 30, .to = 45, .every = 15, .act = ACT_OBJECT, .id = 506, .dy = -10, .speed = 2, .angle = 49152},
    {.from = 30, .to = 45, .every = 15, .act = ACT_SOUND, .id = SE_ID_BUBBLE},
};
constexpr stCastAct AO_2[] = {
    {.from = 5, .act = ACT_FLASH},
    {.from = 5, .act = ACT_FACE},
    {.from = 30, .to = 45, .every = 15, .act = ACT_OBJECT, .id = 506, .look = 2, .dy = -10, .speed = 2,
     .angleFrom = ANG_AIMED},
    {.from = 30, .to = 45, .every = 15, .act = ACT_SOUND, .id = SE_ID_BUBBLE},
};
constexpr stCastAct AO_5[] = {
    {.from = 50, .act = ACT_FACE},
    {.from = 50, .act = ACT_FLASH},
    {.from = 60, .id = EBMOVE_STRAIGHT, .look = 45, .speed = 8, .angleFrom = ANG_AIMED, .lifetime = 120},
    {.from = 60, .act = ACT_SOUND, .id = SE_ID_BUBBLE},
};
constexpr stMermaidCast AO_CASTS[] = {
    Cast(0, FACE_CLASS, 250, AO_0),
    Cast(1, FACE_CLASS, 45, AO_1),
    Cast(2, FACE_CLASS, 45, AO_2),
    Cast(5, FACE_CLASS, 80, AO_5),
};

// ---- Mermaid_Ki: thunder, sparks and stars -----------------------------------------------

constexpr stCastAct KI_0[] = {
    {.from = 40, .act = ACT_BOLT_START},
    {.from = 40, .to = 160, .every = 60, .counted = true, .act = ACT_BOLT_STEP},
    {.from = 40, .to = 160, .every = 60, .counted = true, .id = EBMOVE_STRAIGHT, .look = 39, .pos = POS_BOLT, .speed = 16,
     .angleFrom = ANG_BOLT},
    {.from = 40, .to = 160, .every = 60, .counted = true, .act = ACT_SOUND, .id = SE_ID_MAGIC_LIGHTNING_BOLT_2_2},
};
constexpr stCastAct KI_1[] = {
    {.from = 30, .to = 60, .every = 30, .act = ACT_SOUND, .id = SE_ID_SHOT_M},
    {.from = 30, .to = 60, .every = 30, .id = EBMOVE_ACCEL, .look = 36, .pos = POS_AHEAD_GRAVITY, .dx = 20,
     .dy = -10, .speed = 10, .angleFrom = ANG_BY_FACING, .step = -0.2f},
};
constexpr stCastAct KI_2[] = {
    {.from = 20, .to = 140, .every = 2, .act = ACT_SOUND, .id = SE_ID_BIRIBIRI},
    {.from = 20, .to = 140, .every = 2, .id = EBMOVE_STRAIGHT, .look = 50, .pos = POS_AHEAD_GRAVITY, .dx = 20,
     .dy = -17, .speed = 6, .angleFrom = ANG_RANDOM, .lifetime = 25},
};
constexpr stCastAct KI_3[] = {
    {.from = 20, .to = 140, .every = 15, .act = ACT_SOUND, .id = SE_ID_SHOT_S},
    {.from = 20, .to = 140, .every = 15, .id = EBMOVE_STRAIGHT, .look = 46, .pos = POS_VIEW_TOP, .dx = 80,
     .dy = -60, .speed = 4, .angleFrom = ANG_SPREAD, .angle = 14384},
};
constexpr stCastAct KI_4[] = {
    {.from = 20, .to = 80, .every = 20, .act = ACT_SOUND, .id = SE_ID_SHOT_S},
    {.from = 20, .to = 80, .every = 20, .id = EBMOVE_CRAWL, .look = 50, .dx = 5, .dy = -15, .speed = 8,
     .angleFrom = ANG_CRAWL_SENSE},
};
constexpr stMermaidCast KI_CASTS[] = {
    Cast(0, FACE_CLASS, 180, KI_0, true), Cast(1, FACE_CLASS, 90, KI_1, true), Cast(2, FACE_CLASS, 170, KI_2, true),
    Cast(3, FACE_CLASS, 170, KI_3, true), Cast(4, FACE_CLASS, 170, KI_4, true),
};

// ---- Mermaid_Normal: a spike, wind blades and speed fields -------------------------------

constexpr stCastAct NORMAL_0[] = {
    {.from = 30, .act = ACT_OBJECT, .id = 37, .dy = -10, .speedFrom = SPD_BY_FACING, .speed = 4, .step = -6,
     .paramBByGravity = true},  // Toge_Move, tossed up
    {.from = 30, .act = ACT_SOUND, .id = SE_ID_SHOT_M_2},
};
constexpr stCastAct NORMAL_1[] = {
    {.from = 1, .act = ACT_SPIRAL_START},
    {.from = 30, .to = UNTIL_END, .every = 8, .act = ACT_SOUND, .when = WHEN_SPIRAL_LEFT, .id = SE_ID_MAGIC_WIND_SLASH},
    {.from = 30, .to = UNTIL_END, .every = 8, .when = WHEN_SPIRAL_LEFT, .id = EBMOVE_ACCEL, .look = 49, .speed = 0.2f,
     .angleFrom = ANG_SPIRAL, .step = 0.08f, .lifetime = 240},
    {.from = 30, .to = UNTIL_END, .every = 8, .act = ACT_SPIRAL_STEP, .when = WHEN_SPIRAL_LEFT},
};
constexpr stCastAct NORMAL_2[] = {
    {.from = 30, .act = ACT_OBJECT, .id = 428, .dy = -15, .speed = 3, .angleFrom = ANG_AIMED, .step = 120},  // SpeedField, slow
    {.from = 30, .act = ACT_SOUND, .id = SE_ID_SHOT_M_2},
};
constexpr stCastAct NORMAL_3[] = {
    {.from = 30, .act = ACT_OBJECT, .id = 428, .look = 1, .dy = -15, .speed = 3, .angleFrom = ANG_AIMED,
     .step = 120},  // SpeedField, fast
    {.from = 30, .act = ACT_SOUND, .id = SE_ID_SHOT_M_2},
};
constexpr stMermaidCast NORMAL_CASTS[] = {
    Cast(0, FACE_BY_VX, 40, NORMAL_0),
    Cast(1, FACE_HEROINE, 120, NORMAL_1),
    Cast(2, FACE_HEROINE, 40, NORMAL_2),
    Cast(3, FACE_HEROINE, 40, NORMAL_3),
};

// ---- Mermaid_Strong: wind and slow blades -------------------------------------------------

constexpr stCastAct STRONG_0[] = {
    {.from = 10, .act = ACT_FLASH},
    {.from = 30, .act = ACT_OBJECT, .id = 406, .dy = -10, .speed = 3, .angleFrom = ANG_BY_FACING},  // EnemyBullet_Wind
    {.from = 30, .act = ACT_SOUND, .id = SE_ID_SHOT_M},
    {.from = 80, .act = ACT_FLASH},
    {.from = 100, .to = 200, .every = 50, .id = EBMOVE_ACCEL, .look = 49, .speed = 0.4f, .angleFrom = ANG_AIMED,
     .step = 0.08f, .lifetime = 240},
    {.from = 100, .to = 200, .every = 50, .act = ACT_SOUND, .id = SE_ID_MAGIC_WIND_SLASH},
};
constexpr stCastAct STRONG_1[] = {
    {.from = 40, .act = ACT_FLASH},
    {.from = 60, .id = EBMOVE_STRAIGHT, .look = 28, .speed = 3, .angleFrom = ANG_AIMED, .angle = -1000, .lifetime = 600},
    {.from = 60, .id = EBMOVE_STRAIGHT, .look = 28, .speed = 3, .angleFrom = ANG_AIMED, .angle = 1000, .lifetime = 600},
    {.from = 60, .act = ACT_SOUND, .id = SE_ID_BUBBLE},
};
constexpr stMermaidCast STRONG_CASTS[] = {
    Cast(0, FACE_CLASS, 260, STRONG_0),
    Cast(1, FACE_HEROINE, 80, STRONG_1),
};

// ---- The classes --------------------------------------------------------------------------

constexpr int KEEP = -1;

constexpr stEnemyRow MermaidRow(int kind, int coins, int magic) {
    return {.kind = kind, .facing = 1, .radius = 33, .halfX = 30, .halfH = 45, .hp = 12, .exp = 9, .coins = coins,
            .hurtsPlayer = 1, .damageable = 1, .platform = 1, .stompable = 1, .fixedBox = 0, .magic = magic};
}

template <size_t N>
constexpr stMermaidClass Class(stEnemyRow row, int sprite, const int (&magic)[6], bool clearOnZero, int wait,
                               eMotion waitMotion, eMotion castMotion, eFacing idle, eFacing cast, bool flashOnEntry,
                               bool faceOnEntry, const stMermaidCast (&casts)[N]) {
    return {row,    sprite, {magic[0], magic[1], magic[2], magic[3], magic[4], magic[5]}, clearOnZero, wait,
            waitMotion, castMotion, idle, cast, flashOnEntry, faceOnEntry, casts, static_cast<int>(N)};
}

constexpr int AKA_MAGIC[6] = {MAGIC_FIRE, MAGIC_FIRE, MAGIC_BOMB, MAGIC_FIRE, MAGIC_FIRE, MAGIC_FIRE};
constexpr int AO_MAGIC[6] = {MAGIC_ICE, MAGIC_AQUA_BUBBLE, KEEP, KEEP, KEEP, MAGIC_CHARGE_WATER};
constexpr int KI_MAGIC[6] = {MAGIC_THUNDER, MAGIC_FORCE_RING, MAGIC_SPARK, MAGIC_PETIT_STAR, MAGIC_GROUND_SPARK, KEEP};
constexpr int NORMAL_MAGIC[6] = {MAGIC_ROLLING_NEEDLE, MAGIC_WIND_CUTTER, MAGIC_SLOW, MAGIC_SPEED_UP, KEEP, KEEP};
constexpr int STRONG_MAGIC[6] = {MAGIC_WIND, MAGIC_WATER_HOVER, MAGIC_AIR_BOUND, KEEP, KEEP, KEEP};

const stMermaidClass AKA = Class(MermaidRow(231, 7, MAGIC_FIRE), SPR_MERMAID_AKA, AKA_MAGIC, true, 180,
                                 MOTION_GRAVITY, MOTION_NONE, FACE_HEROINE, FACE_HEROINE, false, false, AKA_CASTS);
const stMermaidClass AO = Class(MermaidRow(232, 7, MAGIC_ICE), SPR_MERMAID_AO, AO_MAGIC, true, 230, MOTION_FALL,
                                MOTION_FALL, FACE_HEROINE, FACE_NONE, false, false, AO_CASTS);
// Kept: placed without the magic switch it still carries its creator's thunder.
const stMermaidClass KI = Class(MermaidRow(233, 7, MAGIC_THUNDER), SPR_MERMAID_KI, KI_MAGIC, false, 180, MOTION_FALL,
                                MOTION_FALL, FACE_HEROINE, FACE_BY_VX_NONZERO, true, true, KI_CASTS);
// Kept: with a speed its wait already shows the casting pose (by the speed's sign).
const stMermaidClass NORMAL = Class(MermaidRow(234, 7, MAGIC_THUNDER), SPR_MERMAID_NORMAL, NORMAL_MAGIC, true, 180,
                                    MOTION_FALL, MOTION_FALL, FACE_CAST_BY_VX, FACE_NONE, true, false, NORMAL_CASTS);
const stMermaidClass STRONG = Class(MermaidRow(235, 9, MAGIC_THUNDER), SPR_MERMAID_STRONG, STRONG_MAGIC, true, 180,
                                    MOTION_FALL, MOTION_NONE, FACE_BY_VX, FACE_BY_VX, false, false, STRONG_CASTS);

// ---- The shared cycle ---------------------------------------------------------------------

// What one cycle step needs of the mermaid besides the base: the marching thunder's x.
struct stCastState {
    cEnemyObjectBase& o;
    float* boltX;
};

void Motion(cEnemyObjectBase& o, eMotion m) {
    if (m == MOTION_GRAVITY) o.MoveGravity();
    if (m == MOTION_FALL) o.MoveFall();
}

void Face(cEnemyObjectBase& o, eFacing rule, int base) {
    switch (rule) {
        case FACE_HEROINE: o.m_Facing = enemykit::HeroineFacing(o, base); break;
        case FACE_BY_VX: o.m_Facing = enemykit::WalkFacing(o, base); break;
        case FACE_BY_VX_NONZERO:
            if (o.m_Vx != 0.0f) o.m_Facing = enemykit::WalkFacing(o, base);
            break;
        case FACE_CAST_BY_VX:
            o.m_Facing = o.m_Vx != 0.0f ? enemykit::WalkFacing(o, 10) : enemykit::HeroineFacing(o, 0);
            break;
        default: break;
    }
}

const stMermaidCast* FindCast(const stMermaidClass& c, int mode) {
    const stMermaidCast* fallback = nullptr;
    for (int i = 0; i < c.castCount; ++i) {
        if (c.casts[i].mode == mode) return &c.casts[i];
        if (c.casts[i].mode == -1) fallback = &c.casts[i];
    }
    return fallback;
}

bool Due(const stCastAct& a, int t) {
    const int last = a.to < 0 ? a.from : a.to;
    return t >= a.from && t <= last && (a.counted ? t - a.from : t) % a.every == 0;
}

bool Holds(const cEnemyObjectBase& o, eWhen w) {
    switch (w) {
        case WHEN_IN_WATER: return o.m_InWater != 0;
        case WHEN_OUT_OF_WATER: return o.m_InWater == 0;
        case WHEN_SPIRAL_LEFT: return o.m_UserInt[1] <= 7;
        default: return true;
    }
}

float AngleOf(const stCastState& s, const stCastAct& a) {
    cEnemyObjectBase& o = s.o;
    switch (a.angleFrom) {
        case ANG_BY_FACING: return static_cast<float>(enemykit::AngleByFacing(o));
        case ANG_AIMED: return static_cast<float>(o.AngleToPlayer(0)) + a.angle;
        case ANG_RANDOM: return static_cast<float>(enemykit::RandomAngle());
        case ANG_STORED: return static_cast<float>(o.m_UserInt[2]);
        case ANG_SPIRAL: return static_cast<float>(o.m_Angle);
        case ANG_SPREAD: return a.angle + static_cast<float>(objmath::RandomMod(4001));
        case ANG_CRAWL_SENSE: return enemykit::FacesLeft(o) ? 1.0f : 0.0f;
        case ANG_BOLT: return g_GravitySign == -1 ? 49152.0f : 16384.0f;
        case ANG_BY_GRAVITY: return a.angle * static_cast<float>(g_GravitySign);
        default: return a.angle;
    }
}

float SpeedOf(cEnemyObjectBase& o, const stCastAct& a) {
    switch (a.speedFrom) {
        case SPD_BY_FACING: return enemykit::SignedByFacing(o, a.speed);
        case SPD_BY_DISTANCE: return enemykit::SignedByFacing(o, o.DistanceToPlayerX() / 100.0f + 2.0f);
        default: return a.speed;
    }
}

void Origin(const stCastState& s, const stCastAct& a, float& x, float& y) {
    const cEnemyObjectBase& o = s.o;
    const float* view = g_StageScene.m_View;
    x = enemykit::AheadX(o, a.dx);
    switch (a.pos) {
        case POS_AHEAD_GRAVITY: y = o.m_PrevY + a.dy * static_cast<float>(g_GravitySign); break;
        case POS_VIEW_TOP: y = view[2] + a.dy; break;
        case POS_BOLT:
            x = *s.boltX;
            y = g_GravitySign == -1 ? view[3] + 160.0f : view[2] - 160.0f;
            break;
        default: y = o.m_PrevY + a.dy; break;
    }
}

// Ten shots at i x (65536 / directions); with fewer directions than ten the ring starts over.
void Ring(cEnemyObjectBase& o) {
    if (o.m_MapInt[1] == 0) o.m_MapInt[1] = 6;
    // Kept: the shots' default speed is written into the walking speed, so she walks on at 3.
    if (o.m_Vx == 0.0f) o.m_Vx = 3.0f;
    const int each = 65536 / o.m_MapInt[1];
    for (int i = 0; i < 10; ++i) {
        enemykit::Fire({.x = o.m_PrevX, .y = o.m_PrevY + 4.0f, .move = EBMOVE_STRAIGHT, .look = 40, .speed = o.m_Vx,
                        .angle = static_cast<float>(i * each)});
    }
}

void Run(const stCastState& s, const stCastAct& a) {
    cEnemyObjectBase& o = s.o;
    switch (a.act) {
        case ACT_FLASH: o.SetTint(200, 200, 200); break;
        case ACT_FACE: o.m_Facing = enemykit::HeroineFacing(o, 10); break;
        case ACT_SOUND: PlaySeThrottled(a.id); break;
        case ACT_STORE_AIM: o.m_UserInt[2] = o.AngleToPlayer(0); break;
        case ACT_BOLT_START: *s.boltX = o.m_PrevX; break;
        case ACT_BOLT_STEP: *s.boltX += enemykit::SignedByFacing(o, 80.0f); break;
        case ACT_RING: Ring(o); break;
        case ACT_SPIRAL_START:
            o.m_Angle = enemykit::FacesLeft(o) ? 32768 : 0;
            o.m_UserInt[1] = 0;
            break;
        case ACT_SPIRAL_STEP:
            o.m_Angle += 8192;
            o.m_UserInt[1] += 1;
            break;
        case ACT_SHOT: {
            float x = 0.0f, y = 0.0f;
            Origin(s, a, x, y);
            const float angle = AngleOf(s, a);
            enemykit::Fire({.x = x, .y = y, .move = a.id, .look = a.look, .speed = SpeedOf(o, a), .angle = angle,
                            .step = a.step, .lifetime = a.lifetime});
            break;
        }
        case ACT_OBJECT: {
            float x = 0.0f, y = 0.0f;
            Origin(s, a, x, y);
            const float speed = SpeedOf(o, a);
            const float paramA = AngleOf(s, a);
            const float paramB = a.paramBByGravity ? a.step * static_cast<float>(g_GravitySign) : a.step;
            enemykit::SpawnActive(a.id, x, y, a.look, speed, paramA, paramB);
            break;
        }
    }
}

void RunCycle(cEnemyObjectBase& o, const stMermaidClass& c, float* boltX) {
    enemykit::ApplyMagicSwitch(o, c.magicByMode, c.clearMagicOnZero);
    const stCastState s{o, boltX};
    switch (o.m_State) {
        case 0:
            Motion(o, c.waitMotion);
            if (o.m_Timer <= 1) Face(o, c.idleFacing, 0);
            if (o.m_ParamB == 0.0f) o.m_ParamB = static_cast<float>(c.defaultWait);
            if (static_cast<float>(o.m_Timer) >= o.m_ParamB) {
                o.SetState(1);
                if (c.flashOnEntry) o.SetTint(200, 200, 200);
                if (c.faceOnEntryWhenStill && o.m_Vx == 0.0f) o.m_Facing = enemykit::HeroineFacing(o, 10);
            }
            break;
        case 1: {
            Motion(o, c.castMotion);
            const stMermaidCast* cast = FindCast(c, o.m_Mode);
            Face(o, cast && cast->facing != FACE_CLASS ? cast->facing : c.castFacing, 10);
            // A mode without a cast stays here for good.
            if (!cast) break;
            for (int i = 0; i < cast->count; ++i) {
                const stCastAct& a = cast->acts[i];
                if (Due(a, o.m_Timer) && Holds(o, a.when)) Run(s, a);
            }
            if (o.m_Timer >= cast->end) {
                if (cast->rest) {
                    o.m_State = 2;
                    o.m_Timer = 0;
                } else {
                    o.SetState(0);
                }
            }
            break;
        }
        case 2:
            Motion(o, c.castMotion);
            if (o.m_Timer >= 30) o.SetState(0);
            break;
        default: break;
    }
}

void DrawMermaid(cEnemyObjectBase& o, const stMermaidClass& c) {
    // Kept: the draw pass draws the gauge as well.
    o.DrawHpGauge();
    o.m_DrawOffsetY = -13.0f;
    o.m_Scale = 1.0f;
    if (o.m_Facing == 10 || o.m_Facing == 11) {
        o.m_AnimFrame = static_cast<int16_t>(o.m_AnimTimer / 10 + 4);
        if (o.m_AnimFrame >= 8) {
            o.m_AnimTimer = 0;
            o.m_AnimFrame = 4;
        }
    } else if (o.m_Facing == 0 || o.m_Facing == 1) {
        enemykit::WalkingFrame(o);
    }
    o.DrawImage(c.sprite);
}

}  // namespace

Mermaid_Aka::Mermaid_Aka() { enemykit::ApplyRow(*this, AKA.row); }
void Mermaid_Aka::Move() { RunCycle(*this, AKA, nullptr); }
void Mermaid_Aka::Draw() { DrawMermaid(*this, AKA); }

Mermaid_Ao::Mermaid_Ao() { enemykit::ApplyRow(*this, AO.row); }
void Mermaid_Ao::Move() { RunCycle(*this, AO, nullptr); }
void Mermaid_Ao::Draw() { DrawMermaid(*this, AO); }

Mermaid_Ki::Mermaid_Ki() { enemykit::ApplyRow(*this, KI.row); }
void Mermaid_Ki::Move() { RunCycle(*this, KI, &m_BoltX); }
void Mermaid_Ki::Draw() { DrawMermaid(*this, KI); }

Mermaid_Normal::Mermaid_Normal() { enemykit::ApplyRow(*this, NORMAL.row); }
void Mermaid_Normal::Move() { RunCycle(*this, NORMAL, nullptr); }
void Mermaid_Normal::Draw() { DrawMermaid(*this, NORMAL); }

Mermaid_Strong::Mermaid_Strong() { enemykit::ApplyRow(*this, STRONG.row); }
void Mermaid_Strong::Move() { RunCycle(*this, STRONG, nullptr); }
void Mermaid_Strong::Draw() { DrawMermaid(*this, STRONG); }

std::unique_ptr<cEnemyObjectBase> CreateMermaid_Aka() { return std::make_unique<Mermaid_Aka>(); }
std::unique_ptr<cEnemyObjectBase> CreateMermaid_Ao() { return std::make_unique<Mermaid_Ao>(); }
std::unique_ptr<cEnemyObjectBase> CreateMermaid_Ki() { return std::make_unique<Mermaid_Ki>(); }
std::unique_ptr<cEnemyObjectBase> CreateMermaid_Normal() { return std::make_unique<Mermaid_Normal>(); }
std::unique_ptr<cEnemyObjectBase> CreateMermaid_Strong() { return std::make_unique<Mermaid_Strong>(); }
