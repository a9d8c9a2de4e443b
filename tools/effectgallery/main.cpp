// effectgallery: every effect kind running in a grid over the game's data, on the SDL kit
// and through the game's own effect code, each restarted when it ends. PageUp and PageDown
// turn the pages, G flips gravity, T holds a time stop, Escape ends; the frame rate is shown
// and printed at the end. `--frames N` ends after N frames.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "game/GameMain.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectObject.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageResources.h"
#include "stagecore/StageScene.h"

namespace {

constexpr int COLUMNS = 5, ROWS = 4, PER_PAGE = COLUMNS * ROWS;
constexpr int PAGES = (EFFECT_KIND_COUNT + PER_PAGE - 1) / PER_PAGE;
constexpr int CELL_W = 1280 / COLUMNS, CELL_H = (720 - 40) / ROWS, TOP = 40;
// Kinds that never end by themselves are started again after this long.
constexpr int LONGEST = 600;
// Held for the time stop: more than any effect reads.
constexpr int HELD_FREEZE = 1000;

// The game's smaller font ("font_collection.nfq"), so the longer names fit their cells.
constexpr int LABEL_FONT = 1;

// DirectInput key codes.
constexpr int KEY_ESCAPE = 0x01, KEY_T = 0x14, KEY_G = 0x22, KEY_PAGE_UP = 0xC9, KEY_PAGE_DOWN = 0xD1;

struct stCell {
    int m_Kind = 0;
    int m_Slot = -1;  // the ring slot it runs in
    int m_Frames = 0;
};

struct stGallery {
    long m_FrameLimit = -1;
    int m_Page = 0;
    bool m_TimeStop = false;
    std::vector<stCell> m_Cells;
    long m_Frames = 0;
};
stGallery g_Gallery;

void CellCentre(int index, float& x, float& y) {
    x = static_cast<float>((index % COLUMNS) * CELL_W + CELL_W / 2);
    y = static_cast<float>(TOP + (index / COLUMNS) * CELL_H + CELL_H / 2);
}

struct stStartValues {
    int m_Kind;
    float m_Value;
    int m_Angle;
    float m_Value2;
};
// Kinds that take a size, a number or a lifetime from a spawn value get one that shows them.
constexpr stStartValues START_VALUES[] = {
    {64, 6.0f, 0, 0.0f},       // growth per frame
    {74, 0.0f, 300, 0.0f},     // the angle is the lifetime
    {75, 0.0f, 300, 0.0f},
    {76, 0.0f, 300, 0.0f},
    {85, 40.0f, 0, 0.0f},      // base size
    {155, 180.0f, 0, 0.0f},    // width
    {201, 12.5f, 0, 0.0f},     // the number shown, tenfold
    {300, 2.0f, 0, 2.0f},      // scale
};

// A start as the spawners give it: full opacity, scale 1, a little speed and a lifetime
// value for the kinds that take one from the spawn integer.
void Start(int index, stCell& cell) {
    CharacterManager& m = g_CharacterManager;
    float x, y;
    CellCentre(index, x, y);
    stStartValues v{cell.m_Kind, 1.0f, 0, 0.0f};
    for (const stStartValues& s : START_VALUES)
        if (s.m_Kind == cell.m_Kind) v = s;
    m.CreateEffect(x, y, cell.m_Kind, v.m_Value, v.m_Angle, 40, 255, 0, 1.0f, v.m_Value2, 0);
    // The cursor passes over running slots; the slot taken is the one before it now.
    cell.m_Slot = (m.m_EffectCursor + m.m_EffectRingSize - 1) % m.m_EffectRingSize;
    cell.m_Frames = 0;
}

void ShowPage(int page) {
    stGallery& g = g_Gallery;
    g.m_Page = (page + PAGES) % PAGES;
    g_CharacterManager.ResetEffects();
    g.m_Cells.clear();
    for (int i = 0; i < PER_PAGE; ++i) {
        const int n = g.m_Page * PER_PAGE + i;
        if (n >= EFFECT_KIND_COUNT) break;
        g.m_Cells.push_back({EFFECT_KINDS[n]});
        Start(i, g.m_Cells.back());
    }
}

void HandleKeys() {
    stGallery& g = g_Gallery;
    for (int i = 0; i < g_NewKeyCount; ++i) {
        switch (g_NewKeys[i]) {
            case KEY_PAGE_DOWN: ShowPage(g.m_Page + 1); break;
            case KEY_PAGE_UP: ShowPage(g.m_Page - 1); break;
            case KEY_G: g_GravitySign = -g_GravitySign; break;
            case KEY_T: g.m_TimeStop = !g.m_TimeStop; break;
            default: break;
        }
    }
    g_FreezeFrames = g.m_TimeStop ? HELD_FREEZE : 0;
}

void RestartEnded() {
    stGallery& g = g_Gallery;
    for (size_t i = 0; i < g.m_Cells.size(); ++i) {
        stCell& c = g.m_Cells[i];
        const cEffectObject& e = *g_CharacterManager.m_Effects[c.m_Slot];
        if (++c.m_Frames < LONGEST && e.m_Kind == c.m_Kind) continue;
        g_CharacterManager.m_Effects[c.m_Slot]->Kill();
        Start(static_cast<int>(i), c);
    }
}

void Text(const std::string& text, int x, int y, stColor colour) {
    DrawFontText(LABEL_FONT, kit::FromUtf8(text).c_str(), x, y, 100, colour);
}

void DrawLabels() {
    const stGallery& g = g_Gallery;
    char status[160];
    std::snprintf(status, sizeof status, "page %d/%d (PageUp/PageDown)   gravity %s (G)   time stop %s (T)   %d fps",
                  g.m_Page + 1, PAGES, g_GravitySign < 0 ? "up" : "down", g.m_TimeStop ? "on" : "off",
                  g_MeasuredFps);
    Text(status, 8, 8, stColor(255, 255, 255, 255));
    for (size_t i = 0; i < g.m_Cells.size(); ++i) {
        const int x = static_cast<int>(i % COLUMNS) * CELL_W, y = TOP + static_cast<int>(i / COLUMNS) * CELL_H;
        Text(std::to_string(g.m_Cells[i].m_Kind) + " " + EffectKindName(g.m_Cells[i].m_Kind), x + 4, y + 2,
             stColor(255, 255, 230, 120));
    }
}

void GalleryLoop() {
    stGallery& g = g_Gallery;
    // Every set the kinds draw from: the stage's and the heroines' sets.
    LoadStageResources();
    LoadWorldSets(9);
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    g_GravitySign = 1;
    // The kinds that follow the heroine or aim at her find her in the middle of the screen.
    cPlayerBase& heroine = PlayerBase();
    heroine.m_X = heroine.m_PrevX = 640.0f;
    heroine.m_Y = heroine.m_PrevY = 380.0f;
    ShowPage(0);
    const auto begin = std::chrono::steady_clock::now();
    while ((g.m_FrameLimit < 0 || g.m_Frames < g.m_FrameLimit) && ProcessFrame()) {
        if (g_KeyStates[KEY_ESCAPE]) break;
        g_StageScene.m_ImageLoadList.IsLoaded();
        HandleKeys();
        if (!ClearScreen(0xFF101018u)) continue;
        g_DrawQueue.clear();
        g_CharacterManager.UpdateEffects();
        RestartEnded();
        DrawLabels();
        FlushDrawQueue();
        PresentFrame();
        ++g.m_Frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("effectgallery: %ld frames in %.1f s, %.1f frames per second, %d log errors\n", g.m_Frames, seconds,
                seconds > 0 ? static_cast<double>(g.m_Frames) / seconds : 0.0, KitLogErrorCount());
    std::fflush(stdout);
    g_FreezeFrames = 0;
    g_CharacterManager.ResetEffects();
}

}  // namespace

int main(int argc, char** argv) {
    os::SetArguments(1, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            const char* v = argv[++i];
            const auto [end, ec] = std::from_chars(v, v + std::strlen(v), g_Gallery.m_FrameLimit);
            if (ec == std::errc() && *end == '\0' && g_Gallery.m_FrameLimit >= 0) continue;
        }
        std::fprintf(stderr, "usage: effectgallery [--frames N]\n");
        return 2;
    }
    return RunApplication(GalleryLoop);
}
