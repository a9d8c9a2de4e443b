// A visual effect record of the effect rings. The effect kinds fill it out; the rings only
// need a record that is idle until started.
#pragma once

#include <cstdint>

class cEffectObject {
public:
    virtual ~cEffectObject() = default;
    uint8_t m_Active = 0;
};
