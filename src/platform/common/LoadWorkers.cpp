// The kit's worker threads and the handle-kind dispatch of IsAsyncLoadPending.
#include "platform/common/LoadWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/KitImage.h"
#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/ImageStore.h"

// The int and intptr_t overloads of IsAsyncLoadPending must be distinct types.
static_assert(sizeof(intptr_t) > sizeof(int), "file handles and int handles need distinct overloads");

namespace kit {

namespace {

// Two queues under one mutex. Threads start on the first Submit, and again on the first after each
// Stop.
class WorkerPool {
public:
    ~WorkerPool() { Stop(); }

    void Submit(LoadJob job, bool aheadOfNeed) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Threads.empty()) Start();
            (aheadOfNeed ? m_Ahead : m_Queue).push_back(std::move(job));
        }
        // Notified after the lock is released, so the woken worker does not block on it.
        m_Wake.notify_one();
    }

    void Stop() {
        // Dropped jobs are called after the join and outside the lock, so one that calls Submit
        // does not deadlock on the mutex.
        std::deque<LoadJob> dropped;
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            dropped.swap(m_Queue);
            for (auto& job : m_Ahead) dropped.push_back(std::move(job));
            m_Ahead.clear();
            threads.swap(m_Threads);
        }
        m_Wake.notify_all();
        for (auto& t : threads) t.join();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Reset only after the join, so threads a later Submit starts do not exit at once.
            m_Stopping = false;
        }
        for (auto& job : dropped) job(false);
    }

    static int Count() {
        int logical = static_cast<int>(std::thread::hardware_concurrency());
        // Eight logical processors give 7. An unknown count (0) gives -1, clamped to 1; 64 gives
        // 32.
        return std::clamp(logical - 1, 1, 32);
    }

private:
    void Start() {
        int n = Count();
        for (int i = 0; i < n; ++i) m_Threads.emplace_back([this] { Run(); });
    }

    void Run() {
        for (;;) {
            LoadJob job;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty() || !m_Ahead.empty(); });
                if (m_Stopping) return;
                // m_Queue first; m_Ahead only while m_Queue is empty.
                auto& queue = m_Queue.empty() ? m_Ahead : m_Queue;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // Run outside the lock, so the other workers take jobs meanwhile.
            job(true);
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<LoadJob> m_Queue;
    std::deque<LoadJob> m_Ahead;  // taken only while m_Queue is empty
    std::vector<std::thread> m_Threads;
    bool m_Stopping = false;
};

WorkerPool& Pool() {
    // Built on first use; its destructor runs Stop at exit.
    static WorkerPool pool;
    return pool;
}

// One query per kind, atomic so registering and asking may happen on different threads.
std::atomic<AsyncStateQuery> g_Queries[kHandleKindCount];

}  // namespace

void RegisterAsyncStateQuery(int kind, AsyncStateQuery query) {
    // Kind 0 and kinds out of range are ignored.
    if (kind > 0 && kind < kHandleKindCount) g_Queries[kind].store(query);
}

void SubmitLoadWork(LoadJob job, bool aheadOfNeed) { Pool().Submit(std::move(job), aheadOfNeed); }
int LoadWorkerCount() { return WorkerPool::Count(); }
void StopLoadWorkers() { Pool().Stop(); }

void ShutdownLoading() {
    // The image table first: it is then made before the worker pool, so at exit it outlives
    // the workers that publish into it.
    ShutdownImages();
    kit_backend::DropLoadJobs();
    StopLoadWorkers();
}

}  // namespace kit

int StopAsyncLoading() {
    kit_backend::DropLoadJobs();
    kit::StopLoadWorkers();
    return 0;
}

int IsAsyncLoadPending(int handle) {
    int kind = kit::HandleKind(handle);
    // Image handles are answered by the image store directly, not through the table.
    if (kind == kit::HANDLE_KIND_IMAGE) return kit::ImageLoadState(handle);
    // Handles of 0 or below have kind 0 and give -1; for example, 0x20000005 is kind 2.
    if (kind <= 0 || kind >= kit::kHandleKindCount) return -1;
    kit::AsyncStateQuery query = kit::g_Queries[kind].load();
    return query ? query(handle) : -1;
}

// Handles 0 and -1 give -1; any other file handle counts as done.
int IsAsyncLoadPending(intptr_t fileHandle) { return fileHandle == 0 || fileHandle == -1 ? -1 : 0; }
