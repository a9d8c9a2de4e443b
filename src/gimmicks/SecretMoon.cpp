// The star fragment: taken by reach at once. It counts in the stage's counter of its index (the
// stage records it in the slot at a checkpoint or clear); one the slot already holds is drawn
// faint and still counts, and throws coins besides.
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Pickups.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/StageScene.h"

using namespace pickupkit;

namespace {
constexpr uint16_t PRIORITY_FRAGMENT = 40267;
constexpr uint16_t PRIORITY_FRAGMENT_GLOW = 38767;
constexpr int OWNED_ALPHA = 100;
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateSecretMoon() { return std::make_unique<SecretMoon>(); }

SecretMoon::SecretMoon() {
    m_Kind = 212;
    m_HalfX = m_HalfH = 26.0f;
    m_Radius = 25.0f;
    m_Hp = 99.0f;
    m_NoCollide = 1;
    m_PassThroughTops = 1;
    m_UsesPlatforms = 0;
    // Its cell is recorded but stays free: it has no solid flag.
    m_OnGrid = 1;
    m_AlwaysActive = 1;
}

void SecretMoon::Move() {
    if (m_ParamA != 0.0f) MoveGravity();
}

void SecretMoon::Hit() {
    if (InReach(*this)) {
        if (g_Se_secretmoon) g_Se_secretmoon->Play();
        PickupBurst(*this);
        Effect(m_PrevX, m_PrevY, 115);
        if (FragmentOwned(m_Mode)) {
            for (int i = 0; i < 7; ++i) {
                const float vx = 2.0f * Fraction() - 1.0f;
                // Kept: not turned by gravity, unlike every other throw of coins.
                const float vy = static_cast<float>(Uniform(0, 5) - 11);
                g_CharacterManager.SpawnCoin(m_PrevX, m_PrevY - 35.0f, COIN_FALLING, vx, vy);
            }
        }
        g_StageScene.ShowNotice(NOTICE_FRAGMENT);
        if (int* counter = StageFragment(m_Mode)) *counter += 1;
        for (int i = 0; i < 18; ++i) {
            const float value = 6.0f + 5.0f * Fraction();
            const int angle = RandomAngle();
            Effect(m_PrevX, m_PrevY, 40, value, angle, 1, 200, -3, 1.0f, 0.0f, 200);
            const float x = m_PrevX - 30.0f + 60.0f * Fraction();
            const float y = m_PrevY - 30.0f + 60.0f * Fraction();
            Effect(x, y, 28);
        }
        // The first fragment ever shows the achievement's banner in place of the fragment's.
        UnlockAchievement(ACH_FIRST_STAR_FRAGMENT);
        m_Dead = 1;
        return;
    }
    if (m_ParamA != 0.0f) CollideObjects();
}

void SecretMoon::Draw() {
    m_Alpha = FragmentOwned(m_Mode) ? OWNED_ALPHA : 255;
    if (m_AnimTimer % 8 == 0) {
        ++m_AnimFrame;
        if (m_AnimFrame > 8) m_AnimFrame = 0;
    }
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    DrawSprite(SpriteSetAt(SPR_SECRET_MOON), m_AnimFrame, x, y, PRIORITY_FRAGMENT, 0, 0, 0.5f, 0.5f, m_Scale, m_Scale,
               stColor(m_Alpha, m_TintR, m_TintG, m_TintB), 1);
    if (m_Timer % 6 == 0) {
        const int dx = Uniform(-20, 20);
        const int dy = Uniform(-10, 20);
        Effect(m_PrevX + static_cast<float>(dx), m_PrevY + static_cast<float>(dy), 130);
    }
    // Whole turns dropped, so the angles never run out of range.
    m_Angle = (m_Angle + 200) & 0xFFFF;
    m_DrawAngle = (m_DrawAngle + 333) & 0xFFFF;
    const float squash = 0.7f * objmath::Sin(m_DrawAngle);
    const stColor glow(120, 90, 90, 40);
    for (int turn : {0, 16384})
        DrawSprite(SpriteSetAt(SPR_DOT_77), 3, x, y, PRIORITY_FRAGMENT_GLOW, m_Angle + turn, 0, 0.5f, 0.5f, 0.7f, squash,
                   glow, 1);
}
