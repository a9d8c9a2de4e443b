/*
 * Queues the stages' images and sounds onto the stage scene's two async load lists.
 * LoadStageResources queues the fixed in-stage slot table and sound table, and LoadWorldSets picks
 * which of four per-world sets to add. Each set method checks and raises its own queued flag
 * through BeginSet, which also drops m_ResourcesReady to 0, so the scene's Update holds play until
 * the new images have loaded. QueueSlotLoad looks a slot up in SpriteSlotLoads by slot and loader,
 * then queues either the slot's sheet table or its single image.
 */
#include "stagecore/StageResources.h"

#include <iterator>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "sprites/SpriteSlotLoad.h"
#include "stagecore/StageScene.h"

namespace {

// The in-stage list's slots in queue order: twelve images, then the sheet tables. 219 comes
// twice: the second queue releases the first and queues the same table again (kept).
constexpr int STAGE_SLOTS[] = {
    40, 48, 49, 50, 22, 52, 36, 41, 17, 18, 33, 34,
    63, 64, 62, 67, 68, 69, 70, 71, 72, 73, 74, 76, 75, 77, 78, 79, 80, 81, 82, 84, 85, 86, 88, 87, 89, 90, 92,
    93, 94, 95, 91, 149, 151, 152, 153, 157, 158, 154, 155, 156, 164, 165, 166, 167, 159, 160, 161, 162, 168,
    169, 170, 150, 163, 171, 172, 173, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 140, 130,
    131, 132, 133, 134, 141, 142, 143, 144, 145, 146, 147, 135, 136, 137, 138, 139, 148, 217, 218, 219, 222,
    219, 220, 221, 223, 226, 228, 229, 230, 231, 66, 232, 233, 234, 235, 175, 224, 225,
};
// Fails the build if an entry is added to or dropped from the table without this count changing
// with it.
static_assert(std::size(STAGE_SLOTS) == 142);

// Slot lists of the four sets, in queue order; each one is queued with its own loader kind, and
// QueueSlotLoad matches on that kind.
constexpr int MARIN_SLOTS[] = {177, 176, 178, 179, 180, 181, 182};
constexpr int AQUA_SLOTS[] = {183, 184, 185, 186, 187, 188, 189};
constexpr int LAMDAE_SLOTS[] = {190, 191, 192, 193, 194, 195, 196, 197, 198, 174};
constexpr int COELA_SLOTS[] = {199, 200, 201, 202, 203, 204, 205, 206, 207};

// Templated on the array length, so each fixed-size slot table passes without a separate count. A
// slot with no load for `loader` is passed over without a word, since QueueSlotLoad's false is
// dropped.
template <size_t N>
void QueueSlots(const int (&slots)[N], eSpriteSlotLoader loader) {
    for (int slot : slots) QueueSlotLoad(g_StageScene.m_ImageLoadList, slot, loader);
}

// Wraps a whole voice table in one run whose third field is true and queues that single run;
// Coela's gravity sound below goes through the same call with false.
void QueueVoices(const stNamedSound* rows, int count) {
    const stSoundLoadRun run{rows, count, true};
    QueueNamedSounds(g_StageScene.m_SoundLoadList, &run, 1);
}

// The first two steps every set shares; false when the set is queued already.
bool BeginSet(uint8_t& queued) {
    if (queued) return false;
    // Dropped before anything is queued, so Update waits for this set's images as well before play
    // resumes.
    g_StageScene.m_ResourcesReady = 0;
    queued = 1;
    return true;
}

}  // namespace

// The scan stops at the first entry that matches both slot and loader. An entry with neither a
// sheet nor an image returns false at once, even if a later entry would match.
bool QueueSlotLoad(Dorvik::Resource::AsyncLoadResourceList& list, int slot, eSpriteSlotLoader loader) {
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
        if (load.m_Slot != slot || load.m_Loader != loader) continue;
        if (load.m_Sheet) {
            QueueSpriteSetSheetsSlot(slot, list, *load.m_Sheet, load.m_Smooth, load.m_BlendKind);
        } else if (load.m_Image) {
            QueueSpriteSetImage(list, load.m_Image, SpriteSetAt(slot), load.m_Smooth, load.m_BlendKind);
        } else {
            return false;
        }
        return true;
    }
    return false;
}

void LoadStageResources() {
    // Update raises it again only once this image list and the stage select's list both report
    // loaded.
    g_StageScene.m_ResourcesReady = 0;
    QueueSlots(STAGE_SLOTS, SLOT_LOADER_STAGE_RESOURCES);
    QueueNamedSounds(g_StageScene.m_SoundLoadList, STAGE_SOUND_LOADS, static_cast<int>(std::size(STAGE_SOUND_LOADS)));
}

void cStageScene::LoadMarinResources() {
    if (!BeginSet(m_MarinSetQueued)) return;
    QueueVoices(VOICE_MARIN, static_cast<int>(std::size(VOICE_MARIN)));
    QueueSlots(MARIN_SLOTS, SLOT_LOADER_MARIN_SET);
}

void cStageScene::LoadAquaResources() {
    if (!BeginSet(m_AquaSetQueued)) return;
    QueueVoices(VOICE_AQUA, static_cast<int>(std::size(VOICE_AQUA)));
    QueueSlots(AQUA_SLOTS, SLOT_LOADER_AQUA_SET);
}

void cStageScene::LoadLamdaeResources() {
    if (!BeginSet(m_LamdaeSetQueued)) return;
    QueueVoices(VOICE_LAMDAE, static_cast<int>(std::size(VOICE_LAMDAE)));
    QueueSlots(LAMDAE_SLOTS, SLOT_LOADER_LAMDAE_SET);
    // The two shared sheets are queued again (each queue releases the slot first).
    QueueSlotLoad(m_ImageLoadList, SPR_SYS_224, SLOT_LOADER_LAMDAE_SET);
    QueueSlotLoad(m_ImageLoadList, SPR_SYS_225, SLOT_LOADER_LAMDAE_SET);
}

void cStageScene::LoadCoelaResources() {
    if (!BeginSet(m_CoelaSetQueued)) return;
    QueueVoices(VOICE_COELA_ACT, static_cast<int>(std::size(VOICE_COELA_ACT)));
    QueueSlots(COELA_SLOTS, SLOT_LOADER_COELA_SET);
    // Only the first entry of SE_COELA_FILES is queued, and with the run's flag false, unlike the
    // voice runs.
    const stSoundLoadRun gravity{SE_COELA_FILES, 1, false};
    QueueNamedSounds(m_SoundLoadList, &gravity, 1);
}

// Any world not listed (0, 4, 7, 8 or any other number) queues nothing, and world 9 asks for all
// four sets. Because every set guards itself with its flag, calling this on each start and restart
// costs only the flag checks.
void LoadWorldSets(int worldNo) {
    cStageScene& s = g_StageScene;
    switch (worldNo) {
        case 1:
        case 3:
            // World 3 asks for Aqua once more after Lamdae; its flag skips it.
            s.LoadMarinResources();
            s.LoadAquaResources();
            s.LoadLamdaeResources();
            break;
        case 2: s.LoadAquaResources(); break;
        case 5: s.LoadLamdaeResources(); break;
        case 6:
            s.LoadLamdaeResources();
            s.LoadCoelaResources();
            break;
        case 9:
            s.LoadMarinResources();
            s.LoadAquaResources();
            s.LoadLamdaeResources();
            s.LoadCoelaResources();
            break;
        default: break;
    }
}
