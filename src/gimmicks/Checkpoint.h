// The checkpoint flag: touched, it records the restart point half way; a restart from it shows
// the flag already raised.
#pragma once

#include "stagecore/EnemyObjectBase.h"

constexpr int OBJECT_CHECKPOINT = 209;
// The checkpoint's own message in the talk strip.
constexpr int CHECKPOINT_MESSAGE = 102;

class ChuukanPoint : public cEnemyObjectBase {
public:
    ChuukanPoint();
    void Move() override;
    void Draw() override;
};
