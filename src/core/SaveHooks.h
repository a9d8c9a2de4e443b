// The play state a slot is restored into and taken from (the heroine, the world-map record,
// the world and stage in play), the title's slot cursor and the key bindings live in layers above
// core. The game installs these at start-up; each may stay null, and then only the save records
// are touched.
#pragma once

class cSaveData;

struct stSaveHooks {
    // Before save.dat is read: no world or stage is in play.
    void (*m_ClearPlace)() = nullptr;
    // A new game in the current slot: the world map's return point.
    void (*m_ResetSlotPlace)() = nullptr;
    // After a load: the slot's values into the play state.
    void (*m_Restore)(const cSaveData& data, int slot) = nullptr;
    // Before a save: the play state into the slot.
    void (*m_Capture)(cSaveData& data, int slot) = nullptr;
    // globalsave.dat was read; `lastSlotBefore` is the last played slot as held before the read.
    void (*m_GlobalSaveRead)(int lastSlotBefore) = nullptr;
    // The save folder was gone and is made again: what the game keeps there besides the saves
    // (the key bindings) is written again.
    void (*m_FolderMadeAgain)() = nullptr;
};

extern stSaveHooks g_SaveHooks;
