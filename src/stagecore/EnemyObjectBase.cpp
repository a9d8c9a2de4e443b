#include "stagecore/EnemyObjectBase.h"

#include "framework/util/Random.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"

namespace {
// A value in [0, n) drawn the game's way.
int RandomMod(int n) { return static_cast<int>((GetRandom() >> 1) % static_cast<uint32_t>(n)); }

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
        const float toPlayer = static_cast<float>(AngleToPlayer(0));
        g_CharacterManager.SpawnObject(430, m_PrevX, m_PrevY, 0, 3.0f, toPlayer, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f,
                                       0.0f, 0.0f, 1.0f);
        for (int i = 0; i < 6; ++i) {
            const float value = static_cast<float>(3 + RandomMod(4));
            const int angle = RandomMod(65537);
            g_CharacterManager.CreateEffect(m_X, m_Y, 127, value, angle, 1, 240, -17, 1.5f, 0.0f, 0);
            const float value40 = static_cast<float>(13 + RandomMod(6));
            const int angle40 = RandomMod(65537);
            g_CharacterManager.CreateEffect(m_X, m_Y, 40, value40, angle40, 2, 240, -25, 1.0f, 0.0f, 0);
        }
        g_CharacterManager.CreateEffect(m_X, m_Y, 71, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    } else if (m_Respawns) {
        Respawn();
    } else if (m_FallOnDeath) {
        DieFalling();
    } else {
        Die();
    }
}

void cEnemyObjectBase::MoveLinearX() {}
void cEnemyObjectBase::MoveGravity() {}
void cEnemyObjectBase::PatrolX(float) {}
void cEnemyObjectBase::PatrolY(float) {}
void cEnemyObjectBase::MoveWalk(float) {}
void cEnemyObjectBase::MoveAlongSlope() {}
void cEnemyObjectBase::MoveBounceInView() {}
void cEnemyObjectBase::MoveHoming(int) {}
void cEnemyObjectBase::MoveSpin(int) {}
void cEnemyObjectBase::MoveFriction() {}
void cEnemyObjectBase::MoveFall() {}
void cEnemyObjectBase::Die() {}
void cEnemyObjectBase::Respawn() {}
void cEnemyObjectBase::DieFalling() {}
void cEnemyObjectBase::FallFrozen() {}
void cEnemyObjectBase::CrawlMove() {}
void cEnemyObjectBase::MoveAngle() {}
void cEnemyObjectBase::MoveWithScroll() {}
void cEnemyObjectBase::MoveToward(float, float, float) {}

void cEnemyObjectBase::SetTint(int r, int g, int b) {
    m_TintR = r;
    m_TintG = g;
    m_TintB = b;
}

void cEnemyObjectBase::Hook25(int) {}
void cEnemyObjectBase::Hit() {}
void cEnemyObjectBase::ClearContacts() {}
void cEnemyObjectBase::HitByPlayerShot() {}
void cEnemyObjectBase::TouchEnemyShots() {}
bool cEnemyObjectBase::IsLedgeAhead() { return false; }
int cEnemyObjectBase::ApplyLevel() { return 0; }
float cEnemyObjectBase::DistanceToPlayer(int) { return 0.0f; }
float cEnemyObjectBase::DistanceToPlayerX() { return 0.0f; }
float cEnemyObjectBase::DistanceToPlayerY() { return 0.0f; }
bool cEnemyObjectBase::IsPlayerLeft(int) { return false; }
int cEnemyObjectBase::AngleToPlayer(int) { return 0; }
void cEnemyObjectBase::CollideObjects() {}
void cEnemyObjectBase::StopAtCeiling(float) {}
void cEnemyObjectBase::OnLand() {}

void cEnemyObjectBase::UpdateHitBox() {
    m_BoxLeft = m_X - m_HalfX;
    m_BoxRight = m_X + m_HalfX;
    if (g_GravitySign == -1) {
        m_BoxTop = m_Y + m_HalfH;
        m_BoxBottom = m_Y - m_HalfH;
    } else {
        m_BoxTop = m_Y - m_HalfH;
        m_BoxBottom = m_Y + m_HalfH;
    }
}

void cEnemyObjectBase::EmitWaterBubbles() {}
void cEnemyObjectBase::TakeDamage(float) {}
void cEnemyObjectBase::AnimateAndDraw() {}
void cEnemyObjectBase::Draw() {}
void cEnemyObjectBase::DrawImageRect(int) {}
void cEnemyObjectBase::DrawImage(int) {}
void cEnemyObjectBase::DrawBossBar() {}
void cEnemyObjectBase::DrawBalloon() {}
void cEnemyObjectBase::StartBalloon(int) {}
void cEnemyObjectBase::DrawHpGauge() {}
void cEnemyObjectBase::DrawLevelTag() {}
void cEnemyObjectBase::DrawMagicGlow() {}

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

void cEnemyObjectBase::CarryPlayer() {}
void cEnemyObjectBase::CarryObjects() {}
bool cEnemyObjectBase::IsInView(float) { return false; }
void cEnemyObjectBase::ResolveSolid(float, float, float, float, uint8_t, uint8_t, uint8_t, uint8_t, int, int, float) {}
