#include "core/SaveData.h"

cSaveData g_SaveData;
stGlobalSave g_GlobalSave;
int& g_TotalPlaySeconds = g_GlobalSave.m_TotalPlaySeconds;
int& g_ScreenMode = g_GlobalSave.m_ScreenMode;
uint8_t g_AchievementFileDirty = 0;

void cSaveData::Load() {}
void cSaveData::Save() {}
bool ReadGlobalSave() { return false; }
void WriteGlobalSave() {}
void WriteAchievementFile() {}
