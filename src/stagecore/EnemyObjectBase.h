// The base of every object placed in a stage or on the world map: one fixed set of fields
// that the whole game reads and writes directly, and 54 virtual operations in a fixed slot
// order. Objects are made by the factory or taken from the manager's pools, and the manager
// owns them: an object never deletes itself, it sets m_Dead.
#pragma once

#include <cstdint>

class cPlayerBullet;

class cEnemyObjectBase {
public:
    float m_SrcRect[4] = {};
    float m_DstRect[4] = {};
    uint8_t m_Dead = 0;
    uint8_t m_Active = 0;
    int m_Id = 0;
    int m_DeathFrames = 0;
    float m_Bounce = 0.0f;
    uint8_t m_OnGrid = 0;
    uint8_t m_Respawns = 0;
    uint8_t m_IsBoss = 0;
    uint8_t m_FallOnDeath = 0;
    int m_Timer = 0;
    int m_AnimTimer = 0;
    int m_Alpha = 255;
    int m_TintR = 64, m_TintG = 64, m_TintB = 64;
    uint8_t m_KeepTint = 0;
    int m_StunFrames = 0;
    int m_Mode = 0;
    int m_Facing = 0;
    int m_InitialMode = 0;
    float m_Radius = 20.0f;
    float m_HalfX = 20.0f;
    float m_HalfH = 20.0f;
    float m_Scale = 1.0f;
    int m_Kind = 0;
    float m_Hp = 1.0f;
    float m_MaxHp = 1.0f;
    int m_Level = 1;
    int m_Exp = 1;
    float m_Power = 1.0f;
    int m_Angle = 0;
    float m_ParamA = 0.0f;
    float m_ParamB = 0.0f;
    int16_t m_AnimFrame = 0;
    int m_MapInt[7] = {};
    int m_UserInt[4] = {};
    float m_MapFloat[5] = {};
    int m_DropCoins[3] = {};
    int m_DropLifeUp = 0;
    int m_DropSpecial = 0;
    int m_DropOneUp = 0;
    int m_DrawAngle = 0;
    float m_X = 0.0f, m_Y = 0.0f;
    float m_PrevX = 0.0f, m_PrevY = 0.0f;
    float m_SpawnX = 0.0f, m_SpawnY = 0.0f;
    float m_DrawOffsetX = 0.0f, m_DrawOffsetY = 0.0f;
    int m_TileCol = -1, m_TileRow = -1;
    float m_Vx = 0.0f;
    float m_Vy = 0.0f;
    float m_KnockX = 0.0f, m_KnockY = 0.0f;
    float m_InitialVx = 0.0f;
    float m_Terminal = 12.0f;
    float m_Accel = 0.5f;
    uint8_t m_AlwaysActive = 0;
    uint8_t m_CullOffscreen = 0;
    int m_ActiveMargin = 0;
    // Top and bottom in gravity terms: under reversed gravity m_BoxTop holds the larger y.
    float m_BoxTop = 0.0f, m_BoxLeft = 0.0f, m_BoxRight = 0.0f, m_BoxBottom = 0.0f;
    uint8_t m_HurtsPlayer = 0;
    uint8_t m_SolidBlock = 0;
    uint8_t m_SolidTop = 0;
    uint8_t m_SolidMoved = 0;
    uint8_t m_TouchedSolid = 0;
    uint8_t m_Damageable = 0;
    uint8_t m_Platform = 0;
    uint8_t m_BlocksShots = 0;
    uint8_t m_FixedBox = 0;
    uint8_t m_HitShape = 0;
    uint8_t m_NoCollide = 0;
    uint8_t m_PassThroughTops = 0;
    int16_t m_Frozen = 0;
    uint8_t m_Stompable = 1;
    uint8_t m_Slippery = 0;
    uint8_t m_Ladder = 0;
    uint8_t m_MovesWithScroll = 0;
    uint8_t m_NoDeathEffect = 0;
    uint8_t m_UsesPlatforms = 1;
    int m_CarriedMagic = 0;
    int m_InitialMagic = 0;
    int m_SlopeB = 0;
    int m_SlopeA = 0;
    float m_SlopeOffset = 0.0f;
    uint8_t m_HitWall = 0;
    uint8_t m_Landed = 0;
    uint8_t m_HitCeiling = 0;
    uint8_t m_BounceAtEdges = 1;
    uint8_t m_ReflectAtEdges = 0;
    uint8_t m_StayInMap = 1;
    uint8_t m_StandsOnObjects = 1;
    int m_WaterFrames = 0;
    uint8_t m_InWater = 0;
    float m_ContactX = 0.0f, m_ContactY = 0.0f;
    uint8_t m_Springable = 1;
    int m_ElementKind = 0;
    int m_TouchedElement = 0;
    int m_Strength = 1;
    int m_HitAngle = 0;
    int m_State = 0;
    int m_DeathSound = 0;
    int m_OwnGravity = 1;
    uint8_t m_ShotHit = 0;
    int m_InvincibleFrames = 0;
    int m_LastDamage = 0;
    uint8_t m_SpeedFieldDone = 0;
    int m_BalloonIcon = 0, m_BalloonAlpha = 0, m_BalloonFrames = 0;
    int m_BossNameId = 0;
    int m_TagAlpha = 255, m_TagFrames = 0;
    int m_GlowFrames = 0;
    int m_VanishStyle = 0;

    cEnemyObjectBase() = default;
    cEnemyObjectBase(const cEnemyObjectBase&) = delete;
    cEnemyObjectBase& operator=(const cEnemyObjectBase&) = delete;

    // Slots 0-53, in order.
    virtual ~cEnemyObjectBase();
    virtual void Hook1();
    virtual void Process();
    virtual void Move();
    virtual void Step();
    virtual void MoveLinearX();
    virtual void MoveGravity();
    virtual void PatrolX(float accel);
    virtual void PatrolY(float accel);
    virtual void MoveWalk(float hopSpeed);
    virtual void MoveAlongSlope();
    virtual void MoveBounceInView();
    virtual void MoveHoming(int turnStep);
    virtual void MoveSpin(int turnStep);
    virtual void MoveFriction();
    virtual void MoveFall();
    virtual void Die();
    virtual void Respawn();
    virtual void DieFalling();
    virtual void FallFrozen();
    virtual void CrawlMove();
    virtual void MoveAngle();
    virtual void MoveWithScroll();
    virtual void MoveToward(float screenX, float screenY, float speed);
    virtual void SetTint(int r, int g, int b);
    virtual void Hook25(int value);
    virtual void Hit();
    virtual void ClearContacts();
    virtual void HitByPlayerShot();
    virtual void TouchEnemyShots();
    virtual bool IsLedgeAhead();
    virtual int ApplyLevel();
    virtual float DistanceToPlayer(int ignoreDecoy);
    virtual float DistanceToPlayerX();
    virtual float DistanceToPlayerY();
    virtual bool IsPlayerLeft(int ignoreDecoy);
    virtual int AngleToPlayer(int ignoreDecoy);
    virtual void CollideObjects();
    virtual void StopAtCeiling(float y);
    virtual void OnLand();
    virtual void UpdateHitBox();
    virtual void EmitWaterBubbles();
    virtual void TakeDamage(float damage);
    virtual void AnimateAndDraw();
    virtual void Draw();
    virtual void DrawImageRect(int slot);
    virtual void DrawImage(int slot);
    virtual void DrawBossBar();
    virtual void DrawBalloon();
    virtual void StartBalloon(int icon);
    virtual void DrawHpGauge();
    virtual void DrawLevelTag();
    virtual void DrawMagicGlow();
    virtual void SetPosition(float x, float y);

    int SetState(int state);
    void CarryPlayer();
    void CarryObjects();
    bool IsInView(float margin);
    void ResolveSolid(float top, float bottom, float left, float right, uint8_t solid, uint8_t standOnTop,
                      uint8_t slopeA, uint8_t slopeB, int col, int row, float otherVy);

    // Where a shot or bullet of radius r at (x, y) meets this object.
    bool ShotTouches(float x, float y, float radius, bool mirrorWithGravity) const;
    // The sparks, splinters and sword flashes of a shot that hurts, at the shot's centre.
    void ShotHitEffects(cPlayerBullet& shot, float sx, float sy);

private:
    // The solid part of the collision, shared by the living object and the falling body.
    bool NearSideways(float left, float right) const;
    void ResolveAgainstObject(const cEnemyObjectBase& o);
    void ResolveAgainstTiles(bool withSlopes);
    // The defeat's shared pieces. Counts a defeat frame; on the first it gives the experience
    // and answers true.
    bool CountDefeatFrame();
    void DefeatBurst();
    void FreezeIntoIce();
    void ThrowDrops(float coinRise, bool stompBonus);
    void PlayDefeatSound();
    int FlipCode() const;
};
