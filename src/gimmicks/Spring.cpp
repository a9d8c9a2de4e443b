// Springs and the floating ring bumper: both throw the heroine (springs also other objects)
// and squash or flash as they do.
#include "framework/sound/SeCooldown.h"
#include "gimmicks/Floors.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "stagecore/StageGlobals.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {

constexpr uint16_t PRIORITY_SPRING = 40267;
constexpr uint16_t PRIORITY_RING = 40262;
// m_Facing value marking a squash in progress; Draw sets it back to 0 when the squash ends.
constexpr int SQUASHING = 10;
constexpr int SQUASH_END = 11;  // the squash's last animation frame
constexpr int LAUNCH_EFFECT = 69;
constexpr int RING_SPARK_EFFECT = 57;
// Frames her movement is locked after a sideways launch.
constexpr int MOVE_LOCK_FRAMES = 10;
// Frames her actions are locked after the ring throws her.
constexpr int RING_ACTION_LOCK = 6;

// Direction read from m_ParamA; 0 and 8 both launch upward.
enum eSpringFacing : int { SPRING_UP_DEFAULT = 0, SPRING_DOWN = 2, SPRING_LEFT = 4, SPRING_RIGHT = 6, SPRING_UP = 8 };

// Source column of each colour's resting picture; the squash takes the next two.
constexpr float SPRING_COLUMNS[] = {40.0f, 160.0f, 280.0f};

// Inclusive on both ends, e.g. Within(10, 12, 2) is true.
bool Within(float v, float centre, float range) { return v >= centre - range && v <= centre + range; }

// The heroine's sides against an object's, strictly.
bool OverlapsSideways(const cPlayer& p, const cEnemyObjectBase& o) {
    return p.m_Box.m_Left < o.m_BoxRight && o.m_BoxLeft < p.m_Box.m_Right;
}
bool OverlapsSideways(const cEnemyObjectBase& a, const cEnemyObjectBase& o) {
    return a.m_BoxLeft < o.m_BoxRight && o.m_BoxLeft < a.m_BoxRight;
}

// A launch makes the air-bound magic ready again in whichever slot holds it.
void RefreshAirBound(cPlayer& p) {
    if (p.m_MagicKind[0] == MAGIC_AIR_BOUND) p.m_MagicCooldown[0] = 0;
    if (p.m_MagicKind[1] == MAGIC_AIR_BOUND) p.m_MagicCooldown[1] = 1;
}

void EndJumpHold(cPlayer& p) { p.m_JumpFrames = p.m_JumpFramesMax + 2; }

// Every active object a spring may throw.
template <class Visit>
void ForEachLaunchable(Visit visit) {
    auto& objects = g_CharacterManager.m_StageObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // Springs clear m_Springable in their constructor, so one spring never throws another.
        if (o.m_Active && o.m_Springable) visit(o);
    }
}

}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateBane() { return std::make_unique<Bane>(); }
std::unique_ptr<cEnemyObjectBase> CreateUkiwaBound() { return std::make_unique<UkiwaBound>(); }

Bane::Bane() {
    m_Kind = 61;
    m_SolidBlock = 1;
    m_OnGrid = 1;
    m_Springable = 0;
}

// Restarts m_AnimTimer and sets the squash so Draw plays its three frames.
void Bane::Bounce() {
    m_AnimTimer = 0;
    PlaySeThrottled(SE_ID_BANE);
    m_Facing = SQUASHING;
}

void Bane::Hit() {
    // Any other m_ParamA value gives a spring that throws nothing.
    switch (objmath::TruncToInt(m_ParamA)) {
        case SPRING_UP:
        case SPRING_UP_DEFAULT: LaunchUp(); break;
        case SPRING_DOWN: LaunchDown(); break;
        case SPRING_RIGHT: LaunchSideways(1); break;
        case SPRING_LEFT: LaunchSideways(-1); break;
        default: break;
    }
}

void Bane::LaunchUp() {
    cPlayer& p = Heroine();
    // Under normal gravity her feet must equal the spring's top exactly; reversed, her top need
    // only be within 2 of its bottom.
    const bool onTop = g_GravitySign == 1 ? p.m_Box.m_Bottom == m_BoxTop : Within(p.m_Box.m_Top, m_BoxBottom, 2.0f);
    if (OverlapsSideways(p, *this) && onTop) {
        // Shooting and the axe's poses play on through the launch.
        const int pose = p.m_AnimState;
        if (!(pose == POSE_SHOT || pose == POSE_SHOT + 1 || (pose >= POSE_AXE_CAST && pose <= POSE_AXE_RELEASE + 1)))
            p.m_AnimState = POSE_JUMP + p.Facing();
        p.m_OnGround = 0;
        floorkit::LeaveLadder(p, POSE_JUMP);
        // The placed m_Vx is the launch strength, e.g. 12 gives m_Vy -12.
        p.m_Vy = -m_Vx;
        RefreshAirBound(p);
        EndJumpHold(p);
        Effect(p.m_PrevX, p.m_PrevY + 10.0f, LAUNCH_EFFECT, 0.0f, 16384);
        Bounce();
    }
    ForEachLaunchable([this](cEnemyObjectBase& o) {
        // Objects need their bottom within 2 of the spring's top whatever the gravity, and go up
        // at 0.8 of her speed (12 gives -9.6), lifted 2 so they leave the surface.
        if (o.m_OnGrid || !OverlapsSideways(o, *this) || !Within(o.m_BoxBottom, m_BoxTop, 2.0f)) return;
        Bounce();
        Effect(o.m_PrevX, o.m_PrevY + 10.0f, LAUNCH_EFFECT, 0.0f, 16384);
        o.m_Vy = -0.8f * m_Vx;
        o.m_Y -= 2.0f;
    });
}

void Bane::LaunchDown() {
    cPlayer& p = Heroine();
    const bool under = g_GravitySign == 1 ? Within(p.m_Box.m_Top, m_BoxBottom, 5.0f)
                                          : Within(p.m_Box.m_Bottom, m_BoxTop, 5.0f);
    if (OverlapsSideways(p, *this) && under) {
        floorkit::LeaveLadder(p, POSE_JUMP);
        p.m_Vy = m_Vx;
        EndJumpHold(p);
        Effect(p.m_PrevX, p.m_PrevY, LAUNCH_EFFECT, 0.0f, -16384);
        Bounce();
        RefreshAirBound(p);
    }
    ForEachLaunchable([this](cEnemyObjectBase& o) {
        const float t = o.m_BoxTop, v = o.m_Vy;
        // The window widens with upward speed: with m_Vy -4 the top may be from 6 above to 6 below
        // the spring's bottom; with m_Vy 2 or more it is empty.
        if (!OverlapsSideways(o, *this) || !(t + v <= m_BoxBottom + 2.0f && t - v >= m_BoxBottom - 2.0f)) return;
        Bounce();
        Effect(o.m_PrevX, o.m_PrevY - 10.0f, LAUNCH_EFFECT, 0.0f, -16384);
        o.m_Vy = 0.8f * m_Vx;
        o.m_Y += 2.0f;
    });
}

void Bane::LaunchSideways(int dir) {
    cPlayer& p = Heroine();
    const bool right = dir > 0;
    // The right-facing spring needs her box to overlap its side; the left-facing one takes a
    // touch at the corner as well (kept: it was built so).
    bool level;
    if (g_GravitySign == 1) {
        level = right ? p.m_Box.m_Top < m_BoxBottom && m_BoxTop < p.m_Box.m_Bottom
                      : p.m_Box.m_Top <= m_BoxBottom && m_BoxTop <= p.m_Box.m_Bottom;
    } else {
        level = right ? p.m_Box.m_Top > m_BoxBottom && m_BoxTop > p.m_Box.m_Bottom
                      : p.m_Box.m_Top >= m_BoxBottom && m_BoxTop >= p.m_Box.m_Bottom;
    }
    // Her box edge must touch the spring's face exactly.
    const bool againstFace = right ? p.m_Box.m_Left == m_BoxRight : p.m_Box.m_Right == m_BoxLeft;
    if (level && againstFace) {
        // Under MAGIC_MINIMUM she takes the small falling pose.
        floorkit::LeaveLadder(p, p.ActiveMagic() == MAGIC_MINIMUM ? POSE_SMALL_FALL : POSE_FALL);
        p.m_MoveLock = MOVE_LOCK_FRAMES;
        p.m_Vx = static_cast<float>(dir) * m_Vx;
        Effect(p.m_PrevX - 10.0f * static_cast<float>(dir), p.m_PrevY, LAUNCH_EFFECT, 0.0f, right ? 32768 : 0);
        Bounce();
    }
    ForEachLaunchable([this, dir, right](cEnemyObjectBase& o) {
        // Objects must overlap the spring vertically by more than 3 pixels past each edge.
        if (!(o.m_BoxTop < m_BoxBottom - 3.0f && o.m_BoxBottom > m_BoxTop + 3.0f)) return;
        const float v = o.m_Vx;
        // As with the downward spring, speed toward the face widens the window: thrown right with
        // m_Vx -5, the left edge may be within 7 of the spring's right.
        const bool meets = right ? o.m_BoxLeft + v <= m_BoxRight + 2.0f && o.m_BoxLeft - v >= m_BoxRight - 2.0f
                                 : o.m_BoxRight - v <= m_BoxLeft + 2.0f && o.m_BoxRight + v >= m_BoxLeft - 2.0f;
        if (!meets) return;
        Bounce();
        // Kept: the objects' puff points the same way off either side spring, unlike hers.
        Effect(o.m_PrevX - 10.0f * static_cast<float>(dir), o.m_PrevY, LAUNCH_EFFECT, 0.0f, 32768);
        // Objects get 0.6 of her speed and a 2-pixel push away.
        o.m_Vx = static_cast<float>(dir) * 0.6f * m_Vx;
        o.m_X += 2.0f * static_cast<float>(dir);
    });
}

void Bane::Draw() {
    int frame = 0;
    if (m_Facing == SQUASHING) {
        // m_AnimTimer 0 to 11 gives frames 0, 1, 2, four ticks each; past 11 the squash ends. This
        // runs before the mode check, so a spring that is not drawn still ends its squash.
        if (m_AnimTimer > SQUASH_END) m_Facing = m_AnimTimer = 0;
        frame = m_AnimTimer / 4;
    }
    if (m_Mode < 0 || m_Mode > 2) return;
    int angle = 0;
    switch (objmath::TruncToInt(m_ParamA)) {
        case SPRING_DOWN: angle = 32768; break;
        case SPRING_LEFT: angle = -16384; break;
        case SPRING_RIGHT: angle = 16384; break;
        default: break;
    }
    // Column is the colour's rest picture plus 40 per frame, e.g. mode 1 frame 2 reads x 240.
    floorkit::DrawObjectCell(*this, SPRING_COLUMNS[m_Mode] + 40.0f * static_cast<float>(frame), 80.0f, PRIORITY_SPRING,
                             angle);
}

// The 40 sizes hold only until Hit and Draw size the ring from m_ParamA.
UkiwaBound::UkiwaBound() {
    m_Kind = 125;
    m_HalfX = m_HalfH = m_Radius = 40.0f;
    m_Facing = 1;
    m_Hp = m_MaxHp = 10.0f;
    m_NoCollide = 1;
    m_BounceAtEdges = 1;
    m_ReflectAtEdges = 0;
    m_StayInMap = 0;
    // A falling ring does not land on what can be stood on.
    m_StandsOnObjects = 0;
    m_Bounce = 0.8f;
    m_CarriedMagic = m_InitialMagic = MAGIC_BALL;
    m_DropCoins[0] = 1;
    m_DropCoins[1] = 3;
    m_DropLifeUp = 1;
    m_DeathSound = 2;
    m_VanishStyle = 1;
}

void UkiwaBound::Move() {
    // Mode 0 falls under gravity and collides; mode 1 stays fixed on the grid, passes tops and
    // collides with nothing.
    if (m_Mode == 0) {
        m_AnimFrame = 0;
        MoveGravity();
        m_NoCollide = 0;
    } else if (m_Mode == 1) {
        m_AnimFrame = 1;
        m_NoCollide = 1;
        m_PassThroughTops = 1;
        m_OnGrid = 1;
    }
    // Kept within a turn: the sum grew without end, out of the int's range on a long stay.
    m_DrawAngle = objmath::AngleIndex(static_cast<float>(m_DrawAngle) + 200.0f * m_Vx);
}

void UkiwaBound::Hit() {
    // Resized every frame: m_ParamA 160 gives radius 80.
    const float r = m_ParamA / 2.0f;
    m_HalfX = m_HalfH = m_Radius = r;
    cPlayer& p = Heroine();
    // A touch is her hit radius plus the ring's radius; she is thrown along the angle from ring to
    // her at m_ParamB, with 0.8 of that vertically.
    if (!p.m_Returning && DistanceToPlayer(1) <= static_cast<float>(p.m_HitRadius) + r) {
        floorkit::LeaveLadder(p, POSE_JUMP);
        PlaySeThrottled(SE_ID_BANE);
        const int a = AngleToPlayer(1);
        const float c = objmath::Cos(a), s = objmath::Sin(a);
        p.m_Vx = c * m_ParamB;
        p.m_Vy = 0.8f * m_ParamB * s;
        p.m_ActionLock = RING_ACTION_LOCK;
        if (!p.m_OnGround) EndJumpHold(p);
        Effect(m_PrevX + r * c, m_PrevY + r * s, LAUNCH_EFFECT, 0.0f, a + 32768);
        // Fourteen sparks start 20 inside the rim, spread around the throw angle.
        for (int i = 0; i < 14; ++i) {
            const int value = pickupkit::Uniform(13, 22);
            const int spread = pickupkit::Uniform(-6000, 6000);
            Effect(m_PrevX + (r - 20.0f) * c, m_PrevY + (r - 20.0f) * s, RING_SPARK_EFFECT, static_cast<float>(value),
                   a + spread);
        }
    }
    // Only a falling ring collides with other objects.
    if (m_Mode == 0) CollideObjects();
}

void UkiwaBound::Draw() {
    m_HalfX = m_HalfH = m_ParamA / 2.0f;
    // m_ParamA 80 draws the sprite at half size; only the half sizes are reset here, not m_Radius.
    const float scale = m_ParamA / 160.0f;
    DrawSprite(SpriteSetAt(SPR_UKIWA_BOUND), m_AnimFrame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_RING,
               m_DrawAngle, 0, 0.5f, 0.5f, scale, scale, stColor(255, 64, 64, 64), 1);
}
