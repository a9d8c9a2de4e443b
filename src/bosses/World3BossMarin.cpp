// Marin of the world-3 duo.
#include "bosses/World3BossMarin.h"

#include "stagecore/CharacterManager.h"

float duo::LastStageObjectX(int kind) {
    float x = 0.0f;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind) x = o->m_X;
    return x;
}

World3Boss_Marin::World3Boss_Marin() {
    m_Kind = duo::KIND_MARIN;
    m_Facing = 1;
    m_Radius = 24.0f;
    m_HalfX = 30.0f;
    m_HalfH = 40.0f;
    m_Hp = m_MaxHp = 160.0f;
    m_IsBoss = 1;
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_Stompable = 0;
    m_AlwaysActive = 1;
    m_BounceAtEdges = 1;
    m_FixedBox = 1;
}

World3Boss_Marin::~World3Boss_Marin() = default;

void World3Boss_Marin::Move() {}
void World3Boss_Marin::TakeDamage(float damage) { cEnemyObjectBase::TakeDamage(damage); }
void World3Boss_Marin::Draw() {}
void World3Boss_Marin::DrawAura() {}

void World3Boss_Marin::SetAura(int frames, int cell, int angle, int alpha, float scale) {
    m_Aura.m_Frames = frames;
    m_Aura.m_Cell = cell;
    m_Aura.m_Angle = angle;
    m_Aura.m_Alpha = alpha;
    m_Aura.m_Scale = scale;
}

void World3Boss_Marin::TakeDownDamage(float damage, const stDownRule&) { cEnemyObjectBase::TakeDamage(damage); }
void World3Boss_Marin::DrawDizzyStars(int) {}
void World3Boss_Marin::BounceSparks(int) {}
void World3Boss_Marin::ReturnIfFallen() {}
void World3Boss_Marin::KeepAboveBottomBand() { UpdateHitBox(); }
void World3Boss_Marin::FallDown(int) {}

void World3Boss_Marin::Command(int command) {
    m_Mode = command;
    m_State = 0;
    m_Timer = 0;
}

void World3Boss_Marin::Flight() {}
void World3Boss_Marin::LobRain() {}
void World3Boss_Marin::BigBubbles() {}
void World3Boss_Marin::JellyfishRain() {}
void World3Boss_Marin::SpikeRain() {}
void World3Boss_Marin::WalkAndBubbles() {}
void World3Boss_Marin::DuoFlight() {}
void World3Boss_Marin::Free() {}
void World3Boss_Marin::ParasolBounce() {}
void World3Boss_Marin::Aura() {}

std::unique_ptr<cEnemyObjectBase> CreateWorld3Boss_Marin() { return std::make_unique<World3Boss_Marin>(); }
