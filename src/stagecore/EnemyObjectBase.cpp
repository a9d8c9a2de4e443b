#include "stagecore/EnemyObjectBase.h"

#include "framework/util/Random.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"

namespace {
void StepTintChannel(int& c) {
    if (c > 150) c -= 5;
    if (c > 64) c -= 2;
    if (c <= 64) c = 64;
}

// Knock-back below a hundredth of a pixel stops.
void DecayKnock(float& k) {
    k = static_cast<float>(k * 0.95);
    if (k > -0.01f && k < 0.01f) k = 0.0f;
}
}  // namespace

cEnemyObjectBase::~cEnemyObjectBase() = default;

void cEnemyObjectBase::Hook1() {}

void cEnemyObjectBase::Process() {
    if (m_Hp > 0.0f || !m_Damageable) {
        if (m_Frozen >= 1) {
            if (m_Hp <= 1.0f) {
                if (m_Timer > 100000) m_Timer = 0;
                FallFrozen();
            } else {
                TakeDamage(1.0f);
                m_Frozen = 0;
            }
        } else {
            Step();
        }
    }
    if (m_Hp <= 0.0f && m_Damageable) Die();
    if (!m_FixedBox) UpdateHitBox();
}

void cEnemyObjectBase::Move() { UpdateHitBox(); }

void cEnemyObjectBase::Step() {
    if (m_InvincibleFrames > 0) --m_InvincibleFrames;
    if (!m_InWater) --m_WaterFrames;
    if (m_StunFrames > 0) --m_StunFrames;

    if (g_SlowFrames > 0) {
        m_X = static_cast<float>(m_X + (static_cast<double>(m_PrevX) - m_X) * 0.5);
        m_Y = static_cast<float>(m_Y + (static_cast<double>(m_PrevY) - m_Y) * 0.5);
    }
    m_PrevX = m_X;
    m_PrevY = m_Y;

    // Kept: only a vertical knock-back lets the decay run, so a purely sideways one stays.
    if (m_StunFrames <= 0 && m_KnockY != 0.0f) {
        DecayKnock(m_KnockX);
        DecayKnock(m_KnockY);
    }

    if (!m_KeepTint) {
        StepTintChannel(m_TintR);
        StepTintChannel(m_TintG);
        StepTintChannel(m_TintB);
    }

    if (m_Hp > 0.0f) return;
    if (m_IsBoss) {
        // Entry 4 of the map floats marks the boss-style defeat as done; the object stays
        // until its own code ends it.
        if (m_MapFloat[4] != 0.0f) return;
        m_Vx = 0.0f;
        m_MapFloat[4] = 1.0f;
        // Mended: the heart was given the angle toward the heroine (0-65535) as its first
        // vertical speed; it starts with the small hop the bosses' hearts get.
        const float hop = -4.0f * static_cast<float>(g_GravitySign);
        g_CharacterManager.SpawnObject(430, m_PrevX, m_PrevY, 0, 3.0f, hop, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f,
                                       0.0f, 0.0f, 1.0f);
        DefeatBurst();
    } else if (m_Respawns) {
        Respawn();
    } else if (m_FallOnDeath) {
        DieFalling();
    } else {
        Die();
    }
}

void cEnemyObjectBase::SetTint(int r, int g, int b) {
    m_TintR = r;
    m_TintG = g;
    m_TintB = b;
}

void cEnemyObjectBase::Hook25(int) {}
void cEnemyObjectBase::Draw() {}

void cEnemyObjectBase::SetPosition(float x, float y) {
    m_X = m_PrevX = m_SpawnX = x;
    m_Y = m_PrevY = m_SpawnY = y;
    // Not mirrored by gravity: the next UpdateHitBox puts top and bottom right.
    m_BoxTop = y - m_HalfH;
    m_BoxBottom = y + m_HalfH;
    m_BoxLeft = x - m_HalfX;
    m_BoxRight = x + m_HalfX;
}

int cEnemyObjectBase::SetState(int state) {
    m_State = state;
    m_Timer = 0;
    m_AnimTimer = 0;
    m_AnimFrame = 0;
    return 0;
}

