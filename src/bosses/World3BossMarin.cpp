// Marin of the world-3 duo: her commands, the parasol that throws back what falls on her, the
// down rule both partners share, and her drawing.
#include "bosses/World3BossMarin.h"

#include <algorithm>

#include "bosses/Boss1WorldKit.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Angle.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::Cos;
using objmath::RandomMod;
using objmath::RandomUnit;
using objmath::Sin;

namespace {
constexpr int TYPE_WATER_BALL = 509;  // the kind both water sparks and Aqua's balls carry
// Draw priority passed with the dizzy stars.
constexpr uint16_t PRIORITY_STARS = 38767;

// Animation ids; bit 0 set = facing left.
constexpr int ID_WALK = 2, ID_FALL = 6, ID_RISE = 8, ID_BUBBLE = 10, ID_PARASOL = 12, ID_DOWN = 14;

// Flight directions (16-bit angles): up and right, up and left.
constexpr int FLY_RIGHT = 57152, FLY_LEFT = 41152;

enum eVoice : uint32_t {
    VOICE_DUO_FLIGHT = 1,
    VOICE_DOWN_PHASE0 = 2,
    VOICE_BUBBLE = 3,
    VOICE_JELLY = 5,
    VOICE_FLIGHT = 9,
    VOICE_DOWN_PHASE1 = 11,
    VOICE_SPRAY = 13,
    VOICE_RAIN = 14,
    VOICE_SPIKES = 18,
    VOICE_DOWN_PHASE2 = 20,
};

// RandomUnit converted to float for the coin spread and the spike speeds.
float Rf() { return static_cast<float>(RandomUnit()); }

// m_View[2] is read as the view's top: rain, jellyfish, spikes and the fallen-boss return all
// start a fixed distance above it.
float ViewTop() { return g_StageScene.m_View[2]; }

// A shot falling from above the view.
void RainShot(float x) { marinkit::Lob(x, ViewTop() - 30.0f, 0.4f, 16384.0f); }

void Effect(float x, float y, int kind, float value, int angle) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, 0, 255, 0, 1.0f, 0.0f, 0);
}
}  // namespace

// Walks the whole list and keeps the last match's x, so with several objects of a kind the later
// one wins; it returns 0 when none exists.
float duo::LastStageObjectX(int kind) {
    float x = 0.0f;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind) x = o->m_X;
    return x;
}

World3Boss_Marin::World3Boss_Marin() {
    m_Kind = duo::KIND_MARIN;
    // Odd facing ids mean facing left, so she starts facing left.
    m_Facing = 1;
    m_Angle = 0;
    m_Radius = 24.0f;
    m_HalfX = 30.0f;
    m_HalfH = 40.0f;
    m_Hp = m_MaxHp = 160.0f;
    m_IsBoss = 1;
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_Stompable = 0;
    m_AlwaysActive = 1;
    m_BounceAtEdges = 1;
    m_FixedBox = 1;
}

World3Boss_Marin::~World3Boss_Marin() = default;

std::unique_ptr<cEnemyObjectBase> CreateWorld3Boss_Marin() { return std::make_unique<World3Boss_Marin>(); }

// ---- what both partners share ----

void World3Boss_Marin::Command(int command) {
    // Callers that keep running after this finish the frame with timer 0 and state 0.
    m_Mode = command;
    m_State = 0;
    m_Timer = 0;
}

void World3Boss_Marin::ReturnIfFallen() {
    // Falling below the map puts her back at the arena's centre x, 50 px above the view's top.
    if (m_PrevY > static_cast<float>(g_MapHeightPx)) SetPosition(duo::ARENA_CENTRE_X, ViewTop() - 50.0f);
}

void World3Boss_Marin::KeepAboveBottomBand() {
    UpdateHitBox();
    // Inside the bottom band she is pushed up 12 px per frame; the hit box is refreshed again so
    // later tests see the new height.
    if (m_Y >= static_cast<float>(g_MapHeightPx) - duo::BOTTOM_BAND) {
        m_Y -= 12.0f;
        UpdateHitBox();
    }
}

void World3Boss_Marin::FallDown(int poseBase) {
    m_Vx = 0.0f;
    MoveFall();
    // The facing bit is kept, so she goes down facing the same side.
    m_Facing = (m_Facing & 1) + poseBase;
}

void World3Boss_Marin::TakeDownDamage(float damage, const stDownRule& rule) {
    // Damage lands only while she is not invincible and still has HP. The hit sound plays only if
    // she survives, so the blow that downs her is silent here.
    if (m_InvincibleFrames <= 0 && m_Hp > 0.0f) {
        Effect(m_PrevX, m_PrevY, 201, damage, 0);
        m_LastDamage = objmath::TruncToInt(damage);
        m_Hp -= damage;
        if (m_Hp > 0.0f) PlaySeStep(SE_ID_BOSSDAMAGE, 3);
    }
    // Any later hit on a downed partner comes through here too and only re-clamps HP and pose.
    if (m_Hp > 0.0f) return;
    // Coins and the voice come once per down: a down partner already shows the down pose.
    if (m_Facing != rule.poseBase && m_Facing != rule.poseBase + 1) {
        const float g = static_cast<float>(g_GravitySign);
        for (int i = 0; i < 10; ++i) {
            const float vx = Rf() * 2.0f - 1.0f;
            // Ten coins with x speed Rf() * 2 - 1, spawned 32 px from her centre toward the top
            // under normal gravity and toward the bottom when g_GravitySign is -1.
            g_CharacterManager.SpawnCoin(m_PrevX, m_PrevY - 32.0f * g, 0, vx, -6.0f);
        }
        const int phase = g_Boss ? g_Boss->m_Phase : 0;
        // The voice index is the controller's phase, defaulting to 0 with no boss set; phases
        // outside 0 to 2 give no voice, so the three-entry table is never overrun.
        if (phase >= 0 && phase <= 2) rule.voice(rule.phaseVoices[phase]);
    }
    m_Hp = 0.0f;
    m_Facing = (m_Facing & 1) + rule.poseBase;
}

void World3Boss_Marin::BounceSparks(int a) {
    const float px = m_PrevX, py = m_PrevY;
    // One kind-69 effect on her rim at angle a, plus seven kind-57 sparks 20 px further in, with
    // values 8 plus RandomMod(7) and angles within 4000 of a.
    Effect(px + Cos(a) * m_Radius, py + Sin(a) * m_Radius, 69, 0.0f, a + 32768);
    const float inner = m_Radius - 20.0f;
    for (int i = 0; i < 7; ++i) {
        const float value = static_cast<float>(RandomMod(7) + 8);
        const int angle = a - 4000 + RandomMod(8001);
        Effect(px + Cos(a) * inner, py + Sin(a) * inner, 57, value, angle);
    }
}

void World3Boss_Marin::DrawDizzyStars(int frame) {
    // Screen position: the camera is subtracted, and the stars sit 35 px above her centre.
    DrawSprite(SpriteSetAt(SPR_DOT_87), frame, m_PrevX - g_Camera.m_X, m_PrevY - 35.0f - g_Camera.m_Y,
               PRIORITY_STARS, 0, 0, 0.5f, 0.5f, 1.5f, 1.5f, stColor(0xff404040u), 1);
}

void World3Boss_Marin::SetAura(int frames, int cell, int angle, int alpha, float scale) {
    m_Aura.m_Frames = frames;
    m_Aura.m_Cell = cell;
    m_Aura.m_Angle = angle;
    m_Aura.m_Alpha = alpha;
    m_Aura.m_Scale = scale;
}

// Aura state set by SetAura is stepped and drawn here, once per Draw.
void World3Boss_Marin::DrawAura() { cBossBase::StepAndDrawAura(m_Aura, m_PrevX, m_PrevY, true); }

// ---- Marin's frame ----

void World3Boss_Marin::Aura() { SetAura(90, 4, 0, 150, 1.0f); }

void World3Boss_Marin::TakeDamage(float damage) {
    static constexpr stDownRule kRule{ID_DOWN, PlayMarinVoice, {VOICE_DOWN_PHASE0, VOICE_DOWN_PHASE1, VOICE_DOWN_PHASE2}};
    TakeDownDamage(damage, kRule);
}

void World3Boss_Marin::Move() {
    ReturnIfFallen();
    switch (m_Mode) {
    case 0: Free(); break;
    case 1: case 5: Flight(); break;
    case 2: LobRain(); break;
    case 3: BigBubbles(); break;
    case 4: JellyfishRain(); break;
    case 6: SpikeRain(); break;
    case 7: WalkAndBubbles(); break;
    case 8: DuoFlight(); break;
    case duo::COMMAND_DOWN: FallDown(ID_DOWN); break;
    default: break;
    }
    // Runs every frame in every mode, including down; Aqua's Move does not call it.
    ParasolBounce();
    KeepAboveBottomBand();
}

void World3Boss_Marin::Free() {
    // The flight starts from this very frame on: the rest of the frame runs with timer 0.
    if (m_Timer >= 30 && m_HitWall) Command(1);
    if (m_Timer == 1 || m_Timer % 120 == 0) {
        const bool right = RightOfHer();
        m_Vx = right ? -1.5f : 1.5f;
        m_Facing = right ? ID_WALK + 1 : ID_WALK;
    }
    // After 120 frames she picks an attack: at half HP or less the range shifts up by one,
    // dropping the flight (1) and adding the duo flight (8).
    if (m_Timer >= 120) {
        const int r = RandomMod(7);
        Command(m_Hp <= m_MaxHp * 0.5f ? 2 + r : 1 + r);
    }
    MoveGravity();
}

void World3Boss_Marin::Flight() {
    const bool spray = m_Mode == 5;
    if (m_Timer == 1) m_CarriedMagic = MAGIC_WIND;
    // State 0 runs for one frame: it clears motion and timers, then flies right from left of
    // centre and left otherwise.
    if (m_State == 0) {
        m_Vx = m_Vy = 0.0f;
        m_Timer = m_AnimTimer = 0;
        m_AnimFrame = 0;
        if (!spray) PlayMarinVoice(VOICE_FLIGHT);
        m_State = m_PrevX < duo::ARENA_CENTRE_X ? 1 : 2;
    }
    if (m_State == 1 || m_State == 2) {
        m_Facing = m_State == 1 ? ID_RISE : ID_RISE + 1;
        // Speed grows by 0.08 per frame up to just over 4, and she rises at 0.72 times it; x moves
        // along the cosine of m_ParamA.
        if (m_Vx <= 4.0f) m_Vx += 0.08f;
        m_Vy = -0.72f * m_Vx;
        m_ParamA = static_cast<float>(m_State == 1 ? FLY_RIGHT : FLY_LEFT);
    }
    // The spray variant restarts its timer on entering the fall, so its throws and water rise
    // count from there; the plain flight only sets state 4 again on each later frame.
    if (m_Timer >= 130) {
        m_State = 4;
        if (spray) {
            Aura();
            PlayMarinVoice(VOICE_SPRAY);
            m_Timer = m_AnimTimer = 0;
            m_AnimFrame = 0;
        }
    }
    if (m_State == 4) {
        m_Facing = (m_Facing & 1) + ID_FALL;
        m_Vx = std::max(0.0f, m_Vx - 0.1f);
        // Her horizontal speed decays to 0 while the fall speeds up by 0.06 per frame, to 3 px per
        // frame, or 3.5 in the spray.
        if (m_Vy <= (spray ? 3.5f : 3.0f)) m_Vy += 0.06f;
        if (m_Landed) {
            m_Vy = 0.0f;
            Command(0);
        }
        // The mode is read again because landing this same frame already switched her to free.
        if (spray && m_Mode == 5) {
            if (m_Timer > 20 && m_Timer % 7 == 0) {
                const int r = RandomMod(6001);
                marinkit::Lob(m_X, m_Y - 50.0f, 9.0f, static_cast<float>(46152 + r));
            }
            if (m_Timer >= 81 && m_Timer % 3 == 0) marinkit::RaiseWater();
        }
    }
    m_X += Cos(static_cast<int>(m_ParamA)) * m_Vx;
    m_Y += m_Vy;
}

void World3Boss_Marin::LobRain() {
    if (m_State != 0) return;
    if (m_Timer == 1) m_CarriedMagic = MAGIC_AQUA_PARASOL;
    if (m_Timer == 5) {
        m_Facing = ID_PARASOL + (RightOfHer() ? 1 : 0);
        Aura();
        PlayMarinVoice(VOICE_RAIN);
    }
    // Every 9 frames up to timer 180 a shot falls at her x plus RandomMod(1281) minus 640.
    if (m_Timer % 9 == 0 && m_Timer <= 180) {
        const int r = RandomMod(1281);
        RainShot(m_X + static_cast<float>(r) - 640.0f);
    }
    if (m_Timer >= 250) Command(0);
}

void World3Boss_Marin::BigBubbles() {
    if (m_HitWall) {
        Command(1);
        return;
    }
    if (m_Timer == 1) {
        Aura();
        m_CarriedMagic = MAGIC_AQUA_BUBBLE;
    }
    if (m_Timer == 10) {
        m_Facing = ID_BUBBLE + (RightOfHer() ? 1 : 0);
        Aura();
    }
    if (m_Timer == 30) PlayMarinVoice(VOICE_BUBBLE);
    if (m_Timer == 30 || m_Timer == 130 || m_Timer == 240) {
        PlaySeStep(SE_ID_PUNI, 6);
        // The bubble direction is fixed by her facing; only the left-facing bubble pose picks
        // 33768.
        const float direction = m_Facing == ID_BUBBLE + 1 ? 33768.0f : -1000.0f;
        marinkit::SpawnObject(marinkit::TYPE_AWA_BIG, m_X, m_Y - 20.0f, 2.0f, direction);
    }
    if (m_Timer > 280) Command(0);
}

void World3Boss_Marin::JellyfishRain() {
    if (m_Timer == 1) {
        Aura();
        m_CarriedMagic = MAGIC_ARROW;
    }
    if (m_Timer == 20) {
        PlayMarinVoice(VOICE_JELLY);
        m_Facing = ID_PARASOL + (RightOfHer() ? 1 : 0);
    }
    // Jellyfish every 50 frames until 350, within 50 px of her x; they drift at 0.1 when she faces
    // right and -0.1 when she faces left.
    if (m_Timer > 10 && m_Timer % 50 == 0) {
        PlaySeStep(SE_ID_PUNI, 6);
        const int r = RandomMod(101);
        const float speed = 0.1f - 0.2f * static_cast<float>(m_Facing & 1);
        g_CharacterManager.SpawnObject(marinkit::TYPE_NORMAL_KURAGE, m_X + static_cast<float>(r) - 50.0f,
                                       ViewTop() - 40.0f, 1, speed, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                       0.0f, 1.0f);
    }
    if (m_Timer > 350) Command(0);
}

void World3Boss_Marin::SpikeRain() {
    if (m_State != 0) return;
    if (m_Timer == 1) {
        Aura();
        m_CarriedMagic = MAGIC_AQUA_PARASOL;
    }
    if (m_Timer == 50) {
        PlayMarinVoice(VOICE_SPIKES);
        m_Facing = ID_PARASOL + (RightOfHer() ? 1 : 0);
    }
    // Every 50 frames one spike drops within 30 px of her x, with a random drift of 0.1 or -0.1.
    if (m_Timer % 50 == 0) {
        PlaySeStep(SE_ID_PUNI, 6);
        const int r = RandomMod(61);
        const int side = RandomMod(2);
        marinkit::SpawnObject(marinkit::TYPE_TOGE_MOVE, m_X + static_cast<float>(r) - 30.0f, ViewTop() - 40.0f,
                              side == 1 ? -0.1f : 0.1f, 800.0f);
    }
    if (m_Timer > 310) Command(0);
}

void World3Boss_Marin::WalkAndBubbles() {
    // Walking into a wall switches to the spray flight, not the plain one.
    if (m_HitWall) {
        Command(5);
        return;
    }
    MoveGravity();
    if (m_State == 0) {
        m_Vx = 2.0f;
        m_Facing = ID_WALK;
        // She walks right at 2 px per frame until 120 px short of the view's right edge or 180
        // frames, then stands.
        if (m_X > g_StageScene.m_View[1] - 120.0f || m_Timer > 180) SetState(1);
    } else {
        m_Vx = 0.0f;
    }
    if (m_Timer == 1) {
        Aura();
        SetTint(220, 220, 220);
        m_CarriedMagic = MAGIC_AQUA_BUBBLE;
    }
    if (m_Timer == 10) {
        m_Facing = ID_BUBBLE + 1;
        PlayMarinVoice(VOICE_BUBBLE);
    }
    // Four bubbles at angles 33768 plus RandomMod(8001).
    if (m_Timer == 30 || m_Timer == 90 || m_Timer == 150 || m_Timer == 210) {
        PlaySeStep(SE_ID_BUBBLE, 6);
        const int r = RandomMod(8001);
        marinkit::SpawnObject(marinkit::TYPE_AWA_BIG, m_X, m_Y - 20.0f, 2.0f, static_cast<float>(33768 + r));
    }
    if (m_Timer >= 250) Command(0);
}

void World3Boss_Marin::DuoFlight() {
    if (m_Timer == 1) m_CarriedMagic = MAGIC_AQUA_PARASOL;
    if (m_State == 0) {
        m_Vx = m_Vy = 0.0f;
        PlayMarinVoice(VOICE_DUO_FLIGHT);
        // The flight angle is 46152 plus RandomMod(6001), fixed for the whole flight; y follows
        // its sine and x its cosine.
        m_ParamA = static_cast<float>(46152 + RandomMod(6001));
        m_State = 2;
    }
    if (m_State == 2) {
        // She faces Aqua, taking the left rise when Aqua's last x is at or left of hers.
        m_Facing = duo::LastStageObjectX(duo::KIND_AQUA) <= m_PrevX ? ID_RISE + 1 : ID_RISE;
        if (m_Vx <= 3.0f) m_Vx += 0.04f;
        m_Vy = Sin(static_cast<int>(m_ParamA)) * m_Vx;
        // The fall's timer starts at 0 on this frame, so its first drop comes at once.
        if (m_Timer >= 80) SetState(4);
    }
    if (m_State == 4) {
        m_Facing = (m_Facing & 1) + ID_FALL;
        m_Vx = std::max(0.0f, m_Vx - 0.1f);
        if (m_Vy <= 3.0f) m_Vy += 0.06f;
        // Every 60 frames of the fall a spike drops within 30 px of her x and a rain shot within
        // 200 px. DuoFlight itself never calls Command, so this keeps going after landing until
        // her mode is changed elsewhere.
        if (m_Timer % 60 == 0) {
            PlaySeStep(SE_ID_PUNI, 6);
            const int r = RandomMod(61);
            const float speed = Rf() * 0.4f - 0.2f;
            marinkit::SpawnObject(marinkit::TYPE_TOGE_MOVE, m_X + static_cast<float>(r) - 30.0f, ViewTop() - 40.0f,
                                  speed, 800.0f);
            const int r2 = RandomMod(401);
            RainShot(m_X + static_cast<float>(r2) - 200.0f);
        }
        if (m_Landed) m_Vy = 0.0f;
    }
    m_X += Cos(static_cast<int>(m_ParamA)) * m_Vx;
    m_Y += m_Vy;
}

void World3Boss_Marin::ParasolBounce() {
    const float g = static_cast<float>(g_GravitySign);
    const float left = m_BoxLeft - 20.0f, right = m_BoxRight + 20.0f;
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *slot;
        // Only jellyfish, spikes and water-type objects are thrown back.
        if (o.m_Kind != marinkit::TYPE_NORMAL_KURAGE && o.m_Kind != marinkit::TYPE_TOGE_MOVE &&
            o.m_Kind != TYPE_WATER_BALL)
            continue;
        // Kept: vy is read without the gravity sign.
        if (!(o.m_Vy > 2.0f)) continue;
        // Horizontal test widened by 20 px on both sides of her box.
        if (!(o.m_BoxLeft < right && o.m_BoxRight > left)) continue;
        // Under normal gravity the object's bottom must reach within 30 px above her top while its
        // top stays at least 30 px above her bottom; under -1 the same zone is mirrored.
        const bool inZone = g > 0.0f ? o.m_BoxBottom >= m_BoxTop - 30.0f && o.m_BoxTop <= m_BoxBottom - 30.0f
                                     : o.m_BoxBottom <= m_BoxTop + 30.0f && o.m_BoxTop >= m_BoxBottom + 30.0f;
        if (!inZone) continue;
        o.m_Vy = -9.0f * g;
        // The sideways push grows with the offset: 45 px right of her centre adds 3 px per frame.
        o.m_Vx += (o.m_PrevX - m_PrevX) / 15.0f;
        PlaySeStep(SE_ID_BANE, 3);
        BounceSparks(GetAngleF(o.m_PrevX - m_PrevX, o.m_PrevY - m_PrevY));
        if (o.m_Kind == TYPE_WATER_BALL) o.SetState(1);
    }
}

// ---- drawing ----

void World3Boss_Marin::Draw() {
    DrawHpGauge();
    // Facing ids outside 0 to 15 draw as id 4. The pose table holds one entry per pair of ids, and
    // the offset is mirrored for left-facing ids.
    const int id = m_Facing >= 0 && m_Facing < 16 ? m_Facing : 4;
    const marinkit::stMarinPose& pose = marinkit::kMarinPoses[id / 2];
    m_DrawOffsetX = (id & 1) ? -pose.offsetX : pose.offsetX;
    m_DrawOffsetY = pose.offsetY;
    if (id < ID_DOWN) {
        // A pose with a negative set draws nothing. Frames advance every 8 draw ticks and wrap at
        // the pose's frame count.
        if (pose.set >= 0) {
            if (m_AnimTimer % 8 == 0) ++m_AnimFrame;
            if (m_AnimFrame >= pose.frames || m_AnimFrame < 0) m_AnimFrame = 0;
            DrawImage(pose.set);
        }
    } else {
        m_AnimFrame = 0;
        DrawImage(pose.set);
        // While down the body holds frame 0 and the stars cycle through frames 0 to 3, one step
        // every 8 ticks.
        if (m_AnimTimer % 8 == 0 && ++m_StarFrame >= 4) m_StarFrame = 0;
        DrawDizzyStars(m_StarFrame);
    }
    DrawAura();
}
