/*
 * Spawns into and runs the manager's fixed rings and pools, moves things in and out of activity
 * around the camera, runs the collision passes and removes dead objects and tiles. Every spawn
 * first checks that its vector is non-empty, so nothing is made until CreatePools has filled the
 * records. Spawns take a slot by a cursor rule and write all the fields they need.
 * UpdateActivation decides what is active this frame from g_Camera and the scene's right view
 * edge. HitPass rebuilds the tile column index that collision walks use to narrow their tile
 * search.
 */
#include "stagecore/CharacterManager.h"

#include <algorithm>
#include <cmath>

#include "core/FrameLoop.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Random.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

CharacterManager g_CharacterManager;

namespace {
// The result always lies in 0 to 65536 inclusive.
int RandomAngle() { return static_cast<int>((GetRandom() >> 1) % 65537u); }

// The cursor rule of both rings: pass over at most four running slots and then one
// persistent slot; the slot reached is taken whatever it holds.
int TakeEffectSlot(std::vector<std::unique_ptr<cEffectObject>>& ring, int& cursor, int size) {
    // The loop does not break: it steps past a running slot and stays on the first free one it
    // meets. Example: cursor 5, slots 5 and 6 running, 7 free: c goes 6, 7, then stays at 7.
    int c = cursor;
    for (int i = 0; i < 4; ++i) {
        if (ring[c]->m_Active == 1) {
            ++c;
            if (c >= size) c = 0;
        }
    }
    // Only one persistent slot is stepped over; whatever lies after it is taken even if running or
    // persistent.
    if (ring[c]->m_Persistent == 1) {
        ++c;
        if (c >= size) c = 0;
    }
    cursor = c;
    return c;
}

// What every spawn of either ring sets.
void StartEffect(cEffectObject& e, int kind, float x, float y, int alpha) {
    // Clears m_Persistent so the caller's kind test alone decides whether the new effect is
    // persistent.
    e.m_Frames = 0;
    e.m_Age = 0;
    e.m_Alpha = alpha;
    e.m_Spin = 0;
    // 40 by 40 is the extra margin ActivateEffects adds around the camera window unless the kind
    // changes it.
    e.m_CullSize[0] = e.m_CullSize[1] = 40;
    e.m_Active = 1;
    e.m_Kind = kind;
    e.m_X = x;
    e.m_Y = y;
    e.m_Persistent = 0;
}

void AdvanceCursor(int& cursor, int size) {
    ++cursor;
    if (cursor >= size) cursor = 0;
}

// Kinds that ActivateEffects keeps running whatever their distance from the camera; the back
// ring's list in IsPersistentBackKind differs (59, 125 and 141 only here, 98 only there).
bool IsPersistentKind(int kind) {
    switch (kind) {
        case 3: case 7: case 14: case 59: case 85: case 100: case 110: case 111: case 120: case 125: case 141:
            return true;
        default:
            return false;
    }
}

bool IsPersistentBackKind(int kind) {
    switch (kind) {
        case 3: case 7: case 14: case 85: case 98: case 100: case 110: case 111: case 120:
            return true;
        default:
            return false;
    }
}

// Pools that overwrite when full: pass over up to `passes` busy slots, then take the slot under
// the cursor busy or not.
template <typename T>
T& TakeOverwritingSlot(std::vector<std::unique_ptr<T>>& pool, int& cursor, int size, int passes) {
    // The loop stops at the first free slot. Example: passes 3, cursor 10, slots 10 and 11 busy,
    // 12 free: c becomes 12 and the cursor 13.
    int c = cursor >= size ? 0 : cursor;
    for (int i = 0; i < passes && pool[c]->m_Active; ++i) {
        ++c;
        if (c >= size) c = 0;
    }
    cursor = c + 1 >= size ? 0 : c + 1;
    return *pool[c];
}

float PlayerTable(const float (&table)[70], int kind) {
    // Shot kinds 100 and 101 lie past the 70 entries; reading there took whatever followed the
    // table. Such kinds read 0 (both set their damage themselves).
    return kind >= 0 && kind < 70 ? table[kind] : 0.0f;
}

// Multiplies in double and narrows once, so the factor is not first rounded to float.
float Times(float v, double f) { return static_cast<float>(v * f); }

void RunEffectRing(std::vector<std::unique_ptr<cEffectObject>>& ring, bool gameTime) {
    // Follow-up effects land in the same ring; it never grows, so the index walk is safe.
    for (size_t i = 0; i < ring.size(); ++i) {
        cEffectObject& e = *ring[i];
        if (e.m_Active != 1) continue;
        // The front ring ages only on frames without freeze and with an even g_SlowFrames (3 skips
        // a frame, 4 does not); the back ring ages every frame.
        if (!gameTime || (g_FreezeFrames <= 0 && g_SlowFrames % 2 == 0)) ++e.m_Age;
        e.UpdateAndDraw();
    }
}

void ActivateEffects(std::vector<std::unique_ptr<cEffectObject>>& ring, float camX, float camY) {
    for (auto& slot : ring) {
        cEffectObject& e = *slot;
        if (e.m_Persistent == 1) {
            e.m_Active = 1;
            continue;
        }
        const float w = static_cast<float>(e.m_CullSize[0]), h = static_cast<float>(e.m_CullSize[1]);
        // Example: camX 1000 and a 40 px cull width keep x in [920, 2390). The vertical upper
        // bound takes no height margin.
        if (camX - 40 - w <= e.m_X && e.m_X < camX + 1350 + w && camY - 40 - h <= e.m_Y && e.m_Y < camY + 780) {
            e.m_Active = 1;
        } else {
            // Zeroing the kind means a slot that later comes back into the window is switched on
            // again with kind 0.
            e.m_Active = 0;
            e.m_Kind = 0;
        }
    }
}

bool HitEligible(const cEnemyObjectBase& o) {
    // An object with m_Respawns 1 waits until its timer reaches 1; any other non-zero m_Respawns
    // never takes part in a hit pass.
    return o.m_Active == 1 && o.m_Hp > 0.0f && (o.m_Respawns == 0 || (o.m_Respawns == 1 && o.m_Timer >= 1));
}
}  // namespace

// Fills the slot TakeEffectSlot picks and then moves the cursor one past it. An empty ring makes
// no effect.
void CharacterManager::CreateEffect(float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                    int alphaStep, float scale, float value2, int life) {
    if (m_Effects.empty()) return;
    cEffectObject& e = *m_Effects[TakeEffectSlot(m_Effects, m_EffectCursor, m_EffectRingSize)];
    StartEffect(e, kind, x, y, alpha);
    e.m_AlphaStep = alphaStep;
    e.m_Value = value;
    e.m_Angle = static_cast<float>(angle);
    e.m_IntValue = static_cast<int16_t>(intValue);
    // m_Work[2] also receives intValue, as a float, next to the 16-bit copy.
    e.m_Work[2] = static_cast<float>(intValue);
    e.m_Scale = scale;
    e.m_Value2 = value2;
    e.m_Life = life;
    // These kept the previous effect's values, so a kind that reads them before writing them
    // looked different depending on the slot it landed in; every effect now starts clean.
    e.m_Work[0] = e.m_Work[1] = e.m_Work[3] = e.m_Work[4] = 0.0f;
    e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 0;
    if (IsPersistentKind(kind)) e.m_Persistent = 1;
    // The next search starts after the slot just taken, not on it.
    AdvanceCursor(m_EffectCursor, m_EffectRingSize);
}

// Back effects always start at alpha 255 and take no step, scale or life; m_Work[0] keeps the
// slot's previous value.
void CharacterManager::SpawnBackEffect(int kind, float x, float y, float work1, float angle, float work2,
                                       float work3, float work4) {
    if (m_BackEffects.empty()) return;
    cEffectObject& e = *m_BackEffects[TakeEffectSlot(m_BackEffects, m_BackEffectCursor, m_BackEffectRingSize)];
    StartEffect(e, kind, x, y, 255);
    e.m_Work[1] = work1;
    e.m_Angle = angle;
    e.m_Work[2] = work2;
    e.m_Work[3] = work3;
    e.m_Work[4] = work4;
    if (IsPersistentBackKind(kind)) e.m_Persistent = 1;
    AdvanceCursor(m_BackEffectCursor, m_BackEffectRingSize);
}

// Clears only the front ring; back effects and both cursors keep their state.
void CharacterManager::ResetEffects() {
    for (auto& slot : m_Effects) {
        slot->m_Frames = 0;
        slot->m_Age = 0;
        slot->m_Alpha = 255;
        slot->m_Active = 0;
        slot->m_Persistent = 0;
        slot->m_Kind = 0;
    }
}

void CharacterManager::UpdateEffects() {
    // Raised before the rings run, so anything kept per pass can be told apart from the previous
    // pass by this count.
    ++m_EffectPass;
    m_RunningEffects = 1;
    RunEffectRing(m_Effects, true);
    RunEffectRing(m_BackEffects, false);
    m_RunningEffects = 0;
}

void CharacterManager::SpawnEnemyBullet(float x, float y, int state, int look, float speed, float angle,
                                        float param0, float param1, float intParam, int keep, float strength) {
    if (m_EnemyBullets.empty()) return;
    // Passes over up to three busy slots and then overwrites, so a full pool replaces a live
    // bullet.
    EnemyBullet& b = TakeOverwritingSlot(m_EnemyBullets, m_EnemyBulletCursor, m_EnemyBulletPoolSize, 3);
    b.m_State = state;
    b.m_Look = look;
    b.m_ElementKind = 0;
    // Looks 4 to 11 and 36, 12 to 23, and 24 to 35 each play their own throttled shot sound; other
    // looks are silent.
    if ((look >= 4 && look <= 11) || look == 36) {
        PlaySeThrottled(SE_ID_SHOT_S);
    } else if (look >= 12 && look <= 23) {
        PlaySeThrottled(SE_ID_SHOT_M);
    } else if (look >= 24 && look <= 35) {
        PlaySeThrottled(SE_ID_SHOT_M_2);
    }
    // keep 1 exempts the bullet from the off-screen release in UpdateActivation.
    b.m_CullOffscreen = keep == 1 ? 0 : 1;
    b.m_NoCollide = 0;
    b.m_Once = 0;
    b.m_HurtsPlayer = 1;
    b.m_InWater = 0;
    b.m_Timer = 0;
    b.m_AnimTimer = 0;
    b.m_Travelled = 0.0f;
    b.m_DrawAngle = 0;
    b.m_ParamA = 0.0f;  // a crawling bullet starts falling, whatever the slot's last crawl left
    b.m_Hp = 1.0f;      // a slot whose last bullet was used up on an enemy would never hurt again
    b.m_Active = 1;
    b.m_X = b.m_PrevX = x;
    b.m_Y = b.m_PrevY = y;
    b.m_Vx = speed;
    b.m_Vy = 0.0f;
    b.m_Angle = objmath::TruncToInt(angle);
    b.m_MapFloat[0] = param0;
    b.m_MapFloat[1] = param1;
    b.m_MapInt[4] = objmath::TruncToInt(intParam);
    // Exactly 1.0 means the level's strength. Example: g_LevelOffset 2 gives 3; any other value
    // goes through TruncToInt.
    b.m_Strength = strength == 1.0f ? g_LevelOffset + 1 : objmath::TruncToInt(strength);
    b.m_FadeAlpha = 250;
}

void CharacterManager::SpawnCoin(float x, float y, int kind, float vx, float vy) {
    if (m_Coins.empty()) return;
    // Two passes, then the coin under the cursor is overwritten.
    Coin& c = TakeOverwritingSlot(m_Coins, m_CoinCursor, m_CoinPoolSize, 2);
    c.m_Mode = kind;
    c.m_Timer = 0;
    c.m_AnimTimer = 0;
    c.m_DrawAngle = RandomAngle();
    c.m_Active = 1;
    c.SetPosition(x, y);
    c.m_Vx = vx;
    c.m_Vy = vy;
    if (kind == COIN_FIXED) c.m_CullOffscreen = 0;
}

void CharacterManager::SpawnPlayerBullet(float x, float y, int kind, float speed, float angle, float value) {
    if (m_PlayerBullets.empty()) return;
    // Unlike TakeOverwritingSlot, the wrap is inclusive, so indices 0 to m_PlayerBulletPoolSize
    // are all used.
    const int last = m_PlayerBulletPoolSize;  // slots 0 to 200 inclusive
    int c = m_PlayerBulletCursor > last ? 0 : m_PlayerBulletCursor;
    for (int i = 0; i < 2 && m_PlayerBullets[c]->m_Active; ++i) {
        ++c;
        if (c > last) c = 0;
    }
    m_PlayerBulletCursor = c + 1 > last ? 0 : c + 1;
    cPlayerBullet& b = *m_PlayerBullets[c];
    // The cursor has already moved even when the shot is dropped.
    if (b.m_Active) return;  // a full pool drops the shot

    const cPlayerBase& player = PlayerBase();
    // Doubled when both magic slots hold this kind; kinds 8, 12, 14 and 28 scale up on it.
    const bool twice = player.m_MagicKind[0] == kind && player.m_MagicKind[1] == kind;
    // Saturating: the arrow's and charge water's values come from the damage table file.
    const int angleInt = objmath::TruncToInt(angle);
    const int variant = objmath::TruncToInt(value);
    b.m_WaterDone = 0;
    b.m_PassWalls = 0;
    // Kill clears the drift, but the stage's reset frees records without it, and most kinds
    // never set one: the next shot from such a record drifted by its predecessor's last value.
    b.m_DriftY = 0.0f;
    b.m_Life = 999;
    b.m_HitsLeft = 1;
    b.m_Radius = 1.0f;
    b.m_InWater = 0;
    b.m_Element = 0;
    // Table values are the default; the kind cases below may override damage and stun.
    b.m_Damage = PlayerTable(player.m_DamageTable, kind);
    b.m_Piyori = PlayerTable(player.m_StunTable, kind);

    // The sprite angle: random for the plain, power and axe shots, the angle argument for most.
    // The arrow and the charge water once kept the hit interval, and the thunder, petit star, axe
    // blade, axe shot and power shot the hit stun, of whatever shot used the record before them
    // (nothing of theirs sets it later): they now set a fresh record's values, 10 and 5.
    auto shot = [&b](int hits, bool passWalls, float radius, int element, int look, int drawAngle, int interval) {
        // A zero hit count, radius or interval, or a false passWalls, leaves what was set above or
        // what the record holds. Example: kind 1 passes 0 hits, so m_HitsLeft stays 1.
        if (hits) b.m_HitsLeft = hits;
        if (passWalls) b.m_PassWalls = 1;
        if (radius) b.m_Radius = radius;
        b.m_Element = element;
        b.m_Look = look;
        b.m_DrawAngle = drawAngle;
        if (interval) b.m_HitInterval = interval;
    };
    switch (kind) {
        case 0: shot(100, true, 20, 1, 0, RandomAngle(), 29); break;
        case 41: shot(100, true, 20, 2, 0, RandomAngle(), 29); break;
        case 24:
            shot(100, true, 40, 9, 0, RandomAngle(), 40);
            b.m_Damage = value;
            b.m_HitStun = 5;
            break;
        case 1: shot(0, false, 15, 0, 1, angleInt, 7); break;
        case 39: shot(2, false, 15, 0, 11, angleInt, 11); break;
        case 4:
            shot(10, false, 34, 1, -1, angleInt, 17);
            b.m_DriftY = static_cast<float>(-12 * g_GravitySign);
            b.m_Extra = angleInt;
            if (angleInt == 0) b.m_Damage = 1.7f;
            if (angleInt == 1) b.m_Damage = 2.2f;
            if (angleInt == 2) {
                b.m_Damage = 8.0f;
                b.m_HitInterval = 40;
            }
            break;
        case 31:
            if (variant == 1) {
                shot(0, false, 25, 1, 4, angleInt, 6);
                b.m_Damage = b.m_Damage + 1.0f;
            } else {
                shot(0, false, 15, 1, 4, angleInt, 4);
            }
            break;
        case 13:
            shot(0, false, 15, 1, 2, angleInt, 10);
            // Example: value 2.5 gives trunc(3.5) = 3 hits.
            b.m_HitsLeft = objmath::TruncToInt(value + 1.0f);
            b.m_Damage = value;
            break;
        case 18:
            shot(0, false, 15, 1, 8, angleInt, 10);
            b.m_HitsLeft = variant;
            b.m_Damage = value;
            break;
        case 16:
            shot(3, false, 15, 1, 5, angleInt, 17);
            b.m_HitStun = 5;
            break;
        case 15: shot(1, false, 15, 1, 7, angleInt, 17); break;
        case 28:
            // Interval 0 keeps the record's current m_HitInterval.
            shot(twice ? 7 : 5, false, 30, 1, 4, angleInt, 0);
            if (twice) b.m_Damage = Times(b.m_Damage, 1.2);
            break;
        case 3:
            shot(0, false, 15, 1, 3, angleInt, 8);
            b.m_Damage = 0.6f;
            break;
        case 12:
            shot(0, true, 40, 1, 0, angleInt, 12);
            if (twice) b.m_Damage = Times(b.m_Damage, 1.2);
            break;
        case 6: shot(20, true, 70, 1, 0, angleInt, 20); break;
        case 8: {
            b.m_HitsLeft = 10;
            b.m_PassWalls = 1;
            b.m_HitInterval = 9;
            // Speed adds to damage. Example: player vx 5, vy −3 gives +0.96, and doubled magic
            // then multiplies the sum by 1.5.
            const double push = 0.12 * (std::fabs(player.m_Vy) + std::fabs(player.m_Vx));
            b.m_Damage = static_cast<float>(b.m_Damage + push);
            if (twice) b.m_Damage = Times(b.m_Damage, 1.5);
            break;
        }
        case 14:
            shot(twice ? 4 : 2, false, 15, 1, 6, angleInt, 13);
            b.m_DriftY = static_cast<float>(-12 * g_GravitySign);
            break;
        case 35:
            shot(0, false, 15, 6, 9, angleInt, 7);
            b.m_Life = 50;
            break;
        case 38: {
            // Hands back the record's own draw angle, so the sprite angle stays what the slot
            // held.
            const int drawAngle = b.m_DrawAngle;
            shot(1, false, 20, 10, 10, drawAngle, 5);
            b.m_HitStun = 5;
            break;
        }
        case 40: shot(0, false, 15, 0, 12, angleInt, 8); break;
        case 100:
            // The speed argument picks the look for this kind; speed is then zeroed, so the stored
            // m_Speed is 0.
            shot(100, true, 50, 9, objmath::TruncToInt(speed), 0, 40);
            b.m_Damage = value;
            b.m_Piyori = 400.0f;
            b.m_HitStun = 5;
            speed = 0.0f;
            break;
        case 101:
            shot(100, true, 35, 6, 101, 16384, 23);
            b.m_Damage = 10.0f;
            // The stun table has no entry for this kind; 50 is a fresh record's value.
            b.m_Piyori = 50.0f;
            b.m_HitStun = 5;
            break;
        default: break;
    }

    // Written after the switch so no case can overwrite them. m_Angle holds the truncated angle
    // even where a case drew with another.
    b.m_Age = 0;
    b.m_DrawCount = 0;
    b.m_Active = 1;
    b.m_Kind = kind;
    b.m_X = x;
    b.m_Y = y;
    b.m_Speed = speed;
    b.m_Angle = angleInt;
    b.m_Variant = variant;
}

void CharacterManager::UpdateActivation() {
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    const float viewRight = g_StageScene.m_View[1];

    for (size_t i = 0; i < m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *m_StageObjects[i];
        const float px = o.m_PrevX, py = o.m_PrevY, hw = o.m_HalfX, hh = o.m_HalfH;
        if (o.m_AlwaysActive == 0) {
            // The activation window: x in [camX−120−hw, camX+1340+hw), y in [camY−120−hh,
            // camY+840+hh). Inside it a scroll-moving object moves every frame.
            if (camX - 120 - hw <= px && px < camX + 1340 + hw && camY - 120 - hh <= py && py < camY + 840 + hh) {
                if (o.m_MovesWithScroll == 1) o.MoveWithScroll();
                o.m_Active = 1;
            }
            if (o.m_Active) {
                // Stun or freeze holds an off-screen-managed object's timer.
                if (!(o.m_StunFrames > 0 || g_FreezeFrames > 0)) ++o.m_Timer;
                const float m = static_cast<float>(o.m_ActiveMargin);
                // The release window is far wider than the activation one, so an object does not
                // toggle at the edge. Example: camX 0, margin 0: it wakes once x passes −120−hw
                // but sleeps only at x ≤ −1200 or x > 2480.
                if (px <= camX - 1200 - m || px > camX + 2480 + m || py <= camY - 1000 - m - hh ||
                    py > camY + 1720 + m + hh) {
                    o.m_Active = 0;
                }
            }
        } else if (!(o.m_Damageable == 1 && o.m_Hp <= 0.0f)) {
            o.m_Active = 1;
            if (!(g_FreezeFrames > 0)) ++o.m_Timer;
        }
    }

    for (auto& t : m_Tiles) {
        const float ex = static_cast<float>(t->m_ExtentX), ey = static_cast<float>(t->m_ExtentY);
        // Tiles only toggle visibility here; they are never removed.
        t->m_Visible = (camX - 120 - ex <= t->m_X && t->m_X < camX + 1400 + ex && camY - 120 - ey <= t->m_Y &&
                        t->m_Y < camY + 840 + ey)
                           ? 1
                           : 0;
    }

    ActivateEffects(m_Effects, camX, camY);
    ActivateEffects(m_BackEffects, camX, camY);

    for (auto& slot : m_EnemyBullets) {
        EnemyBullet& b = *slot;
        if (!b.m_Active || !b.m_CullOffscreen) continue;
        // The right edge comes from the scene's view, not from camX + width.
        if (b.m_PrevX <= camX - 300 || b.m_PrevX > viewRight + 300 || b.m_PrevY <= camY - 300 ||
            b.m_PrevY > camY + 1020)
            b.Release();
    }

    for (auto& slot : m_PlayerBullets) {
        cPlayerBullet& b = *slot;
        if (!b.m_Active) continue;
        // Player shots are tested at their current position, not the previous one.
        if (b.m_X <= camX - 150 || b.m_X > viewRight + 150 || b.m_Y <= camY - 200 || b.m_Y > camY + 920) b.Kill();
    }

    // Kept: the pool makes coins with the culling flag clear and only kind 1 clears it again,
    // so coins of kinds 0 and 2 stay until picked, reset or overwritten.
    for (auto& slot : m_Coins) {
        Coin& c = *slot;
        if (!c.m_Active || !c.m_CullOffscreen) continue;
        if (c.m_PrevX <= camX - 80 || c.m_PrevX > viewRight + 200 || c.m_PrevY <= camY - 80 ||
            c.m_PrevY > camY + 800) {
            c.m_Vx = 0.0f;
            c.m_ParamA = 0.0f;
            c.m_Mode = 0;
            c.m_Timer = 0;
            c.m_Active = 0;
        }
    }

    if (g_Boss) {
        cBossBase& b = *g_Boss;
        // The boss is only switched on here; nothing in this pass switches it off.
        if (camX - 40 - b.m_HalfX <= b.m_PrevX && b.m_PrevX < camX + 1350 + b.m_HalfX && camY - 40 - b.m_HalfH <= b.m_PrevY &&
            b.m_PrevY < camY + 780) {
            b.m_Active = 1;
        }
    }
}

void CharacterManager::PurgeDeleted() {
    // Destroys the removed records and shifts later positions; a changed tile count makes the
    // column index stop describing the list until the next Build.
    std::erase_if(m_StageObjects, [](const std::unique_ptr<cEnemyObjectBase>& o) { return o->m_Dead == 1; });
    std::erase_if(m_Tiles, [](const std::unique_ptr<cMapHitObjectBase>& t) { return t->m_Removed != 0; });
}

void cTileColumnIndex::Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles) {
    // Columns beyond this build's span are emptied but kept, since the vector only grows.
    for (auto& c : m_Columns) c.clear();
    m_Count = tiles.size();
    m_FirstTile = tiles.empty() ? nullptr : tiles.front().get();
    m_LastTile = tiles.empty() ? nullptr : tiles.back().get();
    m_Built = true;
    int lo = 0, hi = -1;
    for (const auto& t : tiles) {
        // x == x is false only for NaN.
        if (!(t->m_BoxLeft == t->m_BoxLeft) || !(t->m_BoxRight == t->m_BoxRight)) {
            m_Built = false;  // a box that is not a number: only the full walk is exact
            return;
        }
        // Column of a pixel is floor(x/40). Example: box 85 to 130 spans columns 2 and 3.
        const int a = static_cast<int>(std::floor(std::fmin(t->m_BoxLeft, t->m_BoxRight) / 40.0f));
        const int b = static_cast<int>(std::floor(std::fmax(t->m_BoxLeft, t->m_BoxRight) / 40.0f));
        // hi < lo holds only before the first tile, which seeds the span.
        if (hi < lo) {
            lo = a;
            hi = b;
        }
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    // More than 100000 columns builds nothing, and callers walk every tile.
    if (hi - lo > 100000) {
        m_Built = false;
        return;
    }
    m_FirstColumn = lo;
    if (m_Columns.size() < static_cast<size_t>(hi - lo + 1)) m_Columns.resize(hi - lo + 1);
    for (uint32_t i = 0; i < tiles.size(); ++i) {
        const cMapHitObjectBase& t = *tiles[i];
        const int a = static_cast<int>(std::floor(std::fmin(t.m_BoxLeft, t.m_BoxRight) / 40.0f));
        const int b = static_cast<int>(std::floor(std::fmax(t.m_BoxLeft, t.m_BoxRight) / 40.0f));
        // Positions are pushed in ascending order, so each column list is already sorted and free
        // of repeats.
        for (int c = a; c <= b; ++c) m_Columns[c - lo].push_back(i);
    }
}

bool cTileColumnIndex::Describes(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles) const {
    // A list counts as the same when its size and its first and last records match those of the
    // build.
    return m_Built && tiles.size() == m_Count && (tiles.empty() || (tiles.front().get() == m_FirstTile &&
                                                                    tiles.back().get() == m_LastTile));
}

bool cTileColumnIndex::Candidates(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles, float lo, float hi,
                                  std::vector<uint32_t>& out) const {
    out.clear();
    // NaN and magnitudes past 1e9 are refused before floor turns them into ints.
    if (!Describes(tiles) || !(lo == lo) || !(hi == hi) || std::fabs(lo) > 1e9f || std::fabs(hi) > 1e9f) return false;
    const int columns = static_cast<int>(m_Columns.size());
    // Clamped to the built columns. Example: first column 2, lo 0, hi 50: a = 0, b = −1, so the
    // list is empty and the call still returns true.
    const int a = std::max(0, static_cast<int>(std::floor(lo / 40.0f)) - m_FirstColumn);
    const int b = std::min(columns - 1, static_cast<int>(std::floor(hi / 40.0f)) - m_FirstColumn);
    for (int c = a; c <= b; ++c) out.insert(out.end(), m_Columns[c].begin(), m_Columns[c].end());
    // A tile spanning several columns appears once per column; sort and unique leave each position
    // once, ascending.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

bool cTileColumnIndex::Candidates(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles, float lo, float hi,
                                  float top, float bottom, std::vector<uint32_t>& out) const {
    out.clear();
    if (!Describes(tiles) || !(lo == lo) || !(hi == hi) || std::fabs(lo) > 1e9f || std::fabs(hi) > 1e9f ||
        !(top == top) || !(bottom == bottom))
        return false;
    const int columns = static_cast<int>(m_Columns.size());
    const int a = std::max(0, static_cast<int>(std::floor(lo / 40.0f)) - m_FirstColumn);
    const int b = std::min(columns - 1, static_cast<int>(std::floor(hi / 40.0f)) - m_FirstColumn);
    for (int c = a; c <= b; ++c) {
        for (uint32_t i : m_Columns[c]) {
            const cMapHitObjectBase& t = *tiles[i];
            // Works on boxes stored with top and bottom either way round.
            const bool upright = t.m_BoxTop <= t.m_BoxBottom;
            const float tileTop = upright ? t.m_BoxTop : t.m_BoxBottom;
            const float tileBottom = upright ? t.m_BoxBottom : t.m_BoxTop;
            // Written so a box that is not a number stays a candidate.
            if (!(tileBottom < top) && !(tileTop > bottom)) out.push_back(i);
        }
    }
    // One column is already ascending with no repeats, so sorting is needed only across several.
    if (b > a) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return true;
}

void CharacterManager::HitPass() {
    // Rebuilt each pass because tiles may have been added or purged since the last one.
    m_TileColumns.Build(m_Tiles);
    for (size_t i = 0; i < m_StageObjects.size(); ++i) {
        // All contacts are cleared before any Hit runs, so contacts a water hit records on others
        // survive into their own hits.
        if (HitEligible(*m_StageObjects[i])) m_StageObjects[i]->ClearContacts();
    }
    // Water first, so every other object knows this frame whether it is submerged.
    for (size_t i = 0; i < m_StageObjects.size(); ++i) {
        if (HitEligible(*m_StageObjects[i]) && m_StageObjects[i]->m_Kind == 12) m_StageObjects[i]->Hit();
    }
    for (size_t i = 0; i < m_StageObjects.size(); ++i) {
        // Eligibility is checked again, so an object that an earlier hit in this pass left
        // ineligible is skipped.
        if (HitEligible(*m_StageObjects[i]) && m_StageObjects[i]->m_Kind != 12) m_StageObjects[i]->Hit();
    }
}

void CharacterManager::CoinHitPass() {
    for (auto& c : m_Coins) {
        if (c->m_Active != 1) continue;
        c->ClearContacts();
        c->Hit();
    }
}

void CharacterManager::ResetEnemyBullets() {
    for (auto& b : m_EnemyBullets) {
        // Cursor and positions are left as they are; only the records are freed.
        b->Release();
        b->m_Timer = 0;
        b->m_AnimTimer = 0;
        b->m_HurtsPlayer = 0;
    }
}

void CharacterManager::ResetPlayerBullets() {
    for (auto& b : m_PlayerBullets) {
        b->m_Look = 0;
        b->m_Age = 0;
        b->m_DrawCount = 0;
        b->m_Extra = 0;
        b->m_Active = 0;
    }
}

int CharacterManager::CountLiveEnemies() {
    int n = 0;
    for (auto& o : m_StageObjects) {
        // Counts active, damageable objects with hp left, leaving out kind 421.
        if (o->m_Active == 1 && o->m_Damageable == 1 && o->m_Hp > 0.0f && o->m_Kind != 421) ++n;
    }
    return n;
}

void CharacterManager::DrawWorldMapObjects() {
    for (size_t i = 0; i < m_WorldMapObjects.size(); ++i) {
        cEnemyObjectBase& o = *m_WorldMapObjects[i];
        if (o.m_Active != 1) continue;
        // The animation timer advances only for active objects and before the draw.
        ++o.m_AnimTimer;
        o.Draw();
    }
}

void CharacterManager::RefreshTileShapes() {
    // Built before the flag is raised, so every UpdateShape below finds a complete index.
    m_TileShapeIndex.Build(m_Tiles);
    m_TileShapesRefreshing = 1;
    for (size_t i = 0; i < m_Tiles.size(); ++i) {
        // Only wall tiles recompute their shape.
        if (m_Tiles[i]->m_Wall) m_Tiles[i]->UpdateShape();
    }
    m_TileShapesRefreshing = 0;
}
