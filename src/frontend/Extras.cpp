/*
 * Runs the extras screen inside the title. UpdateExtras advances a frame counter and dispatches on
 * m_State to the menu, music room, gallery or talk handler. DrawExtras fades everything in and
 * draws the gallery or the music page, whichever the menu cursor names. Every handler reads and
 * writes the one g_Extras record, which OpenExtras fills with the pictures, cursors, columns and
 * fade. Drawing also changes state: each frame it advances the fade, the spin and the music
 * columns' easing. A change of page goes through EnterState, which restarts the frame counter so
 * that Decide and Cancel wait two frames.
 */
#include "frontend/Extras.h"

#include <algorithm>
#include <cmath>

#include "adv/ADVManager.h"
#include "core/FrameLoop.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/Title.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"

stExtras g_Extras;

// Indexed by m_MusicIndex; Decide plays m_MusicId and, when m_Layer is not negative, then selects
// that layer.
const stMusicRoomEntry MUSIC_ROOM[MUSIC_ROOM_ENTRIES] = {
    {20, -1}, {8, -1}, {1, 0},  {1, 1},  {12, 0}, {12, 1}, {10, 0}, {11, 0}, {11, 1}, {3, -1}, {4, 0},  {4, 1},
    {13, 0},  {13, 1}, {14, 0}, {14, 1}, {5, 0},  {5, 1},  {17, -1}, {15, 0}, {15, 1}, {6, 0},  {16, 0}, {40, 0},
    {19, 0},  {30, 0}, {31, 0}, {32, 0}, {34, 0}, {35, 0}, {22, 0}, {27, 0}, {24, 0}, {23, -1}, {25, 0}, {25, 0},
};

namespace {

// Rest positions of the four music columns; DrawMusicPage eases each column a quarter of the
// remaining way towards these every frame.
constexpr float kColumnX[4] = {164.0f, 344.0f, 632.0f, 924.0f};
constexpr float kColumnY = 260.0f;
// With the wrap, the counter goes from 99999 to 0 instead of growing without end.
constexpr int kFrameCounterWrap = 100000;
constexpr int kBlinkEvery = 9;
constexpr int kInputFrom = 2;  // a page takes Decide and Cancel from its second frame on
// Pictures per gallery row: Down and Up move by 9, and CellX and CellY put index i in column i % 9
// of row 0 or 1.
constexpr int kGalleryRow = 9;
// The zoom fades 7 a frame, so a fade in from 0 takes 37 frames: 36 steps reach 252 and the 37th
// is clamped to 255.
constexpr int kZoomAlphaStep = 7;
// The zoomed picture scrolls 5 px a frame between -1000 and 0, so 200 held frames cover the whole
// range.
constexpr float kScrollStep = 5.0f;
constexpr float kScrollMin = -1000.0f;
constexpr int kMusicLast = 35;  // the last entry; the Up and Down repeats wrap over 0..34
constexpr int kMusicJump = 10;
// A held Up or Down repeats on counted frames above 15 that divide by 6: 18, 24, 30 and so on.
constexpr int kRepeatAfter = 15;
constexpr int kRepeatEvery = 6;
constexpr int kTalkEndMusic = 9;
constexpr int kColumnEntries = 10;
constexpr float kEntryStep = 33.0f;

constexpr uint16_t kBackdropPriority = 42767;
constexpr uint16_t kPagePriority = 42567;
constexpr uint16_t kPiecePriority = 33267;
constexpr uint16_t kZoomPriority = 33262;

// A held state, used for the zoom scroll and the music repeat; single presses go through TitleHit.
bool Down(int button) { return g_ButtonHold[button] > 0; }

// Wraps by one step: anything above max becomes 0 and anything below 0 becomes max, e.g. Wrap(17,
// 16) is 0 and Wrap(-1, 16) is 16.
int Wrap(int value, int max) { return value > max ? 0 : value < 0 ? max : value; }

// UpdateExtras raises the counter before the handler runs, so the new page counts 1 on its next
// frame and ignores input; it counts 2 on the frame after, and from then on it takes input.
void EnterState(int state) {
    g_Extras.m_State = state;
    g_Extras.m_FrameCounter = 0;
}

void UpdateMenu() {
    auto& e = g_Extras;
    if (e.m_FrameCounter < kInputFrom) return;
    if (TitleHit(BTN_RIGHT) || TitleHit(BTN_LEFT)) {
        // m_MenuMax is 1, so either direction flips the cursor between gallery (0) and music room
        // (1).
        e.m_MenuCursor = Wrap(e.m_MenuCursor + (TitleHit(BTN_RIGHT) ? 1 : -1), e.m_MenuMax);
        PlayMenuSound(g_Se_menuopen);
    }
    // Down opens the page just as Decide does. Any cursor other than 1 opens the gallery, with its
    // zoom faded out.
    if (TitleHit(BTN_DECIDE) || TitleHit(BTN_DOWN)) {
        if (e.m_MenuCursor == 1) {
            EnterState(EXTRAS_MUSIC_ROOM);
        } else {
            e.m_ZoomAlpha = 0;
            EnterState(EXTRAS_GALLERY);
        }
        PlayMenuSound(g_Se_titledecide);
    } else if (TitleHit(BTN_CANCEL)) {
        g_TitleScreen.m_State = TITLE_MENU;
        g_TitleScreen.m_FrameCounter = 0;
        PlayMenuSound(g_Se_menucancel);
    }
}

// A new picture: the zoom fades in again from nothing and the scroll starts at the top.
void GalleryMoved() {
    g_Extras.m_ZoomAlpha = 0;
    PlayMenuSound(g_Se_titlefocus);
}

void UpdateGallery() {
    auto& e = g_Extras;
    // Set every frame, so the range is pictures 0-16 whatever the field held before.
    e.m_GalleryMax = GALLERY_PICTURES - 1;
    if (!e.m_Zoomed) {
        if (TitleHit(BTN_DOWN)) {
            e.m_GalleryIndex += kGalleryRow;
            // Past the end Down goes to 0 rather than staying in its column: 8 + 9 = 17 gives 0,
            // while 7 gives 16.
            if (e.m_GalleryIndex > e.m_GalleryMax) e.m_GalleryIndex = 0;
            GalleryMoved();
        } else if (TitleHit(BTN_UP)) {
            // The first row leads back to the menu rather than round to the last.
            if (e.m_GalleryIndex - kGalleryRow < 0) {
                EnterState(EXTRAS_MENU);
            } else {
                e.m_GalleryIndex -= kGalleryRow;
            }
            GalleryMoved();
        }
    } else if (Down(BTN_DOWN) || Down(BTN_UP)) {
        e.m_ZoomScroll += Down(BTN_DOWN) ? kScrollStep : -kScrollStep;
        e.m_ZoomScroll = std::clamp(e.m_ZoomScroll, kScrollMin, 0.0f);
    }
    // Left and Right work even while zoomed: they change the zoomed picture and put its scroll
    // back to 0.
    if (TitleHit(BTN_RIGHT) || TitleHit(BTN_LEFT)) {
        e.m_GalleryIndex = Wrap(e.m_GalleryIndex + (TitleHit(BTN_RIGHT) ? 1 : -1), e.m_GalleryMax);
        e.m_ZoomScroll = 0.0f;
        GalleryMoved();
    }
    // The state test skips Decide and Cancel on the frame that Up has just left for the menu.
    if (e.m_State == EXTRAS_GALLERY && e.m_FrameCounter >= kInputFrom) {
        if (TitleHit(BTN_DECIDE)) {
            e.m_Zoomed = 1;
        } else if (TitleHit(BTN_CANCEL)) {
            if (e.m_Zoomed) {
                e.m_Zoomed = 0;
            } else {
                EnterState(EXTRAS_MENU);
            }
        }
    }
    // Runs every frame, so a Cancel while zoomed fades the picture out over several frames.
    e.m_ZoomAlpha = std::clamp(e.m_ZoomAlpha + (e.m_Zoomed ? kZoomAlphaStep : -kZoomAlphaStep), 0, 255);
}

void UpdateMusicRoom() {
    auto& e = g_Extras;
    int& index = e.m_MusicIndex;
    if (TitleHit(BTN_DOWN)) {
        ++index;
        PlayMenuSound(g_Se_titlefocus);
    }
    if (TitleHit(BTN_UP)) {
        --index;
        PlayMenuSound(g_Se_titlefocus);
    }
    // A jump of a column: only these reach the last entry, which repeats the one before it.
    if (TitleHit(BTN_LEFT)) {
        index -= kMusicJump;
        // From the first column Left lands in the last: 3 - 10 + 40 = 33. From 6 the sum is 36,
        // above the cap of 34, so the cursor stops on entry 35.
        if (index < 0) index += 4 * kMusicJump;
        if (index > e.m_MusicMax) index = kMusicLast;
    } else if (TitleHit(BTN_RIGHT)) {
        index += kMusicJump;
        // From the last column Right wraps to the first, so 31 + 10 = 41 becomes 1. From 25-30 the
        // result is above 34 and becomes 35, e.g. 30 + 10 = 40.
        if (index > 4 * kMusicJump) {
            index -= 4 * kMusicJump;
        } else if (index > e.m_MusicMax) {
            index = kMusicLast;
        }
    }
    const int held = Down(BTN_DOWN) ? 1 : Down(BTN_UP) ? -1 : 0;
    if (held != 0) {
        ++e.m_RepeatCounter;
        // The counter counts held frames, and Down wins when both buttons are held.
        if (e.m_RepeatCounter > kRepeatAfter && e.m_RepeatCounter % kRepeatEvery == 0) {
            index += held;
            PlayMenuSound(g_Se_menuopen);
        }
        // Wrap runs on every held frame, so Up on 0 goes to 34 and Down on 34 goes to 0.
        index = Wrap(index, e.m_MusicMax);
    } else {
        e.m_RepeatCounter = 0;
    }
    if (e.m_FrameCounter < kInputFrom) return;
    if (TitleHit(BTN_DECIDE)) {
        // Clamped before the table is read.
        const stMusicRoomEntry& m = MUSIC_ROOM[std::clamp(index, 0, MUSIC_ROOM_ENTRIES - 1)];
        g_BgmManager.Play(m.m_MusicId);
        if (m.m_Layer >= 0) g_BgmManager.SelectLayer(m.m_Layer);
    } else if (TitleHit(BTN_CANCEL)) {
        EnterState(EXTRAS_MENU);
        PlayMenuSound(g_Se_menucancel);
    }
}

// No code enters the talk scene; it runs a scene to its end and returns to the gallery.
void UpdateTalk() {
    ADVManager* adv = GetADVManager();
    adv->Update();
    if (!adv->IsFinished()) return;
    // The scene is ended before the page changes back, then the track is restarted and the wipe
    // set.
    adv->EndScene();
    EnterState(EXTRAS_GALLERY);
    g_BgmManager.Play(kTalkEndMusic);
    g_WipeManager.WipeSet(0);
}

// Moves by step without passing the target: (0.95, 1.0, 0.05) gives 1.0, and (1.0, 0.6, 0.1) gives
// 0.9.
float StepTowards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// The extras sheets are drawn in their own colours, which their blend kind gives at 64 per
// channel. Mended: drawn in white they came out four times too bright. The backdrop and the
// zoomed pictures are whole images of the plain blend kind, drawn in white.
stColor Plain(int alpha) { return stColor(alpha, 64, 64, 64); }

void DrawMenuPieces() {
    const auto& e = g_Extras;
    for (int page = 0; page <= e.m_MenuMax; ++page) {
        // The selected page's piece is at full alpha and the other at 125; neither goes above the
        // screen's fade.
        const int alpha = std::min(e.m_FadeAlpha, page == e.m_MenuCursor ? 255 : 125);
        DrawSpriteSlot(SPR_EXTRA_4, page, 340.0f + 483.0f * page, 16.0f, kPiecePriority, 1.0f, 1.0f, Plain(alpha), 0);
    }
    // The spinning marker dims to 64 while a page has the input.
    const int alpha = std::min(e.m_FadeAlpha, e.m_State == EXTRAS_MENU ? 255 : 64);
    DrawSpriteSlotEx(SPR_EXTRA_4, 2, 310.0f + 483.0f * e.m_MenuCursor, 40.0f, kPiecePriority, e.m_SpinAngle, 0, 0.5f,
                     0.5f, 1.0f, 1.0f, Plain(alpha), 1);
}

// Cells are 110 px apart from x 130, so index 16 is column 7 of row 1, at (900, 409).
float CellX(int index) { return 130.0f + 110.0f * static_cast<float>(index % kGalleryRow); }
float CellY(int index) { return index < kGalleryRow ? 192.0f : 409.0f; }

void DrawGalleryPage() {
    const auto& e = g_Extras;
    const stColor faded = Plain(e.m_FadeAlpha);
    for (int i = 0; i < 2 * kGalleryRow; ++i)
        DrawSpriteSlot(SPR_EXTRA_6, i, CellX(i), CellY(i), kPiecePriority, 1, 1, faded, 0);
    const int index = e.m_GalleryIndex;
    // The highlight is frame index + 1 of SPR_EXTRA_5, laid over the cell.
    DrawSpriteSlot(SPR_EXTRA_5, index + 1, CellX(index), CellY(index), kPiecePriority, 1, 1, faded, 0);
    if (e.m_State == EXTRAS_GALLERY)
        DrawSpriteSlot(SPR_EXTRA_7, e.m_BlinkIndex, CellX(index) - 10.0f, CellY(index) - 8.0f, kPiecePriority, 1, 1,
                       faded, 0);
    DrawSpriteSlot(SPR_EXTRA_4, 3, 477.0f, 691.0f, kPiecePriority, 1, 1, faded, 0);
    const int slot = GalleryPictureSlot(index);
    // Pictures 15 and 16 have no slot, and nothing is drawn until the zoom alpha is above 0.
    if (slot < 0 || e.m_ZoomAlpha <= 0) return;
    // The jacket and the stand pictures are taller than the screen: the scroll moves them.
    const float y = slot >= SPR_JAKET ? e.m_ZoomScroll : 0.0f;
    DrawSpriteSlot(slot, 0, 0.0f, y, kZoomPriority, 1, 1, stColor(e.m_ZoomAlpha, 255, 255, 255), 0);
}

void DrawMusicPage() {
    auto& e = g_Extras;
    // Ten entries a column, clamped so that entry 35 counts in column 3.
    const int selected = std::clamp(e.m_MusicIndex / kColumnEntries, 0, 3);
    for (int c = 0; c < 4; ++c) {
        const bool on = c == selected;
        // The selected column grows to 1.0 at 0.05 a frame and the others shrink to 0.6 at 0.1;
        // alpha moves 10 a frame towards 255 or 125.
        e.m_ColumnScale[c] = StepTowards(e.m_ColumnScale[c], on ? 1.0f : 0.6f, on ? 0.05f : 0.1f);
        e.m_ColumnAlpha[c] = StepTowards(e.m_ColumnAlpha[c], on ? 255.0f : 125.0f, 10.0f);
        e.m_ColumnX[c] += (kColumnX[c] - e.m_ColumnX[c]) / 4.0f;
        e.m_ColumnY[c] += (kColumnY - e.m_ColumnY[c]) / 4.0f;
        const int alpha = std::min(e.m_FadeAlpha, static_cast<int>(e.m_ColumnAlpha[c]));
        DrawSpriteSlot(SPR_EXTRA_3, c + 1, e.m_ColumnX[c], e.m_ColumnY[c], kPiecePriority, e.m_ColumnScale[c],
                       e.m_ColumnScale[c], Plain(alpha), 0);
    }
    if (e.m_State != EXTRAS_MUSIC_ROOM) return;
    // The marker steps 33 px a row, scaled with its column: entry 35 is row 5 of column 3, 165 px
    // down at scale 1.0.
    const int row = std::clamp(e.m_MusicIndex - kColumnEntries * selected, 0, kColumnEntries - 1);
    const float y = e.m_ColumnY[selected] + kEntryStep * static_cast<float>(row) * e.m_ColumnScale[selected];
    DrawSpriteSlot(SPR_EXTRA_3, 0, e.m_ColumnX[selected] - 12.0f, y, kPiecePriority, 1, 1, Plain(e.m_FadeAlpha), 0);
}

}  // namespace

int GalleryPictureSlot(int index) {
    // Cut-ins for 0-8, then six sets from SPR_JAKET for 9-14; e.g. 11 gives SPR_JAKET + 2.
    if (index >= 0 && index <= 8) return SPR_CUTIN_01 + index;
    if (index >= 9 && index <= 14) return SPR_JAKET + index - 9;
    return -1;
}

void LoadExtrasImages() {
    auto& e = g_Extras;
    if (e.m_ImagesLoaded) return;
    for (const auto& load : SpriteSlotLoads()) {
        // Only rows of the load table for this loader that name an image are loaded, each into its
        // own slot.
        if (load.m_Loader != SLOT_LOADER_EXTRAS_IMAGES || !load.m_Image) continue;
        LoadSpriteSet(load.m_Image, SpriteSetAt(load.m_Slot), load.m_Smooth, load.m_BlendKind);
    }
    e.m_ImagesLoaded = 1;
}

void ReleaseExtrasImages() {
    if (!g_Extras.m_ImagesLoaded) return;
    g_Extras.m_ImagesLoaded = 0;
    // Every slot from the first cut-in to the last stand picture is released.
    for (int slot = SPR_CUTIN_01; slot <= SPR_STAND_COELA; ++slot) ReleaseSpriteSet(slot);
}

void OpenExtras() {
    LoadExtrasImages();
    auto& e = g_Extras;
    e.m_FrameCounter = 0;
    e.m_State = EXTRAS_MENU;
    e.m_MenuCursor = 0;
    e.m_GalleryIndex = 0;
    e.m_MusicIndex = 0;
    e.m_ZoomAlpha = 0;
    e.m_Zoomed = 0;
    e.m_RepeatCounter = 0;
    e.m_FadeAlpha = 0;
    // The columns start at rest at scale 0.5, so on the first music page they grow or shrink into
    // place.
    for (int i = 0; i < 4; ++i) {
        e.m_ColumnX[i] = kColumnX[i];
        e.m_ColumnY[i] = kColumnY;
        e.m_ColumnScale[i] = 0.5f;
    }
    g_TitleScreen.m_FrameCounter = 0;
    g_TitleScreen.m_State = TITLE_EXTRAS;
    PlayMenuSound(g_Se_titledecide);
}

void UpdateExtras() {
    auto& e = g_Extras;
    e.m_MenuMax = 1;
    e.m_FrameCounter = (e.m_FrameCounter + 1) % kFrameCounterWrap;
    // Three blink frames, a new one every 9 counted frames.
    if (e.m_FrameCounter % kBlinkEvery == 0) e.m_BlinkIndex = (e.m_BlinkIndex + 1) % 3;
    switch (e.m_State) {
        case EXTRAS_MENU: UpdateMenu(); break;
        case EXTRAS_MUSIC_ROOM: UpdateMusicRoom(); break;
        case EXTRAS_GALLERY: UpdateGallery(); break;
        case EXTRAS_TALK: UpdateTalk(); break;
        default: break;
    }
}

void DrawExtras() {
    auto& e = g_Extras;
    // The fade climbs 5 a frame and reaches 255 51 frames after a fade from 0; it caps the alpha
    // of every piece.
    e.m_FadeAlpha = std::min(e.m_FadeAlpha + 5, 255);
    e.m_SpinAngle = (e.m_SpinAngle + 70) & 0xFFFF;
    const stDrawRect screen(0, 0, 1280, 720);
    DrawImageSlot(SPR_COLLECTION_BG, screen, screen, kBackdropPriority, stColor(e.m_FadeAlpha, 255, 255, 255));
    DrawSpriteSlot(SPR_EXTRA_1, 0, 0.0f, 0.0f, kPagePriority, 1, 1, Plain(e.m_FadeAlpha), 0);
    DrawMenuPieces();
    // The page under the cursor is drawn in the menu state too.
    if (e.m_MenuCursor == 0) {
        DrawGalleryPage();
    } else {
        DrawMusicPage();
    }
}
