// What belongs to no save slot: the options and global records (globalsave.dat), the stage
// starts of this run (resultsave2.dat, written and never read) and the achievement id file
// (Achievement.bin).
#pragma once

#include <cstdint>
#include <set>
#include <string>

constexpr unsigned SAVE_VERSION = 20180829;

struct stGlobalSave {
    stGlobalSave();

    // Declaration order; the file order is the codec's (core/SaveCodec.cpp). Each field is
    // also reachable under its own global name (g_TotalPlaySeconds, g_SeVolume, ...).
    int m_TotalPlaySeconds = 0;
    int m_SeVolume = 65;
    int m_BgmVolume = 65;
    int m_VoiceVolume = 80;
    int m_EnjoyMode = 0;
    int m_ScreenMode = 0;
    int m_WalkButtonMode = 0;
    int m_ReservedA = 0;
    int m_ReservedB = 0;
    int m_StageStartCount = 0;
    int m_ReservedTableA[30];
    int m_ReservedTableB[30];
    int m_AchievementFlags[50];  // 0 locked, 1 unlocked, by achievement number
    int m_LastSlotTable[10][100];  // only [0][0] is used: the slot last played
};

struct stResultSave {
    stResultSave();

    int m_StageStarts[20][10];  // stages started during this run, all slots together
    int m_Reserved[20][10];     // always 0
    std::string m_Text;         // always empty
};

extern stGlobalSave g_GlobalSave;
extern int& g_TotalPlaySeconds;
extern int& g_SeVolume;
extern int& g_BgmVolume;
extern int& g_VoiceVolume;
extern int& g_EnjoyMode;
extern int& g_ScreenMode;
extern int& g_WalkButtonMode;
extern int& g_StageStartCount;
extern int (&g_AchievementFlags)[50];
extern int (&g_LastSlotTable)[10][100];

extern stResultSave g_ResultSave;

// Achievement.bin's state: the ids it lists and whether it is to be written at exit.
extern std::set<int> g_AchievementIdSet;
extern uint8_t g_AchievementFileDirty;

// Reads globalsave.dat into g_GlobalSave (missing trailing fields take their defaults) and
// puts the title's slot cursor on the slot last played; false, changing nothing, when the
// file cannot be read, is of another version or is malformed.
bool ReadGlobalSave();
void WriteGlobalSave();
void WriteResultSave();
// The same from records: `slot` goes into the global record as the slot last played.
void WriteGlobalSave(stGlobalSave& record, int slot);
void WriteResultSave(const stResultSave& record);
// Writes Achievement.bin, only while g_AchievementFileDirty is set.
void WriteAchievementFile();
void WriteAchievementFile(const std::set<int>& ids);
