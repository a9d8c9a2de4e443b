// The extras screen entered directly: its menu, the gallery with its zoom, the music room with
// its table, jumps and repeats, the talk scene that nothing starts, and the gallery's drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "adv/ADVManager.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "frontend/Extras.h"
#include "frontend/Title.h"
#include "platform/KitImage.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSheetTables.h"
#include "TitleDriver.h"

namespace {

std::string MoveName(int from, int button) {
    static const char* const kNames[] = {"Up", "Down", "Left", "Right"};
    return kNames[button] + std::string("From") + std::to_string(from);
}

class ExtrasTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        g_Extras = stExtras{};
        Release();
        g_TitleScreen.m_State = TITLE_EXTRAS;
        g_TitleScreen.m_FrameCounter = 50;
    }
    void TearDown() override {
        for (auto& set : g_SpriteSets) set->m_Frames.clear();
        DestroySpriteSets();
    }
    static void Release() { std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0); }
    // The screen on a page that has been open long enough to take every button.
    static void On(int state) {
        g_Extras.m_State = state;
        g_Extras.m_MenuCursor = state == EXTRAS_MUSIC_ROOM ? 1 : 0;
        g_Extras.m_FrameCounter = 10;
    }
    // One update with the button's hold counter at `hold`.
    static void Frame(int button, int hold = 1) {
        Release();
        g_ButtonHold[button] = hold;
        UpdateExtras();
        Release();
    }
    static void Idle() {
        Release();
        UpdateExtras();
    }
    // The set holds the frames of its real table, so draws from it are queued.
    static void GiveFrames(int slot, const stSpriteSheetDef& table) {
        CSpriteSet& set = *g_SpriteSets[slot];
        for (int f = 0; f < table.FrameCount(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
        set.m_SheetDef = &table;
    }
    static std::vector<const stDrawRequest*> DrawsOf(int slot) {
        std::vector<const stDrawRequest*> found;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[slot].get()) found.push_back(&r);
        return found;
    }
};

// ---- Menu -----------------------------------------------------------------------------------

TEST_F(ExtrasTest, MenuWaitsTwoFramesThenMovesWrapsAndOpensPages) {
    g_Extras.m_FrameCounter = 0;
    Frame(BTN_RIGHT);  // counter 1: nothing yet
    EXPECT_EQ(g_Extras.m_MenuCursor, 0);
    Frame(BTN_RIGHT);
    EXPECT_EQ(g_Extras.m_MenuCursor, 1);
    Frame(BTN_RIGHT);
    EXPECT_EQ(g_Extras.m_MenuCursor, 0);
    Frame(BTN_LEFT);
    EXPECT_EQ(g_Extras.m_MenuCursor, 1);

    Frame(BTN_DECIDE);
    EXPECT_EQ(g_Extras.m_State, EXTRAS_MUSIC_ROOM);
    EXPECT_EQ(g_Extras.m_FrameCounter, 0);

    On(EXTRAS_MENU);
    g_Extras.m_ZoomAlpha = 99;
    Frame(BTN_DOWN);  // Down opens the page too
    EXPECT_EQ(g_Extras.m_State, EXTRAS_GALLERY);
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 0);
}

TEST_F(ExtrasTest, CancelInTheMenuReturnsToTheTitleMenu) {
    On(EXTRAS_MENU);
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_TitleScreen.m_State, TITLE_MENU);
    EXPECT_EQ(g_TitleScreen.m_FrameCounter, 0);
}

// ---- Gallery --------------------------------------------------------------------------------

struct stGalleryMove {
    int from, button, to, state;
};

class GalleryMove : public ExtrasTest, public ::testing::WithParamInterface<stGalleryMove> {};

// Down and Up go a row of nine; Up in the first row leaves for the menu instead of wrapping;
// Right and Left wrap over 0-16.
TEST_P(GalleryMove, MovesTheIndex) {
    const stGalleryMove& c = GetParam();
    On(EXTRAS_GALLERY);
    g_Extras.m_GalleryIndex = c.from;
    g_Extras.m_ZoomAlpha = 100;
    Frame(c.button);
    EXPECT_EQ(g_Extras.m_GalleryIndex, c.to);
    EXPECT_EQ(g_Extras.m_State, c.state);
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, GalleryMove,
    ::testing::Values(stGalleryMove{3, BTN_DOWN, 12, EXTRAS_GALLERY}, stGalleryMove{7, BTN_DOWN, 16, EXTRAS_GALLERY},
                      stGalleryMove{8, BTN_DOWN, 0, EXTRAS_GALLERY}, stGalleryMove{16, BTN_DOWN, 0, EXTRAS_GALLERY},
                      stGalleryMove{12, BTN_UP, 3, EXTRAS_GALLERY}, stGalleryMove{3, BTN_UP, 3, EXTRAS_MENU},
                      stGalleryMove{0, BTN_UP, 0, EXTRAS_MENU}, stGalleryMove{16, BTN_RIGHT, 0, EXTRAS_GALLERY},
                      stGalleryMove{0, BTN_LEFT, 16, EXTRAS_GALLERY}, stGalleryMove{9, BTN_LEFT, 8, EXTRAS_GALLERY}),
    [](const ::testing::TestParamInfo<stGalleryMove>& info) { return MoveName(info.param.from, info.param.button); });

TEST_F(ExtrasTest, GalleryZoomScrollsAndFades) {
    On(EXTRAS_GALLERY);
    g_Extras.m_GalleryIndex = 10;
    Frame(BTN_DECIDE);
    ASSERT_EQ(g_Extras.m_Zoomed, 1);
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 7);
    // Zoomed, Up and Down scroll while held instead of moving, within -1000..0.
    for (int hold = 1; hold <= 3; ++hold) Frame(BTN_UP, hold);
    EXPECT_EQ(g_Extras.m_ZoomScroll, -15.0f);
    EXPECT_EQ(g_Extras.m_GalleryIndex, 10);
    Frame(BTN_DOWN, 40);
    EXPECT_EQ(g_Extras.m_ZoomScroll, -10.0f);
    for (int hold = 1; hold <= 300; ++hold) Frame(BTN_UP, hold);
    EXPECT_EQ(g_Extras.m_ZoomScroll, -1000.0f);
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 255);
    // A new picture starts at the top and fades in again.
    Frame(BTN_RIGHT);
    EXPECT_EQ(g_Extras.m_GalleryIndex, 11);
    EXPECT_EQ(g_Extras.m_ZoomScroll, 0.0f);
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 7);
    Frame(BTN_DOWN, 5);
    EXPECT_EQ(g_Extras.m_ZoomScroll, 0.0f);
    // Cancel zooms out, and a second Cancel leaves for the menu.
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_Extras.m_Zoomed, 0);
    EXPECT_EQ(g_Extras.m_State, EXTRAS_GALLERY);
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 7);
    Idle();
    EXPECT_EQ(g_Extras.m_ZoomAlpha, 0);
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_Extras.m_State, EXTRAS_MENU);
    EXPECT_EQ(g_Extras.m_FrameCounter, 0);
    EXPECT_EQ(g_TitleScreen.m_State, TITLE_EXTRAS);
}

// A Decide in the first frame after entering a page is ignored.
TEST_F(ExtrasTest, DecideRightAfterEnteringAPageIsIgnored) {
    On(EXTRAS_MENU);
    Frame(BTN_DECIDE);
    ASSERT_EQ(g_Extras.m_State, EXTRAS_GALLERY);
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_Extras.m_Zoomed, 0);
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_Extras.m_Zoomed, 1);

    On(EXTRAS_MUSIC_ROOM);
    g_Extras.m_FrameCounter = 0;
    g_BgmManager.m_CurrentId = -5;
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_BgmManager.m_CurrentId, -5);
}

TEST_F(ExtrasTest, GalleryPictures) {
    const int expected[GALLERY_PICTURES] = {SPR_CUTIN_01, SPR_CUTIN_02,     SPR_CUTIN_03,    SPR_CUTIN_04,
                                            SPR_CUTIN_05, SPR_CUTIN_06,     SPR_CUTIN_07,    SPR_CUTIN_08,
                                            SPR_CUTIN_09, SPR_JAKET,        SPR_STAND_KALISO, SPR_STAND_MARIN,
                                            SPR_STAND_AQUA, SPR_STAND_LAMDAE, SPR_STAND_COELA, -1, -1};
    for (int i = 0; i < GALLERY_PICTURES; ++i) EXPECT_EQ(GalleryPictureSlot(i), expected[i]) << i;
    EXPECT_EQ(GalleryPictureSlot(-1), -1);
    EXPECT_EQ(GalleryPictureSlot(17), -1);
}

// The thumbnails of the gallery page: a cell per frame of the thumbnail sheet (15 of the 18
// cells), the selected one again from the highlight sheet, the blinking cursor only inside the
// gallery.
TEST_F(ExtrasTest, GalleryPageDrawsItsCells) {
    GiveFrames(SPR_EXTRA_4, SHEET_EXTRA_4);
    GiveFrames(SPR_EXTRA_5, SHEET_EXTRA_5);
    GiveFrames(SPR_EXTRA_6, SHEET_EXTRA_6);
    GiveFrames(SPR_EXTRA_7, SHEET_EXTRA_7);
    On(EXTRAS_GALLERY);
    g_Extras.m_GalleryIndex = 12;
    g_Extras.m_BlinkIndex = 2;
    g_Extras.m_FadeAlpha = 255;
    g_DrawQueue.clear();
    DrawExtras();
    const auto cells = DrawsOf(SPR_EXTRA_6);
    ASSERT_EQ(cells.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i]->m_Frame, i);
        EXPECT_EQ(cells[i]->m_X, 130.0f + 110.0f * (i % 9));
        EXPECT_EQ(cells[i]->m_Y, i < 9 ? 192.0f : 409.0f);
    }
    const auto highlight = DrawsOf(SPR_EXTRA_5);
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(highlight[0]->m_Frame, 13);
    EXPECT_EQ(highlight[0]->m_X, 130.0f + 110.0f * 3);
    EXPECT_EQ(highlight[0]->m_Y, 409.0f);
    const auto cursor = DrawsOf(SPR_EXTRA_7);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0]->m_Frame, 2);
    EXPECT_EQ(cursor[0]->m_X, 120.0f + 110.0f * 3);
    EXPECT_EQ(cursor[0]->m_Y, 401.0f);

    // In the menu the page shows without the cursor, and the indicator is dimmed outside it.
    On(EXTRAS_MENU);
    g_DrawQueue.clear();
    DrawExtras();
    EXPECT_TRUE(DrawsOf(SPR_EXTRA_7).empty());
    On(EXTRAS_GALLERY);
    g_DrawQueue.clear();
    DrawExtras();
    int dimmedIndicators = 0;
    for (const stDrawRequest* r : DrawsOf(SPR_EXTRA_4))
        if (r->m_Frame == 2 && stColor(r->m_Color).Alpha() == 64 && r->m_X == 310.0f) ++dimmedIndicators;
    EXPECT_EQ(dimmedIndicators, 1);
}

// The extras sheets multiply by four: every piece of either page, in the menu and inside the
// page, is drawn at 64 per channel; the backdrop and the zoomed picture, whole images of the
// plain kind, stay white. Alphas are the screen's own.
TEST_F(ExtrasTest, SheetsAreDrawnInThePlainColourAndWholeImagesInWhite) {
    const int sheets[] = {SPR_EXTRA_1, SPR_EXTRA_2, SPR_EXTRA_3, SPR_EXTRA_4, SPR_EXTRA_5, SPR_EXTRA_6, SPR_EXTRA_7};
    const stSpriteSheetDef* tables[] = {&SHEET_EXTRA_1, &SHEET_EXTRA_2, &SHEET_EXTRA_3, &SHEET_EXTRA_4,
                                        &SHEET_EXTRA_5, &SHEET_EXTRA_6, &SHEET_EXTRA_7};
    for (size_t i = 0; i < std::size(sheets); ++i) GiveFrames(sheets[i], *tables[i]);
    // Whole images: a picture of a real size, drawn whole.
    for (int slot : {int(SPR_COLLECTION_BG), int(SPR_CUTIN_01)})
        g_SpriteSets[slot]->m_Frames.push_back(cSetImage::Cached(CreateRenderTarget(16, 16, 1)));
    const struct {
        const char* what;
        int state;
        int zoomAlpha;
    } pages[] = {{"menu on the gallery", EXTRAS_MENU, 0},
                 {"gallery zoomed", EXTRAS_GALLERY, 200},
                 {"music room", EXTRAS_MUSIC_ROOM, 0}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.what);
        On(page.state);
        g_Extras.m_ZoomAlpha = page.zoomAlpha;
        g_Extras.m_FadeAlpha = 100;
        g_DrawQueue.clear();
        DrawExtras();
        int pieces = 0;
        for (int slot : sheets) {
            for (const stDrawRequest* r : DrawsOf(slot)) {
                ++pieces;
                const stColor c(r->m_Color);
                EXPECT_EQ(c.m_Argb & 0xFFFFFFu, 0x404040u) << "sheet " << slot << " frame " << r->m_Frame;
                EXPECT_LE(c.Alpha(), 105);
            }
        }
        EXPECT_GT(pieces, 3);
        const auto backdrop = DrawsOf(SPR_COLLECTION_BG);
        ASSERT_EQ(backdrop.size(), 1u);
        EXPECT_EQ(backdrop[0]->m_Color, 0x69FFFFFFu);  // the fade alpha, 100 + 5
        const auto picture = DrawsOf(SPR_CUTIN_01);
        ASSERT_EQ(picture.size(), page.zoomAlpha > 0 ? 1u : 0u);
        if (!picture.empty()) {
            EXPECT_EQ(picture[0]->m_Color, 0xC8FFFFFFu);
        }
    }
}

// ---- Music room -----------------------------------------------------------------------------

TEST_F(ExtrasTest, MusicRoomTable) {
    ASSERT_EQ(std::size(MUSIC_ROOM), 36u);
    // Entry 35 plays what entry 34 plays.
    EXPECT_EQ(MUSIC_ROOM[35].m_MusicId, MUSIC_ROOM[34].m_MusicId);
    EXPECT_EQ(MUSIC_ROOM[35].m_Layer, MUSIC_ROOM[34].m_Layer);
    struct stRow {
        int entry, music, layer;
    };
    for (const stRow& r : {stRow{0, 20, -1}, stRow{1, 8, -1}, stRow{3, 1, 1}, stRow{9, 3, -1}, stRow{18, 17, -1},
                           stRow{20, 15, 1}, stRow{23, 40, 0}, stRow{33, 23, -1}, stRow{34, 25, 0}}) {
        EXPECT_EQ(MUSIC_ROOM[r.entry].m_MusicId, r.music) << r.entry;
        EXPECT_EQ(MUSIC_ROOM[r.entry].m_Layer, r.layer) << r.entry;
    }
}

struct stMusicMove {
    int from, button, to;
};

class MusicMove : public ExtrasTest, public ::testing::WithParamInterface<stMusicMove> {};

// Up and Down step and wrap over 0-34; Left and Right jump a column of ten, and only they
// reach entry 35.
TEST_P(MusicMove, MovesTheIndex) {
    const stMusicMove& c = GetParam();
    On(EXTRAS_MUSIC_ROOM);
    g_Extras.m_MusicIndex = c.from;
    Frame(c.button);
    EXPECT_EQ(g_Extras.m_MusicIndex, c.to);
    EXPECT_EQ(g_Extras.m_State, EXTRAS_MUSIC_ROOM);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MusicMove,
    ::testing::Values(stMusicMove{3, BTN_DOWN, 4}, stMusicMove{3, BTN_UP, 2}, stMusicMove{34, BTN_DOWN, 0},
                      stMusicMove{0, BTN_UP, 34}, stMusicMove{35, BTN_DOWN, 0}, stMusicMove{35, BTN_UP, 34},
                      stMusicMove{15, BTN_LEFT, 5}, stMusicMove{3, BTN_LEFT, 33}, stMusicMove{5, BTN_LEFT, 35},
                      stMusicMove{4, BTN_LEFT, 34}, stMusicMove{35, BTN_LEFT, 25}, stMusicMove{3, BTN_RIGHT, 13},
                      stMusicMove{24, BTN_RIGHT, 34}, stMusicMove{25, BTN_RIGHT, 35}, stMusicMove{30, BTN_RIGHT, 35},
                      stMusicMove{34, BTN_RIGHT, 4}, stMusicMove{35, BTN_RIGHT, 5}),
    [](const ::testing::TestParamInfo<stMusicMove>& info) { return MoveName(info.param.from, info.param.button); });

// Held, Down moves once, then every 6 frames once its repeat count is past 15; letting go
// starts the count again.
TEST_F(ExtrasTest, HoldingDownRepeatsInTheMusicRoom) {
    On(EXTRAS_MUSIC_ROOM);
    std::vector<int> movedAt;
    for (int hold = 1; hold <= 40; ++hold) {
        const int before = g_Extras.m_MusicIndex;
        Frame(BTN_DOWN, hold);
        if (g_Extras.m_MusicIndex != before) movedAt.push_back(hold);
    }
    EXPECT_EQ(movedAt, (std::vector<int>{1, 18, 24, 30, 36}));
    EXPECT_EQ(g_Extras.m_MusicIndex, 5);
    Idle();
    EXPECT_EQ(g_Extras.m_RepeatCounter, 0);
    // Repeats wrap too: Up held from 1 runs 0, 34, ...
    g_Extras.m_MusicIndex = 1;
    for (int hold = 1; hold <= 24; ++hold) Frame(BTN_UP, hold);
    EXPECT_EQ(g_Extras.m_MusicIndex, 33);
}

// Decide plays the entry's track and, for a layered entry, selects its layer.
TEST_F(ExtrasTest, DecidePlaysTheEntrysTrack) {
    struct stCase {
        int entry, music, layer;
    };
    for (const stCase& c : {stCase{3, 1, 1}, stCase{0, 20, -7}, stCase{35, 25, 0}, stCase{13, 13, 1}}) {
        SCOPED_TRACE(c.entry);
        On(EXTRAS_MUSIC_ROOM);
        g_Extras.m_MusicIndex = c.entry;
        g_BgmManager.m_RequestedLayer = -7;
        Frame(BTN_DECIDE);
        EXPECT_EQ(g_BgmManager.m_CurrentId, c.music);
        EXPECT_EQ(g_BgmManager.m_RequestedLayer, c.layer);
    }
    On(EXTRAS_MUSIC_ROOM);
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_Extras.m_State, EXTRAS_MENU);
    EXPECT_EQ(g_Extras.m_FrameCounter, 0);
}

// ---- Talk scene -----------------------------------------------------------------------------

// A talk engine that finishes after a number of updates.
class ScriptedTalk : public ADVManager {
public:
    explicit ScriptedTalk(int updates) : m_Left(updates) {}
    void Update() override {
        ++m_Updates;
        --m_Left;
    }
    bool IsFinished() override { return m_Left <= 0; }
    void EndScene() override { ++m_Ends; }
    int m_Left;
    int m_Updates = 0;
    int m_Ends = 0;
};

TEST_F(ExtrasTest, TalkSceneRunsToItsEndThenReturnsToTheGallery) {
    ScriptedTalk talk(3);
    g_ADVManager = &talk;
    On(EXTRAS_TALK);
    g_BgmManager.m_CurrentId = -5;
    Idle();
    Idle();
    EXPECT_EQ(g_Extras.m_State, EXTRAS_TALK);
    EXPECT_EQ(talk.m_Ends, 0);
    Idle();
    g_ADVManager = nullptr;
    EXPECT_EQ(talk.m_Updates, 3);
    EXPECT_EQ(talk.m_Ends, 1);
    EXPECT_EQ(g_Extras.m_State, EXTRAS_GALLERY);
    EXPECT_EQ(g_Extras.m_FrameCounter, 0);
    EXPECT_EQ(g_BgmManager.m_CurrentId, 9);
}

}  // namespace

// ---- Through the title ----------------------------------------------------------------------

namespace {

// Title state 4 runs and draws the screen: a page opened from its menu, then back out.
TEST(ExtrasOnTheTitle, TheTitleRunsAndDrawsTheScreen) {
    testsupport::GameHarness harness;
    titletest::SkipFirstRun(harness);
    titletest::TitleDriver driver;
    int state = -1, fade = -1, title = -99;
    driver.Then([] { OpenExtras(); }, titletest::MenuReady())
        .Tap(titletest::KEY_RIGHT, [] { return g_Extras.m_FrameCounter > 3; })
        .Tap(titletest::KEY_DECIDE)
        .Then([&] {
            state = g_Extras.m_State;
            fade = g_Extras.m_FadeAlpha;
        })
        .Tap(titletest::KEY_CANCEL, [] { return g_Extras.m_FrameCounter > 3; })
        .Tap(titletest::KEY_CANCEL, [] { return g_Extras.m_FrameCounter > 3; })
        .Then([&] { title = g_TitleScreen.m_State; });
    driver.Install(harness);
    harness.Run(300);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(state, EXTRAS_MUSIC_ROOM);
    EXPECT_GT(fade, 0);
    EXPECT_EQ(title, TITLE_MENU);
}

}  // namespace
