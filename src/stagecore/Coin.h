// A pooled coin; idle until spawned.
#pragma once

#include <cstdint>

class Coin {
public:
    virtual ~Coin() = default;
    uint8_t m_Active = 0;
};
