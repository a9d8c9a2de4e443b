// The snow family's moving hazards: the rolling snowball, the icicle, the large pushing
// fuzzball, the dropping fuzzball and the big bubble.
#include <algorithm>
#include <cmath>

#include "enemies/KurageBody.h"
#include "enemies/ObjectCreators.h"
#include "enemies/SnowBody.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"

namespace {

constexpr uint16_t PRIORITY_ICICLE = 40267;
constexpr uint16_t PRIORITY_FUZZBALL = 39767;
constexpr uint16_t PRIORITY_BUBBLE = 38767;
constexpr int FRAME_SNOWBALL = 12, FRAME_ICICLE = 13, FRAME_ICICLE_ALT = 14;
constexpr int LOOK_BUBBLE_POPPER = 47;
constexpr int ELEMENT_ICE = 5;

// The heroine the stage runs, when she is the whole heroine (a bare record has no box).
cPlayer* Heroine() { return dynamic_cast<cPlayer*>(&PlayerBase()); }

// Both boxes overlap, edges touching counts.
bool BoxesTouch(const cEnemyObjectBase& o, const cPlayer::stBox& b) {
    return o.m_BoxRight >= b.m_Left && b.m_Right >= o.m_BoxLeft && o.m_BoxBottom > b.m_Top &&
           b.m_Bottom > o.m_BoxTop;
}

}  // namespace

class Yukidama final : public cEnemyObjectBase {
public:
    int m_PushFrames = 0;

    // Rolls with friction while not rising; falls down the screen whatever the gravity.
    void Move() override {
        if (m_Vy > -0.2f) {
            if (m_Vx > 0.0f) m_Vx -= 0.07f;
            if (m_Vx < 0.0f) m_Vx += 0.07f;
            if (std::fabs(m_Vx) <= 0.07f) m_Vx = 0.0f;
        }
        if (m_Vy < m_Terminal) m_Vy += 0.3f;
        m_X += m_Vx;
        m_Y += m_Vy;
        m_DrawAngle += static_cast<int>(100.0f * m_Vx);
        UpdateHitBox();
    }

    void Hit() override {
        CollideObjects();
        if (cPlayer* heroine = Heroine()) MeetHeroine(*heroine);
        UpdateHitBox();
        // It cannot be defeated: out of the map it returns to its spawn point.
        if (m_PrevY > static_cast<float>(g_MapHeightPx + 100)) Respawn();
    }

    void Draw() override {
        m_Scale = 1.5f;
        m_AnimFrame = FRAME_SNOWBALL;
        DrawImage(SPR_SNOW);
    }

private:
    // She stands on it and rolls it toward her side, or pushes it from the side.
    void MeetHeroine(cPlayer& p) {
        const cPlayer::stBox& b = p.m_Box;
        const float halfX = static_cast<float>(p.m_HalfSizeX), halfH = static_cast<float>(p.m_HalfH);
        const bool standing = m_BoxRight > b.m_Left && b.m_Right > m_BoxLeft && b.m_Bottom >= m_BoxTop &&
                              b.m_Bottom < m_BoxBottom && m_BoxTop <= p.m_PrevY + halfH;
        if (standing) {
            p.m_Y = m_BoxTop - halfH;
            p.Land();
            if (m_Vx > 4.0f) m_Vx -= 0.2002f;
            if (m_Vx < -4.0f) m_Vx += 0.2002f;
            if (p.m_PrevX > m_PrevX) m_Vx += 0.2f;
            if (p.m_PrevX < m_PrevX) m_Vx -= 0.2f;
        } else if (BoxesTouch(*this, b)) {
            SideContact(p, halfX);
        } else if (m_PushFrames > 0) {
            --m_PushFrames;
        }
        if (BoxesTouch(*this, p.m_Box) && !p.m_WallContact) {
            if (m_Vx <= 0.0f && p.m_Vx >= 0.0f) p.m_X += m_Vx;
            if (m_Vx >= 0.0f && p.m_Vx <= 0.0f) p.m_X += m_Vx;
        }
    }

    void SideContact(cPlayer& p, float halfX) {
        const bool fromLeft = p.m_Vx >= 0.0f && m_PrevX > p.m_PrevX;
        const bool fromRight = p.m_Vx <= 0.0f && p.m_PrevX > m_PrevX;
        if (fromLeft || fromRight) {
            // The push ramps up from a quarter of her speed; a quick re-push starts higher.
            if (m_PushFrames < 19) m_PushFrames = std::max(m_PushFrames, 4) + 1;
            p.m_X = fromLeft ? m_BoxLeft - halfX : m_BoxRight + halfX;
            p.m_Vx = static_cast<float>(m_PushFrames) * 0.05f * p.m_Vx;
            m_Vx += p.m_Vx;
            if (fromLeft ? m_Vx > p.m_Vx : m_Vx < p.m_Vx) m_Vx = p.m_Vx;
            if ((fromLeft ? m_Vx <= 0.0f : m_Vx >= 0.0f) && !p.m_WallContact) p.m_X += m_Vx;
            if (m_HitWall && !p.m_WallContact) {
                p.m_Vx = fromLeft ? -2.0f : 2.0f;
                p.m_X = fromLeft ? m_PrevX - m_HalfX : m_PrevX + m_HalfX;
            }
        } else if (p.m_PrevX >= m_BoxLeft && p.m_PrevX <= m_BoxRight && !p.m_WallContact) {
            if (p.m_PrevX > m_PrevX) p.m_X = m_PrevX + m_HalfX + 6.0f;
            if (p.m_PrevX < m_PrevX) p.m_X = m_PrevX - m_HalfX - 6.0f;
        }
        p.UpdateHitBox();
    }
};

class Turara final : public cEnemyObjectBase {
public:
    // Shakes for 51 frames, then falls for good: no landing, no removal of its own.
    void Move() override {
        if (m_State == 1) {
            if (m_Timer <= 50) {
                if (m_Timer % 4 == 0) m_X += 2.0f;
                if ((m_Timer + 2) % 4 == 0) m_X -= 2.0f;
            } else {
                if (m_Vy < 8.0f) m_Vy += 0.2f;
                m_Y += m_Vy;
            }
        }
        UpdateHitBox();
    }
    // It neither takes shots nor collides: its only hit work is the trigger.
    void Hit() override {
        if (m_Mode == 1 && m_State == 0 && std::fabs(m_PrevX - PlayerBase().m_PrevX) < 80.0f) SetState(1);
    }
    void Draw() override {
        const int frame = m_Mode == 1 || m_Mode == 2 ? FRAME_ICICLE : FRAME_ICICLE_ALT;
        DrawSprite(SpriteSetAt(SPR_SNOW), frame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_ICICLE, 0,
                   0, 0.5f, 0.5f, 1.0f, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 1);
    }
};

class PushKedama_Big final : public cEnemyObjectBase {
public:
    void Move() override { kurage::PlainWalk(*this); }
    void Hit() override {
        if (m_OwnGravity == 1) CollideObjects();
        // Kept: the contact is applied twice in one pass (the second test sees the same
        // boxes), so the heroine is carried and pushed at twice the fuzzball's speed.
        cPlayer* heroine = Heroine();
        for (int pass = 0; pass < 2 && heroine; ++pass) Carry(*heroine);
    }
    // Kept: drawn 40 px wide at its box's top-left corner on screen (the box is 78 px wide).
    void Draw() override {
        const stDrawRect src(740.0f, 300.0f, 40.0f, 40.0f);
        const stDrawRect dst(m_PrevX - m_HalfX - g_Camera.m_X, m_PrevY - m_HalfH - g_Camera.m_Y, 40.0f, 40.0f);
        const bool upright = m_OwnGravity == 1;
        const stColor colour = upright ? stColor(255, 255, 255, 255) : stColor(m_Alpha, m_TintR, m_TintG, m_TintB);
        ::DrawImage(SpriteSetAt(SPR_COMMON_ENEMY), src, dst, PRIORITY_FUZZBALL, 0, 0.5f, 0.5f, colour, upright ? 0 : 2);
    }

private:
    void Carry(cPlayer& p) {
        const cPlayer::stBox& b = p.m_Box;
        if (!(b.m_Right >= m_PrevX - m_HalfX && m_BoxRight >= b.m_Left && m_BoxTop < b.m_Bottom &&
              m_BoxBottom > b.m_Top)) {
            return;
        }
        const bool above = g_GravitySign == 1 ? m_BoxTop > p.m_PrevY : p.m_PrevY > m_BoxBottom;
        if (above && p.m_OnGround) {
            p.m_X += m_Vx;
        } else if ((p.m_PrevX > m_BoxRight && m_Vx > 0.0f) || (p.m_PrevX < m_BoxLeft && m_Vx < 0.0f)) {
            p.m_Vx += m_Vx;
            p.m_X += m_Vx;
        }
    }
};

class DossunKedama final : public cEnemyObjectBase {
public:
    // Modes: 0 waits, 1 falls, 2 rests on the ground, 3 rises slowly, 4 rests at the top.
    void Move() override {
        if (m_Mode == 0) {
            m_Vy = 0.0f;
        } else if (m_Mode == 1) {
            if (m_Vy < 12.0f) m_Vy += 0.6f;
        } else if (m_Mode == 2 && m_Timer > 40) {
            m_Mode = 3;
            m_Vy = -2.0f;
        }
        m_Y += m_Vy;
        UpdateHitBox();
    }
    void Hit() override {
        CollideObjects();
        switch (m_Mode) {
            case 0:
                // Kept: without ranges placed it drops only when both distances are exactly 0.
                if (DistanceToPlayerX() <= static_cast<float>(m_MapInt[4]) &&
                    DistanceToPlayerY() <= static_cast<float>(m_MapInt[1])) {
                    g_CharacterManager.CreateEffect(m_PrevX - 60.0f, m_PrevY, 35, 0.0f, 9, 0, 255, 0, 1.0f, 0.0f, 0);
                    m_Mode = 1;
                    m_Timer = 0;
                }
                break;
            case 1:
                if (m_Landed == 1) {
                    PlaySeThrottled(SE_ID_AQUA_GROUNDPUNCH);
                    g_Camera.StartShake(8, 6);
                    m_Vy = 0.0f;
                    m_Mode = 2;
                    m_Timer = 0;
                }
                break;
            case 3:
                // Fixed: the collision clears m_SolidMoved again for every tile it passes after
                // the ceiling (the floor below comes later in the list), so the rise never ended
                // and the fuzzball stayed at the ceiling for good; the ceiling stop counts too.
                if (m_SolidMoved == 1 || m_HitCeiling == 1) {
                    m_Mode = 4;
                    m_Timer = 0;
                }
                break;
            case 4:
                if (m_Timer >= 60) m_Mode = 0;
                break;
            default:
                break;
        }
    }
    void Draw() override {
        m_AnimFrame = 0;
        DrawImage(SPR_DOSSUN_KEDAMA);
    }
};

class Awa_big final : public cEnemyObjectBase {
public:
    void Move() override {
        MoveAngle();
        m_Angle += 400;
        m_Y += 2.0f * objmath::Sin(m_Angle);
        Pulse();
        if (m_Timer >= 600) {
            Burst(false);
            return;
        }
        for (const auto& slot : g_CharacterManager.m_EnemyBullets) {
            const EnemyBullet& b = *slot;
            if (!b.m_Active || b.m_Look != LOOK_BUBBLE_POPPER) continue;
            if (std::hypot(b.m_PrevX - m_X, b.m_PrevY - m_Y) <= 70.0f) {
                Burst(true);
                return;
            }
        }
    }
    void Hit() override {
        HitByPlayerShot();
        CollideObjects();
        if (m_TouchedElement == ELEMENT_ICE) {
            enemykit::SpawnActive(snow::ID_ICE_BLOCK, m_PrevX, m_PrevY, 0, 0.0f, 0.0f);
            m_Dead = 1;
        }
    }
    void Draw() override {
        DrawSprite(SpriteSetAt(SPR_BUBBLE), 0, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_BUBBLE, m_Angle,
                   0, 0.5f, 0.5f, m_Scale, m_Scale, stColor(255, 64, 64, 64), 1);
    }

private:
    // Grows by 0.01 a frame to 1.6, shrinks to 1, and again; m_UserInt[0] 1 while shrinking.
    void Pulse() {
        int& shrinking = m_UserInt[0];
        m_Scale += shrinking ? -0.01f : 0.01f;
        if (m_Scale >= 1.6f) shrinking = 1;
        if (m_Scale <= 1.0f) shrinking = 0;
    }
    void Burst(bool byBullet) {
        for (int k = 0; k < 18; ++k) {
            const float v = byBullet ? static_cast<float>(13 + objmath::RandomMod(10)) : 17.0f;
            g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 57, v, 3640 * k, 0, 255, 0, 1.0f, 0.0f, 0);
        }
        for (int k = 0; k < 6; ++k) {
            enemykit::SpawnActive(snow::ID_BULLET_BUBBLE, m_PrevX, m_PrevY, 0, 3.0f, static_cast<float>(10922 * k));
        }
        m_Dead = 1;
    }
};

// Creator rows: kind, facing, radius, half width and height, HP, reward, coins; harm,
// damage, platform, stomp damage, box for shots; carried magic.
constexpr snow::stSnowRow YUKIDAMA{.enemy = {187, 0, 52.0f, 52.0f, 52.0f, 9999.0f, 1, 0, 0, 0, 0, 1, 0, 0},
                                   .bounceAtEdges = 0,
                                   .alwaysActive = 1,
                                   .vanishStyle = 1,
                                   .deathSound = 2};
// Both icicle ids (229, 230) report kind 229.
constexpr snow::stSnowRow TURARA{.enemy = {229, 0, 5.0f, 13.0f, 29.0f, 1.0f, 1, 0, 1, 0, 0, 1, 1, 0}, .terminal = 0.0f};
constexpr snow::stSnowRow PUSH_KEDAMA_BIG{.enemy = {148, 0, 40.0f, 39.0f, 39.0f, 3.0f, 1, 4, 0, 0, 0, 1, 0, 0},
                                          .solidBlock = 1};
constexpr snow::stSnowRow DOSSUN_KEDAMA{.enemy = {149, 0, 38.0f, 40.0f, 40.0f, 100.0f, 1, 0, 1, 0, 0, 1, 0, 0},
                                        .springable = 0,
                                        .onGrid = 1};
constexpr snow::stSnowRow AWA_BIG{.enemy = {216, 0, 40.0f, 50.0f, 50.0f, 5.0f, 1, 0, 1, 1, 0, 1, 0, 0},
                                  .stayInMap = 0,
                                  .usesPlatforms = 0};

std::unique_ptr<cEnemyObjectBase> CreateYukidama() { return snow::Make<Yukidama>(YUKIDAMA); }
std::unique_ptr<cEnemyObjectBase> CreateTurara() { return snow::Make<Turara>(TURARA); }
std::unique_ptr<cEnemyObjectBase> CreatePushKedama_Big() { return snow::Make<PushKedama_Big>(PUSH_KEDAMA_BIG); }
std::unique_ptr<cEnemyObjectBase> CreateDossunKedama() { return snow::Make<DossunKedama>(DOSSUN_KEDAMA); }
std::unique_ptr<cEnemyObjectBase> CreateAwa_big() { return snow::Make<Awa_big>(AWA_BIG); }
