// Sprite sets that go before the load list that loads them: the list's callbacks must then
// leave the freed set alone (run under the sanitizers to see a use after free).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "framework/draw/SpriteSet.h"
#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

using Dorvik::Resource::AsyncLoadResourceList;

namespace draw_spriteset_lifetime_test {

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

// Deleted while loading (the sheet's frames not cut yet) or once loaded, without a release
// first: the set gives back what it holds as it goes, polling and releasing the list touch
// no freed set, and the list still gives the cache its references.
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

// A copy of a set would give its images back a second time, and the list's entries would
// not know it.
static_assert(!std::is_copy_constructible_v<CSpriteSet> && !std::is_copy_assignable_v<CSpriteSet>);

// A set that lives on is still released by its list.
TEST_F(SpriteSetLifetimeTest, ALiveSetIsStillReleasedByItsList) {
    AsyncLoadResourceList list;
    CSpriteSet set;
    ASSERT_TRUE(QueueSpriteSetSheets(list, table, &set, 0, 1));
    PumpMessages();
    ASSERT_TRUE(list.IsLoaded());
    EXPECT_NE(set.m_Frames.at(0), -1) << "the sheet's frames were cut";
    list.Finish();
    EXPECT_TRUE(set.m_Frames.empty());
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}

// A set loaded without a list that goes without a release gives its cache reference back,
// so the picture is freed and the next load of the path reads it afresh.
TEST_F(SpriteSetLifetimeTest, ALoadedSetGivesItsReferenceBackWhenItGoes) {
    auto image = std::make_unique<CSpriteSet>();
    ASSERT_TRUE(LoadSpriteSet(a, image.get(), 0, 1));
    ASSERT_NE(image->m_Frames.at(0), -1);
    image.reset();
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
    EXPECT_EQ(kit::LiveImageCount(), 0);
}

}  // namespace draw_spriteset_lifetime_test
