// Marin's second HP bar: the change of bar, pattern group 2 with its finale, her defeat, the
// talk after the fight and the clear back to the hub. Also the pieces her patterns share.
#include <algorithm>

#include "bosses/Boss1World.h"
#include "bosses/Boss1WorldKit.h"
#include "core/Wipe.h"
#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound/SoundPlayer.h"
#include "framework/util/Angle.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::Cos;
using objmath::RandomMod;
using objmath::RandomUnit;
using objmath::Sin;

namespace marinkit {

void SpawnObject(int id, float x, float y, float speed, float paramA) {
    enemykit::SpawnActive(id, x, y, 0, speed, paramA);
}

// The brace list fills the shot in the order x, y, movement kind 4, look 8, speed, angle; every
// drop of rain in this file comes through here with speed 0.4 and angle 16384.
void Lob(float x, float y, float speed, float angle) { enemykit::Fire({x, y, 4, 8, speed, angle}); }

void RaiseWater() {
    ForEachWater([](cEnemyObjectBase& w) {
        // The limit is per water, against its own spawn height: a water spawned at y 1500 rises
        // while above 800, so from 802 it steps to 800 and then stops. Callers run this every
        // third frame, so the water climbs 2 px per 3 frames.
        if (w.m_Y > w.m_SpawnY - 700.0f) w.m_Y -= 2.0f;
    });
}

void BounceFallers(const cEnemyObjectBase& boss) {
    // The gravity sign turns the 30-px shift and the throw around: with g = 1 the box moves up and
    // a thrown faller gets vy -9, with g = -1 both flip.
    const float g = static_cast<float>(g_GravitySign);
    const float px = boss.m_PrevX, py = boss.m_PrevY;
    // The boss's box widened by 20 on both sides and moved 30 toward the top.
    const float left = boss.m_BoxLeft - 20.0f, right = boss.m_BoxRight + 20.0f;
    // Taking min and max keeps the box ordered whichever way round its top and bottom edges are
    // stored.
    const float top = std::min(boss.m_BoxTop, boss.m_BoxBottom) - 30.0f * g;
    const float bottom = std::max(boss.m_BoxTop, boss.m_BoxBottom) - 30.0f * g;
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *slot;
        if (o.m_Kind != TYPE_NORMAL_KURAGE && o.m_Kind != TYPE_TOGE_MOVE) continue;
        // Kept: the fall test reads vy without the gravity sign, so under reversed gravity
        // nothing falling onto her is thrown.
        if (!(o.m_Vy > 2.0f)) continue;
        const float oTop = std::min(o.m_BoxTop, o.m_BoxBottom), oBottom = std::max(o.m_BoxTop, o.m_BoxBottom);
        // Strict overlap of the two boxes: edges that only touch do not count.
        if (!(o.m_BoxLeft < right && o.m_BoxRight > left && oTop < bottom && oBottom > top)) continue;
        o.m_Vy = -9.0f * g;
        // The sideways push grows with the faller's offset from her centre: a jellyfish 60 px
        // right of her gains +4 vx, one straight above her gains nothing.
        o.m_Vx += (o.m_PrevX - px) / 15.0f;
        PlaySeStep(SE_ID_BANE, 3);
        // The 16-bit angle from her centre to the faller places the splash on her rim on the
        // faller's side.
        const int a = GetAngleF(o.m_PrevX - px, o.m_PrevY - py);
        const float radius = boss.m_Radius;
        // Effect 69 sits on her rim at that angle, turned half a turn (+32768) so it points back
        // toward her centre.
        g_CharacterManager.CreateEffect(px + Cos(a) * radius, py + Sin(a) * radius, 69, 0.0f, a + 32768, 0, 255, 0,
                                        1.0f, 0.0f, 0);
        // Seven sparks of effect 57 start 20 px inside the rim, each with a random speed of at
        // least 8 and an angle spread about the faller's direction by up to 4000 either way.
        for (int i = 0; i < 7; ++i) {
            const float value = static_cast<float>(8 + RandomMod(7));
            const int angle = a - 4000 + RandomMod(8001);
            g_CharacterManager.CreateEffect(px + Cos(a) * (radius - 20.0f), py + Sin(a) * (radius - 20.0f), 57, value,
                                            angle, 0, 255, 0, 1.0f, 0.0f, 0);
        }
    }
}

}  // namespace marinkit

using namespace marinkit;

// ---- the change of bar ----

void Boss_1World::PhaseChange1() {
    m_Vy = 2.0f;
    // Held every frame of the change, so no hit lands until the block after frame 150 clears it.
    m_Invulnerable = 1;
    // Frame 0 or 1 only: loads bar 1's HP, plays the break line and shows pose 15 (left-facing)
    // when she is right of the heroine, else 14.
    if (m_Timer <= 1) {
        SetupPhaseHp(1);
        PlayMarinVoice(VOICE_PHASE_BREAK);
        m_Facing = 14 + (RightOfHer() ? 1 : 0);
    }
    // From frame 60 the bar refills one HP a frame, capped at the maximum; the trail copies it so
    // no lagging bar shows. Whatever is still missing is filled at once after frame 150.
    if (m_Timer >= 60) {
        m_Hp = std::min(m_Hp + 1.0f, m_MaxHp);
        m_TrailHp = m_Hp;
    }
    // Neither vx nor vy is applied: she paces on the spot where she broke.
    if (m_Timer >= 80) {
        // The bounds flip vx at 1000 and 900; between them vx keeps its last value, so the fall
        // pose 6 or 7 follows the last flip.
        if (m_X >= 1000.0f) m_Vx = -2.0f;
        if (m_X <= 900.0f) m_Vx = 2.0f;
        m_Facing = m_Vx > 0.0f ? 6 : 7;
    }
    // Every frame past 150 runs this block until the hub takes over: full bar, damage rate 0.5,
    // vulnerable again.
    if (m_Timer > 150) {
        m_Hp = m_MaxHp;
        m_DamageRate = 0.5f;
        m_Angle = 0;
        m_Invulnerable = 0;
        m_ParamA = 32768.0f;
        // The timer runs on, so the hub makes its timed choice at once.
        BindAction(&cBossBase::Pattern2_1);
    }
}

// ---- group 2 ----

void Boss_1World::Pattern2_1() {
    // Every 15 frames she re-aims a 2-px walk toward the heroine; between re-aims she holds her
    // course even if the heroine crosses over.
    if (m_Timer % 15 == 0) m_Vx = 2.0f * TowardHer();
    // The checks run in this order on the same frame: low HP asks for the finale (pattern 7) after
    // frame 20, a stun gauge at half its threshold asks for pattern 4 or 6 after frame 30, and
    // frame 120 asks for one of patterns 2 to 5.
    if (m_Hp <= 25.0f && m_Timer >= 20) SetAction(2, 7);
    if (m_PiyoriGauge >= m_PiyoriThreshold[PhaseRow()] * 0.5f && m_Timer >= 30) {
        const int r = RandomMod(2);
        SetAction(2, r == 0 ? 6 : 4);
    }
    if (m_Timer >= 120) {
        const int r = RandomMod(4);
        SetAction(2, 2 + r);
        // Each timed choice adds 0.1 to the damage rate.
        AddDamageRate(0.1f);
    }
    MoveGravity();
    if (m_Vx != 0.0f) {
        const bool left = m_Vx < 0.0f;
        // Walk pose (2/3) when landed, fall pose (6/7) in the air; with vx 0 the pose stays as it
        // was.
        m_Facing = m_Landed ? (left ? 3 : 2) : (left ? 7 : 6);
    }
}

void Boss_1World::Pattern2_2() {
    if (m_Timer == 1) {
        // First frame: wind cutter carried and vertical speed cleared, so she hangs level until
        // water lifts her.
        PlayMarinVoice(VOICE_FLOAT);
        Carry(MAGIC_WIND_CUTTER);
        m_Vy = 0.0f;
    }
    // Up to frame 60, every 15 frames she steps 2 px away from the heroine (TowardHer negated);
    // the step goes onto x directly.
    if (m_Timer <= 60 && m_Timer % 15 == 0) {
        m_Vx = -2.0f * TowardHer();
        m_X += m_Vx;
    }
    // Once under water she keeps rising at 2 px a frame until the pattern ends.
    ForEachWater([this](cEnemyObjectBase& w) {
        // Any water whose surface y lies above her sets vy to -2; with no water around vy stays 0.
        if (m_Y > w.m_Y) m_Vy = -2.0f;
    });
    m_Y += m_Vy;
    // Rise pose 8/9 while moving up, fall pose 6/7 otherwise; the left-facing id when vx is 0 or
    // less.
    m_Facing = (m_Vy < 0.0f ? 8 : 6) + (m_Vx <= 0.0f ? 1 : 0);
    if (m_Timer == 60) Aura();
    // Bubbles on frames 90, 120, 150, 180 and 210, 20 px above her, parameter A carrying the angle
    // to the heroine; frame 230 ends the pattern.
    if (m_Timer >= 80 && m_Timer % 30 == 0)
        SpawnObject(TYPE_BULLET_BUBBLE, m_PrevX, m_PrevY - 20.0f, 2.0f, static_cast<float>(AngleToPlayer(0)));
    if (m_Timer >= 230) SetAction(2, 1);
}

void Boss_1World::WalkToMiddle(bool turn) {
    // Dead zone 695 to 705: she stops inside it, 1 px a frame outside it. vx records the step's
    // direction; x is moved here.
    if (m_X < 695.0f) {
        m_Vx = 1.0f;
        m_X += 1.0f;
        if (turn) m_Facing = 2;
    } else if (m_X > 705.0f) {
        m_Vx = -1.0f;
        m_X -= 1.0f;
        if (turn) m_Facing = 3;
    } else {
        m_Vx = 0.0f;
    }
}

void Boss_1World::Pattern2_3() {
    if (m_Timer == 1) Carry(MAGIC_AQUA_PARASOL);
    // She walks toward x 700 for the first 30 frames only, so a start far from the middle ends
    // short of it.
    if (m_Timer <= 30) WalkToMiddle(true);
    if (m_Timer == 30) {
        Aura();
        m_Facing = 12 + (RightOfHer() ? 1 : 0);
        PlayMarinVoice(VOICE_CALL_JELLY);
    }
    // Jellyfish on frames 40, 80 and 120, each within 50 px of her x and 40 px above the view's
    // top, drifting 0.1 right when her pose id is even (facing right) and 0.1 left when odd.
    if (m_Timer > 10 && m_Timer % 40 == 0) {
        PlaySeStep(SE_ID_PUNI, 6);
        const int r = RandomMod(101);
        SpawnObject(TYPE_NORMAL_KURAGE, m_PrevX + float(r) - 50.0f, g_StageScene.m_View[2] - 40.0f,
                    0.1f - 0.2f * float(m_Facing % 2));
    }
    if (m_Timer > 140) SetAction(2, 1);
}

void Boss_1World::Pattern2_4() {
    if (m_Timer == 1) {
        Aura();
        Carry(MAGIC_AQUA_PARASOL);
    }
    // She heads for the middle without turning, so the parasol pose set on frame 5 stays.
    if (m_Timer <= 200) WalkToMiddle(false);
    if (m_Timer == 5) {
        m_Facing = 12 + (RightOfHer() ? 1 : 0);
        PlayMarinVoice(VOICE_RAIN);
    }
    if (m_Timer % 10 == 0) {
        // Every 10 frames a drop somewhere within 640 px either side of her, 30 px above the
        // view's top.
        const int r = RandomMod(1281);
        Lob(m_PrevX + float(r) - 640.0f, g_StageScene.m_View[2] - 30.0f, 0.4f, 16384.0f);
    }
    // Water rises on frames 42, 45 and so on to 210: 57 steps, up to 114 px, unless a water meets
    // its 700-px limit first.
    if (m_Timer > 40 && m_Timer % 3 == 0) RaiseWater();
    if (m_Timer > 210) SetAction(2, 1);
}

void Boss_1World::Pattern2_5() {
    // She sinks, vy applied first and then grown by 0.1 toward 1.
    m_Y += m_Vy;
    if (m_Vy < 1.0f) m_Vy += 0.1f;
    if (m_Timer == 1) {
        Aura();
        PlayMarinVoice(VOICE_SPIKES);
        Carry(MAGIC_AQUA_PARASOL);
    }
    if (m_Timer == 50) m_Facing = RightOfHer() ? 13 : 12;
    // Spikes every 50 frames within 120 px of her x, 40 px above the view's top, with parameter A
    // 600.
    if (m_Timer % 50 == 0) {
        PlaySeStep(SE_ID_PUNI, 6);
        const int r = RandomMod(241);
        SpawnObject(TYPE_TOGE_MOVE, m_PrevX + float(r) - 120.0f, g_StageScene.m_View[2] - 40.0f, 0.0f, 600.0f);
    }
    if (m_Timer > 300) SetAction(2, 1);
}

void Boss_1World::Pattern2_6() {
    // The shared leap carries wind cutter, falls from frame 150 and returns to hub group 2; the
    // hermit crabs run alongside it.
    Leap(MAGIC_WIND_CUTTER, 150, 2);
    // Crab pairs on frames 90, 120, 150 and 180: one 40 px past the view's left edge walking right
    // at 2, one 40 px past its right edge walking left, both 160 px above view[3].
    if (m_Timer >= 70 && m_Timer <= 180 && m_Timer % 30 == 0) {
        const float* view = g_StageScene.m_View;
        SpawnObject(TYPE_NORMAL_YADOKARI, view[0] - 40.0f, view[3] - 160.0f, 2.0f);
        SpawnObject(TYPE_NORMAL_YADOKARI, view[1] + 40.0f, view[3] - 160.0f, -2.0f);
    }
}

void Boss_1World::Pattern2_7() {
    m_Y += m_Vy;
    // State 0 lasts 120 frames: she sinks toward vy 2 and faces the 630–650 centre, or, inside it,
    // the heroine with the parasol pose.
    if (m_State == 0) {
        if (m_Vy < 2.0f) m_Vy += 0.1f;
        // vx is not applied: she turns on the spot.
        if (m_PrevX > 650.0f) {
            m_Facing = 3;
            m_Vx = -3.0f;
        } else if (m_PrevX < 630.0f) {
            m_Facing = 2;
            m_Vx = 3.0f;
        } else {
            m_Facing = 12 + (RightOfHer() ? 1 : 0);
            m_Vx = 0.0f;
        }
        if (m_Timer == 1) {
            g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 141, 0.0f, 0, 1, 255, 0, 1.0f, 0.0f, 0);
            Aura();
            Carry(MAGIC_AQUA_PARASOL);
        }
        if (m_Timer >= 120) {
            PlayMarinVoice(VOICE_PARASOL_SHOTS);
            m_Facing = 12 + (RightOfHer() ? 1 : 0);
            m_State = 1;
            m_Timer = m_AnimTimer = m_AnimFrame = 0;
            // The spiral starts at radius 0 and angle 16384, whose cosine is 0, so the first drops
            // fall at her x.
            SetWorkFloat(4, 0.0f);
            m_Work[5] = 16384;
        }
    }
    if (m_State == 1) {
        // Radius grows 1.5 a frame for the first 120 frames (180 px) and 0.8 after, about 884 px
        // by frame 1000.
        float radius = SpiralRadius() + (m_Timer < 120 ? 1.5f : 0.8f);
        SetWorkFloat(4, radius);
        // The angle steps 600 a frame; its cosine swings the reach between -radius and +radius.
        const int a = m_Work[5] += 600;
        const float top = g_StageScene.m_View[2];
        if (m_Timer <= 1000) {
            const float reach = Cos(a) * radius;
            // Two mirrored drops every 8 frames and two mirrored jellyfish every 120, one each
            // side of her at the spiral's reach.
            if (m_Timer % 8 == 0) {
                Lob(m_PrevX + reach, top - 30.0f, 0.4f, 16384.0f);
                Lob(m_PrevX - reach, top - 30.0f, 0.4f, 16384.0f);
            }
            if (m_Timer % 120 == 0) {
                PlaySeStep(SE_ID_PUNI, 6);
                SpawnObject(TYPE_NORMAL_KURAGE, m_PrevX + reach, top - 40.0f, 0.1f);
                SpawnObject(TYPE_NORMAL_KURAGE, m_PrevX - reach, top - 40.0f, -0.1f);
            }
            if (m_Timer > 40 && m_Timer % 3 == 0) RaiseWater();
        }
        // Frames 1001 to 1499 throw nothing and raise no water, though the spiral values still
        // advance.
        if (m_Timer >= 1500) {
            m_State = 2;
            m_Timer = m_AnimTimer = m_AnimFrame = 0;
        }
    }
    if (m_State == 2) {
        // On frame 20 of state 2 the pose drops to stand (0 or 1), keeping her side bit.
        if (m_Timer == 20) m_Facing &= 1;
        if (m_Timer >= 120) SetAction(2, 5);
    }
}

// ---- defeat, the talk after it, the clear ----

void Boss_1World::PhaseChange2() {
    m_Invulnerable = 1;
    // The heroine's magic invincibility is held at 10 frames through the whole defeat.
    g_Player.m_InvincibleMagicFrames = 10;
    // The beaten pose flips to its left-facing id only when she is right of the heroine; otherwise
    // the id stays as it was.
    if (RightOfHer()) m_Facing = 15;
    m_BossState = BOSS_DEFEATED;
    if (m_Timer <= 1) {
        PlayMarinVoice(VOICE_BEATEN);
        SetupPhaseHp(2);
    }
    // Frame 60: the break sound if loaded, a central effect 70, 13 shards of 72 and 26 of 77 at
    // random angles and speeds, and one effect 40 that fades by 4 from alpha 180.
    if (m_Timer == 60) {
        if (g_Se_bossbrake) static_cast<SoundPlayer::ISound*>(g_Se_bossbrake)->Play();
        const float px = m_PrevX, py = m_PrevY;
        auto effect = [](float x, float y, int kind, float value, int angle) {
            g_CharacterManager.CreateEffect(x, y, kind, value, angle, 0, 255, 0, 1.0f, 0.0f, 0);
        };
        effect(px, py, 70, 0.0f, 0);
        for (int i = 0; i < 13; ++i) {
            const float v = static_cast<float>(7.0 + 6.0 * RandomUnit());
            effect(px, py, 72, v, RandomMod(65537));
        }
        for (int i = 0; i < 26; ++i) {
            const float v = static_cast<float>(3.0 + 5.0 * RandomUnit());
            effect(px, py, 77, v, RandomMod(65537));
        }
        const float v = static_cast<float>(4.0 + 8.0 * RandomUnit());
        const int angle = RandomMod(65537);
        g_CharacterManager.CreateEffect(px, py, 40, v, angle, 4, 180, -4, 1.0f, -0.02f, 0);
    }
    // After frame 180 the talk takes over; she stays invulnerable.
    if (m_Timer > 180) {
        m_DamageRate = 0.5f;
        m_Timer = 0;
        m_State = 0;
        m_Invulnerable = 1;
        BindAction(&Boss_1World::AfterFight);
    }
}

void Boss_1World::AfterFight() {
    // Her pose turns left only while the talk is in state 0.
    if (m_State == 0 && RightOfHer()) m_Facing = 15;
    AfterFightTalk(3, &Boss_1World::OnCleared);
}

void Boss_1World::OnCleared() {
    // The clear is recorded once, on frame 0 or 1.
    if (m_Timer <= 1) RecordClear(4, 6);
    if (RightOfHer()) m_Facing = 15;
    // The heroine's pose 105 is written to both the current and previous slots every frame.
    g_Player.m_AnimState = 105;
    g_Player.m_PrevAnimState = 105;
    // From frame 60 each frame sends the stage to the hub with wipe 15 and restarts its state
    // frames.
    if (m_Timer >= 60) {
        g_Player.PlayVoice(4);
        g_WipeManager.WipeSet(15);
        g_StageScene.m_State = STAGE_TO_HUB;
        g_StageScene.m_StateFrames = 0;
    }
}
