// What the headless kit records for one mixed queue, every value of every record: image
// rectangles and sprite frames (turned, flipped, scaled, clipped, trimmed), a circle gauge,
// rectangles that leave their image, a frame on a sheet that never loaded and a set released
// after queuing, in several priorities, blend kinds, tints and filters. The expected lines
// were recorded when every draw still went through a temporary sub-image: however a draw
// reaches the kit, what it shows must not change.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteSetId.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace draw_record_test {

struct DrawRecordTest : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        dir.WriteFile("a.png", testsupport::EncodePng(testsupport::PatternImage(8, 4)));
        dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(64, 32)));
        sheetPath = (dir / "sheet.png").u16string();
        missingPath = (dir / "missing.png").u16string();
        images[0] = sheetPath.c_str();
        images[1] = missingPath.c_str();
        table = {"test", frames, images};
        LoadSpriteSet((dir / "a.png").u16string(), Set(1), 0, 1);
        LoadSpriteSet((dir / "a.png").u16string(), Set(SPR_MAIN_SET), 1, 2);
        LoadSpriteSet((dir / "a.png").u16string(), Set(4), 0, 1);
        QueueSpriteSetSheets(list, table, Set(2), 1, 6);
        QueueSpriteSetSheets(list, table, Set(3), 0, 7);
        list.IsLoaded();
    }
    void TearDown() override {
        list.Finish();
        DestroySpriteSets();
    }

    static CSpriteSet* Set(int slot) { return g_SpriteSets[slot].get(); }

    // Which picture a record shows, by name.
    std::string Picture(const void* pixels) const {
        if (!pixels) return "-";
        kit::stImageView view;
        if (kit::GetImagePixels(Set(1)->m_Frames[0], view) && view.pixels.get() == pixels) return "a";
        if (kit::GetImagePixels(Set(2)->m_Sheets[0], view) && view.pixels.get() == pixels) return "sheet";
        return "?";
    }

    std::string Line(const headless::stDrawRecord& r) const {
        char line[512];
        std::snprintf(line, sizeof line,
                      "%s c=%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g at=%d,%d pct=%.17g,%.17g img=%s src=%d,%d,%d,%d pic=%s filter=%d "
                      "depth=%.9g blend=%d/%d tint=%d,%d,%d",
                      r.kind == headless::stDrawRecord::Quad ? "quad" : r.kind == headless::stDrawRecord::Sweep ? "sweep" : "other",
                      r.corners[0], r.corners[1], r.corners[2], r.corners[3], r.corners[4], r.corners[5], r.corners[6],
                      r.corners[7], r.x1, r.y1, r.endPercent, r.startPercent, r.image == -1 ? "none" : "some", r.srcX,
                      r.srcY, r.srcW, r.srcH, Picture(r.pixels).c_str(), r.filter, r.depth, r.blendMode, r.blendParam,
                      r.tintR, r.tintG, r.tintB);
        return line;
    }

    testsupport::TempDir dir;
    std::u16string sheetPath, missingPath;
    // 0 fills its box; 1 is trimmed (a 6x4 picture at (3, 2) of a 12x10 box); 2 lies on the
    // second sheet, which does not exist; 3 reaches past the sheet's right edge.
    stSpriteFrame frames[4] = {
        {0, 0, 16, 8, 0, 0, 16, 8, 0, 0},
        {16, 0, 6, 4, 3, 2, 12, 10, 0, 0},
        {0, 0, 4, 4, 0, 0, 4, 4, 1, 0},
        {60, 0, 8, 8, 0, 0, 8, 8, 0, 0},
    };
    const char16_t* images[2] = {};
    stSpriteSheetDef table{};
    Dorvik::Resource::AsyncLoadResourceList list;
};

TEST_F(DrawRecordTest, AMixedQueueRecordsWhatItAlwaysHas) {
    DrawImage(Set(1), {0, 0, 8, 4}, {10, 20, 16, 8}, 500, 0, 0.5f, 0.5f, stColor(), 0);
    DrawImage(Set(1), {1.7f, 1.2f, 5.9f, 2.5f}, {30, 40, 11, 7}, 700, 9000, 0.5f, 0.5f, stColor(200, 10, 20, 30), 3);
    DrawImage(Set(1), {4, 0, 8, 4}, {0, 0, 8, 4}, 500, 0, 0.5f, 0.5f, stColor(), 0);  // leaves the image
    DrawSprite(Set(2), 1, 100, 50, 600, 16384, 1, 0.5f, 0.5f, 2, 3, stColor(255, 64, 64, 64), 1);
    DrawSprite(Set(3), 1, 200, 60, 600, -5000, 2, 0.5f, 0.5f, 1.5f, 0.5f, stColor(128, 100, 64, 32), 0, 0.4f,
               0.3f, 0.9f, 0.8f);
    DrawSprite(Set(2), 0, 300, 70, 65535, 0, 3, 0.5f, 0.5f, 1, 1, stColor(), 0, 0, 0, 0.5f, 1);
    DrawSprite(Set(2), 2, 10, 10, 500, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 1);  // its sheet never loaded
    DrawSprite(Set(3), 3, 10, 10, 0, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 1);    // past the sheet's edge
    DrawCircleGauge(Set(SPR_MAIN_SET), 640, 360, {2, 1, 6, 3}, stColor(90, 255, 255, 255), 75, 10);
    DrawImage(Set(4), {0, 0, 8, 4}, {5, 5, 8, 4}, 700, 0, 0.5f, 0.5f, stColor(), 0);
    DrawSprite(Set(4), 0, 1, 2, 100, 0, 1, 0.5f, 0.5f, 2, 2, stColor(), 0);  // a whole image
    ReleaseSpriteSet(4);  // after queuing: draws from no image
    headless::ClearDrawLog();
    FlushDrawQueue();

    std::vector<std::string> lines;
    for (const auto& r : headless::DrawLog()) lines.push_back(Line(r));
    const std::vector<std::string> expected = {
        "quad c=316,78,308,78,308,70,316,70 at=0,0 pct=0,0 img=some src=0,0,8,8 pic=sheet filter=1 depth=1 blend=12/255 tint=255,255,255",
        "sweep c=0,0,0,0,0,0,0,0 at=640,360 pct=75,10 img=some src=2,1,6,3 pic=a filter=1 depth=0.507621884 blend=2/90 tint=255,255,255",
        "quad c=34.0263443,47.4535484,27.9645596,40.3715248,32.2189255,36.7300453,38.2807083,43.8120689 at=0,0 pct=0,0 img=some src=1,1,5,2 pic=a filter=0 depth=0.0106813153 blend=1/200 tint=10,20,30",
        "quad c=5,5,13,5,13,9,5,9 at=0,0 pct=0,0 img=none src=0,0,0,0 pic=- filter=0 depth=0.0106813153 blend=1/255 tint=255,255,255",
        "quad c=109,56,109,44,97,44,97,56 at=0,0 pct=0,0 img=some src=16,0,6,4 pic=sheet filter=1 depth=0.00915541314 blend=12/255 tint=64,64,64",
        "quad c=202.16748,68.8691864,208.822113,65.4100418,208.130295,64.0791168,201.475647,67.5382614 at=0,0 pct=0,0 img=some src=17,1,5,3 pic=sheet filter=0 depth=0.00915541314 blend=13/128 tint=100,64,32",
        "quad c=10,20,26,20,26,28,10,28 at=0,0 pct=0,0 img=some src=0,0,8,4 pic=a filter=0 depth=0.00762951095 blend=1/255 tint=255,255,255",
        "quad c=0,0,8,0,8,4,0,4 at=0,0 pct=0,0 img=none src=0,0,0,0 pic=- filter=0 depth=0.00762951095 blend=1/255 tint=255,255,255",
        "quad c=8,8,12,8,12,12,8,12 at=0,0 pct=0,0 img=none src=0,0,0,0 pic=- filter=1 depth=0.00762951095 blend=12/255 tint=255,255,255",
        "quad c=17,2,1,2,1,10,17,10 at=0,0 pct=0,0 img=none src=0,0,0,0 pic=- filter=0 depth=0.00152590219 blend=1/255 tint=255,255,255",
        "quad c=6,6,14,6,14,14,6,14 at=0,0 pct=0,0 img=none src=0,0,0,0 pic=- filter=0 depth=0 blend=13/255 tint=255,255,255",
    };
    EXPECT_EQ(lines, expected) << [&] {
        std::string all;
        for (const auto& l : lines) all += "        \"" + l + "\",\n";
        return "recorded:\n" + all;
    }();
}

}  // namespace draw_record_test
