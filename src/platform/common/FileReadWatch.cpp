/*
 * Keeps a per-thread record of the file read in progress, so that another thread can ask which
 * read began first or what a given thread is reading. Each thread's slot is created on its first
 * mark and stays listed in one shared vector until the thread ends. Marks set the path and start
 * time only at the outermost level and count nesting depth. All writes to a slot and all scans of
 * the list take the same mutex, so a scan copies a consistent path and time.
 */
#include "platform/common/FileReadWatch.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kit {

namespace {

struct stSlot {
    std::thread::id m_Thread;
    int m_Depth = 0;
    stFileRead m_Read;
};

// Never destroyed: threads end, and mark their last reads, while statics go.
std::mutex& Mutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
std::vector<stSlot*>& Slots() {
    static auto* slots = new std::vector<stSlot*>();
    return *slots;
}

// Each thread's slot, listed while the thread lives; it keeps its string's room from read to read.
struct stThreadSlot {
    stSlot m_Slot;
    stThreadSlot() {
        m_Slot.m_Thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(Mutex());
        Slots().push_back(&m_Slot);
    }
    ~stThreadSlot() {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<stSlot*>& slots = Slots();
        slots.erase(std::remove(slots.begin(), slots.end(), &m_Slot), slots.end());
    }
};

stSlot& ThisThread() {
    thread_local stThreadSlot slot;
    return slot.m_Slot;
}

}  // namespace

cFileReadMark::cFileReadMark(const std::string& path) {
    stSlot& slot = ThisThread();
    // Even the thread's own slot is changed under the lock, because the two queries copy m_Read
    // from other threads.
    std::lock_guard<std::mutex> lock(Mutex());
    // Only the outermost mark records anything (depth 0 before the increment): a seek marked
    // inside an open's mark keeps the open's path and start.
    if (slot.m_Depth++ > 0) return;
    slot.m_Read.m_Path.assign(path);
    slot.m_Read.m_Since = std::chrono::steady_clock::now();
}

cFileReadMark::~cFileReadMark() {
    stSlot& slot = ThisThread();
    std::lock_guard<std::mutex> lock(Mutex());
    --slot.m_Depth;
}

bool OldestFileRead(stFileRead& read) {
    std::lock_guard<std::mutex> lock(Mutex());
    const stSlot* oldest = nullptr;
    for (const stSlot* slot : Slots())
        if (slot->m_Depth > 0 && (!oldest || slot->m_Read.m_Since < oldest->m_Read.m_Since)) oldest = slot;
    if (oldest) read = oldest->m_Read;
    return oldest != nullptr;
}

bool FileReadOn(std::thread::id thread, stFileRead& read) {
    std::lock_guard<std::mutex> lock(Mutex());
    for (const stSlot* slot : Slots()) {
        // A slot at depth 0 keeps its last path and time, so depth alone tells whether a read is
        // in progress.
        if (slot->m_Thread != thread || slot->m_Depth == 0) continue;
        read = slot->m_Read;
        return true;
    }
    return false;
}

}  // namespace kit
