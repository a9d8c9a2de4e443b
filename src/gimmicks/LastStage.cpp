/*
 * Final stage barriers grouped by m_Mode: walls, chains and hearts share per-group broken flags in
 * the stage scene. Coming within 60 of a heart breaks its group. Every wall of that group then
 * fades and stops being solid, and the heart removes one chain of its group per pass, every 10
 * frames, and finally itself. In the first frames after a start or restart, chains and hearts of a
 * broken group go straight to state 1, so a group broken earlier stays broken.
 */
#include "gimmicks/LastStage.h"

#include <algorithm>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/ObjectCreators.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageScene.h"

namespace {
// Hearts find the chains to remove by this kind together with a matching m_Mode.
constexpr int KIND_CHAIN = 219;
constexpr uint16_t PRIORITY_BARRIER = 39762;

// The group's index into the flags, or -1 for a placement value outside them.
int GroupIndex(int group) {
    // With a group of -1 or HEART_GROUPS, this gives -1, so no flag is read or written.
    return group >= 0 && group < HEART_GROUPS ? group : -1;
}

// The first frames after a start or restart, when a broken group is broken again.
bool StageJustStarted() { return g_StageScene.m_StateFrames <= 1; }

// Each of the n effects starts at the object's previous position with a value between 7 and 7 plus
// spread, a random angle and an integer from 1 to 3.
void Bursts(const cEnemyObjectBase& at, int n, float spread) {
    for (int i = 0; i < n; ++i) {
        const float value = static_cast<float>(7.0 + spread * objmath::RandomUnit());
        const int angle = objmath::RandomMod(65537);
        const int intValue = 1 + objmath::RandomMod(3);
        g_CharacterManager.CreateEffect(at.m_PrevX, at.m_PrevY, 40, value, angle, intValue, 150, -2, 1.0f, 0.0f, 0);
    }
}

// One piece: its frame at the top-left (dx, dy) from its position, and the pulsing glow.
void DrawPiece(cEnemyObjectBase& o, int frame, float dx, float dy, bool glow) {
    const float x = o.m_PrevX - g_Camera.m_X + dx, y = o.m_PrevY - g_Camera.m_Y + dy;
    DrawSprite(SpriteSetAt(SPR_LAST_STAGE), frame, x, y, PRIORITY_BARRIER, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f,
               stColor(o.m_Alpha, o.m_TintR, o.m_TintG, o.m_TintB), 0);
    if (!glow) return;
    // m_DrawAngle serves as the glow's alpha, rising by 1 per draw up to 100, then falling back
    // down to 5 (m_ParamB holds the direction).
    o.m_DrawAngle += o.m_ParamB == 0.0f ? 1 : -1;
    if (o.m_DrawAngle >= 100) o.m_ParamB = 1.0f;
    if (o.m_DrawAngle <= 5) o.m_ParamB = 0.0f;
    DrawSprite(SpriteSetAt(SPR_LAST_STAGE_B7), frame, x, y, PRIORITY_BARRIER, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f,
               stColor(o.m_DrawAngle, o.m_TintR, o.m_TintG, o.m_TintB), 0);
}

// Loses 10 alpha per call, held at 0.
void FadeOut(cEnemyObjectBase& o) { o.m_Alpha = std::max(o.m_Alpha - 10, 0); }

void BarrierDefaults(cEnemyObjectBase& o, int kind, float half) {
    o.m_Kind = kind;
    o.m_Hp = 15.0f;
    o.m_HalfX = o.m_HalfH = o.m_Radius = half;
    o.m_AlwaysActive = 1;
    // None of the barriers hurts her or takes damage.
    o.m_HurtsPlayer = 0;
    o.m_Damageable = 0;
}
}  // namespace

bool HeartGroupBroken(int group) {
    const int i = GroupIndex(group);
    return i >= 0 && g_StageScene.m_HeartGroupBroken[i] != 0;
}

void BreakHeartGroup(int group) {
    // The group is a placement value; one outside the flags is not written anywhere.
    const int i = GroupIndex(group);
    if (i >= 0) g_StageScene.m_HeartGroupBroken[i] = 1;
}

LastStage_Wall::LastStage_Wall() {
    BarrierDefaults(*this, 217, 20.0f);
    m_SolidBlock = 1;
    m_UsesPlatforms = 0;
}

LastStage_Chain::LastStage_Chain() {
    BarrierDefaults(*this, KIND_CHAIN, 40.0f);
    m_NoCollide = 1;
}

LastStage_Heart::LastStage_Heart() { BarrierDefaults(*this, 218, 40.0f); }

std::unique_ptr<cEnemyObjectBase> CreateLastStage_Wall() { return std::make_unique<LastStage_Wall>(); }
std::unique_ptr<cEnemyObjectBase> CreateLastStage_Chain() { return std::make_unique<LastStage_Chain>(); }
std::unique_ptr<cEnemyObjectBase> CreateLastStage_Heart() { return std::make_unique<LastStage_Heart>(); }

void LastStage_Wall::Move() {
    // Checked every frame, so a wall follows its group's break one frame later and again on
    // restarts.
    if (HeartGroupBroken(m_Mode)) SetState(1);
    if (m_State == 1) {
        FadeOut(*this);
        // A fading wall no longer blocks her.
        m_SolidBlock = 0;
    }
    UpdateHitBox();
}

void LastStage_Wall::Draw() { DrawPiece(*this, m_Mode, -20.0f, -20.0f, m_State == 0); }

void LastStage_Chain::Move() {
    // During play the heart takes the chains away itself.
    if (HeartGroupBroken(m_Mode) && StageJustStarted()) SetState(1);
}

void LastStage_Chain::Draw() {
    // Only reached through the restart case, since during play the heart marks chains dead
    // instead.
    if (m_State == 1) FadeOut(*this);
    DrawPiece(*this, m_Mode + 4, -40.0f, -40.0f, m_State == 0);
}

void LastStage_Heart::Hit() {
    // State 0 allows one break per heart; the shake and bursts play once.
    if (m_State == 0 && DistanceToPlayer(0) <= 60.0f) {
        Bursts(*this, 20, 7.0f);
        g_Camera.StartShake(16, 10);
        BreakHeartGroup(m_Mode);
        SetState(1);
    }
    if (HeartGroupBroken(m_Mode) && StageJustStarted()) SetState(1);
}

void LastStage_Heart::Move() {
    // Runs only in state 1 and when the timer is a multiple of 10.
    if (m_State != 1 || m_Timer % 10 != 0) return;
    cEnemyObjectBase* chain = nullptr;
    for (auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Kind == KIND_CHAIN && !o->m_Dead && o->m_Mode == m_Mode) {
            chain = o.get();
            break;
        }
    }
    // With no live chain of its group left, the heart removes itself with a bigger burst.
    cEnemyObjectBase& gone = chain ? *chain : *this;
    Bursts(gone, chain ? 10 : 20, 10.0f);
    gone.m_Dead = 1;
    PlaySeThrottled(SE_ID_CRYSTALBREAK);
}

// A heart glows in every state.
void LastStage_Heart::Draw() { DrawPiece(*this, m_Mode + 8, -36.0f, -32.0f, true); }
