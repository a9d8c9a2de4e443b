// The last boss's second bar: a fixed chain of wind walls, a dash with six bursts, water orbs,
// the turning lasers and the birds, entered by the hub at its first or second link.
#include "bosses/Boss6WorldKit.h"

#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "stagecore/MapTile.h"

using namespace coelapat;
using coela::Effect;
using coela::Heroine;
using coela::Rf;
using coela::Shot;
using objmath::RandomMod;

namespace {
constexpr int TYPE_BIG_BIRD = 189;
constexpr int TYPE_BRAKE_OBJECT = 424;
constexpr int TYPE_SCREW_LASER = 426;

constexpr int SHOT_ACCELERATING = 7;
constexpr int LOOK_BURST = 36;

// The dash stops this far from either map edge.
constexpr float DASH_EDGE = 80.0f;
constexpr int BURSTS = 6;

// Speeds settle toward 0: above `band` they lose `step`, below -band they gain it, and inside
// the band they stop.
void Settle(float& v, float band, float step) {
    if (v > band) v -= step;
    else if (v < -band) v += step;
    else v = 0.0f;
}

// Pattern 2-3's vertical tracking of the heroine during the dash.
void TrackWhileDashing(cEnemyObjectBase& b, float hy) {
    const float y = b.m_PrevY;
    if (y > hy + 6.0f) {
        if (b.m_Vy > -4.0f) b.m_Vy -= 0.2f;
    } else if (y < hy - 2.0f) {
        if (b.m_Vy < 4.0f) b.m_Vy += 0.2f;
    } else {
        Settle(b.m_Vy, 1.0f, 0.8f);
    }
}

// ... and while she waits at the edge: she follows the heroine until timer 66, then halts.
void TrackAtEdge(cEnemyObjectBase& b, float hy) {
    const float y = b.m_PrevY;
    if (b.m_Timer >= 66) {
        Settle(b.m_Vy, 0.5f, 0.2f);
    } else if (y > hy + 8.0f) {
        if (b.m_Vy > -4.0f) b.m_Vy -= 0.2f;
    } else if (y >= hy - 8.0f) {
        Settle(b.m_Vy, 0.5f, 0.1f);
    } else if (b.m_Vy < 4.0f) {
        b.m_Vy += 0.2f;
    }
}

void Burst(cBossBase& b) {
    int& bursts = b.m_UserInt[WORK_BURSTS];
    const int n = bursts;
    b.m_Timer = 0;
    bursts = n + 1;
    PlayCoelaVoice(n < BURSTS - 1 ? 0 : 16);
    PlaySeStep(SE_ID_SHOT_M, 5);
    // Toward the middle of the shaft from either edge.
    const int direction = b.m_PrevX > 1280.0f ? 32768 : 0;
    b.m_Work[0] = direction;
    const float h = static_cast<float>(b.m_Facing % 2);
    for (int i = 0; i < 8; ++i)
        Shot(b.m_PrevX - 80.0f + 160.0f * h, b.m_PrevY, SHOT_ACCELERATING, LOOK_BURST,
             0.5f + 2.2f * static_cast<float>(i), static_cast<float>(direction), 0.01f, 240.0f, 440, 1);
}
}  // namespace

void Boss_6World::Pattern2_1() {
    if (m_State != 0) return;
    m_HurtsPlayer = 0;
    if (m_Timer == 1) {
        const float herX = Heroine().m_PrevX;
        if (herX > m_PrevX) {
            m_Vx = 2.0f;
            m_Facing = ID_MOVE;
        } else if (herX < m_PrevX) {
            m_Vx = -2.0f;
            m_Facing = ID_MOVE + 1;
        }
        AddDamageRate(0.02f);
    }
    if (m_Timer > 59) SetRandomAction(2, 2, 3);
}

void Boss_6World::Pattern2_2() {
    switch (m_State) {
    case 0:
        m_Vx = 0.0f;
        WindUpTowardHeroine(*this);
        m_CarriedMagic = MAGIC_WIND;
        Aura();
        SetState(1);
        break;
    case 1:
        if (m_Timer == 10) {
            Pose(ID_CAST);
            PlayCoelaVoice(11);
        }
        if (m_Timer == 20) WindWall(!MirroredPose(*this), 1200.0f, 14, 2.0f, 790.0f);
        if (m_Timer == 100) Stand(*this);
        if (m_Timer == 160) Pose(ID_WINDUP);
        if (m_Timer == 220) {
            Flash(*this, 220);
            Pose(ID_CAST);
        }
        if (m_Timer == 250) {
            PlaySeStep(SE_ID_MAGIC_WIND_SLASH, 6);
            WindWall(MirroredPose(*this), 640.0f, 14, 2.0f, 680.0f);
        }
        if (m_Timer >= 390) SetState(2);
        break;
    default:
        SetAction(2, 3);
        break;
    }
}

void Boss_6World::Pattern2_3() {
    const float hy = Heroine().m_PrevY;
    switch (m_State) {
    case 0:
        // Away from the heroine, to the map edge.
        m_Vx = IsPlayerLeft(0) ? 4.0f : -4.0f;
        m_Facing = m_Vx > 0.0f ? ID_MOVE : ID_MOVE + 1;
        SetState(1);
        m_CarriedMagic = MAGIC_FORCE_RING;
        break;
    case 1:
        m_UserInt[WORK_BURSTS] = 0;
        if (m_X > static_cast<float>(g_MapWidthPx) - DASH_EDGE) {
            SetState(2);
            m_Facing = ID_WINDUP + 1;
        }
        if (m_X < DASH_EDGE) {
            SetState(2);
            m_Facing = ID_WINDUP;
        }
        TrackWhileDashing(*this, hy);
        break;
    case 2:
        m_Vx = 0.0f;
        TrackAtEdge(*this, hy);
        if (m_Timer == 70) {
            Flash(*this, 220);
            Aura();
            Pose(ID_CAST);
        }
        if (m_Timer >= 100) Burst(*this);
        if (m_UserInt[WORK_BURSTS] >= BURSTS) SetState(3);
        break;
    default:
        if (m_Timer >= 60) SetAction(2, 4);
        break;
    }
}

void Boss_6World::Pattern2_4() {
    if (m_State == 0 || m_State == 1) {
        if (m_PrevY > 575.0f) m_Vy = -4.0f;
        else if (m_PrevY < 545.0f) m_Vy = 4.0f;
        else Settle(m_Vy, 1.0f, 1.0f);
    }
    switch (m_State) {
    case 0:
        if (m_PrevX > 808.0f) m_Vx = -4.0f;
        else if (m_PrevX < 792.0f) m_Vx = 4.0f;
        else SetState(1);
        m_Facing = m_Vx > 0.0f ? ID_MOVE : ID_MOVE + 1;
        m_CarriedMagic = MAGIC_CHARGE_WATER;
        break;
    case 1:
        m_Vx = 0.0f;
        if (m_Timer == 1) {
            Pose(ID_WINDUP);
            Aura();
            Flash(*this, 220);
            PlayCoelaVoice(9);
        }
        if (m_Timer == 55) Pose(ID_CAST);
        if (m_Timer == 70) {
            PlaySeStep(SE_ID_BUBBLE, 7);
            AddDamageRate(0.02f);
            static constexpr float kOrbs[4][2] = {{480.0f, 480.0f}, {1120.0f, 480.0f}, {240.0f, 880.0f}, {1360.0f, 880.0f}};
            for (const auto& at : kOrbs) SpawnActive(TYPE_BRAKE_OBJECT, at[0], at[1], 0, 0.0f, 0.0f);
        }
        if (m_Timer == 140) Stand(*this);
        if (m_Timer >= 240) SetState(2);
        break;
    default:
        SetAction(2, 5);
        break;
    }
}

void Boss_6World::Pattern2_5() {
    switch (m_State) {
    case 0:
        if (m_Timer == 10) Pose(ID_WINDUP);
        if (m_Timer >= 30) {
            SetState(1);
            m_CarriedMagic = MAGIC_ARROW;
        }
        break;
    case 1:
        if (m_Timer == 1) {
            Aura();
            Flash(*this, 220);
            PlayCoelaVoice(17);
        }
        if (m_Timer == 10) Pose(ID_CAST);
        if (m_Timer == 30) {
            PlaySeStep(SE_ID_FREEZE, 8);
            // Two halves of one bar turning through the arena's centre.
            SpawnActive(TYPE_SCREW_LASER, 840.0f, 560.0f, 0, 53.0f, 0.0f, 30.0f);
            SpawnActive(TYPE_SCREW_LASER, 840.0f, 560.0f, 1, 53.0f, 32768.0f, 30.0f);
        }
        if (m_Timer > 1259) SetState(2);
        break;
    default:
        SetAction(2, 6);
        break;
    }
}

void Boss_6World::Pattern2_6() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Aura();
            m_Vx = RandomMod(2) == 0 ? 2.0f : -2.0f;
            m_Facing = m_Vx > 0.0f ? ID_MOVE : ID_MOVE + 1;
            m_CarriedMagic = MAGIC_WIND_CUTTER;
        }
        if (m_Timer > 59) {
            SetState(1);
            m_Vx = 0.0f;
            m_Facing = ID_WINDUP + 1;
            PlayCoelaVoice(13);
        }
        break;
    case 1:
        // Kept: the cast pose is chosen by a velocity that is always 0 here, so it faces left.
        if (m_Timer == 30) {
            Flash(*this, 255);
            m_Facing = ID_CAST + 1;
        }
        if (m_Timer == 60) {
            PlaySeStep(SE_ID_PUNI, 6);
            // Kept: the third direction is one unit short of a full turn.
            for (float a : {21845.0f, 43690.0f, 65535.0f}) SpawnActive(TYPE_BIG_BIRD, m_PrevX, m_PrevY, 3, 2.0f, a);
        }
        if (m_Timer == 180) m_Facing = ID_STAND + 1;
        if (m_Timer > 1039) SetState(2);
        break;
    default:
        SetAction(2, 1);
        break;
    }
}

// Nothing binds the last three: the hub never draws them.
// Kept: this slash ends in the first bar's hub, not this bar's.
void Boss_6World::Pattern2_7() { SlashPattern(*this, true); }

void Boss_6World::Pattern2_8() {
    if (m_State == 2) SetAction(2, 1);
}

void Boss_6World::Pattern2_9() {
    if (m_State == 3) SetAction(2, 1);
}
