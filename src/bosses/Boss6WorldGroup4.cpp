// Coela's last bar: a fixed loop of gravity, a shot spray, damage chains and fish, left for good
// for the finale's turning shot streams once her HP falls below max HP / 1.8.
#include <bit>
#include <cstdint>

#include "bosses/Boss6World.h"
#include "bosses/Boss6WorldCycle.h"
#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Angle.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using namespace coela;
using namespace coelalate;
using objmath::RandomMod;

namespace {

constexpr int TYPE_RED_FISH = 85;
constexpr int TYPE_SWORDFISH = 106;
constexpr int TYPE_WATER_LOB = 412;
constexpr int TYPE_DAMAGE_CHAIN = 432;
constexpr int TYPE_DECOY = 500;
constexpr int TYPE_BUBBLE = 506;

constexpr int SHOT_ACCELERATING = 7, SHOT_TURNING = 12;

// m_Work entries that hold positions as float bits.
constexpr int WORK_START_X = 3, WORK_START_Y = 6, WORK_ROW = 6, WORK_FISH_Y = 7;
// bit_cast keeps the exact float bits in the int slot, so WorkF returns the stored value
// unchanged.
void SetWorkF(cBossBase& b, int i, float v) { b.m_Work[i] = std::bit_cast<int32_t>(v); }
float WorkF(const cBossBase& b, int i) { return std::bit_cast<float>(b.m_Work[i]); }

// The loop is left for good once HP is below max HP / 1.8 (exactly max / 1.8 stays in it):
// true when the finale has been bound.
bool EnterFinale(cBossBase& b) {
    // For example, with max HP 1800 the threshold is 1000: HP 999 enters the finale and HP 1000
    // stays in the loop. Callers return when this is true, so nothing more of the loop runs that
    // frame.
    if (!(b.m_Hp < b.m_MaxHp / 1.8f)) return false;
    b.SetAction(4, 8);
    return true;
}

// One effect 70, then 13 effects 72 at speed 7..13 and 26 effects 77 at speed 3..8, all at random
// angles. It is played once, as the finale starts.
void Burst(const cEnemyObjectBase& b) {
        Effect(b.m_PrevX, b.m_PrevY, 70);
    for (int i = 0; i < 13; ++i) {
        const float v = 7.0f + 6.0f * Rf();
        Effect(b.m_PrevX, b.m_PrevY, 72, v, RandomMod(65537));
    }
    for (int i = 0; i < 26; ++i) {
        const float v = 3.0f + 5.0f * Rf();
        Effect(b.m_PrevX, b.m_PrevY, 77, v, RandomMod(65537));
    }
}

// Where the chains of pattern 4-3 aim: the last active decoy of the stage list, else the
// heroine's aim point.
void ChainTarget(float& tx, float& ty) {
    // Walks the list backwards, so the decoy nearest the end wins. A decoy must be active and not
    // dead to count.
    for (auto it = g_CharacterManager.m_StageObjects.rbegin(); it != g_CharacterManager.m_StageObjects.rend(); ++it) {
        const cEnemyObjectBase& o = **it;
        if (o.m_Kind == TYPE_DECOY && o.m_Active && !o.m_Dead) {
            tx = o.m_X;
            ty = o.m_Y;
            return;
        }
    }
    const cPlayerBase& p = PlayerBase();
    tx = p.m_PrevX;
    // Without a decoy, the aim is the heroine's previous position shifted by her hit offset.
    ty = p.m_PrevY + p.m_HitOffsetY;
}

void SpawnChain(float x, float y, int mode, float angle) {
    enemykit::SpawnActive(TYPE_DAMAGE_CHAIN, x, y, mode, 0.0f, angle, 40.0f);
}

// One finale stream: every `period` frames past `after`, the angle steps on and the shots leave
// at it plus the given offsets, turning for a while.
struct stStream {
    int period;
    int after;  // -1: from the first frame
    int sound;
    int step;
    // Only the first `count` offsets are used. The rest are zero-filled.
    int offsets[4];
    int count;
    int look;
    float speed;
    float turn;
    int turnFrames;
};
// Each stream fires when t is a multiple of its period greater than `after`. Stream 0 fires from t
// 0, stream 1 from 469 (67 × 7), stream 2 from 1058, stream 3 from 1890 and stream 4 from 2666.
constexpr stStream STREAMS[5] = {
    {50, -1, SE_ID_SHOT_S, 3600, {0, 32768}, 2, 8, 2.0f, 80.0f, 200},
    {67, 439, SE_ID_SHOT_S, 5777, {0, 32768, 16384, 49152}, 4, 9, 4.0f, 40.0f, 320},
    {46, 1039, SE_ID_SHOT_M, 7777, {0}, 1, 36, 3.0f, 80.0f, 110},
    {63, 1839, SE_ID_SHOT_M, 5000, {0, 32768}, 2, 46, 1.5f, 44.0f, 355},
    {31, 2639, SE_ID_SHOT_S, 2300, {0}, 1, 45, 2.0f, 33.0f, 295},
};

// Returns a reference, so each step added in Pattern4_8 persists from shot to shot. Streams 3 and
// 4 keep their angles in m_SpinAngles.
int& StreamAngle(Boss_6World& b, int stream) {
    switch (stream) {
    case 0: return b.m_Work[0];
    case 1: return b.m_Work[1];
    case 2: return b.m_Work[2];
    case 3: return b.m_SpinAngles[0];
    default: return b.m_SpinAngles[1];
    }
}

// The finale's two gravity flips each way: under normal gravity the sound at `warn`, particles
// until `flip`, then the gravity reversed; under reversed gravity the same later, back to normal.
void FinaleGravity(int t) {
    // Read every frame, so the schedule follows the current gravity. Starting from normal gravity:
    // warning 2800 and flip 3000 to reversed, then 4300 and 4500 back to normal, then 7300 and
    // 7500, then 8800 and 9000. No flips follow that.
    const bool normal = g_GravitySign == 1;
    const int warns[2] = {normal ? 2800 : 4300, normal ? 7300 : 8800};
    for (const int warn : warns) {
        const int flip = warn + 200;
        if (t == warn) Play(g_Se_coela_gravity);
        if (t >= warn && t <= flip) RisingParticle(normal ? 16384 : 49152, 80);
        if (t == flip) {
            g_StageScene.SetGravity(normal ? -1 : 1);
            PlaySeThrottled(SE_ID_GRAVITYCHANGE);
            PlayCoelaVoice(10);
        }
    }
}

}  // namespace

void Boss_6World::Pattern4_1() {
    if (m_State == 0) {
        if (m_Timer == 1) {
            AddDamageRate(0.1f);
            m_CarriedMagic = MAGIC_CARRIED_LATE;
            Pose(8);
            PlayCoelaVoice(10);
            Play(g_Se_coela_gravity);
        }
        // Holds her near y 880 while the gravity cycle runs, and she leaves state 0 after 350
        // frames.
        m_Vy = BandVelocity(m_PrevY, 870.0f, 890.0f, 2.0f);
        GravityCycle(*this);
        if (m_Timer > 349) SetState(1);
    } else {
        SetAction(4, 2);
    }
    // Tested after the pattern's own step: a hand-over to 4-2 in this frame still ends here.
    EnterFinale(*this);
}

void Boss_6World::Pattern4_2() {
    // Each loop pattern checks the finale before its own step, so a low-HP frame runs none of that
    // step.
    if (EnterFinale(*this)) return;
    const float x = m_PrevX, y = m_PrevY;
    switch (m_State) {
    case 0:
        // Kept: the step toward the view's centre is taken here and once more as the velocity.
        MoveToward(640.0f, 360.0f, 2.0f);
        MovePose(*this);
        // The vertical band 550..570 is held at 1 px a frame.
        m_Vy = y < 550.0f ? 1.0f : (y > 570.0f ? -1.0f : 0.0f);
        if (m_Timer > 179) {
            AddDamageRate(0.03f);
            SetState(1);
            m_Vx = m_Vy = 0.0f;
        }
        break;
    case 1:
        if (m_Timer < 2) {
            Pose(8);
            Aura();
        }
        if (m_Timer == 40) {
            Flash(*this, 244);
            PlayCoelaVoice(18);
        }
        // From timer 60 to 399, a shot leaves every second frame with a random look of 8..10, a
        // random angle, speed 1 and acceleration 0.04. The sound plays every sixth frame.
        if (m_Timer >= 60) {
            if (m_Timer % 6 == 0) PlaySeThrottled(SE_ID_SHOT_S);
            if (m_Timer % 2 == 0) {
                const int look = 8 + static_cast<int>(3.0 * objmath::RandomUnit());
                const int angle = RandomMod(65537);
                Shot(x, y - 2.0f, SHOT_ACCELERATING, look, 1.0f, static_cast<float>(angle), 0.04f);
            }
        }
        if (m_Timer == 170 || m_Timer == 310) {
            const int look = m_Timer == 170 ? 8 : 9;
            const int aim = AngleToPlayer(0);
            // Each fan has 17 shots, 3855 units apart, the first aimed at the heroine. Look 8 is
            // used at 170 and look 9 at 310.
            for (int k = 0; k < 17; ++k)
                Shot(x, y - 2.0f, SHOT_ACCELERATING, look, 0.5f, static_cast<float>(aim + 3855 * k), 0.02f);
        }
        if (m_Timer >= 400) {
            SetState(2);
            Stand(*this);
        }
        break;
    default:
        // The pause of 240 frames after the spray leads on to the chains.
        if (m_Timer >= 240) SetAction(4, 3);
        break;
    }
}

void Boss_6World::Pattern4_3() {
    if (EnterFinale(*this)) return;
    const float x = m_PrevX, y = m_PrevY;
    switch (m_State) {
    case 0: {
        if (m_Timer < 2) {
            AddDamageRate(0.02f);
            // She heads for the nearer side: x 800 or less goes left.
            m_Vx = x <= 800.0f ? -2.0f : 2.0f;
        }
        const float w = static_cast<float>(g_MapWidthPx);
        // Within 160 px of either map edge she stops. A zero velocity then forces the timer to
        // 100, so state 1 starts in this same frame.
        if (x > w - 160.0f || x < 160.0f) m_Vx = 0.0f;
        MovePose(*this);
        if (m_Vx == 0.0f) m_Timer = 100;
        // The vertical band 950..970 is held at 1 px a frame.
        m_Vy = y < 950.0f ? 1.0f : (y > 970.0f ? -1.0f : 0.0f);
        if (m_Timer >= 100) {
            SetState(1);
            m_Vx = m_Vy = 0.0f;
        }
        break;
    }
    case 1:
        if (m_Timer < 2) PlayCoelaVoice(16);
        // She turns to face the heroine on every frame of the pause.
        m_Facing = IsPlayerLeft(0) ? 7 : 6;
        if (m_Timer >= 60) SetState(2);
        break;
    default:
        if (m_Timer == 60) Flash(*this, 244);
        if (m_Timer == 100) {
            PlaySeThrottled(SE_ID_FREEZE);
            float tx = 0.0f, ty = 0.0f;
            ChainTarget(tx, ty);
            // Two starts lie 270 px above and below on one side, and two lie 80 px above and below
            // on the other. Mirror swaps the sides. Each chain is aimed from its own start at the
            // target.
            const float h = static_cast<float>(Mirror(*this));
            const struct {
                float x, y;
            } starts[4] = {{x - 80.0f + 160.0f * h, y - 270.0f},
                           {x - 80.0f + 160.0f * h, y + 270.0f},
                           {x + 80.0f - 160.0f * h, y + 80.0f},
                           {x + 80.0f - 160.0f * h, y - 80.0f}};
            for (int mode = 0; mode < 4; ++mode) {
                // The work slots are rewritten for each chain, so after the loop they hold mode
                // 3's start and angle.
                SetWorkF(*this, WORK_START_X, starts[mode].x);
                SetWorkF(*this, WORK_START_Y, starts[mode].y);
                m_Work[0] = GetAngleF(tx - starts[mode].x, ty - starts[mode].y);
                SpawnChain(starts[mode].x, starts[mode].y, mode, static_cast<float>(m_Work[0]));
            }
        }
        if (m_Timer >= 300) SetAction(4, 4);
        break;
    }
}

void Boss_6World::Pattern4_4() {
    if (EnterFinale(*this)) return;
    const float x = m_PrevX, y = m_PrevY;
    switch (m_State) {
    case 0:
        // Direction toward x 800 is chosen on the first frames only.
        if (m_Timer < 2) m_Vx = x < 790.0f ? 2.0f : (x > 810.0f ? -2.0f : 0.0f);
        MovePose(*this);
        if (x > 790.0f && x < 810.0f) {
            m_Vx = 0.0f;
            Pose(8);
        }
        // The vertical band is 470..490 at 2 px.
        m_Vy = BandVelocity(y, 470.0f, 490.0f, 2.0f);
        if (m_Timer >= 100) {
            SetState(1);
            Pose(8);
            m_Vx = m_Vy = 0.0f;
        }
        break;
    case 1:
        if (m_Timer < 2) PlayCoelaVoice(13);
        if (m_Timer >= 60) {
            SetState(2);
            Aura();
        }
        break;
    default:
        if (m_Timer == 120) {
            Flash(*this, 244);
            // Rows start at y 0. The red fish mirror them from y 1160.
            SetWorkF(*this, WORK_ROW, 0.0f);
            SetWorkF(*this, WORK_FISH_Y, 1160.0f);
        }
        // From 150 to 280, every 10 frames a swordfish starts at x -80 on the next row, for 14
        // rows from y 0 to 1040. On every multiple of 20 a red fish leaves the right edge at 1160
        // minus the row: y 1080 at timer 160 and 920 at 180.
        if (m_Timer >= 150 && m_Timer <= 280 && m_Timer % 10 == 0) {
            const float row = WorkF(*this, WORK_ROW);
            PlaySeThrottled(SE_ID_PUNI);
            SpawnAlwaysActive(TYPE_SWORDFISH, -80.0f, row, 4.0f, 0.0f);
            if (m_Timer % 20 == 0)
                SpawnAlwaysActive(TYPE_RED_FISH, static_cast<float>(g_MapWidthPx) - 40.0f,
                                  WorkF(*this, WORK_FISH_Y) - row, 4.0f, 32768.0f);
            SetWorkF(*this, WORK_ROW, row + 80.0f);
        }
        // Returning to 4-1 closes the loop with another gravity flip.
        if (m_Timer >= 600) SetAction(4, 1);
        break;
    }
}

void Boss_6World::Pattern4_8() {
    if (m_State == 0) {
        if (m_Timer < 2) {
            Effect(m_PrevX, m_PrevY, 141);
            // The damage rate is set outright to 0.3 rather than added to. Reversed gravity is
            // restored to normal before the finale's own flips.
            m_PassThroughTops = 1;
            m_DamageRate = 0.3f;
            PlayCoelaVoice(7);
            if (g_GravitySign == -1) g_StageScene.SetGravity(1);
            Burst(*this);
            Play(g_Se_bossbrake);
        }
        // She centres on (800, 560) at 3 px a frame, and state 0 ends on arrival or after 420
        // frames.
        m_Vx = BandVelocity(m_PrevX, 794.0f, 806.0f, 3.0f);
        m_Vy = BandVelocity(m_PrevY, 550.0f, 570.0f, 3.0f);
        MovePose(*this);
        if ((m_Vx == 0.0f && m_Vy == 0.0f) || m_Timer > 419) SetState(1);  // state 1 runs on at timer 0
        if (m_State == 0) return;
    }
    const int t = m_Timer;
    const float x = m_PrevX, y = m_PrevY;
    // Aura frames and alpha are rewritten every frame of the finale.
    m_Aura.m_Frames = 200;
    m_Aura.m_Alpha = 150;
    // Timer 0 is a multiple of 120, so the first increase comes at entry.
    if (t % 120 == 0) AddDamageRate(0.01f);
    FinaleGravity(t);
    // Kept: the entry frame (timer 0) and the next both draw the starting angle, so the stream
    // a shot of the entry frame starts from the first draw and the rest from the second.
    if (t < 2) {
        // Every stream's start angle is offset from one random base, by 3000, 1000, 5000 or 7000.
        m_Work[0] = RandomMod(65537);
        m_Work[1] = m_Work[0] + 3000;
        m_Work[2] = m_Work[0] + 1000;
        m_SpinAngles[0] = m_Work[0] + 5000;
        m_SpinAngles[1] = m_Work[0] + 7000;
        Pose(8);
        Aura();
        PlayCoelaVoice(12);
    }
    for (int s = 0; s < 5; ++s) {
        const stStream& st = STREAMS[s];
        if (t % st.period != 0 || t <= st.after) continue;
        PlaySeThrottled(st.sound);
        int& angle = StreamAngle(*this, s);
        // The angle steps before the shots, so even the first volley is offset from the starting
        // draw.
        angle += st.step;
        for (int i = 0; i < st.count; ++i)
            Shot(x, y - 2.0f, SHOT_TURNING, st.look, st.speed, static_cast<float>(angle + st.offsets[i]), st.turn, 0.0f,
                 st.turnFrames, 1);
    }
    // Every 600 frames, from t 0, ten bubbles fan out 6553 apart from stream 0's current angle.
    if (t % 600 == 0)
        for (int k = 0; k < 10; ++k)
            enemykit::SpawnActive(TYPE_BUBBLE, x, y - 2.0f, 0, 4.0f, static_cast<float>(m_Work[0] + 6553 * k));
    // A water lob aimed at the heroine leaves every 1900 frames, first at t 1900.
    if (t % 1900 == 0 && t > 219) {
        PlaySeThrottled(SE_ID_SHOT_M_2);
        enemykit::SpawnActive(TYPE_WATER_LOB, x, y, 3, 0.6f, static_cast<float>(AngleToPlayer(0)));
    }
    // Chains begin at t 6600 and repeat every 1650 frames. Each starts 30 px toward the heroine
    // with a random mode from 0 to 3.
    if (t % 1650 == 0 && t > 5039) {
        PlaySeThrottled(SE_ID_FREEZE);
        const int a = AngleToPlayer(0);
        const int mode = RandomMod(4);
        SpawnChain(x + 30.0f * objmath::Cos(a), y + 30.0f * objmath::Sin(a), mode, static_cast<float>(a));
    }
}
