// Font sheets: the .nfq table and what it rejects, page-image names, pages that fail to
// load (which fail the build), the glyph queries, and the background build by step loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font_fixture.h"
#include "framework/font/FontSheet.h"
#include "framework/resource/AsyncLoad.h"
#include "platform/Kit.h"

using Dorvik::CBaseFontSheet;
using Dorvik::CFontSprite2D;
using Dorvik::FontPageName;
using Dorvik::Resource::AsyncLoadResourceList;
using testsupport::FontBuilder;

namespace font_sheet_test {

// A page counts as live only when it has a first frame, that frame is not -1, and GetImageSize
// answers 0 for it.
bool Live(const CSpriteSet& set) {
    int w = 0, h = 0;
    return !set.m_Frames.empty() && set.m_Frames[0] != -1 && GetImageSize(set.m_Frames[0], &w, &h) == 0;
}

// Passes the string's bytes straight to CreateSheetTable; by default there is no extension and no
// list, so no page names are formed and nothing is queued.
bool Build(CBaseFontSheet& sheet, const std::u16string& path, const std::string& bytes,
           const char16_t* extension = nullptr, AsyncLoadResourceList* list = nullptr) {
    return sheet.CreateSheetTable(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  extension, list);
}

struct FontSheetTest : ::testing::Test, fonttest::FontFixture {
    // Loaders left over by one test are cleared so they are not stepped in the next.
    void TearDown() override { g_AsyncLoaders.clear(); }

    // Writes the font file and pages 0..pages-1 (each `width` wide) beside it.
    void WriteFont(const std::string& name, const FontBuilder& builder, int pages, int width = 64) {
        dir.WriteFile(name, builder.Build());
        // The stem is the name up to its last '.', e.g. "fonts.nfq" with i = 1 writes
        // "fonts_01.tga", 65 pixels wide.
        const size_t dot = name.rfind('.');
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        for (int i = 0; i < pages; ++i) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%02d.tga", i);
            // Page i is width + i wide, so a loaded page's width shows which file it came from.
            dir.WriteFile(stem + suffix, testsupport::EncodeTga(testsupport::PatternImage(width + i, 8), 32, false));
        }
    }
    std::u16string In(const std::string& name) const { return (dir / name).u16string(); }
};

TEST_F(FontSheetTest, ANewSheetIsEmpty) {
    CBaseFontSheet sheet;
    EXPECT_TRUE(sheet.m_Glyphs.empty());
    // A new sheet's glyph map starts with at least 8 buckets and a maximum load factor of 1.
    EXPECT_GE(sheet.m_Glyphs.bucket_count(), 8u);
    EXPECT_FLOAT_EQ(sheet.m_Glyphs.max_load_factor(), 1.0f);
    EXPECT_EQ(sheet.m_PageCount, 0);
    EXPECT_EQ(sheet.GetFontSize(), 0);
    EXPECT_EQ(sheet.m_GlyphCount, 0);
    for (const auto& page : sheet.m_Pages) EXPECT_TRUE(page.m_Frames.empty());
}

TEST_F(FontSheetTest, LoadReadsTheHeaderGlyphsAndPages) {
    // Cell size 30, two pages, and the header words at 6 and 8 set to values the test can
    // recognise.
    WriteFont("fonts.nfq", fonttest::StandardFont(30).Pages(2).Words(0x1234, 0xBEEF), 2);
    CFontSprite2D font;
    ASSERT_TRUE(font.Load(In("fonts.nfq").c_str(), u".tga"));
    EXPECT_EQ(font.GetFontSize(), 30);
    EXPECT_EQ(font.m_PageCount, 2);
    EXPECT_EQ(font.m_HeaderWord6, 0x1234);
    EXPECT_EQ(font.m_HeaderWord8, 0xBEEF);
    // Six records: A, B, the kana, U+1F600 and the two blanks.
    EXPECT_EQ(font.m_GlyphCount, 6);
    EXPECT_EQ(font.m_Glyphs.size(), 6u);
    for (int i = 0; i < 2; ++i) {
        const CSpriteSet& page = font.m_Pages[i];
        ASSERT_TRUE(Live(page)) << i;
        int w = 0, h = 0;
        GetImageSize(page.m_Frames[0], &w, &h);
        EXPECT_EQ(w, 64 + i) << "page " << i << " is the file of its number";
        EXPECT_EQ(page.m_Smooth, 1);
        EXPECT_EQ(page.m_BlendKind, 1);
    }
    // Pages past m_PageCount stay unloaded.
    EXPECT_TRUE(font.m_Pages[2].m_Frames.empty());

    int x = 0, width = 0, metric = 0, gw = 0, gh = 0;
    // A was built with x offset 1, width 10 and a third metric of 7, and these are what come back.
    ASSERT_TRUE(font.GetGlyphMetrics(u"A", &x, &width, &metric));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(metric, 7);
    // Null outputs are allowed; the answer is still whether the glyph exists.
    EXPECT_TRUE(font.GetGlyphMetrics(u"A", nullptr, nullptr, nullptr));
    ASSERT_TRUE(font.GetGlyphSize(u"B", &gw, &gh));
    EXPECT_EQ(gw, 8);
    EXPECT_EQ(gh, 20);
    EXPECT_FALSE(font.GetGlyphSize(u"Z", &gw, &gh));
    EXPECT_FALSE(font.GetGlyphMetrics(u"Z", &x, nullptr, nullptr));
    // A blank reports its rectangle.
    const std::u16string blank(1, fonttest::kBlank);
    ASSERT_TRUE(font.GetGlyphSize(blank.c_str(), &gw, &gh));
    EXPECT_EQ(gw, 12);
    EXPECT_EQ(gh, 5);
}

// Each is rejected before anything is stored.
TEST_F(FontSheetTest, MalformedTablesAreRejectedWithNothingChanged) {
    // Every bad case differs from this good table in one way: its length, its magic, its page
    // count or its declared glyph count.
    const std::string good = fonttest::StandardFont().Build();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than the header", good.substr(0, 13)},
        {"wrong magic", fonttest::StandardFont().Magic("NFQ1").Build()},
        {"lower-case magic", fonttest::StandardFont().Magic(std::string("nfq\0", 4)).Build()},
        {"33 pages", fonttest::StandardFont().Pages(33).Build()},
        {"255 pages", fonttest::StandardFont().Pages(255).Build()},
        {"glyph table cut short", good.substr(0, good.size() - 1)},
        {"count above the records", fonttest::StandardFont().DeclaredCount(7).Build()},
        {"huge count", fonttest::StandardFont().DeclaredCount(0x7FFFFFFF).Build()},
    };
    for (const auto& c : cases) {
        // A fresh sheet for each case, so each rejection is seen on its own.
        CBaseFontSheet sheet;
        EXPECT_FALSE(Build(sheet, path, c.bytes)) << c.what;
        EXPECT_TRUE(sheet.m_Glyphs.empty()) << c.what;
        EXPECT_EQ(sheet.GetFontSize(), 0) << c.what;
        EXPECT_EQ(sheet.m_PageCount, 0) << c.what;
    }
}

TEST_F(FontSheetTest, ThirtyTwoPagesLoadAndThirtyThreeDoNot) {
    // 32 pages, 4 to 35 pixels wide; 32 is the largest count that loads.
    WriteFont("big.nfq", fonttest::StandardFont().Pages(32), 32, 4);
    CFontSprite2D font;
    ASSERT_TRUE(font.Load(In("big.nfq").c_str(), u".tga"));
    EXPECT_EQ(font.m_PageCount, 32);
    EXPECT_TRUE(Live(font.m_Pages[31]));

    WriteFont("bigger.nfq", fonttest::StandardFont().Pages(33), 33, 4);
    CFontSprite2D more;
    EXPECT_FALSE(more.Load(In("bigger.nfq").c_str(), u".tga"));
    // The 33-page table is rejected before page 0 is loaded.
    EXPECT_FALSE(Live(more.m_Pages[0]));
}

TEST_F(FontSheetTest, GlyphCountsOfZeroOrBelowLoadWithoutGlyphs) {
    // Zero, minus one and the most negative 32-bit count all load with an empty glyph map.
    for (int32_t count : {0, -1, int32_t(0x80000000u)}) {
        WriteFont("none.nfq", FontBuilder().DeclaredCount(count), 1);
        CFontSprite2D font;
        ASSERT_TRUE(font.Load(In("none.nfq").c_str(), u".tga")) << count;
        EXPECT_TRUE(font.m_Glyphs.empty());
        EXPECT_TRUE(Live(font.m_Pages[0])) << "pages still load";
        g_DrawQueue.clear();
        // No glyphs, so drawing text queues nothing.
        font.DrawText(u"AB", 0, 0, 0, stColor());
        EXPECT_TRUE(g_DrawQueue.empty());
    }
}

TEST_F(FontSheetTest, TheFirstRecordOfACodePointCounts) {
    // A second record for 'A' with a 3x3 rectangle, then 'C'; the first A record, 10x20, is the
    // one kept.
    auto font = Make(fonttest::StandardFont().Glyph('A', 0, 40, 10, 3, 3, 2).Glyph('C', 0, 1, 1, 2, 2, 2));
    ASSERT_TRUE(font);
    int w = 0, h = 0;
    ASSERT_TRUE(font->GetGlyphSize(u"A", &w, &h));
    EXPECT_EQ(w, 10);
    // All 8 records are counted, but the map holds 7 code points because the repeated 'A' adds no
    // entry.
    EXPECT_EQ(font->m_GlyphCount, 8);
    EXPECT_EQ(font->m_Glyphs.size(), 7u);
    EXPECT_TRUE(font->GetGlyphSize(u"C", &w, &h)) << "records after a repeated one still count";
}

TEST_F(FontSheetTest, PageNamesComeFromTheStemThePageAndTheExtension) {
    struct Case {
        std::u16string path;
        int page;
        std::u16string name;
    } cases[] = {
        {u"fonts/a.b.nfq", 0, u"fonts/a.b_00.tga"},
        {u"fonts/abc", 0, u"fonts/abc_00.tga"},
        {u"font.nfq", 9, u"font_09.tga"},
        {u"font.nfq", 31, u"font_31.tga"},
        {u"data\\font.nfq", 1, u"data\\font_01.tga"},
        {u"dir.v2/font", 0, u"dir_00.tga"},  // kept: the last '.' wherever it is
    };
    // The name is the path up to its last '.', then "_" with the page in two digits, then the
    // extension; in "dir.v2/font" that dot sits in the folder name.
    for (const auto& c : cases) EXPECT_EQ(FontPageName(c.path, c.page, u".tga"), c.name);

    // Stem and name are limited to 259 characters.
    EXPECT_EQ(FontPageName(std::u16string(256, u'a'), 0, u"").size(), 259u);
    EXPECT_TRUE(FontPageName(std::u16string(260, u'a') + u".nfq", 0, u"").empty());
    // A stem of 252 plus "_00" and ".tga" makes 259; a stem of 253 would make 260 and gives an
    // empty name.
    EXPECT_EQ(FontPageName(std::u16string(252, u'a') + u".nfq", 0, u".tga").size(), 259u);
    EXPECT_TRUE(FontPageName(std::u16string(253, u'a') + u".nfq", 0, u".tga").empty());
}

TEST_F(FontSheetTest, PagesLoadBesideFontsWithDotsOrNoExtension) {
    // WriteFont does not create folders, so fonts/ is made first.
    std::filesystem::create_directories(dir / "fonts");
    WriteFont("fonts/a.b.nfq", fonttest::StandardFont(), 1);
    WriteFont("fonts/abc", fonttest::StandardFont(), 1);
    for (const char* name : {"fonts/a.b.nfq", "fonts/abc"}) {
        CFontSprite2D font;
        ASSERT_TRUE(font.Load(In(name).c_str(), u".tga")) << name;
        EXPECT_TRUE(Live(font.m_Pages[0])) << name;
    }
}

TEST_F(FontSheetTest, OverLongNamesFailBeforeAnyPageLoads) {
    const std::string bytes = fonttest::StandardFont().Build();
    CBaseFontSheet sheet;
    // The first fails on a 260-character stem, the second on a 260-character page name.
    EXPECT_FALSE(Build(sheet, std::u16string(260, u'a') + u".nfq", bytes, u".tga"));
    EXPECT_FALSE(Build(sheet, std::u16string(253, u'a') + u".nfq", bytes, u".tga"));
    EXPECT_TRUE(sheet.m_Glyphs.empty());
    // A stem of 260 fails even with no page to name; 259 passes.
    const std::string noPages = fonttest::StandardFont().Pages(0).Build();
    // A stem of 260 fails even with no pages to name, so the stem is checked apart from the page
    // count.
    EXPECT_FALSE(Build(sheet, std::u16string(260, u'a') + u".nfq", noPages, u".tga"));
    EXPECT_TRUE(sheet.m_Glyphs.empty());
    EXPECT_TRUE(Build(sheet, std::u16string(259, u'a') + u".nfq", noPages, u".tga"));
    // Cleared so the next build's result can be judged from an empty map again.
    sheet.m_Glyphs.clear();
    // Without an extension no name is formed, so the length does not matter.
    EXPECT_TRUE(Build(sheet, std::u16string(300, u'a') + u".nfq", bytes));
    EXPECT_FALSE(sheet.m_Glyphs.empty());
    EXPECT_TRUE(sheet.m_Pages[0].m_Frames.empty());
}

// A page that did not load used to leave the font loaded and drawing from a failed image.
TEST_F(FontSheetTest, AMissingPageFailsTheLoadAndGivesBackThePagesBeforeIt) {
    // The table declares three pages but only files 0 and 1 exist; the loop tries the build at
    // once and with background loading.
    WriteFont("two.nfq", fonttest::StandardFont().Pages(3), 2);  // page 2 missing
    for (int async : {0, 1}) {
        EnableAsyncLoading(async);
        CFontSprite2D font;
        EXPECT_FALSE(font.Load(In("two.nfq").c_str(), u".tga")) << async;
        EXPECT_TRUE(font.m_Glyphs.empty());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(font.m_Pages[i].m_Frames.empty()) << async << " page " << i;
        // Pages 0 and 1 had loaded, and their cache entries are released when page 2 fails.
        EXPECT_TRUE(g_GraphCache.m_Entries.empty()) << "the cache's references are given back";
    }
}

// With background loading on, an at-once build still waits for its pages.
TEST_F(FontSheetTest, AnAtOnceBuildWaitsForPagesLoadingInTheBackground) {
    WriteFont("font.nfq", fonttest::StandardFont().Pages(2), 2);
    EnableAsyncLoading(1);
    CFontSprite2D font;
    // path is the fixture's font.nfq, the file just written.
    ASSERT_TRUE(font.Load(path.c_str(), u".tga"));
    EXPECT_TRUE(Live(font.m_Pages[0]));
    EXPECT_TRUE(Live(font.m_Pages[1]));
}

TEST_F(FontSheetTest, AMissingOrEmptyFileDoesNotLoad) {
    CFontSprite2D font;
    EXPECT_FALSE(font.Load(In("missing.nfq").c_str(), u".tga"));
    // A null path fails like a missing file.
    EXPECT_FALSE(font.Load(nullptr, u".tga"));
    dir.WriteFile("empty.nfq", "");
    EXPECT_FALSE(font.Load(In("empty.nfq").c_str(), u".tga"));
}

TEST_F(FontSheetTest, DestroyingASheetGivesItsPagesBackToTheCache) {
    WriteFont("font.nfq", fonttest::StandardFont().Pages(2), 2);
    {
        CFontSprite2D a, b;
        ASSERT_TRUE(a.Load(path.c_str(), u".tga"));
        ASSERT_TRUE(b.Load(path.c_str(), u".tga"));
        // Both fonts get the same frames for a page, so the cache holds 2 entries, one per page
        // rather than one per font.
        EXPECT_EQ(a.m_Pages[1].m_Frames, b.m_Pages[1].m_Frames) << "shared through the cache";
        EXPECT_EQ(g_GraphCache.m_Entries.size(), 2u);
    }
    // Once both fonts are destroyed, no cache entry is left.
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}

// The step loader: seek, size, read, build, each after the kit is done with the handle, one
// per frame; the list counts the font loaded once the loader and its pages are.
TEST_F(FontSheetTest, TheBackgroundBuildRunsItsFourStepsOverFrames) {
    WriteFont("font.nfq", fonttest::StandardFont().Pages(2), 2);
    EnableAsyncLoading(1);
    AsyncLoadResourceList list;
    CFontSprite2D font;
    EXPECT_TRUE(font.LoadAsync(&list, path.c_str(), u".tga"));
    // Before any step the list holds only the loader's entry; no page is queued yet.
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].m_Kind, LOAD_ENTRY_LOADER);
    // The first three steps build nothing, and the list does not count as loaded.
    for (int frame = 0; frame < 3; ++frame) {
        StepAsyncLoaders();
        EXPECT_TRUE(font.m_Glyphs.empty()) << frame;
        EXPECT_FALSE(list.IsLoaded());
    }
    // The fourth step builds the 6 glyphs and the loader leaves g_AsyncLoaders.
    StepAsyncLoaders();
    EXPECT_EQ(font.m_Glyphs.size(), 6u);
    EXPECT_TRUE(g_AsyncLoaders.empty());
    // The pages, queued on the list, load in the background.
    EXPECT_FALSE(list.IsLoaded());
    PumpMessages();
    EXPECT_TRUE(list.IsLoaded());
    // Every entry, the loader and each page alike, reports 1.
    for (const auto& e : list.Entries()) EXPECT_EQ(e.m_Result, 1);
    EXPECT_TRUE(Live(font.m_Pages[0]));
    EXPECT_TRUE(Live(font.m_Pages[1]));
    g_DrawQueue.clear();
    font.DrawText(u"AB", 0, 0, 0, stColor());
    EXPECT_EQ(g_DrawQueue.size(), 2u);
    g_DrawQueue.clear();
    list.Finish();
    // Finishing the list releases the pages and empties the cache.
    EXPECT_TRUE(font.m_Pages[0].m_Frames.empty()) << "the list's release lets the pages go";
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}

// Background loading is not enabled here; the missing file still fails only the loader's entry.
TEST_F(FontSheetTest, TheBackgroundBuildOfAMissingFileFailsItsListEntry) {
    AsyncLoadResourceList list;
    CFontSprite2D font;
    EXPECT_TRUE(font.LoadAsync(&list, In("missing.nfq").c_str(), u".tga"));
    // Five steps give the loader more than its four to reach a result.
    for (int frame = 0; frame < 5; ++frame) StepAsyncLoaders();
    ASSERT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.Entries().at(0).m_Result, 0);
    EXPECT_TRUE(font.m_Glyphs.empty());
    list.Finish();
}

TEST_F(FontSheetTest, AMalformedFileBuildsNothingButItsLoaderSucceeds) {
    // Three bytes, too short to be a table.
    dir.WriteFile("bad.nfq", "NFQ");
    AsyncLoadResourceList list;
    CFontSprite2D font;
    font.LoadAsync(&list, In("bad.nfq").c_str(), u".tga");
    for (int frame = 0; frame < 4; ++frame) StepAsyncLoaders();
    ASSERT_TRUE(list.IsLoaded());
    ASSERT_EQ(list.Entries().size(), 1u);
    // The loader reports 1 because the file was read; the failed build leaves only the map empty.
    EXPECT_EQ(list.Entries()[0].m_Result, 1);
    EXPECT_TRUE(font.m_Glyphs.empty());
    list.Finish();
}

// Queued pages cannot fail the build that queues them; a page check after them on the list
// reports false and empties the font's glyphs, so the font does not pass for loaded.
TEST_F(FontSheetTest, AQueuedPageThatFailsFailsTheListAndEmptiesTheFont) {
    // Two pages declared, only page 0 written.
    WriteFont("font.nfq", fonttest::StandardFont().Pages(2), 1);  // page 1 missing
    EnableAsyncLoading(1);
    AsyncLoadResourceList list;
    CFontSprite2D font;
    font.LoadAsync(&list, path.c_str(), u".tga");
    for (int frame = 0; frame < 4; ++frame) StepAsyncLoaders();
    // The glyphs exist while the pages are still pending.
    EXPECT_FALSE(font.m_Glyphs.empty()) << "built while the pages load";
    PumpMessages();
    ASSERT_TRUE(list.IsLoaded());
    std::vector<int> results;
    for (const auto& e : list.Entries()) results.push_back(e.m_Result);
    // The loader, page 0, page 1 (failed), the page check (failed).
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 0}));
    // The failed page check empties the glyphs, so DrawText below queues nothing.
    EXPECT_TRUE(font.m_Glyphs.empty());
    g_DrawQueue.clear();
    font.DrawText(u"AB", 0, 0, 0, stColor());
    EXPECT_TRUE(g_DrawQueue.empty());
    list.Finish();
}

TEST_F(FontSheetTest, AQueuedPageThatFailsAtOnceFailsTheBuild) {
    WriteFont("font.nfq", fonttest::StandardFont().Pages(2), 1);
    // With background loading off, the queued pages load at once, so page 1's failure fails this
    // build.
    EnableAsyncLoading(0);
    AsyncLoadResourceList list;
    CBaseFontSheet sheet;
    EXPECT_FALSE(Build(sheet, path, fonttest::StandardFont().Pages(2).Build(), u".tga", &list));
    EXPECT_TRUE(sheet.m_Glyphs.empty());
    EXPECT_TRUE(sheet.m_Pages[0].m_Frames.empty());
    // Finishing the list releases page 0, leaving the cache empty.
    list.Finish();
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}

// The loader outlives what it was given: a font deleted or a list finished before the last
// step leaves that step nothing to build into.
TEST_F(FontSheetTest, TheLastStepBuildsNothingForAFontOrListThatHasGone) {
    WriteFont("font.nfq", fonttest::StandardFont(), 1);
    AsyncLoadResourceList list;
    auto font = std::make_unique<CFontSprite2D>();
    font->LoadAsync(&list, path.c_str(), u".tga");
    // One step, then the font goes; the remaining steps run the loader out without a font to build
    // into.
    StepAsyncLoaders();
    font.reset();
    for (int frame = 0; frame < 4; ++frame) StepAsyncLoaders();
    EXPECT_TRUE(g_AsyncLoaders.empty());
    // No page entries were queued, since nothing was built.
    EXPECT_EQ(list.Entries().size(), 1u);
    list.Finish();

    auto list2 = std::make_unique<AsyncLoadResourceList>();
    CFontSprite2D kept;
    kept.LoadAsync(list2.get(), path.c_str(), u".tga");
    StepAsyncLoaders();
    // The list is finished and then destroyed after one step, so the last step builds nothing into
    // kept.
    list2->Finish();
    list2.reset();
    for (int frame = 0; frame < 4; ++frame) StepAsyncLoaders();
    EXPECT_TRUE(kept.m_Glyphs.empty());
    // No page of kept reached the cache.
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}

}  // namespace font_sheet_test
