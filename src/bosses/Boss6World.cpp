// The last boss's life cycle: construction and tables, the entrance and opening talk, the frame
// with its stun and emptied bars, and the drawing.
#include "bosses/Boss6World.h"

#include <algorithm>
#include <cmath>

#include "bosses/BossOpening.h"
#include "bosses/ObjectCreators.h"
#include "core/SaveGlobal.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundPlayer.h"
#include "gimmicks/PickupKit.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace coela {

// Every source file of the boss resolves the heroine through this one call, which defers to
// pickupkit::Heroine, so all of them act on the same player record.
cPlayer& Heroine() { return pickupkit::Heroine(); }

// The unit random draw from objmath, narrowed to float for the position and speed arithmetic in
// the patterns.
float Rf() { return static_cast<float>(objmath::RandomUnit()); }

void Effect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep, float scale,
            float value2, int life) {
    // All eleven arguments go to the character manager unchanged; the defaults live only in the
    // header's declaration.
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

void Play(SoundPlayer::CSoundPlayer* player) {
    // A null player is skipped, so an unloaded sound costs nothing; the cast reaches Play through
    // the ISound base.
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

void Shot(float x, float y, int move, int look, float speed, float angle, float perFrame, float lifetime,
          int turnFrames, int keep) {
    // The turn frames go in as a float, and every shot made here gets strength 1.0.
    g_CharacterManager.SpawnEnemyBullet(x, y, move, look, speed, angle, perFrame, lifetime,
                                        static_cast<float>(turnFrames), keep, 1.0f);
}

}  // namespace coela

using coela::Heroine;

namespace {
// The pose id that Draw maps to pair 16: the stunned sprite set, frame 0 held, with the stars
// above her.
constexpr int ID_STUNNED = 16;
// Counted frames of Appear before the talk begins; only frames that pass Appear's checks are
// counted.
constexpr int ENTRANCE_FRAMES = 60;
constexpr int TALK_BEFORE = 19;
constexpr uint16_t PRIORITY_MARKS = 38767;
constexpr uint32_t MARK_COLOUR = 0xff404040u;

}  // namespace

// Starts invulnerable and bound to Appear; LoadParams sets the HP again from m_PhaseHp[0] once the
// text tables are loaded.
Boss_6World::Boss_6World() {
    m_Kind = 261;
    m_Radius = 33.0f;
    m_HalfX = 30.0f;
    m_HalfH = 34.0f;
    m_NameId = 3;
    m_Facing = 0;
    m_Angle = 0;
    const float phaseHp[4] = {200.0f, 250.0f, 300.0f, 400.0f};
    for (int i = 0; i < 4; ++i) m_PhaseHp[i] = phaseHp[i];
    m_Hp = m_MaxHp = 200.0f;
    std::fill(std::begin(m_PiyoriFrames), std::end(m_PiyoriFrames), 350);
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_SolidBlock = 0;
    m_Invulnerable = 1;
    // The decay delay and its base both start at 180.
    m_PiyoriDecayDelay = m_PiyoriDecayBase = 180;
    m_Terminal = 4.0f;
    m_Accel = 0.12f;
    BindAction(&Boss_6World::Appear);
}

std::unique_ptr<cBossBase> CreateBoss_6World() { return std::make_unique<Boss_6World>(); }

void Boss_6World::Hit() {
    // Contacts are cleared before the base class handles the hit.
    ClearContacts();
    cBossBase::Hit();
}

void Boss_6World::LoadParams() {
    LoadBossTables("txt/world06bossHP.txt", "txt/world06bossPiyori.txt");
    // In enjoy mode only m_Hp is scaled and m_MaxHp is left as it was; for example, a first bar of
    // 200 gives 160.
    if (g_EnjoyMode == 1) {
        m_Hp = m_PhaseHp[0] * 0.8f;
    } else {
        m_Hp = m_MaxHp = m_PhaseHp[0];
    }
    m_Stock = 4;
    m_DrawAngle = 0;
}

// Velocity, timer and state are reset even when no pattern gets bound, so a call out of range
// leaves the old action running from state 0.
void Boss_6World::SetAction(int group, int pattern) {
    m_Vx = m_Vy = 0.0f;
    m_Timer = 0;
    m_State = 0;
    m_LastPattern = pattern;
    // Group 2 accepts patterns up to 9 and the other groups up to 8; for example, (2, 9) binds and
    // (1, 9) does not.
    const int last = group == 2 ? 9 : 8;
    // Patterns 4-5 to 4-7 are the base's empty operations: bound, they do nothing.
    if (group >= 1 && group <= 4 && pattern >= 1 && pattern <= last) m_Action = PatternSlot(group, pattern);
}

// For example, with k = 2 and the heroine to the boss's left, the id is 3, which is the mirrored
// pose.
void Boss_6World::FaceHeroine(int k) { m_Facing = Heroine().m_PrevX < m_PrevX ? k + 1 : k; }

// ---- the frame ----

void Boss_6World::Update() {
    // Only pairs 2 and 10 in Draw set these offsets, so they are zeroed every frame before the
    // action runs.
    m_DrawOffsetX = m_DrawOffsetY = 0.0f;
    RunFrame();
    // The action sets the velocity first, and then it is applied, so a pattern's change moves her
    // on the same frame.
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
    // When the bar empties, the switch reads m_Phase after BreakPhase. Phases 1 to 4 bind their
    // phase change; any other value leaves the current action bound.
    if (m_Hp <= 0.0f) {
        g_Camera.StartShake(15, 14);
        DropHeart();
        BreakPhase();
        switch (m_Phase) {
        case 1: BindAction(&Boss_6World::PhaseChange1); break;
        case 2: BindAction(&Boss_6World::PhaseChange2); break;
        case 3: BindAction(&Boss_6World::PhaseChange3); break;
        case 4: BindAction(&Boss_6World::PhaseChange4); break;
        default: break;
        }
    }
}

void Boss_6World::OnStun(bool first) {
    // The voice plays only on the first stun; every stun takes the stunned pose with the mirror
    // bit kept.
    if (first) PlayCoelaVoice(4);
    Pose(ID_STUNNED);
}

void Boss_6World::OnStunEnd() {
    // Phase 3 has no hub: the stun has cleared state and timer, so the interrupted pattern of
    // group 4 starts again from its beginning.
    switch (m_Phase) {
    case 0: BindAction(&Boss_6World::Pattern1_1); break;
    case 1: BindAction(&Boss_6World::Pattern2_1); break;
    case 2: BindAction(&Boss_6World::Pattern3_1); break;
    default: break;
    }
}

// ---- the entrance and the opening talk ----

void Boss_6World::Appear() {
    cPlayer& her = Heroine();
    // Frames wait here without counting until the opening window is open and the heroine's y is
    // less than the boss's y plus 50.
    if (!bossopening::InAppearanceWindow(*this) || !(her.m_PrevY < m_PrevY + 50.0f)) return;
    ++m_Timer;
    m_Facing = 1;
    m_Invulnerable = 1;
    m_Vx = 0.0f;
    g_BossNoDamage = 1;
    her.m_Locked = 1;
    her.m_AnimState = 2;
    bossopening::StepHeldHeroine(her);
    // The tables load on the first counted frame, before any phase HP is set up at the end of the
    // entrance.
    if (m_Timer == 1) LoadParams();
    // On frame 60 the damage rate is set to 0.4, the invulnerability ends, and the talk opens
    // before StartFight is bound.
    if (m_Timer == ENTRANCE_FRAMES) {
        m_DamageRate = 0.4f;
        her.m_AnimState = 0;
        m_Timer = 0;
        m_Phase = 0;
        m_Vx = 0.0f;
        SetupPhaseHp(0);
        m_Invulnerable = 0;
        BeginTalk(BOSS_TALK, TALK_BEFORE);
        BindAction(&Boss_6World::StartFight);
    }
}

void Boss_6World::StartFight() {
    BeginFight();
    Heroine().m_Locked = 0;  // the stage's heroine, whichever record it runs
}

// ---- drawing ----

void Boss_6World::Draw() {
    // A new animation id restarts the timer, so every pose's frame stepping begins in step.
    if (m_Facing != m_DrawnId) {
        m_AnimTimer = 0;
        m_DrawnId = m_Facing;
    }
    if (m_BossState == BOSS_FIGHTING) DrawBossBar();

    const int id = m_Facing;
    // The low bit of the id is the mirror flag and the rest is the pose pair; for example, id 5
    // gives pair 4, mirrored.
    const int pair = id & ~1;
    const bool mirrored = (id & 1) != 0;
    // Each call advances m_AnimTimer and is true on multiples of n, so each case calls it at most
    // once per draw.
    const auto every = [&](int n) { return ++m_AnimTimer % n == 0; };
    int set = SPR_COELA_1;
    switch (pair) {
    case 2:
        set = SPR_COELA_2;
        m_DrawOffsetX = mirrored ? 15.0f : -15.0f;
        m_DrawOffsetY = -5.0f;
        if (every(8)) m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % 6);
        break;
    case 4:
        set = SPR_COELA_4;
        if (every(8)) m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % 4);
        break;
    case 6:
        set = SPR_COELA_3;
        if (every(8)) m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % 4);
        break;
    case 8:
        set = SPR_COELA_5;
        // After the first step the frame cycles 1, 2, 3, 1; frame 0 is shown only at the start of
        // the pose.
        if (every(6)) m_AnimFrame = static_cast<int16_t>(m_AnimFrame >= 3 ? 1 : m_AnimFrame + 1);
        break;
    case 10:
        set = SPR_COELA_6;
        m_DrawOffsetX = mirrored ? -12.0f : 12.0f;
        if (every(4)) {
            // The pose plays once up to frame 10, then m_Facing drops to the mirror bit alone; the
            // next draw sees a new id and restarts the timer.
            if (m_AnimFrame >= 10) {
                m_AnimFrame = 10;
                m_Facing = id & 1;
            } else {
                ++m_AnimFrame;
            }
        }
        break;
    case 12:
        set = SPR_COELA_8;
        if (every(8)) m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % 4);
        break;
    case 16: set = SPR_COELA_7; m_AnimFrame = 0; break;
    default:
        if (every(8)) m_AnimFrame = static_cast<int16_t>((m_AnimFrame + 1) % 12);
        break;
    }
    DrawImage(set);

    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    if (pair == 16) {
        // Pair 16 never calls every(), so the stars advance the timer themselves: one star frame
        // every 8 draws, over 4 frames, drawn 30 px above her.
        if (++m_AnimTimer % 8 == 0) m_StarFrame = (m_StarFrame + 1) % 4;
        DrawSprite(SpriteSetAt(SPR_DOT_87), m_StarFrame, m_PrevX - camX, m_PrevY - 30.0f - camY, PRIORITY_MARKS, 0, 0,
                   0.5f, 0.5f, 1.5f, 1.5f, stColor(MARK_COLOUR), 1);
    }
    DrawAura();

    if (m_BossState != BOSS_FIGHTING) return;
    const float* view = g_StageScene.m_View;
    // The marker shows only while the fight is on and her previous position lies more than 40 px
    // outside the view rectangle on any side.
    const bool outside = m_PrevX < view[0] - 40.0f || m_PrevX > view[1] + 40.0f || m_PrevY < view[2] - 40.0f ||
                         m_PrevY > view[3] + 40.0f;
    if (!outside) return;
    const float sx = std::clamp(m_PrevX - camX, 20.0f, 1260.0f);
    const float sy = std::clamp(m_PrevY - camY, 20.0f, 700.0f);
    // The marker is clamped to 20 to 1260 by 20 to 700 on screen; adding 32768 and masking to 16
    // bits turns the angle toward the player by half of that range.
    DrawSprite(SpriteSetAt(SPR_DOT_94), 0, sx, sy, PRIORITY_MARKS, (AngleToPlayer(0) + 32768) & 0xFFFF, 0, 0.5f, 0.5f,
               1.0f, 1.0f, stColor(MARK_COLOUR), 1);
}
