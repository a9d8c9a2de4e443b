/*
 * Runs the story events by number from a fixed table. Hit rejects a mode outside the table, then
 * hands the frame to one handler, which steps the object through phases with Phase and compares
 * m_Timer to frame thresholds. The state these events share with the rest of the game is the
 * current slot's flag values, the heroine's lock and pose, and the scene's talk, wipe and stage
 * state, plus the checkpoint snapshot for event 6. Draw picks a prop or an actor per event and
 * hides an actor whose flag is set.
 */
#include "gimmicks/ScenarioEvent.h"

#include <iterator>
#include <memory>

#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/BgmManager.h"
#include "gimmicks/LastStage.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/events/EventObject.h"
#include "gimmicks/PickupKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

struct stEventRow {
    int flag;  // slot save-value entry; -1 none
    int talk;  // scenario of its talk scene
};
// By event number; event 0 is its later-story form (its early form has no flag and talk 9).
constexpr stEventRow kEvents[] = {{15, 12}, {16, 2}, {17, 5}, {10, 10}, {11, 0},
                                  {12, 30}, {18, 16}, {19, 31}, {20, 32}};
// Nine rows, so only events 0..8 are valid and Row rejects any other mode.
constexpr int EVENT_COUNT = static_cast<int>(std::size(kEvents));
constexpr int EARLY_STORY_TALK = 9;
constexpr int LAST_EARLY_WORLD = 3;
constexpr int TALK_REACH_LEFT = 500;  // event 0's later form talks once she is this near on its left
constexpr int AFTER_TALK_FRAMES = 9;  // "ten frames later": the timer above this
constexpr int WIPE_OUT = 13;
constexpr int WIPE_FRAME = 10;
constexpr int MAP_CHANGE_FRAME = 120;
constexpr int SECOND_MAP_PHASE = 2;
constexpr int NO_RESTART_MESSAGE = 100;
constexpr int LAST_STAGE_HEART_GROUP = 6;
constexpr int POSE_STANDING = 0, POSE_WALKING = 2, POSE_LOOKING_UP = 6;
constexpr uint16_t PRIORITY_EVENT_FRONT = 40262, PRIORITY_EVENT_BACK = 38757;

// Hit returns early on a null row, so the handlers that call Row(m_Mode)->flag directly never see
// null.
const stEventRow* Row(int mode) { return mode >= 0 && mode < EVENT_COUNT ? &kEvents[mode] : nullptr; }

// The slot's flag cell, or null for a slot or entry outside the save values.
int* FlagCell(int entry) {
    cSaveData& d = g_SaveData;
    // Entries are kept to 0..99, so an entry of -1 gives null and both FlagSet and SetFlag then do
    // nothing.
    if (d.m_Slot < 0 || d.m_Slot >= SAVE_SLOTS || entry < 0 || entry >= 100) return nullptr;
    return &d.m_SlotValues[d.m_Slot][entry];
}

bool FlagSet(int entry) {
    const int* cell = FlagCell(entry);
    return cell && *cell != 0;
}

void SetFlag(int entry) {
    if (int* cell = FlagCell(entry)) *cell = 1;
}

cPlayer& Heroine() { return pickupkit::Heroine(); }

void Lock(int pose) {
    Heroine().m_Locked = 1;
    Heroine().m_AnimState = pose;
}

void Unlock() { Heroine().m_Locked = 0; }

void Talk(int scenario) { g_StageScene.StartTalk(scenario); }

int StoryProgress() {
    const cSaveData& d = g_SaveData;
    // An invalid slot counts as progress 0, which keeps event 0 in its early, blocking form.
    return d.m_Slot >= 0 && d.m_Slot < SAVE_SLOTS ? d.m_WorldReached[d.m_Slot] : 0;
}

}  // namespace

int ScenarioEventFlagEntry(int mode) {
    const stEventRow* row = Row(mode);
    return row ? row->flag : -1;
}

ScenarioEvent::ScenarioEvent() {
    ApplyStoryObjectDefaults(*this, SCENARIO_EVENT_KIND, 40.0f, false);
}

void ScenarioEvent::Hit() {
    const stEventRow* row = Row(m_Mode);
    if (!row) return;
    const cPlayer& p = Heroine();
    const bool onGround = p.m_OnGround == 1;
    // Larger y is further down, so below holds when she is level with the event or lower.
    const bool below = p.m_PrevY >= m_PrevY;
    switch (m_Mode) {
        case 0:
            // Progress 0..3 gives the early form; 4 or more gives the later one.
            if (StoryProgress() <= LAST_EARLY_WORLD) {
                EventBeforeWorld4();
            } else {
                EventAfterWorld4();
            }
            break;
        case 1: ActorLeaves(960.0f, true, row->talk, 4.0f, 0); break;
        case 2: ActorLeaves(848.0f, false, row->talk, 5.0f, 2); break;
        case 3:
        // These two set their flag as the talk starts, so leaving mid-talk does not replay them.
        case 4: TalkWhen(onGround, POSE_STANDING, row->talk, true); break;
        case 5: TalkWhen(below, POSE_STANDING, row->talk, false); break;
        case 6: WalkIntoMapChange(); break;
        case 7:
            // Event 7 talks only while heart group 6 is whole; TalkWhen breaks the group once the
            // talk ends.
            TalkWhen(below && !HeartGroupBroken(LAST_STAGE_HEART_GROUP), POSE_LOOKING_UP, row->talk, false);
            break;
        case 8: TalkWhen(below && onGround, POSE_STANDING, row->talk, false); break;
        default: break;
    }
}

void ScenarioEvent::EventBeforeWorld4() {
    cPlayer& p = Heroine();
    // She cannot pass it to the right before the story has reached world 4.
    if (m_X < p.m_X) p.m_X = m_X;
    const bool overlap = m_BoxRight > p.m_Box.m_Left && p.m_Box.m_Right > m_BoxLeft;
    if (!overlap || p.m_OnGround != 1) return;
    switch (m_State) {
        case 0:
            Lock(POSE_STANDING);
            Phase(1);
            Talk(EARLY_STORY_TALK);
            break;
        case 1:
            Phase(2);
            g_WipeManager.WipeSet(WIPE_OUT);
            break;
        case 2:
            // Nothing happens until the timer passes 59; then the hub position, world 4, its
            // background and music are set and the scene heads to the hub.
            if (m_Timer <= 59) break;
            g_StageSelect.m_MapPosX = 19;
            g_StageSelect.m_MapPosY = 12;
            g_StageSelect.m_WorldMapNo = 1;
            g_StageScene.m_StateFrames = 0;
            g_StageScene.m_State = STAGE_TO_HUB;
            g_WorldNo = 4;
            SetStageBackground(43);
            g_BgmManager.Play(4);
            break;
        default: break;
    }
}

void ScenarioEvent::EventAfterWorld4() {
    const int flag = kEvents[0].flag;
    // State 0 is left for 3 at once, so this form never stays in states 0..2, which Draw keeps for
    // the closed prop.
    if (m_State == 0) Phase(3);
    if (FlagSet(flag)) return;
    const cPlayer& p = Heroine();
    // With the event's box from 2000 to 2080, her box must end past 1500 and begin before 2080, so
    // the talk can start while she is still up to 500 px away.
    if (m_State == 3 && p.m_Box.m_Left < m_BoxRight && p.m_Box.m_Right > m_BoxLeft - TALK_REACH_LEFT &&
        p.m_OnGround == 1) {
        Lock(POSE_STANDING);
        Phase(4);
        Talk(kEvents[0].talk);
    }
    // Phase 4 unlocks her and sets the flag; once it is set, the early return above ends the event
    // for this slot.
    if (m_State == 4) {
        Unlock();
        SetFlag(flag);
    }
}

void ScenarioEvent::ActorLeaves(float y, bool fixedHeroineY, int talk, float speed, int leavingFacing) {
    // Only reached from Hit after the row check, so Row is not null here.
    const int flag = Row(m_Mode)->flag;
    if (FlagSet(flag)) return;
    cPlayer& p = Heroine();
    if (m_State == 0) {
        // Phase 0 holds the actor at this height and nudges her right 2 px each call until the
        // timer passes 39, when the talk starts.
        m_Y = y;
        p.m_X += 2.0f;
        if (fixedHeroineY) {
            p.m_Y = 972.0f;
        } else {
            p.m_Y += 2.0f;
        }
        Lock(POSE_WALKING);
        m_Facing = 1;
        if (m_Timer > 39) {
            p.m_AnimState = POSE_STANDING;
            Talk(talk);
            Phase(1);
        }
        return;
    }
    if (m_State == 1 && m_Timer > AFTER_TALK_FRAMES) Phase(2);
    if (m_State != 2) return;
    // Event 1 passes 0 and keeps facing 1; event 2 turns to facing 2.
    if (leavingFacing != 0) m_Facing = leavingFacing;
    // At 4 px a call, an actor at x 1000 in a 2000-px map passes 2050 after 263 calls.
    m_X += speed;
    Unlock();
    // Left before the actor is out of the map, the event plays again next time.
    if (m_X > static_cast<float>(g_MapWidthPx) + 50.0f) SetFlag(flag);
}

void ScenarioEvent::TalkWhen(bool ready, int pose, int talk, bool flagAtStart) {
    const int flag = Row(m_Mode)->flag;
    if (m_State == 0) {
        if (FlagSet(flag) || !ready) return;
        if (flagAtStart) SetFlag(flag);
        Lock(pose);
        Phase(1);
        Talk(talk);
        return;
    }
    if (m_State != 1 || m_Timer <= AFTER_TALK_FRAMES) return;
    Phase(2);
    if (m_Mode == 7) BreakHeartGroup(LAST_STAGE_HEART_GROUP);
    Unlock();
    SetFlag(flag);
}

void ScenarioEvent::WalkIntoMapChange() {
    // Mended: the second map is the same map reloaded with the heroine on this event's cell, so
    // the event came back active and changed the map again every 120 frames, for ever.
    if (g_MapPhase >= SECOND_MAP_PHASE) return;
    const int flag = Row(m_Mode)->flag;
    cPlayer& p = Heroine();
    // A flagged event goes straight from phase 0 to the wipe; phase 3 follows the first visit's
    // talk.
    const bool wipeAndChange = (m_State == 0 && FlagSet(flag)) || m_State == 3;
    if (wipeAndChange) {
        // Later visits skip the walk and the talk: the map changes all the same.
        if (m_Timer == WIPE_FRAME) g_WipeManager.WipeSet(WIPE_OUT);
        // ChangeToSecondMap sets g_MapPhase to 2, so the early return above stops every later
        // call.
        if (m_Timer >= MAP_CHANGE_FRAME) ChangeToSecondMap();
        return;
    }
    if (m_State == 0) {
        // On the ground she is walked right 1 px a call until the timer passes 69, then stands.
        if (p.m_OnGround != 1) return;
        p.m_X += 1.0f;
        Lock(POSE_WALKING);
        if (m_Timer <= 69) return;
        p.m_AnimState = POSE_STANDING;
        Phase(1);
    }
    if (m_State == 1) {
        Phase(2);
        Talk(Row(m_Mode)->talk);
        return;
    }
    if (m_State == 2 && m_Timer > AFTER_TALK_FRAMES) Phase(3);
}

void ScenarioEvent::ChangeToSecondMap() {
    cStageScene& scene = g_StageScene;
    cPlayer& p = Heroine();
    const float restartY = m_Y - 10.0f;
    // An event at (820, 460) gives entry column 20, row 11 and a restart at y 450.
    g_EntryCol = static_cast<int>(m_X / 40.0f);
    g_EntryRow = static_cast<int>(m_Y / 40.0f);
    scene.m_RestartMessage = NO_RESTART_MESSAGE;
    scene.m_State = STAGE_MAP_CHANGE;
    g_MapPhase = SECOND_MAP_PHASE;
    // The checkpoint snapshot, so a miss on the second map restarts there.
    scene.m_CheckpointGravity = g_GravitySign;
    // The route's speed, angle, branch and node as they are now, so a restart resumes the scroll
    // from here.
    g_ScrollRoute.m_SavedSpeed = g_ScrollRoute.m_Speed;
    g_ScrollRoute.m_SavedAngle = g_ScrollRoute.m_Angle;
    g_ScrollRoute.m_SavedBranch = g_ScrollRoute.m_Branch;
    g_ScrollRoute.m_SavedNode = g_ScrollRoute.m_Node;
    g_MapPhaseCheckpoint = SECOND_MAP_PHASE;
    g_Camera.m_CheckpointX = m_X;
    g_Camera.m_CheckpointY = restartY;
    g_Camera.m_CheckpointMode = g_Camera.m_ScrollMode;
    scene.m_CheckpointStage = g_StageNo;
    // Not among the snapshot's values as first described; without it a restart took the
    // level offset of whatever checkpoint was taken last, possibly in another stage.
    scene.m_CheckpointLevelOffset = g_LevelOffset;
    scene.m_CheckpointValid = 1;
    p.m_RestartX = m_X;
    p.m_RestartY = restartY;
    Phase(4);
    // The flag comes last, after the whole snapshot; later visits take the wipe-only path.
    SetFlag(Row(m_Mode)->flag);
}

namespace {
// An actor: its set, facing, frames and draw offset.
struct stActor {
    int set;
    int facing;
    int frames;
    float offsetY;
};

// The frame steps every 8 anim ticks and wraps at the count: 6 frames make a 48-tick cycle.
void AdvanceActor(cEnemyObjectBase& o, int frames) {
    if (o.m_AnimTimer % 8 == 0) o.m_AnimFrame = static_cast<int16_t>((o.m_AnimFrame + 1) % frames);
}

void DrawActor(cEnemyObjectBase& o, const stActor& a) {
    AdvanceActor(o, a.frames);
    o.m_Facing = a.facing;
    o.m_DrawOffsetY = a.offsetY;
    o.DrawImage(a.set);
}

void DrawProp(const cEnemyObjectBase& o, int frame, float dx, float dy, uint16_t priority) {
    DrawSprite(SpriteSetAt(SPR_SCENARIO_EVENT), frame, o.m_PrevX - g_Camera.m_X + dx, o.m_PrevY - g_Camera.m_Y + dy,
               priority, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, stColor(255, o.m_TintR, o.m_TintG, o.m_TintB), 0);
}
}  // namespace

void ScenarioEvent::Draw() {
    switch (m_Mode) {
        case 0:
            // States 0..2 draw the closed prop; states 3 and 4 draw frames 1 and 2, the second at
            // a back priority.
            if (m_State <= 2) {
                DrawProp(*this, 0, -35.0f, -296.0f, PRIORITY_EVENT_FRONT);
            } else {
                DrawProp(*this, 1, -35.0f, -272.0f, PRIORITY_EVENT_FRONT);
                DrawProp(*this, 2, 95.0f, -296.0f, PRIORITY_EVENT_BACK);
            }
            break;
        case 1:
            // An actor whose flag is set is not drawn, so it stays gone once it has left.
            if (FlagSet(kEvents[1].flag)) break;
            DrawActor(*this, m_State <= 1 ? stActor{SPR_MARIN_2, 1, 6, -5.0f} : stActor{SPR_MARIN_1, 2, 6, 0.0f});
            break;
        case 2:
            if (FlagSet(kEvents[2].flag)) break;
            DrawActor(*this, m_State <= 1 ? stActor{SPR_AQUA_1, 1, 6, 0.0f} : stActor{SPR_AQUA_2, 2, 6, 0.0f});
            break;
        case 6: DrawActor(*this, {SPR_COELA_1, 1, 12, 0.0f}); break;
        default: break;
    }
}

std::unique_ptr<cEnemyObjectBase> CreateScenarioEvent() { return std::make_unique<ScenarioEvent>(); }
