#include "core/SaveData.h"

#include <ctime>
#include <string>

#include "core/SaveCodec.h"
#include "core/SaveFile.h"
#include "core/SaveHooks.h"
#include "platform/KitSystem.h"

namespace {

// Every operation on "the current slot" indexes the per-slot arrays with m_Slot; a slot
// outside 0..2 would reach outside the record, so such a slot's data is left alone.
bool ValidSlot(int slot) { return slot >= 0 && slot < SAVE_SLOTS; }

// Sums wrap around at 32 bits as they did in the game, instead of being undefined.
int WrappingAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

template <class T, size_t N>
void Fill(T (&array)[N], const T& value) {
    for (auto& v : array) v = value;
}

void SetSlotDefaults(cSaveData& d, int s) {
    d.m_World[s] = 0;
    d.m_Stage[s] = 0;
    d.m_PlaySeconds[s] = 0;
    d.m_MapCursor[s] = 0;
    d.m_Misses[s] = 0;
    d.m_Lives[s] = 999;
    d.m_MaxHp[s] = 1;
    d.m_Value17[s] = 1;
    d.m_Level[s] = 1;
    d.m_Attack[s] = 10.0f;
    d.m_Exp[s] = 0;
    d.m_NextExp[s] = 10;
    d.m_Progress[s] = 1;
    d.m_MapPosX[s] = 2;
    d.m_MapPosY[s] = 4;
    d.m_WorldReached[s] = 0;
    d.m_Money[s] = 0;
    d.m_MoneyEarned[s] = 0;
    d.m_MoneySpent[s] = 0;
    d.m_PlayerX[s] = 0.0f;
    d.m_PlayerY[s] = 0.0f;
    for (auto& rates : d.m_MagicRates) rates[s] = 1.0f;
}

}  // namespace

cSaveData g_SaveData;
stSaveHooks g_SaveHooks;

cSaveData::cSaveData()
    : m_NodeOpened{}, m_StageClears{}, m_StageClearsB{}, m_StageTries{}, m_RoadOpened{}, m_Fragments{},
      m_SlotValues{}, m_ShopBought{} {
    m_Value30 = 0;
    for (int s = 0; s < SAVE_SLOTS; ++s) {
        SetSlotDefaults(*this, s);
        for (auto& world : m_StageBest[s]) Fill(world, STAGE_BEST_NONE);
    }
}

void cSaveData::Load() {
    if (g_SaveHooks.m_ClearPlace) g_SaveHooks.m_ClearPlace();
    const std::string path = SaveFilePath(u"save.dat");
    std::string bytes, why;
    const eSaveRead read = ReadSaveFile(path, bytes, &why);
    // Mended: a save.dat removed after the slots were read (the save folder wiped at the title or
    // on the slot screen) started the picked slot as a new game, which the next save wrote over
    // the progress the slot screen showed.
    if (read == eSaveRead::CannotOpen) {
        if (m_SlotsHeld) PlayHeldSlot();
        else ResetSlot();
        return;
    }
    // A foreign, malformed or unreadable file changes nothing and resets nothing (and is kept).
    // The slots held stay what is played: the play state of the slot played before stayed in the
    // game and was saved into the one picked.
    if (read != eSaveRead::Ok || DecodeSaveData(bytes.data(), bytes.size(), *this, &why) != eSaveDecode::Ok) {
        RejectSaveFile(path, why);
        if (m_SlotsHeld) PlayHeldSlot();
        return;
    }
    m_SlotsHeld = true;
    PlayHeldSlot();
}

void cSaveData::PlayHeldSlot() {
    if (!ValidSlot(m_Slot)) return;
    if (m_World[m_Slot] == 0) ResetSlot();
    RestorePlayState();
}

void cSaveData::RestorePlayState() {
    const int s = m_Slot;
    if (!ValidSlot(s)) return;
    if (g_SaveHooks.m_Restore) g_SaveHooks.m_Restore(*this, s);
    m_CurrentMoney = m_Money[s];
}

void cSaveData::Save() { SaveCapturing(true); }

void cSaveData::SaveChangedSlot(int slot) {
    if (!ValidSlot(slot) || slot != m_Slot) {
        Save();
        return;
    }
    // Mended: the play state of the slot as it was stayed in the game, so the next save (at
    // the latest the one at exit) wrote its money, maximum HP and map place back over a copy
    // onto the current slot, and the heroine's stats over a deletion of it.
    RestorePlayState();
    SaveCapturing(false);
}

void cSaveData::SaveCapturing(bool capture) {
    // The files and the snapshot of them stay one state, whoever else writes at the end.
    cSaveWriteBatch batch;
    m_SlotsHeld = true;
    if (capture) {
        TakePlayState(*this);
        StampSaveDate(*this);
    }
    WriteSaveFiles(*this, g_GlobalSave, g_ResultSave);
    KeepSaveSnapshot();
}

void TakePlayState(cSaveData& data) {
    const int s = data.m_Slot;
    if (!ValidSlot(s)) return;
    data.m_Money[s] = data.m_CurrentMoney;
    if (g_SaveHooks.m_Capture) g_SaveHooks.m_Capture(data, s);
}

void StampSaveDate(cSaveData& data) {
    const int s = data.m_Slot;
    if (!ValidSlot(s)) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    data.m_SlotValues[s][0] = local.tm_year + 1900;
    data.m_SlotValues[s][1] = local.tm_mon + 1;
    data.m_SlotValues[s][2] = local.tm_mday;
}

void WriteSaveFiles(const cSaveData& data, stGlobalSave& global, const stResultSave& result) {
    // A file that cannot be written is skipped; the others are still written. An end's report
    // names each, also one its time ran out before.
    NoteSaveFilesDue({u"save.dat", u"globalsave.dat", u"resultsave2.dat"});
    ReplaceSaveFile(SaveFilePath(u"save.dat"), EncodeSaveData(data));
    WriteGlobalSave(global, data.m_Slot);
    WriteResultSave(result);
}

void cSaveData::ResetSlot() {
    if (g_SaveHooks.m_ResetSlotPlace) g_SaveHooks.m_ResetSlotPlace();
    const int s = m_Slot;
    if (!ValidSlot(s)) return;
    m_World[s] = 0;
    m_Stage[s] = 0;
    m_PlaySeconds[s] = 0;
    m_Misses[s] = 0;
    m_MapCursor[s] = 0;
    m_Lives[s] = 999;
    m_MaxHp[s] = 1;
    m_Level[s] = 1;
    m_Attack[s] = 10.0f;
    m_Exp[s] = 0;
    m_NextExp[s] = 10;
    m_MapPosX[s] = 2;
    m_MapPosY[s] = 4;
    m_Money[s] = 0;
    m_CurrentMoney = 0;
    for (auto& rates : m_MagicRates) rates[s] = 1.0f;
    Fill(m_SlotValues[s], 0);
    m_WorldReached[s] = 0;
    for (int w = 0; w < SAVE_WORLDS; ++w) {
        Fill(m_StageClears[s][w], 0);
        Fill(m_StageClearsB[s][w], 0);
        Fill(m_StageTries[s][w], 0);
        Fill(m_NodeOpened[s][w], 0);
        Fill(m_StageBest[s][w], STAGE_BEST_NONE);
        for (auto& flags : m_Fragments[s][w]) Fill(flags, 0);
    }
    Fill(m_ShopBought[s], 0);
    for (auto& map : m_RoadOpened[s])
        for (auto& row : map) Fill(row, 0);
    // m_MoneyEarned, m_MoneySpent, m_Value17, m_PlayerX, m_PlayerY, m_Progress and m_Value30
    // keep their values (kept as the game has it).
}

void cSaveData::CopySlot(int source, int destination) {
    if (ValidSlot(source) && ValidSlot(destination)) {
        const int a = source, b = destination;
        m_World[b] = m_World[a];
        m_Stage[b] = m_Stage[a];
        m_PlaySeconds[b] = m_PlaySeconds[a];
        m_Misses[b] = m_Misses[a];
        m_Lives[b] = m_Lives[a];
        m_MaxHp[b] = m_MaxHp[a];
        m_Value17[b] = m_Value17[a];
        m_MapCursor[b] = m_MapCursor[a];
        m_MapPosX[b] = m_MapPosX[a];
        m_MapPosY[b] = m_MapPosY[a];
        for (int i = 0; i < 100; ++i) m_SlotValues[b][i] = m_SlotValues[a][i];
        m_WorldReached[b] = m_WorldReached[a];
        m_Money[b] = m_Money[a];
        m_MoneySpent[b] = m_MoneySpent[a];
        for (auto& rates : m_MagicRates) rates[b] = rates[a];
        for (int w = 0; w < SAVE_WORLDS; ++w) {
            for (int st = 0; st < SAVE_STAGES; ++st) {
                m_StageClears[b][w][st] = m_StageClears[a][w][st];
                m_StageTries[b][w][st] = m_StageTries[a][w][st];
                m_NodeOpened[b][w][st] = m_NodeOpened[a][w][st];
                m_StageBest[b][w][st] = m_StageBest[a][w][st];
                m_StageClearsB[b][w][st] = m_StageClearsB[a][w][st];
                for (int k = 0; k < 3; ++k) m_Fragments[b][w][st][k] = m_Fragments[a][w][st][k];
            }
        }
        for (int i = 0; i < 100; ++i) m_ShopBought[b][i] = m_ShopBought[a][i];
        for (int m = 0; m < SAVE_WORLD_MAPS; ++m)
            for (int p = 0; p < 30; ++p)
                for (int q = 0; q < 100; ++q) m_RoadOpened[b][m][p][q] = m_RoadOpened[a][m][p][q];
        // m_MoneyEarned, m_PlayerX, m_PlayerY, m_Level, m_Exp, m_Attack, m_NextExp and
        // m_Progress stay the destination's own (kept as the game has it).
        SaveChangedSlot(destination);
        return;
    }
    Save();
}

void cSaveData::AddMoney(int amount) {
    m_CurrentMoney = WrappingAdd(m_CurrentMoney, amount);
    if (amount > 0 && ValidSlot(m_Slot)) m_MoneyEarned[m_Slot] = WrappingAdd(m_MoneyEarned[m_Slot], amount);
    if (m_CurrentMoney >= MONEY_CAP) m_CurrentMoney = MONEY_CAP;
}

namespace {

int StageCellIndex(int world, int stage) {
    const long long index = static_cast<long long>(world) * SAVE_STAGES + stage;
    return index >= 0 && index < SAVE_WORLDS * SAVE_STAGES ? static_cast<int>(index) : -1;
}

}  // namespace

int* StageCell(int (&table)[SAVE_WORLDS][SAVE_STAGES], int world, int stage) {
    const int index = StageCellIndex(world, stage);
    return index < 0 ? nullptr : &table[index / SAVE_STAGES][index % SAVE_STAGES];
}

int ReadStageCell(const int (&table)[SAVE_WORLDS][SAVE_STAGES], int world, int stage) {
    const int index = StageCellIndex(world, stage);
    return index < 0 ? 0 : table[index / SAVE_STAGES][index % SAVE_STAGES];
}

void WriteStageCell(int (&table)[SAVE_WORLDS][SAVE_STAGES], int world, int stage, int value) {
    if (int* cell = StageCell(table, world, stage)) *cell = value;
}

namespace {
bool s_StageRecordDropReported = false;
}

void ReportStageRecordDropped(int world, int stage) {
    if (s_StageRecordDropReported) return;
    s_StageRecordDropReported = true;
    KitLogError("stage " + std::to_string(world) + "-" + std::to_string(stage) +
                " lies outside the save's per-stage records; its record was not kept");
}

void ResetStageRecordDropReport() { s_StageRecordDropReported = false; }

int* FragmentCell(int (&table)[SAVE_WORLDS][SAVE_STAGES][3], int world, int stage, int k) {
    const int index = StageCellIndex(world, stage);
    if (index < 0 || k < 0 || k > 2) return nullptr;
    return &table[index / SAVE_STAGES][index % SAVE_STAGES][k];
}
