// Aqua's water ball: the flight, the burst off Marin's parasol, the picture.
#include "bosses/AquaWaterBall.h"

#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

namespace {
constexpr int KIND_WATER_BALL = 509;
constexpr int ELEMENT_WATER = 6;
constexpr int SHOT_STRAIGHT = 1, LOOK_DROP = 45;
constexpr int DEFAULT_RING = 6, MAX_RING = 600;
constexpr uint16_t PRIORITY_BALL = 38767;
}  // namespace

Aqua_WaterBall::Aqua_WaterBall() {
    m_Kind = KIND_WATER_BALL;
    m_Radius = m_HalfX = m_HalfH = 30.0f;
    m_Hp = m_MaxHp = 1.0f;
    m_HurtsPlayer = 1;
    m_SolidBlock = 0;
    m_NoCollide = 1;
    m_Damageable = 0;
    m_Platform = 0;
    // Its flight leaves m_Vy alone: the parasol's bounce is the only thing that sets it. Kept:
    // so a thrown ball, its vy 0, never passes the parasol's test for something falling.
    m_UsesPlatforms = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateAqua_WaterBall() { return std::make_unique<Aqua_WaterBall>(); }

void Aqua_WaterBall::Move() {
    MoveAngle();
    if (m_State == 1) {
        m_TouchedElement = ELEMENT_WATER;
        if (m_Timer == 1) {
            CharacterManager& cm = g_CharacterManager;
            for (int i = 0; i < 6; ++i) {
                const int a = 65536 / 6 * i;
                cm.CreateEffect(m_X + objmath::Cos(a) * 20.0f, m_Y + objmath::Sin(a) * 20.0f, 56, 0.0f, a, 0, 255, 0,
                                1.0f, 0.0f, 0);
            }
            const int angle = objmath::RandomMod(65537);
            cm.CreateEffect(m_X, m_Y, 56, 0.0f, angle, 0, 255, 0, 1.0f, 0.0f, 0);
            cm.CreateEffect(m_X, m_Y, 57, 14.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
            if (m_ParamB == 0.0f) m_ParamB = static_cast<float>(DEFAULT_RING);
            // A placed ball's count is outside data: below one makes no ring, and more shots
            // than the bullet pool holds would only overwrite each other.
            int n = objmath::TruncToInt(m_ParamB);
            if (n > MAX_RING) n = MAX_RING;
            for (int i = 0; i < n; ++i)
                cm.SpawnEnemyBullet(m_X, m_Y + 4.0f, SHOT_STRAIGHT, LOOK_DROP, 5.0f,
                                    static_cast<float>(65536 / n * i), 0.0f, 0.0f, 0.0f, 0, 1.0f);
        }
        if (m_Timer >= 2) m_Dead = 1;
    }
    m_Y += m_Vy;
    UpdateHitBox();
}

void Aqua_WaterBall::Draw() {
    DrawSprite(SpriteSetAt(SPR_WATER_BALL), 0, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_BALL, 0, 0,
               0.5f, 0.5f, 2.0f, 2.0f, stColor(0xff404040u), 1);
}
