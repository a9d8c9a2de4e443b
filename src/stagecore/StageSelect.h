// The world-map record: the world and stage in play, where the heroine stands on the map, and
// the world map's own state (frontend/WorldMap.h runs it). It lives with the stage, which loads
// the file of its world and stage and waits for the world map's load list.
#pragma once

#include <cstdint>

#include "framework/resource/LoadList.h"

// The steps of one walk. A trace stops after WORLD_MAP_STEPS steps; the entry after the last
// step always stays -1, so the walk always finds its end.
constexpr int WORLD_MAP_STEPS = 20;

struct stStageSelect {
    // The first two ints are the current world and stage, also known as g_WorldNo and g_StageNo.
    int m_WorldNo = 0;
    int m_StageNo = 0;
    int m_WorldMapNo = 0;  // number of the world map shown
    int m_MapPosX = 0;     // the heroine's grid column and row on the world map
    int m_MapPosY = 0;
    struct {
        float x = 0.0f;
        float y = 0.0f;
    } m_ReturnPoint;  // world-map pixel position to return to
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;  // the world map's images

    // The walk: a road beside her (up, down, left, right), the steps (numeric-keypad codes,
    // -1 none), the step being traced or walked, her facing (0 up, 1 down, 2 left, 3 right),
    // frames into the current step, and whether she walks and has a node at the end.
    uint8_t m_Road[4] = {};
    int m_Steps[WORLD_MAP_STEPS + 1] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int m_StepIndex = 0;
    int m_LastStep = 0;
    int m_Facing = 0;
    int m_StepFrames = 0;
    uint8_t m_Walking = 0;
    uint8_t m_Arrived = 0;

    // The menu: row 0 resume, 1 back to the title, 2 options; the yes/no question of row 1.
    int m_MenuCursor = 0;
    uint8_t m_Confirming = 0;
    int m_YesNo = 1;  // 0 yes, 1 no
    float m_SlideX = -1280.0f;

    // The free camera: where the camera was, to go back to, and its counter.
    float m_SavedCameraX = 0.0f, m_SavedCameraY = 0.0f;
    int m_Counter = 0;

    int m_FrameCounter = 0;
    int m_State = 0;  // eWorldMapState
    uint8_t m_ResourcesQueued = 0;
    uint8_t m_Loaded = 0;

    int m_TargetWorld = 0;    // the world a world change goes to
    uint8_t m_StageEntry = 0;  // start stage (g_WorldNo, g_StageNo) once the frame counter passes 59

    // The debug menu's row and picks.
    int m_DebugRow = 0, m_DebugWorld = 0, m_DebugStage = 0;

    // The node name shown: world and stage, and its fade.
    int m_NameWorld = 0, m_NameStage = 0, m_NameAlpha = 0;
    // The world banner that nothing starts: frames and alpha.
    int m_BannerFrames = 0, m_BannerAlpha = 0;
    float m_BannerX = -310.0f;
};

extern stStageSelect g_StageSelect;
extern int& g_WorldNo;
extern int& g_StageNo;
