// Background loading shared by both back-ends: the kit's worker threads and the ranges of
// the kit's int handles.
#pragma once

#include <functional>

namespace kit {

// The kit's int handles carry their kind in bits 28..30, so stores never hand out the same
// number and IsAsyncLoadPending can tell whose handle it was given. Within a kind, the
// store chooses the low 28 bits.
enum eHandleKind { HANDLE_KIND_NONE = 0, HANDLE_KIND_IMAGE = 1, HANDLE_KIND_SOUND = 2 };
constexpr int kHandleKindShift = 28;
constexpr int kHandleKindCount = 8;
inline int HandleKind(int handle) { return handle > 0 ? handle >> kHandleKindShift : HANDLE_KIND_NONE; }

// A store's answer to IsAsyncLoadPending for its own handles (1 loading, 0 done, -1 failed).
using AsyncStateQuery = int (*)(int handle);
// Set once per kind, before the first handle of that kind is handed out.
void RegisterAsyncStateQuery(int kind, AsyncStateQuery query);

// One background load. Called once: with true to do the work, with false to drop it (the
// kit is shutting down); either way it must leave its load finished.
using LoadJob = std::function<void(bool run)>;

// Hands a job to the worker threads, started on first use: one fewer than the logical
// processors, at least 1 and at most 32. A job ahead of need is taken only while no other
// job waits.
void SubmitLoadWork(LoadJob job, bool aheadOfNeed = false);
int LoadWorkerCount();
// Drops the jobs not yet started and joins the threads; the next job starts them again.
void StopLoadWorkers();

// Ends background loading at kit shutdown: drops queued jobs, stops the workers and
// deletes every image handle.
void ShutdownLoading();

}  // namespace kit
