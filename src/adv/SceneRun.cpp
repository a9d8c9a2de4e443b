// The scene run model: one frame of input and script, the scene's end.
#include <string>

#include "adv/ScriptHost.h"
#include "adv/ScriptLoader.h"
#include "core/StepGuard.h"

namespace {

// Each helper tests one state bit of an action for this frame.
bool Pressed(const InputFunctionLayer& in, int action) { return in.Check(action, TALK_BIT_PRESSED); }
bool Held(const InputFunctionLayer& in, int action) { return in.Check(action, TALK_BIT_DOWN); }
bool Up(const InputFunctionLayer& in, int action) { return in.Check(action, TALK_BIT_UP); }
bool Repeat(const InputFunctionLayer& in, int action) { return in.Check(action, TALK_BIT_REPEAT); }

}  // namespace

void BasicADVLayer::Update() {
    // A scene's frame is script work from end to end: its start compiles the scene, its resumes
    // run it, and an error report or the end of its thread touch its state.
    cStepGuardSection guarded(m_ScenarioPath.empty() ? std::string("a talk scene") : m_ScenarioPath);
    InputFunctionLayer& in = *m_Input;
    // Input is updated first, so every check below sees this frame's state.
    in.Update();
    bool hurry = false;
    if (!m_Finished) {
        if (!m_WindowHidden) {
            // While the window is hidden, m_Busy keeps its last value and the wait does not count
            // down.
            m_Busy = m_DrawLayer && m_DrawLayer->IsMessageBusy() != 0;
            if (m_WaitFrames > 0) {
                --m_WaitFrames;
                m_Busy = true;
            }
        }
        bool advance = false;
        // A pending wait ends on the first frame that is not busy; that frame resumes the script
        // and clears the uninterruptible mark.
        if (!m_Busy && m_WaitPending) {
            m_WaitPending = false;
            advance = true;
            m_UninterruptibleWait = false;
        }
        // UpdateMessageInput sets it again while the fast key is held, and ShowMessage then skips
        // the voice.
        m_FastHeld = false;

        if (Pressed(in, TALK_RELOAD)) {
            // Reload replaces this frame's input handling, and SetupLua's result decides whether a
            // scene start follows.
            m_StartRequested = SetupLua();
        } else {
            switch (m_State) {
                case SCENE_MESSAGE: UpdateMessageInput(hurry, advance); break;
                case SCENE_FORCED_AUTO:
                    if (!m_HideGuardPassed) {
                        // The hide guard counts up to 30 and passes on the next call.
                        // UpdateMessageInput shares it, and the hide key works only after it
                        // passes.
                        if (m_HideGuardCount >= 30) m_HideGuardPassed = true; else ++m_HideGuardCount;
                    }
                    // Forced auto advances whenever the scene is not busy, whatever the input.
                    if (m_Layout.m_Auto && !m_Busy) advance = true;
                    break;
                case SCENE_CHOICE:
                    if (Repeat(in, TALK_UP)) {
                        MoveSelection(false);
                        PlaySe(m_ChoiceMoveSound);
                    } else if (Repeat(in, TALK_DOWN)) {
                        MoveSelection(true);
                        PlaySe(m_ChoiceMoveSound);
                    } else if (Pressed(in, TALK_DECIDE)) {
                        // Decide does nothing while no choice is highlighted.
                        if (HasSelection()) {
                            PlaySe(m_ChoiceDecideSound);
                            advance = true;
                        }
                    } else if (Pressed(in, TALK_HIDE)) {
                        // Nothing: the window stays while a choice is open.
                    } else if (Pressed(in, TALK_BACKLOG)) {
                        OpenBacklog();
                    }
                    break;
                case SCENE_BACKLOG:
                    if (Repeat(in, TALK_UP)) {
                        if (m_DrawLayer) m_DrawLayer->ScrollBacklog(false), m_DrawLayer->RefreshBacklog();
                    } else if (Repeat(in, TALK_DOWN)) {
                        if (m_DrawLayer) m_DrawLayer->ScrollBacklog(true), m_DrawLayer->RefreshBacklog();
                    } else if (Pressed(in, TALK_DECIDE) || Pressed(in, TALK_CANCEL) || Pressed(in, TALK_BACKLOG)) {
                        if (m_DrawLayer) m_DrawLayer->CloseBacklog();
                        // Finishes any busy message and returns to the state saved by OpenBacklog.
                        OnAdvance();
                        m_State = m_SavedState;
                    }
                    break;
                default: break;
            }
        }

        if (m_HoldFast) {
            if (Up(in, TALK_FAST)) {
                m_HoldFast = false;
            } else if ((hurry || advance) && Held(in, TALK_FAST)) {
                hurry = false;
                advance = false;
            }
        }

        if (m_StartRequested) {
            // A message still running is finished before the new thread replaces the old one.
            if (m_Busy) OnAdvance();
            // The scene's refusals count from here to EndScene.
            m_ScenePictures = {};
            if (m_Lua) {
                if (StartThread()) {
                    m_Finished = false;
                    m_HideGuardCount = 0;
                    m_HideGuardPassed = false;
                } else {
                    m_Finished = true;
                }
            } else {
                m_Finished = true;
            }
            if (m_DrawLayer) m_DrawLayer->BeginScene();
            m_StartRequested = false;
            // Forced so that the new thread is resumed below in this same frame.
            advance = true;
        }

        // An uninterruptible wait ignores hurry and resumes only on advance.
        if (m_UninterruptibleWait) {
            hurry = false;
            if (advance && m_Thread) {
                if (m_Busy) OnAdvance();
                ResumeScript();
            }
        } else if (hurry && m_WaitFrames > 0) {
            // Hurry ends a plain wait's count now; the resume comes on a later frame that is not
            // busy.
            m_WaitFrames = 0;
            m_WaitPending = true;
        } else if (advance && m_Thread) {
            if (m_Busy) OnAdvance();
            ResumeScript();
        }
    }
    // Runs even after the scene has finished. Draw objects step only while the window shows, and
    // hurried if hurry survived.
    OnFrameEnd();
    if (!m_WindowHidden) m_DrawList->StepAll(hurry);
}

void BasicADVLayer::UpdateMessageInput(bool& hurry, bool& advance) {
    const InputFunctionLayer& in = *m_Input;
    if (!m_HideGuardPassed) {
        if (m_HideGuardCount >= 30) m_HideGuardPassed = true; else ++m_HideGuardCount;
    }
    // Decide first shows a hidden window. While busy it turns auto off and hurries; otherwise it
    // advances.
    if (Pressed(in, TALK_DECIDE)) {
        if (m_WindowHidden) {
            if (m_DrawLayer) m_DrawLayer->ShowWindow();
            m_WindowHidden = false;
        } else if (m_Busy) {
            m_Layout.m_Auto = false;
            m_AutoOffAtSceneEnd = false;
            if (m_DrawLayer) m_DrawLayer->SetAutoIcon(false);
            hurry = true;
        } else {
            advance = true;
        }
    } else if (Pressed(in, TALK_HIDE) && !m_StartRequested && m_HideGuardPassed) {
        if (m_WindowHidden) {
            if (m_DrawLayer) m_DrawLayer->ShowWindow();
            m_WindowHidden = false;
        } else {
            if (m_DrawLayer) m_DrawLayer->HideWindow();
            m_WindowHidden = true;
        }
    } else if (Held(in, TALK_FAST)) {
        if (!m_WindowHidden) {
            m_FastHeld = true;
            // When not busy, only the key's repeat advances, so holding it steps through messages
            // at the repeat rate.
            if (m_Busy)
                hurry = true;
            else if (Repeat(in, TALK_FAST))
                advance = true;
        }
    } else if (Pressed(in, TALK_SKIP)) {
        if (m_Thread) {
            // The skip resumes the script repeatedly within this frame. With m_Skipping set, the
            // script methods return early and only the music request is remembered.
            m_Skipping = true;
            m_MusicPending = false;
            if (m_Busy) OnAdvance();
            // Mended: a script that keeps yielding would hold the game in this loop for
            // ever; after the cap the scene is reported and ended. Every resume of the skip
            // runs on one budget, as they all run in this frame.
            m_Limits.Arm(m_Thread, kSkipBudgets * m_Limits.Budget());
            int resumes = 0;
            while (!m_Finished && m_Thread) {
                if (++resumes > kSkipResumeCap) {
                    WriteScriptReport("ERROR: skipping the scene " + m_ScenarioPath + " took more than " +
                                      std::to_string(kSkipResumeCap) + " steps; the scene is ended");
                    DropThread();
                    m_Finished = true;
                    break;
                }
                ContinueScript();
            }
            m_Limits.Disarm();
            m_Skipping = false;
            // Played after m_Skipping is cleared, and only the last track requested.
            if (m_MusicPending) ChangeBgm(m_PendingMusic);
        }
    } else if (Pressed(in, TALK_AUTO)) {
        if (!m_WindowHidden) {
            m_Layout.m_Auto = !m_Layout.m_Auto;
            // Auto turned on by key is also turned off at the scene's end.
            m_AutoOffAtSceneEnd = m_Layout.m_Auto;
            PlayConfirmSound();
            if (m_DrawLayer) m_DrawLayer->SetAutoIcon(m_Layout.m_Auto);
        }
    } else if (Pressed(in, TALK_BACKLOG)) {
        if (!m_WindowHidden) {
            // Opening the backlog also hurries the current message.
            hurry = true;
            OpenBacklog();
        }
    } else if (m_Layout.m_Auto && !m_Busy) {
        // With auto on and nothing busy, the scene advances without input.
        advance = true;
    }
}

bool BasicADVLayer::StartThread() {
    // Any earlier thread is dropped first. luaL_ref pops the new thread into the registry, which
    // keeps it alive while m_ThreadRef holds it.
    DropThread();
    ScriptEngineSection section(m_Lua);
    lua_State* thread = lua_newthread(m_Lua);
    m_ThreadRef = luaL_ref(m_Lua, LUA_REGISTRYINDEX);
    m_Thread = thread;
    // Only loads the chunk; Update's forced advance runs it. On failure, the message on the
    // thread's stack is reported.
    if (LoadScriptFile(thread, m_ScenarioPath.c_str()) == LUA_OK) return true;
    const char* message = lua_tostring(thread, -1);
    WriteScriptReport(message ? message : "");
    DropThread();
    return false;
}

void BasicADVLayer::ResumeScript() {
    if (!m_Thread) return;
    // Arms the step limits for this one resume.
    m_Limits.Arm(m_Thread);
    ContinueScript();
    m_Limits.Disarm();
}

void BasicADVLayer::ContinueScript() {
    if (!m_Thread) return;
    const int status = lua_resume(m_Thread, nullptr, 0);
    if (status == LUA_YIELD) {
        // A yield's values are dropped so the thread's stack does not grow across resumes.
        lua_settop(m_Thread, 0);
        return;
    }
    // Any status other than a yield ends the scene, and errors are reported first.
    if (status != LUA_OK) PrintLuaError(m_Thread);
    m_Finished = true;
    DropThread();
}

void BasicADVLayer::OpenBacklog() {
    // Saves the state to return to when the backlog closes.
    m_SavedState = m_State;
    m_State = SCENE_BACKLOG;
    if (m_DrawLayer) {
        m_DrawLayer->OpenBacklog();
        m_DrawLayer->RefreshBacklog();
    }
}

void BasicADVLayer::MoveSelection(bool down) {
    if (m_ChoiceCount <= 0) return;
    if (m_Cursor == -1) {
        // With nothing picked yet, down picks 0 and up picks the last choice.
        m_Cursor = down ? 0 : m_ChoiceCount - 1;
        if (m_DrawLayer) m_DrawLayer->HighlightChoice(m_Cursor);
        return;
    }
    const int old = m_Cursor;
    // Wraps around. Example with 3 choices: up from 0 gives (0 - 1 + 3) % 3 = 2, and down from 2
    // gives 0. With one choice the cursor stays put and nothing is redrawn.
    m_Cursor = down ? (m_Cursor + 1) % m_ChoiceCount : (m_Cursor - 1 + m_ChoiceCount) % m_ChoiceCount;
    if (m_Cursor != old && m_DrawLayer) {
        m_DrawLayer->UnhighlightChoice(old);
        m_DrawLayer->HighlightChoice(m_Cursor);
    }
}

void BasicADVLayer::ClearSelect() {
    m_Cursor = -1;
    if (m_DrawLayer) m_DrawLayer->ClearChoices();
}

void BasicADVLayer::EndScene() {
    if (m_DrawLayer) m_DrawLayer->Clear();
    m_WaitFrames = 0;
    m_Finished = true;
    m_Busy = false;
    m_StartRequested = m_WaitPending = m_HoldFast = m_FastHeld = false;
    m_Cursor = -1;
    m_State = m_SavedState = SCENE_MESSAGE;
    m_WindowHidden = false;
    // Auto is turned off only when this scene turned it on.
    if (m_AutoOffAtSceneEnd) {
        m_Layout.m_Auto = false;
        if (m_DrawLayer) m_DrawLayer->SetAutoIcon(false);
    }
    if (m_LayoutOverridden) {
        // Restores the waits saved by setAutoMode.
        m_Layout.m_LetterWait = m_SavedLetterWait;
        m_Layout.m_PauseWait = m_SavedPauseWait;
        m_Layout.m_AfterMessageWait = m_SavedAfterWait;
    }
    m_AutoOffAtSceneEnd = m_LayoutOverridden = false;
    m_Backlog.clear();
    for (auto& slot : m_Slots) ClearSlot(slot);
    m_MirrorMap.clear();
    // Clears the refusal set and the logged mark for the next scene.
    m_ScenePictures = {};
}
