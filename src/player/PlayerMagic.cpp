// The magic slots: binding, the per-frame update, change and release.
#include "player/Player.h"

// Stand-ins until written.
void cPlayer::SetMagic(int) {}
bool cPlayer::HeadRoomClear() const { return true; }
void cPlayer::UpdateMagic() {}
void cPlayer::SwapMagic() {}
void cPlayer::EndAttack() {}
void cPlayer::SetCastPose() {}
void cPlayer::MagicNothing() {}
