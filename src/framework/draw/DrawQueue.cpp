#include "framework/draw/DrawQueue.h"

#include <algorithm>

std::vector<stDrawRequest> g_DrawQueue;

void SortDrawQueue() {
    std::stable_sort(g_DrawQueue.begin(), g_DrawQueue.end(),
                     [](const stDrawRequest& a, const stDrawRequest& b) { return a.m_Priority > b.m_Priority; });
}

void ExecuteDrawRequest(const stDrawRequest&) {}
