// The heroine's walk on the world map: tracing the road from the cell beside her to the node at
// its end, then walking the steps.
//
// Steps are numeric-keypad codes (2 down, 8 up, 4 left, 6 right, 1 3 7 9 the diagonals). Step 0
// is the chosen direction, the step from her node onto the first piece; each piece then adds
// the steps that leave it, decided by the step before, and the trace goes on at the cell they
// lead to. Her map cell moves along as the steps are added, so it is the node's cell when the
// trace arrives.
#include <algorithm>

#include "framework/input/Input.h"
#include "core/FrameLoop.h"
#include "frontend/WorldMap.h"
#include "frontend/WorldMapNodes.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int kTraceFrame = 10;  // frames on the map before a trace may start
constexpr int kWalkFrame = 12;   // and before the steps are walked
constexpr int kStepFrames = 10;
constexpr float kStepSpeed = 8.0f;  // 10 frames of 8 px: one 80-px cell
constexpr int kPoseArrived = 84;

enum eRoadFlag { ROAD_UP = 0, ROAD_DOWN = 1, ROAD_LEFT = 2, ROAD_RIGHT = 3 };

struct stWalkStart {
    int button, road, step, facing, pose;
};
// The order in which held directions are taken.
constexpr stWalkStart kStarts[4] = {{BTN_DOWN, ROAD_DOWN, MAP_DOWN, 1, 84},
                                    {BTN_UP, ROAD_UP, MAP_UP, 0, 85},
                                    {BTN_LEFT, ROAD_LEFT, MAP_LEFT, 2, 83},
                                    {BTN_RIGHT, ROAD_RIGHT, MAP_RIGHT, 3, 82}};

bool Held(int button) { return (g_Input[0].m_Held & (1u << button)) != 0; }

bool IsDiagonal(int step) { return step == 1 || step == 3 || step == 7 || step == 9; }
bool GoesUp(int step) { return step == 8 || step == 7 || step == 9; }
bool GoesDown(int step) { return step == 2 || step == 1 || step == 3; }
bool GoesRight(int step) { return step == 6 || step == 3 || step == 9; }
bool GoesLeft(int step) { return step == 4 || step == 1 || step == 7; }

int ColumnStep(int step) { return GoesRight(step) ? 1 : GoesLeft(step) ? -1 : 0; }
int RowStep(int step) { return GoesDown(step) ? 1 : GoesUp(step) ? -1 : 0; }

void ClearSteps() {
    auto& s = g_StageSelect;
    std::fill(std::begin(s.m_Steps), std::end(s.m_Steps), -1);
    s.m_StepIndex = 0;
}

// Every step goes through here: a full list takes no more, so its last entry stays -1.
bool AppendStep(int step) {
    auto& s = g_StageSelect;
    if (s.m_StepIndex + 1 >= WORLD_MAP_STEPS) return false;
    s.m_Steps[++s.m_StepIndex] = step;
    return true;
}

const cEnemyObjectBase* FirstObjectAt(int col, int row) {
    for (const auto& object : g_CharacterManager.m_WorldMapObjects) {
        const cEnemyObjectBase& o = *object;
        if (o.m_Active == 1 && MapColumn(o) == col && MapRow(o) == row) return &o;
    }
    return nullptr;
}

void StartTrace(const stWalkStart& start) {
    auto& s = g_StageSelect;
    const int fromCol = s.m_MapPosX, fromRow = s.m_MapPosY;
    ClearSteps();
    s.m_Steps[0] = start.step;
    s.m_Facing = start.facing;
    s.m_Arrived = 0;
    PlayerBase().m_AnimState = start.pose;
    NeighbourCell(start.step, s.m_MapPosX, s.m_MapPosY);
    TraceRoad(s.m_MapPosX, s.m_MapPosY);
    if (!s.m_Walking) {
        // No node at the end (or a road too long): she stays where she is, with no steps left
        // behind for a later walk to run into.
        s.m_MapPosX = fromCol;
        s.m_MapPosY = fromRow;
        ClearSteps();
    }
}

void EndWalk() {
    auto& s = g_StageSelect;
    std::fill(std::begin(s.m_Road), std::end(s.m_Road), uint8_t{0});
    ClearSteps();
    s.m_StepFrames = 0;
    s.m_Walking = 0;
    PlayerBase().m_AnimState = kPoseArrived;
}

void WalkStep() {
    auto& s = g_StageSelect;
    const int step = s.m_Steps[s.m_StepIndex];
    if (step < 0) {
        EndWalk();
        return;
    }
    s.m_LastStep = step;
    float dx = static_cast<float>(ColumnStep(step)) * kStepSpeed;
    float dy = static_cast<float>(RowStep(step)) * kStepSpeed;
    if (IsDiagonal(step)) {
        // Half a cell down or up, then half a cell across.
        if (s.m_StepFrames < kStepFrames / 2) {
            dx = 0.0f;
        } else {
            dy = 0.0f;
        }
    }
    cPlayerBase& p = PlayerBase();
    p.m_X += dx;
    p.m_Y += dy;
    if (++s.m_StepFrames >= kStepFrames) {
        s.m_StepFrames = 0;
        ++s.m_StepIndex;
    }
}

}  // namespace

int MapObjectKindAt(int col, int row) {
    const cEnemyObjectBase* o = FirstObjectAt(col, row);
    return o ? o->m_Kind : -1;
}

void UpdateMapWalk() {
    auto& s = g_StageSelect;
    if (s.m_Walking) {
        if (s.m_FrameCounter >= kWalkFrame) WalkStep();
        return;
    }
    if (s.m_FrameCounter < kTraceFrame) return;
    const int col = s.m_MapPosX, row = s.m_MapPosY;
    s.m_Road[ROAD_UP] = MapObjectKindAt(col, row - 1) == WORLD_MAP_ROAD;
    s.m_Road[ROAD_DOWN] = MapObjectKindAt(col, row + 1) == WORLD_MAP_ROAD;
    s.m_Road[ROAD_LEFT] = MapObjectKindAt(col - 1, row) == WORLD_MAP_ROAD;
    s.m_Road[ROAD_RIGHT] = MapObjectKindAt(col + 1, row) == WORLD_MAP_ROAD;
    for (const stWalkStart& start : kStarts) {
        if (Held(start.button) && s.m_Road[start.road]) {
            StartTrace(start);
            return;
        }
    }
}

// The first active object of the cell decides, as it does for the road flags.
void TraceRoad(int col, int row) {
    auto& s = g_StageSelect;
    const cEnemyObjectBase* o = FirstObjectAt(col, row);
    if (!o) return;
    if (o->m_Kind == WORLD_MAP_ROAD) {
        const float length = o->m_Vx;
        AddRoadStep(o->m_Mode, length >= 1.0f && length < 100.0f ? static_cast<int>(length) : 0);
        return;
    }
    s.m_Walking = 1;
    s.m_StepIndex = 0;
    s.m_StepFrames = 0;
    if (o->m_Kind == WORLD_MAP_STAGE || o->m_Kind == WORLD_MAP_SHOP) {
        s.m_Arrived = 1;
        g_WorldNo = o->m_Mode;
        const float stage = o->m_Vx;
        g_StageNo = stage == stage && stage > -1.0e6f && stage < 1.0e6f ? static_cast<int>(stage) : 0;
    }
}

void AddRoadStep(int shape, int length) {
    auto& s = g_StageSelect;
    const int prev = s.m_Steps[s.m_StepIndex];
    int step = shape;
    switch (shape) {
        case 2:
        case 8: step = GoesUp(prev) ? MAP_UP : shape; break;
        case 4:
        case 6: step = GoesRight(prev) ? MAP_RIGHT : MAP_LEFT; break;
        case 5: step = prev; break;
        case 1:
        case 9: step = prev == 8 || prev == 6 || prev == 9 ? 9 : prev == 2 || prev == 4 || prev == 1 ? 1 : shape; break;
        case 3:
        case 7: step = prev == 8 || prev == 4 || prev == 7 ? 7 : prev == 2 || prev == 6 || prev == 3 ? 3 : shape; break;
        default: return;  // no shape: the road leads nowhere
    }
    if (IsDiagonal(step)) {
        // Half-steps alternate a column and a row move, one step each; 1 and 9 begin with the
        // row after a step across. A length of 0 counts as 1, as the piece draws it.
        const bool rowFirst = (step == 1 || step == 9) && (prev == MAP_LEFT || prev == MAP_RIGHT);
        const int halfSteps = std::max(length, 1);
        for (int k = 0; k < halfSteps; ++k) {
            if (!AppendStep(step)) return;  // cut: no node reached
            if ((k % 2 == 0) != rowFirst) {
                s.m_MapPosX += ColumnStep(step);
            } else {
                s.m_MapPosY += RowStep(step);
            }
        }
    } else {
        if (!AppendStep(step)) return;
        s.m_MapPosX += ColumnStep(step);
        s.m_MapPosY += RowStep(step);
    }
    TraceRoad(s.m_MapPosX, s.m_MapPosY);
}
