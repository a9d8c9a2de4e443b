// The talk spot. Its box is the one it was placed with: it never moves, and its Move is the
// entry test, so the box is never refreshed.
#include "gimmicks/TalkSpot.h"

#include "core/FrameLoop.h"
#include "gimmicks/Bubbles.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "stagecore/StageScene.h"

std::unique_ptr<cEnemyObjectBase> CreateTalkTestObj() { return std::make_unique<TalkTestObj>(); }

// Kept: its kind is 227, the scenario event's code, not its factory id.
TalkTestObj::TalkTestObj() {
    m_Kind = 227;
    m_HalfX = 20.0f;
    m_HalfH = 40.0f;
    m_NoCollide = 1;
    // Only its tile cell is recorded; with no solid flag no grid cell is set.
    m_OnGrid = 1;
    m_Frozen = 0;
}

void TalkTestObj::Move() {
    const cPlayer& p = pickupkit::Heroine();
    const bool over = m_BoxRight > p.m_Box.m_Left && p.m_Box.m_Right > m_BoxLeft;
    const bool feet = p.m_Box.m_Bottom >= m_BoxBottom - 30.0f && p.m_Box.m_Bottom <= m_BoxBottom + 1.0f;
    if (!over || !feet || !p.m_OnGround || p.m_ActionLock > 0 || g_ButtonHold[0] != 1) return;
    // The scene runs in the talk sub-state; the spot stays as it is and can be talked to again.
    g_StageScene.StartTalk(m_Mode);
}

void TalkTestObj::Draw() { DrawSignPicture(*this, 25.0f); }
