// Sprite sets that go before the load list that loads them: the list's callbacks must then
// leave the freed set alone (run under the sanitizers to see a use after free).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/draw/SpriteSet.h"
#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

using Dorvik::Resource::AsyncLoadResourceList;

namespace {

struct SpriteSetLifetimeTest : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        dir.WriteFile("a.png", testsupport::EncodePng(testsupport::PatternImage(8, 4)));
        dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(16, 16)));
        a = (dir / "a.png").u16string();
        sheet = (dir / "sheet.png").u16string();
        images[0] = sheet.c_str();
        table = {"test", frames, images};
    }

    testsupport::TempDir dir;
    std::u16string a, sheet;
    stSpriteFrame frames[2] = {{0, 0, 8, 8, 0, 0, 8, 8, 0, 0}, {8, 8, 8, 8, 0, 0, 8, 8, 0, 0}};
    const char16_t* images[1] = {};
    stSpriteSheetDef table{};
};

}  // namespace

// Deleted while loading (the sheet's frames not cut yet) or once loaded: polling and
// releasing the list touch no freed set, and the list still gives the cache its references.
TEST_F(SpriteSetLifetimeTest, ASetDeletedBeforeItsListIsPolledOrReleasedIsLeftAlone) {
    for (bool pollFirst : {false, true}) {
        SCOPED_TRACE(pollFirst ? "deleted once loaded" : "deleted while loading");
        EnableAsyncLoading(1);
        AsyncLoadResourceList list;
        auto image = std::make_unique<CSpriteSet>();
        auto sheets = std::make_unique<CSpriteSet>();
        ASSERT_TRUE(QueueSpriteSetImage(list, a, image.get(), 0, 1));
        ASSERT_TRUE(QueueSpriteSetSheets(list, table, sheets.get(), 0, 1));
        if (pollFirst) {
            PumpMessages();
            ASSERT_TRUE(list.IsLoaded());
            ASSERT_NE(sheets->m_Frames.at(1), -1);
            ReleaseSpriteSet(sheets.get());  // as an owner does before deleting a set
        }
        image.reset();
        sheets.reset();
        PumpMessages();
        EXPECT_TRUE(list.IsLoaded());
        list.Finish();
        EXPECT_TRUE(g_GraphCache.m_Entries.empty());
        EXPECT_EQ(kit::LiveImageCount(), 0);
    }
}

// A set that lives on is still released by its list, and a copy of a set does not borrow
// the original's life: the copy going leaves the original's entries working.
TEST_F(SpriteSetLifetimeTest, ALiveSetIsStillReleasedByItsListWhateverBecameOfItsCopies) {
    AsyncLoadResourceList list;
    CSpriteSet set;
    ASSERT_TRUE(QueueSpriteSetSheets(list, table, &set, 0, 1));
    { CSpriteSet copy = set; }
    PumpMessages();
    ASSERT_TRUE(list.IsLoaded());
    EXPECT_NE(set.m_Frames.at(0), -1) << "the sheet's frames were cut";
    list.Finish();
    EXPECT_TRUE(set.m_Frames.empty());
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}
