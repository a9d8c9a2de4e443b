// Kinds that start other effects; most draw nothing themselves.
#include "sprites/EffectCuts.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"

using namespace effect;

namespace {

// A ring of followers in the first frame, a ring flash then and four frames later.
void Burst(cEffectObject& e, int count, int kind, float speed, int (*angleOf)(int k)) {
    // Any m_Frames of 0 or 1 takes this branch; each follower starts at the emitter with the given
    // speed and the angle angleOf returns for its index.
    if (e.m_Frames <= 1) {
        for (int k = 0; k < count; ++k) Spawn(e.m_X, e.m_Y, kind, speed, angleOf(k));
        Standard(e.m_X, e.m_Y, EFF_RING_FLASH);
    }
    // Kill ends the emitter once m_Frames reaches 5; it makes no Life call.
    if (e.m_Frames >= 5) {
        Standard(e.m_X, e.m_Y, EFF_RING_FLASH);
        e.Kill();
    }
}

void SparkBurst12(cEffectObject& e) {
    // Spokes at 5461, 10922 … 65532 are twelve near-even steps across the 0 to 65536 range that
    // Rand draws angles from.
    Burst(e, 12, EFF_SPARK_CURVE, 5.0f, [](int k) { return 5461 * (k + 1); });
}

void SparkBurst8(cEffectObject& e) {
    Burst(e, 8, EFF_SPARK_SPIN, 12.0f, [](int) { return Rand(0, 65536); });
}

void StarBurst8(cEffectObject& e) {
    // Steps of 8192, an eighth of 65536, starting from 11192 spread the eight stars evenly.
    Burst(e, 8, EFF_STAR, 5.0f, [](int k) { return 11192 + 8192 * k; });
}

void WakeTrail(cEffectObject& e) {
    // Moves 6 pixels a frame at a quarter turn (16384) from its angle and leaves a widening ring
    // with that angle on even frames.
    const int a = A(e);
    e.m_Y += Sin(a + 16384) * 6.0f;
    e.m_X += Cos(a + 16384) * 6.0f;
    if (e.m_Frames % 2 == 0) Spawn(e.m_X, e.m_Y, EFF_RING_WIDEN, 0.0f, a);
    Life(e, 6);
}

void FeetDustEmitter(cEffectObject& e) {
    // Puffs follow the heroine's previous position, not the emitter: PrevX 100 gives x 70, a left
    // puff at 70 to 79, a right puff at 61 to 70 and a spark at 70 to 119.
    if (e.m_Frames % 2 == 0) {
        stEffectHeroine heroine;
        g_EffectHost.m_Heroine(heroine);
        const float x = heroine.m_PrevX - 30.0f, y = heroine.m_PrevY + 15.0f;
        const int left = crand() % 10;
        Spawn(x + static_cast<float>(left), y, EFF_DUST_PUFF, 0.0f, 1);
        const int right = crand() % 10;
        Spawn(x - static_cast<float>(right), y, EFF_DUST_PUFF, 0.0f, 0);
        const int spark = crand() % 50;
        Spawn(x + static_cast<float>(spark), y, EFF_SPARK_GROW, 0.0f, 1);
    }
    Life(e, 24);
}

void BigExplosion(cEffectObject& e) {
    if (e.m_Frames > 1) return;  // it never ends by itself; it waits to be released or overwritten
    Standard(e.m_X, e.m_Y, EFF_SMOKE_POP);
    Standard(e.m_X, e.m_Y, EFF_DUST_RING);
    // Puffs land within 20 pixels each way; dy is drawn before dx, so reordering the calls changes
    // which value lands on which axis.
    for (int i = 0; i < 15; ++i) {
        const float speed = Unit() * 8.0f + 4.0f;
        const int dy = Rand(-20, 20);
        const int dx = Rand(-20, 20);
        const int angle = Rand(0, 65536);
        Spawn(e.m_X + static_cast<float>(dx), e.m_Y + static_cast<float>(dy), EFF_SMOKE_PUFF, speed, angle, 5);
    }
    const int r = Rand(0, 65536);
    // The two bolts leave in opposite directions, r and r plus half the range.
    Spawn(e.m_X, e.m_Y, EFF_LIGHTNING, 3.0f, r);
    Spawn(e.m_X, e.m_Y, EFF_LIGHTNING, 3.0f, r + 32768);
}

void SparkleOrb(cEffectObject& e) {
    e.m_Spin += 700;
    Move(e);
    if (e.m_Frames <= 1) RandomColour(e, 128, 256);
    DrawImage(EffectCutRect(CUT_SPARKLE), At(e, -64, -64, 128, 128), EFFECT_P0, e.m_Spin, Tint(180, e));
    // Only while Y is within -100 to 960, two kind-83 children are spawned per frame, which STEPS
    // maps to OrbSparkle, at speeds from Rand(3, 9) and Rand(4, 12).
    if (e.m_Y >= -100.0f && e.m_Y <= 960.0f) {
        for (auto [low, high] : {std::pair{3, 9}, std::pair{4, 12}}) {
            const int speed = Rand(low, high);
            const int angle = Rand(0, 65536);
            Spawn(e.m_X, e.m_Y, 83, static_cast<float>(speed), angle);
        }
    }
    Life(e, 50);
}

// The orb's children had no behaviour and never ended, so every orb left 100 slots running
// that overwrote live effects; they now fly off as small fading sparkles.
void OrbSparkle(cEffectObject& e) {
    Move(e);
    e.AddAlpha(-12);
    DrawImage(EffectCutRect(CUT_SPARKLE), Centred(e, 24), EFFECT_P0, 0, White(e.m_Alpha));
    Life(e, 20);
}

void DustEmitter(cEffectObject& e) {
    // Stays at its own position: puffs scatter up to 20 pixels either side, the spark up to 10.
    if (e.m_Frames % 2 == 0) {
        const int left = Rand(-20, 20);
        Spawn(e.m_X + static_cast<float>(left), e.m_Y, EFF_DUST_PUFF, 0.0f, 1);
        const int right = Rand(-20, 20);
        Spawn(e.m_X + static_cast<float>(right), e.m_Y, EFF_DUST_PUFF, 0.0f, 0);
        const int spark = Rand(-10, 10);
        Spawn(e.m_X + static_cast<float>(spark), e.m_Y, EFF_SPARK_GROW, 0.0f, 1);
    }
    Life(e, 12);
}

void OrbitEmitter(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f % 20 == 0) Standard(e.m_X, e.m_Y, EFF_SPIN_RING_SMALL);
    // Every fourth frame the angle gains 2000 and two shockwave rings appear 30 pixels out on
    // opposite sides, so the pair circles the emitter.
    if (f % 4 == 0) {
        e.m_Angle += 2000.0f;
        const int a = A(e);
        for (int turn : {0, 32768}) {
            Standard(e.m_X + 30.0f * Cos(a + turn), e.m_Y + 30.0f * Sin(a + turn), EFF_SHOCKWAVE_RING);
        }
    }
    Life(e, 60);
}

void ScreenRainSpawner(cEffectObject& e) {
    // Runs once, from the host's view top-left: five columns 250 apart, rows at 100, 400 and 700
    // down, the middle row shifted 125 right, fifteen streaks in all.
    if (e.m_Frames <= 1) {
        float left = 0.0f, top = 0.0f;
        g_EffectHost.m_ViewTopLeft(left, top);
        for (int o = 0; o <= 1000; o += 250) {
            const float x = left + static_cast<float>(o);
            Standard(x, top + 100.0f, EFF_SCREEN_STREAK);
            Standard(x + 125.0f, top + 400.0f, EFF_SCREEN_STREAK);
            Standard(x, top + 700.0f, EFF_SCREEN_STREAK);
        }
    }
    Life(e, 20);
}

// Kind-to-step pairs handed out by EmitterEffectKinds.
const stEffectKindStep STEPS[] = {
    {EFF_SPARK_BURST_12, SparkBurst12},
    {EFF_SPARK_BURST_8, SparkBurst8},
    {EFF_WAKE_TRAIL, WakeTrail},
    {EFF_STAR_BURST_8, StarBurst8},
    {EFF_FEET_DUST_EMITTER, FeetDustEmitter},
    {EFF_BIG_EXPLOSION, BigExplosion},
    {EFF_SPARKLE_ORB, SparkleOrb},
    {83, OrbSparkle},
    {EFF_DUST_EMITTER, DustEmitter},
    {EFF_ORBIT_EMITTER, OrbitEmitter},
    {EFF_SCREEN_RAIN_SPAWNER, ScreenRainSpawner},
};

}  // namespace

std::span<const stEffectKindStep> EmitterEffectKinds() { return STEPS; }
