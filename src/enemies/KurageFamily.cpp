// The jellyfish: seven small walkers and six large ones that push the heroine away instead of
// hurting her.
#include <memory>

#include "enemies/EnemyKit.h"
#include "enemies/KurageBody.h"
#include "enemies/ObjectCreators.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"

using enemykit::stEnemyRow;

namespace {

constexpr unsigned MODE_0 = 1u << 0;
constexpr unsigned MODES_0_2 = (1u << 0) | (1u << 2);

// Small: box 20 x 20, radius 16, hurts by touch, a stomp damages it. Large: box 37 x 37,
// radius 35, harmless by touch, a stomp does not damage it.
constexpr stEnemyRow Small(int kind, float hp, int exp, int coins) {
    return {kind, 0, 16.0f, 20.0f, 20.0f, hp, exp, coins, 1, 1, 1, 1, 0, 0};
}
constexpr stEnemyRow Large(int kind, float hp, int exp, int coins, uint8_t stompable = 0) {
    return {kind, 0, 35.0f, 37.0f, 37.0f, hp, exp, coins, 0, 1, 1, stompable, 0, 0};
}

template <class T>
std::unique_ptr<T> Make(const stEnemyRow& row) {
    auto o = std::make_unique<T>();
    enemykit::ApplyRow(*o, row);
    return o;
}

// The discharge: walks (mode 0) and every 10 frames looks for the heroine within 141 px
// horizontally; then crackles for 150 frames without moving and cannot be stomped meanwhile.
// The next look comes 160 frames after the discharge. Mode 2 only walks; other modes hang
// still. The large one has no ledge turn and hurts only while discharging.
void Discharge(cEnemyObjectBase& o, bool large) {
    if (o.m_Mode == 2) {
        o.MoveGravity();
        return;
    }
    if (o.m_Mode != 0) return;
    if (o.m_State == 0) {
        o.m_Platform = 1;
        if (large) o.m_HurtsPlayer = 0;
        o.MoveGravity();
        if (!large) {
            // The placement value 13 doubles as the airborne counter.
            int& air = o.m_MapInt[4];
            if (!o.m_Landed) {
                ++air;
                if (air == 1 && o.m_ParamA >= 1.0f && o.IsLedgeAhead()) o.m_Vx = -o.m_Vx;
            } else {
                air = 0;
            }
        }
        if (o.m_Timer >= 10) {
            o.m_Timer = 0;
            if (o.DistanceToPlayerX() <= 141.0f) {
                o.m_State = 1;
                o.m_Timer = 0;
            }
        }
        return;
    }
    if (o.m_State != 1) return;
    o.m_Platform = 0;
    if (large) o.m_HurtsPlayer = 1;
    if (o.m_Timer % 3 == 0) {
        const int a56 = enemykit::RandomAngle();
        g_CharacterManager.CreateEffect(o.m_PrevX, o.m_PrevY, 56, 3.0f, a56, 0, 255, 0, 1.0f, 0.0f, 0);
        const int a52 = enemykit::RandomAngle();
        g_CharacterManager.CreateEffect(o.m_PrevX, o.m_PrevY, 52, 4.0f, a52, 0, 255, 0, 1.0f, 0.0f, 0);
    }
    if (o.m_Timer % 6 == 0) PlaySeThrottled(SE_ID_BIRIBIRI);
    if (o.m_Timer >= 150) {
        o.m_State = 0;
        o.m_Timer = -150;
    }
}

}  // namespace

class NormalKurage final : public cEnemyObjectBase {
public:
    void Move() override {
        kurage::PlainWalk(*this);
        // Without mode 1 it may walk out over the map's side edges.
        if (m_Mode == 1) m_StayInMap = 1;
    }
    void Draw() override {
        m_DrawOffsetY = 2.0f;
        kurage::Draw(*this, SPR_NORMAL_KURAGE, false);
    }
};

class NotFallKurage final : public cEnemyObjectBase {
public:
    int m_AirFrames = 0;
    void Move() override { kurage::WalkInModes(*this, MODES_0_2); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::LedgeTurn(*this, m_AirFrames);
    }
    void Draw() override { kurage::Draw(*this, SPR_NOT_FALL_KURAGE, false); }
};

class FallDistanceKurage final : public cEnemyObjectBase {
public:
    void Move() override { kurage::LedgeJump(*this); }
    void Draw() override { kurage::Draw(*this, SPR_FALL_DISTANCE_KURAGE, false); }
};

class JumpKurage final : public cEnemyObjectBase {
public:
    void Move() override { kurage::Hop(*this); }
    void Draw() override { kurage::Draw(*this, SPR_JUMP_KURAGE, false); }
};

class ToughKurage final : public cEnemyObjectBase {
public:
    void Move() override { kurage::WalkInModes(*this, MODE_0); }
    void Draw() override { kurage::Draw(*this, SPR_TOUGH_KURAGE, false); }
};

class BiribiriKurage final : public cEnemyObjectBase {
public:
    void Move() override { Discharge(*this, false); }
    void Draw() override { kurage::Draw(*this, SPR_BIRIBIRI_KURAGE, false); }
};

class DistanceKurage final : public cEnemyObjectBase {
public:
    // Hangs still until the heroine comes within sight horizontally, then walks for good,
    // turned toward her side.
    void Move() override {
        if (m_State == 0) {
            if (m_ParamA == 0.0f) m_ParamA = 200.0f;
            if (DistanceToPlayerX() <= m_ParamA) {
                m_State = 1;
                m_Timer = 0;
                // Kept: the placed speed is negated, not pointed at her, so a jellyfish placed
                // walking left turns away from a heroine on its left.
                if (IsPlayerLeft(0)) m_Vx = -m_Vx;
            }
            return;
        }
        MoveGravity();
    }
    void Draw() override { kurage::Draw(*this, SPR_DISTANCE_KURAGE, false); }
};

class NormalKurage_Big final : public cEnemyObjectBase {
public:
    void Move() override { kurage::PlainWalk(*this); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::Bounce(*this);
    }
    void Draw() override { kurage::Draw(*this, SPR_NORMAL_KURAGE, true); }
};

class NotFallKurage_Big final : public cEnemyObjectBase {
public:
    int m_AirFrames = 0;
    void Move() override { kurage::PlainWalk(*this); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::LedgeTurn(*this, m_AirFrames);
        kurage::Bounce(*this);
    }
    void Draw() override { kurage::Draw(*this, SPR_NOT_FALL_KURAGE, true); }
};

class DistanceKurage_Big final : public cEnemyObjectBase {
public:
    void Move() override { kurage::Hop(*this); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::Bounce(*this);
    }
    void Draw() override { kurage::Draw(*this, SPR_JUMP_KURAGE, true); }
};

class FallDistanceKurage_Big final : public cEnemyObjectBase {
public:
    void Move() override { kurage::LedgeJump(*this); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::Bounce(*this);
    }
    void Draw() override { kurage::Draw(*this, SPR_FALL_DISTANCE_KURAGE, true); }
};

class ToughKurage_Big final : public cEnemyObjectBase {
public:
    void Move() override { kurage::WalkInModes(*this, MODE_0); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::Bounce(*this);
    }
    void Draw() override { kurage::Draw(*this, SPR_TOUGH_KURAGE, true); }
};

class BiribiriKurage_Big final : public cEnemyObjectBase {
public:
    void Move() override { Discharge(*this, true); }
    void Hit() override {
        kurage::HitPhase(*this);
        kurage::Bounce(*this);
    }
    void Draw() override { kurage::Draw(*this, SPR_BIRIBIRI_KURAGE, true, 9.0f); }
};

// Both ids of the plain jellyfish (1, 44) report kind 1.
std::unique_ptr<cEnemyObjectBase> CreateNormalKurage() {
    auto o = Make<NormalKurage>(Small(1, 0.3f, 1, 1));
    o->m_StayInMap = 0;
    return o;
}
std::unique_ptr<cEnemyObjectBase> CreateNotFallKurage() { return Make<NotFallKurage>(Small(2, 0.3f, 1, 1)); }
std::unique_ptr<cEnemyObjectBase> CreateFallDistanceKurage() {
    return Make<FallDistanceKurage>(Small(3, 0.3f, 1, 1));
}
std::unique_ptr<cEnemyObjectBase> CreateJumpKurage() { return Make<JumpKurage>(Small(4, 0.3f, 1, 1)); }
std::unique_ptr<cEnemyObjectBase> CreateToughKurage() { return Make<ToughKurage>(Small(5, 5.0f, 3, 5)); }
std::unique_ptr<cEnemyObjectBase> CreateBiribiriKurage() { return Make<BiribiriKurage>(Small(6, 0.3f, 2, 1)); }
std::unique_ptr<cEnemyObjectBase> CreateDistanceKurage() { return Make<DistanceKurage>(Small(7, 0.3f, 1, 1)); }
std::unique_ptr<cEnemyObjectBase> CreateNormalKurage_Big() {
    return Make<NormalKurage_Big>(Large(108, 10.0f, 4, 9));
}
std::unique_ptr<cEnemyObjectBase> CreateNotFallKurage_Big() {
    return Make<NotFallKurage_Big>(Large(109, 10.0f, 4, 9));
}
std::unique_ptr<cEnemyObjectBase> CreateDistanceKurage_Big() {
    return Make<DistanceKurage_Big>(Large(110, 10.0f, 4, 9));
}
std::unique_ptr<cEnemyObjectBase> CreateFallDistanceKurage_Big() {
    return Make<FallDistanceKurage_Big>(Large(111, 10.0f, 4, 9));
}
std::unique_ptr<cEnemyObjectBase> CreateToughKurage_Big() {
    return Make<ToughKurage_Big>(Large(112, 20.0f, 7, 11, 1));
}
std::unique_ptr<cEnemyObjectBase> CreateBiribiriKurage_Big() {
    auto o = Make<BiribiriKurage_Big>(Large(113, 10.0f, 6, 9));
    o->m_CarriedMagic = MAGIC_SPARK;
    // Kept: only the carried kind is set, so a respawned one comes back without it.
    o->m_InitialMagic = 0;
    return o;
}
