// The projectiles' creators, each one row of class defaults, and the drawing and effect helpers
// they share.
#include <utility>

#include "enemies/ObjectCreators.h"
#include "enemies/ProjectileKit.h"
#include "enemies/ProjectileObjects.h"
#include "framework/draw/SpriteSet.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

namespace projectile {

// kind, facing, radius, half width, half height, HP, reward, coins, hurts, damageable, platform,
// stompable, fixed box, magic; then always active, no collision, passes tops, reflects at
// edges, bounces at edges, uses platforms, solid, bounce, fall step, death sound.
const stProjectileRow PROJECTILE_ROWS[PROJ_COUNT] = {
    {{405, 0, 22, 26, 26, 3, 0, 0, 1, 1, 0, 1, 0, 0}, 1, 0, 0, 0, 1, 0, 0, 1.0f, 0.5f, 0},  // bouncing ball
    {{406, 0, 22, 23, 26, 3, 0, 0, 0, 0, 0, 1, 0, 0}, 1, 1, 1, 0, 1, 1, 0, 0.0f, 0.5f, 0},  // wind
    // Reports 212, SecretMoon's code too: scans by kind and checkpoint snapshots rely on it (kept).
    {{212, 0, 22, 15, 32, 99, 1, 0, 1, 0, 0, 1, 1, 0}, 1, 0, 0, 0, 1, 1, 0, 0.0f, 0.5f, 0},   // shock wave
    {{408, 0, 22, 18, 26, 3, 1, 0, 0, 0, 0, 1, 0, 0}, 1, 0, 0, 0, 1, 1, 0, 0.2f, 0.5f, 0},    // bomb
    {{410, 0, 22, 18, 26, 3, 1, 0, 0, 0, 0, 1, 0, 0}, 0, 0, 0, 0, 1, 1, 0, 0.0f, 0.5f, 0},    // shell
    {{412, 0, 22, 26, 26, 12, 1, 0, 1, 1, 0, 1, 0, 0}, 1, 0, 0, 0, 1, 1, 0, 1.0f, 0.05f, 0},  // water ball
    {{420, 0, 15, 20, 20, 1, 1, 0, 1, 1, 0, 1, 0, 0}, 0, 0, 0, 1, 0, 1, 0, 0.0f, 0.5f, 0},    // snowball
    {{421, 0, 20, 20, 20, 2, 1, 0, 0, 1, 0, 1, 0, 0}, 0, 0, 0, 0, 1, 1, 0, 0.0f, 0.5f, 0},    // ice from water
    // Reports the colour switch's code 131, which scans by kind rely on (kept).
    {{131, 0, 20, 20, 20, 5, 1, 0, 0, 0, 0, 1, 0, 0}, 0, 0, 0, 0, 1, 1, 1, 0.0f, 0.5f, 1},    // melting ice
    {{431, 0, 40, 40, 40, 10, 1, 0, 1, 0, 0, 1, 0, 0}, 1, 1, 1, 1, 1, 1, 0, 0.0f, 0.5f, 0},   // mine-layer
    {{506, 0, 30, 35, 35, 1, 0, 0, 1, 1, 0, 1, 0, 0}, 0, 0, 1, 1, 1, 1, 0, 0.0f, 0.5f, 0},    // bubble
    {{509, 0, 10, 20, 20, 1, 1, 0, 0, 0, 0, 1, 0, 0}, 0, 1, 0, 0, 1, 1, 0, 0.0f, 0.5f, 0},    // spark in water
};

// Copies the enemy part through enemykit::ApplyRow first, then the projectile-only flags and
// values one for one; `which` indexes PROJECTILE_ROWS unchecked, so it must be a named entry below
// PROJ_COUNT.
void ApplyRow(cEnemyObjectBase& o, eProjectile which) {
    const stProjectileRow& row = PROJECTILE_ROWS[which];
    enemykit::ApplyRow(o, row.enemy);
    o.m_AlwaysActive = row.alwaysActive;
    o.m_NoCollide = row.noCollide;
    o.m_PassThroughTops = row.passThroughTops;
    o.m_ReflectAtEdges = row.reflectAtEdges;
    o.m_BounceAtEdges = row.bounceAtEdges;
    o.m_UsesPlatforms = row.usesPlatforms;
    o.m_SolidBlock = row.solidBlock;
    o.m_Bounce = row.bounce;
    // The fall step is 0.5 in every row but the water ball's, whose 0.05 is a tenth of the
    // others'.
    o.m_Accel = row.accel;
    o.m_DeathSound = row.deathSound;
}

void Effect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep, float scale) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, 0.0f, 0);
}

void DrawAt(const cEnemyObjectBase& o, int set, int frame, float dx, float dy, float scaleX, float scaleY,
            stColor colour, uint16_t priority, int angle, int flip) {
    // The screen point is the previous position less the camera plus the offset, and the 0.5, 0.5
    // pivot centres the frame on it: m_PrevX 500 with the camera at 320 and dx 4 draws at x 184.
    DrawSprite(SpriteSetAt(set), frame, o.m_PrevX - g_Camera.m_X + dx, o.m_PrevY - g_Camera.m_Y + dy, priority, angle,
               flip, 0.5f, 0.5f, scaleX, scaleY, colour, 1);
}

void BlastRing(float x, float y) {
    for (int k = 0; k < 6; ++k) {
        // 10922 is a sixth of the 65536-unit turn rounded down, so k = 0..5 sets the sparks about
        // 60 degrees apart, the last at 54610; each spark's own rotation is random and unrelated
        // to its place on the ring.
        const int a = k * 10922;
        const int angle = enemykit::RandomAngle();
        Effect(x + objmath::Cos(a) * 20.0f, y + objmath::Sin(a) * 20.0f, 56, 0.0f, angle);
    }
}

void BlastSparks(float x, float y) {
    // Two effects, a spark of kind 56 with value 0 and smoke of kind 57 with value 14, each
    // drawing its own offset and rotation.
    for (const auto& [kind, value] : {std::pair{56, 0.0f}, std::pair{57, 14.0f}}) {
        // Subtracting 10 centres the offset on the point, so a draw of 0..20 lands from 10 px
        // before to 10 px after it on each axis.
        const int dx = objmath::RandomMod(21) - 10;
        const int dy = objmath::RandomMod(21) - 10;
        const int angle = enemykit::RandomAngle();
        Effect(x + static_cast<float>(dx), y + static_cast<float>(dy), kind, value, angle);
    }
}

}  // namespace projectile

using projectile::ApplyRow;

// Each constructor indexes the table by its enum member, so the enum's order and the table's rows
// must stay in step; a row moved in one and not the other gives the class another projectile's
// defaults.
EnemyBullet_BoundBall::EnemyBullet_BoundBall() { ApplyRow(*this, projectile::PROJ_BOUND_BALL); }
EnemyBullet_Wind::EnemyBullet_Wind() { ApplyRow(*this, projectile::PROJ_WIND); }
EnemyBullet_Shougekiha::EnemyBullet_Shougekiha() { ApplyRow(*this, projectile::PROJ_SHOUGEKIHA); }
EnemyBullet_Bomb::EnemyBullet_Bomb() { ApplyRow(*this, projectile::PROJ_BOMB); }
EnemyBullet_Sakuretudan::EnemyBullet_Sakuretudan() { ApplyRow(*this, projectile::PROJ_SAKURETUDAN); }
EnemyBullet_BallWater::EnemyBullet_BallWater() { ApplyRow(*this, projectile::PROJ_BALL_WATER); }
SnowBall_Small::SnowBall_Small() { ApplyRow(*this, projectile::PROJ_SNOW_BALL_SMALL); }
IceBullet::IceBullet() { ApplyRow(*this, projectile::PROJ_ICE_BULLET); }
IceBlock::IceBlock() { ApplyRow(*this, projectile::PROJ_ICE_BLOCK); }
CoelaTuibiBullet::CoelaTuibiBullet() { ApplyRow(*this, projectile::PROJ_COELA_TUIBI_BULLET); }
BulletBubble::BulletBubble() { ApplyRow(*this, projectile::PROJ_BULLET_BUBBLE); }
WaterSpark::WaterSpark() { ApplyRow(*this, projectile::PROJ_WATER_SPARK); }

// The factories hand each new object to the caller through unique_ptr; nothing here keeps a
// reference to it.
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_BoundBall() { return std::make_unique<EnemyBullet_BoundBall>(); }
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_Wind() { return std::make_unique<EnemyBullet_Wind>(); }
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_Shougekiha() { return std::make_unique<EnemyBullet_Shougekiha>(); }
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_Bomb() { return std::make_unique<EnemyBullet_Bomb>(); }
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_Sakuretudan() {
    return std::make_unique<EnemyBullet_Sakuretudan>();
}
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_BallWater() { return std::make_unique<EnemyBullet_BallWater>(); }
std::unique_ptr<cEnemyObjectBase> CreateSnowBall_Small() { return std::make_unique<SnowBall_Small>(); }
std::unique_ptr<cEnemyObjectBase> CreateIceBullet() { return std::make_unique<IceBullet>(); }
std::unique_ptr<cEnemyObjectBase> CreateIceBlock() { return std::make_unique<IceBlock>(); }
std::unique_ptr<cEnemyObjectBase> CreateCoelaTuibiBullet() { return std::make_unique<CoelaTuibiBullet>(); }
std::unique_ptr<cEnemyObjectBase> CreateBulletBubble() { return std::make_unique<BulletBubble>(); }
std::unique_ptr<cEnemyObjectBase> CreateWaterSpark() { return std::make_unique<WaterSpark>(); }
