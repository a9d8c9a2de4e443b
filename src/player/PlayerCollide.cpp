// Her box against the boss, the stage objects and the tiles: landing, slopes, ceilings, walls,
// stomps, ladders and contact damage.
#include <algorithm>
#include <cmath>

#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using namespace player_detail;

namespace {

// The only object kind whose solid boxes leave m_RecordSafe set. Landing on any other object box
// therefore records no return point in Land.
constexpr int kSlipperyBlockKind = 78;
// Written into m_TouchedElement of the boss or of an object that she touches or stomps.
constexpr int kTouchedByPlayer = 11;

// Ball form changes three things: it throws her sideways on a slope landing, bounces her off
// walls, and bounces her on floors.
bool IsBall(int kind) { return kind == MAGIC_BALL || kind == MAGIC_AQUA_BALL; }

void PlaySe(SoundPlayer::CSoundPlayer* player) {
    if (player) player->Play();
}

// A cell counts as solid only when its occupancy value is exactly 1. CollideBox uses this to find
// a neighbour that covers a shared edge, so that inner edges between tiles act as neither floor,
// ceiling nor wall.
bool GridSolid(int col, int row) { return g_OccupancyGrid.At(col, row) == 1; }

// The contact shapes of an object against her centre.
bool TouchesObject(const cPlayer& p, cEnemyObjectBase& o) {
    // Rotated box: she touches if her centre lies inside it, or within her hit radius of its
    // nearest point. Example: half sizes 20 by 10, angle 0, centre 25 to the right gives lx 25, cx
    // 20, ex 5, so she touches when the hit radius is at least 5.
    if (o.m_FixedBox && o.m_HitShape == 1) {
        // Her centre turned into the box's frame, clamped to the box.
        const float dx = p.m_X - o.m_X, dy = p.m_Y - o.m_Y;
        const float c = objmath::Cos(-o.m_Angle), s = objmath::Sin(-o.m_Angle);
        const float lx = dx * c - dy * s, ly = dx * s + dy * c;
        const float cx = std::clamp(lx, -o.m_HalfX, o.m_HalfX), cy = std::clamp(ly, -o.m_HalfH, o.m_HalfH);
        const float ex = lx - cx, ey = ly - cy;
        const bool inside = std::fabs(lx) < o.m_HalfX && std::fabs(ly) < o.m_HalfH;
        return inside || ex * ex + ey * ey <= static_cast<float>(p.m_HitRadius * p.m_HitRadius);
    }
    if (o.m_FixedBox) {
        // Only her centre point is tested, strictly inside the box. Top and bottom are sorted
        // first, so either gravity works.
        const float top = std::min(o.m_BoxTop, o.m_BoxBottom), bottom = std::max(o.m_BoxTop, o.m_BoxBottom);
        return o.m_BoxLeft < p.m_X && p.m_X < o.m_BoxRight && top < p.m_Y && p.m_Y < bottom;
    }
    // Any other object is treated as a circle, using the sum of both radii.
    return o.DistanceToPlayer(1) <= static_cast<float>(p.m_HitRadius) + o.m_Radius;
}

}  // namespace

// Rebuilds m_Box from m_X, m_Y and the current sizes. Because g flips which side counts as the
// top, m_Top is greater than m_Bottom under reversed gravity. It must run again after m_Y changes,
// or later box tests read the old position.
void cPlayer::UpdateHitBox() {
    const float g = static_cast<float>(g_GravitySign);
    m_HitRadius = m_NormalHitRadius;
    m_HitOffsetY = 0.0f;
    // The range covers the poses from POSE_CROUCH through the second facing of POSE_STAND_UP.
    if (m_AnimState >= POSE_CROUCH && m_AnimState <= POSE_STAND_UP + 1) {
        // Crouching: the box is twice the crouch half height, measured from the feet.
        const float feet = m_Y + g * static_cast<float>(m_HalfH);
        m_Box.m_Bottom = feet;
        m_Box.m_Top = feet - g * static_cast<float>(2 * m_CrouchHalfSizeY);
        m_HitRadius = 10;
        m_HitOffsetY = 12.0f;
    } else {
        m_Box.m_Top = m_Y - g * static_cast<float>(m_HalfH);
        m_Box.m_Bottom = m_Y + g * static_cast<float>(m_HalfH);
    }
    // The small form's radius wins even while crouching.
    if (m_SmallBox) m_HitRadius = m_SmallHitRadius;
    m_Box.m_Left = m_X - static_cast<float>(m_HalfSizeX);
    m_Box.m_Right = m_X + static_cast<float>(m_HalfSizeX);
}

void cPlayer::ClearContacts() {
    // Just out of the water: spray, a splash, and the music's first layer again.
    if (!m_InWater && m_WaterFrames >= 1) {
        CharacterManager& cm = g_CharacterManager;
        for (int i = 0; i < 7; ++i) {
            const float x = m_PrevX + static_cast<float>(GetRandomRange(-30, 30));
            const float y = m_Y + static_cast<float>(GetRandomRange(-5, 5));
            const float value = static_cast<float>(5 + GetRandomRange(0, 7));
            // Example: m_WaterAngle 0 and m_Vx 2 give spray angles from -17384 to -11384.
            const int angle = GetRandomRange(m_WaterAngle - 19384, m_WaterAngle - 13384) + objmath::TruncToInt(m_Vx * 1000.0f);
            cm.CreateEffect(x, y, 152, value, angle, 0, 90, 0, 1.0f, 0.0f, 0);
        }
        float sx = m_PrevX, sy = m_Y;
        // The splash sits 35 below her for angle 0, 35 above for 32768, and 20 to her left for
        // 16384. Any other angle leaves it at her position.
        switch (m_WaterAngle) {
            case 0: sy = m_Y + 35.0f; break;
            case 32768: sy = m_Y - 35.0f; break;
            case 16384: sx = m_PrevX - 20.0f; break;
            default: break;
        }
        cm.CreateEffect(sx, sy, 155, 140.0f, m_WaterAngle, 0, 255, 0, 1.0f, 0.0f, 0);
        m_WaterFrames = 0;
        PlaySeThrottled(SE_ID_WATER02);
        FadeMusicToFirstLayer();
    }
    // Every contact flag starts cleared each frame, and the collision pass sets only those that
    // hold again. No flag therefore carries over from the last frame.
    m_OnGround = m_OnSlip = m_OnConveyor = 0;
    m_WallContact = m_WallLeft = m_WallRight = 0;
    m_Crushed = 0;
    m_InWater = 0;
    m_SlopeUpLeft = m_SlopeUpRight = 0;
    m_SlopeStep = 0.0f;
    m_Friction = TUNING[MOVE_LAND].m_Friction;
    m_ReturnDistance = 9999.0f;
}

// Spawns n sparks from 30 beyond her previous centre toward her feet. The first angle is random,
// and each next one turns 5500 to 10000 further, so 9 sparks turn through between 44000 and 80000
// in total.
void cPlayer::StompSparks(int n) {
    const float g = static_cast<float>(g_GravitySign);
    int angle = objmath::RandomMod(65537);
    for (int i = 0; i < n; ++i) {
        const float speed = 4.0f + 5.0f * static_cast<float>(objmath::RandomUnit());
        g_CharacterManager.CreateEffect(m_PrevX, m_PrevY + g * 30.0f, 40, speed, angle, 0, 120, -3, 0.5f, 0.0f, 30);
        angle += GetRandomRange(5500, 10000);
    }
}

void cPlayer::StompBounce() {
    const float g = static_cast<float>(g_GravitySign);
    // Land makes the same cooldown writes: slot 0 gets 0 and slot 1 gets 1.
    if (m_MagicKind[0] == MAGIC_AIR_BOUND) m_MagicCooldown[0] = 0;
    if (m_MagicKind[1] == MAGIC_AIR_BOUND) m_MagicCooldown[1] = 1;
    m_JumpFrames = 0;
    // Besides the upward speed, she is moved one jump step at once, so she leaves the stomped top
    // before the next collision pass.
    m_Vy = -g * m_JumpSpeed;
    m_Y -= g * m_JumpSpeed;
    // Holding jump gives the full held rise after the bounce.
    if (Held(BTN_JUMP)) m_Airborne = 1;
    PlaySeThrottled(SE_ID_STUMP);
}

// The order matters: boss, objects, ladder release, tiles, then damage. Contact only records a
// power during the pass. Damage is dealt once at the end, after the tiles have settled her
// position.
void cPlayer::CollideWorld() {
    const int g = g_GravitySign;
    const bool small = ActiveMagic() == MAGIC_MINIMUM;
    const bool invincibleMagic = m_InvincibleMagicFrames > 0;
    bool contact = false;
    int power = 0;

    // 1. The boss while it fights.
    if (g_Boss && g_Boss->m_Active && g_Boss->m_BossState == 2) {
        cBossBase& b = *g_Boss;
        const float dx = m_X - b.m_PrevX, dy = m_Y - b.m_PrevY;
        if (std::sqrt(dx * dx + dy * dy) <= static_cast<float>(m_HitRadius) + b.m_Radius && m_InvincibleFrames < 1 &&
            b.m_HurtsPlayer && b.m_Hp > 0.0f) {
            contact = true;
            power = objmath::TruncToInt(b.m_Power);
            b.m_TouchedElement = kTouchedByPlayer;
            // With the invincible magic the touch hurts the boss instead. The boss gets 10
            // invincible frames only if it had none left.
            if (invincibleMagic) {
                b.TakeHit(m_Attack * 0.1f * 5.0f, 20.0f);
                if (b.m_InvincibleFrames <= 0) b.m_InvincibleFrames = 10;
            }
        }
        const float prevFeet = m_PrevY + static_cast<float>(g * m_HalfH);
        // She stomps when the boss's top lies between her previous feet raised by 20 and her
        // current feet. Example: m_PrevY 100 and half height 40 put the previous feet at 140, so a
        // top from 120 down to her current bottom counts.
        const bool above = g == 1 ? prevFeet - 20.0f <= b.m_BoxTop && b.m_BoxTop <= m_Box.m_Bottom
                                  : m_Box.m_Bottom <= b.m_BoxTop && b.m_BoxTop <= prevFeet + 20.0f;
        if (b.m_Platform && b.m_Hp > 0.0f && !invincibleMagic && b.m_X - b.m_HalfX < m_Box.m_Right &&
            m_Box.m_Left < b.m_X + b.m_HalfX && above) {
            // While m_InvincibleFrames is 71 or more, the bounce and sparks are skipped, but the
            // hit below still lands.
            if (m_InvincibleFrames < 71) {
                StompBounce();
                StompSparks(9);
            }
            // A stomp in the small form never hurts the boss.
            if (!small && b.m_Stompable) {
                b.TakeHit(m_Attack * 0.2f, 2.0f);
                b.m_Frozen = 1;
            }
        }
    }

    // 2. The stage objects, in list order.
    CharacterManager& cm = g_CharacterManager;
    const float* view = g_StageScene.m_View;
    bool ladderTouched = false;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        // A respawning object whose timer has run out takes no part.
        if (!o.m_Active || (o.m_Respawns && o.m_Timer <= 0)) continue;
        if (o.m_SolidBlock || o.m_SolidTop) {
            // Set before each object box, so only boxes of kSlipperyBlockKind let Land record a
            // return point.
            m_RecordSafe = o.m_Kind == kSlipperyBlockKind ? 1 : 0;
            CollideBox(o.m_BoxTop, o.m_BoxBottom, o.m_BoxLeft, o.m_BoxRight, o.m_SolidBlock, o.m_SolidTop, 0, 0,
                       o.m_TileCol, o.m_TileRow, o.m_Slippery, o.m_HurtsPlayer, o.m_Vy);
        }
        // Touching any ladder keeps her on it in step 3. Grabbing one needs up or down held and no
        // action lock, and also clears any pending air-bound cooldown.
        if (o.m_Ladder && m_Box.m_Left <= o.m_BoxRight && o.m_BoxLeft <= m_Box.m_Right &&
            (g == 1 ? m_Box.m_Top <= o.m_BoxBottom && o.m_BoxTop <= m_Box.m_Bottom
                    : m_Box.m_Top >= o.m_BoxBottom && o.m_BoxTop >= m_Box.m_Bottom)) {
            ladderTouched = true;
            if ((Held(BTN_UP) || Held(BTN_DOWN)) && m_ActionLock < 1) {
                m_OnLadder = 1;
                for (int k = 0; k < 2; ++k)
                    if (m_MagicKind[k] == MAGIC_AIR_BOUND && m_MagicCooldown[k] > 0) m_MagicCooldown[k] = 0;
            }
        }
        bool stomped = false;
        if (o.m_Platform && o.m_Hp > 0.0f && !invincibleMagic && o.m_X - o.m_HalfX < m_Box.m_Right &&
            m_Box.m_Left <= o.m_X + o.m_HalfX) {
            const float prevFeet = m_PrevY + static_cast<float>(g * m_HalfH);
            // Same window as the boss stomp, measured against the object's top.
            stomped = g == 1 ? prevFeet - 20.0f <= o.m_BoxTop && o.m_BoxTop < m_Box.m_Bottom
                             : m_Box.m_Bottom - 2.0f < o.m_BoxTop && o.m_BoxTop <= prevFeet + 20.0f;
        }
        // Each stomp freezes the object. Only a stompable object, hit by her full-size form, takes
        // damage. A kill raises m_StompCombo, which Land resets.
        if (stomped && m_InvincibleFrames < 71) {
            StompBounce();
            if (small) {
                StompSparks(4);
            } else if (o.m_Stompable) {
                o.TakeDamage(m_Attack * 0.2f);
                o.m_TouchedElement = kTouchedByPlayer;
                if (o.m_Hp <= 0.0f) ++m_StompCombo;
                StompSparks(9);
                cm.CreateEffect(m_X, m_Y + static_cast<float>(g * m_HalfH), 5, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
            } else {
                StompSparks(4);
            }
            o.m_Frozen = 1;
        }
        // The touch test runs for a hurting object she did not stomp, or for any object while the
        // invincible magic lasts.
        if ((o.m_HurtsPlayer && !stomped) || invincibleMagic) {
            // view holds the left, right, top and bottom edges, with 20 of horizontal margin. An
            // object with a half width above 640 skips the left-edge test against the view's right
            // edge.
            const bool inView = o.m_BoxRight >= view[0] - 20.0f &&
                                (o.m_BoxLeft <= view[1] + 20.0f || o.m_HalfX > 640.0f) && o.m_BoxBottom >= view[2] &&
                                o.m_BoxTop <= view[3];
            if (!inView || !TouchesObject(*this, o)) continue;
            if (invincibleMagic && o.m_Damageable && o.m_Hp > 0.0f && o.m_InvincibleFrames <= 0) {
                // A hit made with the invincible magic also stops the game for 2 frames and shakes
                // the camera.
                g_HitStopFrames = 2;
                g_Camera.StartShake(12, 6);
                o.TakeDamage(m_Attack * 0.1f * 8.0f);
                o.m_InvincibleFrames = 10;
            }
            if (m_InvincibleFrames < 1 && o.m_Hp > 0.0f) {
                power = objmath::TruncToInt(o.m_Power);
                // The first touch ends the pass; after the boss's, each further one replaces
                // the power.
                if (!contact) {
                    contact = true;
                    break;
                }
            }
        }
    }

    // 3. Off the ladder she held.
    if (m_OnLadder && !ladderTouched) {
        m_AnimState = (small ? POSE_SMALL_FALL : POSE_FALL) + Facing();
        m_OnLadder = 0;
    }

    // 4. The tiles.
    m_RecordSafe = 1;
    for (size_t i = 0; i < cm.m_Tiles.size(); ++i) {
        const cMapHitObjectBase& t = *cm.m_Tiles[i];
        // Tiles with no collision role are skipped.
        if (!(t.m_Collides || t.m_Platform || t.m_SlopeA || t.m_SlopeB)) continue;
        // Nothing of the box test acts on a tile she does not meet sideways.
        if (t.m_BoxLeft > m_Box.m_Right || t.m_BoxRight < m_Box.m_Left) continue;
        CollideBox(t.m_BoxTop, t.m_BoxBottom, t.m_BoxLeft, t.m_BoxRight, t.m_Collides, t.m_Platform, t.m_SlopeA,
                   t.m_SlopeB, t.m_Col, t.m_Row, false, false, 0.0f);
        // Each tile can move her, so the box is rebuilt before the next tile is tested.
        UpdateHitBox();
    }
    m_RecordSafe = 0;

    // 5. The contact's damage.
    if (contact) TakeDamage(power * 20);
}

// T, B, L and R are the other box's edges. The slope arguments hold a slope class of 30 or 45, or
// 0. The steps run in order, and each early return skips the later ones, so a landing never also
// makes a ceiling or a wall.
void cPlayer::CollideBox(float T, float B, float L, float R, bool solid, bool standOnTop, int slopeUpRight,
                         int slopeUpLeft, int column, int row, bool slippery, bool hurts, float objectVy) {
    const int g = g_GravitySign;
    const float gf = static_cast<float>(g);
    const float hh = static_cast<float>(m_HalfH), hw = static_cast<float>(m_HalfSizeX);
    const bool ball = IsBall(ActiveMagic());
    const bool sloped = slopeUpRight != 0 || slopeUpLeft != 0;

    // 1. Slopes, under normal gravity only.
    if (g == 1 && sloped) {
        // Rising faster than 5 passes through a slope.
        const bool touching =
            L <= m_Box.m_Right && R >= m_Box.m_Left && T <= m_Box.m_Bottom && B >= m_Box.m_Top && m_Vy >= -5.0f;
        auto standOn = [&](int slopeClass, float h, int& slopeField, float sideways) {
            // She is lifted only when the slope surface at her edge is no more than 3 below her
            // feet, or above them.
            if (!(T + h <= m_Box.m_Bottom + 3.0f)) return;
            slopeField = slopeClass;
            m_Y = T + h - hh;
            // In ball form a fast landing throws her sideways.
            if (ball && m_Vy >= 3.0f) m_Vx += sideways * m_Vy * (slopeClass == 30 ? 0.4f : 0.8f);
            if (!m_OnGround) Land();
            if (slippery) m_OnSlip = 1;
            m_OnGround = 1;
        };
        if (slopeUpRight && touching) {
            // Example: a 45 slope with R 40 and T 100, with her right edge at 30, gives h 10, so
            // her feet go to 110. A 30 slope halves this to 5. Once her edge is past R she stands
            // on T.
            float h = R - m_Box.m_Right;
            if (slopeUpRight == 30) h *= 0.5f;
            m_SlopeStep = h;
            if (R <= m_Box.m_Right) m_SlopeStep = h = 0.0f;
            // The sideways sign -1 throws her down the slope, away from its high side.
            standOn(slopeUpRight, h, m_SlopeUpRight, -1.0f);
        } else if (slopeUpLeft && touching) {
            float h = m_Box.m_Left - L;
            if (slopeUpLeft == 30) h *= 0.5f;
            m_SlopeStep = h;
            if (L >= m_Box.m_Left) m_SlopeStep = h = 0.0f;
            standOn(slopeUpLeft, h, m_SlopeUpLeft, 1.0f);
        }
    }

    // 2. Nothing more unless the boxes overlap.
    const bool overlap = L < m_Box.m_Right && R > m_Box.m_Left &&
                         (g == 1 ? B > m_Box.m_Top && T <= m_Box.m_Bottom : B < m_Box.m_Top && T >= m_Box.m_Bottom);
    if (!overlap) return;

    // 3. Pressed into a solid (Move deals the damage). The range is empty under reversed
    // gravity, where top and bottom are exchanged: kept as the game has it.
    if (solid && !sloped && T - 2.0f <= m_PrevY && m_PrevY <= B + 2.0f && L - 5.0f < m_PrevX && m_PrevX < R + 5.0f)
        m_Crushed = 1;

    // 4. A hurting box.
    if (hurts && m_PrevX - hw < R && m_PrevX + hw > L) TakeDamage(g_LevelOffset * 20);

    const float dy = m_Y - m_PrevY;
    // 5. Landing on the top.
    if ((solid || standOnTop) && !sloped) {
        // She must move down relative to the object, and its top must lie no higher than her
        // previous feet less the move, minus 5. Example: m_PrevY 100, half height 40, dy 6 and
        // objectVy 0 need T of at least 129.
        const bool lands = g == 1 ? dy - objectVy >= 0.0f && T >= m_PrevY + hh - dy - 5.0f + objectVy
                                  : dy <= 0.0f && T <= m_PrevY - hh - dy + 5.0f + objectVy;
        if (lands) {
            // A 40-wide tile with a solid grid cell beyond its top has an inner top, so she does
            // not land on it.
            bool covered = column >= 0 && R - L == 40.0f && GridSolid(column, row - g);
            if (!covered) {
                // Another solid standing on this box at a shared edge she comes from.
                const float cx = (L + R) * 0.5f, cy = (T + B) * 0.5f;
                for (const auto& other : g_CharacterManager.m_StageObjects) {
                    const cEnemyObjectBase& o = *other;
                    if (!o.m_Active || !o.m_SolidBlock || (o.m_X == cx && o.m_Y == cy)) continue;
                    if (!(o.m_BoxBottom <= T && o.m_BoxBottom >= T - 2.0f * hh)) continue;
                    // The other solid's bottom must lie on this top or up to twice her half height
                    // above it.
                    if ((o.m_BoxLeft == L && m_PrevX < L) || (o.m_BoxRight == R && m_PrevX > R)) {
                        covered = true;
                        break;
                    }
                }
            }
            if (!covered) {
                // Her feet snap to T, and the return skips the ceiling and wall steps.
                m_Y = T - gf * hh;
                if (slippery) m_OnSlip = 1;
                Land();
                return;
            }
        }
    }
    // 6. Stand-on-top boxes stop here.
    if (!solid) return;

    // 7. The ceiling.
    const bool under = (L <= m_X && m_X <= R) || (L <= m_PrevX && m_PrevX <= R);
    // Her head must have crossed B this frame, while she moves against gravity.
    const bool headPassed = g == 1 ? B >= m_Box.m_Top - dy && m_PrevY >= B : B <= m_Box.m_Top - dy && m_PrevY <= B;
    if (under && gf * dy < 0.0f && headPassed) {
        // A box 80 tall always acts as a ceiling. Any other acts only if the grid cell beyond its
        // bottom is not solid.
        if (std::fabs(B - T) == 80.0f || !GridSolid(column, row + g)) {
            // Example: B 200 and half height 40 pass 241, and HitCeiling adds g to give 242.
            HitCeiling(B + gf * (hh + 1.0f));
            return;
        }
    }

    // 8. Walls.
    if (sloped || m_Crushed) return;
    const float prevLo = m_PrevY - hh, prevHi = m_PrevY + hh;
    // While she is on a slope the top counts 4 lower, so a top within 4 of her feet does not
    // become a wall.
    const float top = (m_SlopeUpLeft || m_SlopeUpRight) ? T + 4.0f : T;
    auto inside = [&](float v) { return prevLo < v && v < prevHi; };
    // A box covering her whole previous height also counts, but only when she was beside it.
    const bool spans = std::min(top, B) <= prevLo && std::max(top, B) >= prevHi && (m_PrevX < L || m_PrevX > R);
    if (!(inside(top) || inside(B) || spans)) return;
    m_WallContact = 1;
    const float centre = (L + R) * 0.5f;
    // Her previous side decides the push. On the left half she is put left of L, and the box is
    // the wall on her right.
    if (m_PrevX <= centre) {
        if (column >= 0 && GridSolid(column - 1, row)) return;
        m_WallRight = 1;
        m_X = L - hw;
        // A ball bounces back at 0.9 of its speed. Otherwise only speed into the wall is removed.
        if (ball) m_Vx *= -0.9f;
        else if (m_Vx >= 0.0f) m_Vx = 0.0f;
    } else {
        // The neighbour checked is 2 columns over for a box 80 wide, otherwise 1. An object
        // abutting at R with the same top and bottom also covers the edge.
        bool covered = column >= 0 && GridSolid(column + (R - L == 80.0f ? 2 : 1), row);
        for (size_t i = 0; !covered && i < g_CharacterManager.m_StageObjects.size(); ++i) {
            const cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects[i];
            covered = o.m_SolidBlock && o.m_BoxLeft == R && o.m_BoxTop == T && o.m_BoxBottom == B;
        }
        if (covered) return;
        m_WallLeft = 1;
        m_X = R + hw;
        if (ball) m_Vx *= -0.9f;
        else if (m_Vx <= 0.0f) m_Vx = 0.0f;
    }
}

void cPlayer::HitCeiling(float y) {
    m_JumpBuffer = 0;
    // Pushing m_JumpFrames past the maximum ends the held rise. It also fails the limit of the
    // maximum plus 1 that Control needs before it buffers a jump press.
    m_JumpFrames = m_JumpFramesMax + 3;
    const float g = static_cast<float>(g_GravitySign);
    // Only speed toward the ceiling is removed.
    if (g * m_Vy < 0.0f) m_Vy = 0.0f;
    m_Y = y + g;
    UpdateHitBox();
}

void cPlayer::Land() {
    const float g = static_cast<float>(g_GravitySign);
    // The caller has just moved m_Y, so the box is rebuilt before anything reads it.
    m_Box.m_Top = m_Y - g * static_cast<float>(m_HalfH);
    m_Box.m_Bottom = m_Y + g * static_cast<float>(m_HalfH);
    if (m_RecordSafe) {
        m_SafeX = m_PrevX;
        m_SafeY = m_PrevY;
        m_SafeGravity = g_GravitySign;
    }
    if (!m_OnWaterSurface) {
        // Each air pose turns into the standing pose of the same facing. The +1 variants are the
        // other facing.
        switch (m_AnimState) {
            case POSE_FALL: case POSE_JUMP: case POSE_STROKE: case POSE_STROKE_HELD: m_AnimState = POSE_STAND; break;
            case POSE_FALL + 1: case POSE_JUMP + 1: case POSE_STROKE + 1: case POSE_STROKE_HELD + 1:
                m_AnimState = POSE_STAND + 1;
                break;
            case POSE_SMALL_FALL: case POSE_SMALL_JUMP: m_AnimState = POSE_SMALL_STAND; break;
            case POSE_SMALL_FALL + 1: case POSE_SMALL_JUMP + 1: m_AnimState = POSE_SMALL_STAND + 1; break;
            default: break;
        }
        // Dust and the landing sound need m_Vy of at least 3.
        if (m_Vy >= 3.0f) {
            g_CharacterManager.CreateEffect(m_PrevX + 5.0f, m_PrevY + 30.0f, 4, 5.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
            g_CharacterManager.CreateEffect(m_PrevX - 5.0f, m_PrevY + 30.0f, 4, 5.0f, 32768, 0, 255, 0, 1.0f, 0.0f, 0);
            PlaySe(g_Se_chakuti);
        }
    }
    if (IsBall(ActiveMagic()) && g_StageScene.m_State == STAGE_PLAY) {
        // Ball example: landing at 4 turns to -3.6. The check below still sees 3.6, so she bounces
        // again, and she rests only once a landing speed is at most 1.5.
        if (g * m_Vy > 1.5f) {
            PlaySe(g_Se_ball);
            m_BallSquash = 0.5f;
            m_Vy *= -0.9f;
        }
        m_OnGround = 1;
        m_JumpFrames = 0;
        m_OnLadder = 0;
        if (std::fabs(m_Vy) <= 1.5f) {
            m_Airborne = 0;
            m_Vy = 0.0f;
        }
    } else {
        m_JumpFrames = 0;
        // A landing at 5 or faster also clears m_PushY.
        if (g * m_Vy >= 5.0f) m_PushY = 0.0f;
        m_Airborne = 0;
        m_OnGround = 1;
        m_Vy = 0.0f;
    }
    m_StompCombo = 0;
    m_OnWaterSurface = 0;
    if (m_MagicKind[0] == MAGIC_AIR_BOUND) m_MagicCooldown[0] = 0;
    if (m_MagicKind[1] == MAGIC_AIR_BOUND) m_MagicCooldown[1] = 1;
}
