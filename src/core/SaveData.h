// The three save slots (save.dat) and the play state of the current slot. The global options
// and records (globalsave.dat), the run's result counts (resultsave2.dat) and Achievement.bin
// are in core/SaveGlobal.h, included here for the callers that save everything.
#pragma once

#include <cstdint>

#include "core/SaveGlobal.h"

constexpr int SAVE_SLOTS = 3;
constexpr int SAVE_WORLDS = 20;
constexpr int SAVE_STAGES = 10;
constexpr int SAVE_WORLD_MAPS = 10;
constexpr int MONEY_CAP = 99999;
constexpr int STAGE_BEST_NONE = 999999;

class cSaveData {
public:
    cSaveData();

    // Fields in the record's own order; the file order is the codec's (core/SaveCodec.cpp).
    // The frame loop's frame counter (g_PlayFrameCounter) belonged to this record too; it is
    // not saved and lives with the frame loop.
    int m_Slot = 0;  // the current slot, 0..2
    int m_World[SAVE_SLOTS];  // 0 = empty slot
    int m_Stage[SAVE_SLOTS];
    int m_PlaySeconds[SAVE_SLOTS];
    int m_MapCursor[SAVE_SLOTS];  // the world map the slot is on
    int m_Misses[SAVE_SLOTS];
    int m_Value30;  // one value, not per slot: stored and read back only
    int m_NodeOpened[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES];
    int m_StageClears[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES];
    int m_StageClearsB[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES];
    int m_StageTries[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES];
    int m_Level[SAVE_SLOTS];
    float m_Attack[SAVE_SLOTS];
    unsigned m_Exp[SAVE_SLOTS];
    unsigned m_NextExp[SAVE_SLOTS];
    int m_Progress[SAVE_SLOTS];  // furthest stage number entered
    int m_RoadOpened[SAVE_SLOTS][SAVE_WORLD_MAPS][30][100];
    int m_WorldReached[SAVE_SLOTS];
    int m_Fragments[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES][3];
    int m_StageBest[SAVE_SLOTS][SAVE_WORLDS][SAVE_STAGES];  // STAGE_BEST_NONE = none
    float m_PlayerX[SAVE_SLOTS];
    float m_PlayerY[SAVE_SLOTS];
    int m_MapPosX[SAVE_SLOTS];
    int m_MapPosY[SAVE_SLOTS];
    int m_SlotValues[SAVE_SLOTS][100];  // [0..2] date of the last save, event flags, [21] enemy level
    int m_ShopBought[SAVE_SLOTS][100];
    int m_Lives[SAVE_SLOTS];
    int m_MaxHp[SAVE_SLOTS];
    int m_Value17[SAVE_SLOTS];  // written only by the slot deletion; never read
    int m_CurrentMoney = 0;     // the money in play, one value
    int m_Money[SAVE_SLOTS];    // the slot's money as of the last save
    int m_MoneyEarned[SAVE_SLOTS];
    int m_MoneySpent[SAVE_SLOTS];
    float m_MagicRates[6][SAVE_SLOTS];  // multiplier r of slot s is m_MagicRates[r][s]

    // Reads save.dat over the record and restores the current slot into the play state. Once the
    // record holds this run's slots (read from save.dat, or saved), a save.dat gone or refused
    // since is no first start: the slot is played as the record holds it, as the slot screen shows
    // it.
    void Load();
    // Takes the play state into the current slot and writes save.dat, globalsave.dat and
    // resultsave2.dat.
    void Save();
    // The values of a new game for the current slot.
    void ResetSlot();
    // Copies the slot data of `source` over `destination`, then saves.
    void CopySlot(int source, int destination);
    // Writes the files after `slot` was changed in place (copied onto or deleted). When that is
    // the current slot, the play state is taken from the slot as changed rather than saved over
    // it; any other slot is saved as Save does.
    void SaveChangedSlot(int slot);
    // Changes the money in play; gains count as earned; capped at MONEY_CAP, no lower bound.
    void AddMoney(int amount);

private:
    // The record holds this run's slots: save.dat was read whole, or a save was made.
    bool m_SlotsHeld = false;

    // Save, with or without first taking the play state into the current slot.
    void SaveCapturing(bool capture);
    // The current slot's values into the play state (as Load leaves them).
    void RestorePlayState();
    // The current slot as held, into play: an empty one gets the new-game values.
    void PlayHeldSlot();
};

extern cSaveData g_SaveData;

// What a save takes into the current slot of `data` from the play state: the money in play and
// the hooks' capture (the heroine, the place). Nothing for a slot outside 0..2.
void TakePlayState(cSaveData& data);
// The date of the save into the current slot of `data`.
void StampSaveDate(cSaveData& data);
// save.dat, globalsave.dat (naming `data`'s slot as the last played) and resultsave2.dat from
// these records.
void WriteSaveFiles(const cSaveData& data, stGlobalSave& global, const stResultSave& result);

// The last resort's copy of the saves: the state a save would write, as it stood at the end of
// the last finished frame or the last save, whichever came later. The program's end writes it
// when the game thread cannot finish its frame (core/StepGuard.h).
// Takes the copy (the game thread, at the end of each frame): a few hundred kilobytes copied.
void KeepSaveSnapshot();
// Forgets it: nothing is written until the next KeepSaveSnapshot (a new run of the game, whose
// saves are not read yet).
void ForgetSaveSnapshot();
// Writes the files from the copy, from any thread; false when there is none. Whether each file
// was written is for SaveReport (core/SaveFile.h) to say.
bool WriteSaveSnapshot();

// Per-stage tables of a slot are addressed as one run of 200 cells at world * 10 + stage, so a
// stage number of 10 or more falls into a later world's row. A cell outside the run has no
// storage: StageCell answers null, ReadStageCell 0, and WriteStageCell writes nothing.
int* StageCell(int (&table)[SAVE_WORLDS][SAVE_STAGES], int world, int stage);
int ReadStageCell(const int (&table)[SAVE_WORLDS][SAVE_STAGES], int world, int stage);
void WriteStageCell(int (&table)[SAVE_WORLDS][SAVE_STAGES], int world, int stage, int value);
// The three fragment flags of a stage, addressed the same way; k is 0..2.
int* FragmentCell(int (&table)[SAVE_WORLDS][SAVE_STAGES][3], int world, int stage, int k);
// A record of (world, stage) that had no cell and was not written: the first such drop of the
// run goes to the log (as an error), later ones are dropped quietly.
void ReportStageRecordDropped(int world, int stage);
// The next drop is the run's first again (for programs that start the game more than once in a
// process, as the tests do).
void ResetStageRecordDropReport();
