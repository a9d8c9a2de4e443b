// The gate and the dream orb. Reaching either stops the heroine in her goal pose; the stage's
// clear then runs from the sub-state the goals force while her goal flag is set.
#include "gimmicks/Goals.h"

#include <algorithm>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {

constexpr uint16_t PRIORITY_POLE = 40269;
constexpr uint16_t PRIORITY_GATE = 38762;
constexpr uint16_t PRIORITY_ORB = 40267;
constexpr uint16_t PRIORITY_ORB_GLOW = 38767;
constexpr int ANGLE_STEP = 5461;
// The world-map cell the dream ending leaves the heroine on.
constexpr int DREAM_MAP_COL = 23, DREAM_MAP_ROW = 30;

float Fraction() { return static_cast<float>(objmath::RandomUnit()); }

void GoalBurst(float x, float y) {
    for (int a = 0; a < 65532; a += ANGLE_STEP) {
        Effect(x, y, 57, 3.0f, a, 0, 90, -1, 1.0f, 0.0f, 60);
        const float spread = 4.0f + 3.0f * Fraction();
        Effect(x, y, 40, spread, a, 1, 100, -1, 1.0f, 0.0f, 90);
        const int turn = objmath::RandomMod(65537);
        Effect(x, y, 100, 0.0f, turn, 0, 10, 0, 1.4f, 0.0f, 100);
    }
    for (int a = 0; a < 98298; a += ANGLE_STEP) {
        const float spread = 6.0f + 5.0f * Fraction();
        Effect(x, y, 98, spread, a, 1, 100, -1, 1.0f, 0.0f, 90);
    }
}

// Whether she may reach a goal this frame at all.
bool MayReach() {
    const cPlayer& p = Heroine();
    return !p.m_Returning && !p.m_GoalReached;
}

void ForceClear() {
    g_StageScene.m_StateFrames = 0;
    g_StageScene.m_State = STAGE_CLEAR;
}

void SetGoalDefaults(cEnemyObjectBase& o, int kind, float radius, float halfX, float halfH) {
    o.m_Kind = kind;
    o.m_Radius = radius;
    o.m_HalfX = halfX;
    o.m_HalfH = halfH;
    o.m_SolidBlock = 0;
    o.m_AlwaysActive = 1;
}

}  // namespace

void ReachGoal(bool secretExit, float burstX, float burstY) {
    cPlayer& p = Heroine();
    p.m_Vx = p.m_Vy = 0.0f;
    p.m_GoalReached = 1;
    p.m_AnimCounter = 0;
    // The walk facing right: the clear sequence walks her on from here.
    p.m_AnimState = POSE_WALK;
    if (p.ActiveMagic() == MAGIC_MINIMUM) {
        // Out of the small form, 20 px against gravity; the magic stays in its slot.
        p.m_Y -= 20.0f * static_cast<float>(g_GravitySign);
        p.UpdateHitBox();
        p.m_HalfSizeX = p.m_NormalHalfSizeX;
        p.m_HalfH = p.m_NormalHalfSizeY;
        p.m_SmallBox = 0;
    }
    g_StageScene.m_SecretExit = secretExit ? 1 : 0;
    GoalBurst(burstX, burstY);
    UnlockAchievement(ACH_FIRST_CLEAR);
}

std::unique_ptr<cEnemyObjectBase> CreateGoalGeat() { return std::make_unique<GoalGeat>(); }
std::unique_ptr<cEnemyObjectBase> CreateGoalDream() { return std::make_unique<GoalDream>(); }

// ---- the gate ----

GoalGeat::GoalGeat() { SetGoalDefaults(*this, OBJECT_KIND_GOAL, 60.0f, 20.0f, 60.0f); }

void GoalGeat::Hit() {
    m_BoxLeft = m_PrevX - 20.0f;
    m_BoxRight = m_PrevX + 100.0f;
    m_BoxTop = m_PrevY - 340.0f;
    m_BoxBottom = m_PrevY + 20.0f;
    cPlayer& p = Heroine();
    if (m_State == 0 && p.m_Box.m_Right > m_BoxLeft && m_BoxRight > p.m_Box.m_Left && p.m_Y >= m_BoxTop &&
        p.m_Y <= m_BoxBottom && p.m_Box.m_Bottom <= m_BoxBottom + 1.0f && MayReach()) {
        m_State = 1;
        ReachGoal(m_Mode == 1, m_PrevX + 50.0f, m_PrevY - 100.0f);
    }
    // Every gate keeps the clear going, also when another goal set her flag.
    if (p.m_GoalReached && g_StageScene.m_State != STAGE_CLEAR) ForceClear();
}

void GoalGeat::Draw() {
    const float x = static_cast<float>(objmath::TruncToInt(m_PrevX)) - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(m_PrevY)) - g_Camera.m_Y;
    const bool secret = m_Mode == 1;
    const stColor white(255, 255, 255, 255);
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(secret ? 980.0f : 960.0f, 440.0f, 20.0f, 280.0f),
                stDrawRect(x - 10.0f, y - 290.0f, 20.0f, 280.0f), PRIORITY_POLE, 0, 0.0f, 0.0f, white, 0);
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(secret ? 1103.0f : 1001.0f, 369.0f, 102.0f, 352.0f),
                stDrawRect(x - 10.0f, y - 361.0f, 102.0f, 352.0f), PRIORITY_GATE, 0, 0.0f, 0.0f, white, 0);
}

// ---- the dream orb ----

GoalDream::GoalDream() { SetGoalDefaults(*this, OBJECT_KIND_GOAL_DREAM, 55.0f, 55.0f, 55.0f); }

void GoalDream::Move() {
    if (m_ParamA != 0.0f) {
        MoveFall();
        m_Terminal = 5.0f;
    }
    if (m_Timer % 60 == 0) m_ParamB = 1.0f - m_ParamB;
    m_Scale += m_ParamB == 0.0f ? 0.01f : -0.01f;
    UpdateHitBox();
}

void GoalDream::Hit() {
    if (m_ParamA != 0.0f) CollideObjects();
    cPlayer& p = Heroine();
    const float lo = std::min(m_BoxTop, m_BoxBottom), hi = std::max(m_BoxTop, m_BoxBottom);
    if (m_State == 0 && p.m_Box.m_Right > m_BoxLeft && m_BoxRight > p.m_Box.m_Left && p.m_Y >= lo && p.m_Y <= hi &&
        MayReach()) {
        m_AnimFrame = 0;
        m_Timer = m_AnimTimer = 0;
        m_State = 1;
        ReachGoal(m_Mode == 1, m_PrevX, m_PrevY);
    }
    if (!p.m_GoalReached) return;
    cSaveData& d = g_SaveData;
    auto nextState = [this](int state) {
        m_State = state;
        m_Timer = m_AnimTimer = 0;
        m_AnimFrame = 0;
    };
    switch (m_State) {
        case 1:
            if (g_StageScene.m_SecretExit == 1 && g_WorldNo == 4 && g_StageNo == 10) {
                // The dream ending: the stage's records go in before its scene plays, through the
                // bounded per-stage cells as every other stage record does.
                if (int* clears = StageCell(d.m_StageClearsB[d.m_Slot], g_WorldNo, g_StageNo)) {
                    ++*clears;
                } else {
                    ReportStageRecordDropped(g_WorldNo, g_StageNo);
                }
                d.m_WorldReached[d.m_Slot] = std::max(d.m_WorldReached[d.m_Slot], 4);
                for (int k = 0; k < 3; ++k) {
                    if (g_StageScene.m_StageFragments[k] < 1) continue;
                    if (int* owned = FragmentCell(d.m_Fragments[d.m_Slot], g_WorldNo, g_StageNo, k)) *owned = 1;
                }
                nextState(2);
            } else {
                ForceClear();
            }
            break;
        case 2:
            nextState(3);
            // The talk sub-state runs no hit pass; this continues once play is back.
            g_StageScene.StartTalk(DREAM_ENDING_SCENARIO);
            break;
        case 3:
            nextState(4);
            ClearingStep();
            break;
        case 4: ClearingStep(); break;
        default: break;
    }
}

void GoalDream::ClearingStep() {
    cSaveData& d = g_SaveData;
    ForceClear();
    g_StageSelect.m_WorldMapNo = 0;
    g_StageSelect.m_MapPosX = DREAM_MAP_COL;
    g_StageSelect.m_MapPosY = DREAM_MAP_ROW;
    d.m_WorldReached[d.m_Slot] = std::max(d.m_WorldReached[d.m_Slot], g_WorldNo);
    if (!g_AchievementFlags[ACH_WORLD4_CLEAR]) {
        if (g_Se_secretmoon) g_Se_secretmoon->Play();
        UnlockAchievement(ACH_WORLD4_CLEAR);
    }
}

void GoalDream::Draw() {
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    const stColor tint(255, m_TintR, m_TintG, m_TintB);
    DrawSprite(SpriteSetAt(SPR_GOAL_DREAM), m_Mode, x, y, PRIORITY_ORB, 0, 0, 0.5f, 0.5f, m_Scale, m_Scale, tint, 1);
    // Whole turns dropped, so the angles never run out of range.
    m_Angle = (m_Angle + 200) & 0xFFFF;
    m_DrawAngle = (m_DrawAngle + 333) & 0xFFFF;
    const float squash = m_Scale * objmath::Sin(m_DrawAngle);
    const stColor glow(120, m_TintR, m_TintG, m_TintB);
    for (int turn : {0, 16384})
        DrawSprite(SpriteSetAt(SPR_DOT_77), 3, x, y, PRIORITY_ORB_GLOW, m_Angle + turn, 0, 0.5f, 0.5f, m_Scale, squash,
                   glow, 1);
}
