/*
 * Defines the shared loader list and the load list's Finish.
 */
#include "framework/resource/AsyncLoad.h"

std::vector<std::shared_ptr<Dorvik::Resource::IAsyncLoader>> g_AsyncLoaders;

namespace Dorvik::Resource {
bool AsyncLoadResourceList::Finish() { return true; }
}  // namespace Dorvik::Resource
