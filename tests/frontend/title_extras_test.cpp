// The title's extras entry (menu entry 2, which the cursor never takes), the release of the
// extras pictures at the start of play, and a frame whose clear fails.
#include <gtest/gtest.h>

#include "core/FrameLoop.h"
#include "core/SaveGlobal.h"
#include "framework/draw/SpriteSet.h"
#include "frontend/Extras.h"
#include "sprites/SpriteSetId.h"
#include "TitleDriver.h"

namespace title_extras_test {

using namespace titletest;

// Holds on the frame it is first asked, and lets the step run on the next one.
TitleDriver::Condition NextFrame() {
    return [asked = false]() mutable {
        const bool ready = asked;
        asked = true;
        return ready;
    };
}

class TitleExtras : public ::testing::Test {
protected:
    void SetUp() override { SkipFirstRun(m_Harness); }
    void Run(int frames = 500) {
        m_Driver.Install(m_Harness);
        m_Harness.Run(frames);
        EXPECT_TRUE(m_Driver.Done());
    }
    testsupport::GameHarness m_Harness;
    TitleDriver m_Driver;
};

// Entry 2 opens on the press, after frame 2, once world 6 is cleared (achievement 24).
class TitleExtrasEntry : public TitleExtras, public ::testing::WithParamInterface<bool> {};

TEST_P(TitleExtrasEntry, EntryTwoOpensTheExtrasOnceWorldSixIsCleared) {
    const bool cleared = GetParam();
    int stateAfter = -99, imagesLoaded = -1, jacketFrames = -1, frameCounter = -1, stateAfterCancel = -99;
    float column3 = -1;
    m_Driver
        .Then(
            [&] {
                g_AchievementFlags[24] = cleared ? 1 : 0;
                g_TitleScreen.m_MenuCursor = TITLE_ITEM_EXTRAS;
                g_Extras.m_GalleryIndex = 7;
            },
            MenuReady())
        .Tap(KEY_DECIDE, nullptr, PRESS)
        .Then([&] {
            stateAfter = g_TitleScreen.m_State;
            imagesLoaded = g_Extras.m_ImagesLoaded;
            jacketFrames = static_cast<int>(g_SpriteSets[SPR_JAKET]->m_Frames.size());
            frameCounter = g_TitleScreen.m_FrameCounter;
            column3 = g_Extras.m_ColumnX[3];
        });
    if (cleared) {
        m_Driver.Tap(KEY_CANCEL, [] { return g_Extras.m_FrameCounter > 3; })
            .Then([&] { stateAfterCancel = g_TitleScreen.m_State; });
    }
    Run();
    EXPECT_EQ(stateAfter, cleared ? TITLE_EXTRAS : TITLE_MENU);
    EXPECT_EQ(imagesLoaded, cleared ? 1 : 0);
    EXPECT_EQ(jacketFrames, cleared ? 1 : 0);  // loaded at once, here as the failed handle
    if (cleared) {
        EXPECT_LE(frameCounter, 2);
        EXPECT_EQ(g_Extras.m_GalleryIndex, 0);
        EXPECT_EQ(column3, 924.0f);
        EXPECT_EQ(stateAfterCancel, TITLE_MENU);
    }
}

INSTANTIATE_TEST_SUITE_P(WorldSixCleared, TitleExtrasEntry, ::testing::Bool());

TEST_F(TitleExtras, StartOfPlayReleasesTheExtrasPictures) {
    int loadedBefore = -1, loadedInPlay = -1;
    size_t framesBefore = 0, framesInPlay = 99;
    m_Driver
        .Then(
            [&] {
                LoadExtrasImages();
                loadedBefore = g_Extras.m_ImagesLoaded;
                framesBefore = g_SpriteSets[SPR_CUTIN_01]->m_Frames.size();
            },
            MenuReady())
        .Tap(KEY_DECIDE, MenuReady())
        .Tap(KEY_DECIDE, InSlotState(SLOT_PICK))
        .Then(
            [&] {
                loadedInPlay = g_Extras.m_ImagesLoaded;
                framesInPlay = 0;
                for (int slot = SPR_CUTIN_01; slot <= SPR_STAND_COELA; ++slot)
                    framesInPlay += g_SpriteSets[slot]->m_Frames.size();
            },
            [] { return g_GameMode == GAME_MODE_STAGE; });
    Run();
    EXPECT_EQ(loadedBefore, 1);
    EXPECT_EQ(framesBefore, 1u);
    EXPECT_EQ(loadedInPlay, 0);
    EXPECT_EQ(framesInPlay, 0u);
}

// A back-buffer clear that fails skips the frame's drawing: nothing drawn, nothing presented,
// the menu's drawn-frame count unchanged; the next frame draws again.
TEST_F(TitleExtras, AFailingClearSkipsTheTitleFrame) {
    int presentsBefore = -1, presentsSkipped = -1, presentsAfter = -1;
    int timerBefore = -1, timerSkipped = -1;
    size_t drawsBefore = 0, drawsSkipped = 0;
    m_Driver
        .Then(
            [&] {
                headless::FailNextClears(1);
                presentsBefore = headless::PresentCount();
                drawsBefore = headless::DrawLog().size();
                timerBefore = g_TitleScreen.m_MenuTimer;
            },
            MenuReady())
        .Then(
            [&] {
                presentsSkipped = headless::PresentCount();
                drawsSkipped = headless::DrawLog().size();
                timerSkipped = g_TitleScreen.m_MenuTimer;
            },
            NextFrame())
        .Then([&] { presentsAfter = headless::PresentCount(); }, NextFrame());
    Run(200);
    EXPECT_EQ(presentsSkipped, presentsBefore);
    EXPECT_EQ(drawsSkipped, drawsBefore);
    EXPECT_EQ(timerSkipped, timerBefore);
    EXPECT_EQ(presentsAfter, presentsBefore + 1);
}

}  // namespace title_extras_test
