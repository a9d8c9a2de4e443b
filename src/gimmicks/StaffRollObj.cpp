// The platforms of the staff roll.
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/MovingBlocks.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {
constexpr uint16_t PRIORITY_PLATFORM = 40262;
constexpr uint16_t PRIORITY_PICTURE = 40257;

struct stPictureMagic {
    int picture;
    int magic;
};
// The pictures whose magic is not their own number.
constexpr stPictureMagic PICTURE_MAGICS[] = {
    {7, MAGIC_POWER_SHOT},     {17, MAGIC_WIND_CUTTER},  {23, MAGIC_FORCE_RING},     {29, MAGIC_PETIT_STAR},
    {30, MAGIC_AQUA_PARASOL}, {19, MAGIC_SPLASH},       {26, MAGIC_ROLLING_NEEDLE},
};
}  // namespace

StaffRollObj::StaffRollObj() {
    // Kept: the door's kind code; scans by kind rely on it, and the carried-magic glow skips it.
    m_Kind = 200;
    m_HalfX = 205.0f;
    m_HalfH = 128.0f;
    m_Radius = 111.0f;
    m_Hp = m_MaxHp = 50.0f;
    m_Damageable = 1;
    m_FixedBox = 1;
    m_OnGrid = 1;
    m_NoCollide = 1;
    m_AlwaysActive = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateStaffRollObj() { return std::make_unique<StaffRollObj>(); }

// Falls back to the picture number itself, e.g. 7 gives MAGIC_POWER_SHOT and 12 gives 12.
int StaffRollObj::MagicForPicture(int picture) {
    for (const stPictureMagic& row : PICTURE_MAGICS)
        if (row.picture == picture) return row.magic;
    return picture;
}

void StaffRollObj::Move() {
    if (m_Timer <= 1) {
        // The placed speed is the vertical one.
        m_Vy = m_Vx;
        m_Vx = 0.0f;
        // The picture in m_Mode decides the carried magic.
        m_CarriedMagic = MagicForPicture(m_Mode);
    }
    // Moves only vertically and updates the box before carrying her, so she follows this frame's
    // position.
    m_Y += m_Vy;
    UpdateHitBox();
    cPlayer& p = pickupkit::Heroine();
    // She is carried only while her feet are above the view bound in m_View[3].
    if (m_Riding && g_StageScene.m_View[3] > p.m_Box.m_Bottom) {
        p.m_OnGround = 1;
        CarryPlayer();
    }
}

// The tolerance is the platform's speed: at 2 her feet must be within 5 of the top in normal
// gravity while falling or grounded. With gravity reversed the window is the speed alone.
void StaffRollObj::Hit() {
    cPlayer& p = pickupkit::Heroine();
    const float t = std::fabs(m_Vy);
    const float feet = p.m_Box.m_Bottom;
    const bool overlaps = movingblock::OverlapsX(*this, p);
    if (g_GravitySign == -1) {
        m_Riding = overlaps && std::fabs(m_BoxTop - feet) <= t && -p.m_Vy >= 0.0f;
    } else {
        m_Riding = overlaps && std::fabs(feet - m_BoxTop) <= t + 3.0f && (p.m_Vy >= 0.0f || p.m_OnGround);
    }
    // Player shots can damage the platform (50 HP, m_Damageable).
    HitByPlayerShot();
}

void StaffRollObj::Draw() {
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    const stColor tint(255, m_TintR, m_TintG, m_TintB);
    CSpriteSet* set = SpriteSetAt(SPR_STAFF_ROLL);
    DrawSprite(set, 0, x, y, PRIORITY_PLATFORM, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, tint, 1);
    // The picture frame is m_Mode, drawn 2 pixels above the platform frame 0.
    DrawSprite(set, m_Mode, x, y - 2.0f, PRIORITY_PICTURE, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, tint, 1);
}
