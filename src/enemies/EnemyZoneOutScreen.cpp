// The out-screen zone (id 94): its objects come at a place relative to the view, usually just
// outside it, spread at random.
#include <cstdint>
#include <memory>

#include "enemies/EnemyZone.h"
#include "enemies/EnemyZoneKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"

namespace {
constexpr uint16_t PRIORITY_MARK = 40269;

// base + u * 2w - w, u in [0, 1] from one draw.
float Spread(float base, double u, int w) { return static_cast<float>(base + u * 2.0 * w - w); }
}  // namespace

CreateEnemyZone_OutScreen::CreateEnemyZone_OutScreen() { zonekit::ApplyZoneRow(*this, zonekit::ROW_OUT_SCREEN, 2); }

std::unique_ptr<cEnemyObjectBase> CreateCreateEnemyZone_OutScreen() {
    return std::make_unique<CreateEnemyZone_OutScreen>();
}

void CreateEnemyZone_OutScreen::Move() {
    using namespace zonekit;
    if (!EdgeZoneDue(*this, m_Created, 230.0f, 330.0f)) return;
    // Two draws, the first for y, the second for x.
    const uint32_t forY = GetRandom();
    const uint32_t forX = GetRandom();
    const double uy = static_cast<double>(forY % 100000001u) / 100000000.0;
    const double ux = static_cast<double>(forX % 100000001u) / 100000000.0;
    const float cx = g_Camera.m_X, cy = g_Camera.m_Y;
    const float zx = m_PrevX, zy = m_PrevY;
    const int offsetX = m_MapInt[6], offsetY = m_MapInt[3];
    const int spreadX = m_MapInt[5], spreadY = m_MapInt[2];

    const float y = Spread(offsetY != 0 ? cy + static_cast<float>(offsetY) : zy, uy, spreadY);
    float x;
    if (offsetX != 0) {
        x = Spread(cx + static_cast<float>(offsetX), ux, spreadX);
    } else {
        // In 64 bits: any spread is a whole odd modulus, so never 0.
        const int64_t span = 2 * int64_t{spreadX} + 1;
        const int64_t pick = int64_t{forX >> 1} % span;
        x = static_cast<float>(zx + static_cast<double>(pick - spreadX));
    }
    // Never aimed: parameter A goes on as placed.
    SpawnHandedOn(*this, x, y, m_Mode, m_ParamA);
}

void CreateEnemyZone_OutScreen::Draw() {
    if (zonekit::Variant(*this) != 1.0f) return;
    const float left = static_cast<float>(objmath::TruncToInt(m_PrevX)) - 55.0f - g_Camera.m_X;
    const float top = static_cast<float>(objmath::TruncToInt(m_PrevY)) - 55.0f - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_COMMON_ENEMY), stDrawRect(110.0f, 444.0f, 110.0f, 110.0f),
                stDrawRect(left, top, 110.0f, 110.0f), PRIORITY_MARK, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
}
