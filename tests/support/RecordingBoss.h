// A boss that records the hits it takes (damage and stun), for tests of what hurts a boss.
#pragma once

#include <vector>

#include "stagecore/BossBase.h"

namespace testsupport {

class cRecordingBoss : public cBossBase {
public:
    void TakeHit(float damage, float piyori) override { m_Hits.push_back({damage, piyori}); }
    struct stHit {
        float damage, piyori;
    };
    std::vector<stHit> m_Hits;
};

}  // namespace testsupport
