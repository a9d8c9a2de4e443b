// The draw queue: every draw of a frame is queued here and executed at the frame's end in
// priority order (larger priorities further back, equal priorities in submission order).
#pragma once

#include <cstdint>
#include <vector>

struct stDrawRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct stDrawRequest {
    int m_Kind = 0;
    int m_Priority = 0;
    uint32_t m_Color = 0xFFFFFFFFu;
};

extern std::vector<stDrawRequest> g_DrawQueue;

void SortDrawQueue();
void ExecuteDrawRequest(const stDrawRequest& request);
