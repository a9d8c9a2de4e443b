// The pooled enemy shot. The manager's pool and passes use these fields; its behaviour is the
// enemies' (src/enemies/EnemyBullet*.cpp).
#pragma once

#include "stagecore/EnemyObjectBase.h"

// How a bullet flies (its m_State); 0 is a free slot, and any other value flies as EBMOVE_STILL.
enum eEnemyBulletMove : int {
    EBMOVE_STRAIGHT = 1,
    EBMOVE_LOB = 4,
    EBMOVE_ACCEL = 7,
    EBMOVE_CRAWL = 9,
    EBMOVE_CURVE = 12,
    EBMOVE_STILL = 13,
};

class EnemyBullet : public cEnemyObjectBase {
public:
    // The look 1-51 (0: a free slot) is kept in the base's facing field: one storage, named
    // m_Look in bullet code.
    int& m_Look = m_Facing;
    uint8_t m_Once = 0;
    int m_FadeAlpha = 255;
    float m_Travelled = 0.0f;
    uint8_t m_PulseGrowing = 0;
    int m_PulseHeight = 60;

    EnemyBullet() {
        m_Kind = 400;
        m_AlwaysActive = 1;
        m_CullOffscreen = 1;
        m_Radius = 10.0f;
        m_Strength = 0;
    }
    ~EnemyBullet() override;

    // Frees the slot. Whatever found the reason still finishes its frame's work on the record.
    void Release() {
        m_Travelled = 0.0f;
        m_State = 0;
        m_Look = 0;
        m_Active = 0;
    }

    void Move() override;
    void CrawlMove() override;
    void Hit() override;
    void CollideObjects() override;
    void Draw() override;
};
