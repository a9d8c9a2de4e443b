// Her poses and drawing.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "player/Player.h"
#include "player/PlayerPoses.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {

// Packs one run of animation cells. `from` is the pose tick where the run starts, (x, y) is the
// top-left of its first cell, and `w` by `h` is the cell size. `frames` cells sit side by side to
// the right, each shown for `ticks` ticks, and the offsets shift the sprite when drawn. Every
// field is narrowed, so offsets must fit a signed byte.
constexpr stPoseSegment S(int from, int x, int y, int w, int h, int frames, int ticks, int offsetX, int offsetY) {
    stPoseSegment s;
    s.m_From = static_cast<int16_t>(from);
    s.m_X = static_cast<int16_t>(x);
    s.m_Y = static_cast<int16_t>(y);
    s.m_W = static_cast<int16_t>(w);
    s.m_H = static_cast<int16_t>(h);
    s.m_Frames = static_cast<int8_t>(frames);
    s.m_Ticks = static_cast<int8_t>(ticks);
    s.m_OffsetX = static_cast<int8_t>(offsetX);
    s.m_OffsetY = static_cast<int8_t>(offsetY);
    return s;
}

// The common cells: 40 x 80 standing, 80 x 80 moving and magic, 40 x 40 small; the sprite sits
// 10 px up (5 in the small form, 30 for the 120-high cells) so her feet meet the box's bottom.
constexpr stPoseSegment Stand(int x, int y, int frames, int ticks) { return S(0, x, y, 40, 80, frames, ticks, 0, 10); }
// `offsetX` is the sideways shift the attack poses use (20) to keep her body in place in a wider
// cell.
constexpr stPoseSegment Wide(int x, int y, int frames, int ticks, int offsetX = 0) {
    return S(0, x, y, 80, 80, frames, ticks, offsetX, 10);
}
constexpr stPoseSegment Small(int x, int y, int frames, int ticks) { return S(0, x, y, 40, 40, frames, ticks, 0, 5); }
// The axe cells are 160 x 120, shifted 20 sideways and 30 up.
constexpr stPoseSegment Axe(int from, int x, int y, int frames, int ticks) {
    return S(from, x, y, 160, 120, frames, ticks, 20, 30);
}
// Every sword cell is a single frame on the row at y 1042, 80 high. The sideways shift follows the
// width: 120 gives 40, 80 gives 30 and 40 gives 0. So Sword(9, 360, 80, 3) is drawn 30 px off.
constexpr stPoseSegment Sword(int from, int x, int w, int ticks) {
    return S(from, x, 1042, w, 80, 1, ticks, w == 120 ? 40 : w == 80 ? 30 : 0, 10);
}
// Tea cells are 80 x 80 and always hold each frame for 10 ticks.
constexpr stPoseSegment Tea(int from, int x, int y, int frames) { return S(from, x, y, 80, 80, frames, 10, 0, 10); }

// Segments are copied in order. The slots left over stay zeroed by `r{}`, and a zero frame count
// is what marks the end of the list for PoseSegmentAt. At most POSE_SEGMENTS may be given; the
// longest rows here use 5.
constexpr stPoseRow Row(int code, std::initializer_list<stPoseSegment> segments, int end, int endTick, int target = 0) {
    stPoseRow r{};
    r.m_Code = static_cast<int16_t>(code);
    int i = 0;
    for (const stPoseSegment& s : segments) r.m_Segments[i++] = s;
    r.m_End = static_cast<int8_t>(end);
    r.m_EndTick = static_cast<int16_t>(endTick);
    r.m_Target = static_cast<int16_t>(target);
    return r;
}
// Marks a row whose cells run on m_PoseFrame rather than m_AnimCounter; m_AnimCounter then only
// decides when the pose ends.
constexpr stPoseRow OwnCounter(stPoseRow r) {
    r.m_OwnCounter = 1;
    return r;
}
// The pose stands still while she is not moving. `reverse` plays the cells last to first.
constexpr stPoseRow Climbing(stPoseRow r, bool reverse) {
    r.m_StillWhenIdle = 1;
    r.m_Reverse = reverse ? 1 : 0;
    return r;
}
// The sideways draw shift shrinks as the pose runs, by one pixel every two ticks (see Draw).
constexpr stPoseRow Shrinking(stPoseRow r) {
    r.m_ShrinkOffset = 1;
    return r;
}

// Short names for the end modes so the table rows fit on a line.
constexpr int LOOP = POSE_END_LOOP, HOLD = POSE_END_HOLD, REQ = POSE_END_REQUEST,
              REQ_FREE = POSE_END_REQUEST_UNLOCKED, SAVED = POSE_END_SAVED_FACING, NONE = POSE_END_NONE;

}  // namespace

// One row per pose pair. What `target` means depends on the end mode: for LOOP it is the tick to
// restart at, for the REQ and SAVED modes it is the pose to switch to, and HOLD ignores it. For
// example, POSE_STAND has 6 cells of 8 ticks, which is 48 ticks. Its end tick 47 sends the counter
// back to 0 on tick 48. POSE_STAGE_CLEAR instead restarts at 162, so after one full run only its
// last two-cell segment repeats.
const stPoseRow PLAYER_POSES[] = {
    Row(POSE_STAND, {Stand(0, 0, 6, 8)}, LOOP, 47),
    Row(POSE_WALK, {Stand(0, 80, 6, 8)}, LOOP, 47),
    Row(POSE_RUN, {Wide(0, 160, 6, 8)}, LOOP, 47),
    Row(POSE_FALL, {Wide(400, 80, 2, 6)}, LOOP, 11),
    Row(POSE_JUMP, {Wide(560, 80, 2, 6)}, LOOP, 11),
    Row(POSE_CROUCH, {Stand(240, 0, 4, 4)}, HOLD, 15),
    Row(POSE_STAND_UP, {Stand(400, 0, 3, 4)}, REQ, 11, POSE_STAND),
    Row(POSE_HURT, {Wide(240, 80, 2, 6)}, LOOP, 11),
    Row(POSE_SKID, {Wide(480, 240, 1, 1)}, NONE, 0),
    Row(POSE_SLIDE, {Wide(480, 160, 4, 8)}, LOOP, 31),
    Row(POSE_DOWN, {Wide(0, 240, 6, 8)}, HOLD, 47),
    Row(POSE_BALL, {S(0, 0, 2240, 40, 75, 2, 8, 0, 10)}, LOOP, 15),
    OwnCounter(Row(POSE_ATTACK_STAND, {Wide(0, 320, 6, 8, 20)}, REQ_FREE, 95, POSE_STAND)),
    Row(POSE_ATTACK_WALK, {Wide(480, 320, 6, 8, 20)}, REQ_FREE, 47, POSE_STAND),
    Row(POSE_ATTACK_RUN, {Wide(0, 400, 6, 8, 20)}, REQ_FREE, 47, POSE_STAND),
    Row(POSE_ATTACK_SKID, {Wide(560, 240, 1, 1, 20)}, REQ, 19, POSE_STAND),
    Row(POSE_ATTACK_SLIDE, {Wide(480, 400, 4, 8, 20)}, REQ, 30, POSE_SLIDE),
    Row(POSE_ATTACK_JUMP, {Wide(800, 400, 2, 6, 20)}, REQ_FREE, 11, POSE_STAND),
    Row(POSE_ATTACK_FALL, {Wide(960, 400, 2, 6, 20)}, REQ_FREE, 11, POSE_STAND),
    Row(POSE_BUBBLE_CAST, {Wide(0, 480, 2, 10)}, REQ_FREE, 14, POSE_STAND),
    Row(POSE_BUBBLE_RELEASE, {Wide(160, 480, 2, 10)}, REQ, 10, POSE_STAND),
    Row(POSE_CHARGE_WATER, {Wide(320, 480, 3, 6)}, LOOP, 17),
    Row(POSE_CHARGE_WATER_RELEASE, {Wide(560, 480, 2, 6)}, REQ, 10, POSE_STAND),
    Row(POSE_SHOT, {S(0, 0, 800, 120, 121, 8, 2, 0, 30), S(16, 0, 921, 120, 121, 6, 2, 34, 30)}, HOLD, 27),
    OwnCounter(Row(POSE_STROKE, {Wide(720, 480, 6, 8)}, LOOP, 47)),
    Row(POSE_STROKE_HELD, {Wide(800, 240, 1, 1)}, NONE, 0),
    Row(POSE_BROOM, {Wide(640, 240, 2, 6)}, LOOP, 11),
    Row(POSE_TEA_TIME,
        {Tea(0, 0, 640, 4), Tea(40, 320, 640, 4), Tea(120, 640, 640, 4), Tea(200, 0, 720, 4), Tea(240, 320, 720, 5)},
        HOLD, 289),
    Row(POSE_THROW, {Wide(0, 560, 6, 6)}, HOLD, 35),
    Row(POSE_ARROW_CHARGE, {Wide(480, 560, 5, 4)}, HOLD, 19),
    Row(POSE_ARROW_RELEASE, {Wide(880, 560, 1, 1)}, REQ_FREE, 10, POSE_STAND),
    Row(POSE_SWORD_1, {Sword(0, 0, 40, 6), S(6, 40, 1042, 120, 80, 2, 6, 40, 10), Sword(18, 280, 40, 6)}, HOLD, 23),
    Row(POSE_SWORD_2,
        {Sword(0, 320, 40, 9), Sword(9, 360, 80, 3), Sword(12, 440, 120, 6), Sword(18, 560, 80, 3),
         Sword(21, 640, 40, 4)},
        HOLD, 24),
    Row(POSE_SWORD_3, {S(0, 680, 1042, 120, 80, 2, 13, 40, 10)}, HOLD, 24),
    Row(POSE_AXE_CAST, {Axe(0, 0, 1482, 4, 6)}, HOLD, 23),
    Row(POSE_AXE_SPIN_1, {Axe(0, 0, 1602, 2, 8), Axe(16, 320, 1602, 2, 8)}, LOOP, 31),
    Row(POSE_AXE_SPIN_2, {Axe(0, 640, 1482, 4, 8)}, LOOP, 31),
    Shrinking(Row(POSE_AXE_RELEASE, {Axe(0, 0, 1722, 6, 4), Axe(24, 0, 1842, 3, 4)}, HOLD, 35)),
    Row(POSE_SMALL_STAND, {Small(0, 2160, 4, 8)}, LOOP, 31),
    Row(POSE_SMALL_WALK, {Small(160, 2160, 4, 8)}, LOOP, 31),
    Row(POSE_SMALL_RUN, {Small(320, 2160, 4, 8)}, LOOP, 31),
    Row(POSE_SMALL_FALL, {Small(480, 2160, 2, 4)}, LOOP, 7),
    Row(POSE_SMALL_JUMP, {Small(560, 2160, 2, 4)}, LOOP, 7),
    Row(POSE_SMALL_CROUCH, {Small(640, 2160, 4, 6)}, HOLD, 23),
    Row(POSE_SMALL_STAND_UP, {Small(800, 2160, 4, 6)}, HOLD, 23),
    Row(POSE_SMALL_HURT, {Small(960, 2160, 2, 6)}, LOOP, 11),
    Row(POSE_SMALL_DOWN, {Small(1040, 2160, 4, 6)}, HOLD, 23),
    Row(POSE_SMALL_THROW, {Small(0, 2200, 6, 6)}, HOLD, 35),
    Climbing(Row(POSE_SMALL_CLIMB_UP, {Small(240, 2200, 2, 8)}, LOOP, 15), false),
    Row(POSE_STAGE_CLEAR,
        {S(0, 0, 1122, 120, 120, 4, 6, 0, 30), S(24, 360, 1122, 120, 120, 1, 1, 0, 30),
         S(162, 480, 1122, 120, 120, 2, 6, 0, 30)},
        LOOP, 172, 162),
    Row(POSE_BOSS_CLEAR, {S(0, 0, 1242, 80, 120, 9, 6, 0, 30)}, LOOP, 52, 42),
    Row(POSE_MEDAL, {Wide(960, 560, 5, 10)}, SAVED, 49, POSE_STAND),
    Row(POSE_SHRINK, {S(0, 480, 1842, 40, 80, 3, 7, 0, 10), S(21, 600, 1842, 40, 40, 2, 7, 0, 5)}, SAVED, 34,
        POSE_SMALL_STAND),
    Row(POSE_SPARK, {S(0, 720, 1242, 80, 120, 4, 7, 0, 30)}, LOOP, 27),
    Row(POSE_CHANT, {S(0, 0, 1362, 120, 120, 4, 7, 0, 0)}, LOOP, 27),
    Row(POSE_CHANT_TIME, {S(0, 480, 1362, 120, 120, 4, 7, 0, 29)}, LOOP, 27),
    Climbing(Row(POSE_CLIMB_DOWN, {Wide(960, 640, 2, 12)}, LOOP, 23), false),
    Climbing(Row(POSE_CLIMB_UP, {Wide(1120, 640, 2, 12)}, LOOP, 23), true),
    Row(POSE_LADDER_HOLD, {Wide(1280, 640, 1, 1)}, NONE, 0),
};
const int PLAYER_POSE_COUNT = static_cast<int>(std::size(PLAYER_POSES));

// The star drawn over the stage-clear pose: 24 cells of 48 x 48, stepped one per frame by
// ClearStar rather than by ticks.
const stPoseSegment PLAYER_CLEAR_STAR = S(0, 80, 2240, 48, 48, 24, 1, 0, 0);

// Each entry is the requested code, the rule SetAnimState applies, and the code to use instead in
// the small form (-1 for none).
const stPoseRequest PLAYER_POSE_REQUESTS[] = {
    {POSE_STAND, POSE_RULE_FACING, -1},          {POSE_FALL, POSE_RULE_FACING, POSE_SMALL_FALL},
    {POSE_JUMP, POSE_RULE_FACING, -1},           {POSE_CROUCH, POSE_RULE_FACING, -1},
    {POSE_STAND_UP, POSE_RULE_FACING, -1},       {POSE_HURT, POSE_RULE_FACING, POSE_SMALL_HURT},
    {POSE_SLIDE, POSE_RULE_FACING, -1},          {POSE_DOWN, POSE_RULE_FACING, POSE_SMALL_DOWN},
    {POSE_BALL, POSE_RULE_FACING, -1},           {POSE_ATTACK_STAND, POSE_RULE_ATTACK, -1},
    {POSE_BUBBLE_CAST, POSE_RULE_FACING, -1},    {POSE_BUBBLE_RELEASE, POSE_RULE_FACING, -1},
    {POSE_CHARGE_WATER, POSE_RULE_FACING, -1},   {POSE_SHOT, POSE_RULE_SHOT, -1},
    {POSE_STROKE, POSE_RULE_FACING, -1},         {POSE_TEA_TIME, POSE_RULE_FACING, -1},
    {POSE_THROW, POSE_RULE_FACING, POSE_SMALL_THROW},
    {POSE_ARROW_CHARGE, POSE_RULE_FACING, -1},   {POSE_ARROW_RELEASE, POSE_RULE_FACING, -1},
    {POSE_SWORD_1, POSE_RULE_FACING, -1},        {POSE_SWORD_2, POSE_RULE_FACING, -1},
    {POSE_SWORD_3, POSE_RULE_FACING, -1},        {POSE_AXE_CAST, POSE_RULE_FACING, -1},
    {POSE_AXE_SPIN_1, POSE_RULE_FACING, -1},     {POSE_AXE_SPIN_2, POSE_RULE_FACING, -1},
    {POSE_AXE_RELEASE, POSE_RULE_FACING, -1},    {POSE_SMALL_STAND, POSE_RULE_FACING, -1},
    {POSE_MEDAL, POSE_RULE_SAVE, -1},            {POSE_SPARK, POSE_RULE_PLAIN, -1},
    {POSE_CHANT_TIME, POSE_RULE_PLAIN, -1},      {POSE_CLIMB_DOWN, POSE_RULE_PLAIN, POSE_SMALL_CLIMB_UP + 1},
    {POSE_CLIMB_UP, POSE_RULE_PLAIN, POSE_SMALL_CLIMB_UP},
};
const int PLAYER_POSE_REQUEST_COUNT = static_cast<int>(std::size(PLAYER_POSE_REQUESTS));

// Returns null for a code with no row, and Draw then keeps the previous frame's source rectangle.
// The search is linear over the table.
const stPoseRow* FindPoseRow(int code) {
    // Codes below the clear poses share a row between the two facings.
    const int key = code < POSE_STAGE_CLEAR ? code & ~1 : code;
    for (const stPoseRow& row : PLAYER_POSES)
        if (row.m_Code == key) return &row;
    return nullptr;
}

// Picks the last segment whose start tick has been reached. The scan stops at the first empty
// slot, and segment 0 covers every tick before a later one begins. For POSE_SHOT, tick 20 falls in
// the second segment, which starts at 16.
const stPoseSegment& PoseSegmentAt(const stPoseRow& row, int tick) {
    int k = 0;
    for (int i = 1; i < POSE_SEGMENTS && row.m_Segments[i].m_Frames > 0; ++i)
        if (row.m_Segments[i].m_From <= tick) k = i;
    return row.m_Segments[k];
}

// Ticks since the segment began, divided by ticks per cell, wrapped by the cell count. For
// POSE_STAND at tick 23: 23 / 8 = 2, and 2 % 6 = 2, so Draw reads x 0 + 2 * 40 = 80. A zero tick
// count is treated as 1, but the cell count must be above zero.
int PoseCellAt(const stPoseRow& row, int tick) {
    const stPoseSegment& s = PoseSegmentAt(row, tick);
    const int t = std::max(0, tick - s.m_From);
    const int cell = t / std::max<int>(1, s.m_Ticks) % s.m_Frames;
    return row.m_Reverse ? s.m_Frames - 1 - cell : cell;
}

namespace {

constexpr uint16_t kPrioritySprite = 39767;
constexpr uint16_t kPriorityClearStar = kPrioritySprite - 1;  // just in front of her
constexpr uint16_t kPrioritySpeedUp = 39777;
constexpr uint16_t kPriorityShadow = 39772;
constexpr uint16_t kPriorityAura = 38767;
constexpr uint16_t kPriorityBubble = 39762;
constexpr uint16_t kPriorityPopupDigit = 33265;
constexpr uint16_t kPriorityPopupLabel = 33267;

// The alpha used on the even ticks of after-hit invincibility, making her blink.
constexpr int kAlphaBlink = 50;
// The age grows once per DrawExpPopups call, so an entry is shown for 90 draws.
constexpr int kPopupLife = 89;  // an entry older than this is cleared

bool Paused() { return g_StageScene.m_State == STAGE_PAUSE; }

// World to screen coordinates, by the camera's position.
float ScreenX(float x) { return x - g_Camera.m_X; }
float ScreenY(float y) { return y - g_Camera.m_Y; }

// Angles are 16-bit, with 65536 a full turn. For example, 65000 turned by 1200 gives 66200 &
// 0xFFFF = 664.
int Turn(int angle, int step) { return (angle + step) & 0xFFFF; }

// Draws centred on (x, y), with every sprite anchored at 0.5, 0.5.
void Sprite(int slot, int frame, float x, float y, uint16_t priority, int angle, int flip, float scaleX, float scaleY,
            stColor colour) {
    DrawSpriteSlotEx(slot, frame, x, y, priority, angle, flip, 0.5f, 0.5f, scaleX, scaleY, colour, 1);
}

// The stage-clear show on her pose: a puff ring as it begins, then bursts and sparks.
void ClearShow(float x, float y, int tick) {
    CharacterManager& cm = g_CharacterManager;
    // The effects are tied to exact pose ticks, so each fires only on a draw where the counter
    // equals 84 or 132.
    if (tick == 84) cm.CreateEffect(x + 90.0f, y - 80.0f, 45, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    if (tick != 132) return;
    cm.CreateEffect(x + 40.0f, y, 48, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    cm.CreateEffect(x + 40.0f, y, 65, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    // Twenty sparks, each 20 to 40 px to the right and up to 10 px above or below, at a random
    // speed from 2 to 6 and a random direction over the whole turn.
    for (int k = 0; k < 20; ++k) {
        const float px = x + static_cast<float>(GetRandomRange(20, 40));
        const float py = y + static_cast<float>(GetRandomRange(-10, 10));
        const float speed = static_cast<float>(GetRandomRange(2, 6));
        cm.CreateEffect(px, py, 40, speed, GetRandomRange(0, 65535), 0, 180, -1, 1.0f, 0.0f, 180);
    }
}

// The star of the clear pose: from tick 84 it grows to 72 px and rises, speeding up, until tick
// 108; from tick 138 its frames run to the last. Drawn square, centred over her.
void ClearStar(float sx, float sy, int tick, bool step) {
    // The star's size, speed, height and cell are kept on the stage scene. They change only on
    // frames where `step` is set, which Draw passes as not paused.
    cStageScene& s = g_StageScene;
    if (tick < 84) return;
    if (step) {
        // Growing 9 per step from tick 84 reaches the 72 cap after 8 steps.
        s.m_ClearStarSize = std::min(72, s.m_ClearStarSize + 9);
        if (tick <= 108) {
            // The speed rises 0.4 per step to a cap of 6. Height is added only up to tick 108, and
            // it takes the gravity sign, so under reversed gravity the star moves the other way on
            // screen.
            s.m_ClearStarSpeed = std::min(6.0f, s.m_ClearStarSpeed + 0.4f);
            s.m_ClearStarHeight += s.m_ClearStarSpeed * static_cast<float>(g_GravitySign);
        }
        if (tick >= 138) s.m_ClearStarFrame = std::min(PLAYER_CLEAR_STAR.m_Frames - 1, s.m_ClearStarFrame + 1);
    }
    // Nothing is drawn until the first step has given the star a size.
    if (s.m_ClearStarSize == 0) return;
    const stPoseSegment& c = PLAYER_CLEAR_STAR;
    const float size = static_cast<float>(s.m_ClearStarSize);
    const stDrawRect src(static_cast<float>(c.m_X + s.m_ClearStarFrame * c.m_W), c.m_Y, c.m_W, c.m_H);
    // Centred on her, raised by the star's height, and truncated to whole pixels.
    const stDrawRect dst(static_cast<float>(static_cast<int>(sx - size / 2.0f)),
                         static_cast<float>(static_cast<int>(sy - s.m_ClearStarHeight - size / 2.0f)), size, size);
    // Flip 2 under reversed gravity, the same value Draw adds to her own flip then.
    DrawImageSlotEx(SPR_PLAYER, src, dst, kPriorityClearStar, 0, 0.5f, 0.5f, stColor(255, 64, 64, 64),
                    g_GravitySign == -1 ? 2 : 0);
}

}  // namespace

void cPlayer::SetAnimState(int request) {
    // Facing is added to the pose code as its low bit, the bit FindPoseRow drops.
    const int f = Facing();
    const bool small = ActiveMagic() == MAGIC_MINIMUM;
    const stPoseRequest* row = nullptr;
    // The loop does not stop at a match, so a later entry for the same request wins.
    for (const stPoseRequest& r : PLAYER_POSE_REQUESTS)
        if (r.m_Request == request) row = &r;
    // A request without a row of its own keeps the facing, as the common rule does.
    const int rule = row ? int(row->m_Rule) : request < POSE_STAGE_CLEAR ? int(POSE_RULE_FACING) : int(POSE_RULE_PLAIN);
    // The small-form code is used only for a request that has its own entry.
    const int code = row && small && row->m_Small >= 0 ? row->m_Small : request;
    switch (rule) {
        case POSE_RULE_FACING: m_AnimState = code + f; break;
        case POSE_RULE_PLAIN: m_AnimState = code; break;
        case POSE_RULE_SHOT:
            m_AnimState = POSE_SHOT + f;
            if (ActiveMagic() == MAGIC_POWER_SHOT) {
                // With the power shot bound, button 3 held forces the even code and otherwise
                // button 2 forces the odd one. Button 3 is tested first.
                if (g_ButtonHold[3] > 0) m_AnimState = POSE_SHOT;
                else if (g_ButtonHold[2] > 0) m_AnimState = POSE_SHOT + 1;
            }
            break;
        case POSE_RULE_ATTACK:
            // In the air, moving along gravity (g * vy > 0) means falling.
            if (!m_OnGround) {
                m_AnimState = (g_GravitySign * m_Vy > 0.0f ? POSE_ATTACK_FALL : POSE_ATTACK_JUMP) + f;
            } else if (m_AnimState >= POSE_WALK && m_AnimState <= POSE_RUN + 1) {
                m_AnimState += POSE_ATTACK_STAND;  // 2..5 -> 30..33
            } else if (m_AnimState >= POSE_SKID && m_AnimState <= POSE_SLIDE + 1) {
                m_AnimState += POSE_ATTACK_SKID - POSE_SKID;  // 16..19 -> 34..37
            } else if (!(m_AnimState >= POSE_ATTACK_WALK && m_AnimState <= POSE_ATTACK_SLIDE + 1)) {
                m_AnimState = POSE_ATTACK_STAND + f;
            }
            break;
        case POSE_RULE_SAVE:
            // The current state is kept so that a POSE_END_SAVED_FACING end can take its facing
            // back. The request itself is used without a facing bit.
            m_SavedAnimState = m_AnimState;
            m_AnimState = request;
            break;
        default: break;
    }
}

void cPlayer::Draw() {
    const bool paused = Paused();
    const float g = static_cast<float>(g_GravitySign);
    // The counter advances only while not paused. Everything below that depends on it freezes with
    // it.
    if (!paused) ++m_AnimCounter;
    // Offsets start at zero, so a state with no row is drawn with no shift.
    m_DrawOffsetX = 0;
    m_DrawOffsetY = 0;

    // The pose: its end first, so a pose that ends is drawn as what follows it.
    if (const stPoseRow* row = FindPoseRow(m_AnimState)) {
        // The increment is undone when she is motionless, which holds the climbing cell in place.
        if (row->m_StillWhenIdle && !paused && m_Vx == 0.0f && m_Vy == 0.0f) --m_AnimCounter;
        // "Past" means strictly beyond the end tick, so the end tick itself is still drawn.
        const bool past = m_AnimCounter > row->m_EndTick;
        switch (row->m_End) {
            case POSE_END_LOOP:
                if (past) m_AnimCounter = row->m_Target;
                break;
            case POSE_END_HOLD:
                // HOLD keeps the last cell. For example, POSE_CROUCH has 4 x 4 ticks, and its end
                // tick 15 stays on cell 3.
                if (past) m_AnimCounter = row->m_EndTick;
                break;
            case POSE_END_REQUEST_UNLOCKED:
                // While an action lock is set the end is not applied, and the counter runs on
                // beyond the end tick.
                if (m_ActionLock > 0) break;
                [[fallthrough]];
            case POSE_END_REQUEST:
                if (past) {
                    // The target goes through SetAnimState, so its own request rule picks the
                    // facing, small form and so on. The counter then restarts.
                    SetAnimState(row->m_Target);
                    m_AnimCounter = 0;
                }
                break;
            case POSE_END_SAVED_FACING:
                if (past) {
                    // The target takes the low, facing bit of the state saved when the pose was
                    // requested.
                    m_AnimState = row->m_Target + (m_SavedAnimState & 1);
                    m_AnimCounter = 0;
                }
                break;
            default: break;
        }
    }
    // The row is looked up again because the end step may have changed the state.
    if (const stPoseRow* row = FindPoseRow(m_AnimState)) {
        int tick = m_AnimCounter;
        if (row->m_OwnCounter) {
            const stPoseSegment& first = row->m_Segments[0];
            // The private counter wraps at the first segment's length. For POSE_ATTACK_STAND that
            // is 6 * 8 = 48, so cells cycle on ticks 0..47 while m_AnimCounter runs up to 95 to
            // end the pose.
            if (!paused) m_PoseFrame = (m_PoseFrame + 1) % (first.m_Frames * first.m_Ticks);
            tick = m_PoseFrame;
        }
        const stPoseSegment& s = PoseSegmentAt(*row, tick);
        const int cell = PoseCellAt(*row, tick);
        m_FrameW = s.m_W;
        m_FrameH = s.m_H;
        int offsetX = s.m_OffsetX;
        // For POSE_AXE_RELEASE the shift of 20 falls by one every two ticks, reaching 0 at tick
        // 40.
        if (row->m_ShrinkOffset) offsetX = std::max(0, offsetX - m_AnimCounter / 2);
        // Subtracted from x: toward the right for a pose facing right.
        m_DrawOffsetX = Facing() ? offsetX : -offsetX;
        m_DrawOffsetY = s.m_OffsetY;
        // Cells lie side by side, so the cell index steps x by one cell width.
        m_SrcRect[0] = static_cast<float>(s.m_X + cell * s.m_W);
        m_SrcRect[1] = static_cast<float>(s.m_Y);
        m_SrcRect[2] = static_cast<float>(s.m_W);
        m_SrcRect[3] = static_cast<float>(s.m_H);
    }

    // Overlays that go with the pose.
    const float sx = ScreenX(m_PrevX), sy = ScreenY(m_PrevY);
    // The facing bit is dropped to test the pose kind.
    const int pose = m_AnimState & ~1;
    if (pose == POSE_BALL) {
        // The aura's offset flips with gravity. The squash returns to 1 by 0.05 per draw.
        Sprite(SPR_DOT_75_B7, 3, sx, sy + (g_GravitySign == -1 ? 6.0f : -10.0f), kPriorityAura, m_BallAngle, 0, 1.0f,
               m_BallSquash, stColor(120, 64, 64, 64));
        m_BallSquash = std::min(1.0f, m_BallSquash + 0.05f);
    }
    if (ActiveMagic() == MAGIC_AQUA_PARASOL) {
        // The parasol cell steps every tenth attack frame after the second and cycles through 4
        // cells.
        if (m_AttackFrame > 2 && m_AttackFrame % 10 == 0) m_ParasolFrame = (m_ParasolFrame + 1) % 4;
        Sprite(SPR_DOT_66, m_ParasolFrame, sx, sy - 70.0f * g, kPrioritySprite, 0, g_GravitySign == -1 ? 2 : 0, 1.5f,
               1.5f, stColor(255, 64, 64, 64));
    }
    if (pose == POSE_CHARGE_WATER || m_AnimState == POSE_SPARK || m_AnimState == POSE_CHANT ||
        m_AnimState == POSE_CHANT_TIME) {
        const bool spark = m_AnimState == POSE_SPARK;
        // The spark aura turns 800 per draw and the others 1200. The charge aura is drawn at scale
        // 1, spark at 1.5 and chant at 2.
        m_BallAngle = Turn(m_BallAngle, spark ? 800 : 1200);
        const float scale = pose == POSE_CHARGE_WATER ? 1.0f : spark ? 1.5f : 2.0f;
        Sprite(SPR_DOT_75_B7, 1, sx, sy - 10.0f * g, kPriorityAura, m_BallAngle, 0, scale, scale,
               stColor(spark ? 70 : 120, 64, 64, 64));
    }
    if (m_AnimState == POSE_STAGE_CLEAR) {
        ClearShow(m_PrevX, m_PrevY, m_AnimCounter);
        ClearStar(sx, sy, m_AnimCounter, !paused);
    }

    // Alpha is set on every draw. It drops on even counter values only while invincibility frames
    // remain.
    m_DrawAlpha = m_InvincibleFrames > 0 && m_AnimCounter % 2 == 0 ? kAlphaBlink : 255;

    // The sprite's top-left is her position minus half the cell, the camera and the draw offsets,
    // truncated to whole pixels. The vertical offset takes the gravity sign. For example, x 300,
    // width 80, camera 100 and shift 20 give 300 - 40 - 100 - 20 = 140.
    const float x = static_cast<float>(static_cast<int>(m_PrevX - m_FrameW / 2 - g_Camera.m_X - m_DrawOffsetX));
    const float y = static_cast<float>(
        static_cast<int>(m_PrevY - m_FrameH / 2 - g_Camera.m_Y - g * static_cast<float>(m_DrawOffsetY)));
    m_DstRect[0] = x;
    m_DstRect[1] = y;
    m_DstRect[2] = static_cast<float>(m_FrameW);
    m_DstRect[3] = static_cast<float>(m_FrameH);
    const stDrawRect src(m_SrcRect[0], m_SrcRect[1], m_SrcRect[2], m_SrcRect[3]);
    const stDrawRect dst(x, y, m_DstRect[2], m_DstRect[3]);
    // The facing bit selects the mirrored image, and 2 is added under reversed gravity.
    const int flip = Facing() + (g_GravitySign == -1 ? 2 : 0);
    DrawImageSlotEx(SPR_PLAYER, src, dst, kPrioritySprite, 0, 0.5f, 0.5f,
                    stColor(m_DrawAlpha, m_Tint[0], m_Tint[1], m_Tint[2]), flip);
    // While sped up, the same frame is drawn twice more at another priority with a tint.
    if (m_SpeedUpFrames > 0)
        for (int k = 0; k < 2; ++k)
            DrawImageSlotEx(SPR_PLAYER, src, dst, kPrioritySpeedUp, 0, 0.5f, 0.5f, stColor(150, 32, 32, 64), flip);

    if (m_OnWaterSurface && m_OnGround) {
        Sprite(SPR_DOT_75_B7, 1, sx, sy + 30.0f * g, kPriorityShadow, 0, 0, 0.6f, 0.2f, stColor(170, 64, 64, 64));
        const stDrawRect splash(0.0f, 0.0f, 83.0f, 41.0f);
        const stDrawRect at(sx - 41.0f, sy + 30.0f * g - 20.0f, 83.0f, 41.0f);
        // Under reversed gravity the splash is turned half a turn (32768).
        DrawImageSlotEx(SPR_ADD_EFFECT, splash, at, kPriorityShadow, g_GravitySign == -1 ? 32768 : 0, 0.5f, 0.5f,
                        stColor(200, 255, 255, 255), 0);
    }
    // Alpha grows with how far m_Breath has fallen. At -2 it is 5, and at -100 it is 250.
    if (m_Breath <= -2.0f)
        DrawSpriteSlotEx(SPR_DOT_84, 1, 0.0f, 0.0f, kPriorityAura, 0, 0, 0.5f, 0.5f, 4.0f, 4.0f,
                         stColor(static_cast<int>(-2.5f * m_Breath), 64, 64, 64), 0);
    if (m_Returning)
        Sprite(SPR_BUBBLE, 0, sx, sy, kPriorityBubble, m_FlightAngle, 0, 1.2f, 1.2f, stColor(160, 99, 99, 99));
    // Popups age inside this call, whether or not the stage is paused.
    DrawExpPopups();
}


// Draws the ring of experience popups that AddExp fills. A value of zero or below marks a free
// entry.
void cPlayer::DrawExpPopups() {
    auto& p = m_ExpPopups;
    for (int i = 0; i < EXP_POPUPS; ++i) {
        if (p.m_Value[i] <= 0) continue;
        p.m_Age[i] += 1;
        // A height of 0 means the entry has not been placed yet. Its first draw puts it 15 px
        // above her, and it then rises 1 px per draw.
        if (p.m_Height[i] == 0.0f) p.m_Height[i] = m_PrevY - 15.0f;
        p.m_Height[i] -= 1.0f;
        const int v = p.m_Value[i];
        const float y = ScreenY(p.m_Height[i]);
        float x = ScreenX(m_PrevX - 20.0f);
        auto digit = [&](int d) {
            // Digit images are 14 x 17 cells side by side, starting at x 1658, so digit d starts
            // 14 * d further right.
            DrawImageSlotEx(SPR_MAIN_SET, stDrawRect(1658.0f + 14.0f * static_cast<float>(d), 43.0f, 14.0f, 17.0f),
                            stDrawRect(x, y, 14.0f, 17.0f), kPriorityPopupDigit, 0, 0.5f, 0.5f,
                            stColor(255, 255, 255, 255), 0);
        };
        // At most three digits are drawn, so 1234 shows as 234 (1234 / 100 % 10 = 2). Each digit
        // moves the next one 13 px right.
        if (v > 99) {
            digit(v / 100 % 10);
            x += 13.0f;
        }
        if (v > 9) {
            digit(v / 10 % 10);
            x += 13.0f;
        }
        digit(v % 10);
        // The label goes just after the last digit.
        DrawImageSlotEx(SPR_MAIN_SET, stDrawRect(1628.0f, 61.0f, 27.0f, 14.0f), stDrawRect(x + 14.0f, y, 27.0f, 14.0f),
                        kPriorityPopupLabel, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
        if (p.m_Age[i] > kPopupLife) {
            // Clearing all three fields frees the entry. It also makes the next value written
            // there start at a fresh height and age.
            p.m_Value[i] = 0;
            p.m_Age[i] = 0;
            p.m_Height[i] = 0.0f;
        }
    }
}
