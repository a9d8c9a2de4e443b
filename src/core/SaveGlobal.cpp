/*
 * Reads globalsave.dat and writes it, resultsave2.dat and Achievement.bin. A read decodes into a
 * fresh record, copies it over g_GlobalSave only when the file is whole, and then calls the
 * global-save hook. Each write encodes its record and hands the bytes to ReplaceSaveFile.
 */
#include "core/SaveGlobal.h"

#include <exception>
#include <memory>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveHooks.h"
#include "platform/KitSystem.h"

// Empty braces zero the arrays; the other fields take their default member values.
stGlobalSave::stGlobalSave() : m_ReservedTableA{}, m_ReservedTableB{}, m_AchievementFlags{}, m_LastSlotTable{} {}

stResultSave::stResultSave() : m_StageStarts{}, m_Reserved{} {}

stGlobalSave g_GlobalSave;
// These references alias fields of g_GlobalSave, so copying a whole record over it (as
// ReadGlobalSave does) changes what every name reads.
int& g_TotalPlaySeconds = g_GlobalSave.m_TotalPlaySeconds;
int& g_SeVolume = g_GlobalSave.m_SeVolume;
int& g_BgmVolume = g_GlobalSave.m_BgmVolume;
int& g_VoiceVolume = g_GlobalSave.m_VoiceVolume;
int& g_EnjoyMode = g_GlobalSave.m_EnjoyMode;
int& g_ScreenMode = g_GlobalSave.m_ScreenMode;
int& g_WalkButtonMode = g_GlobalSave.m_WalkButtonMode;
int& g_StageStartCount = g_GlobalSave.m_StageStartCount;
int (&g_AchievementFlags)[50] = g_GlobalSave.m_AchievementFlags;
int (&g_LastSlotTable)[10][100] = g_GlobalSave.m_LastSlotTable;

stResultSave g_ResultSave;

std::set<int> g_AchievementIdSet;
uint8_t g_AchievementFileDirty = 0;

bool ReadGlobalSave() {
    const std::string path = SaveFilePath(u"globalsave.dat");
    std::string bytes, why;
    const eSaveRead read = ReadSaveFile(path, bytes, &why);
    // A missing file is a first start: nothing is rejected or changed.
    if (read == eSaveRead::CannotOpen) return false;
    // Fields the file does not hold take their defaults, not the values held before.
    auto fresh = std::make_unique<stGlobalSave>();
    if (read != eSaveRead::Ok || DecodeGlobalSave(bytes.data(), bytes.size(), *fresh, &why) != eSaveDecode::Ok) {
        // For a ReadError `why` comes from ReadSaveFile, otherwise from the decoder.
        RejectSaveFile(path, why);
        return false;
    }
    // Taken before the copy overwrites it, so the hook sees the slot last played before the read.
    const int lastSlotBefore = g_LastSlotTable[0][0];
    g_GlobalSave = *fresh;
    if (g_SaveHooks.m_GlobalSaveRead) g_SaveHooks.m_GlobalSaveRead(lastSlotBefore);
    return true;
}

void WriteGlobalSave() { WriteGlobalSave(g_GlobalSave, g_SaveData.m_Slot); }

void WriteGlobalSave(stGlobalSave& record, int slot) {
    // The caller's record is changed in place and keeps this slot.
    record.m_LastSlotTable[0][0] = slot;
    ReplaceSaveFile(SaveFilePath(u"globalsave.dat"), EncodeGlobalSave(record));
}

void WriteResultSave() { WriteResultSave(g_ResultSave); }

void WriteResultSave(const stResultSave& record) {
    ReplaceSaveFile(SaveFilePath(u"resultsave2.dat"), EncodeResultSave(record));
}

void WriteAchievementFile() {
    // The flag is not cleared here, so each call while it is set writes again.
    if (g_AchievementFileDirty) WriteAchievementFile(g_AchievementIdSet);
}

void WriteAchievementFile(const std::set<int>& ids) {
    const std::string path = SaveFilePath(u"Achievement.bin");
    std::string bytes;
    try {
        bytes = EncodeAchievementIds(ids);
    } catch (const std::exception& e) {
        // Not passed on, as before, but no longer silent.
        KitLog(std::string("Achievement.bin could not be encoded (") + e.what() + ")" + OldFileKept(path));
        return;
    }
    ReplaceSaveFile(path, bytes);
}
