// What fills each sprite-set slot: an image file or a sheet table, its filtering and blend
// kind, and the loader that owns the slot. The loaders themselves live with the screens
// that own them; this is the one list of slot sources they share.
#pragma once

#include <cstdint>
#include <span>

#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSheet.h"

struct stSpriteSlotLoad {
    eSpriteSetId m_Slot;
    const char* m_Name;               // the enumerator's name
    eSpriteSlotLoader m_Loader;
    const char16_t* m_Image;          // a single image file, or null
    const stSpriteSheetDef* m_Sheet;  // a sheet table, or null
    uint8_t m_Smooth;                 // 1 bilinear filtering, 0 nearest pixel
    uint8_t m_BlendKind;
    uint8_t m_AtOnce;                 // 1 loaded at once, 0 queued on a load list
};

// One entry per load. A slot filled by two loaders (224 and 225) has two entries; the
// slots whose source changes at run time (11 the stage background, 23 the chip set) have
// an entry with neither image nor table.
std::span<const stSpriteSlotLoad> SpriteSlotLoads();
// The first load of that slot, or null for a slot nothing loads.
const stSpriteSlotLoad* FindSpriteSlotLoad(int slot);

// What the stage background loads into SPR_STAGE_BG for a background id.
struct stStageBackgroundSource {
    int m_Id;
    const stSpriteSheetDef* m_Sheet;  // a sheet table, or null
    const char16_t* m_Image;          // an image file, or null
    uint8_t m_Smooth;
    uint8_t m_BlendKind;
};

std::span<const stStageBackgroundSource> StageBackgroundSources();
// The source of that background id, or null: such an id leaves the slot empty.
const stStageBackgroundSource* FindStageBackgroundSource(int id);
