// The pooled enemy shot. The manager's pool and passes use these fields; its behaviour is the
// enemies' (src/enemies/EnemyBullet.cpp).
#pragma once

#include "stagecore/EnemyObjectBase.h"

class EnemyBullet : public cEnemyObjectBase {
public:
    // The look 1-51 (0: a free slot) is kept in the base's facing field: one storage, named
    // m_Look in bullet code.
    int& m_Look = m_Facing;
    uint8_t m_Once = 0;
    int m_FadeAlpha = 0;
    float m_Travelled = 0.0f;

    EnemyBullet() {
        m_Kind = 400;
        m_AlwaysActive = 1;
        m_CullOffscreen = 1;
    }
    ~EnemyBullet() override;

    void Move() override;
    void CrawlMove() override;
    void Hit() override;
    void CollideObjects() override;
    void Draw() override;
};
