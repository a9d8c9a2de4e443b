// The heroine's pooled shot. The manager's spawner and passes use these fields; the shot's
// behaviour is the player's (src/player/PlayerBullet.cpp), reached through the virtuals.
#pragma once

#include <cstdint>

class cPlayerBullet {
public:
    uint8_t m_Active = 0;  // 0: the slot is free
    int m_Kind = 0;        // magic kind 0-41, or 100 and 101
    int m_Age = 0;
    int m_DrawCount = 0;
    int m_HitsLeft = 0;
    int m_Life = 0;
    int m_HitInterval = 10;  // invincibility frames a hit gives the target
    int m_HitStun = 5;       // stun frames a hit gives the target
    float m_X = 0.0f, m_Y = 0.0f;
    float m_Damage = 0.0f;
    float m_Piyori = 50.0f;
    float m_Speed = 0.0f;
    float m_DriftY = 0.0f;
    float m_Radius = 0.0f;
    int m_Element = 0;
    int m_DrawAngle = 0;
    int m_Extra = 0;
    int m_Variant = 0;
    int m_Look = 0;
    int m_Angle = 0;
    uint8_t m_InWater = 0;
    uint8_t m_PassWalls = 0;
    uint8_t m_WaterDone = 0;

    cPlayerBullet() = default;
    cPlayerBullet(const cPlayerBullet&) = delete;
    cPlayerBullet& operator=(const cPlayerBullet&) = delete;
    virtual ~cPlayerBullet();

    virtual void Update();
    virtual void HitWalls();
    virtual void Draw();
    // Ends an active shot with its end effects and frees the slot.
    virtual void Kill();
    virtual void SpawnHitSparks();
};
