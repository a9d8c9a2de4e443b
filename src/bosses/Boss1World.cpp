// Marin's frame, entrance, hit phase, drawing, stun handling and her first HP bar.
#include "bosses/Boss1World.h"

#include <algorithm>
#include <bit>

#include "bosses/Boss1WorldKit.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Angle.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using namespace marinkit;
using objmath::Cos;
using objmath::RandomMod;
using objmath::Sin;

namespace {
// Draw priority of the stars drawn above her head while she is dizzy.
constexpr uint16_t PRIORITY_STARS = 38767;
}  // namespace

Boss_1World::Boss_1World() {
    m_Kind = 251;
    m_Radius = 32.0f;
    m_HalfX = 30.0f;
    m_HalfH = 40.0f;
    m_Facing = 0;
    m_Angle = 0;
    // Per-phase HP in place before LoadParams reads the HP table; m_MaxHp is then taken from
    // m_PhaseHp[0].
    m_PhaseHp[0] = 200.0f;
    m_PhaseHp[1] = 250.0f;
    m_PhaseHp[2] = 300.0f;
    m_PhaseHp[3] = 400.0f;
    m_Hp = m_MaxHp = 200.0f;
    m_PiyoriDecayDelay = m_PiyoriDecayBase = 180;
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_SolidBlock = 0;
    m_Terminal = 4.0f;
    BindAction(&Boss_1World::Appear);
}

std::unique_ptr<cBossBase> CreateBoss_1World() { return std::make_unique<Boss_1World>(); }

// m_Work holds ints, so a float is stored by its bit pattern; the round trip through SetWorkFloat
// gives back exactly the same float.
float Boss_1World::WorkFloat(int i) const { return std::bit_cast<float>(m_Work[i]); }
void Boss_1World::SetWorkFloat(int i, float v) { m_Work[i] = std::bit_cast<int>(v); }
// Compares last frame's positions: true when Marin stands to the right of the heroine.
bool Boss_1World::RightOfHer() const { return m_PrevX > g_Player.m_PrevX; }
void Boss_1World::Aura() { SetAura(90, 4, 0, 150, 1.0f); }

void Boss_1World::LoadParams() {
    LoadBossTables("txt/world01bossHP.txt", nullptr);
    m_MaxHp = m_PhaseHp[0];
    m_Stock = 2;
    g_Camera.m_Locked = 1;
    g_BossNoDamage = 1;
}

// Timer and state are reset even for an unhandled group or pattern, such as (1, 7); the current
// action then stays and starts over from frame 0.
void Boss_1World::SetAction(int group, int pattern) {
    m_Timer = 0;
    m_State = 0;
    const bool handled = (group == 1 && pattern >= 1 && pattern <= 6) || (group == 2 && pattern >= 1 && pattern <= 7);
    if (handled) m_Action = PatternSlot(group, pattern);
}

// ---- the frame ----

void Boss_1World::Update() {
    m_DrawOffsetX = m_DrawOffsetY = 0.0f;
    RunFrame();  // the body does not move while stunned: only the patterns move it
    UpdateHitBox();
    // Once HP is down to zero, the phase change is chosen by m_Phase as BreakPhase leaves it; any
    // phase other than 1 or 2 binds nothing here.
    if (m_Hp <= 0.0f) {
        DropHeart();
        BreakPhase();
        if (m_Phase == 1) BindAction(&cBossBase::PhaseChange1);
        if (m_Phase == 2) BindAction(&cBossBase::PhaseChange2);
    }
}

void Boss_1World::OnStun(bool first) {
    if (first) PlayMarinVoice(VOICE_DIZZY);
    // Ids 14 and 15 keep the left or right bit, and Draw shows them as the dizzy sprite with
    // stars.
    m_Facing = (m_Facing & 1) + 14;
}

void Boss_1World::OnStunEnd() {
    // Stuns in phases 0 and 1 return to that group's first pattern; later phases keep the bound
    // action.
    if (m_Phase == 0) BindAction(&cBossBase::Pattern1_1);
    if (m_Phase == 1) BindAction(&cBossBase::Pattern2_1);
}

void Boss_1World::Hit() {
    ClearContacts();
    // Every 15 frames each water object sinks 1 px towards 50 px above the map's bottom, and never
    // past it: one 0.4 px above that line lands exactly on it.
    if (m_Timer % 15 == 0) {
        const float floor = static_cast<float>(g_MapHeightPx) - 50.0f;
        ForEachWater([floor](cEnemyObjectBase& w) {
            if (w.m_Y < floor) w.m_Y = std::min(w.m_Y + 1.0f, floor);
        });
    }
    BounceFallers(*this);
    // Player shots land only while HP is not negative and she is not defeated.
    if (m_Hp >= 0.0f && m_BossState != BOSS_DEFEATED) HitByPlayerShot();
    if (!m_NoCollide) CollideObjects();
}

void Boss_1World::Draw() {
    ++m_AnimTimer;
    // Ids outside 0 to 15 are drawn as 0; two ids share a pose, and the odd one mirrors the x
    // offset.
    const int id = m_Facing >= 0 && m_Facing < 16 ? m_Facing : 0;
    const stMarinPose& pose = kMarinPoses[id / 2];
    m_DrawOffsetX = (id & 1) ? -pose.offsetX : pose.offsetX;
    m_DrawOffsetY = pose.offsetY;
    if (m_BossState == BOSS_FIGHTING) DrawBossBar();
    if (id < 14) {
        if (m_AnimTimer % 8 == 0) ++m_AnimFrame;
        // A pose with fewer frames than the last one starts again at its first.
        if (m_AnimFrame >= pose.frames) m_AnimFrame = 0;
        // A pose with a negative set draws no body, though the bar and the aura still do.
        if (pose.set >= 0) DrawImage(pose.set);
    } else {
        m_AnimFrame = 0;
        DrawImage(SPR_MARIN_7);
        // The stars cycle through frames 0 to 3, one step every 8 draws.
        if (m_AnimTimer % 8 == 0) {
            m_StarFrame += 1.0f;
            if (m_StarFrame >= 4.0f) m_StarFrame = 0.0f;
        }
        DrawSprite(SpriteSetAt(SPR_DOT_87), static_cast<int>(m_StarFrame), m_PrevX - g_Camera.m_X,
                   m_PrevY - 35.0f - g_Camera.m_Y, PRIORITY_STARS, 0, 0, 0.5f, 0.5f, 1.5f, 1.5f, stColor(0xff404040u),
                   1);
    }
    DrawAura();
}

// ---- the entrance and the talk ----

void Boss_1World::Appear() {
    ++m_Timer;
    m_Invulnerable = 1;
    // For the 60-frame entrance the heroine is locked and nudged 2 px right and down each frame.
    g_Player.m_X += 2.0f;
    g_Player.m_Y += 2.0f;
    g_Player.m_Locked = 1;
    g_Player.m_AnimState = 2;
    g_BossNoDamage = 1;

    m_Vx = -2.0f;
    m_Facing = 3;
    // The timer is counted up first, so the first call reads 1 and the tables load once.
    if (m_Timer <= 1) LoadParams();
    MoveGravity();

    // At frame 60 she takes phase 0's HP, starts at half damage and begins the talk; StartFight
    // then opens the fight.
    if (m_Timer >= 60) {
        m_DamageRate = 0.5f;
        m_Timer = 0;
        m_Phase = 0;
        SetupPhaseHp(0);
        m_Hp = m_TrailHp = m_MaxHp;
        m_Invulnerable = 0;
        m_Facing = 1;
        g_Player.m_AnimState = 0;
        BeginTalk(BOSS_TALK, 1);
        BindAction(&Boss_1World::StartFight);
    }
}

void Boss_1World::StartFight() { BeginFight(); }

// ---- group 1 ----

void Boss_1World::Pattern1_1() {
    if (m_State == 0) {
        // Every 60 frames she moves at speed 2 times TowardHer(); below half HP that sign flips.
        if (m_Timer % 60 == 0) m_Vx = 2.0f * (m_Hp > m_MaxHp * 0.5f ? TowardHer() : -TowardHer());
        if (m_Timer == 1) AddDamageRate(0.05f);
        // After 30 frames, a stun gauge at half the row's threshold sends her to the leap (2) or
        // to parasol shots (5), each half the time.
        if (m_PiyoriGauge >= m_PiyoriThreshold[PhaseRow()] * 0.5f && m_Timer > 30) {
            const int r = RandomMod(2);
            SetAction(1, r == 0 ? 2 : 5);
        }
        // A SetAction above sets the timer back to 0, so this test cannot override it on the same
        // frame.
        if (m_Timer >= 120) {
            if (DistanceToPlayerX() >= 240.0f) {
                const int r = RandomMod(4);
                if (r == 0) SetAction(1, 6);
                if (r == 1) SetAction(1, 5);
                if (r == 2) {
                    SetAction(1, 3);
                    const bool right = RightOfHer();
                    // The jelly rain starts at m_View[1] and steps 120 down per drop in state 0,
                    // or starts at m_View[0] and steps 120 up in state 1.
                    SetRainColumn(right ? g_StageScene.m_View[1] : g_StageScene.m_View[0]);
                    SetActionState(right ? 0 : 1);
                }
                if (r == 3) SetAction(1, 4);
            } else {
                const int r = RandomMod(4);
                SetAction(1, r < 2 ? 4 : 5);
            }
        }
    }
    // At zero speed the facing stays as it was.
    if (m_Vx < 0.0f) m_Facing = 3;
    if (m_Vx > 0.0f) m_Facing = 2;
    MoveGravity();
}

void Boss_1World::Leap(int carried, int fallFrom, int hubGroup) {
    if (m_Timer == 1) {
        AddDamageRate(0.05f);
        Carry(carried);
    }
    // State 0 restarts the timer, so the next frame reads 1 again and repeats the step above:
    // kept, the multiplier gains 0.05 twice per leap.
    if (m_State == 0) {
        m_Vx = m_Vy = 0.0f;
        m_Timer = 0;
        PlayMarinVoice(VOICE_LEAP);
        // Left of x 720 she takes heading 58152 (state 1), otherwise 40152 (state 2), speeding up
        // by 0.12 a frame to about 5.
        m_State = m_PrevX < 720.0f ? 1 : 2;
    }
    if (m_State == 1 || m_State == 2) {
        if (m_Vx <= 5.0f) m_Vx += 0.12f;
        m_ParamA = m_State == 1 ? 58152.0f : 40152.0f;
    }
    // From frame fallFrom on she falls: speed eases by 0.1 to 0, fall speed grows by 0.06 to about
    // 3, and the stun gauge drains 1 a frame until she lands back in the hub pattern.
    if (m_Timer >= fallFrom) m_State = 4;
    if (m_State == 4) {
        m_Vx = std::max(m_Vx - 0.1f, 0.0f);
        if (m_Vy <= 3.0f) m_Vy += 0.06f;
        m_Y += m_Vy;
        m_PiyoriGauge = std::max(m_PiyoriGauge - 1.0f, 0.0f);
        if (m_Landed) {
            SetAction(hubGroup, 1);
            m_Vy = 0.0f;
        }
    }
    const int a = objmath::AngleIndex(m_ParamA);
    m_X += Cos(a) * m_Vx;
    m_Y += Sin(a) * m_Vx;
    // Ids 8 and 9 while she moves upwards, 6 and 7 otherwise; the odd id when her speed is at or
    // below zero.
    m_Facing = (m_Vy + Sin(a) * m_Vx < 0.0f ? 8 : 6) + (m_Vx <= 0.0f ? 1 : 0);
}

void Boss_1World::Pattern1_2() { Leap(MAGIC_CHARGE_WATER, 140, 1); }

void Boss_1World::Pattern1_3() {
    if (m_Timer == 1) {
        Aura();
        Carry(MAGIC_AQUA_PARASOL);
    }
    if (m_Timer == 40) {
        m_Facing = 12 + (RightOfHer() ? 1 : 0);
        PlayMarinVoice(VOICE_CALL_JELLY);
    }
    // A jelly every 50 frames, 40 px above m_View[2], drifting 0.1 or -0.1 by facing parity; by
    // frame 650 that makes 13 drops.
    if (m_Timer % 50 == 0) {
        PlaySeStep(SE_ID_PUNI, 6);
        const float column = RainColumn();
        SpawnObject(TYPE_NORMAL_KURAGE, column, g_StageScene.m_View[2] - 40.0f, 0.1f - 0.2f * float(m_Facing % 2));
        SetRainColumn(m_State == 0 ? column - 120.0f : column + 120.0f);
    }
    if (m_Timer > 650) SetAction(1, 1);
}

void Boss_1World::Pattern1_4() {
    if (m_Timer == 1) {
        Aura();
        Carry(MAGIC_AQUA_PARASOL);
    }
    if (m_Timer == 50) {
        m_Facing = 12 + (RightOfHer() ? 1 : 0);
        PlayMarinVoice(VOICE_CALL_JELLY);
    }
    if (m_Timer % 70 == 0) {
        PlaySeStep(SE_ID_PUNI, 6);
        // Drops land within 60 px either side of her, 4 of them before frame 300.
        const int r = RandomMod(121);
        SpawnObject(TYPE_NORMAL_KURAGE, m_PrevX + float(r) - 60.0f, g_StageScene.m_View[2] - 40.0f,
                    0.1f - 0.2f * float(m_Facing % 2));
    }
    if (m_Timer > 300) SetAction(1, 1);
}

void Boss_1World::Pattern1_5() {
    if (m_Timer == 1) {
        Carry(MAGIC_AQUA_PARASOL);
        Aura();
    }
    if (m_Timer == 30) {
        m_Facing = 12 + (RightOfHer() ? 1 : 0);
        PlayMarinVoice(VOICE_PARASOL_SHOTS);
    }
    // From frame 60 to 300 a lob every 10 frames, at headings 46152 to 52152, with the water
    // raised every third frame after 100.
    if (m_Timer % 10 == 0 && m_Timer > 50) {
        const int r = RandomMod(6001);
        Lob(m_PrevX, m_PrevY - 50.0f, 8.0f, float(46152 + r));
    }
    if (m_Timer > 100 && m_Timer % 3 == 0) RaiseWater();
    if (m_Timer > 300) SetAction(1, 1);
}

void Boss_1World::Pattern1_6() {
    if (m_Timer == 1) {
        Aura();
        Carry(MAGIC_AQUA_BUBBLE);
    }
    if (m_Timer == 10) m_Facing = 10 + (RightOfHer() ? 1 : 0);
    if (m_Timer == 30) {
        PlayMarinVoice(VOICE_BUBBLE);
        // Toward her, slightly upward.
        const bool right = RightOfHer();
        m_Facing = right ? 11 : 10;
        SpawnObject(TYPE_AWA_BIG, m_PrevX, m_PrevY - 20.0f, 2.0f, right ? 33768.0f : -1000.0f);
    }
    // The bubble is thrown once, at frame 30, and she goes back to the hub after frame 40.
    if (m_Timer > 40) SetAction(1, 1);
}
