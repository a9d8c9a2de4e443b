/*
 * Shared effects and poses for the Aqua bosses, worked out from the object handed in, which only
 * DrawPose changes. The burst and trail helpers draw random heights, speeds and angles and pass
 * them, with fixed effect kinds, alphas and fades, through the local Effect wrapper to the
 * character manager. ShockWaves and LobFan spawn objects and enemy bullets instead. DrawPose looks
 * up PoseOf for the animation id, keeps the frame inside that pose's cycle, and writes the offset
 * before drawing.
 */
#include "bosses/AquaKit.h"

#include "enemies/EnemyKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

using objmath::RandomMod;

namespace {
constexpr int TYPE_SHOCK_WAVE = 407;
constexpr int SHOT_LOB = 4, LOOK_LOB = 8;

// Gives a fractional random value for the smooth speed ranges in CrashBurst and LobFan; the other
// helpers use whole RandomMod steps.
float Rf() { return static_cast<float>(objmath::RandomUnit()); }

// Passes every argument through unchanged; the defaults let the wide dash trail leave out scale's
// partners value2 and extra, which then arrive as 0.
void Effect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep,
            float scale = 1.0f, float value2 = 0.0f, int extra = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, extra);
}
}  // namespace

void aquakit::StompBurst(const cEnemyObjectBase& b, int pairs) {
    for (int i = 0; i < pairs; ++i) {
        const float y = b.m_Y + static_cast<float>(RandomMod(36)) - 10.0f;
        const float dust = static_cast<float>(RandomMod(6) + 8);
        const float spray = static_cast<float>(RandomMod(7) + 12);
        // One angle is shared by the dust and the spray of a pair, so both go out the same way;
        // each pair makes two effects, so pairs = 3 gives six.
        const int angle = RandomMod(65537);
        Effect(b.m_X, y, 127, dust, angle, 0, 200, -2, 0.8f, -0.02f, 120);
        Effect(b.m_X, y, 57, spray, angle, 16, 240, -2, 0.8f, -0.02f, 120);
    }
}

void aquakit::CrashBurst(const cEnemyObjectBase& b) {
    // Twenty-five rounds of two effects make fifty effects per crash, all from her centre.
    for (int i = 0; i < 25; ++i) {
        const float smoke = Rf() * 5.0f + 9.0f;
        const float spray = Rf() * 12.0f + 13.0f;
        const int angle = RandomMod(65537);
        Effect(b.m_X, b.m_Y, 40, smoke, angle, 1, 200, -3, 1.0f, 0.0f, 200);
        Effect(b.m_X, b.m_Y, 57, spray, angle, 14, 200, -2, 1.0f, 0.0f, 200);
    }
}

void aquakit::DashTrail(const cEnemyObjectBase& b, bool wide) {
    // Only frames whose timer is a multiple of 3 make a puff, so a 30-frame dash leaves about ten.
    if (b.m_Timer % 3 != 0) return;
    // 32768 is half the 65536 turn used for angles here, so a rightward dash aims the puffs back
    // to the left.
    const int back = b.m_Vx > 0.0f ? 32768 : 0;
    const float y = b.m_Y + static_cast<float>(RandomMod(36)) - 10.0f;
    if (!wide) {
        const float v1 = static_cast<float>(RandomMod(6) + 8);
        const int a1 = back + RandomMod(801) - 400;
        const float v2 = static_cast<float>(RandomMod(6) + 9);
        const int a2 = back + RandomMod(801) - 400;
        Effect(b.m_X, y, 107, v1, a1, 0, 200, -4, 0.4f, -0.02f, 40);
        Effect(b.m_X, y, 57, v2, a2, 0, 200, -4, 0.4f, -0.02f, 40);
    } else {
        // The wide trail trades speed for spread: its angles vary by up to 1000 and 2000 instead
        // of 400, and value2 and extra stay at their defaults.
        const float v1 = static_cast<float>(RandomMod(4) + 5);
        const int a1 = back + RandomMod(2001) - 1000;
        const float v2 = static_cast<float>(RandomMod(5) + 7);
        const int a2 = back + RandomMod(4001) - 2000;
        Effect(b.m_X, y, 107, v1, a1, 0, 200, -4, 0.4f);
        Effect(b.m_X, y, 57, v2, a2, 0, 200, -4, 0.4f);
    }
}

void aquakit::ShockWaves(const cEnemyObjectBase& b, float s) {
    // The left wave gets s and the right wave gets -s, so a positive s sends both towards her.
    enemykit::SpawnActive(TYPE_SHOCK_WAVE, b.m_X - 40.0f, b.m_Y, 0, s, 0.0f);
    enemykit::SpawnActive(TYPE_SHOCK_WAVE, b.m_X + 40.0f, b.m_Y, 0, -s, 0.0f);
}

void aquakit::LobFan(const cEnemyObjectBase& b, int n, float spread) {
    for (int i = 0; i < n; ++i) {
        const float speed = Rf() * spread + 8.0f;
        // The angle falls in 44152 to 54152, a band of 10000 centred on 49152, three quarters of
        // the turn.
        const int angle = 44152 + RandomMod(10001);
        g_CharacterManager.SpawnEnemyBullet(b.m_X, b.m_Y - 50.0f, SHOT_LOB, LOOK_LOB, speed, static_cast<float>(angle),
                                            0.0f, 0.0f, 0.0f, 0, 1.0f);
    }
}

aquakit::stPose aquakit::PoseOf(int id, int frame) {
    switch (id) {
    case 2: case 3: return {SPR_AQUA_2, 6, 0.0f, 3.0f};
    case 4: case 5: return {SPR_AQUA_6, 0, 0.0f, 1.0f};
    case 6: case 7: return {SPR_AQUA_5, 2, 0.0f, -6.0f};
    case 8: return {SPR_AQUA_3, 0, -5.0f, 1.0f};
    case 9: return {SPR_AQUA_3, 0, 5.0f, 1.0f};
    // Ids 10 and 11 drop 6 px once the frame passes 1.
    case 10: case 11: return {SPR_AQUA_4, 0, 10.0f, frame > 1 ? 6.0f : 0.0f};
    case 12: return {SPR_AQUA_7, 4, 0.0f, 2.0f};
    case 13: return {SPR_AQUA_7, 4, 0.0f, 0.0f};
    default: return {SPR_AQUA_1, 6, 0.0f, 0.0f};
    }
}

void aquakit::DrawPose(cEnemyObjectBase& b, float standLift) {
    stPose pose = PoseOf(b.m_Facing, b.m_AnimFrame);
    if (pose.frames > 0) {
        // A frame carried over from a longer pose, such as frame 4 going into the two-frame pose
        // of ids 6 and 7, starts again at 0.
        if (b.m_AnimFrame >= pose.frames || b.m_AnimFrame < 0) b.m_AnimFrame = 0;
        // DrawPose does not count m_AnimTimer up itself, so the frame moves only when something
        // else advances the timer to a multiple of 8.
        if (b.m_AnimTimer % 8 == 0) b.m_AnimFrame = static_cast<int16_t>((b.m_AnimFrame + 1) % pose.frames);
    }
    // Only ids 0 and 1, both drawn by the default pose, are lifted.
    if (b.m_Facing == 0 || b.m_Facing == 1) pose.dy -= standLift;
    b.m_DrawOffsetX = pose.dx;
    b.m_DrawOffsetY = pose.dy;
    b.DrawImage(pose.set);
}
