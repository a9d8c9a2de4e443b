/*
 * Runs the wizards' walk, cast and rest cycle from one row of data. FindRow picks the row for a
 * kind and mode, and RunCycle is called once a frame with that row. It walks under gravity until
 * m_Timer reaches m_ParamB, then casts, calling the row's spell and playing its sound on the
 * listed action frames, then rests or walks again. The shot spells copy row.shot, change it and
 * hand it to FireCastShot, which works out position, speed sign and angle before enemykit::Fire.
 * RunCycle only compares and zeroes m_Timer and never advances it.
 */
#include "enemies/WizardCast.h"

#include <algorithm>

#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace wizard {

namespace {

constexpr float VIEW_MARGIN = 120.0f;

// Zero entries in the list never match, because IsAction turns away t <= 0 before calling this.
bool Listed(const int (&frames)[6], int t) {
    return std::find(std::begin(frames), std::end(frames), t) != std::end(frames);
}

bool IsAction(const stCastRow& row, const cEnemyObjectBase& w, int t) {
    if (t <= 0) return false;
    // The water list replaces `at` only when its first entry is nonzero. For example, atInWater
    // {40, 0, ...} makes frame 40 the only action frame while in water, whatever `at` holds.
    if (w.m_InWater && row.atInWater[0] != 0) return Listed(row.atInWater, t);
    return Listed(row.at, t);
}

void FaceWalk(cEnemyObjectBase& w, eWalkFacing rule) {
    switch (rule) {
        case WALK_START:
            // Runs only while m_Timer is 0 or 1, so the walking pose is chosen at the start of the
            // walk and then kept.
            if (w.m_Timer <= 1) w.m_Facing = enemykit::WalkFacing(w, 0);
            break;
        // An m_Vx of exactly 0 counts as left (1).
        case WALK_EVERY: w.m_Facing = w.m_Vx <= 0.0f ? 1 : 0; break;
        case WALK_WHEN_MOVING:
            if (w.m_Vx != 0.0f) w.m_Facing = w.m_Vx < 0.0f ? 1 : 0;
            break;
    }
}

// Remembers the heroine's previous position (whole numbers) and marks the spot.
void MarkTarget(cEnemyObjectBase& w) {
    const cPlayerBase& p = PlayerBase();
    // Stored for SpellRisingGust, which reads m_MapInt[1] and [2] later in the same cast. The
    // effect is drawn 20 to the left of the stored x.
    w.m_MapInt[1] = static_cast<int>(p.m_PrevX);
    w.m_MapInt[2] = static_cast<int>(p.m_PrevY + 20.0f);
    g_CharacterManager.CreateEffect(p.m_PrevX - 20.0f, p.m_PrevY + 20.0f, 88, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
}

}  // namespace

// An exact mode match ends the scan at once. If a kind has several catch-all rows, the last one
// wins.
const stCastRow* FindRow(const stCastRow* rows, int count, int kind, int mode) {
    const stCastRow* other = nullptr;
    for (int i = 0; i < count; ++i) {
        if (rows[i].kind != kind) continue;
        if (rows[i].mode == mode) return &rows[i];
        if (rows[i].mode == -1) other = &rows[i];
    }
    return other;
}

void FaceCast(cEnemyObjectBase& w, eCastFacing rule) {
    switch (rule) {
        case CAST_WALK_OR_HEROINE: w.m_Facing = enemykit::WalkFacing(w, 10); break;
        case CAST_HEROINE: w.m_Facing = enemykit::HeroineFacing(w, 10); break;
        case CAST_HEROINE_AT_30:
            if (w.m_Vx != 0.0f) {
                w.m_Facing = enemykit::WalkFacing(w, 10);
            } else if (w.m_Timer == 30) {
                w.m_Facing = enemykit::HeroineFacing(w, 10);
            } else {
                // Keeps the left/right bit and moves to the casting pose, so facing 1 becomes 11
                // and facing 0 becomes 10.
                w.m_Facing = 10 + (w.m_Facing & 1);
            }
            break;
        case CAST_WALK: w.m_Facing = w.m_Vx <= 0.0f ? 11 : 10; break;
    }
}

void RunCycle(cEnemyObjectBase& w, const stCastRow& row) {
    switch (w.m_State) {
        case 0:
            w.MoveGravity();
            FaceWalk(w, row.walk);
            // A zero m_ParamB stands for a walk of 180 frames. It is written back, so later frames
            // and later walks see 180.
            if (w.m_ParamB == 0.0f) w.m_ParamB = 180.0f;
            // For example, with m_ParamB 90 the cast starts on the frame m_Timer reaches 90, and
            // m_Timer restarts from 0.
            if (static_cast<float>(w.m_Timer) >= w.m_ParamB) {
                w.m_State = 1;
                w.m_Timer = 0;
                if (row.castResetsAnim) {
                    w.m_AnimTimer = 0;
                    w.m_AnimFrame = 0;
                }
            }
            break;
        case 1: {
            if (row.sinks) w.MoveFall();
            FaceCast(w, row.cast);
            const int t = w.m_Timer;
            const bool inView = row.gate == GATE_NONE || w.IsInView(VIEW_MARGIN);
            // GATE_ACTION leaves the flash ungated; only GATE_FLASH_AND_ACTION hides the flash
            // while out of view.
            if (t > 0 && (t == row.flash[0] || t == row.flash[1]) && (row.gate != GATE_FLASH_AND_ACTION || inView)) {
                w.SetTint(200, 200, 200);
            }
            // Runs before the action check, so an action on frame 1 already sees the marked spot.
            if (row.marksTarget && t == 1) MarkTarget(w);
            if (IsAction(row, w, t) && inView) {
                if (row.spell) row.spell(w, row);
                // Plays after the spell, and also for rows with no spell.
                if (row.sound != NO_SOUND) PlaySeThrottled(row.sound);
            }
            // With end 60 and rest 30, frame 60 moves to state 2, and 30 frames later the wizard
            // walks again. With rest 0 it goes straight back to state 0.
            if (row.end > 0 && t >= row.end) {
                w.m_State = row.rest > 0 ? 2 : 0;
                w.m_Timer = 0;
                // An endResetsAnim of 2 passes both tests, so it zeroes m_AnimTimer and
                // m_AnimFrame.
                if (row.endResetsAnim >= 1) w.m_AnimTimer = 0;
                if (row.endResetsAnim >= 2) w.m_AnimFrame = 0;
            }
            break;
        }
        case 2:
            if (w.m_Timer >= row.rest) {
                w.m_State = 0;
                w.m_Timer = 0;
            }
            break;
        default: break;
    }
}

void WizardFrame(cEnemyObjectBase& w) {
    if (w.m_Facing == 0 || w.m_Facing == 1) {
        enemykit::WalkingFrame(w);
    } else if (w.m_Facing == 10 || w.m_Facing == 11) {
        // m_AnimTimer 0 to 5 gives frame 4, and 6 or more stays at frame 5.
        w.m_AnimFrame = static_cast<int16_t>(std::min(w.m_AnimTimer / 6 + 4, 5));
    }
}

void FireCastShot(cEnemyObjectBase& w, const stCastShot& s) {
    enemykit::stShot shot;
    shot.x = enemykit::AheadX(w, s.dx);
    // FROM_SKY measures dy from m_View[2] and ignores the wizard's height.
    shot.y = s.from == FROM_SKY ? g_StageScene.m_View[2] + s.dy : w.m_PrevY + s.dy;
    shot.move = s.move;
    shot.look = s.look;
    shot.speed = s.speedByFacing ? enemykit::SignedByFacing(w, s.speed) : s.speed;
    switch (s.aim) {
        case AIM_FACING: shot.angle = static_cast<float>(enemykit::AngleByFacing(w)); break;
        case AIM_HEROINE: shot.angle = static_cast<float>(w.AngleToPlayer(0)); break;
        case AIM_FIXED: shot.angle = s.angle; break;
        case AIM_STAR: shot.angle = s.angle + static_cast<float>(objmath::RandomMod(4001)); break;
        case AIM_SENSE: shot.angle = enemykit::FacesLeft(w) ? 1.0f : 0.0f; break;
    }
    shot.step = s.step;
    shot.lifetime = s.lifetime;
    enemykit::Fire(shot);
}

void SpellShot(cEnemyObjectBase& w, const stCastRow& row) { FireCastShot(w, row.shot); }

// Facing right the fire shot keeps the default lifetime (1200 frames, until it leaves the view).
void SpellFireShot(cEnemyObjectBase& w, const stCastRow& row) {
    stCastShot s = row.shot;
    // Only when facing left does the row's lifetime reach the shot.
    if (!enemykit::FacesLeft(w)) s.lifetime = 0.0f;
    FireCastShot(w, s);
}

// From above the view (below it under reversed gravity): higher when facing left.
void SpellThunderbolt(cEnemyObjectBase& w, const stCastRow& row) {
    stCastShot s = row.shot;
    const float height = enemykit::FacesLeft(w) ? 160.0f : 60.0f;
    enemykit::stShot shot;
    shot.x = enemykit::AheadX(w, s.dx);
    // Under reversed gravity the bolt starts past m_View[3] instead of before m_View[2]. The two
    // angles are 32768 apart, so the two cases mirror each other.
    if (g_GravitySign == -1) {
        shot.y = g_StageScene.m_View[3] + height;
        shot.angle = 49152.0f;
    } else {
        shot.y = g_StageScene.m_View[2] - height;
        shot.angle = 16384.0f;
    }
    shot.move = s.move;
    shot.look = s.look;
    shot.speed = s.speed;
    enemykit::Fire(shot);
}

// Starts above the wizard in the stage's gravity.
void SpellSpark(cEnemyObjectBase& w, const stCastRow& row) {
    stCastShot s = row.shot;
    // For example, a dy of -20 becomes 20 when g_GravitySign is -1.
    s.dy *= static_cast<float>(g_GravitySign);
    FireCastShot(w, s);
}

// Three lobs fanning toward the top of the screen from the aimed angle.
void SpellLobs(cEnemyObjectBase& w, const stCastRow& row) {
    stCastShot s = row.shot;
    s.aim = AIM_FIXED;
    int a = w.AngleToPlayer(0);
    for (int i = 0; i < 3; ++i) {
        s.angle = static_cast<float>(a);
        FireCastShot(w, s);
        // Each step adds or subtracts 4500 depending on the half the aimed angle lies in. For
        // example, starting at 20000 gives 20000, 24500 and 29000.
        a = (a >= 16384 && a <= 49152) ? a + 4500 : a - 4500;
    }
}

void SpellObject(cEnemyObjectBase& w, const stCastRow& row) {
    const stCastObject& o = row.object;
    const float speed = o.speedByFacing ? enemykit::SignedByFacing(w, o.speed) : o.speed;
    float paramA = o.paramA;
    if (o.paramRule == PARAM_BY_FACING) paramA = static_cast<float>(enemykit::AngleByFacing(w));
    // PARAM_FIXED matches neither test and keeps o.paramA.
    if (o.paramRule == PARAM_BY_GRAVITY) paramA = o.paramA * static_cast<float>(g_GravitySign);
    enemykit::SpawnActive(o.id, enemykit::AheadX(w, o.dx), w.m_PrevY + o.dy, o.mode, speed, paramA);
}

// A gust rising under the spot marked at frame 1.
void SpellRisingGust(cEnemyObjectBase& w, const stCastRow& row) {
    const stCastObject& o = row.object;
    // Reads the spot MarkTarget stored at frame 1 of this cast, 60 above its stored y. o.dx and
    // o.dy are not used here.
    enemykit::SpawnActive(o.id, static_cast<float>(w.m_MapInt[1]), static_cast<float>(w.m_MapInt[2]) - 60.0f, o.mode,
                          o.speed, o.paramA);
}

}  // namespace wizard
