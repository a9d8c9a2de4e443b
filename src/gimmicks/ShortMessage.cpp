/*
 * Runs one talk-strip message from waiting to removal. Hit decides when the message starts, takes
 * the shared strip lock and steps the line index each time m_Timer reaches m_LineFrames. Draw
 * reads the script or random table, sets m_LineFrames and the strip's speakers, draws the text,
 * plays the voices and calls Finish once the lines run out. The object and the stage scene share
 * g_StageScene.m_TalkStrip: m_Locked decides which message may start, and the line index,
 * speakers, alphas and widths written here feed the scene's own strip drawing. m_State goes 0
 * (waiting), 1 (running), 2 (closing), and Hit marks the object dead CLOSING_FRAMES after Finish.
 */
#include "gimmicks/ShortMessage.h"

#include <memory>

#include "framework/font/FontTable.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/events/EventObject.h"
#include "gimmicks/events/MessageScripts.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {
// The mode shown at most once per run, tracked in g_StageScene.m_Message25Shown.
constexpr int MESSAGE_ONCE_A_RUN = 25;
// The chatter mode: it starts without the lock and must be the only message with no boss present.
constexpr int MESSAGE_CHATTER = 104;
constexpr int CHATTER_WAIT_FRAMES = 650;  // the chatter's first line frames: its wait for a pick
// The m_Timer value from which the chatter may pick its line.
constexpr int CHATTER_PICK_FRAME = 600;
// Below this player HP the chatter keeps waiting instead of picking.
constexpr int CHATTER_MIN_HP = 3;
// Hit steps a random message's line index after this many frames.
constexpr int RANDOM_LINE_FRAMES = 290;
// Frames spent in state 2 before Hit marks the object dead.
constexpr int CLOSING_FRAMES = 120;
// A scripted line's voice plays when m_Timer equals this.
constexpr int SCRIPT_VOICE_FRAME = 20;
constexpr int OPENING_SOUND_STEP = 6;
constexpr int TEXT_X = 115;
constexpr uint16_t TEXT_PRIORITY = 33267;
constexpr int TEXT_GREY = 100;
// The reach a placement with no reach of its own triggers in, around the view's left edge.
constexpr float VIEW_MARGIN = 120.0f;
// Right and bottom reach of the view test, measured from the camera; the vertical bounds also
// widen by m_HalfH.
constexpr float VIEW_REACH_RIGHT = 1198.0f;
constexpr float VIEW_REACH_BOTTOM = 840.0f;

stTalkStrip& Strip() { return g_StageScene.m_TalkStrip; }

// Routes a line's voice by its set; an unknown set plays nothing, and the heroine's voice goes
// through PlayerBase.
void PlayMessageVoice(const stMessageVoice& v) {
    switch (v.set) {
        case VOICE_OF_ASUKA: PlayAsukaVoice(v.number); break;
        case VOICE_OF_TSUBAKI: PlayTsubakiVoice(v.number); break;
        case VOICE_OF_HINA: PlayHinaVoice(v.number); break;
        case VOICE_OF_COELA: PlayCoelaVoice(v.number); break;
        case VOICE_OF_HEROINE: PlayerBase().PlayVoice(v.number); break;
        default: break;
    }
}
}  // namespace

ShortMessageObj::ShortMessageObj() {
    ApplyStoryObjectDefaults(*this, SHORT_MESSAGE_KIND, 20.0f, true);
    m_NoCollide = 1;
}

// Only an object holding the lock clears it, so a waiting message that goes away leaves another's
// strip alone.
ShortMessageObj::~ShortMessageObj() {
    if (m_HoldsLock) Strip().m_Locked = 0;
}

// m_HoldsLock records ownership, which the destructor checks; m_Locked alone cannot tell who took
// it.
void ShortMessageObj::TakeLock() {
    Strip().m_Locked = 1;
    m_HoldsLock = 1;
}

// Clears the global lock whoever took it, and zeroes m_Timer so the closing count in Hit starts
// from 0.
void ShortMessageObj::Finish() {
    Strip().m_Locked = 0;
    m_HoldsLock = 0;
    m_Timer = 0;
    m_State = 2;
}

// Latches m_Triggered once. With a placed reach (m_MapInt[4] across, m_MapInt[1] down) the player
// must be within both, e.g. 200 and 100. Otherwise a waiting message triggers once its position
// enters the camera box.
void ShortMessageObj::UpdateTrigger() {
    if (m_Triggered) return;
    const int reachX = m_MapInt[4], reachY = m_MapInt[1];
    if (reachX != 0 || reachY != 0) {
        if (DistanceToPlayerX() <= static_cast<float>(reachX) && DistanceToPlayerY() <= static_cast<float>(reachY))
            m_Triggered = 1;
        return;
    }
    if (m_State != 0) return;
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    if (m_PrevX >= camX - VIEW_MARGIN && m_PrevX < camX + VIEW_REACH_RIGHT &&
        m_PrevY >= camY - m_HalfH - VIEW_MARGIN && m_PrevY < camY + VIEW_REACH_BOTTOM + m_HalfH)
        m_Triggered = 1;
}

void ShortMessageObj::StartRunning() {
    SetState(1);
    g_StageScene.ResetMessageWindows();
}

void ShortMessageObj::Hit() {
    stTalkStrip& strip = Strip();
    UpdateTrigger();

    // The branches are tried in order: a triggered random message finding the strip locked does
    // nothing this frame; the chatter starts at once; any other triggered waiting message starts
    // only on a free strip, taking the lock first.
    if (m_Triggered && strip.m_Locked && m_Mode >= FIRST_RANDOM_MESSAGE) {
        // a posted message never queues behind another
    } else if (m_Mode == MESSAGE_CHATTER && m_State == 0) {
        // The chatter starts at once and takes the strip only when it picks its line.
        m_LineFrames = CHATTER_WAIT_FRAMES;
        StartRunning();
    } else if (m_Triggered && m_State == 0 && !strip.m_Locked) {
        TakeLock();
        StartRunning();
    }

    if (m_State == 1) {
        // m_MapFloat[0] serves as a played flag; requiring the lock keeps the chatter silent until
        // it takes the strip.
        if (m_MapFloat[0] == 0.0f && strip.m_Locked) {
            PlaySeStep(SE_ID_UI_CONFIRM_MAJOR, OPENING_SOUND_STEP);
            m_MapFloat[0] = 1.0f;
        }
        if (m_Timer >= m_LineFrames) {
            ++m_LineIndex;
            strip.m_LineIndex = m_LineIndex;
            m_Timer = 0;
            strip.m_TextAlpha[m_LineIndex % 2] = 0;
        }
    } else if (m_State == 2 && m_Timer >= CLOSING_FRAMES) {
        m_Dead = 1;
    }
}

namespace {
// Draws one line at its slot's y plus 5, in grey with the slot's alpha.
void DrawLine(const char16_t* text, int slot, int x) {
    const stTalkStrip& strip = Strip();
    const int y = static_cast<int>(strip.m_LineY[slot] + 5.0f);
    DrawFontText(0, text, x, y, TEXT_PRIORITY, stColor(strip.m_TextAlpha[slot], TEXT_GREY, TEXT_GREY, TEXT_GREY));
}
}  // namespace

void ShortMessageObj::Draw() {
    m_TextX = TEXT_X;
    // Nothing is drawn, and so no script advances, unless the message runs and the stage is in
    // play.
    if (m_State != 1 || g_StageScene.m_State != STAGE_PLAY) return;
    if (IsRandomMessage(m_Mode)) {
        DrawRandom();
    } else {
        DrawScripted();
    }
}

void ShortMessageObj::DrawScripted() {
    const stMessageScript* script = FindMessageScript(m_Mode);
    // Mended: a message without a script held the strip, empty, until the next map load, and one
    // message 25 more in a run stayed running and kept stepping the strip's lines; both end now.
    if (!script || (m_Mode == MESSAGE_ONCE_A_RUN && g_StageScene.m_Message25Shown)) {
        Finish();
        return;
    }
    stTalkStrip& strip = Strip();
    const int i = m_LineIndex;
    if (i >= script->count) {
        const int last = script->count - 1;
        DrawLine(script->lines[last].text, last % 2, m_TextX);
        if (m_Mode == MESSAGE_ONCE_A_RUN) g_StageScene.m_Message25Shown = 1;
        Finish();
        return;
    }
    const stMessageLine& line = script->lines[i];
    // The line's own length sets how long Hit waits before the next step.
    m_LineFrames = line.frames;
    strip.m_Speaker[i % 2] = line.face;
    // A bar length of 0 keeps the widths set by an earlier line.
    if (line.barLength != 0)
        strip.m_LineWidth[0] = strip.m_LineWidth[1] = static_cast<float>(line.barLength);
    // The previous line stays in the other slot, so two lines show together.
    if (i >= 1) DrawLine(script->lines[i - 1].text, (i - 1) % 2, m_TextX);
    DrawLine(line.text, i % 2, m_TextX);
    // m_VoicedLine keeps the voice to one play per line even if m_Timer stays at 20.
    if (m_Timer == SCRIPT_VOICE_FRAME && m_VoicedLine != i) {
        m_VoicedLine = i;
        PlayMessageVoice(line.voice);
    }
}

// Checked on every draw: a boss or any other kind-208 object marks the chatter dead.
bool ShortMessageObj::ChatterMayRun() {
    bool alone = !g_Boss;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == SHORT_MESSAGE_KIND && o->m_Id != m_Id) alone = false;
    if (!alone) m_Dead = 1;
    return alone;
}

// World 4 always gives face 4; mode 103 in worlds 5 and 6 draws its face from 1 to 4 instead of up
// to faceMax. Setting m_LineIndex to 1 keeps this from running again.
void ShortMessageObj::PickRandomLine() {
    const stRandomMessage& r = *FindRandomMessage(m_Mode);
    int face = GetRandomRange(1, r.faceMax);
    if (g_WorldNo == 4) {
        face = 4;
    } else if (m_Mode == 103 && (g_WorldNo == 5 || g_WorldNo == 6)) {
        face = GetRandomRange(1, 4);
    }
    Strip().m_Speaker[0] = face;
    m_Choice = GetRandomRange(0, r.choiceMax);
    m_LineIndex = 1;
}

void ShortMessageObj::DrawRandom() {
    if (m_Mode == MESSAGE_CHATTER && !ChatterMayRun()) return;
    if (m_LineIndex == 0) {
        if (m_Mode == MESSAGE_CHATTER) {
            // Resetting m_Timer after the pick makes the line's frames and voice frame count from
            // the pick.
            if (m_Timer < CHATTER_PICK_FRAME || PlayerBase().m_Hp < CHATTER_MIN_HP) return;
            TakeLock();
            PickRandomLine();
            m_Timer = 0;
        } else {
            PickRandomLine();
        }
    }
    // Set on every draw, so Hit steps index 1 to 2 after 290 frames and this method then calls
    // Finish.
    m_LineFrames = RANDOM_LINE_FRAMES;
    const int face = Strip().m_Speaker[0];
    // A chatter whose wait ran out has no speaker: it shows nothing and says nothing.
    if (const stRandomLine* line = FindRandomLine(m_Mode, face, m_Choice)) {
        DrawLine(line->text, 0, m_TextX);
        // Each face has its own voice frame in the random message's table.
        if (m_LineIndex == 1 && m_Timer == FindRandomMessage(m_Mode)->voiceFrame[face] && m_VoicedLine != 1) {
            m_VoicedLine = 1;
            PlayMessageVoice(line->voice);
        }
    }
    if (m_LineIndex >= 2) Finish();
}

std::unique_ptr<cEnemyObjectBase> CreateShortMessageObj() { return std::make_unique<ShortMessageObj>(); }
