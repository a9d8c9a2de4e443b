/*
 * Linear searches of the slot-load and stage-background lists; each returns the first entry whose
 * key matches, or null when none does.
 */
#include "sprites/SpriteSlotLoad.h"

const stSpriteSlotLoad* FindSpriteSlotLoad(int slot) {
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
        if (load.m_Slot == slot) return &load;
    }
    return nullptr;
}

const stStageBackgroundSource* FindStageBackgroundSource(int id) {
    for (const stStageBackgroundSource& source : StageBackgroundSources()) {
        if (source.m_Id == id) return &source;
    }
    return nullptr;
}
