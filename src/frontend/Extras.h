// The extras screen (title state 4): a picture gallery and a music room, opened from the title
// menu's entry 2 once world 6 is cleared (achievement 24); the menu cursor never takes that
// entry, so no path shows it.
#pragma once

#include <cstdint>

enum eExtrasState { EXTRAS_MENU = 0, EXTRAS_MUSIC_ROOM = 1, EXTRAS_GALLERY = 2, EXTRAS_TALK = 3 };

struct stExtras {
    int m_FrameCounter = 0;  // wraps from 99999 to 0; 0 on every change of page
    int m_State = EXTRAS_MENU;
    int m_RepeatCounter = 0;
    int m_FadeAlpha = 0;
    int m_MenuCursor = 0;  // 0 gallery, 1 music room
    int m_MenuMax = 1;
    int m_SpinAngle = 0;
    int m_GalleryIndex = 0;
    int m_GalleryMax = 16;
    int m_MusicIndex = 0;
    int m_MusicMax = 34;
    int m_BlinkIndex = 0;
    float m_ZoomScroll = 0.0f;
    float m_ColumnX[4] = {};
    float m_ColumnY[4] = {};
    float m_ColumnScale[4] = {};
    float m_ColumnAlpha[4] = {};
    int m_ZoomAlpha = 0;
    uint8_t m_Zoomed = 0;
    // LoadExtrasImages has loaded the fifteen pictures; the title's start of play clears it.
    uint8_t m_ImagesLoaded = 0;
};

extern stExtras g_Extras;

// A music-room entry: the track and, for the layered ones, the layer (-1 for none).
struct stMusicRoomEntry {
    int m_MusicId;
    int m_Layer;
};
constexpr int MUSIC_ROOM_ENTRIES = 36;
extern const stMusicRoomEntry MUSIC_ROOM[MUSIC_ROOM_ENTRIES];
// Gallery pictures 0-16: nine cut-ins, the jacket, five stand pictures, two without a picture.
constexpr int GALLERY_PICTURES = 17;
// The sprite set a gallery picture is drawn from, or -1 for none.
int GalleryPictureSlot(int index);

// The fifteen cut-in, jacket and stand pictures into slots 243-257, the first time only.
void LoadExtrasImages();
// Releases them and clears the flag, so that a later visit loads them again; nothing when
// they are not loaded.
void ReleaseExtrasImages();
// The title menu's action for entry 2: the pictures, the screen's entry values, title state 4.
void OpenExtras();
// Title state 4's frame: the menu, the music room, the gallery or the talk scene.
void UpdateExtras();
void DrawExtras();
