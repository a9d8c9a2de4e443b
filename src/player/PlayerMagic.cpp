// The magic slots: binding a kind to its action, the per-frame update (cool-downs, the change
// and release buttons, the bound action), the end of an attack and the casting pose.
#include <algorithm>

#include "framework/sound/SoundGlobals.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"

using namespace player_detail;

namespace {

constexpr int kMagicMedalId = 13;
// A medal's first map float: the lifetime that marks one the heroine has just dropped.
constexpr float kDroppedMedalLife = 300.0f;
// A cool-down this long ends with a sparkle.
constexpr int kSparkleCooldown = 20;

void PlaySe(SoundPlayer::CSoundPlayer* player) {
    if (player) player->Play();
}

}  // namespace

void cPlayer::SetMagic(int kind) {
    const stMagicKindRow* row = MagicKindRow(kind);
    if (!row || !row->m_Action) return;
    m_MagicAction = row->m_Action;
    DropChargeCursors();
    // A running after-hit invincibility would end the tea time at once.
    if (kind == MAGIC_TEA_TIME) m_InvincibleFrames = 0;
    // Only a medal pick-up sets this much hit stop just before binding.
    if (g_HitStopFrames >= 49 && row->m_PickUpVoice >= 0) PlayVoice(row->m_PickUpVoice);
}

void cPlayer::EndAttack() {
    m_AnimState &= 1;
    m_Attacking = 0;
    m_AttackFrame = 0;
    m_GravityScale = 1.0f;
    m_AnimCounter = 0;
    m_ChargeBurstShown = 0;
}

void cPlayer::SetCastPose() {
    const int f = Facing();
    if (m_OnGround) {
        switch (m_AnimState) {
            case POSE_WALK: case POSE_WALK + 1: case POSE_ATTACK_WALK: case POSE_ATTACK_WALK + 1:
                m_AnimState = POSE_ATTACK_WALK + f;
                break;
            case POSE_RUN: case POSE_RUN + 1: case POSE_ATTACK_RUN: case POSE_ATTACK_RUN + 1:
                m_AnimState = POSE_ATTACK_RUN + f;
                break;
            case POSE_SKID: case POSE_SKID + 1: case POSE_ATTACK_SKID: case POSE_ATTACK_SKID + 1:
                m_AnimState = POSE_ATTACK_SKID + f;
                break;
            case POSE_SLIDE: case POSE_SLIDE + 1: case POSE_ATTACK_SLIDE: case POSE_ATTACK_SLIDE + 1:
                m_AnimState = POSE_ATTACK_SLIDE + f;
                break;
            default: m_AnimState = POSE_ATTACK_STAND + f; break;
        }
    } else {
        m_AnimState = (static_cast<float>(g_GravitySign) * m_Vy > 0.0f ? POSE_ATTACK_FALL : POSE_ATTACK_JUMP) + f;
    }
}

bool cPlayer::HeadRoomClear() const {
    const float left = m_Box.m_Left - 5.0f, right = m_Box.m_Right + 5.0f;
    const float low = m_Box.m_Top - 15.0f - static_cast<float>(m_NormalHalfSizeY / 2);
    const float high = m_Box.m_Top + 15.0f;
    // The same region whatever the gravity, as the game has it. A box's stored top and bottom
    // are exchanged under reversed gravity, which once let her grow into a ceiling there: the
    // box's smaller and larger edge are compared instead.
    auto blocks = [&](float boxTop, float boxBottom, float boxLeft, float boxRight) {
        return boxLeft <= right && boxRight >= left && std::max(boxTop, boxBottom) >= low &&
               std::min(boxTop, boxBottom) <= high;
    };
    for (const auto& t : g_CharacterManager.m_Tiles)
        if (t->m_Wall == 1 && blocks(t->m_BoxTop, t->m_BoxBottom, t->m_BoxLeft, t->m_BoxRight)) return false;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_SolidBlock && blocks(o->m_BoxTop, o->m_BoxBottom, o->m_BoxLeft, o->m_BoxRight)) return false;
    return true;
}

void cPlayer::MagicNothing() {}

void cPlayer::UpdateMagic() {
    CharacterManager& cm = g_CharacterManager;
    const int active = m_ActiveSlot & 1;
    for (int& c : m_MagicCooldown)
        if (c > 0) --c;
    if (m_MagicCooldown[active] >= kSparkleCooldown) m_MagicReady = 1;
    // The broom recovers four times as fast on the ground, in either slot.
    if (m_OnGround)
        for (int slot : {active, active ^ 1})
            if (m_MagicKind[slot] == MAGIC_BROOM && m_MagicCooldown[slot] > 0) m_MagicCooldown[slot] -= 3;
    if (m_MagicCooldown[active] <= 0 && m_MagicReady) {
        m_MagicCooldown[active] = 0;
        m_MagicReady = 0;
        cm.CreateEffect(m_X, m_Y, 5, 0.0f, 0, 0, 0, 0, 1.0f, 0.0f, 0);
    }
    if (m_SpeedUpFrames > 0) --m_SpeedUpFrames;

    if (m_ActionLock <= 0) {
        if (Pressed(BTN_CHANGE)) {
            SwapMagic();
        } else if (Pressed(BTN_RELEASE)) {
            ReleaseMagic();
        }
    }
    (this->*m_MagicAction)();
}

void cPlayer::ReleaseMagic() {
    const int slot = m_ActiveSlot & 1;
    const int kind = m_MagicKind[slot];
    if (kind == MAGIC_NONE || kind == MAGIC_INVINCIBLE) return;
    const bool small = kind == MAGIC_MINIMUM;
    if (small && !HeadRoomClear()) return;
    CharacterManager& cm = g_CharacterManager;
    const int f = Facing();
    const float g = static_cast<float>(g_GravitySign);
    // Down held throws the magic away; otherwise it lands behind her as a medal.
    if (!Held(BTN_DOWN)) {
        const float x = m_PrevX - 30.0f + 60.0f * static_cast<float>(f);
        const float y = m_PrevY - (small ? 40.0f : 10.0f) * g;
        cm.SpawnObject(kMagicMedalId, x, y, kind, static_cast<float>(12 * f - 6), 0.0f,
                       static_cast<float>(m_MagicCooldown[slot]), 0, 0, 0, 0, 0, 0, kDroppedMedalLife, 0.0f, 0.0f,
                       0.0f, 1.0f);
    }
    for (int i = 1; i <= 12; ++i) cm.CreateEffect(m_PrevX, m_PrevY, 122, 3.0f, 5461 * i, 0, 255, 0, 1.0f, 0.0f, 0);
    cm.CreateEffect(m_PrevX, m_PrevY, 124, 0.0f, 0, 3, 0, 0, 1.0f, 0.0f, 0);
    if (small) m_AnimState &= 1;
    PlaySe(g_Se_puni);
    m_MagicKind[slot] = MAGIC_NONE;
    m_MagicCooldown[slot] = 0;
    SetMagic(MAGIC_NONE);
}

void cPlayer::SwapMagic() {
    if (ActiveMagic() == MAGIC_INVINCIBLE) return;
    for (;;) {
        m_AttackFrame = 0;
        const int other = (m_ActiveSlot & 1) ^ 1;
        const bool small = ActiveMagic() == MAGIC_MINIMUM && m_MagicKind[other] != MAGIC_MINIMUM;
        if (small) {
            if (HeadRoomClear()) {
                PlaySe(g_Se_menufocus);
                m_AnimState &= 1;
                m_ActiveSlot = other;
                SetMagic(m_MagicKind[other]);
            }
        } else {
            PlaySe(g_Se_menufocus);
            m_ActiveSlot = other;
            SetMagic(m_MagicKind[other]);
            m_Attacking = 0;
        }
        g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 124, 0.0f, 0, 3, 200, -11, 0.2f, 0.03f, 0);
        // Two air bounds: a change always ends on the ready one.
        const int now = m_ActiveSlot & 1;
        if (!(BothSlotsHold(MAGIC_AIR_BOUND) && m_MagicCooldown[now] > 0 && m_MagicCooldown[now ^ 1] <= 0)) break;
    }
}
