// The heroine. The fields the layers below the player touch are the stage's record of her
// (cPlayerBase); the rest of her record, and all of her behaviour, are here.
//
// Files: Player.cpp (record, life cycle, table reader), PlayerControl.cpp (Control, Jump),
// PlayerMove.cpp (Move, AfterMove), PlayerCollide.cpp (collision), PlayerDamage.cpp (damage,
// lives, experience), PlayerVoice.cpp (voices), PlayerDraw.cpp (poses and drawing).
#pragma once

#include <cstdint>
#include <string_view>

#include "player/MagicKind.h"
#include "stagecore/PlayerBase.h"

// Pose codes (cPlayer::m_AnimState). Bit 0 is the facing: 0 right, 1 left; each constant is the
// right-facing code and code + 1 faces left. Codes without a facing bit say so.
enum ePlayerPose : int {
    POSE_STAND = 0,
    POSE_WALK = 2,
    POSE_RUN = 4,
    POSE_FALL = 6,
    POSE_JUMP = 8,
    POSE_CROUCH = 10,
    POSE_STAND_UP = 12,
    POSE_HURT = 14,
    POSE_SKID = 16,
    POSE_SLIDE = 18,
    POSE_DOWN = 22,
    POSE_BALL = 26,
    POSE_ATTACK_STAND = 28,
    POSE_ATTACK_WALK = 30,
    POSE_ATTACK_RUN = 32,
    POSE_ATTACK_SKID = 34,
    POSE_ATTACK_SLIDE = 36,
    POSE_ATTACK_JUMP = 38,
    POSE_ATTACK_FALL = 40,
    POSE_BUBBLE_CAST = 42,
    POSE_BUBBLE_RELEASE = 44,
    POSE_CHARGE_WATER = 46,
    POSE_CHARGE_WATER_RELEASE = 48,
    POSE_SHOT = 50,
    POSE_STROKE = 52,
    POSE_STROKE_HELD = 54,
    POSE_BROOM = 56,
    POSE_TEA_TIME = 58,
    POSE_THROW = 60,
    POSE_ARROW_CHARGE = 62,
    POSE_ARROW_RELEASE = 64,
    POSE_SWORD_1 = 66,
    POSE_SWORD_2 = 68,
    POSE_SWORD_3 = 70,
    POSE_AXE_CAST = 72,
    POSE_AXE_SPIN_1 = 74,
    POSE_AXE_SPIN_2 = 76,
    POSE_AXE_RELEASE = 78,
    POSE_SMALL_STAND = 80,
    POSE_SMALL_WALK = 82,
    POSE_SMALL_RUN = 86,
    POSE_SMALL_FALL = 88,
    POSE_SMALL_JUMP = 90,
    POSE_SMALL_CROUCH = 92,
    POSE_SMALL_STAND_UP = 94,
    POSE_SMALL_HURT = 96,
    POSE_SMALL_DOWN = 98,
    POSE_SMALL_THROW = 100,
    POSE_SMALL_CLIMB_UP = 102,    // 103 climbs down
    POSE_STAGE_CLEAR = 104,       // no facing bit
    POSE_BOSS_CLEAR = 105,        // no facing bit
    POSE_MEDAL = 106,             // no facing bit
    POSE_SHRINK = 107,            // no facing bit
    POSE_SPARK = 108,             // no facing bit
    POSE_CHANT = 109,             // no facing bit
    POSE_CHANT_TIME = 110,        // stop, slow, warp; no facing bit
    POSE_CLIMB_DOWN = 111,        // no facing bit
    POSE_CLIMB_UP = 112,          // no facing bit
    POSE_LADDER_HOLD = 113,       // no facing bit
};

// One row of her movement tuning: what Control and Move copy into the current values.
struct stMoveTuning {
    float m_RunTop, m_WalkTop, m_RunAccel, m_WalkAccel, m_JumpSpeed;
    int m_JumpHold;
    float m_Terminal, m_GravityLow, m_GravityHigh, m_Friction;
};

enum eMoveMode : int { MOVE_LAND = 0, MOVE_WATER = 1, MOVE_BALL = 2, MOVE_WIND = 3, MOVE_MODES = 4 };

// One row of the ground acceleration: for a surface and a direction, with u the speed in the
// direction of the input (vx moving right, -vx moving left), T and A the top speed and the
// acceleration in use: while u < limitT x T + limitC (always when !m_HasLimit), u += stepA x A +
// stepC; then either u is capped at capT x T, or a u in [T, T + windowA x A + windowC] is set to
// T, or (walking) a u at or beyond the top is braked.
enum eGroundSurface : int {
    GROUND_SLIP = 0,
    GROUND_SLOPE_UP_LEFT_45,
    GROUND_SLOPE_UP_LEFT_30,
    GROUND_SLOPE_UP_RIGHT_45,
    GROUND_SLOPE_UP_RIGHT_30,
    GROUND_FLAT_RUN,
    GROUND_FLAT_WALK,
};
enum eGroundEnd : int { GROUND_END_CAP = 0, GROUND_END_WINDOW = 1, GROUND_END_BRAKE = 2 };
struct stGroundAccelRow {
    int m_Surface;  // eGroundSurface
    int m_Dir;      // +1 moving right, -1 moving left
    bool m_HasLimit;
    float m_LimitT, m_LimitC;
    float m_StepA, m_StepC;
    int m_End;  // eGroundEnd
    float m_CapT;
    float m_WindowA, m_WindowC;
};

constexpr int PLAYER_TABLE_SIZE = 70;
// The entries of cPlayerBase::m_MagicPower.
enum eMagicPower : int { MAGIC_POWER_MAXIMUM = 0, MAGIC_POWER_SPARE, MAGIC_POWER_CURRENT, MAGIC_POWER_COST };
constexpr int EXP_POPUPS = 10;

class cPlayer : public cPlayerBase {
public:
    // Movement tuning, fixed for the run: land, water, ball, wind (the wind row gives only the
    // hold window, terminal speed, gravity and friction).
    static const stMoveTuning TUNING[MOVE_MODES];
    static constexpr float m_SlipFriction = 0.04f;
    static constexpr int m_WindJumpHoldDoubledInWater = 11;
    static constexpr int m_WindJumpHoldDoubled = 16;
    static const stGroundAccelRow GROUND_ACCEL[];
    static const int GROUND_ACCEL_ROWS;

    // Rising experience numbers.
    struct stExpPopups {
        int m_Value[EXP_POPUPS] = {};
        int m_Age[EXP_POPUPS] = {};
        float m_Height[EXP_POPUPS] = {};
        int m_Index = 0;
    } m_ExpPopups;

    // Positions at the end of the last four frames, newest first.
    struct stPosHistory {
        float m_X[4] = {200, 200, 200, 200};
        float m_Y[4] = {80, 80, 80, 80};
    } m_PosHistory;
    // Last safe ground, target of the return flight.
    float m_SafeX = 200.0f, m_SafeY = 80.0f;
    uint8_t m_RecordSafe = 0;  // the next landing records the safe point
    int m_SafeGravity = 1;
    float m_ReturnDistance = 9999.0f;
    int m_FlightAngle = 0;

    float m_MaxSpeed = 4.0f;  // top speed of air control
    float m_AirAccel = 0.3f;
    float m_WalkSpeed = 4.0f;  // air top speed while walking
    float m_SlipAccel = 0.1f;
    uint8_t m_Running = 1;
    float m_JumpHoldAccel = 0.6f;
    float m_JumpSpeed = 10.0f;
    int m_JumpFrames = 0;
    int m_JumpFramesMax = 14;  // hold window of the current mode
    int m_JumpBuffer = 0;
    float m_Terminal = 9.0f;
    float m_GravityLow = 0.3f, m_GravityHigh = 0.65f;
    float m_Friction = 0.7f;
    float m_CurRunTop = 6.5f, m_CurWalkTop = 4.0f;
    float m_CurRunAccel = 0.8f, m_CurWalkAccel = 0.4f;
    float m_Breath = 0.0f;  // breath deficit, down to -100 in water
    int m_AimAngle = 0;
    int m_WaterAngle = 0;  // side of the water area she last left

    // The box: top is the head side (the larger y under reversed gravity).
    struct stBox {
        float m_Top = 53.0f, m_Left = 185.0f, m_Right = 215.0f, m_Bottom = 107.0f;
    } m_Box;
    int m_HalfSizeX = 15, m_HalfH = 27;
    int m_NormalHalfSizeX = 15, m_NormalHalfSizeY = 30;
    int m_CrouchHalfSizeY = 15;
    int m_SmallHalfSizeX = 14, m_SmallHalfSizeY = 15;
    uint8_t m_SmallBox = 0;
    int m_NormalHitRadius = 14, m_SmallHitRadius = 4;

    int m_WaterFrames = 0;
    uint8_t m_OnWaterSurface = 0;
    int m_WaterHoverFrames = 0;
    uint8_t m_OnSlip = 0, m_OnConveyor = 0;
    uint8_t m_WallRight = 0;
    int m_SlopeUpLeft = 0, m_SlopeUpRight = 0;  // slope class 45 or 30, 0 none
    float m_SlopeStep = 0.0f;

    uint8_t m_Hurt = 0;
    int m_InvincibleLength = 100;
    int m_SqueezeFrames = 0;
    int m_MouthFrames = 0;
    int m_FrameCount = 0;
    uint8_t m_Locked = 0;
    uint8_t m_GoalReached = 0;
    int m_ActionLock = 0;
    int m_MoveLock = 0;

    uint8_t m_MagicReady = 0;
    int m_AttackFrame = 0;
    uint8_t m_ChargeBurstShown = 0;
    int m_MagicTimer = 0;
    uint8_t m_SwordQueued = 0;
    void (cPlayer::*m_MagicAction)() = &cPlayer::MagicShot;

    int m_PrevAnimState = 0;
    int m_SavedAnimState = 0;
    int m_BallAngle = 0;  // 16-bit angle
    float m_BallSquash = 1.0f;
    int m_Tint[3] = {64, 64, 64};
    float m_SrcRect[4] = {};
    float m_DstRect[4] = {};
    int m_FrameW = 80, m_FrameH = 80;
    int m_DrawOffsetX = 0, m_DrawOffsetY = 0;
    int m_DrawAlpha = 255;
    int m_PoseFrame = 0;
    int m_ParasolFrame = 0;

    cPlayer();

    // Record and life cycle.
    void SetPosition(int& x, int& y) override;
    void EnterStage() override;
    void ResetState() override;
    void EndFrame() override;
    // Reads one table file of one number per line into table; false (table unchanged, one log
    // line) when the file is missing or cannot be read.
    static bool ReadTable(const char16_t* path, float (&table)[PLAYER_TABLE_SIZE]);
    // Line k (from 0) is entry k: "%f" of the line without its CR; a line that does not parse
    // leaves its entry; lines after the 70th are ignored.
    static void ParseTable(std::string_view text, float (&table)[PLAYER_TABLE_SIZE]);

    // Control and movement.
    void Control() override;
    void Jump();
    // One frame of the ground acceleration toward dir (+1 right, -1 left).
    void AccelerateOnGround(int dir);
    void Move() override;
    void AfterMove() override;

    // Collision.
    void ClearContacts() override;
    void CollideWorld();
    void CollideBox(float top, float bottom, float left, float right, bool solid, bool standOnTop, int slopeUpRight,
                    int slopeUpLeft, int column, int row, bool slippery, bool hurts, float objectVy);
    void Land();
    void HitCeiling(float y);
    void UpdateHitBox() override;
    // The bounce off a stomped head, with n sparks.
    void StompBounce();
    void StompSparks(int n);

    // Damage, lives and experience.
    void TakeDamage(int n) override;
    void Heal(int tenths) override;
    void AddExp(int n) override;

    // Voices.
    void PlayVoice(int event) override;

    // Poses and drawing.
    void SetAnimState(int request);
    void Draw() override;
    void DrawExpPopups();

    // Magic slots (PlayerMagic.cpp; the kinds table in MagicTable.cpp).
    void UpdateMagic();
    // Binds the kind's action from the kinds table; kinds without an action of their own
    // (7, 17, 23, 26 and anything outside 0..42) leave the binding as it is.
    void SetMagic(int kind);
    void SwapMagic();
    // The release button: the active kind leaves its slot, as a medal behind her unless down
    // is held.
    void ReleaseMagic();
    // Magic power (m_MagicPower: maximum, spare, current, cost). Nothing ever lowers the
    // current power, so the tests pass as long as no cost exceeds 50.
    void StoreMagicCost(int cost) { m_MagicPower[MAGIC_POWER_COST] = cost; }
    bool MagicPowerCovers(int cost) const { return m_MagicPower[MAGIC_POWER_CURRENT] >= cost; }
    // Stores the cost and tells whether the power covers it: what most casts do first.
    bool PayMagicCost(int cost) {
        StoreMagicCost(cost);
        return MagicPowerCovers(cost);
    }
    void EndAttack();
    void SetCastPose();
    // Whether the small form may grow back to the normal box here.
    bool HeadRoomClear() const;
    // Bound for the kinds whose effect lives elsewhere (movement, collision, drawing).
    void MagicNothing();

    // Shot magics (PlayerMagicShots.cpp).
    void MagicShot();
    void MagicPowerShot();
    void MagicFire();
    void MagicIce();
    void MagicSpark();
    void MagicBeachBall();
    void MagicGroundSpark();
    void MagicThunder();
    void MagicAquaBubble();
    void MagicPetitStar();
    void MagicForceRing();
    void MagicWindCutter();

    // Aimed and charged shots (PlayerMagicAimed.cpp).
    void MagicArrow();
    void MagicChargeWater();
    void MagicControlBubble();
    void MagicSplash();
    // Removes the charge water's cursors once that action is no longer bound: SetMagic calls it
    // after every binding, so a cursor never outlives the aiming that moves it.
    void DropChargeCursors();
    // A cursor of the charge water may still be in the stage.
    uint8_t m_ChargeCursorOut = 0;

    // Melee and body magics (PlayerMagicMelee.cpp).
    void MagicSword();
    void MagicAxe();
    void MagicBroom();
    void MagicBall();
    void MagicAirBound();
    void MagicWind();
    void MagicSwim();
    void MagicAquaParasol();
    // One swim stroke upward, with its splash, bubbles and sound (the swim and the power shot).
    void SwimStroke();

    // Time, support and object magics (PlayerMagicSupport.cpp).
    void MagicStop();
    void MagicSlow();
    void MagicSpeedUp();
    void MagicTeaTime();
    void MagicInvincible();
    void MagicWarp();
    void MagicBomb();
    void MagicDecoy();
    void MagicRollingNeedle();

    // The facing bit of the pose: 1 facing left.
    int Facing() const { return m_AnimState & 1; }
    // The kind in the active slot.
    int ActiveMagic() const { return m_MagicKind[m_ActiveSlot & 1]; }
    bool BothSlotsHold(int kind) const { return m_MagicKind[0] == kind && m_MagicKind[1] == kind; }
};

// Lives of the current slot += n (n may be negative).
void AddLives(int n);
// The burst of particles at a hit on the heroine (also used by spikes).
void SpawnPlayerHurtEffect(float x, float y);

extern cPlayer g_Player;
