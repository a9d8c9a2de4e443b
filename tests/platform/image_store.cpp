// Image handles on the headless kit: synchronous and background loads, sub-images, deletion
// while loading, the file-access table, and the handle ranges of IsAsyncLoadPending.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>

#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/common/LoadWorkers.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace image_store {

// Widens each byte to one char16_t, so it keeps a path unchanged only when every byte is ASCII.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ImageStoreTest : public ::testing::Test {
protected:
    // Reset starts each test with no handles or queued loads, so live counts and pending states
    // belong to this test alone.
    void SetUp() override {
        headless::Reset();
        m_Image = testsupport::PatternImage(6, 4);
        m_Dir.WriteFile("pic.png", testsupport::EncodePng(m_Image));
        m_Dir.WriteFile("broken.png", "\x89PNG\r\n\x1a\n nothing");
        m_Path = U16((m_Dir / "pic.png").string());
    }

    // The pixel (x, y) of a view, as R, G, B, A.
    static std::vector<uint8_t> Pixel(const kit::stImageView& v, int x, int y) {
        // Views index the shared full image: the view's own x and y are added and the stride is
        // the whole image's width. For innerView (3, 2), pixel (1, 1) is element (3 x 6 + 4) x 4 =
        // 88.
        const uint8_t* p = v.pixels->rgba.data() + (size_t(v.y + y) * size_t(v.pixels->width) + size_t(v.x + x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    std::vector<uint8_t> Expected(int x, int y) const {
        // Stride 6 is the pattern's width set in SetUp.
        const uint8_t* p = m_Image.rgba.data() + (size_t(y) * 6 + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    testsupport::TempDir m_Dir;
    testsupport::stTestImage m_Image;
    std::u16string m_Path;
};

TEST_F(ImageStoreTest, SynchronousLoadGivesDecodedPixels) {
    int h = LoadImageFile(m_Path.c_str(), 0);
    ASSERT_NE(h, -1);
    EXPECT_EQ(kit::HandleKind(h), kit::HANDLE_KIND_IMAGE);
    EXPECT_EQ(IsAsyncLoadPending(h), 0);
    int w = 0, ht = 0;
    ASSERT_EQ(GetImageSize(h, &w, &ht), 0);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(ht, 4);
    kit::stImageView view;
    ASSERT_TRUE(kit::GetImagePixels(h, view));
    EXPECT_EQ(view.pixels->rgba, m_Image.rgba);
    EXPECT_EQ(DeleteImage(h, 0), 0);
    // A handle deleted once is gone: a second delete, a pending query and a size query all answer
    // -1.
    EXPECT_EQ(DeleteImage(h, 0), -1);
    EXPECT_EQ(IsAsyncLoadPending(h), -1);
    EXPECT_EQ(GetImageSize(h, &w, &ht), -1);
}

TEST_F(ImageStoreTest, SynchronousFailuresGiveNoHandle) {
    EXPECT_EQ(LoadImageFile((m_Dir / "missing.png").u16string().c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(U16((m_Dir / "broken.png").string()).c_str(), 0), -1);
    // A null path is refused without a handle, like a missing or undecodable file.
    EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
    EXPECT_EQ(kit::LiveImageCount(), 0);
}

TEST_F(ImageStoreTest, SubImagesShareThePixelsAndNest) {
    int h = LoadImageFile(m_Path.c_str(), 0);
    int sub = CreateSubImage(1, 1, 4, 3, h);
    ASSERT_NE(sub, -1);
    // Coordinates are relative to sub, so inner starts at (1 + 2, 1 + 1) = (3, 2) in the image.
    int inner = CreateSubImage(2, 1, 2, 2, sub);
    ASSERT_NE(inner, -1);
    kit::stImageView whole, view, innerView;
    ASSERT_TRUE(kit::GetImagePixels(h, whole));
    ASSERT_TRUE(kit::GetImagePixels(sub, view));
    ASSERT_TRUE(kit::GetImagePixels(inner, innerView));
    EXPECT_EQ(view.pixels.get(), whole.pixels.get());  // no copy
    EXPECT_EQ(std::tie(view.x, view.y, view.width, view.height), std::make_tuple(1, 1, 4, 3));
    EXPECT_EQ(std::tie(innerView.x, innerView.y, innerView.width, innerView.height), std::make_tuple(3, 2, 2, 2));
    // Inner pixel (1, 1) is image pixel (3 + 1, 2 + 1) = (4, 3).
    EXPECT_EQ(Pixel(innerView, 1, 1), Expected(4, 3));
    int w = 0, ht = 0;
    ASSERT_EQ(GetImageSize(inner, &w, &ht), 0);
    // 22 reads as width 2 and height 2.
    EXPECT_EQ(w * 10 + ht, 22);

    // Rectangles that leave their source, and empty ones, are refused.
    const int bad[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 0, 2, 2}, {0, 2, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, 0}, {2147483647, 0, 2, 2}};
    // sub is 4 x 3: x 3 with width 2 ends at 5, y 2 with height 2 ends at 4, and x 2147483647 plus
    // any width overflows int.
    for (const auto& r : bad) EXPECT_EQ(CreateSubImage(r[0], r[1], r[2], r[3], sub), -1) << r[0] << "," << r[1];
    // 12345 was never handed out.
    EXPECT_EQ(CreateSubImage(0, 0, 1, 1, 12345), -1);

    // The sub-images keep the pixels alive after their source is gone.
    EXPECT_EQ(DeleteImage(h, 0), 0);
    ASSERT_TRUE(kit::GetImagePixels(inner, innerView));
    EXPECT_EQ(Pixel(innerView, 0, 0), Expected(3, 2));
}

// A part of an image draws exactly what a sub-image of the same rectangle would, without
// making a handle: the same rectangles are refused, and the back-end records the same.
TEST_F(ImageStoreTest, APartDrawsWhatASubImageOfItWould) {
    EnableAsyncLoading(0);
    const int h = LoadImageFile(m_Path.c_str(), 0);
    const int sub = CreateSubImage(1, 1, 4, 3, h);
    // This load is started with background loading on, so it is still pending while the parts
    // below are tried.
    EnableAsyncLoading(1);
    const int loading = LoadImageFile(m_Path.c_str(), 0);
    EnableAsyncLoading(0);
    const stImagePart parts[] = {
        {h, 0, 0, 6, 4},  {h, 2, 1, 3, 2},  {sub, 2, 1, 2, 2}, {sub, 0, 0, 4, 3}, {sub, 3, 0, 2, 2},
        {sub, 0, 2, 2, 2}, {h, -1, 0, 2, 2}, {h, 0, 0, 0, 2},  {h, 0, 0, 2, -1},  {h, 2147483647, 0, 2, 2},
        {12345, 0, 0, 1, 1}, {-1, 0, 0, 1, 1}, {loading, 0, 0, 1, 1},
    };
    // Each case is drawn through a temporary sub-image, then as a part, giving four records: quad
    // and sweep by sub-image, then quad and sweep by part. Refused cases still record, so refusals
    // must record alike.
    for (const stImagePart& p : parts) {
        SCOPED_TRACE(testing::Message() << p.image << ": " << p.x << "," << p.y << " " << p.width << "x" << p.height);
        const int live = kit::LiveImageCount();
        headless::ClearDrawLog();
        const int made = CreateSubImage(p.x, p.y, p.width, p.height, p.image);
        DrawImageQuad(1, 2, 3, 4, 5, 6, 7, 8, made, 1);
        DrawImageSweep(9, 10, 75, made, 5);
        // The temporary sub-image is deleted before the part draws, so the live count can return
        // to its value from before the case.
        DeleteImage(made, 0);
        EXPECT_EQ(DrawImagePartQuad(1, 2, 3, 4, 5, 6, 7, 8, p, 1), made == -1 ? -1 : 0);
        EXPECT_EQ(DrawImagePartSweep(9, 10, 75, p, 5), made == -1 ? -1 : 0);
        EXPECT_EQ(kit::LiveImageCount(), live);
        const auto& log = headless::DrawLog();
        ASSERT_EQ(log.size(), 4u);
        for (int i = 0; i < 2; ++i) {
            const headless::stDrawRecord &bySub = log[i], &byPart = log[i + 2];
            EXPECT_EQ(bySub.kind, byPart.kind);
            EXPECT_EQ(bySub.image == -1, byPart.image == -1);
            EXPECT_EQ(std::tie(bySub.srcX, bySub.srcY, bySub.srcW, bySub.srcH, bySub.pixels),
                      std::tie(byPart.srcX, byPart.srcY, byPart.srcW, byPart.srcH, byPart.pixels));
            EXPECT_EQ(std::memcmp(bySub.corners, byPart.corners, sizeof bySub.corners), 0);
            EXPECT_EQ(std::tie(bySub.x1, bySub.y1, bySub.endPercent, bySub.startPercent),
                      std::tie(byPart.x1, byPart.y1, byPart.endPercent, byPart.startPercent));
        }
    }
    // A sweep that does not turn draws nothing, whatever it shows.
    headless::ClearDrawLog();
    // Equal start and end percentages, 5 and 5, make a sweep that does not turn.
    EXPECT_EQ(DrawImagePartSweep(0, 0, 5, {h, 0, 0, 1, 1}, 5), 0);
    EXPECT_TRUE(headless::DrawLog().empty());
}

TEST_F(ImageStoreTest, AFreedHandleNumberDoesNotComeBackAtOnce) {
    int first = LoadImageFile(m_Path.c_str(), 0);
    DeleteImage(first, 0);
    // Fifty loads and deletes never reuse the first number, and the first handle stays invalid
    // afterwards.
    for (int i = 0; i < 50; ++i) {
        int h = LoadImageFile(m_Path.c_str(), 0);
        EXPECT_NE(h, first);
        DeleteImage(h, 0);
    }
    EXPECT_EQ(GetImageSize(first, nullptr, nullptr), -1);
}

TEST_F(ImageStoreTest, BackgroundLoadIsPendingUntilTheNextFrame) {
    EnableAsyncLoading(1);
    int h = LoadImageFile(m_Path.c_str(), 0);
    // A background load hands out a handle before the file is read, so even a missing file gets
    // one.
    int missing = LoadImageFile((m_Dir / "missing.png").u16string().c_str(), 0);
    ASSERT_NE(h, -1);
    ASSERT_NE(missing, -1);  // a background load hands out its handle at once
    EXPECT_EQ(IsAsyncLoadPending(h), 1);
    EXPECT_EQ(IsAsyncLoadPending(missing), 1);
    EXPECT_EQ(GetImageSize(h, nullptr, nullptr), -1);
    EXPECT_EQ(CreateSubImage(0, 0, 1, 1, h), -1);  // its size is not known yet
    kit::stImageView view;
    EXPECT_FALSE(kit::GetImagePixels(h, view));

    ASSERT_EQ(PumpMessages(), 0);
    EXPECT_EQ(IsAsyncLoadPending(h), 0);
    // After the frame, the failed load's handle is neither pending nor sized, though deleting it
    // below still answers 0.
    EXPECT_EQ(IsAsyncLoadPending(missing), -1);
    int w = 0, ht = 0;
    EXPECT_EQ(GetImageSize(h, &w, &ht), 0);
    EXPECT_EQ(w, 6);
    EXPECT_NE(CreateSubImage(0, 0, 1, 1, h), -1);
    EXPECT_EQ(GetImageSize(missing, &w, &ht), -1);
    EXPECT_EQ(DeleteImage(missing, 0), 0);
}

TEST_F(ImageStoreTest, WaitFinishesAQueuedLoadUnlessHeld) {
    EnableAsyncLoading(1);
    int h = LoadImageFile(m_Path.c_str(), 0);
    EXPECT_EQ(WaitAsyncLoad(h, 1000), 0);
    // Waiting on a load already finished answers 0 again.
    EXPECT_EQ(WaitAsyncLoad(h, 1000), 0);

    headless::HoldLoads(true);
    int held = LoadImageFile(m_Path.c_str(), 0);
    // A held load cannot finish, so even an unbounded wait answers 1 at once. Frames do not finish
    // it either; releasing the hold does, without a further frame.
    EXPECT_EQ(WaitAsyncLoad(held, -1), 1);  // returns at once: nothing can finish it
    PumpMessages();
    PumpMessages();
    EXPECT_EQ(IsAsyncLoadPending(held), 1);
    EXPECT_EQ(headless::PendingLoadCount(), 1);
    headless::HoldLoads(false);
    EXPECT_EQ(IsAsyncLoadPending(held), 0);
    // An unknown handle answers -1 rather than waiting.
    EXPECT_EQ(WaitAsyncLoad(12345, 10), -1);
}

TEST_F(ImageStoreTest, DeletingALoadStillQueuedDropsItsResult) {
    EnableAsyncLoading(1);
    int h = LoadImageFile(m_Path.c_str(), 0);
    EXPECT_EQ(DeleteImage(h, 0), 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    PumpMessages();
    // The deleted handle stays invalid even after its queued job has run.
    EXPECT_EQ(IsAsyncLoadPending(h), -1);  // the finished job did not bring the handle back
    EXPECT_EQ(headless::PendingLoadCount(), 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    int next = LoadImageFile(m_Path.c_str(), 0);
    PumpMessages();
    // The queue still works after a dropped job: the next load finishes in one frame.
    EXPECT_EQ(IsAsyncLoadPending(next), 0);
}

TEST_F(ImageStoreTest, ShutdownDropsQueuedLoadsAndEveryHandle) {
    // Started here, unlike the other tests of this fixture, so the shutdown below has a running
    // kit to stop.
    ASSERT_EQ(StartupKit(), 0);
    int ready = LoadImageFile(m_Path.c_str(), 0);
    EnableAsyncLoading(1);
    int queued = LoadImageFile(m_Path.c_str(), 0);
    ASSERT_EQ(ShutdownKit(), 0);
    EXPECT_EQ(headless::PendingLoadCount(), 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EXPECT_EQ(IsAsyncLoadPending(ready), -1);
    EXPECT_EQ(IsAsyncLoadPending(queued), -1);
    EXPECT_EQ(DeleteImage(ready, 0), -1);
}

// A file-access table that serves one file from memory, to show the kit reads through it.
std::map<std::u16string, std::string> g_Files;
// An open in-memory file: its own copy of the bytes and a read position.
struct MemFile {
    std::string bytes;
    size_t pos = 0;
};
// Answers 0 for any path not in the map, which the kit takes as failure. A found file is a new
// copy owned by the handle until MemClose.
intptr_t MemOpen(const char16_t* path, int, int, int) {
    auto it = g_Files.find(path);
    return it == g_Files.end() ? 0 : reinterpret_cast<intptr_t>(new MemFile{it->second});
}
int MemClose(intptr_t h) {
    delete reinterpret_cast<MemFile*>(h);
    return 0;
}
// Copies what is left, up to size x count bytes, and returns whole items read; a short read at the
// end drops a partial item.
size_t MemRead(void* buffer, size_t size, size_t count, intptr_t h) {
    auto* f = reinterpret_cast<MemFile*>(h);
    size_t n = std::min(size * count, f->bytes.size() - f->pos);
    std::memcpy(buffer, f->bytes.data() + f->pos, n);
    f->pos += n;
    return n / size;
}

TEST_F(ImageStoreTest, LoadsReadThroughTheFileAccessTable) {
    g_Files[u"img\\virtual.bmp"] = testsupport::EncodeBmp(m_Image, 32);
    stKitFileAccessTable table;
    table.Open = MemOpen;
    table.Close = MemClose;
    table.Read = MemRead;
    SetFileAccessTable(&table);
    // The path goes to the table as given, backslash and all, and must match the map key exactly.
    int h = LoadImageFile(u"img\\virtual.bmp", 0);
    // Only the table is asked, so a real file it does not list fails to load.
    EXPECT_EQ(LoadImageFile(m_Path.c_str(), 0), -1);  // the disk is not asked past the table
    SetFileAccessTable(nullptr);
    ASSERT_NE(h, -1);
    kit::stImageView view;
    ASSERT_TRUE(kit::GetImagePixels(h, view));
    EXPECT_EQ(view.pixels->rgba, m_Image.rgba);
}

TEST(AsyncLoadPending, HandleRangesAndFileHandles) {
    // None of these numbers is a live handle of any kind.
    for (int h : {0, -1, -5, 12345, 0x30000001, 0x7FFFFFFF}) EXPECT_EQ(IsAsyncLoadPending(h), -1) << h;
    // The kit's file handles are read synchronously: an open one is done at once.
    testsupport::TempDir dir;
    dir.WriteFile("a.bin", "abc");
    intptr_t file = OpenKitFile((dir / "a.bin").u16string().c_str());
    ASSERT_NE(file, 0);
    EXPECT_EQ(IsAsyncLoadPending(file), 0);
    CloseKitFile(file);
    // With no file open, 0 and -1 are not file handles either.
    EXPECT_EQ(IsAsyncLoadPending(intptr_t(0)), -1);
    EXPECT_EQ(IsAsyncLoadPending(intptr_t(-1)), -1);

    // Another store's handles are answered by the query it registers.
    kit::RegisterAsyncStateQuery(kit::HANDLE_KIND_SOUND, [](int h) { return h & 1; });
    // A handle is its kind shifted by kHandleKindShift, OR its number. The registered query
    // answers h & 1, so 3 is pending and 2 is done.
    EXPECT_EQ(IsAsyncLoadPending((kit::HANDLE_KIND_SOUND << kit::kHandleKindShift) | 3), 1);
    EXPECT_EQ(IsAsyncLoadPending((kit::HANDLE_KIND_SOUND << kit::kHandleKindShift) | 2), 0);
}

}  // namespace image_store
