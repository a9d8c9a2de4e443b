/*
 * Defines the frame loop's loader list and its pass over it. Each loader is held through a local
 * copy, so a Step that appends to the list cannot invalidate it.
 */
#include "framework/resource/AsyncLoader.h"

std::vector<std::shared_ptr<Dorvik::Resource::IAsyncLoader>> g_AsyncLoaders;

void StepAsyncLoaders() {
    for (size_t i = 0; i < g_AsyncLoaders.size();) {
        auto loader = g_AsyncLoaders[i];
        loader->Step();
        if (loader->State() == 1) {
            ++i;
        } else {
            g_AsyncLoaders.erase(g_AsyncLoaders.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
