// Background loading: screens' load lists and the shared step loaders polled each frame.
#pragma once

#include <memory>
#include <vector>

namespace Dorvik::Resource {

// A loader that advances one step per frame; State 1 means it is still running.
class IAsyncLoader {
public:
    virtual ~IAsyncLoader() = default;
    virtual void Step() = 0;
    virtual int State() const = 0;
};

// A screen's list of background loads.
class AsyncLoadResourceList {
public:
    // Ends the list once everything has loaded; false while loads are pending.
    bool Finish();
};

}  // namespace Dorvik::Resource

extern std::vector<std::shared_ptr<Dorvik::Resource::IAsyncLoader>> g_AsyncLoaders;
