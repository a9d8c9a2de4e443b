// Aqua of the world-3 duo: her commands, the smashing of what stands in her way, the bounce off
// the heroine's parasol, her damage and her picture.
#include "bosses/World3BossAqua.h"

#include <algorithm>
#include <cmath>

#include "bosses/AquaKit.h"
#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Switches.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::RandomMod;
using pickupkit::Heroine;

namespace {
// Kind the boss slot must carry before ParasolBounce resets its timer; any other boss in g_Boss
// keeps its count.
constexpr int KIND_CONTROLLER = 255;
// Marin's moving spikes, which only the spike-kicking dash (command 6) pushes along.
constexpr int KIND_TOGE_MOVE = 37;
// Breakable blocks that SmashObstacles removes from the tile map as well as from the object list.
constexpr int KIND_BRAKE_BLOCK = 74, KIND_BRAKE_BLOCK_FIRE = 75;
// Ice bullets break when she overlaps them at dash or jump speed, and also when they stand just
// ahead of her.
constexpr int KIND_ICE_BULLET = 421;
// Ice pillars shatter into six lobbed shards when she passes through their height.
constexpr int KIND_ICE_PALL = 511;
// Ids given to enemykit::SpawnActive for her water balls and for the big bubble of the duo attack.
constexpr int ID_WATER_BALL = 510, ID_AWA_BIG = 216;

// Animation ids; bit 0 set = facing left.
constexpr int ID_STAND = 0, ID_WALK = 2, ID_STOMP = 4, ID_JUMP = 6, ID_PUNCH = 8, ID_DASH = 10, ID_DOWN = 12;

// Move kinds passed to Shot: the fists fly straight, the pillar shards are lobbed, and the aimed
// orbs speed up.
constexpr int SHOT_STRAIGHT = 1, SHOT_LOB = 4, SHOT_ACCELERATING = 7;
constexpr int LOOK_SHARD = 1, LOOK_FIST = 47, LOOK_ORB = 48;

// Heights of the world-3 arena below which a jump that found no target comes down.
constexpr float STOMP_LATE_Y = 560.0f, COMBO_LATE_Y = 1160.0f;

// Her voice lines as her commands use them.
enum eAquaVoice : uint32_t {
    VOICE_DASH = 0,
    VOICE_JUMP = 1,
    VOICE_THROW = 2,
    VOICE_QUAKE = 3,
    VOICE_AIMED_LAST = 6,
    VOICE_PUNCH = 7,
    VOICE_TO_MARIN = 11,
    VOICE_DIVE = 12,
    VOICE_CRASH = 13,
    VOICE_FIRST_CRASH = 15,
};

// Wraps CreateEffect so callers give only position, kind, value, angle and the optional int; the
// trailing arguments are fixed here.
void Effect(float x, float y, int kind, float value, int angle, int intValue = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, 255, 0, 1.0f, 0.0f, 0);
}

// Wraps SpawnEnemyBullet with the last three arguments fixed, so each caller passes only position,
// move, look, speed, angle, acceleration and lifetime.
void Shot(float x, float y, int move, int look, float speed, float angle, float accel, float lifetime) {
    g_CharacterManager.SpawnEnemyBullet(x, y, move, look, speed, angle, accel, lifetime, 0.0f, 0, 1.0f);
}

// A null sound player is skipped, so a missing sound global just makes that frame silent.
void Play(SoundPlayer::CSoundPlayer* player) {
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// A box's vertical extent whatever the gravity (top and bottom exchange under -1).
float Upper(const cEnemyObjectBase& o) { return std::min(o.m_BoxTop, o.m_BoxBottom); }
// Paired with Upper: Overlap and the smash tests compare these instead of the raw top and bottom,
// so they hold under either gravity sign.
float Lower(const cEnemyObjectBase& o) { return std::max(o.m_BoxTop, o.m_BoxBottom); }

// `widen` grows a's box on both sides. The comparisons are strict, so boxes that only touch at an
// edge do not count; KickSpikes passes 10 to reach spikes 10 px beyond her box.
bool OverlapX(const cEnemyObjectBase& a, const cEnemyObjectBase& b, float widen = 0.0f) {
    return a.m_BoxRight + widen > b.m_BoxLeft && b.m_BoxRight > a.m_BoxLeft - widen;
}
// Full box overlap: x through OverlapX with no widening, y through Upper and Lower, so flipped
// boxes still compare correctly.
bool Overlap(const cEnemyObjectBase& a, const cEnemyObjectBase& b) {
    return OverlapX(a, b) && Lower(a) > Upper(b) && Lower(b) > Upper(a);
}

void Stop(cEnemyObjectBase& o) { o.m_Vx = o.m_Vy = 0.0f; }

// Flips between frames 0 and 1 on every `every`-th timer tick; any other frame value becomes 0 at
// the next flip.
void ToggleFrame(cEnemyObjectBase& o, int every) {
    if (o.m_Timer % every == 0) o.m_AnimFrame = static_cast<int16_t>(o.m_AnimFrame == 0 ? 1 : 0);
}
// Counts frames up and then holds. Example: every 5 and last 3 from frame 0 reaches 1, 2 and 3 at
// timer 5, 10 and 15, then stays on 3.
void StepFrame(cEnemyObjectBase& o, int every, int last) {
    if (o.m_Timer % every == 0 && o.m_AnimFrame < last) ++o.m_AnimFrame;
}
// The stomp pose from the jump pose, keeping the side.
int StompFrom(int id) { return ID_STOMP + (id & 1); }
}  // namespace

// Marin's constructor runs first and sets the shared flags, radius and width; this body overrides
// only the kind, half height, HP (120) and standing on objects.
World3Boss_Aqua::World3Boss_Aqua() {
    m_Kind = duo::KIND_AQUA;
    m_HalfH = 34.0f;
    m_Hp = m_MaxHp = 120.0f;
    m_StandsOnObjects = 0;
}

World3Boss_Aqua::~World3Boss_Aqua() = default;

std::unique_ptr<cEnemyObjectBase> CreateWorld3Boss_Aqua() { return std::make_unique<World3Boss_Aqua>(); }

float World3Boss_Aqua::FindMarinX() { return duo::LastStageObjectX(duo::KIND_MARIN); }

// The rule's pose base is her own down pose, and its three voices follow the controller's phase 0
// to 2 through TakeDownDamage.
void World3Boss_Aqua::TakeDamage(float damage) {
    static const stDownRule rule{ID_DOWN, &PlayAquaVoice, {16, 18, 19}};
    TakeDownDamage(damage, rule);
}

// Same timing, alpha and scale as Marin's aura, but cell 8 instead of her 4.
void World3Boss_Aqua::AuraOn() { SetAura(90, 8, 0, 150, 1.0f); }

// Compares last-frame x. When both x values are equal this returns false, so the poses chosen with
// it face left.
bool World3Boss_Aqua::HerRight() const { return Heroine().m_PrevX > m_PrevX; }

// ---- the frame ----

void World3Boss_Aqua::Move() {
    ReturnIfFallen();
    // Commands 1, 4, 6 and 7 turn into a jump stomp when she runs into a wall.
    if (m_HitWall && (m_Mode == 1 || m_Mode == 4 || m_Mode == 6 || m_Mode == 7)) Command(3);
    switch (m_Mode) {
    case 0: Free(); break;
    case 1: WaterBalls(); break;
    case 2: Dash(false); break;
    // Mode 5 is rewritten to 3 on its first frame, so the wall check and later frames treat it as
    // the plain stomp.
    case 5: m_Mode = 3; [[fallthrough]];
    case 3: JumpStomp(); break;
    case 4: TriplePunch(); break;
    case 6: Dash(true); break;
    case 7: WalkAndShots(); break;
    case 8: DuoCombo(); break;
    // While down she neither hurts nor attacks; FallDown only drops her and keeps her side in the
    // down pose.
    case duo::COMMAND_DOWN:
        m_HurtsPlayer = 0;
        FallDown(ID_DOWN);
        break;
    default: break;
    }
    // The box is refreshed before BreakIceBullets so the overlap test uses this frame's position.
    // Only the 8 px dash and the 6 px jumps reach the 6 px threshold; her 3 to 4 px walks never
    // break bullets this way.
    UpdateHitBox();
    if (std::fabs(m_Vx) >= 6.0f) BreakIceBullets();
    // Walk poses are re-aimed from the sign of vx every frame; a vx of 0 picks the right-facing
    // walk.
    if (m_Facing == ID_WALK || m_Facing == ID_WALK + 1) m_Facing = ID_WALK + (m_Vx < 0.0f ? 1 : 0);
    KeepAboveBottomBand();
}

void World3Boss_Aqua::BreakIceBullets() {
    for (const auto& p : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *p;
        // Only live ice bullets overlapping her box are hit; each hit deals 10 damage and sets 100
        // invincible frames on the bullet.
        if (o.m_Kind != KIND_ICE_BULLET || o.m_Hp <= 0.0f || !Overlap(o, *this)) continue;
        o.TakeDamage(10.0f);
        o.m_InvincibleFrames = 100;
    }
}

// ---- command 0: free ----

void World3Boss_Aqua::Free() {
    m_HurtsPlayer = 0;
    // She re-aims on timer 1 and then every 120 frames, walking at 3 px per frame.
    if (m_Timer == 1 || (m_Timer > 0 && m_Timer % 120 == 0)) {
        const bool right = RightOfHer();
        m_Vx = right ? -3.0f : 3.0f;
        m_Facing = ID_WALK + (right ? 1 : 0);
    }
    MoveGravity();
    if (m_Timer >= 200) {
        // The duo attack only once she is down to half her HP.
        const int r = m_Hp <= m_MaxHp / 2.0f ? RandomMod(8) : RandomMod(7);
        Command(1 + r);
    }
}

// ---- command 1: four water balls ----

void World3Boss_Aqua::WaterBalls() {
    m_HurtsPlayer = 0;
    MoveGravity();
    if (m_Timer == 1) {
        m_CarriedMagic = 18;
        const bool right = RightOfHer();
        m_Vx = right ? -4.0f : 4.0f;
        m_Facing = ID_WALK + (right ? 1 : 0);
    }
    // At timer 100 she stops in the punch pose and the thrown-ball count in m_UserInt[0] restarts
    // at 0.
    if (m_Timer == 100) {
        m_Vx = 0.0f;
        m_UserInt[0] = 0;
        m_Facing = ID_PUNCH + (RightOfHer() ? 1 : 0);
        AuraOn();
        PlayAquaVoice(VOICE_THROW);
    }
    // Every 5 frames the throw frame advances. Reaching frame 5 throws one ball aimed at the
    // heroine and restarts the frame, until the count reaches 4. After that the outer test still
    // steps frames, but no ball follows.
    if (m_Timer >= 100 && m_Timer % 5 == 0 && m_UserInt[0] <= 4) {
        ++m_AnimFrame;
        if (m_AnimFrame == 5 && m_UserInt[0] <= 3) {
            ++m_UserInt[0];
            PlaySeStep(SE_ID_SHOT_M, 5);
            enemykit::SpawnActive(ID_WATER_BALL, m_PrevX, m_PrevY, 0, 3.0f, static_cast<float>(AngleToPlayer(0)));
            m_AnimFrame = 0;
        }
    }
    // The command lasts 210 frames whatever the number of balls thrown.
    if (m_Timer >= 210) Command(duo::COMMAND_FREE);
}

// ---- commands 2 and 6: the dash ----

bool World3Boss_Aqua::DashWall(bool sound) {
    // Before timer 10 no crash is checked, so a dash that starts with her box already past a view
    // edge is not ended on its first frames.
    if (m_Timer < 10) return false;
    const float* view = g_StageScene.m_View;
    if (m_BoxLeft < view[0]) {
        // Kept: the left crash steps her 10 px back into the view from where she stands.
        m_X = m_BoxLeft + 10.0f + m_HalfX;
        m_Facing = ID_DOWN + 1;
    } else if (m_BoxRight > view[1]) {
        // Kept: the right crash puts her against the map's right edge, not the view's.
        m_X = static_cast<float>(g_MapWidthPx) - 10.0f - m_HalfX;
        m_Facing = ID_DOWN;
    } else {
        return false;
    }
    // State 2 sends Dash into its crash branch on the next frame.
    SetState(2);
    // Only the plain dash plays the crash sound here; the spike-kicking dash plays it in its own
    // crash branch, so each crash sounds once.
    if (sound) Play(g_Se_aqua_groundpunch);
    return true;
}

void World3Boss_Aqua::KickSpikes() {
    for (const auto& p : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *p;
        // Spikes count when they are within 10 px of her box horizontally and overlap her
        // vertically.
        if (o.m_Kind != KIND_TOGE_MOVE || !(OverlapX(*this, o, 10.0f) && Lower(o) > Upper(*this) &&
                                            Lower(*this) > Upper(o)))
            continue;
        // A spike takes 60% of her speed: at the dash's 8 px it moves 4.8 px per frame. Because
        // this runs each frame of overlap, the speed is set again rather than added.
        o.m_Vx = m_Vx * 0.6f;
        PlaySeStep(SE_ID_BANE, 3);
        BounceSparks(GetAngleF(o.m_PrevX - m_PrevX, o.m_PrevY - m_PrevY));
    }
}

// Three phases follow m_State: 0 winds up for 20 frames, 1 runs at 8 px per frame until DashWall
// reports a crash, and any later state plays the crash and then waits to return to free.
void World3Boss_Aqua::Dash(bool kicksSpikes) {
    switch (m_State) {
    case 0:
        MoveFall();
        if (m_Timer == 1) {
            // The walls she crashes into are counted from each dash's start.
            if (kicksSpikes) m_UserInt[0] = 0;
            AuraOn();
            m_HurtsPlayer = 0;
            SetTint(255, 255, 255);
            m_CarriedMagic = 6;
            // The side is fixed once at the start; in state 1 the speed is taken from the facing
            // bit, so she never turns during a dash.
            m_Facing = ID_DASH + (HerRight() ? 0 : 1);
            m_AnimFrame = 0;
        }
        if (m_Timer >= 8) m_AnimFrame = 1;
        if (m_Timer >= 20) {
            Play(g_Se_aqua_dash);
            SetState(1);
            m_HurtsPlayer = 1;
            AuraOn();
            PlayAquaVoice(VOICE_DASH);
        }
        break;
    case 1:
        MoveGravity();
        m_Vx = (m_Facing & 1) ? -8.0f : 8.0f;
        aquakit::DashTrail(*this, false);
        SmashObstacles();
        // The running pose alternates frames 3 and 4 every 5 frames.
        if (m_Timer % 5 == 0) m_AnimFrame = static_cast<int16_t>(m_AnimFrame == 3 ? 4 : 3);
        if (kicksSpikes) KickSpikes();
        DashWall(!kicksSpikes);
        break;
    default:
        if (m_Timer <= 1) {
            if (kicksSpikes) {
                Play(g_Se_aqua_groundpunch);
                // The spike-kicking dash has a voice of its own for the first crash; m_UserInt[0]
                // counts the crashes after that.
                PlayAquaVoice(m_UserInt[0] == 0 ? VOICE_FIRST_CRASH : VOICE_CRASH);
                ++m_UserInt[0];
            } else {
                PlayAquaVoice(VOICE_CRASH);
            }
            g_Camera.StartShake(8, 12);
            m_Vx = 0.0f;
            aquakit::CrashBurst(*this);
        }
        m_HurtsPlayer = 0;
        // The spike-kicking dash rests 100 frames after its crash, the plain dash 120.
        if (m_Timer >= (kicksSpikes ? 100 : 120)) Command(duo::COMMAND_FREE);
        break;
    }
}

// ---- commands 3 and 5: the jump stomp ----

bool World3Boss_Aqua::ParasolBounce(int bounceState) {
    const cPlayer& her = Heroine();
    const int slot = her.m_ActiveSlot;
    // Only active slot 0 or 1 holding the parasol magic can bounce her; any other slot value
    // returns false at once.
    if (slot < 0 || slot > 1 || her.m_MagicKind[slot] != MAGIC_AQUA_PARASOL) return false;
    // Horizontal test widened by 20 px on both sides. Vertically her box bottom must lie between
    // 67 and 33 px above the heroine's y. Example: heroine y 500 gives a bottom strictly between
    // 433 and 467.
    const bool overX = her.m_Box.m_Right + 20.0f > m_BoxLeft && m_BoxRight > her.m_Box.m_Left - 20.0f;
    if (!overX || !(m_BoxBottom > her.m_Y - 67.0f && m_BoxBottom < her.m_Y - 33.0f)) return false;
    m_Vy = 0.0f;
    // The bounce side comes from m_View[4] compared with her x, not from where the heroine is.
    const bool toRight = g_StageScene.m_View[4] > m_X;
    m_Facing = ID_JUMP + (toRight ? 0 : 1);
    m_Vx = toRight ? 6.0f : -6.0f;
    PlayAquaVoice(VOICE_TO_MARIN);
    // She is lifted 7 px before rising at 13 px per frame, with 20 invincible frames, and the
    // caller's state resumes the jump.
    m_Y -= 7.0f;
    m_Vy = -13.0f;
    m_StunFrames = 1;
    m_InvincibleFrames = 20;
    PlaySeStep(SE_ID_BANE, 3);
    SetState(bounceState);
    // The bounce holds the controller's count, so its next command comes later.
    if (g_Boss && g_Boss->m_Kind == KIND_CONTROLLER) g_Boss->m_Timer = 50;
    return true;
}

void World3Boss_Aqua::JumpStomp() {
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            AuraOn();
            m_HurtsPlayer = 0;
            m_CarriedMagic = 10;
            const bool right = HerRight();
            m_Facing = ID_JUMP + (right ? 0 : 1);
            m_Vx = right ? 6.0f : -6.0f;
            PlaySeStep(SE_ID_JUMP, 5);
            PlayAquaVoice(VOICE_JUMP);
            m_Y -= 6.0f;
            // With 0.2 px per frame of gravity, the rise at 13 px per frame lasts about 65 frames
            // before she starts to fall.
            m_Vy = -13.0f;
            SetState(1);
        }
        break;
    case 1: {
        m_Vy += 0.2f;
        SmashObstacles();
        // She dives when, after 20 frames, she is within 23 px of the heroine horizontally and the
        // heroine is below her (greater y). Past 50 frames, sinking below the late height makes
        // her dive anyway, without the dive voice.
        const bool over = m_Timer >= 20 && DistanceToPlayerX() <= 23.0f && Heroine().m_PrevY > m_Y;
        if (over || (m_Timer >= 50 && m_Y > STOMP_LATE_Y)) {
            Stop(*this);
            SetState(2);
            m_Facing = StompFrom(m_Facing);
            if (over) {
                AuraOn();
                PlaySeStep(SE_ID_FREEZE, 8);
                PlayAquaVoice(VOICE_DIVE);
            }
        } else if (m_Timer >= 50 && m_Landed) {
            Command(duo::COMMAND_FREE);
        }
        break;
    }
    case 2:
        ToggleFrame(*this, 5);
        // She hovers 40 frames, then falls 3 px per frame faster each frame up to 15, which she
        // reaches on the fifth frame, and hurts only from then on.
        if (m_Timer >= 40) {
            m_Vy = std::min(m_Vy + 3.0f, 15.0f);
            m_HurtsPlayer = 1;
        }
        // A parasol bounce sends her back to the rising state, where a new dive can be chosen.
        if (ParasolBounce(1)) break;
        if (m_Landed) {
            Stop(*this);
            SetState(3);
        }
        break;
    case 3:
        // Landing frames climb to 3; after 50 frames state 4 climbs from 3 to 6 and ends the
        // command after 60 frames.
        StepFrame(*this, 5, 3);
        if (m_Timer == 1) {
            m_HurtsPlayer = 0;
            g_Camera.StartShake(8, 10);
            Play(g_Se_aqua_groundpunch);
            aquakit::ShockWaves(*this, 4.0f);
            aquakit::StompBurst(*this, 20);
        }
        if (m_Timer >= 50) {
            SetState(4);
            m_AnimFrame = 3;
        }
        break;
    default:
        StepFrame(*this, 6, 6);
        if (m_Timer >= 60) Command(duo::COMMAND_FREE);
        break;
    }
    m_X += m_Vx;
    m_Y += m_Vy;
}

// ---- command 4: the triple punch ----

void World3Boss_Aqua::TriplePunch() {
    // Gravity is applied before the switch, so this frame's speed is the one set on the previous
    // frame.
    MoveGravity();
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            const bool right = RightOfHer();
            m_Vx = right ? -4.0f : 4.0f;
            m_Facing = ID_WALK + (right ? 1 : 0);
            // A hop when the heroine stands well above her.
            if (m_PrevY - 120.0f > Heroine().m_PrevY) m_Vy = -10.0f;
        }
        if (m_Timer > 60) SetState(1);
        break;
    case 1:
        // She is held still and the aura is renewed every frame of this 40-frame wind-up.
        m_Vx = 0.0f;
        if (m_Timer == 1) {
            SetTint(255, 255, 255);
            m_CarriedMagic = 3;
            m_Facing = ID_PUNCH + (HerRight() ? 0 : 1);
            m_AnimFrame = 0;
        }
        if (m_Timer >= 8) m_AnimFrame = 1;
        if (m_Timer >= 40) {
            SetState(2);
            m_UserInt[0] = 0;
        }
        AuraOn();
        break;
    case 2:
        // Each time the frame reaches 5 a fist flies at 7 px per frame for lifetime 70. Frames
        // wrap at 6, and after three fists she rests. The clamp keeps the voice index within the
        // three voices.
        if (m_Timer % 5 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                static constexpr uint32_t VOICES[3] = {VOICE_PUNCH, VOICE_PUNCH, VOICE_THROW};
                Play(g_Se_aqua_punch);
                PlayAquaVoice(VOICES[std::clamp(m_UserInt[0], 0, 2)]);
                PlaySeStep(SE_ID_SHOT_M, 5);
                // Shot angle 32768 when she faces left, 0 otherwise.
                const float angle = (m_Facing & 1) ? 32768.0f : 0.0f;
                Shot(m_PrevX, m_PrevY, SHOT_STRAIGHT, LOOK_FIST, 7.0f, angle, 0.0f, 70.0f);
                ++m_UserInt[0];
            }
            if (m_AnimFrame >= 6) m_AnimFrame = 0;
        }
        if (m_UserInt[0] >= 3) SetState(3);
        break;
    default:
        if (m_Timer > 50) Command(duo::COMMAND_FREE);
        break;
    }
}

// ---- command 7: the walk left and five aimed shots ----

void World3Boss_Aqua::WalkAndShots() {
    MoveGravity();
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            m_HurtsPlayer = 0;
            m_Vx = -4.0f;
            m_Facing = ID_WALK + 1;
        }
        // The walk ends 120 px inside the view's left edge or after 180 frames, whichever comes
        // first.
        if (m_X < g_StageScene.m_View[0] + 120.0f || m_Timer > 180) SetState(1);
        break;
    case 1:
        if (m_Timer == 1) {
            m_Facing = ID_STAND;
            // Mended: she took the standing pose but slid on at the walk's speed, into the
            // arena's wall, where the wall turned the command into a stomp before any shot.
            m_Vx = 0.0f;
        }
        if (m_Timer >= 50) {
            SetState(2);
            SetTint(220, 220, 220);
            AuraOn();
            m_Facing = ID_PUNCH;
            m_UserInt[0] = 0;
        }
        break;
    case 2:
        // Five orbs, each aimed at the heroine when thrown, start at 1 px per frame with 0.02
        // acceleration and lifetime 800; only the fifth uses the other voice.
        if (m_Timer % 5 == 0) {
            ++m_AnimFrame;
            if (m_AnimFrame == 5) {
                Play(g_Se_aqua_punch);
                PlayAquaVoice(m_UserInt[0] < 4 ? VOICE_PUNCH : VOICE_AIMED_LAST);
                Shot(m_PrevX, m_PrevY, SHOT_ACCELERATING, LOOK_ORB, 1.0f, static_cast<float>(AngleToPlayer(0)),
                     0.02f, 800.0f);
                ++m_UserInt[0];
            }
            if (m_AnimFrame >= 6) m_AnimFrame = 0;
        }
        if (m_UserInt[0] >= 5) SetState(3);
        break;
    default:
        // The state after the fifth orb returns to free at once, with no rest.
        Command(duo::COMMAND_FREE);
        break;
    }
}

// ---- command 8: the duo attack ----

void World3Boss_Aqua::DuoCombo() {
    // She jumps toward Marin, dives onto Marin's parasol, is thrown up over the heroine and dives
    // again. Without a parasol hit the combo ends as a plain stomp (states 3 and 4).
    switch (m_State) {
    case 0:
        m_HurtsPlayer = 0;
        if (m_Timer == 1) {
            AuraOn();
            m_CarriedMagic = 8;
            const bool marinRight = FindMarinX() > m_X;
            m_Facing = ID_JUMP + (marinRight ? 0 : 1);
            m_Vx = marinRight ? 6.0f : -6.0f;
            PlayAquaVoice(VOICE_TO_MARIN);
            PlaySeStep(SE_ID_JUMP, 5);
            m_Vy = -15.0f;
            SetState(1);
        }
        break;
    case 1:
        m_Vy += 0.2f;
        SmashObstacles();
        // Three ways into the dive: reaching Marin's x within 10 px after 10 frames (silent),
        // reaching the heroine's x within 10 px after 60 frames (with voice), or sinking below the
        // late height after 50 frames.
        if (m_Timer >= 10 && std::fabs(FindMarinX() - m_X) <= 10.0f) {
            SetState(2);
        } else if (m_Timer >= 60 && DistanceToPlayerX() <= 10.0f) {
            SetState(2);
            PlayAquaVoice(VOICE_DIVE);
            PlaySeStep(SE_ID_FREEZE, 8);
        } else if (m_Timer >= 50 && m_Y > COMBO_LATE_Y) {
            SetState(2);
        }
        break;
    case 2:
        ToggleFrame(*this, 5);
        if (m_Timer <= 1) {
            AuraOn();
            Stop(*this);
            m_Facing = StompFrom(m_Facing);
        }
        if (m_Timer >= 40) {
            m_Vy = std::min(m_Vy + 3.0f, 15.0f);
            m_HurtsPlayer = 1;
        }
        // Every Marin in the list is tested, although FindMarinX steered her toward the last one
        // only.
        for (const auto& p : g_CharacterManager.m_StageObjects) {
            const cEnemyObjectBase& marin = *p;
            if (marin.m_Kind != duo::KIND_MARIN || !OverlapX(marin, *this)) continue;
            // Her feet on the parasol held over Marin's head.
            if (marin.m_Y - 20.0f > m_BoxBottom && m_BoxBottom > marin.m_Y - 40.0f) {
                PlaySeStep(SE_ID_BANE, 3);
                SetState(5);
                // The big bubble rises from Marin's x at Aqua's feet, aimed at the heroine.
                enemykit::SpawnActive(ID_AWA_BIG, marin.m_X, m_BoxBottom, 0, 2.0f,
                                      static_cast<float>(AngleToPlayer(0)));
            }
        }
        // Once state 5 was set by a Marin hit, the parasol and landing checks are skipped for this
        // frame.
        if (m_State != 2 || ParasolBounce(1)) break;
        if (m_Landed) {
            Stop(*this);
            SetState(3);
            PlayAquaVoice(VOICE_PUNCH);
        }
        break;
    case 3:
        // Landing frames climb only during the first 30 frames. After 70 frames state 4 climbs one
        // frame per tick from 4 to 6 and ends the command at 40 frames.
        if (m_Timer <= 30) StepFrame(*this, 5, 3);
        if (m_Timer == 1) {
            m_HurtsPlayer = 0;
            g_Camera.StartShake(8, 10);
            Play(g_Se_aqua_groundpunch);
            // A smaller wave strength than the plain stomp's 4.0.
            aquakit::ShockWaves(*this, 3.0f);
            aquakit::StompBurst(*this, 20);
        }
        if (m_Timer >= 70) {
            SetState(4);
            m_AnimFrame = 4;
        }
        break;
    case 4:
        if (m_AnimFrame < 6) ++m_AnimFrame;
        if (m_Timer >= 40) Command(duo::COMMAND_FREE);
        break;
    case 5: {
        m_HurtsPlayer = 0;
        if (m_Timer == 1) {
            AuraOn();
            PlayAquaVoice(VOICE_JUMP);
        }
        // Kept: the rise is renewed every frame until she is over the heroine.
        const bool right = HerRight();
        m_Facing = ID_JUMP + (right ? 0 : 1);
        m_Vx = right ? 8.0f : -8.0f;
        PlaySeStep(SE_ID_JUMP, 5);
        m_Vy = -13.0f;
        // She dives once she is within 20 px of the heroine's x with the heroine below her.
        if (DistanceToPlayerX() <= 20.0f && Heroine().m_PrevY > m_Y) {
            Stop(*this);
            SetState(6);
            PlayAquaVoice(VOICE_DIVE);
            AuraOn();
            PlaySeStep(SE_ID_FREEZE, 8);
            m_Facing = StompFrom(m_Facing);
        }
        break;
    }
    case 6:
        ToggleFrame(*this, 5);
        if (m_Timer >= 40) {
            // Same hover as the first dive, but the fall is capped at 16 px per frame instead of
            // 15.
            m_Vy = std::min(m_Vy + 3.0f, 16.0f);
            m_HurtsPlayer = 1;
        }
        // Bounced off the heroine's parasol, the whole combo starts over.
        if (ParasolBounce(0)) break;
        if (m_Landed) {
            Stop(*this);
            SetState(7);
        }
        break;
    case 7:
        if (m_Timer == 1) {
            PlayAquaVoice(VOICE_QUAKE);
            m_HurtsPlayer = 0;
            g_Camera.StartShake(8, 12);
            Play(g_Se_aqua_groundpunch);
            // The final landing is the heaviest: two shock wave calls, a lobbed fan and a burst,
            // followed by 170 frames of recovery before the walk.
            aquakit::ShockWaves(*this, 8.0f);
            aquakit::ShockWaves(*this, 3.0f);
            aquakit::LobFan(*this, 24, 5.0f);
            aquakit::StompBurst(*this, 20);
        }
        StepFrame(*this, 5, 6);
        if (m_Timer >= 170) SetState(8);
        break;
    default:
        // She walks at the heroine until the controller's next command.
        if (m_Timer == 1 || (m_Timer > 0 && m_Timer % 60 == 0)) {
            const bool right = HerRight();
            m_Vx = right ? 3.0f : -3.0f;
            m_Facing = ID_WALK + (right ? 0 : 1);
        }
        break;
    }
    m_X += m_Vx;
    m_Y += m_Vy;
}

// ---- what her dashes and jumps smash ----

void World3Boss_Aqua::SmashObstacles() {
    // The first branch (pillars) tests against her centre y; the second (blocks and ice) tests for
    // something just ahead in her moving direction. Objects already marked dead are skipped.
    CharacterManager& cm = g_CharacterManager;
    for (const auto& p : cm.m_StageObjects) {
        cEnemyObjectBase& o = *p;
        if (o.m_Dead) continue;
        if (o.m_Kind == KIND_ICE_PALL) {
            // Only an active pillar whose x range overlaps hers, with her centre y inside the
            // pillar's vertical extent, shatters.
            if (!o.m_Active || !OverlapX(o, *this) || !(m_Y >= Upper(o) && m_Y <= Lower(o))) continue;
            for (int i = 0; i < 6; ++i) {
                // Each shard angle is 44152 plus RandomMod(10001); the shards are lobbed at 10 px
                // per frame for lifetime 240.
                const int angle = 44152 + RandomMod(10001);
                Shot(o.m_PrevX, o.m_PrevY, SHOT_LOB, LOOK_SHARD, 10.0f, static_cast<float>(angle), 0.0f, 240.0f);
            }
            o.m_Dead = 1;
            PlaySeStep(SE_ID_CRYSTALBREAK, 6);
            continue;
        }
        const bool block = o.m_Kind == KIND_BRAKE_BLOCK || o.m_Kind == KIND_BRAKE_BLOCK_FIRE;
        if (!block && o.m_Kind != KIND_ICE_BULLET) continue;
        // Just ahead of her at her height.
        const bool level = o.m_BoxBottom + 15.0f >= m_BoxTop && m_PrevY + m_HalfH > o.m_BoxTop;
        bool ahead = false;
        // Ahead: it reaches past her leading edge and starts within 25 px of it. Example: moving
        // right with her right edge at 300, it needs a right edge above 300 and a left edge below
        // 325. With vx 0 nothing counts as ahead.
        if (m_Vx > 0.0f) ahead = o.m_BoxRight > m_BoxRight && o.m_BoxLeft < m_BoxRight + 25.0f;
        else if (m_Vx < 0.0f) ahead = o.m_BoxLeft < m_BoxLeft && o.m_BoxRight > m_BoxLeft - 25.0f;
        if (!level || !ahead) continue;
        o.m_Dead = 1;
        if (block) {
            PlaySeStep(SE_ID_BRAKEBLOCK, 6);
            // The block's cell is cleared and the tile shapes rebuilt, so the terrain stops
            // colliding where the block stood.
            SetBlockCell(o, 0);
            cm.RefreshTileShapes();
            for (int i = 0; i < 4; ++i) Effect(o.m_PrevX, o.m_PrevY, 7, 5.0f, enemykit::RandomAngle(), 3);
        } else {
            PlaySeStep(SE_ID_CRYSTALBREAK, 6);
            // Eleven sparks at multiples of 5957 spread from her own position, not the bullet's.
            for (int k = 1; k <= 11; ++k) Effect(m_PrevX, m_PrevY, 57, 8.0f, 5957 * k, 5);
        }
    }
}

// ---- drawing ----

void World3Boss_Aqua::Draw() {
    // Her draw timer is stepped here once per drawn frame.
    ++m_AnimTimer;
    DrawHpGauge();
    aquakit::DrawPose(*this, 4.0f);
    // While in either down pose the stars use her own animation frame.
    if (m_Facing == ID_DOWN || m_Facing == ID_DOWN + 1) DrawDizzyStars(m_AnimFrame);
    DrawAura();
}
