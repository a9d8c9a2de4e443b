// The pooled enemy shot; idle until spawned.
#pragma once

#include <cstdint>

class EnemyBullet {
public:
    virtual ~EnemyBullet() = default;
    uint8_t m_Active = 0;
    int m_Look = 0;  // 0: a free slot
};
