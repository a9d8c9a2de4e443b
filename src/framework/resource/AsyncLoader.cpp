#include "framework/resource/AsyncLoader.h"

std::vector<std::shared_ptr<Dorvik::Resource::IAsyncLoader>> g_AsyncLoaders;
