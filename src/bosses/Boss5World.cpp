// Lamdae: the appearance without talk, the frame, the two pattern groups, and the operations
// only a later phase would reach (the third group, the phase changes, the after-fight talk).
#include "bosses/Boss5World.h"
#include "bosses/Boss5WorldKit.h"

#include <algorithm>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using lamdaekit::Heroine;
using objmath::RandomMod;

// Runs Lamdae's fight as a chain of actions bound one at a time. Appear waits until he is in view,
// sets up the bar and binds the group-1 hub, and each hub picks an attack through SetAction, which
// resets the timer and sub-state and binds a pattern slot. The attacks are state machines on
// m_State and m_Timer driven by small parameter structs (leap, gust, charge, twin shots, chase,
// crystal ring), and each ends in a SetAction back to a hub or on to the next link of a chain.
// Update runs the bound action, applies gravity and, once HP is gone, breaks the phase and binds
// Ending. The helpers in the unnamed namespace spawn effects, shots and objects through the
// character manager and read her through Heroine.
cPlayer& lamdaekit::Heroine() {
    if (auto* p = dynamic_cast<cPlayer*>(&PlayerBase())) return *p;
    return g_Player;
}

// Any slot outside 0 to SAVE_SLOTS-1 is read as slot 0, so the save arrays indexed by it stay in
// range.
int lamdaekit::CurrentSlot() {
    return g_SaveData.m_Slot >= 0 && g_SaveData.m_Slot < SAVE_SLOTS ? g_SaveData.m_Slot : 0;
}

namespace {
constexpr int TYPE_TURARA = 229;
constexpr int TYPE_ICE_PALL = 511;
constexpr int TYPE_CRYSTAL_BIT = 512;
constexpr int TYPE_SWORD_HIT = 514;

// Animation ids; bit 0 set = facing left.
constexpr int ID_STAND = 0, ID_WALK = 2, ID_LEAP = 4, ID_WINDUP = 6, ID_CHARGE_WINDUP = 8, ID_CHARGE = 10,
              ID_CAST = 12, ID_SLASH = 14, ID_STUNNED = 16;

// The bullet look passed with every enemy shot of this file.
constexpr int LOOK_ICE = 1;
// The arena is taken to span world x around this value; nothing checks it.
constexpr float ARENA_CENTRE_X = 640.0f;

// Forwards all eleven arguments unchanged; the helpers below fill most of them with fixed values.
void Effect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep, float scale,
            float value2, int life) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}
// The marker where a pillar or a ring is about to appear.
void Marker(float x, float y) { Effect(x, y, 104, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0); }

// Every enemy shot here uses the ice look; the angle arrives as an int and is passed on as a
// float, with the remaining arguments fixed.
void Shot(float x, float y, int move, float speed, int angle, float lifetime) {
    g_CharacterManager.SpawnEnemyBullet(x, y, move, LOOK_ICE, speed, static_cast<float>(angle), 0.0f, lifetime, 0.0f,
                                        0, 1.0f);
}

// Line numbers out of range do nothing, and a line whose player has not been created is skipped
// rather than stopped.
void StopLamdaeLine(int n) {
    if (n < 0 || n >= static_cast<int>(std::size(VOICE_LAMDAE))) return;
    if (SoundPlayer::CSoundPlayer* p = *VOICE_LAMDAE[n].player) static_cast<SoundPlayer::ISound*>(p)->Stop();
}

// Both compare strictly, so when the two x values are equal both are false and callers take their
// other branch.
bool HerRight(const cEnemyObjectBase& b) { return Heroine().m_PrevX > b.m_PrevX; }
bool BossRight(const cEnemyObjectBase& b) { return b.m_PrevX > Heroine().m_PrevX; }

void Flash(cEnemyObjectBase& b) { b.SetTint(255, 255, 255); }
void Aura(cBossBase& b) { b.SetAura(90, 9, 0, 150, 1.0f); }

// + facing right (bit 0 clear), - facing left.
float Ahead(const cEnemyObjectBase& b, float d) { return (b.m_Facing & 1) ? -d : d; }

// A jump when he is more than `d` below her and she stands on ground.
void JumpRule(cEnemyObjectBase& b, float d, float v) {
    // Only the vertical speed is set, and a negative v lifts him. For example, JumpRule(b, 120,
    // -20) fires when he is 121 below her and she is grounded, and never while she is in the air.
    const cPlayer& her = Heroine();
    if (b.m_PrevY - her.m_PrevY > d && her.m_OnGround) b.m_Vy = v;
}

// Walks toward her at 2.0 (unchanged when level with her).
void WalkToward(cEnemyObjectBase& b) {
    // The facing becomes the walk pose too, with bit 0 giving the side.
    if (HerRight(b)) {
        b.m_Facing = ID_WALK;
        b.m_Vx = 2.0f;
    } else if (BossRight(b)) {
        b.m_Facing = ID_WALK + 1;
        b.m_Vx = -2.0f;
    }
}

// Spawns in the active state with a zero fourth argument; the spawned type reads the speed and the
// two params (the crystal bits take an angle and a wait).
void Spawn(int id, float x, float y, float speed = 0.0f, float paramA = 0.0f, float paramB = 0.0f) {
    enemykit::SpawnActive(id, x, y, 0, speed, paramA, paramB);
}

// Every active pillar the boss's box passes through bursts into shards and is gone.
void ShatterPillars(const cEnemyObjectBase& b, int shards) {
    // Only his centre height is tested against each pillar's vertical span, while the horizontal
    // test uses both full boxes, inclusive at the edges.
    const float y = b.m_Y;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& p = *o;
        // Dead pillars are skipped, so a pillar burst on one frame of a charge does not burst
        // again on the next.
        if (p.m_Kind != TYPE_ICE_PALL || !p.m_Active || p.m_Dead) continue;
        // min and max put the box edges in order, so the test holds whichever of top and bottom
        // has the smaller value.
        const float top = std::min(p.m_BoxTop, p.m_BoxBottom), bottom = std::max(p.m_BoxTop, p.m_BoxBottom);
        if (!(p.m_BoxRight >= b.m_BoxLeft && b.m_BoxRight >= p.m_BoxLeft && top <= y && y <= bottom)) continue;
        for (int i = 0; i < shards; ++i) {
            // Each shard is lobbed from the pillar's centre at a fixed base angle plus a RandomMod
            // offset, with a lifetime of 240.
            const int angle = 44152 + RandomMod(10001);
            Shot(p.m_PrevX, p.m_PrevY, EBMOVE_LOB, 10.0f, angle, 240.0f);
        }
        p.m_Dead = 1;
        // The break sound plays once for each pillar shattered.
        PlaySeStep(SE_ID_CRYSTALBREAK, 6);
    }
}

// The gust's push: every third frame from 50 to 62, the puff and, within reach, her push.
bool GustPush(cEnemyObjectBase& b, float reach) {
    const int t = b.m_Timer;
    // Only frames 51, 54, 57 and 60 pass this test, since 50 and 62 are not multiples of 3, so one
    // gust gives at most four pushes.
    if (t < 50 || t > 62 || t % 3 != 0) return false;
    Effect(b.m_X, b.m_Y, 123, 0.0f, 0, 3, 100, -5, 0.1f, 0.3f, 15);
    // The puff shows on those frames even when she is out of reach; only the push and the true
    // result need her within reach.
    if (b.DistanceToPlayer(0) > reach) return false;
    cPlayer& her = Heroine();
    const bool left = b.IsPlayerLeft(0);
    // Each push adds 5 to her horizontal speed away from him, up to 20 over one gust, on top of
    // the speed she already has.
    her.m_Vx += left ? -5.0f : 5.0f;
    return true;
}
}  // namespace

Boss_5World::Boss_5World() {
    m_Kind = 259;
    m_Radius = 33.0f;
    m_HalfX = 30.0f;
    m_HalfH = 34.0f;
    m_NameId = 2;
    m_Facing = 0;
    m_Angle = 0;
    // These are the default bar sizes; LoadParams loads the tables and sets HP from the first
    // entry.
    const float phaseHp[4] = {200.0f, 250.0f, 300.0f, 400.0f};
    for (int i = 0; i < 4; ++i) m_PhaseHp[i] = phaseHp[i];
    // The starting HP matches the first bar until LoadParams runs on the first frame in view.
    m_Hp = m_MaxHp = 200.0f;
    m_Power = 10.0f;
    for (int& f : m_PiyoriFrames) f = 350;
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_SolidBlock = 0;
    m_Accel = 0.2f;
    m_Terminal = 4.0f;
    m_PiyoriDecayDelay = m_PiyoriDecayBase = 180;
    // The fight begins waiting in Appear, and nothing else runs until he is in view.
    BindAction(&Boss_5World::Appear);
}

Boss_5World::~Boss_5World() = default;

std::unique_ptr<cBossBase> CreateBoss_5World() { return std::make_unique<Boss_5World>(); }

void Boss_5World::Hit() {
    // Contacts are cleared before the base hit handling runs.
    ClearContacts();
    cBossBase::Hit();
}

void Boss_5World::LoadParams() {
    LoadBossTables("txt/world05bossHP.txt", "txt/world05bossPiyori.txt");
    // In enjoy mode the first bar is cut to 80%, so 200 becomes 160; Appear's SetupPhaseHp(0)
    // follows later.
    m_Hp = m_PhaseHp[0] * (g_EnjoyMode == 1 ? 0.8f : 1.0f);
    m_Stock = 1;
    m_DrawAngle = 0;
}

void Boss_5World::SetAction(int group, int pattern) {
    // Kept: group 2 takes numbers up to 9, though slot 2-9 is the base's empty one; nothing
    // asks for it.
    const int last = group == 1 ? 7 : (group == 2 ? 9 : (group == 3 ? 8 : 0));
    // A refused number returns without touching the timer, state or action, so the current action
    // keeps running.
    if (pattern < 1 || pattern > last) return;
    m_Timer = 0;
    m_State = 0;
    // Recorded so that Pattern1_1 can reroll a repeat.
    m_LastPattern = pattern;
    m_Action = PatternSlot(group, pattern);
}

// ---- the frame ----

void Boss_5World::Update() {
    // The offsets are cleared before the action runs, and Draw sets them again from the pose.
    m_DrawOffsetX = m_DrawOffsetY = 0.0f;
    RunFrame();
    MoveGravity();
    // While HP is at or below 0, the shake, heart drop and phase break run here. Which ending path
    // is taken depends on m_Phase as read after BreakPhase.
    if (m_Hp <= 0.0f) {
        g_Camera.StartShake(15, 14);
        DropHeart();
        BreakPhase();
        if (m_Phase == 1 || m_Phase == 2) {
            m_State = 0;
            // Gives her 10 frames of magic invincibility as the defeat is bound.
            Heroine().m_InvincibleMagicFrames = 10;
            m_BossState = BOSS_DEFEATED;
            BindAction(&Boss_5World::Ending);
        } else if (m_Phase == 3) {
            // Phase 3 binds the ending without resetting the sub-state or the boss state.
            BindAction(&Boss_5World::Ending);
        }
    }
}

void Boss_5World::OnStun(bool first) {
    // The voice plays only on the first stun; every stun keeps the facing bit and takes the
    // stunned pose.
    if (first) PlayLamdaeVoice(14);
    m_Facing = (m_Facing & 1) + ID_STUNNED;
}

void Boss_5World::OnStunEnd() {
    // The phase stays 1 for the whole fight, so every stun ends in the group-2 hub.
    if (m_Phase == 0) BindAction(&Boss_5World::Pattern1_1);
    else if (m_Phase == 1) BindAction(&Boss_5World::Pattern2_1);
    else if (m_Phase == 2) BindAction(&Boss_5World::Pattern3_1);
}

// ---- the appearance ----

void Boss_5World::Appear() {
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    // In view means inside the 1280 by 720 camera rectangle, widened by 120 on the left and by 120
    // plus half his height at the top and bottom. The timer does not count until then.
    const bool inView = m_PrevX >= camX - 120.0f && m_PrevX < camX + 1280.0f && m_PrevY >= camY - m_HalfH - 120.0f &&
                        m_PrevY < camY + 720.0f + 120.0f + m_HalfH;
    if (!inView) return;
    ++m_Timer;
    // During the entrance frames he is invulnerable and g_BossNoDamage is raised.
    m_Invulnerable = 1;
    g_BossNoDamage = 1;
    m_Vx = 0.0f;
    m_Facing = ID_STAND + 1;
    // The tables load once, on the first counted frame.
    if (m_Timer <= 1) LoadParams();
    if (m_Timer < 60) return;
    m_DamageRate = 0.5f;
    m_Timer = 0;
    m_Phase = 0;
    m_Facing = ID_STAND + 1;
    m_Vx = 0.0f;
    // The bar is set up for phase 0 before m_Phase is raised below, so the HP comes from the first
    // table entry.
    SetupPhaseHp(0);
    m_Invulnerable = 0;
    m_BossState = BOSS_FIGHTING;
    Heroine().m_Locked = 0;
    g_Camera.m_ScrollMode = SCROLL_ROUTE_X;
    // Kept: the phase is raised to 1 before the first hub, so the fight has one HP bar and reads
    // the second entries of the stun tables.
    m_Phase = 1;
    BindAction(&Boss_5World::Pattern1_1);
}

// ---- the hubs ----

void Boss_5World::Pattern1_1() {
    // The hub acts only in sub-state 0, and it adds its own gravity step scaled by g_GravitySign.
    if (m_State != 0) return;
    m_HurtsPlayer = 0;
    m_Vy += static_cast<float>(g_GravitySign) * m_Accel;
    // Walking, the jump check and the rise in damage rate happen once, on the hub's first timed
    // frame.
    if (m_Timer == 1) {
        WalkToward(*this);
        JumpRule(*this, 120.0f, -20.0f);
        AddDamageRate(0.02f);
    }
    // Once the stun gauge reaches the threshold divided by 2.4 (100 of 240, for example) and 70
    // frames have passed, a pick is made. When RandomMod(4) gives 3 it takes the chase 1-7;
    // otherwise it takes RandomMod(3)+2, rerolled once if it equals the last pattern, so a repeat
    // stays possible.
    if (m_PiyoriGauge >= m_PiyoriThreshold[PhaseRow()] / 2.4f && m_Timer > 70) {
        const int r = RandomMod(4);
        if (r == 3) {
            SetAction(1, 7);
        } else {
            int p = RandomMod(3) + 2;
            if (p == m_LastPattern) p = RandomMod(3) + 2;
            SetAction(1, p);
        }
    }
    // SetAction above resets the timer to 0, so this timed pick cannot also fire in the same
    // frame. Within 220 of her in x it draws from patterns 3-6, and farther away from 4-7.
    if (m_Timer >= 90) {
        if (DistanceToPlayerX() <= 220.0f) SetRandomAction(1, 3, 6);
        else SetRandomAction(1, 4, 7);
    }
    // This is checked last, so at or below half HP (100 of 200, for example) the group-2 hub
    // replaces any pick made above in the same frame.
    if (m_Hp <= 0.5f * m_MaxHp) SetAction(2, 1);
}

void Boss_5World::Pattern2_1() {
    // Acts only on timer 1: one step of walking and the jump check, then an immediate random pick
    // from 3-8, so pattern 2-2 is never drawn here.
    if (m_State != 0 || m_Timer != 1) return;
    m_HurtsPlayer = 0;
    WalkToward(*this);
    JumpRule(*this, 120.0f, -20.0f);
    AddDamageRate(0.02f);
    SetRandomAction(2, 3, 8);
}

// ---- the leaps ----

struct Boss_5World::stLeap {
    float vx, vy;
    int nextGroup, nextPattern;
};

// State 0 stands for 30 frames, then launches away from whichever half of the arena he is in. For
// example, at x 900 pattern 1-2 sets Vx to -15 and Vy to -10. State 1 then waits for m_Landed.
void Boss_5World::Leap(const stLeap& l) {
    if (m_State == 0) {
        if (m_Timer == 1) {
            AddDamageRate(0.02f);
            m_CarriedMagic = MAGIC_AIR_BOUND;
            m_Vx = 0.0f;
        }
        if (m_Timer >= 30) {
            m_Vy = l.vy;
            const bool fromRight = m_PrevX > ARENA_CENTRE_X;
            m_Facing = ID_LEAP + (fromRight ? 0 : 1);
            m_Vx = fromRight ? -l.vx : l.vx;
            PlaySeStep(SE_ID_HOUKI, 15);
            PlayLamdaeVoice(4);
            // Cleared at launch so that only the landing after this leap ends the pattern.
            m_Landed = 0;
            SetState(1);
        }
        return;
    }
    if (m_Landed == 1) {
        m_Vx = 0.0f;
        SetAction(l.nextGroup, l.nextPattern);
    }
}

// 1-2 chains into the sword shots 1-6, while 2-2 returns to the group-2 hub.
void Boss_5World::Pattern1_2() { Leap({15.0f, -10.0f, 1, 6}); }
void Boss_5World::Pattern2_2() { Leap({14.0f, -6.0f, 2, 1}); }

// ---- the gusts ----

struct Boss_5World::stGust {
    bool strong;  // pattern 2-4: wind-up pose, longer reach, his pose stays during the push
    int magic;
    float reach;
    int end;
    int nextGroup;
};

void Boss_5World::Gust(const stGust& g) {
    // State 0 lasts one call; the wind-up, the cry and the push are timed in state 1, and state 2
    // hands over to the group's hub.
    switch (m_State) {
    case 0:
        m_Vx = 0.0f;
        Aura(*this);
        if (g.strong) {
            m_Facing = HerRight(*this) ? ID_WINDUP : ID_WINDUP + 1;
            PlayLamdaeVoice(22);
        } else {
            m_Facing = IsPlayerLeft(0) ? ID_CAST + 1 : ID_CAST;
        }
        m_CarriedMagic = g.magic;
        SetState(1);
        break;
    case 1:
        if (m_Timer == 30) {
            Flash(*this);
            if (g.strong) m_Facing = HerRight(*this) ? ID_CAST : ID_CAST + 1;
        }
        if (m_Timer == 50) {
            if (g.strong) StopLamdaeLine(22);
            PlayLamdaeVoice(g.strong ? 2 : 1);
            PlaySeStep(SE_ID_MAGIC_WIND_SLASH, 6);
        }
        // Only the weak gust changes pose on a landed push, turning to walk toward her side.
        if (GustPush(*this, g.reach) && !g.strong) m_Facing = IsPlayerLeft(0) ? ID_WALK + 1 : ID_WALK;
        if (m_Timer >= g.end) SetState(2);
        break;
    default:
        SetAction(g.nextGroup, 1);
        break;
    }
}

// The weak gust ends at 90 into hub 1-1 and the strong one at 80 into 2-1, both after the push
// frames 51-60 are past.
void Boss_5World::Pattern1_3() { Gust({false, MAGIC_FIRE, 240.0f, 90, 1}); }
void Boss_5World::Pattern2_4() { Gust({true, MAGIC_BOMB, 280.0f, 80, 2}); }

// ---- the pillars ----

void Boss_5World::Pattern1_4() {
    switch (m_State) {
    case 0:
        m_Vx = 0.0f;
        m_Facing = IsPlayerLeft(0) ? ID_CAST + 1 : ID_CAST;
        Aura(*this);
        SetState(1);
        break;
    case 1:
        if (m_Timer == 20) {
            Flash(*this);
            // The spot is fixed at frame 20, 50 ahead of his facing, so the marker and the pillar
            // spawned at 50 line up even if she moves.
            m_TargetX = m_PrevX + Ahead(*this, 50.0f);
            Marker(m_TargetX, m_PrevY);
            PlayLamdaeVoice(16);
        }
        if (m_Timer == 50) {
            Spawn(TYPE_ICE_PALL, m_TargetX, m_PrevY - 10.0f);
            PlaySeStep(SE_ID_FREEZE, 8);
        }
        if (m_Timer >= 90) SetState(2);
        break;
    default:
        SetAction(1, 1);
        break;
    }
}

// Both pillars go 60 inside the view's x edges m_View[0] and m_View[1], and the pattern then
// chains into the strong gust 2-4.
void Boss_5World::Pattern2_3() {
    switch (m_State) {
    case 0:
        m_Vx = 0.0f;
        Aura(*this);
        m_CarriedMagic = MAGIC_FIRE;
        m_Facing = HerRight(*this) ? ID_CAST : ID_CAST + 1;
        PlayLamdaeVoice(16);
        SetState(1);
        break;
    case 1:
        if (m_Timer == 20) {
            Flash(*this);
            m_EdgeX[0] = g_StageScene.m_View[0] + 60.0f;
            m_EdgeX[1] = g_StageScene.m_View[1] - 60.0f;
            for (float x : m_EdgeX) Marker(x, m_PrevY);
        }
        if (m_Timer == 50) {
            PlaySeStep(SE_ID_FREEZE, 8);
            for (float x : m_EdgeX) Spawn(TYPE_ICE_PALL, x, m_PrevY - 10.0f);
        }
        if (m_Timer >= 90) SetState(2);
        break;
    default:
        SetAction(2, 4);
        break;
    }
}

// ---- the charges ----

struct Boss_5World::stCharge {
    int magic;
    bool longer;  // pattern 2-5: wind-up voice 22 and a jump, voice 7 already at the wind-up's end
    int windUp;
    int shards;
    int nextGroup, nextPattern;
};

void Boss_5World::Charge(const stCharge& c) {
    // State 0 holds the wind-up. On its last frame the same call falls through state 1 into state
    // 2, so the dash starts with no lost frame.
    if (m_State == 0) {
        if (m_Timer == 1) {
            AddDamageRate(0.03f);
            m_CarriedMagic = c.magic;
            Flash(*this);
            PlayLamdaeVoice(c.longer ? 22 : 21);
            m_Vx = m_Vy = 0.0f;
            // The wind-up pose decides the dash side, because state 1 reads its bit 0.
            m_Facing = HerRight(*this) ? ID_CHARGE_WINDUP : ID_CHARGE_WINDUP + 1;
            m_AnimFrame = 0;
            // Only the longer charge hops, and only when he is more than 80 below her while she is
            // grounded.
            if (c.longer) JumpRule(*this, 80.0f, -14.0f);
        }
        // From frame 8 the wind-up is held on its second frame.
        if (m_Timer >= 8) m_AnimFrame = 1;
        if (m_Timer < c.windUp) return;
        if (c.longer) PlayLamdaeVoice(7);
        SetState(1);
        m_UserInt[0] = 0;
    }
    if (m_State == 1) {
        m_HurtsPlayer = 1;
        const bool left = (m_Facing & 1) != 0;
        if (!c.longer) {
            StopLamdaeLine(21);
            PlayLamdaeVoice(7);
        }
        // The dash runs at 30 a frame. Until the timer reaches 25, every call re-poses him by the
        // sign of his velocity and shatters each pillar he crosses.
        m_Vx = left ? -30.0f : 30.0f;
        m_Facing = ID_CHARGE + (left ? 1 : 0);
        SetState(2);
        PlaySeStep(SE_ID_HOUKI, 15);
    }
    m_Facing = m_Vx > 0.0f ? ID_CHARGE : ID_CHARGE + 1;
    ShatterPillars(*this, c.shards);
    if (m_Timer >= 25) SetAction(c.nextGroup, c.nextPattern);
}

// 1-5 has a 40-frame wind-up, 5 shards a pillar and returns to 1-1; 2-5 has 60 frames and 8 shards
// and returns to 2-1.
void Boss_5World::Pattern1_5() { Charge({MAGIC_SWORD, false, 40, 5, 1, 1}); }
void Boss_5World::Pattern2_5() { Charge({MAGIC_AXE, true, 60, 8, 2, 1}); }

// ---- the twin shots ----

struct Boss_5World::stTwinShots {
    float walk;
    bool poseByFacing;  // the wind-up pose keeps his facing (1-6) or turns to her (2-7)
    bool sword;         // a slash at frame 54 with the ice sound, else the sound at 50
    int every, last;    // a pair every `every` frames from 50 to `last`
    float speed, lifetime;
    int end;
    int nextGroup, nextPattern;
};

void Boss_5World::TwinShots(const stTwinShots& t) {
    // He walks toward her for 40 frames, then winds up; state 1 fires the pairs and state 2 hands
    // on.
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            Aura(*this);
            m_CarriedMagic = MAGIC_ICE;
            const bool left = BossRight(*this);
            m_Facing = ID_WALK + (left ? 1 : 0);
            m_Vx = left ? -t.walk : t.walk;
        }
        if (m_Timer > 40) {
            // Computed before SetState, so the pose reads either his walking facing or her side.
            const int facing = t.poseByFacing ? ID_WINDUP + (m_Facing & 1) : (HerRight(*this) ? ID_WINDUP : ID_WINDUP + 1);
            SetState(1);
            m_Facing = facing;
            PlayLamdaeVoice(11);
        }
        break;
    case 1:
        m_Vx = 0.0f;
        if (m_Timer == 30) Flash(*this);
        if (m_Timer == 50) {
            m_Facing = ID_SLASH + (m_Facing & 1);
            if (!t.sword) PlaySeStep(SE_ID_ICE, 15);
        }
        if (t.sword && m_Timer == 54) {
            PlaySeStep(SE_ID_ICE, 15);
            Spawn(TYPE_SWORD_HIT, m_PrevX + Ahead(*this, 70.0f), m_PrevY + 5.0f);
        }
        // With every 6 and last 88, the pairs come at 54, 60, 66, 72, 78 and 84, six pairs. With
        // every 4 and last 70, they come at 52, 56, 60, 64 and 68, five pairs.
        if (m_Timer >= 50 && m_Timer <= t.last && m_Timer % t.every == 0) {
            // Both shots start 13 below his centre, at angles 32768 and 0, with the pattern's
            // speed and lifetime.
            Shot(m_PrevX, m_PrevY + 13.0f, EBMOVE_STRAIGHT, t.speed, 32768, t.lifetime);
            Shot(m_PrevX, m_PrevY + 13.0f, EBMOVE_STRAIGHT, t.speed, 0, t.lifetime);
        }
        if (m_Timer > t.end) SetState(2);
        break;
    default:
        SetAction(t.nextGroup, t.nextPattern);
        break;
    }
}

namespace {
// Pattern 1-6 (with the sword) and pattern 2-7 (faster shots).
constexpr int kSwordShotsEvery = 6, kSwordShotsLast = 88, kFastShotsEvery = 4, kFastShotsLast = 70;
}  // namespace

// 1-6 returns to 1-1 once the state-1 timer passes 130, and 2-7 returns to 2-1 once it passes 120.
void Boss_5World::Pattern1_6() {
    TwinShots({2.0f, true, true, kSwordShotsEvery, kSwordShotsLast, 5.0f, 160.0f, 130, 1, 1});
}
void Boss_5World::Pattern2_7() {
    TwinShots({3.0f, false, false, kFastShotsEvery, kFastShotsLast, 8.0f, 240.0f, 120, 2, 1});
}

// ---- the chase and slashes ----

struct Boss_5World::stChase {
    int approach;    // state 0 lasts until the timer is above this
    bool jumpSlash;  // each slash also jumps toward her
    int slashEnd;
    int nextGroup, nextPattern;
};

void Boss_5World::ChaseAndSlash(const stChase& c) {
    // Sets a 3.5 walk toward her and may hop; walkPose then follows the sign of the velocity on
    // each call.
    auto aim = [this] {
        m_Vx = BossRight(*this) ? -3.5f : 3.5f;
        JumpRule(*this, 80.0f, -14.0f);
    };
    auto walkPose = [this] { m_Facing = m_Vx > 0.0f ? ID_WALK : ID_WALK + 1; };
    // Chasing (state 1) and slashing (state 2) alternate until m_UserInt[0] counts three slashes,
    // and then the pattern hands over.
    switch (m_State) {
    case 0:
        if (m_Timer == 1) {
            PlayLamdaeVoice(26);
            Aura(*this);
            m_CarriedMagic = MAGIC_SWORD;
            aim();
        }
        walkPose();
        if (m_Timer > c.approach) {
            SetState(1);
            // The slash count starts at zero when the chase begins.
            m_UserInt[0] = 0;
        }
        break;
    case 1:
        // Re-aims on the first chase frame and again at 60 and 120, since the chase gives up at
        // 140.
        if (m_Timer == 1 || (m_Timer >= 60 && m_Timer % 60 == 0)) aim();
        walkPose();
        // Stops to slash once within 120 of her in x, or after 140 frames whether or not he
        // reached her.
        if (DistanceToPlayerX() <= 120.0f || m_Timer >= 140) {
            m_Vx = 0.0f;
            Flash(*this);
            m_Facing = HerRight(*this) ? ID_WINDUP : ID_WINDUP + 1;
            SetState(2);
        }
        break;
    case 2:
        if (m_Timer == 20) {
            ++m_UserInt[0];
            // The voice number comes from RandomMod(5).
            PlayLamdaeVoice(static_cast<uint32_t>(RandomMod(5)));
            m_Vx = 0.0f;
            m_Facing = ID_SLASH + (m_Facing & 1);
            if (c.jumpSlash) JumpRule(*this, 80.0f, -14.0f);
        }
        if (m_Timer == 24) {
            PlaySeStep(SE_ID_SWORD02, 15);
            Spawn(TYPE_SWORD_HIT, m_PrevX + Ahead(*this, 70.0f), m_PrevY + 5.0f);
        }
        // Trace: the first and second slashes bring the count to 1 and 2 and go back to chasing;
        // the third makes it 3, which ends the pattern.
        if (m_Timer >= c.slashEnd) SetState(m_UserInt[0] > 2 ? 3 : 1);
        break;
    default:
        SetAction(c.nextGroup, c.nextPattern);
        break;
    }
}

// 1-7 waits 40 frames, slashes on the ground and ends at 50; 2-8 waits 20, hops with each slash
// and ends at 47.
void Boss_5World::Pattern1_7() { ChaseAndSlash({40, false, 50, 1, 1}); }
void Boss_5World::Pattern2_8() { ChaseAndSlash({20, true, 47, 2, 1}); }

// ---- the crystal ring ----

void Boss_5World::CrystalRing(int nextGroup, int nextPattern) {
    switch (m_State) {
    case 0:
        m_Vx = 0.0f;
        if (m_Timer == 1) Aura(*this);
        // State 0 lasts one call, so cry 27 plays once, and the aura starts only if that call
        // falls on timer 1.
        PlayLamdaeVoice(27);
        SetState(1);
        break;
    case 1:
        if (m_Timer == 20) {
            Flash(*this);
            m_Facing = HerRight(*this) ? ID_CAST : ID_CAST + 1;
            Marker(m_PrevX, m_PrevY - 180.0f);
            // The angle accumulator restarts at frame 20, so each ring's bits begin from the same
            // angle.
            m_Work[0] = 0;
        }
        if (m_Timer == 50) {
            PlayLamdaeVoice(20);
            // Six bits on a hexagon above him; each waits 80 frames longer than the one before.
            for (int wait = 120; wait <= 520; wait += 80) {
                // The angle steps before each spawn, so the first bit sits one step past 0; the
                // waits run 120, 200, 280, 360, 440 and 520.
                m_Work[0] += 10922;
                const int a = m_Work[0];
                // Each bit starts 50 from the marker point 180 above him, and gets speed 8, its
                // angle and its wait as parameters.
                Spawn(TYPE_CRYSTAL_BIT, m_PrevX + 50.0f * objmath::Cos(a), m_PrevY - 180.0f + 50.0f * objmath::Sin(a),
                      8.0f, static_cast<float>(a), static_cast<float>(wait));
            }
            PlaySeStep(SE_ID_FREEZE, 8);
        }
        if (m_Timer >= 100) SetState(2);
        break;
    default:
        SetAction(nextGroup, nextPattern);
        break;
    }
}

// The ring chains into the fast twin shots 2-7.
void Boss_5World::Pattern2_6() { CrystalRing(2, 7); }

// ---- the third group: variants of the attacks above in a fixed chain ----

void Boss_5World::Pattern3_1() {
    // Unlike the other hubs it picks nothing: 60 frames of walking with fire magic, then 3-2
    // starts the fixed chain.
    if (m_State != 0) return;
    m_HurtsPlayer = 0;
    m_Vy += static_cast<float>(g_GravitySign) * m_Accel;
    if (m_Timer == 1) {
        m_CarriedMagic = MAGIC_FIRE;
        WalkToward(*this);
        AddDamageRate(0.02f);
    }
    if (m_Timer >= 60) SetAction(3, 2);
}

// The chain runs 3-2 charge, 3-3 shots, 3-4 icicle, 3-5 ring, 3-6 chase, 3-7 charge, 3-8 sword
// shots, then back to 3-3, so 3-1 and 3-2 run only once.
void Boss_5World::Pattern3_2() { Charge({MAGIC_AXE, true, 60, 8, 3, 3}); }
void Boss_5World::Pattern3_3() {
    TwinShots({3.0f, false, false, kFastShotsEvery, kFastShotsLast, 8.0f, 240.0f, 120, 3, 4});
}

// The icicle over her head.
void Boss_5World::Pattern3_4() {
    switch (m_State) {
    case 0:
        m_Vx = 0.0f;
        Aura(*this);
        m_Facing = HerRight(*this) ? ID_CAST : ID_CAST + 1;
        SetState(1);
        break;
    case 1:
        if (m_Timer == 20) {
            Flash(*this);
            PlayLamdaeVoice(16);
        }
        if (m_Timer == 40) {
            // At frame 40 the icicle spawns at her x, 40 past m_View[2], with no marker.
            g_CharacterManager.SpawnObject(TYPE_TURARA, Heroine().m_PrevX, g_StageScene.m_View[2] + 40.0f, 1, 0.0f,
                                           0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
            PlaySeStep(SE_ID_FREEZE, 8);
        }
        if (m_Timer >= 90) SetState(2);
        break;
    default:
        SetAction(3, 5);
        break;
    }
}

void Boss_5World::Pattern3_5() { CrystalRing(3, 6); }
void Boss_5World::Pattern3_6() { ChaseAndSlash({20, true, 47, 3, 7}); }
void Boss_5World::Pattern3_7() { Charge({MAGIC_SWORD, false, 40, 5, 3, 8}); }
void Boss_5World::Pattern3_8() {
    TwinShots({2.0f, true, true, kSwordShotsEvery, kSwordShotsLast, 5.0f, 160.0f, 130, 3, 3});
}

// ---- the phase changes and the talk after the fight ----

void Boss_5World::Pattern4_1() {
    // Waits on each call until HP is gone, then clears the enemies and hands over to the base's
    // fourth phase change.
    if (m_Hp > 0.0f) return;
    ClearEnemies();
    m_Facing = ID_WALK;
    m_BossState = BOSS_DEFEATED;
    BreakPhase();
    BindAction(&cBossBase::PhaseChange4);
}

// An invulnerable pause, stunned, with the next bar filling from 1 after 60 frames.
void Boss_5World::RefillPause(int voice, int frames, int nextGroup, bool burst) {
    // On every call he is invulnerable, stopped and stunned. On the first call the phase-1 bar is
    // set up and HP drops to 1.
    m_Invulnerable = 1;
    m_Vx = 0.0f;
    m_Facing = (m_Facing & 1) + ID_STUNNED;
    if (m_Timer <= 1) {
        SetupPhaseHp(1);
        m_Hp = 1.0f;
        PlayLamdaeVoice(static_cast<uint32_t>(voice));
    }
    // From frame 61, HP rises by 1 a call up to the bar's maximum. If the timer climbs by one a
    // call, a 150-frame pause adds 90 and ends at 91.
    if (m_Timer > 60 && m_Hp < m_MaxHp) m_Hp = std::min(m_Hp + 1.0f, m_MaxHp);
    if (m_Timer < frames) return;
    // Only PhaseChange2 asks for the burst effect as the pause ends.
    if (burst) Effect(m_X, m_Y, 141, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    m_Invulnerable = 0;
    m_DamageRate = 0.5f;
    SetAction(nextGroup, 1);
}

void Boss_5World::PhaseChange1() { RefillPause(19, 150, 2, false); }
void Boss_5World::PhaseChange2() { RefillPause(17, 140, 3, true); }

void Boss_5World::PhaseChange3() {
    m_BossState = BOSS_DEFEATED;
    // The first call plays the defeat voice and sets up the last bar entry.
    if (m_Timer <= 1) {
        PlayLamdaeVoice(10);
        SetupPhaseHp(3);
    }
    if (m_Timer == 60) {
        if (g_Se_bossbrake) static_cast<SoundPlayer::ISound*>(g_Se_bossbrake)->Play();
        Effect(m_X, m_Y, 70, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
        // 13 effects and then 26 more leave in random directions, their speeds built from 7 + 6
        // and 3 + 5 times RandomUnit.
        for (int i = 0; i < 13; ++i) {
            const float v = static_cast<float>(7.0 + 6.0 * objmath::RandomUnit());
            Effect(m_X, m_Y, 72, v, RandomMod(65537), 0, 255, 0, 1.0f, 0.0f, 0);
        }
        for (int i = 0; i < 26; ++i) {
            const float v = static_cast<float>(3.0 + 5.0 * objmath::RandomUnit());
            Effect(m_X, m_Y, 77, v, RandomMod(65537), 0, 255, 0, 1.0f, 0.0f, 0);
        }
        Effect(m_X, m_Y, 40, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    }
    if (m_Timer >= 180) {
        // The timer and state are reset before binding, so AfterFight starts from zero.
        m_DamageRate = 0.4f;
        m_Timer = 0;
        m_State = 0;
        BindAction(&Boss_5World::AfterFight);
    }
}

void Boss_5World::AfterFight() {
    // Returns on each call until StartAfterFightTalk(14) gives true.
    if (!StartAfterFightTalk(14)) return;
    // The talk's state must not carry into the ending, which starts with its wait.
    m_State = 0;
    BindAction(&Boss_5World::Ending);
}
