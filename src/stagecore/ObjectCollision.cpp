// How a map object keeps its box, meets tiles and solid objects, lands, stays in the map,
// rides and carries platforms. Top and bottom are in gravity terms throughout: under reversed
// gravity every box holds its larger y in the top field.
#include <cmath>

#include "framework/util/Angle.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::AngleIndex;
using objmath::Cos;
using objmath::Sin;

namespace {
// An other without a cell (-1, -1) has no neighbours to consult.
bool NeighbourSolid(int col, int row, int dCol, int dRow) {
    if (col == -1 && row == -1) return false;
    // Only a cell value of exactly 1 counts as a solid neighbour.
    return g_OccupancyGrid.At(col + dCol, row + dRow) == 1;
}

bool Within(float v, float lo, float hi) { return v >= lo && v <= hi; }
}  // namespace

// Under reversed gravity top and bottom swap. For y = 100 and m_HalfH = 20, top becomes 120 and
// bottom 80.
void cEnemyObjectBase::UpdateHitBox() {
    m_BoxLeft = m_X - m_HalfX;
    m_BoxRight = m_X + m_HalfX;
    if (g_GravitySign == -1) {
        m_BoxTop = m_Y + m_HalfH;
        m_BoxBottom = m_Y - m_HalfH;
    } else {
        m_BoxTop = m_Y - m_HalfH;
        m_BoxBottom = m_Y + m_HalfH;
    }
}

void cEnemyObjectBase::StopAtCeiling(float y) {
    // ResolveSolid passes B + g * (hh + 1). Under normal gravity this places the centre hh + 2 px
    // below the solid's bottom, with upward speed cancelled.
    m_Y = y + 1.0f;
    m_HitCeiling = 1;
    m_Vy = 0.0f;
    UpdateHitBox();
}

void cEnemyObjectBase::OnLand() {
    UpdateHitBox();
    m_Landed = 1;
    // An object that does not bounce only gets the landed flag and a fresh box.
    if (m_Bounce <= 0.0f) return;
    if (m_SlopeA != 0 || m_SlopeB != 0) {
        // On a slope there is no rebound: only speeds within 0.3 are zeroed. ResolveSolid sets the
        // slope field before calling here, so a slope landing takes this path.
        if (m_Vy >= -0.3f && m_Vy <= 0.3f) m_Vy = 0.0f;
        return;
    }
    // For example, Vy 6 with m_Bounce 0.5 rebounds at -3. Vy 1 gives -0.5, which falls inside 0.6
    // and is zeroed, so the bouncing settles.
    m_Vy = -m_Vy * m_Bounce;
    if (m_Vy >= -0.6f && m_Vy <= 0.6f) m_Vy = 0.0f;
}

void cEnemyObjectBase::ClearContacts() {
    m_TouchedSolid = 0;
    m_HitWall = 0;
    m_Landed = 0;
    m_HitCeiling = 0;
    m_SlopeA = 0;
    m_SlopeB = 0;
    // A negative water count is clamped to 0 only while not in water. m_InWater is then cleared
    // and stays 0 unless something sets it again.
    if (!m_InWater && m_WaterFrames < 0) m_WaterFrames = 0;
    m_InWater = 0;
}

void cEnemyObjectBase::Hit() {
    // Shots are checked only while the object is alive and can either be damaged or stop shots.
    if (m_Hp > 0.0f && (m_Damageable || m_BlocksShots)) HitByPlayerShot();
    if (!m_NoCollide && m_Hp > 0.0f) CollideObjects();
    // An object is killed once its previous y is 120 px past the map's far edge in the gravity
    // direction. With a map height of 720, that is 840 or more under normal gravity, or -120 or
    // less under reversed gravity.
    if (g_GravitySign == 1 && m_PrevY >= static_cast<float>(g_MapHeightPx + 120)) m_Hp = 0.0f;
    if (g_GravitySign == -1 && m_PrevY <= -120.0f) m_Hp = 0.0f;
}

bool cEnemyObjectBase::NearSideways(float left, float right) const {
    // The boxes count as near when they are within 5 px of each other sideways. Boxes 0-40 and
    // 44-84 are near; boxes 0-40 and 46-86 are not.
    return right + 5.0f >= m_BoxLeft && m_BoxRight + 5.0f >= left;
}

void cEnemyObjectBase::ResolveAgainstObject(const cEnemyObjectBase& o) {
    // Ids are compared, not addresses, so two objects sharing an id never push each other.
    if (!(o.m_SolidBlock || o.m_SolidTop) || o.m_Id == m_Id) return;
    if (!NearSideways(o.m_BoxLeft, o.m_BoxRight)) return;
    // Objects pass no slopes, their own tile cell for the neighbour checks, and their vertical
    // speed, so a moving solid is measured relative to the object.
    ResolveSolid(o.m_BoxTop, o.m_BoxBottom, o.m_BoxLeft, o.m_BoxRight, o.m_SolidBlock, o.m_SolidTop, 0, 0,
                 o.m_TileCol, o.m_TileRow, o.m_Vy);
}

void cEnemyObjectBase::ResolveAgainstTiles(bool withSlopes) {
    CharacterManager& cm = g_CharacterManager;
    auto& tiles = cm.m_Tiles;
    auto visit = [&](const cMapHitObjectBase& t) {
        // When withSlopes is false, slope tiles that neither collide nor act as platforms are
        // skipped.
        if ((t.m_Collides || t.m_Platform || (withSlopes && (t.m_SlopeA || t.m_SlopeB))) &&
            NearSideways(t.m_BoxLeft, t.m_BoxRight)) {
            ResolveSolid(t.m_BoxTop, t.m_BoxBottom, t.m_BoxLeft, t.m_BoxRight, t.m_Collides, t.m_Platform,
                         static_cast<uint8_t>(t.m_SlopeA), static_cast<uint8_t>(t.m_SlopeB), t.m_Col, t.m_Row, 0.0f);
        }
        // The box is refreshed after every tile, including tiles that were skipped.
        UpdateHitBox();
    };
    size_t next = 0;
    // The index gives the tiles the pre-test can pass for the box as it is now; while the box
    // stays put the others would be skipped anyway. Once a push moves it, or when the box
    // is not yet the position's, the rest of the list is walked in full.
    const float left = m_BoxLeft, right = m_BoxRight;
    // The floats are compared exactly. If the box was not built from the current x, the column
    // index is not used and the whole list is walked.
    const bool boxCurrent = left == m_X - m_HalfX && right == m_X + m_HalfX;
    // The manager's buffer, taken for the walk so a nested walk finds it empty and safe.
    std::vector<uint32_t> candidates;
    // The swap at the end returns the buffer to the manager with the capacity it has grown to.
    candidates.swap(cm.m_TileCandidates);
    if (cm.m_UseTileColumns && boxCurrent &&
        cm.m_TileColumns.Candidates(tiles, left - 5.0f, right + 5.0f, candidates)) {
        next = tiles.size();
        for (uint32_t i : candidates) {
            visit(*tiles[i]);
            if (m_BoxLeft != left || m_BoxRight != right) {
                // After a push, the walk continues over the full list from the index just after
                // the tile that moved the box.
                next = i + 1;
                break;
            }
        }
    }
    for (size_t i = next; i < tiles.size(); ++i) visit(*tiles[i]);
    candidates.swap(cm.m_TileCandidates);
}

void cEnemyObjectBase::CollideObjects() {
    // A damageable object that is already dead neither lands nor gets pushed.
    if (m_Hp <= 0.0f && m_Damageable) return;
    const int g = g_GravitySign;
    const float hh = m_HalfH;
    auto& objects = g_CharacterManager.m_StageObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        // Every test below needs the boxes within 5 px sideways (the touch and the landing
        // overlap, the solid push through NearSideways), so a farther object is passed over
        // on its box alone: most of the list is, and its other fields are not read at all.
        if (!NearSideways(o.m_BoxLeft, o.m_BoxRight)) continue;
        if (o.m_Active && o.m_Id != m_Id) {
            const bool touchX = o.m_BoxRight >= m_BoxLeft && m_BoxRight >= o.m_BoxLeft;
            const bool touchY = g == 1 ? (o.m_BoxBottom >= m_BoxTop && m_BoxBottom >= o.m_BoxTop)
                                       : (m_BoxTop >= o.m_BoxBottom && o.m_BoxTop >= m_BoxBottom);
            if (touchX && touchY && o.m_ElementKind != 0) m_TouchedElement = o.m_ElementKind;

            if (m_StandsOnObjects && m_UsesPlatforms && o.m_Platform && o.m_Hp > 0.0f &&
                (!o.m_Respawns || o.m_Timer > 0)) {
                const bool overlapX = o.m_BoxRight > m_BoxLeft && m_BoxRight > o.m_BoxLeft;
                const bool overlapY = g == 1 ? (o.m_BoxBottom > m_BoxTop && m_BoxBottom > o.m_BoxTop)
                                             : (m_BoxTop > o.m_BoxBottom && o.m_BoxTop > m_BoxBottom);
                if (overlapX && overlapY) {
                    // The object lands when the platform's top is at or below its previous bottom
                    // less this frame's speed. With PrevY 100, hh 20 and Vy 4, that limit is 116;
                    // a top at 118 qualifies, and m_Y becomes 98.
                    if (g == 1 && m_Vy >= 0.0f && o.m_BoxTop >= m_PrevY + hh - m_Vy) {
                        m_Y = o.m_BoxTop - hh;
                        OnLand();
                    } else if (g == -1 && g * m_Vy >= 0.0f && m_PrevY - hh - m_Vy >= o.m_BoxTop) {
                        m_Y = o.m_BoxTop + hh;
                        OnLand();
                    }
                }
            }
        }
        // Objects that are inactive or share this id still get the solid push, which makes its own
        // id and solidity checks.
        ResolveAgainstObject(o);
    }
    // Slope tiles that do not otherwise collide are left out of this pass.
    ResolveAgainstTiles(false);

    if (!m_StayInMap) return;
    const float hw = m_HalfX;
    if (m_BoxLeft < 0.0f) {
        if (m_BounceAtEdges) {
            // A bouncing object is only turned around when it is still moving left. It is placed 5
            // px inside the edge either way.
            if (m_Vx < 0.0f) {
                m_Vx = -m_Vx;
                m_X = hw + 5.0f;
            }
        } else if (m_ReflectAtEdges) {
            m_X = hw + 5.0f;
            // m_ParamA is mirrored about 32768, a half turn when 65536 is a full turn. 8192
            // becomes 24576. A zero angle is left unchanged on this side.
            if (m_ParamA != 0.0f) m_ParamA = 32768.0f - m_ParamA;
        } else {
            m_Vx = 0.0f;
            m_X = hw + 5.0f;
        }
    }
    if (m_BoxRight > static_cast<float>(g_MapWidthPx)) {
        // The box is not refreshed here, so the object steps back 5 px per frame.
        m_X = m_BoxRight - hw - 5.0f;
        if (m_BounceAtEdges) {
            if (m_Vx > 0.0f) m_Vx = -m_Vx;
        } else if (m_ReflectAtEdges) {
            // On this side the angle is mirrored even when it is 0, so 0 becomes 32768.
            m_ParamA = 32768.0f - m_ParamA;
        } else {
            m_Vx = 0.0f;
        }
    }
}

void cEnemyObjectBase::ResolveSolid(float top, float bottom, float left, float right, uint8_t solid,
                                    uint8_t standOnTop, uint8_t slopeA, uint8_t slopeB, int col, int row,
                                    float otherVy) {
    const int g = g_GravitySign;
    const float T = top, B = bottom, L = left, R = right;
    const float hh = m_HalfH, hw = m_HalfX;
    const float dy = m_Y - m_PrevY;
    const float mid = (L + R) / 2.0f;
    m_SolidMoved = 0;

    // Slopes are only handled under normal gravity.
    if (g == 1 && (slopeA || slopeB)) {
        auto touching = [&] { return R >= m_BoxLeft && m_BoxRight >= L && B >= m_BoxTop && m_BoxBottom >= T; };
        auto land = [&](float s, int& slopeField, int kind, double direction) {
            // The object only snaps when its bottom is no more than 3 px above the slope surface.
            // A bottom lower than that is pulled up to the surface by any amount.
            if (T + s > m_BoxBottom + 3.0f) return;
            m_Y = T + s - hh;
            UpdateHitBox();
            slopeField = kind;
            const bool roomToRoll = direction < 0 ? m_Vx > -15.0f : m_Vx < 15.0f;
            // A fall of 3 px per frame or faster on a bouncing object is turned into roll along
            // the downhill direction, unless it is already rolling 15 or faster that way. On a 45°
            // slope, Vy 6 with bounce 1 adds 3 to the roll and leaves Vy at -2.4.
            if (m_Vy >= 3.0f && roomToRoll && m_Bounce > 0.0f) {
                const double along = kind == 30 ? 0.2 : 0.5, keep = kind == 30 ? -0.7 : -0.4;
                m_Vx = static_cast<float>(m_Vx + direction * along * m_Bounce * m_Vy);
                m_Vy = static_cast<float>(m_Vy * keep);
            }
            // OnLand runs only on the first landing this frame, so a second slope tile does not
            // apply the landing twice.
            if (!m_Landed) OnLand();
            m_Landed = 1;
        };
        if (slopeA && touching()) {
            // s is how far the surface lies below the tile's top at the object's right edge: the
            // full run on a 45° chip and half of it on a 30° chip. With R = 40 and the right edge
            // at 30, s is 10, so the object stands 10 px below T. Past R, s is 0.
            float s = slopeA == 45 ? R - m_BoxRight : (R - m_BoxRight) / 2.0f;
            if (R <= m_BoxRight) s = 0.0f;
            m_SlopeOffset = s;
            land(s, m_SlopeA, slopeA, -1.0);
        }
        if (slopeB && touching()) {
            // The same is done for a slope rising to the left, measured from the object's left
            // edge.
            float s = slopeB == 45 ? m_BoxLeft - L : (m_BoxLeft - L) / 2.0f;
            if (m_BoxLeft <= L) s = 0.0f;
            m_SlopeOffset = s;
            land(s, m_SlopeB, slopeB, 1.0);
        }
    }

    // The overlap test is strict, so boxes that only share an edge do not interact below.
    const bool overlap = R > m_BoxLeft && m_BoxRight > L &&
                         (g == 1 ? (B > m_BoxTop && m_BoxBottom > T) : (m_BoxTop > B && T > m_BoxBottom));
    if (!overlap) {
        UpdateHitBox();
        return;
    }

    if ((solid || (standOnTop && !m_PassThroughTops)) && !slopeA && !slopeB) {
        // The object counts as from above when it moves down relative to the solid and the solid's
        // top is at or below its previous bottom, with 5 px of slack. With PrevY 100, hh 20, dy 4
        // and otherVy 0 the limit is 111, so a top at 118 qualifies.
        const bool fromAbove = g == 1 ? (dy - otherVy >= 0.0f && T >= m_PrevY + hh - dy - 5.0f + otherVy)
                                      : (g * dy >= 0.0f && m_PrevY - hh - dy + 5.0f + otherVy >= T);
        // A solid cell directly above, in gravity terms, blocks the landing, so tops hidden under
        // other walls are not landed on.
        if (fromAbove && !NeighbourSolid(col, row, 0, -g)) {
            m_SolidMoved = m_TouchedSolid = 1;
            m_Y = g == 1 ? T - hh : T + hh;
            if (m_ReflectAtEdges) {
                if (m_ParamA > 0.0f) {
                    // A reflecting object mirrors its angle vertically instead of landing: 16384
                    // becomes 49152, and a negative angle is negated.
                    m_ParamA = 65536.0f - m_ParamA;
                } else if (m_ParamA < 0.0f) {
                    m_ParamA = -m_ParamA;
                }
            } else {
                OnLand();
            }
        }
    }

    if (!m_SolidMoved && solid) {
        // The object counts as under the solid when either its current or its previous x lies
        // within the solid's span.
        const bool under = Within(m_X, L, R) || Within(m_PrevX, L, R);
        const bool rising = static_cast<float>(g) * m_Vy < 0.0f;
        const bool reaches = g == 1 ? B >= m_BoxTop + m_Vy - 5.0f : m_BoxTop + m_Vy + 5.0f >= B;
        if (under && rising && reaches) {
            // A two-row chip looks past its second row for the neighbour.
            const int rows = std::fabs(B - T) == 80.0f ? 2 : 1;
            if (!NeighbourSolid(col, row, 0, g * rows)) {
                m_SolidMoved = m_TouchedSolid = 1;
                if (m_ReflectAtEdges) {
                    m_HitCeiling = 1;
                    float angle = static_cast<float>(m_Angle), param = m_ParamA;
                    // Negative angles are negated and positive ones become 65536 minus themselves.
                    // The object then returns to the y its speed gives from the previous position.
                    if (angle < 0.0f || param < 0.0f) {
                        angle = -angle;
                        param = -param;
                    } else if (angle > 0.0f || param > 0.0f) {
                        angle = 65536.0f - angle;
                        param = 65536.0f - param;
                    }
                    m_Angle = objmath::TruncToInt(angle);
                    m_ParamA = param;
                    m_Y = m_PrevY + m_Vy;
                    UpdateHitBox();
                } else {
                    StopAtCeiling(B + static_cast<float>(g) * (hh + 1.0f));
                }
            }
        }
    }

    if (!m_SolidMoved && solid && !slopeA && !slopeB) {
        const float s0 = m_PrevY - hh, s1 = m_PrevY + hh;
        // Besides vertical overlap with the previous span, the last test matches reversed-gravity
        // boxes (T holds the larger y) whose previous x lay outside the solid.
        const bool meets = (T > s0 && T < s1) || Within(B, s0, s1) || (s0 >= T && s1 <= B) ||
                           (T >= m_PrevY && m_PrevY >= B && (m_PrevX < L || m_PrevX > R));
        if (meets) {
            // The wall flag is set even when a solid neighbour then prevents the push.
            m_HitWall = 1;
            // The side is chosen from the previous x against the solid's middle. An object whose
            // previous x is exactly at the middle is not pushed.
            if (m_PrevX < mid) {
                if (!NeighbourSolid(col, row, -1, 0)) {
                    m_SolidMoved = m_TouchedSolid = 1;
                    if (m_BounceAtEdges) {
                        m_Vx = -m_Vx;
                    } else if (m_ReflectAtEdges) {
                        // Hitting from the left turns a zero angle into 32768. Hitting from the
                        // right leaves a zero angle alone.
                        m_ParamA = m_ParamA != 0.0f ? 32768.0f - m_ParamA : 32768.0f;
                    }
                    m_X = L - hw - 1.0f;
                }
            } else if (m_PrevX > mid) {
                // An 80 px wide solid looks two columns to the right for its neighbour.
                const int cols = R - L == 80.0f ? 2 : 1;
                if (!NeighbourSolid(col, row, cols, 0)) {
                    m_SolidMoved = m_TouchedSolid = 1;
                    if (m_BounceAtEdges) {
                        m_Vx = -m_Vx;
                    } else if (m_ReflectAtEdges && m_ParamA != 0.0f) {
                        m_ParamA = 32768.0f - m_ParamA;
                    }
                    m_X = R + hw + 1.0f;
                }
            }
        }
    }
    UpdateHitBox();
}

bool cEnemyObjectBase::IsLedgeAhead() {
    // An object that is not moving always reports a ledge.
    if (m_Vx == 0.0f) return true;
    const float edge = m_Vx > 0.0f ? m_BoxRight : m_BoxLeft;
    for (const auto& slot : g_CharacterManager.m_Tiles) {
        const cMapHitObjectBase* t = slot.get();
        if (!(t->m_Collides || t->m_Platform)) continue;
        // Support comes only from under the leading edge. A tile needs the bottom to equal its top
        // exactly; an object allows 2 px.
        if (Within(edge, t->m_BoxLeft, t->m_BoxRight) && m_BoxBottom == t->m_BoxTop) return false;
    }
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o.get() == this || !(o->m_SolidBlock || o->m_StandsOnObjects || o->m_SolidTop)) continue;
        if (Within(edge, o->m_BoxLeft, o->m_BoxRight) && std::fabs(m_BoxBottom - o->m_BoxTop) <= 2.0f) return false;
    }
    return true;
}

void cEnemyObjectBase::EmitWaterBubbles() {
    // Bubbles appear every 8th frame from frame 20 on: frames 24, 32 and so on.
    if (m_WaterFrames >= 20 && m_WaterFrames % 8 == 0) {
        g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 118, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    }
}

bool cEnemyObjectBase::IsInView(float margin) {
    const float* v = g_StageScene.m_View;
    // The view is read as left, right, top and bottom. The test uses the previous position, and
    // the margin widens each side.
    return Within(m_PrevX, v[0] - margin, v[1] + margin) && Within(m_PrevY, v[2] - margin, v[3] + margin);
}

void cEnemyObjectBase::CarryPlayer() {
    cPlayerBase& p = PlayerBase();
    // The player's horizontal carry is the Cos part of m_Vx along the angle in m_ParamA.
    const float shift = Cos(AngleIndex(m_ParamA)) * m_Vx;
    if (g_GravitySign == 1) {
        if (m_Vy > 0.0f) {
            // A platform moving down under normal gravity takes a grounded player with it, unless
            // the player has more than 70 invincible frames left.
            if (!p.m_Airborne && p.m_InvincibleFrames <= 70) {
                p.m_Y += m_Vy;
                p.m_Vy += m_Vy;
            }
        } else if (p.m_OnGround) {
            p.m_Y += m_Vy;
        } else if (p.m_Airborne) {
            p.m_Vy += m_Vy;
        }
    } else if (g_GravitySign == -1 && m_Vy < 0.0f && p.m_OnGround) {
        p.m_Y += m_Vy;
        p.m_Vy += m_Vy;
    }
    if (!p.m_WallContact) p.m_X += shift;
    // A player touching a wall on the left, or crushed, gets the shift as speed instead; the
    // crushed flag is cleared.
    if (p.m_WallLeft || p.m_Crushed) {
        p.m_Crushed = 0;
        p.m_Vx += shift;
    }
    p.UpdateHitBox();
}

void cEnemyObjectBase::CarryObjects() {
    const int a = AngleIndex(m_ParamA);
    // v is the platform's vertical motion: the Sin part of m_Vx along m_ParamA's angle. Its size e
    // widens the band in which a rider counts as standing on it.
    const float v = Sin(a) * m_Vx, e = std::fabs(v), shift = Cos(a) * m_Vx;
    const float top = m_BoxTop;
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *slot;
        if (&o == this || o.m_OnGrid || o.m_NoCollide) continue;
        if (!(o.m_BoxRight > m_BoxLeft && m_BoxRight > o.m_BoxLeft)) continue;
        // Riders must overlap horizontally and have a bottom within e + 1 of the top while falling
        // or at rest. A rider with m_OnGrid or m_NoCollide set is skipped.
        const bool rides = g_GravitySign == 1 ? Within(o.m_BoxBottom, top - e - 1.0f, top + e + 1.0f) && o.m_Vy >= 0.0f
                                              : Within(top, o.m_BoxBottom - e, o.m_BoxBottom + e) && o.m_Vy <= 0.0f;
        if (!rides) continue;
        // On the way up, riders within 8 px rise with the platform. On the way down, riders within
        // 8 px above or 3 px below are snapped onto its top. Both also get v added to their speed.
        if (v < 0.0f && Within(o.m_BoxBottom, top - 8.0f, top + 8.0f)) {
            o.m_Y += v;
            o.m_Vy += v;
            o.UpdateHitBox();
        } else if (v > 0.0f && Within(o.m_BoxBottom, top - 8.0f, top + 3.0f)) {
            o.m_Vy += v;
            o.m_Y = top - o.m_HalfH;
            o.UpdateHitBox();
        }
        // Every rider is shifted sideways, even one that neither vertical branch moved.
        o.m_X += shift;
    }
}
