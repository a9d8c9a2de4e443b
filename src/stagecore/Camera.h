// The stage camera: the top-left corner of the 1280 x 720 view in world pixels. It follows
// the heroine with dead zones, or is driven along a route of ScrollPoint objects on one or
// both axes; a shake displaces the background for a few frames; the clamp holds the view
// inside the map. Every camera step also moves the background's parallax layers.
#pragma once

#include <cstdint>

// 0 follow the heroine on both axes; 1 the route drives both; 2 the route drives y and the
// heroine x; 3 the route drives x and the heroine y.
enum eScrollMode { SCROLL_FOLLOW = 0, SCROLL_ROUTE = 1, SCROLL_ROUTE_Y = 2, SCROLL_ROUTE_X = 3 };

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;

class cCamera {
public:
    float m_X = 0.0f, m_Y = 0.0f;
    // How far the follow moved the camera this frame (0 when the route moved it).
    float m_StepX = 0.0f, m_StepY = 0.0f;
    float m_CheckpointX = 0.0f, m_CheckpointY = 0.0f;
    float m_ShakeStepX = 0.0f, m_ShakeStepY = 0.0f;
    // Accumulated shake displacement; the background draw adds it to its layers.
    float m_ShakeOffsetX = 0.0f, m_ShakeOffsetY = 0.0f;
    uint8_t m_Locked = 0;
    // The clamp held the view at a map edge on both axes this frame.
    uint8_t m_AtCorner = 0;
    float m_ShakeStrength = 0.0f;
    int m_ShakeFrames = 0;
    int m_ShakeAngle = 0;  // 0: no shake running, the next start draws a direction
    int m_ScrollMode = 0;  // eScrollMode
    int m_CheckpointMode = 0;

    // Once per frame, after all movement and hits: the mode's rule, the shake, the clamp.
    void Update();
    void UpdateShake();
    void StartShake(int strength, int frames);
    // The world-map camera: follows the heroine within the world map's view bounds.
    void Follow();
};

// Where the world map's view may go (its top-left corner).
constexpr float WORLD_MAP_VIEW_LEFT = 0.0f, WORLD_MAP_VIEW_RIGHT = 768.0f;
constexpr float WORLD_MAP_VIEW_TOP = 0.0f, WORLD_MAP_VIEW_BOTTOM = 3376.0f;

extern cCamera g_Camera;

struct stScrollRoute {
    float m_Speed = 0.0f;  // pixels per frame
    int m_Angle = 0;       // direction the route moves the camera
    int m_Branch = 0;      // the route followed: compared with a point's m_ParamA
    int m_Node = 0;        // the last node reached
    float m_SavedSpeed = 0.0f;
    int m_SavedAngle = 0;
    int m_SavedBranch = 0;
    int m_SavedNode = 0;

    // Aims at the next node of the branch and takes every node reached, several in one
    // pass when points lie close together; with no next node the route stops.
    void Follow();
};

extern stScrollRoute g_ScrollRoute;

// Camera and route for a freshly loaded map (after its objects exist).
void ResetCameraToScrollPoint();
