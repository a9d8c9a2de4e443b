// The save files: the three slots (save.dat), the global options and records
// (globalsave.dat) and the run's result counts (resultsave2.dat).
#pragma once

#include <cstdint>

class cSaveData {
public:
    int m_Slot = 0;
    int m_PlaySeconds[3] = {};

    void Load();
    void Save();
};

struct stGlobalSave {
    int m_TotalPlaySeconds = 0;
    int m_SeVolume = 65;
    int m_BgmVolume = 65;
    int m_VoiceVolume = 80;
    int m_EnjoyMode = 0;
    int m_ScreenMode = 0;
    int m_WalkButtonMode = 0;
};

extern cSaveData g_SaveData;
extern stGlobalSave g_GlobalSave;
extern int& g_TotalPlaySeconds;
extern int& g_ScreenMode;
extern uint8_t g_AchievementFileDirty;

bool ReadGlobalSave();
void WriteGlobalSave();
void WriteAchievementFile();
