// The heroine as the stage and everything below the player reach her: the fields they read
// and write, and her operations as virtuals. The heroine herself (cPlayer, g_Player) is the
// player's; lower layers reach her through PlayerBase().
#pragma once

#include <cstdint>

class cPlayerBase {
public:
    float m_X = 0.0f, m_Y = 0.0f;
    // Position at the end of the previous frame; what everything aims at. -100 on an axis:
    // she is absent.
    float m_PrevX = 0.0f, m_PrevY = 0.0f;
    float m_Vx = 0.0f, m_Vy = 0.0f;
    float m_PushX = 0.0f, m_PushY = 0.0f;
    int m_Hp = 1;
    int m_MaxHp = 1;
    int m_Level = 1;
    float m_Attack = 10.0f;
    unsigned m_Exp = 0;
    unsigned m_NextExp = 10;
    int m_HitRadius = 0;
    float m_HitOffsetY = 0.0f;
    int m_InvincibleFrames = 0;
    int m_InvincibleMagicFrames = 0;
    uint8_t m_Returning = 0;
    float m_RestartX = 0.0f, m_RestartY = 0.0f;
    int m_MagicKind[2] = {};
    int m_ActiveSlot = 0;
    int m_MagicCooldown[2] = {};
    int m_MagicPower[4] = {};  // maximum, spare, current, cost
    int m_Attacking = 0;
    int m_SpeedUpFrames = 0;
    // Damage and stun of each player-shot kind.
    float m_DamageTable[70] = {};
    float m_StunTable[70] = {};
    uint8_t m_OnGround = 0, m_InWater = 0, m_Airborne = 0, m_OnLadder = 0;
    uint8_t m_WallContact = 0, m_WallLeft = 0, m_Crushed = 0;
    int m_AnimState = 0;  // bit 0: facing left
    int m_AnimCounter = 0;
    float m_GravityScale = 1.0f;
    float m_DecoyX = 0.0f, m_DecoyY = 0.0f;
    int m_StompCombo = 0;

    cPlayerBase() = default;
    cPlayerBase(const cPlayerBase&) = delete;
    cPlayerBase& operator=(const cPlayerBase&) = delete;
    virtual ~cPlayerBase();

    // Harmless here; the heroine gives them their behaviour.
    virtual void Control();
    virtual void Move();
    virtual void ClearContacts();
    virtual void AfterMove();
    virtual void EndFrame();
    virtual void Draw();
    virtual void EnterStage();
    virtual void ResetState();
    virtual void SetPosition(int& x, int& y);
    virtual void TakeDamage(int damage);
    virtual void Heal(int tenths);
    virtual void AddExp(int amount);
    virtual void UpdateHitBox();
    virtual void PlayVoice(int event);
};

// The heroine; a plain record until the game installs her at start-up.
cPlayerBase& PlayerBase();
void SetPlayerBase(cPlayerBase* player);
