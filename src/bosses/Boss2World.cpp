// Aqua: the walk-in and talk, the two phases of punches, stomps and dashes, the flood between
// them, the defeat, the closing talk and the clear.
#include "bosses/Boss2World.h"

#include <cmath>

#include "bosses/AquaKit.h"
#include "bosses/BossOpening.h"
#include "bosses/ObjectCreators.h"
#include "core/Wipe.h"
#include "enemies/EnemyKit.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::RandomMod;
using objmath::RandomUnit;
using aquakit::CrashBurst;
using aquakit::DashTrail;
using aquakit::LobFan;
using aquakit::ShockWaves;
using aquakit::StompBurst;

namespace {
// Objects of this kind are the arena's water; the flood lifts every live one.
constexpr int TYPE_WATER = 12;

// Animation ids; bit 0 set = facing left.
constexpr int ID_STAND = 0, ID_WALK = 2, ID_STOMP = 4, ID_JUMP = 6, ID_PUNCH = 8, ID_DASH = 10, ID_DIZZY = 12;

constexpr uint16_t PRIORITY_DIZZY_STARS = 38767;

// Enemy-shot move kinds and looks.
constexpr int SHOT_STRAIGHT = 1, SHOT_ACCELERATING = 7;
// Fist for the straight punches of phase 0, orb for every accelerating shot.
constexpr int LOOK_FIST = 47, LOOK_ORB = 48;

// Where the arena of world 2 lies: its centre, the pacing of the flood and the heights at
// which a jump that found no target comes down.
constexpr float ARENA_CENTRE_LEFT = 630.0f, ARENA_CENTRE_RIGHT = 650.0f;
// Pacing bounds for the flood. A jump that finds no target lands once her y exceeds a floor; the
// high floor (1140) ends that jump sooner than the low one.
constexpr float PACE_LEFT = 900.0f, PACE_RIGHT = 1000.0f;
constexpr float LOW_JUMP_FLOOR = 1240.0f, HIGH_JUMP_FLOOR = 1140.0f;

float Rf() { return static_cast<float>(RandomUnit()); }

// Defaults: alpha 255, no fade, scale 1, no extra values.
void Effect(float x, float y, int kind, float value, int angle, int intValue = 0, int alpha = 255,
            int alphaStep = 0, float scale = 1.0f, float value2 = 0.0f, int extra = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, extra);
}

// Accel and lifetime default to 0; the arguments after them are fixed.
void Shot(float x, float y, int move, int look, float speed, float angle, float accel = 0.0f,
          float lifetime = 0.0f) {
    g_CharacterManager.SpawnEnemyBullet(x, y, move, look, speed, angle, accel, lifetime, 0.0f, 0, 1.0f);
}

// A null player is skipped, so an unloaded sound stays silent.
void Play(SoundPlayer::CSoundPlayer* player) {
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// The heroine the stage runs: the installed one when it is a cPlayer, else g_Player.
cPlayer& Heroine() {
    // When the installed heroine is not a cPlayer, every read and write below goes to g_Player
    // instead.
    if (auto* p = dynamic_cast<cPlayer*>(&PlayerBase())) return *p;
    return g_Player;
}

bool SmallForm() {
    const cPlayer& p = Heroine();
    // The slot is checked to 0..1 before indexing; any other slot counts as normal size.
    return p.m_ActiveSlot >= 0 && p.m_ActiveSlot < 2 && p.m_MagicKind[p.m_ActiveSlot] == MAGIC_MINIMUM;
}
}  // namespace

// Values until LoadParams reads the tables: a first bar of 200 HP, harmless to touch, bound to
// Appear.
Boss_2World::Boss_2World() {
    m_Kind = 253;
    m_Radius = 33.0f;
    m_HalfX = 30.0f;
    m_HalfH = 34.0f;
    m_NameId = 1;
    m_Facing = 0;
    m_Angle = 0;
    const float phaseHp[4] = {200.0f, 250.0f, 300.0f, 400.0f};
    for (int i = 0; i < 4; ++i) m_PhaseHp[i] = phaseHp[i];
    m_Hp = m_MaxHp = 200.0f;
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_SolidBlock = 0;
    m_PiyoriDecayDelay = m_PiyoriDecayBase = 180;
    m_Terminal = 4.0f;
    m_StandsOnObjects = 0;
    BindAction(&Boss_2World::Appear);
}

std::unique_ptr<cBossBase> CreateBoss_2World() { return std::make_unique<Boss_2World>(); }

void Boss_2World::Move() {}

// Contacts are cleared before the base hit runs.
void Boss_2World::Hit() {
    ClearContacts();
    cBossBase::Hit();
}

void Boss_2World::LoadParams() {
    // The first bar's maximum comes from the loaded table's first entry, replacing the 200 from
    // the constructor.
    LoadBossTables("txt/world02bossHP.txt", "txt/world02bossPiyori.txt");
    m_MaxHp = m_PhaseHp[0];
    m_TrailWait = 0;
    m_Stock = 2;
    m_DrawAngle = 0;
    g_Camera.m_Locked = 1;
}

// Timer and state are reset even for an unknown group or pattern: SetAction(3, 1) keeps the
// current action and only restarts its timer.
void Boss_2World::SetAction(int group, int pattern) {
    m_Timer = 0;
    m_State = 0;
    if ((group == 1 || group == 2) && pattern >= 1 && pattern <= 7) m_Action = PatternSlot(group, pattern);
}

// ---- small pieces the patterns share ----

namespace {
// Her side of the boss, from both previous positions.
bool HerRight(const cEnemyObjectBase& b) { return Heroine().m_PrevX > b.m_PrevX; }
// At equal x both BossRight and HerRight are false, so choices made with one or the other pick
// opposite sides for a heroine straight above.
bool BossRight(const cEnemyObjectBase& b) { return b.m_PrevX > Heroine().m_PrevX; }

void Stop(cEnemyObjectBase& b) {
    b.m_Vx = 0.0f;
    b.m_Vy = 0.0f;
}
void Flash(cEnemyObjectBase& b) { b.SetTint(255, 255, 255); }
// Every aura in this fight uses the same settings.
void Aura(cBossBase& b) { b.SetAura(90, 8, 0, 150, 1.0f); }

// Facing right: the sheet's direction is 0, the other side 32768.
int ShotAngle(const cEnemyObjectBase& b) { return (b.m_Facing & 1) ? 32768 : 0; }

// Frame + 1 every `every` frames of the timer, up to `last`.
void StepFrame(cEnemyObjectBase& b, int every, int last) {
    // Example with every 5 and last 4: frame 2 becomes 3 at timer 5, 4 at timer 10, and then stays
    // 4.
    if (b.m_Timer % every == 0 && b.m_AnimFrame < last) ++b.m_AnimFrame;
}
void ToggleFrame(cEnemyObjectBase& b, int every) {
    // Flips between frames 0 and 1; any other frame becomes 0 on the first flip.
    if (b.m_Timer % every == 0) b.m_AnimFrame = static_cast<int16_t>(b.m_AnimFrame == 0 ? 1 : 0);
}

// Fifteen pairs, each an effect 153 and an effect 57 at the same point within 10 px of her, speed
// 5 to 19, angle within 4000 of direction.
void StraightPunchBurst(const cEnemyObjectBase& b, int direction) {
    for (int i = 0; i < 15; ++i) {
        const float x = b.m_X + Rf() * 20.0f - 10.0f;
        const float y = b.m_Y + static_cast<float>(RandomMod(21)) - 10.0f;
        const float v = Rf() * 14.0f + 5.0f;
        const int angle = direction + static_cast<int>(Rf() * 8000.0f) - 4000;
        Effect(x, y, 153, v, angle, 0);
        Effect(x, y, 57, v, angle, 4);
    }
}

void FistSpray(const cEnemyObjectBase& b) {
    // The spray starts 30 px ahead on her facing side, centred on the opposite direction (0 facing
    // left, 32768 facing right), spread 7000 either way, fading from alpha 220 by 5.
    const bool left = (b.m_Facing & 1) != 0;
    const float fx = b.m_X + (left ? -30.0f : 30.0f);
    const int away = left ? 0 : 32768;
    for (int i = 0; i < 15; ++i) {
        const float y = b.m_Y + static_cast<float>(RandomMod(41)) - 20.0f;
        const float v = Rf() * 14.0f + 5.0f;
        const int angle = away + static_cast<int>(Rf() * 14000.0f) - 7000;
        Effect(fx, y, 153, v, angle, 0, 220, -5, 1.0f, 0.0f, 50);
        Effect(fx, y, 57, v, angle, 4, 220, -5, 1.0f, 0.0f, 80);
    }
}
}  // namespace

// ---- the frame ----

void Boss_2World::Update() {
    // Draw offsets are cleared every frame before the action runs.
    m_DrawOffsetX = m_DrawOffsetY = 0.0f;
    RunFrame();
    // Velocity is applied here after the action, so patterns only set vx and vy; where MoveGravity
    // also steps her, she moves twice.
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
    // On an empty bar: shake, heart, BreakPhase, then the action chosen from m_Phase as BreakPhase
    // leaves it, 1 for the flood and 2 for the defeat; any other value keeps the action.
    if (m_Hp <= 0.0f) {
        g_Camera.StartShake(15, 14);
        DropHeart();
        BreakPhase();
        if (m_Phase == 1) BindAction(&Boss_2World::PhaseChange1);
        else if (m_Phase == 2) BindAction(&Boss_2World::PhaseChange2);
    }
}

// Keeps the side bit and switches to the dizzy pose 12/13.
void Boss_2World::OnStun(bool) { m_Facing = (m_Facing & 1) + ID_DIZZY; }

// Only phases 0 and 1 return to a hub; later phases keep the bound action.
void Boss_2World::OnStunEnd() {
    if (m_Phase == 0) BindAction(&Boss_2World::Pattern1_1);
    else if (m_Phase == 1) BindAction(&Boss_2World::Pattern2_1);
}

// ---- the walk-in and the talks ----

void Boss_2World::Appear() {
    // Nothing runs, not even the timer, until she is inside the appearance window.
    if (!bossopening::InAppearanceWindow(*this)) return;
    ++m_Timer;
    m_Facing = ID_STAND;
    m_Invulnerable = 1;
    g_BossNoDamage = 1;
    cPlayer& her = Heroine();
    her.m_Locked = 1;
    bossopening::StepHeldHeroine(her);
    // Small form uses poses 80 and 82 instead of 0 and 2.
    her.m_AnimState = SmallForm() ? 82 : 2;
    // The tables load on the first counted frame.
    if (m_Timer <= 1) LoadParams();
    // Kept: MoveGravity steps her and Update adds the velocity once more, so the walk-in
    // covers twice the distance of its speed.
    m_Vx = -3.0f;
    m_Facing = ID_WALK + 1;
    MoveGravity();
    // Frame 60 ends the walk-in: full first bar, damage rate 0.4, talk 4 begins and StartFight
    // waits behind it.
    if (m_Timer == 60) {
        m_DamageRate = 0.4f;
        Heroine().m_AnimState = SmallForm() ? 80 : 0;
        m_Timer = 0;
        m_Phase = 0;
        m_Facing = ID_STAND + 1;
        m_Vx = 0.0f;
        SetupPhaseHp(0);
        m_Hp = m_TrailHp = m_MaxHp;
        m_Invulnerable = 0;
        BeginTalk(BOSS_TALK, 4);
        BindAction(&Boss_2World::StartFight);
    }
}

void Boss_2World::StartFight() { BeginFight(); }

void Boss_2World::AfterFight() { AfterFightTalk(6, &Boss_2World::OnCleared); }

void Boss_2World::OnCleared() {
    // The no-damage achievement is posted on every clear without damage, not only the first.
    if (m_Timer <= 1) RecordClear(8, 10);
    // Dizzy pose, left-facing when she is right of the heroine, held every frame until the wipe.
    m_Facing = ID_DIZZY + (BossRight(*this) ? 1 : 0);
    Heroine().m_AnimState = Heroine().m_PrevAnimState = 105;
    // From frame 60: wipe 17, heroine voice 4, stage sent to the hub.
    if (m_Timer >= 60) {
        g_WipeManager.WipeSet(17);
        Heroine().PlayVoice(4);
        g_StageScene.m_State = STAGE_TO_HUB;
        g_StageScene.m_StateFrames = 0;
    }
}

// ---- phase 0 ----

void Boss_2World::Pattern1_1() {
    // Only state 0 does anything here; any other state idles the hub.
    if (m_State != 0) return;
    m_HurtsPlayer = 0;
    // Gravity is added by hand; Update applies the velocity.
    m_Vy += static_cast<float>(g_GravitySign) * m_Accel;
    // First frame: she faces the heroine and walks at 4 only when she is over 400 px away.
    // Example: heroine 500 px right gives vx 4; 300 px right, she stands.
    if (m_Timer == 1) {
        m_Facing = HerRight(*this) ? ID_STAND : ID_STAND + 1;
        m_Vx = 0.0f;
        const float dx = Heroine().m_PrevX - m_PrevX;
        if (dx > 400.0f) {
            m_Facing = ID_WALK;
            m_Vx = 4.0f;
        } else if (dx < -400.0f) {
            m_Facing = ID_WALK + 1;
            m_Vx = -4.0f;
        }
        AddDamageRate(0.05f);
    }
    // After frame 30, a gauge at two thirds of this phase's threshold picks pattern 2 or 6.
    if (m_PiyoriGauge >= m_PiyoriThreshold[PhaseRow()] / 1.5f && m_Timer > 30) {
        const int r = RandomMod(2);
        SetAction(1, r == 0 ? 2 : 6);
    }
    if (m_Timer >= 60) {
        // SetAction zeroes m_Timer, so the repeated test passes only when the line above did not
        // fire; at exactly 200 px the far choice (3 or 4) wins over the near one (5 or 6).
        if (DistanceToPlayerX() >= 200.0f) SetAction(1, 3 + RandomMod(2));
        if (m_Timer >= 60 && DistanceToPlayerX() <= 200.0f) SetAction(1, 5 + RandomMod(2));
    }
    // The walk pose follows vx; with vx 0 the stand pose from frame 1 stays.
    if (m_Vx < 0.0f) m_Facing = ID_WALK + 1;
    else if (m_Vx > 0.0f) m_Facing = ID_WALK;
}

void Boss_2World::Pattern1_2() {
    switch (m_State) {
    case 0:
        // First frame: a rush at 6 toward her, applied by Update until the stop on frame 30, 174
        // px in all.
        if (m_Timer == 1) {
            AddDamageRate(0.05f);
            m_CarriedMagic = 4;
            Flash(*this);
            Stop(*this);
            const bool right = HerRight(*this);
            m_Vx = right ? 6.0f : -6.0f;
            m_Facing = right ? ID_WALK : ID_WALK + 1;
        }
        if (m_Timer == 30) {
            SetState(1);
            Stop(*this);
        }
        break;
    case 1:
        if (m_Timer == 10) {
            Flash(*this);
            m_AnimFrame = 1;
            m_Facing = HerRight(*this) ? ID_PUNCH : ID_PUNCH + 1;
        }
        if (m_Timer == 30) {
            SetState(2);
            m_UserInt[0] = 0;
            m_Facing = HerRight(*this) ? ID_PUNCH : ID_PUNCH + 1;
        }
        break;
    case 2:
        // The pose steps every 3 frames; reaching frame 5 fires one fist and frame 6 wraps to 0,
        // so punches come 18 frames apart, voice 7 for the first two and 4 for the third.
        if (m_Timer % 3 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                PlayAquaVoice(m_UserInt[0] < 2 ? 7 : 4);
                Play(g_Se_aqua_punch);
                const bool right = m_Facing == ID_PUNCH;
                const int angle = right ? 0 : 32768;
                // Kept: the shot starts 30 px below her centre facing right and 30 px above it
                // facing left, not beside her fist.
                Shot(m_X, m_Y + (right ? 30.0f : -30.0f), SHOT_STRAIGHT, LOOK_FIST, 7.0f, static_cast<float>(angle),
                     0.0f, 120.0f);
                StraightPunchBurst(*this, angle);
                ++m_UserInt[0];
            }
            if (m_AnimFrame >= 6) m_AnimFrame = 0;
        }
        // Three punches end the pattern; state 3 falls to the default case, which returns to the
        // hub.
        if (m_UserInt[0] >= 3) SetState(3);
        break;
    default:
        SetAction(1, 1);
        break;
    }
}

struct Boss_2World::stStomp {
    int magic;
    bool away;           // the jump goes away from her
    int lateFrom;        // from this timer a jump that found no target comes down ...
    float lateY;         // ... once below this height
    bool lateVoice;      // with voice 7
    int shake, shakeFrames;
    float wave;          // the shock waves' speed
    int fan;             // lobs thrown at the landing
    int landFrames;      // frames of the landing pose
    int riseFrames;      // frames of the rise before the next pattern
    int nextGroup, nextPattern;
};

void Boss_2World::JumpStomp(const stStomp& s) {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Aura(*this);
            m_CarriedMagic = s.magic;
            // away flips the side: heroine to her right with away true gives a jump left at 6.
            const bool right = HerRight(*this) != s.away;
            m_Facing = right ? ID_JUMP : ID_JUMP + 1;
            m_Vx = right ? 6.0f : -6.0f;
            // A jump at vy -13 under 0.2 a frame of gravity in state 1.
            m_Vy = -13.0f;
            PlayAquaVoice(1);
            SetState(1);
        }
        break;
    case 1: {
        m_Vy += 0.2f;
        // Within 23 px of her x the stomp starts with the balloon and voice 12; otherwise it
        // starts after lateFrom frames once below lateY, voiced only when lateVoice.
        const bool over = DistanceToPlayerX() <= 23.0f;
        const bool late = m_Timer >= s.lateFrom && m_Y > s.lateY;
        if (over || late) {
            Stop(*this);
            SetState(2);
            if (over) {
                StartBalloon(1);
                PlayAquaVoice(12);
            } else if (s.lateVoice) {
                PlayAquaVoice(7);
            }
            m_Facing = ID_STOMP + (m_Facing & 1);
        }
        break;
    }
    case 2:
        // She hovers with a two-frame flutter for 40 frames, then falls 3 faster each frame up to
        // 15, hurting on contact until she lands.
        ToggleFrame(*this, 5);
        if (m_Timer >= 40) {
            m_Vy += 3.0f;
            if (m_Vy > 15.0f) m_Vy = 15.0f;
            m_HurtsPlayer = 1;
            if (m_Landed) {
                Stop(*this);
                SetState(3);
            }
        }
        break;
    case 3:
        StepFrame(*this, 5, 4);
        // Landing frame: shake, waves at the given speed, an optional fan of lobs at speed 5 and a
        // burst; contact damage ends.
        if (m_Timer == 1) {
            m_HurtsPlayer = 0;
            g_Camera.StartShake(s.shake, s.shakeFrames);
            Play(g_Se_aqua_groundpunch);
            ShockWaves(*this, s.wave);
            if (s.fan > 0) LobFan(*this, s.fan, 5.0f);
            StompBurst(*this, 20);
        }
        // The landing pose lasts landFrames; the rise then steps frames 4 to 6 every 5 frames and
        // hands over after riseFrames.
        if (m_Timer == s.landFrames) {
            SetState(4);
            m_AnimFrame = 4;
        }
        break;
    default:
        StepFrame(*this, 5, 6);
        if (m_Timer == s.riseFrames) SetAction(s.nextGroup, s.nextPattern);
        break;
    }
}

// Toward her, late from frame 50 below 1240 with voice, shake 8 for 12, waves at 7, no lobs, 70
// landing and 14 rise frames, back to the hub.
void Boss_2World::Pattern1_3() { JumpStomp({12, false, 50, LOW_JUMP_FLOOR, true, 8, 12, 7.0f, 0, 70, 14, 1, 1}); }

void Boss_2World::Pattern1_6() {
    // Away from her, late from frame 80 below 1140, shake 15 for 8, slow waves at 2, 120 landing
    // and 44 rise frames, then the dash (1, 4).
    JumpStomp({31, true, 80, HIGH_JUMP_FLOOR, true, 15, 8, 2.0f, 0, 120, 44, 1, 4});
}

bool Boss_2World::DashRun(float speed, bool wideTrail, float wallGap, bool crashPose) {
    // The speed follows the facing side; pose frames 3 and 4 alternate every 5 frames.
    m_Vx = (m_Facing & 1) ? -speed : speed;
    DashTrail(*this, wideTrail);
    if (m_Timer % 5 == 0) m_AnimFrame = static_cast<int16_t>(m_AnimFrame == 3 ? 4 : 3);
    // No wall test in the run's first 10 frames.
    if (m_Timer < 10) return false;
    if (m_BoxLeft < 0.0f) {
        if (crashPose) m_Facing = ID_DIZZY + 1;
        m_X = m_BoxLeft + wallGap + m_HalfX;
    } else if (m_BoxRight > static_cast<float>(g_MapWidthPx)) {
        if (crashPose) m_Facing = ID_DIZZY;
        // Right wall: her box ends wallGap inside the map. Example: map 2000, gap 10, half-width
        // 30 gives x 1960.
        m_X = static_cast<float>(g_MapWidthPx) - wallGap - m_HalfX;
    } else {
        return false;
    }
    // True only on a wall hit, with the crash sound.
    Play(g_Se_aqua_groundpunch);
    return true;
}

void Boss_2World::Pattern1_4() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Stop(*this);
            Aura(*this);
            Flash(*this);
            m_CarriedMagic = 6;
            m_Facing = HerRight(*this) ? ID_DASH : ID_DASH + 1;
            m_AnimFrame = 0;
        }
        // Wind-up of 40 frames, pose frame 1 from frame 8.
        if (m_Timer >= 8) m_AnimFrame = 1;
        if (m_Timer >= 40) {
            PlayAquaVoice(0);
            Play(g_Se_aqua_dash);
            SetState(1);
            m_HurtsPlayer = 1;
        }
        break;
    case 1:
        if (DashRun(8.0f, false, 10.0f, true)) SetState(2);
        break;
    default:
        if (m_Timer <= 1) {
            // The crash adds 0.4 to the damage rate for 180 frames and takes it off before
            // returning.
            AddDamageRate(0.4f);
            g_Camera.StartShake(8, 12);
            Stop(*this);
            CrashBurst(*this);
        }
        if (m_Timer == 15) PlayAquaVoice(13);
        m_HurtsPlayer = 0;
        if (m_Timer > 179) {
            AddDamageRate(-0.4f);
            SetAction(1, 1);
        }
        break;
    }
}

void Boss_2World::Pattern1_5() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            AddDamageRate(0.05f);
            m_CarriedMagic = 4;
            Flash(*this);
            Stop(*this);
            m_Facing = HerRight(*this) ? ID_PUNCH : ID_PUNCH + 1;
            m_AnimFrame = 0;
        }
        if (m_Timer >= 8) m_AnimFrame = 1;
        if (m_Timer == 40) {
            SetState(1);
            m_UserInt[0] = 0;
        }
        break;
    case 1:
        if (m_Timer % 5 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                Play(g_Se_aqua_punch);
                PlayAquaVoice(7);
                const bool left = (m_Facing & 1) != 0;
                // One fist, 30 px ahead on the facing side, life 120; the pattern ends once it has
                // flown.
                Shot(m_X + (left ? -30.0f : 30.0f), m_Y, SHOT_STRAIGHT, LOOK_FIST, 7.0f,
                     static_cast<float>(ShotAngle(*this)), 0.0f, 120.0f);
                FistSpray(*this);
                ++m_UserInt[0];
            }
            if (m_AnimFrame >= 6) m_AnimFrame = 0;
        }
        if (m_UserInt[0] >= 1) SetState(2);
        break;
    default:
        SetAction(1, 1);
        break;
    }
}

// ---- the flood ----

void Boss_2World::PhaseChange1() {
    // Update applies this, so she sinks 2 px a frame through the whole change.
    m_Vy = 2.0f;
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    if (m_Timer <= 1) {
        PlayAquaVoice(18);
        SetupPhaseHp(1);
        m_Facing = ID_DIZZY + (BossRight(*this) ? 1 : 0);
    }
    if (m_Timer >= 20) {
        // From frame 20 every live, active water rises 7 px a frame, with no limit.
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == TYPE_WATER && o->m_Active && !o->m_Dead) o->m_Y -= 7.0f;
    }
    if (m_Timer >= 60) {
        // From frame 60 one HP a frame comes back, capped, with the trail following.
        m_Hp += 1.0f;
        if (m_Hp > m_MaxHp) m_Hp = m_MaxHp;
        m_TrailHp = m_Hp;
    }
    if (m_Timer >= 80) {
        // Paces between 900 and 1000 at 3; until a bound is first crossed vx keeps its old value.
        if (m_X >= PACE_RIGHT) m_Vx = -3.0f;
        else if (m_X <= PACE_LEFT) m_Vx = 3.0f;
        if (m_Vx < 0.0f) m_Facing = ID_WALK + 1;
        else if (m_Vx > 0.0f) m_Facing = ID_WALK;
    }
    // Past frame 150: damage rate 0.4, vulnerable again, phase 1's hub.
    if (m_Timer > 150) {
        m_DamageRate = 0.4f;
        m_Angle = 0;
        m_Invulnerable = 0;
        m_ParamA = 32768.0f;
        BindAction(&Boss_2World::Pattern2_1);
    }
}

// ---- phase 1 ----

void Boss_2World::Pattern2_1() {
    m_Vy += static_cast<float>(g_GravitySign) * m_Accel;
    if (m_State == 0) {
        m_HurtsPlayer = 0;
        if (m_Timer == 1) {
            const bool right = HerRight(*this);
            m_Vx = right ? 4.0f : -4.0f;
            m_Facing = right ? ID_WALK : ID_WALK + 1;
            AddDamageRate(0.05f);
        }
        // The stun choice (2 or 4) is skipped at 20 HP or less, which leaves the finale to the
        // next check.
        if (m_Hp > 20.0f && m_PiyoriGauge >= m_PiyoriThreshold[PhaseRow()] / 1.5f && m_Timer > 30) {
            const int r = RandomMod(2);
            SetAction(2, r == 0 ? 2 : 4);
        }
        // The finale (pattern 7) once HP is 20 or less after frame 30.
        if (m_Timer >= 30 && m_Hp <= 20.0f) SetAction(2, 7);
        if (m_Timer >= 60) {
            // Far: 2, 3 or 4; near: 5 or 6. As in phase 0, SetAction's timer reset keeps only one
            // choice.
            if (DistanceToPlayerX() >= 200.0f) SetAction(2, 2 + RandomMod(3));
            if (m_Timer >= 60 && DistanceToPlayerX() <= 200.0f) SetAction(2, 5 + RandomMod(2));
        }
        if (m_Vx < 0.0f) m_Facing = ID_WALK + 1;
        else if (m_Vx > 0.0f) m_Facing = ID_WALK;
    }
    // Set every frame after the state block: walk pose on the ground, stomp pose in the air,
    // left-facing when vx < 0, so the block's own facing never shows.
    const int side = m_Vx < 0.0f ? 1 : 0;
    m_Facing = (m_Landed ? ID_WALK : ID_STOMP) + side;
}

void Boss_2World::Pattern2_2() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Aura(*this);
            m_CarriedMagic = 18;
            const bool right = HerRight(*this);
            // She leaps away from the heroine at 6 with vy -11.
            m_Facing = right ? ID_JUMP + 1 : ID_JUMP;
            m_Vx = right ? -6.0f : 6.0f;
            m_Vy = -11.0f;
            PlayAquaVoice(6);
            SetState(1);
        }
        break;
    case 1:
        m_Vy += 0.2f;
        // After frame 50, once below 1240, she stops in the air and starts throwing.
        if (m_Timer >= 50 && m_Y > LOW_JUMP_FLOOR) {
            Stop(*this);
            m_UserInt[0] = 0;
            SetState(2);
            m_Facing = ID_PUNCH + (HerRight(*this) ? 1 : 0);
        }
        break;
    case 2:
        // One orb aimed at the heroine each time the pose frame reaches 5; eight end the volley.
        if (m_Timer % 5 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                if (m_UserInt[0] == 0) PlayAquaVoice(11);
                Play(g_Se_aqua_punch);
                Shot(m_X, m_Y, SHOT_ACCELERATING, LOOK_ORB, 1.0f, static_cast<float>(AngleToPlayer(0)), 0.02f,
                     600.0f);
                ++m_UserInt[0];
            }
            if (m_AnimFrame >= 6) m_AnimFrame = 0;
        }
        if (m_UserInt[0] >= 8) SetState(3);
        break;
    default:
        // She falls at up to 10; once landed she stands and returns to the hub at frame 180 of
        // this state.
        m_Vy += 0.2f;
        if (m_Vy > 10.0f) m_Vy = 10.0f;
        if (m_Timer <= 1) m_Facing = ID_JUMP + (HerRight(*this) ? 1 : 0);
        if (m_Landed) {
            m_Facing = HerRight(*this) ? ID_STAND + 1 : ID_STAND;
            if (m_Timer >= 180) SetAction(2, 1);
        }
        break;
    }
}

struct Boss_2World::stPunches {
    int magic;
    bool aimed;  // the shots fly at her and she turns to her every frame
    float speed, accel;
    float lifetime;
    int voices[3];
    int wait;         // frames between punches
    int nextPattern;  // after the third punch
};

void Boss_2World::Punches(const stPunches& p) {
    switch (m_State) {
    case 0:
        // Stops and arms the magic on frame 1; frame 20 flashes and sets the punch pose.
        if (m_Timer == 1) {
            Aura(*this);
            m_CarriedMagic = p.magic;
            m_UserInt[0] = 0;
            Stop(*this);
        }
        if (m_Timer == 20) {
            Flash(*this);
            // Unaimed punches take the side toward her on frame 20 and keep it.
            if (p.aimed) m_Facing = HerRight(*this) ? ID_PUNCH : ID_PUNCH + 1;
            else m_Facing = ID_PUNCH + (BossRight(*this) ? 1 : 0);
            SetState(1);
        }
        break;
    case 1:
        // Aimed punches turn to her every frame.
        if (p.aimed) m_Facing = HerRight(*this) ? ID_PUNCH : ID_PUNCH + 1;
        if (m_Timer == 8) m_AnimFrame = 1;
        // From frame 31 the pose steps every 6 frames; frame 5 fires, frame 6 ends the punch.
        if (m_Timer > 30 && m_Timer % 6 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                // The voice index is clamped to 2.
                PlayAquaVoice(p.voices[m_UserInt[0] < 3 ? m_UserInt[0] : 2]);
                Play(g_Se_aqua_punch);
                const int angle = p.aimed ? AngleToPlayer(0) : ShotAngle(*this);
                Shot(m_X, m_Y, SHOT_ACCELERATING, LOOK_ORB, p.speed, static_cast<float>(angle), p.accel,
                     p.lifetime);
                FistSpray(*this);
                ++m_UserInt[0];
            }
            if (m_AnimFrame >= 6) SetState(2);
        }
        break;
    default:
        // At 20 HP or less she returns to the hub at once; otherwise after wait frames comes the
        // next punch, or after the third the next pattern.
        if (m_Hp <= 20.0f) SetAction(2, 1);
        else if (m_UserInt[0] >= 3 && m_Timer >= p.wait) SetAction(2, p.nextPattern);
        else if (m_Timer >= p.wait) SetState(1);
        break;
    }
}

// Fixed direction, speed 7, accel 0.04, life 600, voices 7, 7, 9, 60-frame waits, then the stomp
// (pattern 4).
void Boss_2World::Pattern2_3() { Punches({18, false, 7.0f, 0.04f, 600.0f, {7, 7, 9}, 60, 4}); }

// Stomp toward her with a 16-lob fan, no late voice, 130 landing frames, back to the hub.
void Boss_2World::Pattern2_4() { JumpStomp({12, false, 50, LOW_JUMP_FLOOR, false, 8, 10, 7.0f, 16, 130, 14, 2, 1}); }

// Aimed, speed 1.5, accel 0.01, life 1800, voices 7, 7, 2, 50-frame waits, then the double dash
// (pattern 6).
void Boss_2World::Pattern2_5() { Punches({4, true, 1.5f, 0.01f, 1800.0f, {7, 7, 2}, 50, 6}); }

void Boss_2World::Pattern2_6() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Aura(*this);
            Flash(*this);
            m_CarriedMagic = 6;
            m_Facing = HerRight(*this) ? ID_DASH : ID_DASH + 1;
            m_AnimFrame = 0;
            Stop(*this);
        }
        if (m_Timer == 8) m_AnimFrame = 1;
        // A shorter wind-up than phase 0: the run starts on frame 20.
        if (m_Timer > 19) {
            PlayAquaVoice(0);
            Play(g_Se_aqua_dash);
            SetState(1);
            m_HurtsPlayer = 1;
        }
        break;
    case 1:
        // First run at 8, wide trail, 5-px wall gap, no crash pose.
        if (DashRun(8.0f, true, 5.0f, false)) SetState(2);
        break;
    case 2:
        if (m_Timer <= 1) {
            PlayAquaVoice(15);
            m_HurtsPlayer = 0;
            Stop(*this);
            g_Camera.StartShake(8, 12);
            CrashBurst(*this);
        }
        // After 60 frames at the wall she turns and runs back at 10, hurting on contact and
        // showing the crash pose at the other wall.
        if (m_Timer > 59) {
            Play(g_Se_aqua_dash);
            m_Facing = m_Facing == ID_DASH ? ID_DASH + 1 : ID_DASH;
            PlayAquaVoice(0);
            SetState(3);
        }
        break;
    case 3:
        m_HurtsPlayer = 1;
        if (DashRun(10.0f, true, 5.0f, true)) SetState(4);
        break;
    default:
        if (m_Timer <= 1) {
            // The same 180-frame, +0.4 window as phase 0's crash.
            AddDamageRate(0.4f);
            PlayAquaVoice(13);
            m_HurtsPlayer = 0;
            Stop(*this);
            Play(g_Se_aqua_groundpunch);
            g_Camera.StartShake(8, 12);
            CrashBurst(*this);
        }
        if (m_Timer > 179) {
            AddDamageRate(-0.4f);
            SetAction(2, 1);
        }
        break;
    }
}

void Boss_2World::Pattern2_7() {
    switch (m_State) {
    case 0:
        // She walks at 6 into 630–650, then stands with her side bit kept.
        if (m_X < ARENA_CENTRE_LEFT) {
            m_Facing = ID_WALK;
            m_Vx = 6.0f;
        } else if (m_X > ARENA_CENTRE_RIGHT) {
            m_Facing = ID_WALK + 1;
            m_Vx = -6.0f;
        } else {
            m_Facing &= 1;
            m_AnimFrame = 0;
            SetState(1);
        }
        break;
    case 1:
        if (m_Timer == 1) {
            Stop(*this);
            // A jump at vy -11 under 0.2 a frame; by frame 55 the gravity has used up the -11, so
            // she hangs at the top.
            m_Vy = -11.0f;
            Effect(m_X, m_Y, 141, 0.0f, 0, 2);
        }
        m_Vy += 0.2f;
        if (m_Timer >= 55) {
            m_Vy = 0.0f;
            m_UserInt[0] = 0;
            SetState(2);
            m_Facing = ID_PUNCH + (HerRight(*this) ? 1 : 0);
        }
        break;
    case 2:
        // Each volley is two orbs at her, speeds 1 and 5; resetting m_Timer makes the next one
        // step from frame 20 again, so volleys come 40 frames apart, six in all.
        if (m_Timer >= 20 && m_Timer % 5 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                m_AnimFrame = 0;
                if (m_UserInt[0] == 0) PlayAquaVoice(3);
                Play(g_Se_aqua_punch);
                const float angle = static_cast<float>(AngleToPlayer(0));
                Shot(m_X, m_Y, SHOT_ACCELERATING, LOOK_ORB, 1.0f, angle, 0.005f, 1800.0f);
                Shot(m_X, m_Y, SHOT_ACCELERATING, LOOK_ORB, 5.0f, angle, 0.005f, 1800.0f);
                ++m_UserInt[0];
                m_Timer = 0;
            }
        }
        if (m_UserInt[0] >= 6) SetState(3);
        break;
    case 3:
        if (m_Timer == 20) {
            m_Facing = (m_Facing & 1) + ID_STOMP;
            PlayAquaVoice(6);
        }
        if (m_Timer >= 20) ToggleFrame(*this, 5);
        // From frame 40 she drops from the hover, falling 3 faster each frame up to 15 and hurting
        // on contact.
        if (m_Timer >= 40) {
            m_Vy += 3.0f;
            if (m_Vy > 15.0f) m_Vy = 15.0f;
            m_HurtsPlayer = 1;
            if (m_Landed) SetState(4);
        }
        break;
    case 4:
        StepFrame(*this, 5, 4);
        // The biggest landing: shake 15 for 11, waves at 9, 24 lobs at 7, burst 25.
        if (m_Timer == 1) {
            m_HurtsPlayer = 0;
            g_Camera.StartShake(15, 11);
            Play(g_Se_aqua_groundpunch);
            ShockWaves(*this, 9.0f);
            LobFan(*this, 24, 7.0f);
            StompBurst(*this, 25);
        }
        if (m_Timer == 130) {
            SetState(5);
            m_AnimFrame = 4;
            // Adds 0.1 to the damage rate with each finale; nothing takes it off.
            AddDamageRate(0.1f);
        }
        break;
    default:
        StepFrame(*this, 5, 6);
        if (m_Timer == 20) m_Facing &= 1;
        // Stand pose from frame 20 of the rise, back to the hub at frame 240.
        if (m_Timer == 240) SetAction(2, 1);
        break;
    }
}

// ---- the defeat ----

void Boss_2World::PhaseChange2() {
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    // The heroine's magic invincibility is held at 10 frames through the defeat.
    Heroine().m_InvincibleMagicFrames = 10;
    m_BossState = BOSS_DEFEATED;
    if (m_Timer <= 1) {
        SetupPhaseHp(2);
        // 120 frames of slowdown, set once.
        g_SlowFrames = 120;
        PlayAquaVoice(14);
        m_Facing = ID_DIZZY + (BossRight(*this) ? 1 : 0);
    }
    // Frame 60: the break sound, a central effect 70, 13 shards of 72 and 26 of 77 at random
    // angles, and one fading effect 40.
    if (m_Timer == 60) {
        Play(g_Se_bossbrake);
        Effect(m_X, m_Y, 70, 0.0f, 0);
        for (int i = 0; i < 13; ++i) {
            const float v = Rf() * 6.0f + 7.0f;
            Effect(m_X, m_Y, 72, v, RandomMod(65537));
        }
        for (int i = 0; i < 26; ++i) {
            const float v = Rf() * 5.0f + 3.0f;
            Effect(m_X, m_Y, 77, v, RandomMod(65537));
        }
        const float v = Rf() * 8.0f + 4.0f;
        Effect(m_X, m_Y, 40, v, RandomMod(65537), 4, 180, -4, 1.0f, -0.02f);
    }
    // After frame 140 the closing talk takes over.
    if (m_Timer > 140) {
        m_DamageRate = 0.5f;
        m_Timer = 0;
        m_State = 0;
        BindAction(&Boss_2World::AfterFight);
    }
}

// ---- drawing ----

void Boss_2World::Draw() {
    ++m_AnimTimer;
    DrawBalloon();
    if (m_BossState == BOSS_FIGHTING) DrawBossBar();

    const int id = m_Facing;
    aquakit::DrawPose(*this, 0.0f);

    // Dizzy ids 12 and 13 add stars 35 px above her, in screen coordinates from the camera,
    // animated by her own pose frame.
    if (id == 12 || id == 13) {
        DrawSprite(SpriteSetAt(SPR_DOT_87), m_AnimFrame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y - 35.0f,
                   PRIORITY_DIZZY_STARS, 0, 0, 0.5f, 0.5f, 1.5f, 1.5f, stColor(0xff404040u), 1);
    }
    // The aura is drawn last, over the pose and the stars.
    DrawAura();
}
