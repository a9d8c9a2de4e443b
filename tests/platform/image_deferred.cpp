// Synchronous image loads answer once the file is read and checked, and decode their pixels
// later: ahead on the kit's threads, or for whatever first needs them. What a handle shows
// is the same either way; a file whose compressed data alone is damaged keeps its handle and
// shows nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace image_deferred {

class ImageDeferredDecode : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ASSERT_EQ(StartupKit(), 0);
        EnableAsyncLoading(0);
        m_Image = testsupport::PatternImage(9, 5);
        m_Dir.WriteFile("pic.png", testsupport::EncodePng(m_Image));
        m_Dir.WriteFile("pic.tga", testsupport::EncodeTga(m_Image, 32, true));
        // The zlib header's method nibble made one that does not exist: the structure passes.
        m_Dir.WriteFile("damaged.png", testsupport::DamagePngImageData(testsupport::EncodePng(m_Image), 0, 0x0F));
        // An empty image-data chunk with a wrong checksum after the compressed stream's end:
        // the check refuses it, the decoder never reads it.
        std::string trailing = testsupport::EncodePng(m_Image);
        trailing.insert(trailing.size() - 12, std::string("\0\0\0\0IDAT\0\0\0\0", 12));
        m_Dir.WriteFile("trailing.png", trailing);
    }
    void TearDown() override {
        headless::SetThreadedLoading(false);
        ShutdownKit();
        headless::Reset();
    }
    std::u16string Path(const char* name) const { return (m_Dir / name).u16string(); }

    testsupport::TempDir m_Dir;
    testsupport::stTestImage m_Image;
};

TEST_F(ImageDeferredDecode, SizeAndSubImagesComeFirstAndThePixelsAreTheFilesPixels) {
    for (const char* name : {"pic.png", "pic.tga"}) {
        SCOPED_TRACE(name);
        const int h = LoadImageFile(Path(name).c_str(), 0);
        ASSERT_NE(h, -1);
        EXPECT_EQ(IsAsyncLoadPending(h), 0);
        int w = 0, ht = 0;
        ASSERT_EQ(GetImageSize(h, &w, &ht), 0);
        EXPECT_EQ(w, 9);
        EXPECT_EQ(ht, 5);
        // A sub-image cut before anything asked for pixels shows its own rectangle of them.
        const int sub = CreateSubImage(2, 1, 3, 2, h);
        ASSERT_NE(sub, -1);
        kit::stImageView part;
        ASSERT_TRUE(kit::GetImagePixels(sub, part));
        EXPECT_EQ(part.x, 2);
        EXPECT_EQ(part.y, 1);
        EXPECT_EQ(part.pixels->rgba, m_Image.rgba);
        kit::stImageView whole;
        ASSERT_TRUE(kit::GetImagePixels(h, whole));
        EXPECT_EQ(whole.pixels, part.pixels);  // decoded once, shared
        EXPECT_EQ(DeleteImage(sub, 0), 0);
        EXPECT_EQ(DeleteImage(h, 0), 0);
    }
}

TEST_F(ImageDeferredDecode, AFileTheCheckRefusesIsDecodedAtOnceAsBefore) {
    const int h = LoadImageFile(Path("trailing.png").c_str(), 0);
    ASSERT_NE(h, -1);
    kit::stImageView view;
    ASSERT_TRUE(kit::GetImagePixels(h, view));
    EXPECT_EQ(view.pixels->rgba, m_Image.rgba);
    EXPECT_EQ(DeleteImage(h, 0), 0);
    // One that does not decode either still gives no handle.
    m_Dir.WriteFile("cut.png", testsupport::EncodePng(m_Image).substr(0, 40));
    EXPECT_EQ(LoadImageFile(Path("cut.png").c_str(), 0), -1);
}

TEST_F(ImageDeferredDecode, DamagedCompressedDataKeepsTheHandleAndShowsNothing) {
    const int errorsBefore = KitLogErrorCount();
    const int h = LoadImageFile(Path("damaged.png").c_str(), 0);
    ASSERT_NE(h, -1);
    int w = 0, ht = 0;
    ASSERT_EQ(GetImageSize(h, &w, &ht), 0);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(ht, 5);
    EXPECT_EQ(KitLogErrorCount(), errorsBefore);
    kit::stImageView view;
    EXPECT_FALSE(kit::GetImagePixels(h, view));
    EXPECT_EQ(KitLogErrorCount(), errorsBefore + 1);  // found, and said, when decoded
    EXPECT_FALSE(kit::GetImagePartPixels(h, 0, 0, 2, 2, view));
    EXPECT_EQ(KitLogErrorCount(), errorsBefore + 1);  // once
    kit::stImagePartView peek;
    EXPECT_FALSE(kit::PeekImagePart(h, 0, 0, 2, 2, peek));
    EXPECT_EQ(DeleteImage(h, 0), 0);
}

// A palette or image data the decoder refuses is refused at the load: no handle that would
// never show anything. What the decoder takes loads and shows its pixels.
TEST_F(ImageDeferredDecode, APngWhosePaletteOrImageDataTheDecoderRefusesGivesNoHandle) {
    for (const auto& c : testsupport::PngStructureCases()) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".png";
        m_Dir.WriteFile(name, c.bytes);
        const int h = LoadImageFile(Path(name.c_str()).c_str(), 0);
        if (!c.decodes) {
            EXPECT_EQ(h, -1);
            continue;
        }
        ASSERT_NE(h, -1);
        kit::stImageView view;
        EXPECT_TRUE(kit::GetImagePixels(h, view));
        EXPECT_EQ(DeleteImage(h, 0), 0);
    }
}

TEST_F(ImageDeferredDecode, ThreadsAskingTogetherGetOneDecoding) {
    headless::SetThreadedLoading(true);  // the kit's threads decode ahead as well
    for (int round = 0; round < 20; ++round) {
        const int h = LoadImageFile(Path(round % 2 ? "pic.tga" : "pic.png").c_str(), 0);
        ASSERT_NE(h, -1);
        std::vector<const kit::stImagePixels*> seen(4, nullptr);
        std::atomic<int> ready{0};
        std::vector<std::thread> askers;
        for (size_t i = 0; i < seen.size(); ++i)
            askers.emplace_back([&, i] {
                ++ready;
                while (ready < static_cast<int>(seen.size())) std::this_thread::yield();
                kit::stImageView view;
                if (kit::GetImagePixels(h, view)) seen[i] = view.pixels.get();
            });
        for (auto& t : askers) t.join();
        for (const auto* pixels : seen) {
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(pixels, seen[0]);
            EXPECT_EQ(pixels->rgba, m_Image.rgba);
        }
        EXPECT_EQ(DeleteImage(h, 0), 0);
    }
}

}  // namespace image_deferred
