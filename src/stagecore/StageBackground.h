// The scrolling stage background: up to two image layers in sprite-set slot SPR_STAGE_BG
// (frame 0 the back layer, frame 1 the front layer), chosen by the main map's background
// id, tiled across the view, moved by the camera's parallax steps, with the ambient effects
// and the dark overlay some backgrounds have.
#pragma once

#include <cstdint>

struct stStageBackground {
    int m_Id = 0;
    int m_LoadedId = -1;  // the id whose images were last queued; -1 so the first selection loads
    int m_Frames = 0;     // frames drawn since the last selection
    // Parallax offsets in the order third, back, front layer (the camera's step order).
    float m_OffsetX[3] = {};
    float m_OffsetY[3] = {};
    // Colours, layer flags and sizes in the order back, front, third layer.
    int m_Alpha[3] = {};
    int m_Red[3] = {64, 64, 64};
    int m_Green[3] = {64, 64, 64};
    int m_Blue[3] = {64, 64, 64};
    uint8_t m_LayerOn[3] = {};
    int m_OverlayAngle = 0;
    float m_Size[3][2] = {};  // width, height
};

extern stStageBackground g_StageBackground;

// Clears the world map's resources-ready flag when a background is selected in game mode 3;
// installed by the world map (null: nothing to clear).
extern void (*g_ClearWorldMapResourcesReady)();

void SetStageBackground(int id);
// First in every stage draw, before the tiles.
void DrawStageBackground();
