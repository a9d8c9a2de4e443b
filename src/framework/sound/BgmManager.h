// The music controller: every background track goes through g_BgmManager. A request loads
// the id's files from "BGM/" (streamed) and loops them; layered tracks start two players of
// equal length together, one at full level, and switch between them with a short cross-fade.
#pragma once

#include <vector>

#include "framework/sound/SoundPlayer.h"

// The music ids 0..40; an id beyond behaves like an empty row.
constexpr int BGM_ID_COUNT = 41;
constexpr int BGM_INVINCIBLE = 23;

struct stBgmRow {
    enum eMain { None, NullPlayer, File };
    eMain main;
    const char16_t* mainPath;
    const char16_t* layers[2];
    double loopSeconds;  // where the main track continues after its end; below 0: none
};
extern const stBgmRow BGM_TABLE[BGM_ID_COUNT];

class cBgmManager {
public:
    ~cBgmManager();

    void Play(int id);
    void SelectLayer(int n);
    void FadeToLayer(int n, float lengthSeconds, float delaySeconds);
    int AddLayer(SoundPlayer::CSoundPlayer* player);
    void StopLayers();
    void ReleaseLayers();
    void SetLayersVolume(float factor);

    std::vector<SoundPlayer::CSoundPlayer*> m_Layers;
    int m_ActiveLayer = 0;
    int m_SelectedLayer = 0;
    int m_CurrentId = 0;
    int m_PendingId = 0;
    int m_RequestedLayer = 0;
};

extern cBgmManager g_BgmManager;
// The main player of the current track (null pointer, a null player or a single track).
extern SoundPlayer::CSoundPlayer* g_BgmPlayer;

// Answers whether the heroine's active magic slot holds the invincibility magic; set by the
// heroine's module (null: never). While it answers true in a stage, music requests other than
// the invincibility track are only remembered in m_PendingId.
extern bool (*g_BgmInvincibilityActive)();

// What the controller asks of the game, which installs it at start-up: the music volume of the
// options (0-100) and whether a stage is running. Unset, music plays at full volume and no
// request waits.
struct stBgmHost {
    int (*m_MusicVolume)() = nullptr;
    bool (*m_InStage)() = nullptr;
};
extern stBgmHost g_BgmHost;
