// The magic medal, which puts its kind into the heroine's active slot, and the dispenser that
// keeps medals of one kind in the stage.
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Pickups.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

using namespace pickupkit;

namespace {
constexpr uint16_t PRIORITY_MEDAL = 40267;
constexpr uint16_t PRIORITY_MEDAL_MAKER = 40269;
constexpr int ANGLE_UP = 49152;
// Frames before a medal can be taken: one she just released waits longer, so that it does not
// go straight back into her slot.
constexpr int TAKE_AFTER = 10;
constexpr int TAKE_DROPPED_AFTER = 40;
constexpr float ABOVE_HEAD = 70.0f;
// Where a dispenser puts its medal, above its own centre.
constexpr float MAKER_SPAWN_RISE = 65.0f;
constexpr int MAKER_KEEPS = 5;  // it adds one while it counts this many or fewer
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateMagicMedal() { return std::make_unique<MagicMedal>(); }
std::unique_ptr<cEnemyObjectBase> CreateMedalMaker() { return std::make_unique<MedalMaker>(); }

MagicMedal::MagicMedal() {
    m_Kind = OBJECT_MAGIC_MEDAL;
    m_HalfX = m_HalfH = 35.0f;
    m_Radius = 40.0f;
    m_Hp = m_MaxHp = 15.0f;
    m_Facing = 0;
    m_BounceAtEdges = 1;
    m_UsesPlatforms = 1;
}

void MagicMedal::Move() {
    if (m_State != 0 || Fixed()) return;
    if (m_Timer <= 1 && m_Vx != 0.0f) m_Vy = -8.0f * static_cast<float>(g_GravitySign);
    if (m_Vx > 0.0f) {
        m_Vx -= 0.1f;
    } else if (m_Vx < 0.0f) {
        m_Vx += 0.1f;
    }
    if (m_Vx >= -0.2f && m_Vx <= 0.2f) m_Vx = 0.0f;
    const float life = m_MapFloat[0];
    if (life > 0.0f) {
        if (static_cast<float>(m_Timer) > life) m_Dead = 1;
        // It blinks through its last 90 frames.
        m_Alpha = static_cast<float>(m_Timer + 90) > life && m_Timer % 3 == 0 ? 0 : 255;
    } else {
        m_Alpha = 255;
    }
    MoveGravity();
}

void MagicMedal::Hit() {
    // A time stop holds the activation pass's count, but not the medal's wait to be taken.
    if (g_FreezeFrames > 0 && m_Timer <= TAKE_DROPPED_AFTER) ++m_Timer;
    if (m_State == 1) {
        // The achievement's banner only for the first medal ever.
        UnlockAchievement(ACH_FIRST_MAGIC);
        m_Dead = 1;
        return;
    }
    if (!Fixed()) PushApart();
    if (PickUp()) return;
    CollideObjects();
}

void MagicMedal::PushApart() {
    auto& objects = g_CharacterManager.m_StageObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        if (&o == this || !o.m_Active || o.m_Kind != m_Kind) continue;
        if (!OverlapByGravity(BoxOf(*this), BoxOf(o))) continue;
        if (m_X == o.m_X) {
            o.m_X += 1.0f;
            m_X -= 1.0f;
        }
        m_X += m_PrevX > o.m_PrevX ? 4.0f : -4.0f;
    }
}

bool MagicMedal::PickUp() {
    cPlayer& p = Heroine();
    const int held = p.ActiveMagic();
    if (held == MAGIC_INVINCIBLE || held == MAGIC_TEA_TIME || p.m_Returning) return false;
    if (DistanceToPlayer(1) > static_cast<float>(p.m_HitRadius) + m_Radius) return false;
    if (m_Timer <= (m_MapFloat[0] == DROPPED_MEDAL_LIFE ? TAKE_DROPPED_AFTER : TAKE_AFTER)) return false;

    PlaySeThrottled(SE_ID_MAGICGET);
    m_State = 1;
    m_Timer = 0;
    // SetMagic plays the kind's pick-up voice for this much hit stop.
    g_HitStopFrames = 50;

    // The kind she held moves to the other slot; the other slot takes the active one's
    // cool-down even when the active slot was empty.
    const int s = p.m_ActiveSlot & 1;
    const int other = 1 - s;
    if (p.m_MagicKind[s] != MAGIC_NONE) p.m_MagicKind[other] = p.m_MagicKind[s];
    p.m_MagicKind[s] = m_Mode;
    p.m_MagicCooldown[other] = p.m_MagicCooldown[s];
    p.m_MagicCooldown[s] = objmath::TruncToInt(m_ParamB);
    p.EndAttack();
    p.SetMagic(m_Mode);

    p.m_SavedAnimState = p.m_AnimState;
    if (m_Mode == MAGIC_MINIMUM) {
        p.m_AnimState = POSE_SHRINK;
        p.m_Y += 15.0f;
        p.UpdateHitBox();
    } else {
        p.m_AnimState = POSE_MEDAL;
    }

    m_X = m_PrevX = p.m_PrevX;
    m_Y = m_PrevY = p.m_PrevY - ABOVE_HEAD;
    for (int i = 0; i < 16; ++i) {
        Effect(p.m_PrevX, p.m_PrevY, 100, 0.0f, RandomAngle(), 0, 30, 0, 0.9f);
        const int dx = Uniform(-20, 20);
        const int dy = Uniform(-20, 20);
        const float value = 6.0f + 6.0f * Fraction();
        const int angle = RandomAngle();
        Effect(p.m_PrevX + static_cast<float>(dx), p.m_PrevY + static_cast<float>(dy), 40, value, angle, 1);
    }
    Effect(p.m_PrevX, p.m_PrevY, 22);
    return true;
}

void MagicMedal::Draw() {
    if (m_State == 1) {
        const cPlayer& p = Heroine();
        m_X = m_PrevX = p.m_PrevX;
        m_Y = m_PrevY = p.m_PrevY - ABOVE_HEAD;
    }
    // Kinds beyond the sheet's 50 cells keep whatever source they had.
    if (m_Mode >= 0 && m_Mode < 50) {
        m_SrcRect[0] = static_cast<float>(86 * (m_Mode % 10));
        m_SrcRect[1] = static_cast<float>(86 * (m_Mode / 10));
        m_SrcRect[2] = m_SrcRect[3] = 86.0f;
    }
    ::DrawImage(SpriteSetAt(SPR_MAGIC), stDrawRect(m_SrcRect[0], m_SrcRect[1], m_SrcRect[2], m_SrcRect[3]),
                stDrawRect(m_PrevX - 43.0f - g_Camera.m_X, m_PrevY - m_HalfH - g_Camera.m_Y, 86.0f, 86.0f),
                PRIORITY_MEDAL, 0, 0.5f, 0.5f, stColor(m_Alpha, m_TintR, m_TintG, m_TintB), 0);
}

MedalMaker::MedalMaker() {
    m_Kind = 10;
    m_HalfX = 26.0f;
    m_HalfH = 28.0f;
    m_Radius = 26.0f;
    m_Hp = 999.0f;
}

int MedalMaker::CountMedals() const {
    const float spotX = m_PrevX, spotY = m_PrevY - MAKER_SPAWN_RISE;
    int count = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o.get() == this || o->m_Kind != OBJECT_MAGIC_MEDAL || o->m_Mode != m_Mode) continue;
        count += 1;
        if (o->m_PrevX == spotX && o->m_PrevY == spotY) count += 10;
    }
    return count;
}

void MedalMaker::Move() {
    if (m_State != 0) return;
    if (m_Timer < 60 || m_Timer % 60 != 0) return;
    if (CountMedals() > MAKER_KEEPS) return;
    // Fixed, active at once, no lifetime and no cool-down.
    g_CharacterManager.SpawnObject(OBJECT_MAGIC_MEDAL, m_PrevX, m_PrevY - MAKER_SPAWN_RISE, m_Mode, 0.0f, 0.0f, 0.0f,
                                   1, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    Effect(m_PrevX, m_BoxTop, 71, 0.0f, 0, 0, 0);
    m_Timer = -120;
}

void MedalMaker::Draw() {
    // The next medal comes 90 frames after her pick-up pose ends (at the next multiple of 60).
    if (Heroine().m_AnimState == POSE_MEDAL) m_Timer = -90;
    const float x = static_cast<float>(objmath::TruncToInt(m_PrevX - 31.0f - g_Camera.m_X));
    const float y = static_cast<float>(objmath::TruncToInt(m_PrevY - 14.0f - g_Camera.m_Y));
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(881.0f, 1.0f, 62.0f, 29.0f), stDrawRect(x, y, 62.0f, 29.0f),
                PRIORITY_MEDAL_MAKER, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
    if (m_AnimTimer % 20 == 0) {
        const int dx = Uniform(-30, 30);
        Effect(m_PrevX + static_cast<float>(dx), m_BoxTop + 15.0f, 59, 2.0f, ANGLE_UP, 0, 0);
    }
}
