// The heroine's shots: the per-frame flight of every kind, the water reactions, the damage of
// the first frame, and the ends of a shot. The walls and the crawl are PlayerBulletWalls.cpp,
// the looks PlayerBulletDraw.cpp.
#include <cmath>
#include <iterator>

#include "core/SaveData.h"
#include "framework/input/Input.h"
#include "framework/sound/SeCooldown.h"
#include "player/Player.h"
#include "player/PlayerBulletInternal.h"
#include "player/PlayerInternal.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"

using objmath::Cos;
using objmath::RandomMod;
using objmath::Sin;
using shot_detail::Effect;
using shot_detail::Heroine;
using shot_detail::RandomAngle;
using shot_detail::Uniform;

namespace {

constexpr int OBJECT_ICE_BULLET = 421;
constexpr int OBJECT_WATER_SPARK = 509;

constexpr int ELEMENT_FIRE = 4;
constexpr int ELEMENT_ICE = 5;
constexpr int ELEMENT_THUNDER = 7;

// The shop rate (index into cSaveData::m_MagicRates) that scales each element class; -1 none.
constexpr int RATE_OF_ELEMENT[] = {-1, 3, 3, 3, 0, 1, 1, 2, 4, -1, 2};

// Returns the shop rate that scales an element's damage. It returns 1.0 when the element is
// outside the table or its class has no rate (-1). Otherwise it reads the current save slot, using
// slot 0 when m_Slot is out of range. For example, fire (4) maps to rate 0, giving
// m_MagicRates[0][slot].
float ElementRate(int element) {
    if (element < 0 || element >= static_cast<int>(std::size(RATE_OF_ELEMENT))) return 1.0f;
    const int rate = RATE_OF_ELEMENT[element];
    if (rate < 0) return 1.0f;
    const int slot = g_SaveData.m_Slot >= 0 && g_SaveData.m_Slot < SAVE_SLOTS ? g_SaveData.m_Slot : 0;
    return g_SaveData.m_MagicRates[rate][slot];
}

// What a kind's update sets every frame before its own motion; -1 leaves the field.
struct stShotFrameRow {
    int kind;
    int life, element, hitStun, hitInterval;
    float radius;
};
// Rows are searched in order and the first row whose kind matches wins. Kinds without a row are
// left untouched. The rows run every frame before the kind's own rule, so a rule can still
// override them. Because the values are reset each frame, the ball's life of 2 makes Update free
// it as soon as its age reaches 2.
constexpr stShotFrameRow FRAME_ROWS[] = {
    {MAGIC_NONE, -1, -1, 13, -1, 23.0f},
    {MAGIC_POWER_SHOT, -1, -1, 13, -1, 23.0f},
    {MAGIC_AXE, -1, -1, -1, -1, 40.0f},
    {MAGIC_FIRE, 40, ELEMENT_FIRE, 1, -1, -1.0f},
    {MAGIC_ICE, 42, ELEMENT_ICE, 3, -1, -1.0f},
    {MAGIC_SPLASH, 120, 6, 2, -1, -1.0f},
    {MAGIC_FORCE_RING, 180, 3, 4, -1, -1.0f},
    {MAGIC_WIND_CUTTER, -1, 3, 2, -1, -1.0f},
    {MAGIC_GROUND_SPARK, 720, ELEMENT_THUNDER, 5, -1, -1.0f},
    {MAGIC_SPARK, 12, ELEMENT_THUNDER, 4, -1, -1.0f},
    {MAGIC_THUNDER, -1, ELEMENT_THUNDER, -1, -1, -1.0f},
    {MAGIC_SWORD, -1, 3, -1, -1, 50.0f},
    {MAGIC_ARROW, -1, -1, 7, -1, -1.0f},
    {MAGIC_CHARGE_WATER, -1, 6, 8, -1, -1.0f},
    {MAGIC_BROOM, 35, -1, 15, 30, -1.0f},
    {MAGIC_BALL, 2, 8, 12, 15, 48.0f},
    {MAGIC_BEACH_BALL, -1, 8, 11, 35, -1.0f},
    {MAGIC_AQUA_BUBBLE, -1, 6, 6, 10, -1.0f},
    {MAGIC_CONTROL_BUBBLE, -1, 6, 5, 12, -1.0f},
};

// Each field of the row is copied only when it is non-negative, so a -1 keeps whatever the spawn
// or an earlier frame set.
void ApplyFrameRow(cPlayerBullet& b) {
    for (const stShotFrameRow& row : FRAME_ROWS) {
        if (row.kind != b.m_Kind) continue;
        if (row.life >= 0) b.m_Life = row.life;
        if (row.element >= 0) b.m_Element = row.element;
        if (row.hitStun >= 0) b.m_HitStun = row.hitStun;
        if (row.hitInterval >= 0) b.m_HitInterval = row.hitInterval;
        if (row.radius >= 0.0f) b.m_Radius = row.radius;
        return;
    }
}

// The sword's three cuts by stage (m_Extra): where the cut sits (from her x, or her previous x),
// where its trail starts and how the trail drifts, mirrored in x when she faces left.
struct stSwordStage {
    float yBase, yPerAge;  // from her previous y
    bool fromPrevX;
    float xNear, xNearPerAge, xFar, xFarPerAge;  // up to age 12, then
    float trailX, trailY;                        // the trail's start from the cut
    int driftTurnAge;
    float driftX, driftY, lateDriftX, lateDriftY;  // up to driftTurnAge, then
    float effectValue;
    int life, hitStun;
};
// Stage 0 at age 5, facing right, puts the cut at her x plus 14 + 5*5 = 39. At age 13 it is her x
// plus 150 - 5*13 = 85. Facing left negates both offsets.
constexpr stSwordStage SWORD_STAGES[] = {
    {-20.0f, 0.0f, false, 14.0f, 5.0f, 150.0f, -5.0f, 0.0f, -30.0f, 6, 6.0f, 3.0f, -8.0f, 5.0f, 6.0f, 20, 6},
    {-50.0f, 4.0f, false, 8.0f, 4.0f, 126.0f, -4.0f, -50.0f, -38.0f, 14, 9.0f, 6.5f, -14.0f, 3.0f, 5.0f, 20, 9},
    {-30.0f, -2.0f, true, 50.0f, 0.0f, 50.0f, 0.0f, -10.0f, -30.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 8.0f, 24, 28},
};
constexpr int SWORD_FINISH = 2;  // its trail sprays upward

// Places the cut from the heroine's position every frame, so the flight move Update made is
// overwritten. Life and hit stun come from the stage, replacing the frame row's -1.
void UpdateSwordCut(cPlayerBullet& b, const cPlayer& p) {
    b.m_PassWalls = 1;
    // With an out-of-range stage only the wall pass is set, and the cut keeps its previous
    // position and life.
    if (b.m_Extra < 0 || b.m_Extra >= static_cast<int>(std::size(SWORD_STAGES))) return;
    const stSwordStage& s = SWORD_STAGES[b.m_Extra];
    const int f = p.Facing();
    const float m = f ? -1.0f : 1.0f;  // mirrors x when facing left
    const int age = b.m_Age;
    const float a = static_cast<float>(age);
    b.m_Y = p.m_PrevY + s.yBase + s.yPerAge * a;
    b.m_X = (s.fromPrevX ? p.m_PrevX : p.m_X) +
            m * (age <= 12 ? s.xNear + s.xNearPerAge * a : s.xFar + s.xFarPerAge * a);
    b.m_Life = s.life;
    b.m_HitStun = s.hitStun;
    // On the first frame the trail is only placed, with no drift and no effect.
    if (age == 1) {
        b.m_TrailX = b.m_X + m * s.trailX;
        b.m_TrailY = b.m_Y + s.trailY;
        return;
    }
    const bool early = age <= s.driftTurnAge;
    // The trail moves with her velocity plus the stage's drift, which switches to the late drift
    // after driftTurnAge.
    b.m_TrailX += p.m_Vx + m * (early ? s.driftX : s.lateDriftX);
    b.m_TrailY += p.m_Vy + (early ? s.driftY : s.lateDriftY);
    // The finishing cut scatters its effect ±40 in x at a fixed angle of 49152 ± 3000. The other
    // cuts aim along her facing: 0 facing right, 32768 facing left.
    if (b.m_Extra == SWORD_FINISH) {
        Effect(b.m_TrailX + static_cast<float>(Uniform(-40, 40)), b.m_TrailY, 150, s.effectValue,
               49152 + Uniform(-3000, 3000), 180);
    } else {
        Effect(b.m_TrailX, b.m_TrailY, 150, s.effectValue, (f ? 32768 : 0) + Uniform(-3000, 3000), 19);
    }
}

// The plain and power shots' swing: two shots that start behind her and sweep to the front,
// following her as she moves.
void UpdateSwingShot(cPlayerBullet& b, const cPlayer& p) {
    const int pose = p.m_AnimState;
    // The swing ends the moment her pose leaves the two shot poses.
    if (pose != POSE_SHOT && pose != POSE_SHOT + 1) {
        b.Kill();
        return;
    }
    const int age = b.m_Age;
    const int f = p.Facing();
    const int g = g_GravitySign;
    // Variant 1 flies slower: 5 then 14, against 7 then 19 for the other variant.
    if (b.m_Variant == 1) {
        b.m_Speed = age <= 9 ? 5.0f : 14.0f;
    } else {
        b.m_Speed = age <= 9 ? 7.0f : 19.0f;
    }
    const int turn = f ? -1 : 1;
    // Over the first 10 frames the shot turns against her facing by 1520 per frame, with the sign
    // flipped under reversed gravity. At age 11 it turns half round (0x8000) and then sweeps the
    // other way at 2800 per frame.
    if (age <= 10) {
        b.m_Angle += -1520 * g * turn;
    } else if (age == 11) {
        b.m_Angle += 0x8000;
    } else if (age <= 25) {
        b.m_Angle += 2800 * g * turn;
    } else {
        b.m_Angle += 2050 * g * turn;
    }
    // Only variant 0 leaves trail effects.
    if (b.m_Variant == 0) {
        Effect(b.m_X, b.m_Y, 57, 0.0f, b.m_Angle, 3);
        if (age >= 10) {
            const int a = b.m_Angle + 0x8000 * f;
            Effect(b.m_X + 7.0f * Sin(a), b.m_Y - 7.0f * Cos(a), 40, 0.0f, b.m_Angle, 4, 220, -6, 1.0f, 0.0f, 30);
        }
        Effect(b.m_X + static_cast<float>(Uniform(-25, 25)), b.m_Y + static_cast<float>(Uniform(-25, 25)), 57, 0.0f, 0,
               2);
        if (b.m_Kind == MAGIC_POWER_SHOT) Effect(b.m_X, b.m_Y, 150, 7.0f, b.m_Angle, 0);
    }
    // Adds her displacement over the last frame, the previous position minus history entry 1, so
    // the sweep stays attached to her.
    b.m_X += p.m_PrevX - p.m_PosHistory.m_X[1];
    b.m_Y += p.m_PrevY - p.m_PosHistory.m_Y[1];
    if (age > 24) b.Kill();
}

void UpdateWindCutter(cPlayerBullet& b) {
    // In water the cutter lives 90 frames, starts slowing only after age 13, and loses 0.3 per
    // frame. m_Variant serves as the phase of a weaving effect. Out of water it lives 50 frames
    // and loses 0.6 per frame from age 3.
    if (b.m_InWater) {
        b.m_Life = 90;
        if (b.m_Age > 13) b.m_Speed -= 0.3f;
        b.m_Variant += 6000;
        Effect(b.m_X + static_cast<float>(Uniform(-10, 10)), b.m_Y + Sin(b.m_Variant) * 20.0f, 118, 0.0f, 0, 0);
    } else {
        b.m_Life = 50;
        if (b.m_Age > 2) b.m_Speed -= 0.6f;
    }
    // A cutter that slows to 1 or less stops and is freed.
    if (b.m_Speed <= 1.0f) {
        b.m_Speed = 0.0f;
        b.Kill();
    }
}

void UpdateForceRing(cPlayerBullet& b, const cPlayer& p) {
    // After age 9 the speed falls by 0.24 per frame down to -14, so the ring slows, stops and
    // comes back.
    if (b.m_Age > 9) {
        b.m_Speed -= 0.24f;
        if (b.m_Speed < -14.0f) b.m_Speed = -14.0f;
    }
    // Kept: the attack factor is applied to the stored damage again every frame, so with an
    // attack above 10 the ring reaches its cap (1.7 x attack x 0.1) within a few frames.
    float t = b.m_Damage;
    if (t < 1.7f) {
        t += 0.005f;
        b.m_Damage = t;
    }
    // m_Piyori grows by 0.01 per frame until it passes 25.
    if (b.m_Piyori < 25.0f) b.m_Piyori += 0.01f;
    if (t >= 1.7f) {
        t = 1.7f;
        b.m_Damage = t;
    }
    b.m_Damage = static_cast<float>(static_cast<double>(p.m_Attack) * 0.1 * t);
}

void UpdateControlBubble(cPlayerBullet& b) {
    using player_detail::Held;
    // Releasing the magic button ends the bubble, and Kill then ends her attack.
    if (g_ButtonHold[BTN_MAGIC] == 0) {
        b.Kill();
        return;
    }
    // The angle is pinned to 0 so that m_Speed moves the bubble purely in x. Each arrow key steps
    // its axis by 0.3, clamped to ±8.
    b.m_Angle = 0;
    if (Held(BTN_UP)) b.m_DriftY = std::fmax(b.m_DriftY - 0.3f, -8.0f);
    if (Held(BTN_DOWN)) b.m_DriftY = std::fmin(b.m_DriftY + 0.3f, 8.0f);
    if (Held(BTN_LEFT)) b.m_Speed = std::fmax(b.m_Speed - 0.3f, -8.0f);
    if (Held(BTN_RIGHT)) b.m_Speed = std::fmin(b.m_Speed + 0.3f, 8.0f);
}

void RunKindRule(cPlayerBullet& b, cPlayer& p) {
    const float g = static_cast<float>(g_GravitySign);
    const int f = p.Facing();
    // The frame row comes first so each kind's rule below can override its values.
    ApplyFrameRow(b);
    switch (b.m_Kind) {
        case MAGIC_NONE:
        case MAGIC_POWER_SHOT:
            UpdateSwingShot(b, p);
            break;
        case MAGIC_AXE:
            // The axe orbits her at 58 px, starting on the side opposite her facing. It turns 1638
            // per frame by facing and gravity and is freed after age 25.
            if (b.m_Age == 1) b.m_Angle = f ? 0 : 0x8000;
            b.m_Angle += (f ? -1638 : 1638) * g_GravitySign;
            b.m_X = p.m_X + Cos(b.m_Angle) * 58.0f;
            b.m_Y = p.m_Y + Sin(b.m_Angle) * 58.0f;
            if (b.m_Age > 25) b.Kill();
            break;
        case PLAYER_BULLET_AXE_SHOT:
            // The axe shot's radius starts at 48 and shrinks by 2 per frame, so it is 48 - 2*22 =
            // 4 at age 23, its last frame.
            if (b.m_Age == 1) {
                b.m_Radius = 48.0f;
            } else if (b.m_Radius > 2.0f) {
                b.m_Radius -= 2.0f;
            }
            if (b.m_Age > 23) b.Kill();
            break;
        case MAGIC_FORCE_RING:
            UpdateForceRing(b, p);
            break;
        case MAGIC_WIND_CUTTER:
            UpdateWindCutter(b);
            break;
        case MAGIC_GROUND_SPARK:
            // Update skips the flight move for this kind, and MoveAlongTiles moves it instead.
            // While she is in water, the thunder water reaction is suppressed.
            if (p.m_InWater) b.m_WaterDone = 1;
            b.MoveAlongTiles();
            break;
        case MAGIC_SPARK:
            // The spark never makes a water spark, and its reach widens to 60 when both her slots
            // hold spark.
            b.m_WaterDone = 1;
            b.m_Radius = p.BothSlotsHold(MAGIC_SPARK) ? 60.0f : 45.0f;
            break;
        case MAGIC_SWORD:
            UpdateSwordCut(b, p);
            break;
        case MAGIC_ARROW:
            // An arrow at speed 10 starts bending at age 20, stepping 50 per frame toward 0x4000
            // under normal gravity and away from it under reversed gravity.
            if (static_cast<float>(b.m_Age) >= 2.0f * b.m_Speed) {
                b.m_Angle += (b.m_Angle <= 0x4000 ? 50 : -50) * g_GravitySign;
            }
            // The threshold of 10 is the same one the arrow's look uses for its pale glow.
            if (b.m_Damage >= 10.0f) b.m_PassWalls = 1;
            break;
        case MAGIC_CHARGE_WATER:
            // After age 3, until it nearly stops, the water slows by 0.24 per frame and sinks by
            // 0.2 per frame in the gravity direction.
            if (b.m_Age > 3 && b.m_Speed >= 0.1f) {
                b.m_Speed -= 0.24f;
                b.m_DriftY += 0.2f * g;
            }
            if (b.m_Age % 2 == 0) Effect(b.m_X, b.m_Y, 151, 3.0f, b.m_Angle + Uniform(-3000, 3000), 49);
            break;
        case MAGIC_BROOM:
            // The broom and the ball are pinned to her every frame, 30 px ahead of her and 4 px
            // above her centre respectively.
            b.m_X = p.m_X + (f ? -30.0f : 30.0f);
            b.m_Y = p.m_Y;
            break;
        case MAGIC_BALL:
            b.m_X = p.m_X;
            b.m_Y = p.m_Y - 4.0f;
            break;
        case MAGIC_BEACH_BALL:
            // The beach ball falls with 0.6 per frame of gravity, clamped to ±15.
            b.m_DriftY = std::fmax(-15.0f, std::fmin(15.0f, b.m_DriftY + 0.6f * g));
            break;
        case MAGIC_AQUA_BUBBLE:
            // The bubble rises at 0.3 against gravity and bobs by 2 px along a sine whose phase is
            // m_Extra.
            b.m_DriftY = -0.3f * g;
            b.m_Extra -= 600 * g_GravitySign;
            b.m_Y += 2.0f * Sin(b.m_Extra);
            b.m_Life = b.m_Variant == 1 ? 220 : 150;
            break;
        case MAGIC_CONTROL_BUBBLE:
            UpdateControlBubble(b);
            break;
        default:
            break;  // the petit star and the power shot fly straight
    }
}

}  // namespace

cPlayerBullet::~cPlayerBullet() = default;

// Each frame runs in this order: age, flight, the kind's rule, the water reactions, the end of
// life, then the first frame's damage scaling. On frame 1 the kind's rule therefore sees the
// damage before it is scaled.
void cPlayerBullet::Update() {
    ++m_Age;
    m_SpeedFieldDone = 0;
    if (m_Kind != MAGIC_GROUND_SPARK) {
        m_X += Cos(m_Angle) * m_Speed;
        m_Y += Sin(m_Angle) * m_Speed + m_DriftY;
    }
    cPlayer& p = Heroine();
    RunKindRule(*this, p);
    // A record its own rule freed is done for this frame.
    if (!m_Active) return;

    // The thunder water spark is spawned once per record, guarded by m_WaterDone. Fire ages 4
    // extra per frame, so a fire shot of life 40 entering water at age 0 ends after 8 frames. Ice
    // turns into an ice object 40 px ahead in x and frees itself.
    if (m_InWater == 1) {
        if (m_Element == ELEMENT_THUNDER && !m_WaterDone) {
            g_CharacterManager.SpawnObject(OBJECT_WATER_SPARK, m_X, m_Y, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f,
                                           0.0f, 0.0f, 0.0f, 1.0f);
            m_WaterDone = 1;
        } else if (m_Element == ELEMENT_FIRE) {
            m_Age += 4;
        } else if (m_Element == ELEMENT_ICE) {
            g_CharacterManager.SpawnObject(OBJECT_ICE_BULLET, m_X + Cos(m_Angle) * 40.0f, m_Y, 0, m_Speed,
                                           static_cast<float>(m_Angle), 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                           0.0f, 1.0f);
            PlaySeThrottled(SE_ID_FREEZE);
            Kill();
            return;
        }
    }
    // The shot also ends once its hits run out.
    if (m_Age >= m_Life || m_HitsLeft < 1) {
        Kill();
        return;
    }
    // The attack power enters here, once; the hit passes use the damage as it stands.
    if (m_Age == 1) {
        // For example, damage 2 with a rate of 1.5 and an attack of 20 becomes 3, then 20 * 0.1 *
        // 3 = 6.
        m_Damage *= ElementRate(m_Element);
        m_Damage = static_cast<float>(static_cast<double>(p.m_Attack) * 0.1 * m_Damage);
    }
}

void cPlayerBullet::OnWallHit() {
    switch (m_Kind) {
        // The bubble undoes its last move, which is valid because its angle is pinned to 0, and
        // stops. It spends a hit, and Update frees it at zero hits.
        case MAGIC_CONTROL_BUBBLE:
            --m_HitsLeft;
            m_X -= m_Speed;
            m_Y -= m_DriftY;
            m_Speed = 0.0f;
            m_DriftY = 0.0f;
            break;
        case MAGIC_AQUA_BUBBLE:
            Kill();
            break;
        case MAGIC_FIRE:
            Effect(m_X + static_cast<float>(Uniform(-15, 15)), m_Y + static_cast<float>(Uniform(-15, 15)), 34, 0.0f, 0,
                   0);
            Kill();
            break;
        default:
            for (int i = 0; i < 2; ++i) Effect(m_X, m_Y + 2.0f, 21, 12.0f, m_Angle + Uniform(-4000, 4000), 0);
            Effect(m_X + static_cast<float>(Uniform(-15, 15)), m_Y + static_cast<float>(Uniform(-15, 15)), 63, 0.0f, 0,
                   0);
            Kill();
            break;
    }
}

// m_Active = 0 frees the record. Fields not cleared here, such as m_Life, m_WaterDone and
// m_AnimFrame, keep their values into the record's next use unless its spawn sets them.
void cPlayerBullet::Kill() {
    if (m_Kind == MAGIC_CONTROL_BUBBLE || m_Kind == MAGIC_AQUA_BUBBLE) {
        PlaySeThrottled(SE_ID_BUBBLEBRAKE);
        // Ten pop effects appear 30 px out at random angles.
        for (int i = 0; i < 10; ++i) {
            const int d = RandomAngle();
            Effect(m_X + Cos(d) * 30.0f, m_Y + Sin(d) * 30.0f, 151, 6.0f, d, 19);
        }
    }
    if (m_Kind == MAGIC_BEACH_BALL) {
        PlaySeThrottled(SE_ID_BUBBLEBRAKE);
        // Eleven pieces are spaced 5957 apart in angle.
        for (int i = 0; i < 11; ++i) Effect(m_X, m_Y, 57, 7.0f, 5957 * i, 5);
    }
    if (m_Kind == MAGIC_CONTROL_BUBBLE) {
        cPlayer& p = Heroine();
        // Ending the control bubble ends her attack and puts the active slot's magic on a cooldown
        // of 20.
        p.m_AttackFrame = 0;
        p.m_Attacking = 0;
        // The bubble's end used to stand her facing right whatever her facing; like every
        // other end of an attack it keeps the facing bit.
        p.m_AnimState &= 1;
        p.m_MagicCooldown[p.m_ActiveSlot & 1] = 20;
        PlaySeThrottled(SE_ID_BUBBLEBRAKE);
    }
    m_DriftY = 0.0f;
    m_Speed = 0.0f;
    m_Kind = 0;
    m_Age = 0;
    m_Look = 0;
    m_Active = 0;
    m_Extra = 0;
}

// The spark angles run from m_Angle + 24768 to m_Angle + 40768, which is a spread of ±8000 around
// the reverse of the shot's direction.
void cPlayerBullet::SpawnHitSparks() {
    // Kept: the sparks start at the lower right of the hit circle, not at its centre.
    const float r = m_Radius;
    for (int i = 0; i < 5; ++i) Effect(m_X + r, m_Y + r + 2.0f, 21, 12.0f, m_Angle + 24768 + RandomMod(16001), 0);
}
