/*
 * Plays the background music by id. Play looks up the id's BGM_TABLE row and releases the previous
 * main player and layers. It then loads the row's main player and layer files through LoadSound,
 * applies the options volume, gives the selected layer full base level and starts every loop one
 * after another. m_Layers holds the players of the current track. m_ActiveLayer is the one at full
 * base level, and m_SelectedLayer is reapplied to each new track. While the invincibility hook
 * answers true in a stage, other requests are only stored in m_PendingId.
 */
#include "framework/sound/BgmManager.h"

#include "framework/sound/SoundFactory.h"

cBgmManager g_BgmManager;
SoundPlayer::CSoundPlayer* g_BgmPlayer = nullptr;
bool (*g_BgmInvincibilityActive)() = nullptr;
stBgmHost g_BgmHost;

namespace {
// Length in seconds of the layer cross-fades that Play and SelectLayer start.
constexpr float kLayerFade = 0.005f;
using R = stBgmRow;
}  // namespace

// Indexed by id. A None row loads no main player, a NullPlayer row gets a null player from
// LoadSound's empty path, and a File row streams mainPath. Each non-null layer path becomes a
// layer, so row 11 has two layers and no main player. For row 34, 44.393 is passed to
// SetLoopStartSeconds, and row 21 passes 0.0.
const stBgmRow BGM_TABLE[BGM_ID_COUNT] = {
    /* 0 */ {R::None, nullptr, {}, -1},
    /* 1 */ {R::NullPlayer, nullptr, {u"BGM/world01.ogg", u"BGM/world01_w.ogg"}, -1},
    /* 2 */ {R::File, u"BGM/water_stage01.ogg", {}, -1},
    /* 3 */ {R::File, u"BGM/world03.ogg", {}, -1},
    /* 4 */ {R::NullPlayer, nullptr, {u"BGM/world04_kaliso.ogg", u"BGM/world04_kaliso_w.ogg"}, -1},
    /* 5 */ {R::NullPlayer, nullptr, {u"BGM/sunsetinsummer.ogg", u"BGM/sunsetinsummer_w.ogg"}, -1},
    /* 6 */ {R::File, u"BGM/world06.ogg", {}, -1},
    /* 7 */ {R::File, u"BGM/water_stage01.ogg", {}, -1},
    /* 8 */ {R::File, u"BGM/stageselect.ogg", {}, -1},
    /* 9 */ {R::None, nullptr, {}, -1},
    /* 10 */ {R::File, u"BGM/water_stage01.ogg", {}, -1},
    /* 11 */ {R::None, nullptr, {u"BGM/stage_athletic.ogg", u"BGM/stage_athletic_w.ogg"}, -1},
    /* 12 */ {R::NullPlayer, nullptr, {u"BGM/summerstage01.ogg", u"BGM/summerstage01_w.ogg"}, -1},
    /* 13 */ {R::None, nullptr, {u"BGM/world04_sweet.ogg", u"BGM/world04_sweet_w.ogg"}, -1},
    /* 14 */ {R::None, nullptr, {u"BGM/world04_water.ogg", u"BGM/world04_water_w.ogg"}, -1},
    /* 15 */ {R::None, nullptr, {u"BGM/utukusisugitasekai.ogg", u"BGM/utukusisugitasekai_w.ogg"}, -1},
    /* 16 */ {R::File, u"BGM/world06_castle.ogg", {}, -1},
    /* 17 */ {R::File, u"BGM/world05_snow.ogg", {}, -1},
    /* 18 */ {R::File, u"BGM/world05_snow.ogg", {}, -1},
    /* 19 */ {R::File, u"BGM/laststage.ogg", {}, -1},
    /* 20 */ {R::File, u"BGM/title.ogg", {}, -1},
    /* 21 */ {R::File, u"BGM/talk.ogg", {}, 0.0},
    /* 22 */ {R::File, u"BGM/epiloguetalk.ogg", {}, -1},
    /* 23 */ {R::File, u"BGM/invinsible.ogg", {}, -1},
    /* 24 */ {R::File, u"BGM/shop.ogg", {}, -1},
    /* 25 */ {R::File, u"BGM/stageclear.ogg", {}, -1},
    /* 26 */ {R::File, u"BGM/epiloguetalk.ogg", {}, -1},
    /* 27 */ {R::File, u"BGM/staffroll.ogg", {}, -1},
    /* 28 */ {R::None, nullptr, {}, -1},
    /* 29 */ {R::None, nullptr, {}, -1},
    /* 30 */ {R::File, u"BGM/boss_world01.ogg", {}, -1},
    /* 31 */ {R::File, u"BGM/boss_world02.ogg", {}, -1},
    /* 32 */ {R::File, u"BGM/boss_world03.ogg", {}, -1},
    /* 33 */ {R::None, nullptr, {}, -1},
    /* 34 */ {R::File, u"BGM/boss_world05.ogg", {}, 44.393},
    /* 35 */ {R::File, u"BGM/boss_world06.ogg", {}, 47.117},
    /* 36 */ {R::None, nullptr, {}, -1},
    /* 37 */ {R::None, nullptr, {}, -1},
    /* 38 */ {R::None, nullptr, {}, -1},
    /* 39 */ {R::None, nullptr, {}, -1},
    /* 40 */ {R::File, u"BGM/Kaliso goes to the moon.ogg", {}, -1},
};

// Only the layers are released here; g_BgmPlayer is left to ReleaseSounds.
cBgmManager::~cBgmManager() { ReleaseLayers(); }

void cBgmManager::Play(int id) {
    // A repeated id returns while the main player's play state is not 0 or any layer reports 1.
    // With no main player (a None row such as 11, or an id past the table) it returns at once and
    // is never restarted.
    if (id == m_CurrentId) {
        if (!g_BgmPlayer) return;
        if (g_BgmPlayer->GetPlayState() != 0) return;
        for (auto* layer : m_Layers)
            if (layer->GetPlayState() == 1) return;
        // The main player is a null player or was stopped and no layer plays: start again.
    }
    // Both hooks must be set and answer true. The current track keeps playing and only the latest
    // request is remembered.
    if (id != BGM_INVINCIBLE && g_BgmHost.m_InStage && g_BgmHost.m_InStage() && g_BgmInvincibilityActive && g_BgmInvincibilityActive()) {
        m_PendingId = id;
        return;
    }
    // Stopped before the ISound release, and the global is emptied so nothing keeps the released
    // pointer.
    if (g_BgmPlayer) {
        g_BgmPlayer->Stop();
        static_cast<SoundPlayer::ISound*>(g_BgmPlayer)->Release();
        g_BgmPlayer = nullptr;
    }
    StopLayers();
    ReleaseLayers();

    // An id past the table loads nothing, yet m_CurrentId still takes it and the music stays
    // silent.
    if (id >= 0 && id < BGM_ID_COUNT) {
        const stBgmRow& row = BGM_TABLE[id];
        if (row.main == stBgmRow::NullPlayer) g_BgmPlayer = LoadSound(u"", nullptr, true);
        else if (row.main == stBgmRow::File) g_BgmPlayer = LoadSound(row.mainPath, nullptr, true);
        // A negative loopSeconds (the -1 rows) leaves the player's loop point alone.
        if (g_BgmPlayer && row.loopSeconds >= 0) g_BgmPlayer->SetLoopStartSeconds(row.loopSeconds);
        for (const char16_t* layer : row.layers)
            if (layer) AddLayer(LoadSound(layer, nullptr, true));
    }
    // A hook answering 70 gives 0.7; without the hook the factor is 1.0.
    const float volume = static_cast<float>(g_BgmHost.m_MusicVolume ? g_BgmHost.m_MusicVolume() : 100) / 100.0f;
    if (g_BgmPlayer) g_BgmPlayer->SetVolume(volume);
    SetLayersVolume(volume);
    // The new layers are not playing yet, so this only sets their base levels.
    FadeToLayer(m_SelectedLayer, kLayerFade, 0.0f);
    // Started only after every volume and base level is set, and all in the same call, so the main
    // player and layers begin together.
    if (g_BgmPlayer) g_BgmPlayer->PlayLoop();
    for (auto* layer : m_Layers) layer->PlayLoop();
    // Set after a successful start, so a held request leaves the old id in place.
    m_CurrentId = id;
}

// Returns the new layer's index. Only the index equal to m_ActiveLayer gets base level 1. With
// m_ActiveLayer 1, the first layer gets 0 and the second gets 1.
int cBgmManager::AddLayer(SoundPlayer::CSoundPlayer* player) {
    int index = static_cast<int>(m_Layers.size());
    player->SetVolume(1.0f);
    m_Layers.push_back(player);
    player->SetBaseVolume(index == m_ActiveLayer ? 1.0f : 0.0f);
    return index;
}

void cBgmManager::FadeToLayer(int n, float lengthSeconds, float delaySeconds) {
    // A bad n leaves m_ActiveLayer unchanged.
    if (m_Layers.empty() || n < 0 || n >= static_cast<int>(m_Layers.size())) return;
    // The active layer can be out of range after a track with more layers; it then has none to fade.
    bool activeValid = m_ActiveLayer >= 0 && m_ActiveLayer < static_cast<int>(m_Layers.size());
    // The first layer's play state stands for the whole set, since all layers are started
    // together.
    if (m_Layers[0]->GetPlayState() == 0) {
        // Not heard yet: only the stored levels change, heard from the next SetVolume or fade step.
        if (activeValid) m_Layers[m_ActiveLayer]->SetBaseVolume(0.0f);
        m_Layers[n]->SetBaseVolume(1.0f);
    } else {
        // The old layer fades out after delaySeconds while the new one fades in at once, both over
        // lengthSeconds.
        if (activeValid) m_Layers[m_ActiveLayer]->FadeTo(delaySeconds, lengthSeconds, 0.0f);
        m_Layers[n]->FadeTo(0.0f, lengthSeconds, 1.0f);
    }
    m_ActiveLayer = n;
}

// n is stored even when it is out of range. Play reapplies m_SelectedLayer, so a later track with
// enough layers switches to it.
void cBgmManager::SelectLayer(int n) {
    if (!m_Layers.empty() && n >= 0 && n < static_cast<int>(m_Layers.size())) FadeToLayer(n, kLayerFade, 0.0f);
    m_RequestedLayer = n;
    m_SelectedLayer = n;
}

// The players stay in m_Layers and can be played again.
void cBgmManager::StopLayers() {
    for (auto* layer : m_Layers) layer->Stop();
}

// After this the layer pointers are gone and m_Layers is empty, so a second call does nothing.
void cBgmManager::ReleaseLayers() {
    for (auto* layer : m_Layers) {
        layer->Stop();
        static_cast<SoundPlayer::ISound*>(layer)->Release();
    }
    m_Layers.clear();
}

// Sets the volume factor only; the base levels that pick the heard layer are kept.
void cBgmManager::SetLayersVolume(float factor) {
    for (auto* layer : m_Layers) layer->SetVolume(factor);
}
