// The heroine's record and life cycle: construction, the per-stage resets, the two magic
// tables and the end of a frame.
#include "player/Player.h"

#include <cstdio>
#include <string>
#include <vector>

#include "framework/file/WholeReader.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"

cPlayer g_Player;

// run top, walk top, run accel, walk accel, jump speed, hold window, terminal, gravity low and
// high, friction.
const stMoveTuning cPlayer::TUNING[MOVE_MODES] = {
    {6.5f, 4.0f, 0.8f, 0.4f, 10.0f, 14, 9.0f, 0.3f, 0.65f, 0.7f},   // land
    {5.0f, 3.0f, 0.6f, 0.3f, 9.0f, 15, 8.0f, 0.2f, 0.5f, 0.5f},     // water
    {9.0f, 9.0f, 0.2f, 0.2f, 12.0f, 15, 10.0f, 0.35f, 0.7f, 0.1f},  // ball
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 8, 4.0f, 0.15f, 0.25f, 0.7f},    // wind
};

// Slopes rising toward the direction of travel are uphill. The slope factors are those of the
// classes: x 20 / s uphill; downhill to the right a limit of T + 0.6 s, to the left of T + 0.01 s
// with A (1 + 0.01 s); downhill caps T + 0.02 s T. (Downhill to the left and to the right differ:
// kept as the game has it.)
const stGroundAccelRow cPlayer::GROUND_ACCEL[] = {
    // surface                   dir  limit?  limT  limC   stepA        stepC  end               capT         winA  winC
    {GROUND_SLIP, +1, true, 1.0f, 0.0f, 0.0f, 0.1f, GROUND_END_WINDOW, 0.0f, 0.0f, 1.0f},
    {GROUND_SLIP, -1, true, 1.0f, 0.0f, 0.0f, 0.1f, GROUND_END_WINDOW, 0.0f, 0.0f, 1.0f},
    {GROUND_SLOPE_UP_LEFT_45, +1, true, 1.0f, 27.0f, 1.0f, 0.0f, GROUND_END_CAP, 1.9f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_LEFT_45, -1, false, 0.0f, 0.0f, 20.0f / 45.0f, 0.0f, GROUND_END_CAP, 20.0f / 45.0f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_LEFT_30, +1, true, 1.0f, 18.0f, 1.0f, 0.0f, GROUND_END_CAP, 1.6f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_LEFT_30, -1, false, 0.0f, 0.0f, 20.0f / 30.0f, 0.0f, GROUND_END_CAP, 20.0f / 30.0f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_RIGHT_45, +1, false, 0.0f, 0.0f, 20.0f / 45.0f, 0.0f, GROUND_END_CAP, 20.0f / 45.0f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_RIGHT_45, -1, true, 1.0f, 0.45f, 1.45f, 0.0f, GROUND_END_CAP, 1.9f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_RIGHT_30, +1, false, 0.0f, 0.0f, 20.0f / 30.0f, 0.0f, GROUND_END_CAP, 20.0f / 30.0f, 0.0f, 0.0f},
    {GROUND_SLOPE_UP_RIGHT_30, -1, true, 1.0f, 0.3f, 1.3f, 0.0f, GROUND_END_CAP, 1.6f, 0.0f, 0.0f},
    {GROUND_FLAT_RUN, +1, true, 1.0f, 0.0f, 1.0f, 0.0f, GROUND_END_WINDOW, 0.0f, 1.0f, 0.0f},
    {GROUND_FLAT_RUN, -1, true, 1.0f, 0.0f, 1.0f, 0.0f, GROUND_END_WINDOW, 0.0f, 1.0f, 0.0f},
    {GROUND_FLAT_WALK, +1, true, 1.0f, 0.0f, 1.0f, 0.0f, GROUND_END_BRAKE, 0.0f, 0.0f, 0.0f},
    {GROUND_FLAT_WALK, -1, true, 1.0f, 0.0f, 1.0f, 0.0f, GROUND_END_BRAKE, 0.0f, 0.0f, 0.0f},
};
const int cPlayer::GROUND_ACCEL_ROWS = static_cast<int>(sizeof(GROUND_ACCEL) / sizeof(GROUND_ACCEL[0]));

cPlayer::cPlayer() {
    m_X = m_PrevX = m_RestartX = 200.0f;
    m_Y = m_PrevY = m_RestartY = 80.0f;
    m_HitRadius = 14;
    m_MagicPower[0] = m_MagicPower[1] = m_MagicPower[2] = 50;
    m_MagicPower[3] = 0;
}

void cPlayer::SetPosition(int& x, int& y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    m_X = m_PrevX = m_SafeX = fx;
    m_Y = m_PrevY = m_SafeY = fy;
    for (int i = 0; i < 4; ++i) {
        m_PosHistory.m_X[i] = fx;
        m_PosHistory.m_Y[i] = fy;
    }
    // This orientation whatever the gravity; the next UpdateHitBox mirrors it.
    m_Box.m_Left = fx - m_HalfSizeX;
    m_Box.m_Right = fx + m_HalfSizeX;
    m_Box.m_Top = fy - m_HalfH;
    m_Box.m_Bottom = fy + m_HalfH;
}

void cPlayer::EnterStage() {
    m_AnimCounter = 0;
    m_DecoyX = m_DecoyY = 0.0f;
    m_Hurt = 0;
    m_InvincibleMagicFrames = 0;
    m_ActionLock = 0;
    m_MoveLock = 0;
    m_ActiveSlot = 0;
    m_MagicKind[0] = m_MagicKind[1] = MAGIC_NONE;
    m_MagicCooldown[0] = m_MagicCooldown[1] = 0;
    m_MagicAction = &cPlayer::MagicShot;
    m_SpeedUpFrames = 0;
    m_Hp = m_MaxHp;
}

void cPlayer::ResetState() {
    m_Vx = m_Vy = 0.0f;
    m_PushX = m_PushY = 0.0f;
    m_StompCombo = 0;
    m_FlightAngle = 0;
    m_AimAngle = 0;
    m_OnLadder = m_Airborne = m_OnGround = 0;
    m_SmallBox = 0;
    m_Hurt = 0;
    m_WaterFrames = 0;
    m_InvincibleFrames = 0;
    m_WallContact = m_WallLeft = m_WallRight = 0;
    m_SlopeUpLeft = m_SlopeUpRight = 0;
    m_Breath = 0.0f;
    m_OnWaterSurface = 0;
    m_WaterHoverFrames = 0;
    m_RecordSafe = 0;
    m_Returning = 0;
    m_Locked = 0;
    m_Crushed = 0;
    m_MagicTimer = 0;
    m_SqueezeFrames = 0;
    m_GoalReached = 0;
    m_AnimState = 0;
    m_AnimCounter = 0;
    m_ActionLock = 0;
    m_MoveLock = 0;
    m_WaterAngle = 0;
    m_DecoyX = m_DecoyY = 0.0f;
    m_FrameCount = 0;
    m_SpeedUpFrames = 0;
    m_JumpBuffer = 0;
    m_MouthFrames = 0;
    m_ParasolFrame = 0;
    m_PoseFrame = 0;

    m_Tint[0] = m_Tint[1] = m_Tint[2] = 64;
    m_GravityScale = 1.0f;
    // A running invincibility survives a restart.
    if (ActiveMagic() != MAGIC_INVINCIBLE) m_Attacking = 0;
    for (int i = 0; i < 4; ++i) {
        m_PosHistory.m_X[i] = m_X;
        m_PosHistory.m_Y[i] = m_Y;
    }
    ReadTable(u"txt/playermagicdamage.txt", m_DamageTable);
    ReadTable(u"txt/playermagicpiyori.txt", m_StunTable);
}

bool cPlayer::ReadTable(const char16_t* path, float (&table)[PLAYER_TABLE_SIZE]) {
    // The reader once sized its buffer from the reported size, -1 for a file that did not
    // open; a missing, unreadable or oversized table now leaves the table as it is and says so
    // once.
    std::vector<uint8_t> bytes;
    std::string refusal;
    if (!Dorvik::File::ReadWholeGameFile(path, eWholeFileKind::NumberTable, bytes, &refusal)) {
        KitLogError("player table not read: " + kit::ToUtf8(path) + kit::RefusalNote(refusal));
        return false;
    }
    ParseTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), table);
    return true;
}

void cPlayer::ParseTable(std::string_view text, float (&table)[PLAYER_TABLE_SIZE]) {
    int entry = 0;
    size_t at = 0;
    while (at < text.size() && entry < PLAYER_TABLE_SIZE) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(at, end - at));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        float value = 0.0f;
        // A line that does not parse leaves its entry; the next line still goes to the next.
        if (std::sscanf(line.c_str(), "%f", &value) == 1) table[entry] = value;
        ++entry;
        at = end + 1;
    }
}

void cPlayer::EndFrame() {
    m_PrevX = m_X;
    m_PrevY = m_Y;
    for (int i = 3; i > 0; --i) {
        m_PosHistory.m_X[i] = m_PosHistory.m_X[i - 1];
        m_PosHistory.m_Y[i] = m_PosHistory.m_Y[i - 1];
    }
    m_PosHistory.m_X[0] = m_PrevX;
    m_PosHistory.m_Y[0] = m_PrevY;
    for (int& c : m_Tint) c = c > 64 ? (c - 5 > 64 ? c - 5 : 64) : 64;
}

