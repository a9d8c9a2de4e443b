#include "gimmicks/Turrets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gimmicks/ObjectCreators.h"
#include "player/PlayerBulletInternal.h"
#include "stagecore/CharacterManager.h"

namespace {

// The class defaults each creator writes over the base defaults.
struct stTurretRow {
    int kind;
    float radius;
    float halfX, halfH;
    float hp, maxHp;
    uint8_t solid;
    uint8_t fixedBox;
    uint8_t alwaysActive;
    uint8_t onGrid;
    uint8_t blocksShots;
    int activeMargin;
};

enum { ROW_LASER, ROW_STAR_DUST, ROW_SHOT };
constexpr stTurretRow TURRET_ROWS[] = {
    // kind  radius halfX halfH  hp   maxHp solid fixed always grid blocks margin
    {160, 20.0f, 20.0f, 20.0f, 3.0f, 3.0f, 1, 1, 0, 0, 0, 0},       // LaserHoudai
    {123, 40.0f, 40.0f, 40.0f, 999.0f, 1.0f, 0, 0, 1, 0, 0, 0},     // HosikuzuLaserHoudai
    {180, 16.0f, 20.0f, 20.0f, 3.0f, 3.0f, 1, 0, 0, 1, 1, 700},     // ShotHoudai
};

void ApplyRow(cEnemyObjectBase& o, const stTurretRow& row) {
    o.m_Kind = row.kind;
    o.m_Radius = row.radius;
    o.m_HalfX = row.halfX;
    o.m_HalfH = row.halfH;
    o.m_Hp = row.hp;
    o.m_MaxHp = row.maxHp;
    o.m_SolidBlock = row.solid;
    o.m_FixedBox = row.fixedBox;
    o.m_AlwaysActive = row.alwaysActive;
    o.m_OnGrid = row.onGrid;
    o.m_BlocksShots = row.blocksShots;
    o.m_ActiveMargin = row.activeMargin;
    // None of them hurts by touch or takes damage from shots.
    o.m_HurtsPlayer = 0;
    o.m_Damageable = 0;
    o.m_Facing = 0;
    o.m_AnimTimer = 0;
}

// How far (ox, oy), inside the box [top, bottom] x [left, right], lies ahead of (x, y) along the
// beam; a negative answer when it is not in the beam's line.
float AheadOnBeam(float x, float y, int direction, float ox, float oy, float top, float bottom, float left,
                  float right) {
    using turret::StrictlyBetween;
    switch (direction) {
    case turret::BEAM_RIGHT:
        return ox > x && StrictlyBetween(y, top, bottom) ? ox - x : -1.0f;
    case turret::BEAM_LEFT:
        return x > ox && StrictlyBetween(y, top, bottom) ? x - ox : -1.0f;
    case turret::BEAM_DOWN:
        return left < x && x < right && y < oy ? oy - y : -1.0f;
    case turret::BEAM_UP:
        return left < x && x < right && y > oy ? y - oy : -1.0f;
    default:
        return -1.0f;
    }
}

}  // namespace

namespace turret {

bool StrictlyBetween(float v, float a, float b) { return std::fmin(a, b) < v && v < std::fmax(a, b); }

int MeasureBeam(float x, float y, int direction, int length) {
    if (direction != BEAM_RIGHT && direction != BEAM_LEFT && direction != BEAM_DOWN && direction != BEAM_UP)
        return length;
    int n = length;
    auto shorten = [&](float d) {
        if (d >= 0.0f && d < static_cast<float>(n)) n = static_cast<int>(d);
    };
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        const cEnemyObjectBase& o = *slot;
        if (!o.m_SolidBlock) continue;
        shorten(AheadOnBeam(x, y, direction, o.m_PrevX, o.m_PrevY, o.m_BoxTop, o.m_BoxBottom, o.m_BoxLeft,
                            o.m_BoxRight));
    }
    // Only the tiles of the columns and rows the beam crosses can stop it.
    const float reach = static_cast<float>(std::max(n, 0));
    float lo = x, hi = x, top = y, bottom = y;
    if (direction == BEAM_RIGHT) hi = x + reach;
    if (direction == BEAM_LEFT) lo = x - reach;
    if (direction == BEAM_DOWN) bottom = y + reach;
    if (direction == BEAM_UP) top = y - reach;
    shot_detail::ForTilesNear(lo, hi, top, bottom, [&](const cMapHitObjectBase& t) {
        if (!t.m_Collides) return;
        shorten(AheadOnBeam(x, y, direction, t.m_X, t.m_Y, t.m_BoxTop, t.m_BoxBottom, t.m_BoxLeft, t.m_BoxRight));
    });
    return n;
}

}  // namespace turret

LaserHoudai::LaserHoudai() { ApplyRow(*this, TURRET_ROWS[ROW_LASER]); }
HosikuzuLaserHoudai::HosikuzuLaserHoudai() {
    ApplyRow(*this, TURRET_ROWS[ROW_STAR_DUST]);
    m_State = 0;
}
ShotHoudai::ShotHoudai() { ApplyRow(*this, TURRET_ROWS[ROW_SHOT]); }

std::unique_ptr<cEnemyObjectBase> CreateLaserHoudai() { return std::make_unique<LaserHoudai>(); }
std::unique_ptr<cEnemyObjectBase> CreateHosikuzuLaserHoudai() { return std::make_unique<HosikuzuLaserHoudai>(); }
std::unique_ptr<cEnemyObjectBase> CreateShotHoudai() { return std::make_unique<ShotHoudai>(); }
