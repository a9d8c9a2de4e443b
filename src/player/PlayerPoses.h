// Her poses on her sheet (SPR_PLAYER, one image cut by rectangles): for each pose the cells,
// their timing, where the sprite sits against her box, and how the pose ends. Draw reads this
// table; the demo data paints the placeholder sheet from it.
#pragma once

#include <cstdint>

// A run of cells side by side on one row, shown in turn from tick m_From of the pose until the
// next segment begins; within its span it loops.
struct stPoseSegment {
    int16_t m_From = 0;
    int16_t m_X = 0, m_Y = 0;  // the first cell
    int16_t m_W = 0, m_H = 0;  // one cell
    int8_t m_Frames = 0;       // 0: no segment
    int8_t m_Ticks = 1;        // ticks per cell
    int8_t m_OffsetX = 0;      // moved toward the side she faces
    int8_t m_OffsetY = 0;      // moved up (down under reversed gravity)
};

enum ePoseEnd : int8_t {
    POSE_END_NONE = 0,             // the counter runs on
    POSE_END_LOOP = 1,             // past the end tick the counter goes back to the target tick
    POSE_END_HOLD = 2,             // the counter stays at the end tick
    POSE_END_REQUEST = 3,          // past the end tick: SetAnimState(target)
    POSE_END_REQUEST_UNLOCKED = 4, // the same, only while no action lock runs
    POSE_END_SAVED_FACING = 5,     // past the end tick: the target plus the saved pose's facing
};

constexpr int POSE_SEGMENTS = 5;

struct stPoseRow {
    int16_t m_Code;  // the right-facing code (both facings share the row); from 104 on the code itself
    stPoseSegment m_Segments[POSE_SEGMENTS];
    int8_t m_End = POSE_END_NONE;
    int16_t m_EndTick = 0;
    int16_t m_Target = 0;
    uint8_t m_OwnCounter = 0;    // cells chosen by cPlayer::m_PoseFrame, which loops on its own
    uint8_t m_Reverse = 0;       // cells shown last to first
    uint8_t m_StillWhenIdle = 0; // the counter stands while she does not move (climbing)
    uint8_t m_ShrinkOffset = 0;  // the horizontal offset shrinks by 1 every other tick
};

extern const stPoseRow PLAYER_POSES[];
extern const int PLAYER_POSE_COUNT;

// The row of a pose code, null for a code without one.
const stPoseRow* FindPoseRow(int code);
// The segment of a row that shows at `tick`, and its cell there.
const stPoseSegment& PoseSegmentAt(const stPoseRow& row, int tick);
int PoseCellAt(const stPoseRow& row, int tick);

// The star that rises over her in the stage-clear pose: one cell per frame, 0-23, side by side.
// It shares her sheet; the image is our own choice.
extern const stPoseSegment PLAYER_CLEAR_STAR;

// The sheet the table is laid out on.
constexpr int PLAYER_SHEET_W = 1360;
constexpr int PLAYER_SHEET_H = 2320;

// What SetAnimState makes of a request.
enum ePoseRequestRule : int8_t {
    POSE_RULE_FACING = 0,    // request + facing; the small form's code + facing when given
    POSE_RULE_PLAIN = 1,     // the request as it is; the small form's code when given
    POSE_RULE_SHOT = 2,      // with the power shot: by the direction held
    POSE_RULE_ATTACK = 3,    // the attacking variant of the current pose
    POSE_RULE_SAVE = 4,      // saves the pose first
};
struct stPoseRequest {
    int16_t m_Request;
    int8_t m_Rule;
    int16_t m_Small;  // -1: the same in the small form
};
extern const stPoseRequest PLAYER_POSE_REQUESTS[];
extern const int PLAYER_POSE_REQUEST_COUNT;
