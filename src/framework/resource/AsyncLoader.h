// Step loaders: a queue of step functions run over one kit file handle, advanced once per
// frame by the frame loop through g_AsyncLoaders. The font-sheet loader is their user.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KitImage.h"

namespace Dorvik::Resource {

enum eAsyncLoadReturnCode {
    ASYNC_LOAD_NEXT = 0,   // go on with the next step now
    ASYNC_LOAD_AGAIN = 1,  // run this step again next frame
    ASYNC_LOAD_WAIT = 2,   // next step once the kit has finished with the handle
};

class IAsyncLoader {
public:
    virtual ~IAsyncLoader() = default;
    // Run once, on success.
    virtual void SetCompletion(std::function<void()> completion) = 0;
    virtual std::function<void()> GetCompletion() const = 0;
    virtual void Step() = 0;
    // 1 running, 0 succeeded, -1 failed (also for a loader that never had a step).
    virtual int State() const = 0;
};

// Data is the per-load record handed to every step. The handle is the kit's pointer-sized
// file handle (0 when the open failed); -1 marks a loader that has finished or failed.
template <class Data>
class AsyncLoader : public IAsyncLoader {
public:
    using StepFunction = std::function<eAsyncLoadReturnCode(intptr_t handle, Data& data)>;

    explicit AsyncLoader(intptr_t fileHandle) : m_Handle(fileHandle) {}

    // Appends a step; ignored once the loader has finished or failed.
    void Then(StepFunction step) {
        if (m_Handle != -1) m_Steps.push_back(std::move(step));
    }

    void SetCompletion(std::function<void()> completion) override { m_Completion = std::move(completion); }
    std::function<void()> GetCompletion() const override { return m_Completion; }

    void Step() override {
        if (m_Handle == -1) return;
        if (m_Waiting) {
            const int state = IsAsyncLoadPending(m_Handle);
            if (state == 1) return;
            if (state == -1) {
                m_Succeeded = 0;
                m_Handle = -1;
                m_Steps.clear();
                return;
            }
        }
        while (!m_Steps.empty()) {
            const eAsyncLoadReturnCode code = m_Steps.front()(m_Handle, m_Data);
            if (code == ASYNC_LOAD_AGAIN) {
                m_Waiting = 0;
                return;
            }
            m_Steps.pop_front();
            if (code != ASYNC_LOAD_NEXT) {  // ASYNC_LOAD_WAIT, and any value the enum does not know
                m_Waiting = 1;
                break;
            }
        }
        // A last step that asked to wait completes the loader at once: nothing is left to wait for.
        if (m_Steps.empty()) {
            m_Succeeded = 1;
            m_Handle = -1;
            if (m_Completion) m_Completion();
        }
    }

    int State() const override {
        if (!m_Steps.empty()) return 1;
        return m_Succeeded ? 0 : -1;
    }

    Data& GetData() { return m_Data; }
    intptr_t GetHandle() const { return m_Handle; }

private:
    intptr_t m_Handle;
    std::deque<StepFunction> m_Steps;
    uint8_t m_Succeeded = 0;
    Data m_Data{};
    uint8_t m_Waiting = 1;
    std::function<void()> m_Completion;
};

}  // namespace Dorvik::Resource

// The loaders the frame loop advances, in order; it drops each once its state leaves 1.
extern std::vector<std::shared_ptr<Dorvik::Resource::IAsyncLoader>> g_AsyncLoaders;

// The frame loop's loader pass: one step of every loader, in order, dropping each whose state
// has left 1 (a loader added during the pass is stepped in the same pass).
void StepAsyncLoaders();

// A new loader on the handle (waiting, no steps), also appended to g_AsyncLoaders.
template <class Data>
std::shared_ptr<Dorvik::Resource::AsyncLoader<Data>> CreateAsyncLoader(intptr_t fileHandle) {
    auto loader = std::make_shared<Dorvik::Resource::AsyncLoader<Data>>(fileHandle);
    g_AsyncLoaders.push_back(loader);
    return loader;
}
