/*
 * Every heroine virtual gets an empty body here. PlayerBase() returns the installed heroine, or a
 * static default record until SetPlayerBase installs one; installing null goes back to that
 * record.
 */
#include "stagecore/PlayerBase.h"

namespace {
cPlayerBase* s_Player = nullptr;
}

cPlayerBase::~cPlayerBase() = default;
void cPlayerBase::Control() {}
void cPlayerBase::Move() {}
void cPlayerBase::ClearContacts() {}
void cPlayerBase::AfterMove() {}
void cPlayerBase::EndFrame() {}
void cPlayerBase::Draw() {}
void cPlayerBase::EnterStage() {}
void cPlayerBase::ResetState() {}
void cPlayerBase::SetPosition(int&, int&) {}
void cPlayerBase::TakeDamage(int) {}
void cPlayerBase::Heal(int) {}
void cPlayerBase::AddExp(int) {}
void cPlayerBase::UpdateHitBox() {}
void cPlayerBase::PlayVoice(int) {}

cPlayerBase& PlayerBase() {
    static cPlayerBase fallback;
    return s_Player ? *s_Player : fallback;
}

void SetPlayerBase(cPlayerBase* player) { s_Player = player; }
