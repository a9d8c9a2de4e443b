// The in-stage scene (game mode 5).
#pragma once

#include <cstdint>

#include "framework/resource/LoadList.h"
#include "stagecore/TalkStrip.h"

// The stage's sub-states (3, 10 and 14 are never entered).
enum eStageState {
    STAGE_NONE = 0,
    STAGE_PLAY = 1,
    STAGE_PAUSE = 2,
    STAGE_GAME_OVER = 4,
    STAGE_CLEAR = 5,
    STAGE_MAP_CHANGE = 6,
    STAGE_TO_HUB = 7,
    STAGE_SAVE_AND_QUIT = 8,
    STAGE_OPTIONS = 9,
    STAGE_SHOP = 11,
    STAGE_TALK = 12,
    STAGE_BOSS_SCENE = 13,
};

enum eStageNoticeKind { NOTICE_CHECKPOINT = 0, NOTICE_FRAGMENT = 1, NOTICE_BATTLE_WON = 2, NOTICE_ACHIEVEMENT = 3 };

// The sliding one-line banner at the lower left.
struct stStageNotice {
    float m_X = -600.0f;
    float m_Y = 660.0f;
    float m_Width = 20.0f;
    int m_Kind = 0;  // eStageNoticeKind
    int m_Frames = 0;
    int m_Alpha = 10;
    uint8_t m_Active = 0;
};

class cStageScene {
public:
    int m_State = STAGE_NONE;  // eStageState
    // Frames in the current sub-state: -1 on its first frame, then 0, 1, ...
    int m_StateFrames = 0;
    // A checkpoint exists, and the next Start restores its camera.
    uint8_t m_CheckpointValid = 0;
    uint8_t m_RestoreCheckpoint = 0;
    // Left, right, top, bottom, centre x, centre y of the 1280 x 720 view, in world pixels.
    float m_View[6] = {0.0f, 1280.0f, 0.0f, 720.0f, 640.0f, 360.0f};
    // The stage's image loads; nothing of the stage runs or draws until they are ready.
    Dorvik::Resource::AsyncLoadResourceList m_ImageLoadList;
    // The stage's sounds and voices; never waited for.
    Dorvik::Resource::AsyncLoadResourceList m_SoundLoadList;
    uint8_t m_ResourcesReady = 0;
    // Which boss and partner sets are queued; never cleared, so each loads once a run.
    uint8_t m_MarinSetQueued = 0;
    uint8_t m_AquaSetQueued = 0;
    uint8_t m_LamdaeSetQueued = 0;
    uint8_t m_CoelaSetQueued = 0;
    stStageNotice m_Notice;
    stTalkStrip m_TalkStrip;

    void Update();
    void LoadMarinResources();
    void LoadAquaResources();
    void LoadLamdaeResources();
    void LoadCoelaResources();
    // Starts the stage of g_WorldNo and g_StageNo.
    void Start();
    // Empties what the last stage left: tiles, stage objects, the boss, effect states, the
    // occupancy grid and the pools of shots and coins.
    void ClearStage();
};

extern cStageScene g_StageScene;
