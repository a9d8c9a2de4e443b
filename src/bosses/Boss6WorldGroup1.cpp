// The last boss's first bar: a hub that drifts toward the heroine and then picks one of seven
// attacks (star rain, bubbles, wind walls, thunder, jellyfish, the water lob that runs on into
// the thunder, and the slash she uses only at close range).
#include <cmath>

#include "bosses/Boss6WorldKit.h"

#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicKind.h"
#include "player/Player.h"

using namespace coelapat;
using coela::Effect;
using coela::Heroine;
using coela::Rf;
using coela::Shot;
using objmath::Cos;
using objmath::RandomMod;
using objmath::Sin;

namespace {
constexpr int TYPE_NORMAL_KURAGE = 1;
constexpr int TYPE_AWA_BIG = 216;
constexpr int TYPE_THUNDER_BRAKE = 411;
constexpr int TYPE_BALL_WATER = 412;
constexpr int TYPE_BULLET_BUBBLE = 506;

constexpr int SHOT_STRAIGHT = 1;
constexpr int LOOK_STAR = 46;

// How near the heroine must be for the hub to choose the slash, and for the slash to knock her
// away.
constexpr float KNOCK_REACH = 160.0f;

// The signed reach of the slash animation's frame: the blade sweeps the facing side first
// (frames 3 and 4), then behind her (frames 5 to 7); 0 on frames that do not cut.
float SlashReach(int frame, bool facingLeft) {
    float front = 0.0f, back = 0.0f;
    switch (frame) {
    case 3: front = 20.0f; break;
    case 4: front = 36.0f; break;
    case 5: back = 33.0f; break;
    case 6:
    case 7: back = 59.0f; break;
    default: return 0.0f;
    }
    // Front cuts are positive and back cuts negative, then flipped when she faces left; for
    // example, frame 4 facing left gives -36, and frame 6 facing right gives -59.
    const float d = front > 0.0f ? front : -back;
    return facingLeft ? -d : d;
}

// The heroine is thrown away from the boss: off a ladder, her own moves held for 6 frames, the
// jump's hold window closed when she is in the air.
void KnockAway(cBossBase& b) {
    cPlayer& her = Heroine();
    if (her.m_OnLadder) {
        her.m_OnLadder = 0;
        // She leaves the ladder in state 9 or 8, chosen by whether her current animation state is
        // odd or even.
        her.m_AnimState = (her.m_AnimState % 2 != 0) ? 9 : 8;
    }
    PlaySeStep(SE_ID_BANE, 3);
    const int a = b.AngleToPlayer(1);
    her.m_ActionLock = 6;
    // The throw follows the angle from the boss to her, at 25 px per frame across and 20 down or
    // up.
    her.m_Vx = 25.0f * Cos(a);
    her.m_Vy = 20.0f * Sin(a);
    // Setting the jump frames past their maximum ends any further hold-to-rise for the rest of
    // this jump.
    if (!her.m_OnGround) her.m_JumpFrames = her.m_JumpFramesMax + 2;
    const float r = b.m_Radius;
    // The burst sits on the boss's edge toward her, with its angle turned back by adding 32768.
    Effect(b.m_PrevX + r * Cos(a), b.m_PrevY + r * Sin(a), 69, 0.0f, a + 32768);
    for (int i = 0; i < 14; ++i) {
        const float value = static_cast<float>(13 + RandomMod(10));
        // 14 sparks, each with a value from 13 to 22 and an angle within 6000 either side of the
        // throw.
        const int angle = a - 6000 + RandomMod(12001);
        Effect(b.m_PrevX + (r - 20.0f) * Cos(a), b.m_PrevY + (r - 20.0f) * Sin(a), 57, value, angle);
    }
}
}  // namespace

// The slash of the hub's near choice; the unbound pattern 2-7 is the same swing with the stand
// pose at timer 20 and the sound started before the voice.
void coelapat::SlashPattern(Boss_6World& b, bool variant) {
    cPlayer& her = Heroine();
    if (b.m_State == 0) {
        if (b.m_Timer == 1) {
            b.Aura();
            b.m_CarriedMagic = MAGIC_SWORD;
            // She walks at 3 px across, the way HerSideOrLevel picks, and at 2 px toward the
            // heroine's height.
            b.m_Vx = HerSideOrLevel(b) ? 3.0f : -3.0f;
            b.m_Vy = b.m_PrevY <= her.m_PrevY ? 2.0f : -2.0f;
            b.m_Facing = b.m_Vx > 0.0f ? ID_MOVE : ID_MOVE + 1;
        }
        if (b.m_Timer == 20) {
            Flash(b, 244);
            b.m_Vx = 0.0f;
            if (variant) Stand(b);
        }
        if (b.m_Timer > 40) {
            b.SetState(1);
            // The variant plays the sword sound before the voice, and the hub's slash plays it
            // after the pose.
            if (variant) PlaySeStep(SE_ID_SWORD02, 15);
            PlayCoelaVoice(1);
            b.Pose(ID_SLASH);
            if (!variant) PlaySeStep(SE_ID_SWORD02, 15);
        }
        return;
    }
    const float reach = SlashReach(b.m_AnimFrame, MirroredPose(b));
    if (reach != 0.0f) {
        // The hit zone runs from her x to x plus the reach, whichever way round, and from 5 px
        // above to 30 px below her previous y.
        const float lo = std::fmin(b.m_PrevX, b.m_PrevX + reach), hi = std::fmax(b.m_PrevX, b.m_PrevX + reach);
        if (her.m_X >= lo && her.m_X <= hi && her.m_Y >= b.m_PrevY - 5.0f && her.m_Y <= b.m_PrevY + 30.0f)
            her.TakeDamage(1);
    }
    // One throw at timer 55, only when the heroine is within KNOCK_REACH and not returning.
    if (b.m_Timer == 55 && b.DistanceToPlayer(1) <= KNOCK_REACH && !her.m_Returning) KnockAway(b);
    if (b.m_Timer == 51 || b.m_Timer == 54 || b.m_Timer == 57 || b.m_Timer == 60)
        Effect(b.m_PrevX, b.m_PrevY, 123, 0.0f, 0, 3, 100, -5, 0.1f, 0.3f, 15);
    // After timer 69 the slash hands back to the hub.
    if (b.m_Timer > 69) b.SetAction(1, 1);
}

void Boss_6World::Pattern1_1() {
    // The hub does everything in state 0. Its damage rate rises by 0.02 on every entry, so each
    // visit makes her take more.
    if (m_State != 0) return;
    m_HurtsPlayer = 0;
    if (m_Timer == 1) {
        const cPlayer& her = Heroine();
        // She drifts 2 px toward the heroine across; she moves down only when the heroine is
        // lower, and never up.
        if (her.m_PrevX > m_PrevX) {
            m_Vx = 2.0f;
            m_Facing = ID_MOVE;
        } else if (her.m_PrevX < m_PrevX) {
            m_Vx = -2.0f;
            m_Facing = ID_MOVE + 1;
        }
        if (her.m_PrevY > m_PrevY) m_Vy = 2.0f;
        AddDamageRate(0.02f);
    }
    // From timer 60 a filled stun gauge takes priority over the normal pick and chooses 8, 3 or 5.
    // For example, a threshold of 180 needs 100.
    if (m_Timer > 59 && m_PiyoriGauge >= m_PiyoriThreshold[PhaseRow()] / 1.8f) {
        Stop(*this);
        static constexpr int kStunned[3] = {8, 3, 5};
        SetAction(1, kStunned[RandomMod(3)]);
        return;
    }
    if (m_Timer >= 130) {
        Stop(*this);
        // Only the near branch passes 8, the slash's number, as the top of the random range.
        if (DistanceToPlayer(0) <= KNOCK_REACH) SetRandomAction(1, 2, 8);
        else SetRandomAction(1, 2, 7);
    }
}

void Boss_6World::Pattern1_2() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            AddDamageRate(0.02f);
            m_CarriedMagic = MAGIC_PETIT_STAR;
            m_Vx = 0.0f;
        }
        if (m_Timer > 29) {
            // From timer 30 she rises faster each frame, drifting 0.1 px and setting m_Landed to 0
            // so she counts as airborne.
            m_Vy -= 0.2f;
            // Kept: she turns the wind-up pose away from the heroine while she rises.
            if (HerSideOrLevel(*this)) {
                m_Vx = 0.1f;
                m_Facing = ID_WINDUP + 1;
            } else {
                m_Vx = -0.1f;
                m_Facing = ID_WINDUP;
            }
            m_Landed = 0;
        }
        if (m_Timer > 49) {
            PlayCoelaVoice(17);
            SetState(1);
            coela::Play(g_Se_stardust);
        }
        break;
    case 1:
        // Both speeds ease by 0.05 per frame, and the horizontal one snaps to 0 within 0.1. The
        // rain starts only once the rise has stopped.
        if (m_Vy < 0.0f) {
            m_Vy += 0.05f;
            if (m_Vy >= 0.0f) m_Vy = 0.0f;
        }
        if (m_Vx < 0.0f) {
            m_Vx += 0.05f;
            if (m_Vx >= -0.1f) m_Vx = 0.0f;
        }
        if (m_Vx > 0.0f) {
            m_Vx -= 0.05f;
            if (m_Vx <= 0.1f) m_Vx = 0.0f;
        }
        if (m_Vy >= 0.0f) {
            SetState(2);
            Pose(ID_CAST);
            PlaySeStep(SE_ID_STARDUST, 14);
        }
        break;
    default:
        if (m_Timer % 4 == 0) {
            // Every 4 frames a star drops from 60 px above the view, at an x within 900 px of her.
            // Its speed is 3 to 7 and its angle 14384 to 18384.
            const float x = m_PrevX - 900.0f + 1800.0f * Rf();
            const float speed = 3.0f + 4.0f * Rf();
            const int angle = 14384 + RandomMod(4001);
            Shot(x, ViewTop() - 60.0f, SHOT_STRAIGHT, LOOK_STAR, speed, static_cast<float>(angle));
        }
        if (m_Timer >= 170) SetAction(1, 1);
        break;
    }
}

void Boss_6World::Pattern1_3() {
    // The aim lives in a work slot of m_UserInt, so it persists from frame to frame while it
    // turns.
    int& aim = m_UserInt[WORK_AIM_ANGLE];
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            m_Vx = 0.0f;
            Aura();
            WindUpTowardHeroine(*this);
            m_CarriedMagic = MAGIC_AQUA_BUBBLE;
            SetState(1);
        }
        break;
    case 1:
        if (m_Timer <= 30) m_Vy -= 0.1f;
        if (m_Timer == 30) {
            Flash(*this, 255);
            aim = AngleToPlayer(0);
            Pose(ID_CAST);
            PlayCoelaVoice(9);
        }
        if (m_Timer > 30 && m_Vy < 0.0f) {
            m_Vy += 0.05f;
            if (m_Vy > 0.0f) m_Vy = 0.0f;
        }
        // On timers 40, 45, 50, 55, 60 and 65 a pair of bubbles flies in opposite directions, and
        // the aim turns 5000 after each pair.
        if (m_Timer >= 40 && m_Timer <= 65 && m_Timer % 5 == 0) {
            PlaySeStep(SE_ID_BUBBLE, 6);
            SpawnActive(TYPE_BULLET_BUBBLE, m_PrevX, m_PrevY - 20.0f, 0, 3.0f, static_cast<float>(aim));
            SpawnActive(TYPE_BULLET_BUBBLE, m_PrevX, m_PrevY - 20.0f, 0, 3.0f, static_cast<float>(aim + 32768));
            aim += 5000;
        }
        if (m_Timer >= 90) SetState(2);
        break;
    case 2:
        // State 2 sends three big bubbles, each aimed at her on its own frame.
        if (m_Timer == 20 || m_Timer == 30 || m_Timer == 40) {
            PlaySeStep(SE_ID_BUBBLE, 6);
            SpawnActive(TYPE_AWA_BIG, m_PrevX, m_PrevY - 20.0f, 0, 4.0f, static_cast<float>(AngleToPlayer(0)));
        }
        if (m_Timer >= 80) SetState(3);
        break;
    default:
        SetAction(1, 1);
        break;
    }
}

void Boss_6World::Pattern1_4() {
    switch (m_State) {
    case 0:
        // State 0 runs a single frame: the wind-up, the aura and the voice, then state 1.
        m_Vx = 0.0f;
        WindUpTowardHeroine(*this);
        m_CarriedMagic = MAGIC_WIND;
        Aura();
        PlayCoelaVoice(11);
        SetState(1);
        break;
    case 1:
        if (m_Timer == 10) Flash(*this, 244);
        if (m_Timer == 20) {
            Pose(ID_CAST);
            PlaySeStep(SE_ID_ICE, 15);
            // The first wall goes to the side away from her mirror flag, and the one on timer 150
            // goes to the other side.
            WindWall(!MirroredPose(*this), 1960.0f, 8, 5.0f, 170.0f);
        }
        if (m_Timer == 70) Pose(ID_WINDUP);
        if (m_Timer == 150) {
            PlaySeStep(SE_ID_ICE, 15);
            Pose(ID_CAST);
            WindWall(MirroredPose(*this), 1960.0f, 8, 5.0f, 170.0f);
            SetState(2);
        }
        break;
    default:
        SetAction(1, 1);
        break;
    }
}

void Boss_6World::Pattern1_5() {
    if (m_State == 0) {
        if (m_Timer == 1) {
            AddDamageRate(0.03f);
            m_CarriedMagic = MAGIC_GROUND_SPARK;
            PlayCoelaVoice(16);
            m_Vx = 0.0f;
            // Her vertical speed stays 1.0 through every state of this pattern.
            m_Vy = 1.0f;  // she sinks slowly for the whole pattern
            m_Facing = Heroine().m_PrevX <= m_PrevX ? ID_WINDUP + 1 : ID_WINDUP;
            m_AnimFrame = 0;
        }
        // The wind-up shows frame 0 until timer 7, then frame 1.
        if (m_Timer > 7) m_AnimFrame = 1;
        if (m_Timer > 39) {
            Flash(*this, 255);
            SetState(1);
            Pose(ID_CAST);
        }
        return;
    }
    if (m_Timer == 30 || m_Timer == 120)
        SpawnActive(TYPE_THUNDER_BRAKE, Heroine().m_PrevX, ViewTop() - 60.0f, 0, 14.0f, 16384.0f);
    if (m_Timer > 139) SetAction(1, 1);
}

void Boss_6World::Pattern1_6() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Aura();
            m_CarriedMagic = MAGIC_CHARGE_WATER;
            // For the same HerSideOrLevel result she walks the opposite way from the drift of
            // pattern 1-7.
            if (HerSideOrLevel(*this)) {
                m_Facing = ID_MOVE + 1;
                m_Vx = -2.0f;
            } else {
                m_Facing = ID_MOVE;
                m_Vx = 2.0f;
            }
        }
        if (m_Timer > 40) {
            SetState(1);
            Pose(ID_WINDUP);
            PlayCoelaVoice(13);
        }
        break;
    case 1:
        m_Vx = 0.0f;
        if (m_Timer == 10) Flash(*this, 255);
        // Timers 20, 60, 100, 140 and 180 give five pairs of jellyfish, one at each view edge 40
        // px outside, both moving inward at 2 px.
        if (m_Timer >= 20 && m_Timer <= 180 && m_Timer % 40 == 20) {
            PlaySeStep(SE_ID_PUNI, 6);
            SpawnActive(TYPE_NORMAL_KURAGE, ViewLeft() - 40.0f, m_PrevY - 20.0f, 0, 2.0f, 0.0f);
            SpawnActive(TYPE_NORMAL_KURAGE, ViewRight() + 40.0f, m_PrevY - 20.0f, 0, -2.0f, 0.0f);
        }
        if (m_Timer > 220) SetState(2);
        break;
    default:
        SetAction(1, 1);
        break;
    }
}

void Boss_6World::Pattern1_7() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            PlayCoelaVoice(9);
            Aura();
            m_CarriedMagic = MAGIC_AQUA_PARASOL;
            m_Vx = HerSideOrLevel(*this) ? 1.5f : -1.5f;
        }
        // The walking pose follows the sign of the speed every frame, including the last frame
        // before she stops.
        m_Facing = m_Vx > 0.0f ? ID_MOVE : ID_MOVE + 1;
        if (m_Timer > 40) {
            m_Vx = 0.0f;
            SetState(1);
            Pose(ID_CAST);
        }
        break;
    case 1:
        if (m_Timer == 10) Flash(*this, 220);
        if (m_Timer == 40) {
            PlaySeStep(SE_ID_WATER02, 5);
            // The lob's speed across scales with the gap to her; for example, 250 px gives 3.0,
            // thrown up at -14.
            const float speed = (Heroine().m_PrevX - m_PrevX) * 0.012f;
            SpawnActive(TYPE_BALL_WATER, m_PrevX, m_PrevY - 20.0f, 0, speed, -14.0f);
        }
        if (m_Timer > 79) SetState(2);
        break;
    default:
        // The lob runs straight into the thunder pattern, 1-5, instead of going back to the hub.
        SetAction(1, 5);
        break;
    }
}

// The hub's own slash: the voice comes first and the sword sound after the pose.
void Boss_6World::Pattern1_8() { SlashPattern(*this, false); }
