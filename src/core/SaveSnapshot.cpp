// The last resort's copy of the saves (core/SaveData.h). The game thread takes it at every frame
// end; the thread that ends a program whose game thread cannot finish its frame writes it.
#include <memory>
#include <mutex>
#include <set>

#include "core/SaveData.h"
#include "core/SaveFile.h"

namespace {

struct stSaveSnapshot {
    bool m_Valid = false;
    cSaveData m_Data;
    stGlobalSave m_Global;
    stResultSave m_Result;
    std::set<int> m_Achievements;
    bool m_AchievementsDirty = false;
};

std::mutex g_SnapshotMutex;

stSaveSnapshot& Snapshot() {
    // Never destroyed: the thread that ends the program may write it while statics go.
    static auto* snapshot = new stSaveSnapshot();
    return *snapshot;
}

}  // namespace

void KeepSaveSnapshot() {
    std::lock_guard<std::mutex> lock(g_SnapshotMutex);
    stSaveSnapshot& s = Snapshot();
    s.m_Data = g_SaveData;
    // What a save at this moment would take from the play state; its date is the day it is
    // written.
    TakePlayState(s.m_Data);
    s.m_Global = g_GlobalSave;
    s.m_Result = g_ResultSave;
    // Achievements change a few times a game: the set is compared, not copied, every frame.
    if (s.m_Achievements != g_AchievementIdSet) s.m_Achievements = g_AchievementIdSet;
    s.m_AchievementsDirty = g_AchievementFileDirty != 0;
    s.m_Valid = true;
}

void ForgetSaveSnapshot() {
    std::lock_guard<std::mutex> lock(g_SnapshotMutex);
    Snapshot().m_Valid = false;
}

bool WriteSaveSnapshot() {
    // The batch before the copy, as a save takes them.
    cSaveWriteBatch batch;
    std::lock_guard<std::mutex> lock(g_SnapshotMutex);
    stSaveSnapshot& s = Snapshot();
    if (!s.m_Valid) return false;
    StampSaveDate(s.m_Data);
    WriteSaveFiles(s.m_Data, s.m_Global, s.m_Result);
    if (s.m_AchievementsDirty) WriteAchievementFile(s.m_Achievements);
    return true;
}
