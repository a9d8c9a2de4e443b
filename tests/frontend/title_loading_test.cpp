// The title's pictures after start-up: they decode in the background, and until the whole
// list has loaded the title shows no more than its loading backdrop, keeps its loaded state
// clear and leaves the volumes alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/GraphCache.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/Title.h"
#include "platform/Kit.h"
#include "sdlaudio/SoundFixture.h"
#include "sprites/SpriteSetId.h"
#include "support/GameHarness.h"
#include "support/ImageBuilder.h"

namespace {

constexpr int kBackdropSize = 2;  // the shared sheet's frame 0 is this square, stretched over the screen

class TitleLoading : public ::testing::Test {
protected:
    void SetUp() override {
        auto& folder = m_Harness.Folder();
        folder.WriteFile("data/img/spriteframes.txt", "SHEET_SYSTEM_COMMON 0 1 1 2 2 0 0 2 2 0\n");
        folder.WriteFile("data/img/system-0.png", testsupport::EncodePng(testsupport::PatternImage(4, 4, true)));
        // The title draws 1280 x 720 of its background.
        folder.WriteFile("data/img/system/title_bg.png",
                         testsupport::EncodePng(testsupport::SolidImage(1280, 720, 200, 100, 50)));
        folder.WriteFile("data/SE/titlefocus.wav", soundfixture::MakeConstantWav(8000, 800, 0.25f));
        folder.WriteFile("data/voice/kaliso/t_checkpoint.wav", soundfixture::MakeConstantWav(8000, 800, 0.25f));
    }

    testsupport::GameHarness m_Harness;
};

// What one frame of the run showed, seen from the start of the next one.
struct stFrameSeen {
    int mode = -1;
    bool loaded = false;
    std::vector<headless::stDrawRecord> quads;
};

// The pictures the frame showed: quads of an image still loading show nothing.
std::vector<headless::stDrawRecord> QuadsDrawn() {
    std::vector<headless::stDrawRecord> quads;
    for (const auto& r : headless::DrawLog())
        if (r.kind == headless::stDrawRecord::Quad && r.pixels) quads.push_back(r);
    headless::ClearDrawLog();
    return quads;
}

int FirstFrameHandle(int slot) {
    const CSpriteSet* set = SpriteSetAt(slot);
    return set && !set->m_Frames.empty() ? set->m_Frames[0] : -2;
}

bool IsBackdrop(const headless::stDrawRecord& r) {
    return r.srcW == kBackdropSize && r.srcH == kBackdropSize && r.tintR == 64 && r.tintG == 64 && r.tintB == 64;
}

bool IsTitleBackground(const headless::stDrawRecord& r) { return r.srcW == 1280 && r.srcH == 720 && r.tintR == 255; }

TEST_F(TitleLoading, PicturesDecodeInTheBackgroundAndTheTitleWaitsForThem) {
    // Nothing finishes while held: a picture decoded on the start-up's own thread would be
    // done before the first frame regardless.
    headless::HoldLoads(true);
    constexpr int kReleaseAt = 5;
    std::vector<int> entryStatesAtStart;
    int backdropFrameAtStart = -2;
    float seFactorBefore = 0, voiceFactorBefore = 0;
    std::vector<stFrameSeen> seen;
    float seFactorAfter = 0, voiceFactorAfter = 0;
    m_Harness.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 0) {
            for (const auto& entry : g_TitleScreen.m_LoadList.Entries()) entryStatesAtStart.push_back(entry.LoadState());
            backdropFrameAtStart = FirstFrameHandle(SPR_SYSTEM_COMMON);
            seFactorBefore = g_Se_titlefocus->m_VolumeFactor;
            voiceFactorBefore = g_Voice_kaliso_t_checkpoint->m_VolumeFactor;
            headless::ClearDrawLog();
            return;
        }
        seen.push_back({g_GameMode, g_TitleScreen.m_Loaded != 0, QuadsDrawn()});
        if (frame == kReleaseAt) headless::HoldLoads(false);
        if (frame == kReleaseAt + 1) {
            seFactorAfter = g_Se_titlefocus->m_VolumeFactor;
            voiceFactorAfter = g_Voice_kaliso_t_checkpoint->m_VolumeFactor;
        }
    });
    ASSERT_EQ(m_Harness.Run(kReleaseAt + 3), 0);

    // Start-up left every picture of the title's list loading.
    ASSERT_FALSE(entryStatesAtStart.empty());
    EXPECT_EQ(entryStatesAtStart, std::vector<int>(entryStatesAtStart.size(), 1));
    EXPECT_EQ(backdropFrameAtStart, -1);
    EXPECT_FLOAT_EQ(seFactorBefore, 1.0f);
    EXPECT_FLOAT_EQ(voiceFactorBefore, 1.0f);

    // seen[i] is frame i: the update prompt, then the title, held until frame kReleaseAt.
    ASSERT_EQ(seen.size(), static_cast<size_t>(kReleaseAt + 2));
    EXPECT_EQ(seen[0].mode, 0);
    for (int i = 1; i < kReleaseAt; ++i) {
        SCOPED_TRACE("title frame " + std::to_string(i));
        EXPECT_EQ(seen[i].mode, 0);
        EXPECT_FALSE(seen[i].loaded);
        EXPECT_TRUE(seen[i].quads.empty());  // no picture shown before it is ready
    }
    // Released at the start of frame kReleaseAt: the title drew while still waiting (the
    // shared sheet, ready by the time it was drawn, gives the backdrop), then polled its list.
    EXPECT_TRUE(seen[kReleaseAt].loaded);
    for (const auto& quad : seen[kReleaseAt].quads) EXPECT_TRUE(IsBackdrop(quad));
    ASSERT_EQ(seen[kReleaseAt + 1].quads.size(), 1u);
    EXPECT_TRUE(IsTitleBackground(seen[kReleaseAt + 1].quads[0]));

    EXPECT_FLOAT_EQ(seFactorAfter, 0.65f);  // the global save's defaults
    EXPECT_FLOAT_EQ(voiceFactorAfter, 0.8f);
}

TEST_F(TitleLoading, ShowsTheLoadingBackdropUntilTheLastPictureIsReady) {
    // Everything start-up queued is done, but one picture queued after them is held: the
    // list makes the earlier ones ready (the shared sheet is cut) and the title keeps
    // waiting, with its backdrop, for the last, which in the end fails (a missing file) and
    // counts as finished.
    constexpr int kReleaseAt = 5;
    std::vector<stFrameSeen> seen;
    std::vector<float> factors;
    int lateHandle = -1;
    m_Harness.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 0) return;
        seen.push_back({g_GameMode, g_TitleScreen.m_Loaded != 0, QuadsDrawn()});
        if (frame == 1) {
            const auto& entries = g_TitleScreen.m_LoadList.Entries();
            if (!entries.empty()) WaitAsyncLoad(entries.front().m_Handle, -1);  // finishes every queued load
            headless::HoldLoads(true);
            EnableAsyncLoading(1);
            lateHandle = AcquireCachedGraph(LoadGraphForCache, DeleteGraphForCache, u"img/late.png");
            g_TitleScreen.m_LoadList.AddGraph(lateHandle, nullptr, nullptr);
        }
        if (frame == kReleaseAt) {
            factors.push_back(g_Se_titlefocus->m_VolumeFactor);
            headless::HoldLoads(false);
        }
    });
    ASSERT_EQ(m_Harness.Run(kReleaseAt + 3), 0);
    ASSERT_NE(lateHandle, -1);

    ASSERT_EQ(seen.size(), static_cast<size_t>(kReleaseAt + 2));
    for (int i = 1; i < kReleaseAt; ++i) {
        SCOPED_TRACE("title frame " + std::to_string(i));
        EXPECT_FALSE(seen[i].loaded);
        ASSERT_EQ(seen[i].quads.size(), 1u);
        EXPECT_TRUE(IsBackdrop(seen[i].quads[0]));
    }
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_FLOAT_EQ(factors[0], 1.0f);  // volumes wait for the whole list too
    EXPECT_TRUE(seen[kReleaseAt].loaded);
    ASSERT_EQ(seen[kReleaseAt + 1].quads.size(), 1u);
    EXPECT_TRUE(IsTitleBackground(seen[kReleaseAt + 1].quads[0]));
}

}  // namespace
