// A font loaded in the background and deleted before its load list is finished: its 32
// page sets go with it, and the list's page entries must leave them alone (run under the
// sanitizers to see a use after free).
#include <gtest/gtest.h>

#include <memory>

#include "font_fixture.h"
#include "framework/font/FontTable.h"
#include "framework/resource/AsyncLoad.h"
#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"
#include "platform/common/ImageStore.h"

using Dorvik::CFontSprite2D;
using Dorvik::Resource::AsyncLoadResourceList;

namespace font_lifetime_test {

struct FontLifetimeTest : ::testing::Test, fonttest::FontFixture {
    void SetUp() override {
        dir.WriteFile("font.nfq", fonttest::StandardFont().Pages(2).Build());
        dir.WriteFile("font_01.tga", testsupport::EncodeTga(testsupport::PatternImage(32, 8), 32, false));
    }
    void TearDown() override { g_AsyncLoaders.clear(); }
};

// Deleted with its pages still loading, or loaded and drawn from: either way polling and
// finishing the list afterwards touch nothing of the font and give every page back.
TEST_F(FontLifetimeTest, AFontDeletedBeforeItsListIsFinishedLeavesTheListSafe) {
    for (bool loadedFirst : {false, true}) {
        SCOPED_TRACE(loadedFirst ? "deleted once loaded" : "deleted while its pages load");
        EnableAsyncLoading(1);
        CreateFontTable();
        AsyncLoadResourceList list;
        g_Fonts[2] = new CFontSprite2D();
        ASSERT_TRUE(g_Fonts[2]->LoadAsync(&list, path.c_str(), u".tga"));
        for (int frame = 0; frame < 4; ++frame) StepAsyncLoaders();
        ASSERT_FALSE(g_Fonts[2]->m_Glyphs.empty()) << "built, its pages queued on the list";
        ASSERT_GE(list.Entries().size(), 3u);
        if (loadedFirst) {
            PumpMessages();
            ASSERT_TRUE(list.IsLoaded());
        }
        DeleteFont(2);
        PumpMessages();
        EXPECT_TRUE(list.IsLoaded());
        list.Finish();
        EXPECT_TRUE(g_GraphCache.m_Entries.empty());
        EXPECT_EQ(kit::LiveImageCount(), 0);
        DestroyFontTable();
    }
}

}  // namespace font_lifetime_test
