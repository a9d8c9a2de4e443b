// The first stage's boss: a giant jellyfish that walks at the heroine, stops to throw volleys of
// small jellyfish, and on its one empty bar breaks, drifts into the view and leaves, unlocking
// the stage's doors. No talk, no clear record, no parameter files.
#include <cmath>
#include <memory>

#include "bosses/ObjectCreators.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"

namespace {
constexpr int TYPE_NORMAL_KURAGE = 1;
constexpr int APPEAR_WAIT = 42;
// Pattern states.
constexpr int WALK_START = 0, WALKING = 1, THROWING = 2;
constexpr int WALK_FRAMES = 240;
constexpr int THROW_EVERY = 50;
constexpr int LARGEST_VOLLEY = 6;
}  // namespace

class Boss_1ststage01 final : public cBossBase {
public:
    Boss_1ststage01();

    void Move() override {}
    void Draw() override;
    void Update() override;
    void Pattern1_1() override;
    void PhaseChange1() override;

    void Appear();
    void Finish();

private:
    float m_Volley = 0.0f;  // volley number k; the next volley throws k + 2
    int m_Thrown = 0;
    int m_Target = 0;

    bool RightOfHeroine() const { return m_PrevX > PlayerBase().m_PrevX; }
    void Walk();
    void Throw();
};

Boss_1ststage01::Boss_1ststage01() {
    m_Kind = 250;
    m_Radius = 75.0f;
    m_HalfX = 80.0f;
    m_HalfH = 80.0f;
    m_Facing = 0;
    m_Angle = 0;
    const float table[] = {50.0f, 250.0f, 300.0f, 400.0f};
    for (int i = 0; i < 4; ++i) m_PhaseHp[i] = table[i];
    m_Hp = m_MaxHp = 50.0f;
    m_HurtsPlayer = 1;
    m_Damageable = 1;
    m_Platform = 1;
    m_BounceAtEdges = 1;
    m_SolidBlock = 0;
    m_NoCollide = 0;
    BindAction(&Boss_1ststage01::Appear);
}

std::unique_ptr<cBossBase> CreateBoss_1ststage01() { return std::make_unique<Boss_1ststage01>(); }

// Unlike the shared frame, the action also runs while stunned: the pattern pauses itself and
// still sees an empty bar.
void Boss_1ststage01::Update() {
    if (m_BossState >= BOSS_TALK) ++m_Timer;
    if (m_BossState == BOSS_FIGHTING) FightHook();
    DecayPiyoriGauge();
    if (m_PiyoriTimer > 0) UpdatePiyori();
    RunAction();
}

void Boss_1ststage01::Appear() {
    // Boss state 0 does not count the timer in Update, so the wait counts here.
    ++m_Timer;
    if (m_Timer < APPEAR_WAIT) return;
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    const bool inX = m_PrevX >= camX - 120.0f && m_PrevX < camX + 1900.0f;
    const bool inY = m_PrevY >= camY - m_HalfH - 120.0f && m_PrevY < camY + 840.0f + m_HalfH;
    if (!inX || !inY) return;

    m_Facing = 0;
    m_Invulnerable = 1;
    // Kept: one 3-px nudge toward the view, not a move into it; the walk brings it in.
    if (m_X >= camX + 1280.0f) m_X -= 3.0f;
    if (m_X <= camX) m_X += 3.0f;
    m_DamageRate = 0.8f;
    g_Camera.m_Locked = 1;
    m_BossState = BOSS_FIGHTING;
    m_Timer = 0;
    m_Phase = 0;
    SetupPhaseHp(0);
    m_Hp = m_TrailHp = m_MaxHp;
    m_Invulnerable = 0;
    BindAction(&cBossBase::Pattern1_1);
}

void Boss_1ststage01::Walk() {
    if (m_Timer <= 1) m_Vx = RightOfHeroine() ? -2.0f : 2.0f;
    m_Facing = 2 + (m_Vx < 0.0f ? 1 : 0);
    MoveGravity();
    if (m_Timer >= WALK_FRAMES) {
        m_State = THROWING;
        m_Timer = 0;
        m_Thrown = 0;
        m_Target = static_cast<int>(m_Volley + 2.0f);
    }
}

void Boss_1ststage01::Throw() {
    if (m_Timer == 40) {
        SetTint(255, 255, 255);
        m_Facing = 2 + (RightOfHeroine() ? 1 : 0);
    }
    if (m_Timer % THROW_EVERY != 0) return;
    ++m_Thrown;
    const float speed = 3.0f - 6.0f * static_cast<float>(m_Facing % 2);
    g_CharacterManager.SpawnObject(TYPE_NORMAL_KURAGE, m_PrevX, m_PrevY, 0, speed, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f,
                                   0.0f, 0.0f, 0.0f, 1.0f);
    if (m_Thrown >= m_Target) {
        m_State = WALKING;
        m_Timer = 0;
        m_Volley += 1.0f;
        if (m_Thrown >= LARGEST_VOLLEY) m_Volley = 0.0f;
    }
}

void Boss_1ststage01::Pattern1_1() {
    if (m_PiyoriTimer <= 0) {
        if (m_State == WALK_START) {
            const bool right = RightOfHeroine();
            m_Vx = right ? -2.0f : 2.0f;
            m_Facing = right ? 3 : 2;
            m_State = WALKING;
            m_Timer = 0;
            m_Volley = 0.0f;
        } else if (m_State == WALKING) {
            Walk();
        }
        // A volley starts on the frame the walk ends.
        if (m_State == THROWING) Throw();
    }
    if (m_Hp <= 0.0f) {
        m_HurtsPlayer = 0;
        BreakPhase();
        BindAction(&cBossBase::PhaseChange1);
    }
}

void Boss_1ststage01::PhaseChange1() {
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    if (m_Y >= camY + 360.0f) m_Y -= 2.0f;
    if (m_Y <= camY + 357.0f) m_Y += 2.0f;
    if (m_X >= camX + 1000.0f) m_X -= 2.0f;
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    // The HUD, still up in boss state 2, shows a full bar meanwhile.
    if (m_Timer <= 1) SetupPhaseHp(1);
    if (m_Timer > 60) {
        m_DamageRate = 0.5f;
        m_Angle = 0;
        m_Timer = 0;
        m_State = 0;
        m_Invulnerable = 0;
        m_ParamA = 32768.0f;
        BindAction(&Boss_1ststage01::Finish);
    }
}

void Boss_1ststage01::Finish() {
    ReopenDoors();
    m_Hp = 0.0f;
    m_Dead = 1;
}

void Boss_1ststage01::Draw() {
    ++m_AnimTimer;
    m_NameId = 10;
    if (m_BossState == BOSS_FIGHTING) DrawBossBar();
    int interval = static_cast<int>(7.0f - std::fabs(m_Vx));
    if (interval < 2) interval = 2;
    if (m_AnimTimer >= interval) {
        m_AnimTimer = 0;
        if (++m_AnimFrame >= 4) m_AnimFrame = 0;
    }
    m_Scale = 5.0f;
    DrawImage(SPR_NORMAL_KURAGE);
}
