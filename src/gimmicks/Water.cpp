/*
 * Water turns a placed object into a box of water, or the whole stage, that sets the in-water
 * flags on whatever is inside it. BuildBox works out the box from the position, the half sizes and
 * the tide offset. Hit stores that box in m_Box*, fixes the real size from the placement on its
 * first call, and then deals in turn with the heroine, the stage objects and enemy bullets, the
 * player shots, and fire effects. Move applies the current, which reads the box stored by the last
 * Hit, and steps the tide; the next BuildBox and the drawing both use the new offset. Draw paints
 * the body in one or more strips and spawns drifting bubble effects every few animation ticks.
 */
#include "gimmicks/Water.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/ObjectCreators.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {
constexpr uint16_t PRIORITY_WATER_FRONT = 39762;
constexpr uint16_t PRIORITY_WATER_BACK = 42367;
// The 16-bit angle for straight up: bubbles drift this way when the water has no current.
constexpr int ANGLE_UP = 49152;

// The heroine when she is the player's (a plain stage record has no water fields to set).
cPlayer* Heroine() { return dynamic_cast<cPlayer*>(&PlayerBase()); }

// Converts GetRandomRange's integer result to float; the bounds are whatever GetRandomRange takes.
float RandomFloat(int a, int b) { return static_cast<float>(GetRandomRange(a, b)); }

// Only active effects of kinds 150 to 152 that have lived at least 10 frames count, so a fire
// effect in its first 10 frames survives even inside water.
bool SteamingFire(const cEffectObject& e) {
    return e.m_Active && e.m_Kind >= 150 && e.m_Kind <= 152 && e.m_Frames >= 10;
}
}  // namespace

// The 40 x 40 half sizes only serve the first Hit; that call replaces them from m_Mode and m_Vx.
Water::Water() {
    m_Kind = 12;
    m_Radius = 20.0f;
    m_HalfX = m_HalfH = 40.0f;
    m_Hp = 999.0f;
    m_HurtsPlayer = 0;
    m_Damageable = 0;
    m_SolidBlock = 0;
    m_Platform = 0;
    m_NoCollide = 1;
    m_OnGrid = 1;
    m_AlwaysActive = 1;
    m_BounceAtEdges = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateWater() { return std::make_unique<Water>(); }

// Example: m_X 100, m_Y 300, m_HalfX 160, m_HalfH 80 and a tide offset of 30 give left 80, right
// 260, top 250 and bottom 380; a larger offset raises only the top.
Water::stWaterBox Water::BuildBox() const {
    stWaterBox b{m_X - 20.0f, m_X + m_HalfX, m_Y - 20.0f - m_TideOffset, m_Y + m_HalfH};
    // A box down to the map's foot reaches 200 px below it, so what sinks out stays in water.
    if (b.bottom >= static_cast<float>(g_MapHeightPx)) b.bottom = static_cast<float>(g_MapHeightPx) + 200.0f;
    // A tide lifting the top past the bottom leaves an empty box.
    if (b.top >= b.bottom) b.top = b.bottom;
    return b;
}

void Water::Hit() {
    const stWaterBox box = BuildBox();
    // Kept in world terms whatever the gravity (top is the smaller y): the current and the
    // effects' in-water test read it.
    m_BoxLeft = box.left;
    m_BoxRight = box.right;
    m_BoxTop = box.top;
    m_BoxBottom = box.bottom;
    if (m_State == 0) {
        // The size applies from the next frame; this frame's box used 40 x 40.
        m_State = 1;
        // Example: m_Mode 4 and m_Vx 2 give a 160 x 80 body.
        m_HalfX = 40.0f * static_cast<float>(m_Mode);
        m_HalfH = 40.0f * m_Vx;
    }

    // Null when the player record is not a cPlayer; the objects, shots and effects are still
    // flagged below.
    cPlayer* p = Heroine();
    // In whole-stage water there is no box test, splash, music layer or air meter; she only counts
    // frames and is flagged.
    if (WholeStage()) {
        if (p) {
            ++p->m_WaterFrames;
            p->m_InWater = 1;
        }
    } else if (p) {
        // While she stands on the surface through hover, or is already marked on it, none of the
        // in-water handling runs for her this frame.
        if (!StandOnSurface(*p, box) && !p->m_OnWaterSurface) HeroineInBox(*p, box);
    }
    FlagObjects(box, WholeStage());
    FlagShots(box, WholeStage());
    SteamFire(box, WholeStage());
}

// Needs the water-hover magic and her previous x strictly between the box's sides. Example under
// normal gravity: top 250, half height 16, previous y 230 and fall speed 8 give feet at 230 + 16 -
// 8 = 238, which is at most 251. If her hit box's bottom plus 1 also reaches 250, she is snapped
// to y 234 and landed.
bool Water::StandOnSurface(cPlayer& p, const stWaterBox& box) {
    if (p.ActiveMagic() != MAGIC_WATER_HOVER) return false;
    const float px = p.m_PrevX, py = p.m_PrevY, half = static_cast<float>(p.m_HalfH);
    if (!(box.left < px && px < box.right)) return false;
    // Where her feet were before this frame's fall, so a fast fall still lands on the surface.
    if (g_GravitySign == 1) {
        if (!(box.top + 1.0f >= py + half - p.m_Vy && p.m_Box.m_Bottom + 1.0f >= box.top)) return false;
        p.m_Y = box.top - half;
    } else {
        const float surface = box.bottom - 20.0f;
        if (!(py - half - p.m_Vy >= surface && surface >= p.m_Box.m_Bottom - 1.0f)) return false;
        p.m_Y = surface + half;
    }
    p.Land();
    p.m_OnGround = 1;
    p.m_OnWaterSurface = 1;
    p.m_AnimState = POSE_FALL + p.Facing();
    // Refilled only once it has run out, so standing on the surface does not keep restarting a
    // running count.
    if (p.m_WaterHoverFrames <= 0) p.m_WaterHoverFrames = 60;
    return true;
}

// Uses her previous position with margins: 15 px on each side, 13 px above and below under normal
// gravity. Under reversed gravity it uses the point 8 px above her centre, which must lie strictly
// inside vertically.
void Water::HeroineInBox(cPlayer& p, const stWaterBox& box) {
    const float px = p.m_PrevX, py = p.m_PrevY;
    const bool acrossX = px + 15.0f > box.left && px - 15.0f < box.right;
    const bool inside = g_GravitySign == 1 ? acrossX && py + 13.0f > box.top && py - 13.0f < box.bottom
                                           : acrossX && box.top < py - 8.0f && py - 8.0f < box.bottom;
    if (!inside) return;

    // The side she is nearest to, for her exit splash; a later match wins.
    const bool betweenSides = box.left < px && px < box.right;
    const bool betweenTopBottom = box.top < py && py < box.bottom;
    // Example: in a box 80 px deep, a point 30 px below the top is also within 50 px of the
    // bottom, so 32768 replaces 0; near a corner, the side checks come last and win.
    if (betweenSides && py < box.top + 50.0f) p.m_WaterAngle = 0;
    if (betweenSides && py + 50.0f > box.bottom) p.m_WaterAngle = 32768;
    if (px < box.left + 50.0f && betweenTopBottom) p.m_WaterAngle = 49152;
    if (px > box.right - 50.0f && betweenTopBottom) p.m_WaterAngle = 16384;

    // Only while she is not yet flagged, so a second box overlapping her in the same frame adds no
    // second splash.
    if (!p.m_InWater) EntrySplash(p, box);
    // Switches only from layer 0, so any other layer that is already selected is left alone.
    if (g_BgmManager.m_SelectedLayer == 0) g_BgmManager.SelectLayer(1);
    p.m_InWater = 1;
    ++p.m_WaterFrames;
    if (m_MapFloat[0] == 1.0f && !p.m_GoalReached) AirMeter(p);
}

void Water::EntrySplash(cPlayer& p, const stWaterBox& box) {
    CharacterManager& cm = g_CharacterManager;
    const float px = p.m_PrevX, py = p.m_PrevY;
    const int stateFrames = g_StageScene.m_StateFrames;
    // Droplets need 3 or fewer water frames and at least 6 frames of the stage state. Count
    // example: a fall speed of 10 gives 5 + 3 = 8 droplets; a speed of 1 truncates to 0, becomes
    // 2, and gives 5.
    if (p.m_WaterFrames <= 3 && stateFrames >= 6) {
        int n = objmath::TruncToInt(p.m_Vy * 0.5f);
        if (n <= 0) n = 2;
        n += 3;
        // Droplets start from angle 0 when she came from above the top, otherwise from 32768; each
        // is then offset by -19384, 1000 per px of her horizontal speed, and a random 0 to 6000.
        const int base = py <= box.top ? 0 : 32768;
        for (int i = 0; i < n; ++i) {
            const float x = px + RandomFloat(-30, 30);
            const float y = p.m_Box.m_Bottom + RandomFloat(-5, 5);
            const float value = static_cast<float>(1.0 + 4.0 * objmath::RandomUnit());
            const int angle = base - 19384 + objmath::TruncToInt(1000.0f * p.m_Vx) + GetRandomRange(0, 6000);
            cm.CreateEffect(x, y, 153, value, angle, 90, 255, 0, 1.0f, 0.0f, 0);
        }
    }
    // No ring and no sound while the stage is just starting (she may begin in the water).
    if (p.m_WaterFrames > 0 || stateFrames < 3) return;
    // The ring's side is chosen in the order above, below, left, right. If she is already past
    // none of these edges, no ring appears, but the sound below still plays.
    if (box.top >= py) cm.CreateEffect(px, py + 15.0f, 155, 182.0f, 0, 0, 0, 0, 1.0f, 0.0f, 0);
    else if (py >= box.bottom) cm.CreateEffect(px, py - 12.0f, 155, 182.0f, 32768, 0, 0, 0, 1.0f, 0.0f, 0);
    else if (box.left >= px) cm.CreateEffect(px - 15.0f, py, 155, 182.0f, 49152, 0, 0, 0, 1.0f, 0.0f, 0);
    else if (px >= box.right) cm.CreateEffect(px - 5.0f, py, 155, 182.0f, 16384, 0, 0, 0, 1.0f, 0.0f, 0);
    PlaySeThrottled(SE_ID_MISC_WATER_SPLASH_MINOR);
}

void Water::AirMeter(cPlayer& p) {
    // 0.5 per frame, clamped to the range -100 to 100. Example: entering at 100 with m_WaterFrames
    // at 0, she reaches -100 after 400 frames, so the first hurt falls at frame 600, then at 900,
    // 1200 and so on.
    p.m_Breath = std::clamp(p.m_Breath - 0.5f, -100.0f, 100.0f);
    // Two warnings, then a hurt every 300 frames once the breath is gone.
    if (p.m_WaterFrames == 190) g_Camera.StartShake(6, 12);
    if (p.m_WaterFrames == 250) g_Camera.StartShake(9, 18);
    if (p.m_Breath <= -100.0f && p.m_WaterFrames % 300 == 0) p.TakeDamage(1);
}

// Only objects whose m_Active is exactly 1 count. In a box, an object that is already flagged is
// skipped, so overlapping boxes add one frame at most. The count restarts from max(previous, 0) +
// 1, so a negative count counts as 0.
void Water::FlagObjects(const stWaterBox& box, bool whole) {
    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (o.m_Active != 1) continue;
        if (whole) {
            ++o.m_WaterFrames;
            o.m_InWater = 1;
        } else if (!o.m_InWater && box.Contains(o.m_PrevX, o.m_PrevY)) {
            o.m_WaterFrames = std::max(o.m_WaterFrames, 0) + 1;
            o.m_InWater = 1;
        }
    }
    // In whole-stage water, enemy bullets are never flagged InWater; only element 4 is affected,
    // and its timer gains 20 per frame.
    for (auto& b : cm.m_EnemyBullets) {
        if (!b->m_Active) continue;
        if (whole) {
            // Fire burns out fast in a flooded stage.
            if (b->m_ElementKind == 4) b->m_Timer += 20;
        } else if (box.Contains(b->m_PrevX, b->m_PrevY)) {
            b->m_InWater = 1;
        }
    }
}

// Tests the shots' current position, unlike the previous positions used for objects. The 5 extra
// age per frame for fire shots applies only inside a box, not in whole-stage water.
void Water::FlagShots(const stWaterBox& box, bool whole) {
    for (auto& s : g_CharacterManager.m_PlayerBullets) {
        if (!s->m_Active) continue;
        if (whole) {
            s->m_InWater = 1;
        } else if (box.Contains(s->m_X, s->m_Y)) {
            s->m_InWater = 1;
            if (s->m_Kind == MAGIC_FIRE) s->m_Age += 5;
        }
    }
}

void Water::SteamFire(const stWaterBox& box, bool whole) {
    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_Effects.size(); ++i) {
        cEffectObject& e = *cm.m_Effects[i];
        if (!SteamingFire(e) || !(whole || box.Contains(e.m_X, e.m_Y))) continue;
        // The position is read before Kill so that the steam can appear where the fire was.
        const float x = e.m_X, y = e.m_Y;
        e.Kill();
        // Kept: the steam flash starts with alpha 0, as the game has it.
        cm.CreateEffect(x, y, 156, 0.0f, 0, 0, 0, 0, 1.0f, 0.0f, 0);
    }
}

// The current tests the box stored by the last Hit, so a tide step made here reaches that test
// only after the next Hit.
void Water::Move() {
    Current();
    Tide();
}

// Pushes her by m_MapInt[6] px per frame along angle m_MapInt[3]; against a wall only the vertical
// part applies. The vertical test allows 15 px on each side of her previous y.
void Water::Current() {
    const int c = m_MapInt[6];
    if (c == 0) return;
    cPlayer* p = Heroine();
    if (!p) return;
    const float px = p->m_PrevX, py = p->m_PrevY;
    // The box of the last Hit.
    if (!(m_BoxLeft < px && px < m_BoxRight && m_BoxTop < py + 15.0f && m_BoxBottom > py - 15.0f)) return;
    const float strength = static_cast<float>(c);
    if (!p->m_WallContact) p->m_X += strength * objmath::Cos(m_MapInt[3]);
    p->m_Y += strength * objmath::Sin(m_MapInt[3]);
    // Her hit box is rebuilt after the move so that it matches her new position.
    p->UpdateHitBox();
}

// Waits until m_Timer reaches 120, then moves 0.5 px per call toward the target. Example: from 0
// toward 40 it reaches 39 after 78 calls; that is within 1 px, so the phase flips and the timer
// restarts. With a second target of 0 the tide then stops at 39.
void Water::Tide() {
    const int target = m_TidePhase == 0 ? m_MapInt[1] : m_MapInt[2];
    // A target of 0 halts the tide in its phase.
    if (target == 0 || m_Timer < 120) return;
    const float t = static_cast<float>(target);
    if (m_TideOffset < t) m_TideOffset = std::min(m_TideOffset + 0.5f, t);
    else if (m_TideOffset > t) m_TideOffset = std::max(m_TideOffset - 0.5f, t);
    if (std::fabs(m_TideOffset - t) <= 1.0f) {
        m_TidePhase = 1 - m_TidePhase;
        m_Timer = 0;
    }
}

void Water::Draw() {
    if (WholeStage()) DrawWholeStage();
    else DrawBox();
}

namespace {
// The two layers of the water's body, each rectangle drawn twice: the tinted front and the
// white back.
void DrawWaterRect(const stDrawRect& src, const stDrawRect& dst, int frontAlpha, int backAlpha) {
    ::DrawImage(SpriteSetAt(SPR_WATER), src, dst, PRIORITY_WATER_FRONT, 0, 0.0f, 0.0f,
                stColor(frontAlpha, 255, 255, 255), 0);
    ::DrawImage(SpriteSetAt(SPR_WATER_2), src, dst, PRIORITY_WATER_BACK, 0, 0.0f, 0.0f,
                stColor(backAlpha, 255, 255, 255), 0);
}

void Bubbles(int kind, float x, float y, float value, int angle) {
    CharacterManager& cm = g_CharacterManager;
    cm.CreateEffect(x, y, kind, value, angle, 0, 255, 0, 1.0f, 0.0f, 0);
}
}  // namespace

// Screen position comes from m_PrevX and m_PrevY minus the camera; the tide raises the top and
// adds the same amount to the height. The source is capped at 1024 px tall and stretched over the
// full height.
void Water::DrawBox() {
    const int frontAlpha = m_MapInt[5] == 0 ? 100 : m_MapInt[5];
    const float sx = m_PrevX - g_Camera.m_X - 20.0f;
    const float sy = m_PrevY - g_Camera.m_Y - 20.0f - m_TideOffset;
    const float height = m_HalfH + m_TideOffset;
    const float srcHeight = std::min(height, 1024.0f);
    if (m_HalfX <= 1024.0f) {
        DrawWaterRect(stDrawRect(0, 0, m_HalfX, srcHeight), stDrawRect(sx, sy, m_HalfX, height), frontAlpha, 255);
    } else {
        // Example: a width of 2600 gives 2 strips of 1024 and a rest of 552. A strip is drawn only
        // when its left edge is within 2000 px of the screen's origin, and the rest is drawn only
        // when the last strip was.
        const int width = objmath::TruncToInt(m_HalfX);
        const int strips = width / 1024;
        bool lastDrawn = false;
        for (int i = 0; i < strips; ++i) {
            const float left = sx + 1024.0f * static_cast<float>(i);
            lastDrawn = std::fabs(left) <= 2000.0f;
            if (lastDrawn)
                DrawWaterRect(stDrawRect(0, 0, 1024, srcHeight), stDrawRect(left, sy, 1024, height), frontAlpha, 255);
        }
        const float rest = static_cast<float>(width % 1024);
        if (lastDrawn)
            DrawWaterRect(stDrawRect(0, 0, rest, srcHeight),
                          stDrawRect(sx + 1024.0f * static_cast<float>(strips), sy, rest, height), frontAlpha, 255);
    }

    // Bubbles every 14th animation tick. Kind 20 is used while the air meter runs, otherwise 117.
    if (m_AnimTimer % 14 != 0) return;
    const float x0 = m_PrevX + 20.0f, x1 = m_PrevX + m_HalfX;
    const int current = m_MapInt[6];
    const int kind = m_MapFloat[0] == 1.0f ? 20 : 117;
    float y0, y1, value;
    int angle;
    // With a current, bubbles spawn 20 px inside the top and bottom and travel along the current's
    // angle, faster by its strength. Without one, they spawn from 80 px below the top to 60 px
    // below the bottom and rise.
    if (current != 0) {
        y0 = m_BoxTop + 20.0f;
        y1 = m_BoxBottom - 20.0f;
        value = static_cast<float>(1.0 + objmath::RandomUnit() + current);
        angle = m_MapInt[3];
    } else {
        y0 = m_BoxTop + 80.0f;
        y1 = m_BoxBottom + 60.0f;
        value = static_cast<float>(1.0 + objmath::RandomUnit());
        angle = ANGLE_UP;
    }
    auto point = [&](float& x, float& y) {
        x = RandomFloat(objmath::TruncToInt(x0), objmath::TruncToInt(x1));
        y = RandomFloat(objmath::TruncToInt(y0), objmath::TruncToInt(y1));
    };
    float x, y;
    point(x, y);
    Bubbles(kind, x, y, value, angle);
    point(x, y);
    // A second random point for a half-scale effect 153, fed the same value and angle.
    g_CharacterManager.CreateEffect(x, y, 153, value, angle, objmath::RandomMod(2), 150, 0, 0.5f, 0.0f, 0);
}

// Source rows from 100 of a 1024 x 720 area are stretched over a 1280 x 720 screen, and the white
// back layer has alpha 20. Bubbles come every 17th tick, at points inside the view that lie at
// least 100 px below its top.
void Water::DrawWholeStage() {
    const int frontAlpha = m_MapInt[5] == 0 ? 100 : m_MapInt[5];
    DrawWaterRect(stDrawRect(0, 100, 1024, 720), stDrawRect(0, 0, 1280, 720), frontAlpha, 20);
    if (m_AnimTimer % 17 != 0) return;
    const float* view = g_StageScene.m_View;
    auto point = [&](float& x, float& y) {
        x = RandomFloat(objmath::TruncToInt(view[0]), objmath::TruncToInt(view[1]));
        y = RandomFloat(objmath::TruncToInt(view[2] + 100.0f), objmath::TruncToInt(view[3]));
    };
    float x, y;
    point(x, y);
    const float value = static_cast<float>(1.0 + objmath::RandomUnit());
    Bubbles(117, x, y, value, ANGLE_UP);
    point(x, y);
    g_CharacterManager.CreateEffect(x, y, 153, value, ANGLE_UP, objmath::RandomMod(2), 150, 0, 0.5f, 0.0f, 0);
}
