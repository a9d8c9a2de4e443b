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

enum eStageNoticeKind {
    NOTICE_CHECKPOINT = 0,
    NOTICE_FRAGMENT = 1,
    NOTICE_BATTLE_WON = 2,
    NOTICE_ACHIEVEMENT = 3,
    NOTICE_STAGE_UNPLAYABLE = 4,  // the map placed nothing to play; the scene leaves it
};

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

// What the scene runs of the layers above it (the talk engine, the options screen, the shop,
// the title, the heroine's and the achievements' operations); the game installs them. The
// defaults are the least forms: a talk reports finished, the options go back to the pause menu
// at once, an unbound shop returns to play.
struct stStageHooks {
    void (*m_TalkStart)(int scenario) = nullptr;
    void (*m_TalkUpdate)() = nullptr;
    bool (*m_TalkFinished)() = nullptr;  // null: finished
    void (*m_TalkEnd)() = nullptr;
    void (*m_TalkDraw)() = nullptr;
    void (*m_OptionsOpen)() = nullptr;
    void (*m_OptionsUpdate)() = nullptr;  // null: back to the pause menu
    void (*m_OptionsDraw)() = nullptr;
    // A shop door's entry: the shop id and the door's position; the shop binds its callables
    // below. Null: the shop sub-state returns to play.
    void (*m_ShopOpen)(int shopId, float doorX, float doorY) = nullptr;
    // The shop's stored callables, bound by the shop before it sets STAGE_SHOP.
    void (*m_ShopUpdate)() = nullptr;  // null: back to play
    void (*m_ShopDraw)() = nullptr;
    void (*m_ShopVisitReset)() = nullptr;
    void (*m_ResetTitle)() = nullptr;
    void (*m_PlayerHurtEffect)() = nullptr;
    // Binds the plain shot as the heroine's magic action once her slots are emptied.
    void (*m_BindMagicShot)() = nullptr;
    void (*m_CheckWorldClearAchievements)() = nullptr;
    void (*m_CheckStarFragmentAchievements)() = nullptr;
    int m_ShopFrames = 0;
};
extern stStageHooks g_StageHooks;

// Back to the first layer of layered music (a fade when it has layers).
void FadeMusicToFirstLayer();

// The entry cell the next Restart puts the heroine on; -1 none.
extern int g_EntryCol, g_EntryRow;
extern int g_MapPhaseCheckpoint;
// The ring angle of the HUD's active magic slot.
extern int g_MagicRingAngle;

constexpr int GAME_OVER_LETTERS = 9;
constexpr int HEART_GROUPS = 8;
constexpr int CLEAR_LETTERS = 10;

class cStageScene {
public:
    int m_State = STAGE_NONE;  // eStageState
    int m_PrevState = STAGE_NONE;
    // Frames in the current sub-state: -1 on its first frame, then 0, 1, ...
    int m_StateFrames = 0;
    // A checkpoint exists, and the next Start restores its camera.
    uint8_t m_CheckpointValid = 0;
    uint8_t m_RestoreCheckpoint = 0;
    int m_CheckpointStage = 0;
    int m_CheckpointLevelOffset = 0;
    int m_CheckpointGravity = 1;
    // Left, right, top, bottom, centre x, centre y of the 1280 x 720 view, in world pixels.
    float m_View[6] = {0.0f, 1280.0f, 0.0f, 720.0f, 640.0f, 360.0f};
    int m_ColourSwitchOn[3] = {};
    // 1 once the last stage's group's heart broke. Restarts keep it; only the world map's
    // entry clears it.
    int m_HeartGroupBroken[HEART_GROUPS] = {};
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

    uint8_t m_MissPending = 0;
    int m_MissFrames = 0;
    int m_StartCount = 0;
    // Where the return from a map that could not be played goes: 0 none (an ordinary return to
    // the hub), 1 the hub, 2 the title (the hub itself could not be played).
    int m_LeaveUnplayable = 0;
    int m_AppearBlockFrames = 0, m_HiddenBlockFrames = 0;
    int m_MapChangeFrames = 0;

    int m_StageFragments[3] = {};
    int m_SecretExit = 0;
    int m_RestartMessage = 0;
    // 1 once message 25 has been shown: it shows once a run, across slots, so nothing resets it.
    int m_Message25Shown = 0;

    int m_ClearPhase = 0, m_ClearFrames = 0;
    int m_Prize = 0, m_PrizeBonus = 0;
    float m_PrizeX = 0.0f, m_PrizeY = 0.0f;
    int m_GameOverFrames = 0, m_GameOverPhase = 0;

    int m_HudAlpha = 255;
    int m_GameOverFade = 0;
    float m_GameOverLetterX[GAME_OVER_LETTERS] = {};
    float m_GameOverLetterY[GAME_OVER_LETTERS] = {};
    float m_GameOverLetterVy[GAME_OVER_LETTERS] = {};
    int m_ClearTitleFrames = 0;
    float m_ClearLetterX[CLEAR_LETTERS] = {};
    float m_ClearLetterY[CLEAR_LETTERS] = {};
    float m_ClearLetterVy[CLEAR_LETTERS] = {};
    int m_ClearLetterWidth[CLEAR_LETTERS] = {};
    int m_ClearLetterAlpha[CLEAR_LETTERS] = {};
    int m_ClearLetterTint[CLEAR_LETTERS] = {};
    // The star over the heroine's head in her stage-clear pose, stepped by her draw. The image
    // and these fields are our own choice. The height is upward, negative under reversed gravity.
    int m_ClearStarSize = 0;
    float m_ClearStarHeight = 0.0f, m_ClearStarSpeed = 0.0f;
    int m_ClearStarFrame = 0;

    float m_PauseX = 360.0f, m_PauseY = 44.0f;
    int m_PauseCursor = 0;
    int m_ConfirmGlow = 0;
    int m_PauseFrames = 0;
    int m_PauseAlpha = 0;
    int m_PausePhase = 0;
    int m_ConfirmCursor = 0;
    int m_CursorGlow = 0;

    stStageNotice m_Notice;
    stTalkStrip m_TalkStrip;

    cStageScene();

    void Update();
    void LoadMarinResources();
    void LoadAquaResources();
    void LoadLamdaeResources();
    void LoadCoelaResources();
    void Draw();
    // What Draw queues between the frame's start and its end.
    void QueueFrame();
    void Start();
    void Restart();
    void SaveCheckpoint(float x, float y);
    void SetGravity(int sign);
    void UpdateSwitchTimers();
    void UpdateTalk();
    // What a talk spot does: the talk sub-state with scenario n started.
    void StartTalk(int scenario);
    void UpdateMapChange();
    void UpdateClear();
    void UpdateGameOver();
    void UpdateToHub();
    void PauseMenu();
    void ResetPauseMenu();
    void SaveAndQuitToTitle();
    void ShowNotice(int kind);
    void ResetMessageWindows();

    void DrawHud();
    void DrawSwitchGauges();
    void DrawGameOver();
    void DrawClear();
    void DrawPauseMenu();
    void DrawNotice();
    void DrawTalkStrip();

    // Empties what the last stage left: tiles, stage objects, the boss, effect states, the
    // occupancy grid and the pools of shots and coins.
    void ClearStage();
    // The play sub-state's steps of one frame (what Update runs in STAGE_PLAY).
    void PlayFrame();

private:
    void EnemyShotsHitPlayer();
    void MissSequence();
    void ResetClearLetters();
    // After a load: when the map placed no stage object, logs why, shows the notice and sets
    // the way back (STAGE_TO_HUB); true then.
    bool TurnAwayUnplayableMap();
};

extern cStageScene g_StageScene;

// Digits from SPR_MAIN_SET left to right from (x, y), no leading zeros, at most `digits`.
void DrawHudNumber(long long value, int digits, float x, float y, bool large, int alpha, uint16_t priority);
// Every star fragment of the stage taken in this stay (1 or more) into the current slot's
// records of the current stage.
void RecordFragments(const int (&fragments)[3]);
// Whether pausing is allowed this play frame.
bool StagePauseAllowed();
// The roulette's prize for a draw r in 0..100 and a bonus of 0, 10 or 20.
int RoulettePrize(int r, int bonus);
