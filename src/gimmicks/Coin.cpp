// The coin: from the manager's pool, collected by the heroine's box from its tenth frame on.
#include "stagecore/Coin.h"

#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/PickupKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

using namespace pickupkit;

namespace {
constexpr uint16_t PRIORITY_COIN = 39787;
// m_Timer is raised before the test, so the 10th Hit pass is the first that can collect the coin.
constexpr int COLLECT_FROM_FRAME = 10;
}  // namespace

Coin::Coin() {
    m_Kind = 17;
    m_HalfX = m_HalfH = 18.0f;
    m_Radius = 17.0f;
    m_Bounce = 0.9f;
    m_NoCollide = 1;
    m_OnGrid = 1;
    m_StandsOnObjects = 0;
}

Coin::~Coin() = default;

void Coin::Move() {
    FallOrStay(*this, m_Mode == COIN_FALLING);
    UpdateHitBox();
}

void Coin::Hit() {
    ++m_Timer;
    if (m_Timer >= COLLECT_FROM_FRAME && OverlapByGravity(BoxOf(*this), BoxOf(Heroine()))) {
        // The level offset is never negative; at 0 a coin is worth 1.
        const int value = g_LevelOffset / 5 + 1;
        g_SaveData.AddMoney(value);
        for (int i = 0; i < 10; ++i) {
            const int dx = Uniform(-30, 30);
            const int dy = Uniform(-30, 30);
            const int angle = Uniform(0, 65536);
            Effect(m_PrevX + static_cast<float>(dx), m_PrevY + static_cast<float>(dy), 101, 0.0f, angle);
        }
        PlaySeThrottled(SE_ID_JEM_S);
        // Clearing these fields and m_Active leaves the pooled coin in a clean state for its next
        // use.
        m_Vx = 0.0f;
        m_ParamA = 0.0f;
        m_Mode = 0;
        m_Timer = 0;
        m_Active = 0;
        return;
    }
    if (m_Mode == COIN_FIXED_TRAIL) {
        // This points at her, and each spark is sent half of the 0-65536 angle range away from
        // her, spread by up to 2000 either side.
        m_ParamA = static_cast<float>(AngleToPlayer(1));
        if (m_Timer % 2 == 0) {
            const int value = Uniform(2, 5);
            const int spread = Uniform(-2000, 2000);
            Effect(m_PrevX, m_PrevY, 29, static_cast<float>(value), static_cast<int>(m_ParamA) + 32768 + spread);
        }
    }
    // Skipped while m_NoCollide is set, as the constructor leaves it.
    if (!m_NoCollide) CollideObjects();
}

void Coin::Draw() {
    StepShine(*this);
    const float frame = m_AnimFrame;
    // The position is truncated, then the 33 x 34 frame is centred on it.
    const float x = static_cast<float>(objmath::TruncToInt(m_PrevX)) - 17.0f - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(m_PrevY)) - 17.0f - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(1441.0f + 34.0f * frame, 68.0f, 33.0f, 34.0f),
                stDrawRect(x, y, 33.0f, 34.0f), PRIORITY_COIN, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
    if (m_AnimTimer % 10 == 0) Effect(m_PrevX, m_PrevY, 60, 1.0f, RandomAngle());
}
