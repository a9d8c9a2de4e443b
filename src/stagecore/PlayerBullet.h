// The heroine's pooled shot. The manager's spawner and passes use these fields; the shot's
// behaviour is the player's (src/player/PlayerBullet*.cpp), reached through the virtuals.
#pragma once

#include <cstdint>

// Shot kinds beyond the magic kinds.
constexpr int PLAYER_BULLET_AXE_SHOT = 100;
constexpr int PLAYER_BULLET_POWER_SHOT = 101;

class cPlayerBullet {
public:
    int m_Kind = 0;  // magic kind 0-42, or 100 and 101
    int m_Age = 0;   // frames since the spawn
    int m_DrawCount = 0;
    int m_HitsLeft = 1;  // the shot ends below 1
    uint8_t m_Active = 0;  // 0: the slot is free
    int m_Life = 999;      // the shot ends when its age reaches this
    int m_HitInterval = 10;  // invincibility frames a hit gives the target
    uint16_t m_AnimFrame = 0;  // looks 5 and 100; kept across uses of the record
    float m_X = 0.0f, m_Y = 0.0f;
    int m_HitStun = 5;  // stun frames a hit gives the target
    float m_TrailX = 0.0f, m_TrailY = 0.0f;  // the sword cut's trail point
    float m_Damage = 1.0f;
    float m_Piyori = 50.0f;  // what a hit adds to a boss's stun gauge
    int m_Element = 0;       // element class 0-10
    float m_Speed = 0.0f;    // along m_Angle; may be negative
    float m_DriftY = 0.0f;   // added to y every frame
    int m_Angle = 0;         // motion angle; the ground spark's crawl mode
    int m_Extra = 0;         // sword stage, crawl direction, bubble wobble phase
    int m_Variant = 0;
    float m_Pulse = 1.0f;  // scale pulse of look 7
    int m_Look = 0;        // 0: not drawn
    int m_Alpha = 255;     // looks 1 and 5
    int m_DrawAngle = 0;   // sprite angle; the trail phase of look 101
    uint8_t m_InWater = 0;
    float m_Radius = 15.0f;
    // The ground spark's box: the side away from gravity, left, right, the side toward gravity.
    float m_CrawlBox[4] = {};
    uint8_t m_PassWalls = 0;  // HitWalls ignores the shot
    uint8_t m_WaterDone = 0;  // the water reaction has happened or is suppressed
    uint8_t m_SpeedFieldDone = 0;  // a speed field already pushed the shot this frame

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

    // The player's own steps of Update and HitWalls.
    void OnWallHit();
    void MoveAlongTiles();
};
