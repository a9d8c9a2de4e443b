// The heroine's shot record, pooled by the object manager; idle until spawned.
#pragma once

#include <cstdint>

class cPlayerBullet {
public:
    virtual ~cPlayerBullet() = default;
    uint8_t m_Active = 0;
    int m_Kind = 0;
};
