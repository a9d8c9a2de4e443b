// The world-map record: the world and stage in play, and where the heroine stands on the map.
#pragma once

#include "framework/resource/LoadList.h"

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
};

extern stStageSelect g_StageSelect;
extern int& g_WorldNo;
extern int& g_StageNo;
