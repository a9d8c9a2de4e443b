// Reading whole files through the kit's file-access table within their kind's limit, and what
// image loads read: a picture file is weighed by its header alone, and one larger than any
// picture the decoders take is refused from its size, unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/KitFile.h"
#include "platform/KitImage.h"
#include "platform/KitSystem.h"
#include "platform/common/ImageDecode.h"
#include "platform/common/Utf.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace kit_file_test {

// Files served from memory: their leading bytes, then zeros up to their length, which costs no
// memory however long; the bytes handed out are counted. A file may tell its length (through
// seeking) truly, wrongly, or not at all. Past kMostServed bytes since the count was cleared,
// files answer as at their end: far more than any case reads while the limits hold, and a
// reader whose limit is undone ends at once (and its test fails) rather than reading gigabytes.
struct stVirtualFile {
    std::string m_Lead;
    int64_t m_Length = 0;
    int64_t m_ToldLength = -1;  // what seeking to the end says; -1: the length itself
};
std::map<std::u16string, stVirtualFile> g_Files;
int64_t g_BytesRead = 0;
constexpr int64_t kMostServed = int64_t(4) << 20;

struct stOpenFile {
    const stVirtualFile* m_File;
    int64_t m_Pos = 0;
};
stOpenFile& Open(intptr_t h) { return *reinterpret_cast<stOpenFile*>(h); }

stKitFileAccessTable Table(bool seekable) {
    stKitFileAccessTable t;
    t.Open = [](const char16_t* path, int, int, int) -> intptr_t {
        auto it = g_Files.find(path);
        return it == g_Files.end() ? 0 : reinterpret_cast<intptr_t>(new stOpenFile{&it->second});
    };
    t.Close = [](intptr_t h) {
        delete &Open(h);
        return 0;
    };
    t.Read = [](void* buffer, size_t size, size_t count, intptr_t h) -> size_t {
        stOpenFile& f = Open(h);
        const int64_t n = std::max<int64_t>(
            0, std::min<int64_t>({static_cast<int64_t>(size * count), f.m_File->m_Length - f.m_Pos,
                                  kMostServed - g_BytesRead}));
        auto* out = static_cast<uint8_t*>(buffer);
        for (int64_t i = 0; i < n; ++i) {
            const int64_t at = f.m_Pos + i;
            out[i] = at < static_cast<int64_t>(f.m_File->m_Lead.size()) ? f.m_File->m_Lead[at] : 0;
        }
        f.m_Pos += n;
        g_BytesRead += n;
        return static_cast<size_t>(n) / size;
    };
    if (seekable) {
        t.Tell = [](intptr_t h) { return Open(h).m_Pos; };
        t.Seek = [](intptr_t h, int64_t offset, int origin) {
            stOpenFile& f = Open(h);
            const int64_t end = f.m_File->m_ToldLength >= 0 ? f.m_File->m_ToldLength : f.m_File->m_Length;
            f.m_Pos = (origin == 2 ? end : origin == 1 ? f.m_Pos : 0) + offset;
            return 0;
        };
    }
    return t;
}

class KitFileLimit : public ::testing::Test {
protected:
    void Install(bool seekable = true) {
        m_Table = Table(seekable);
        SetFileAccessTable(&m_Table);
    }
    void TearDown() override {
        SetFileAccessTable(nullptr);
        g_Files.clear();
        g_BytesRead = 0;
    }
    stKitFileAccessTable m_Table;
};

// Within its kind's limit a file is read whole; past it nothing is kept, and it is read no
// further than one byte past the limit, or not at all when its length says so.
TEST_F(KitFileLimit, AFileIsReadNoFurtherThanItsKindsLimit) {
    const int64_t limit = kit::WholeFileLimit(eWholeFileKind::NumberTable);
    const struct {
        const char* name;
        bool seekable;
        int64_t length, told;
        bool read;
        int64_t mostRead;
    } cases[] = {
        {"within", true, limit, -1, true, limit},
        {"past, known", true, int64_t(1) << 30, -1, false, 0},
        {"a byte past, known", true, limit + 1, -1, false, 0},
        {"past, untold", false, int64_t(1) << 30, -1, false, limit + 1},
        {"within, untold", false, 300000, -1, true, 300000},
        {"past, told less", true, int64_t(1) << 30, 500, false, limit + 1},
        {"within, told less", true, 90000, 500, true, 90000},
    };
    for (bool seekable : {true, false}) {
        Install(seekable);
        for (const auto& c : cases) {
            if (c.seekable != seekable) continue;
            SCOPED_TRACE(c.name);
            g_Files[u"f"] = {"lead", c.length, c.told};
            g_BytesRead = 0;
            std::vector<uint8_t> bytes(3, 1);
            EXPECT_EQ(ReadWholeKitFile(u"f", eWholeFileKind::NumberTable, bytes), c.read);
            EXPECT_EQ(static_cast<int64_t>(bytes.size()), c.read ? c.length : 0);
            if (c.read) {
                EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "lead");
            }
            EXPECT_LE(g_BytesRead, c.mostRead);
        }
    }
}

// Files of 1.5 GB and 4 GB, whatever their kind, are refused from their size: nothing is read
// of them, and one error line names the file and its size, or the caller who asked for the
// reason says it in a line of its own.
TEST_F(KitFileLimit, LargeFilesOfEveryKindAreRefusedUnreadAndSaid) {
    Install();
    testsupport::TempDir logDir;
    SetKitLogFolder(kit::FromUtf8(logDir.Path().string()).c_str());
    EnableKitLogFile(1);
    const eWholeFileKind kinds[] = {eWholeFileKind::SpriteFrames, eWholeFileKind::Stage,
                                    eWholeFileKind::NumberTable,  eWholeFileKind::Sound,
                                    eWholeFileKind::FontTable,    eWholeFileKind::Image,
                                    eWholeFileKind::Script,       eWholeFileKind::CharaSettings,
                                    eWholeFileKind::CompressionList};
    for (const int64_t length : {int64_t(1536) << 20, int64_t(4) << 30}) {
        g_Files[u"big.dat"] = {"lead", length};
        for (const eWholeFileKind kind : kinds) {
            SCOPED_TRACE(std::to_string(length) + " bytes, kind " + std::to_string(static_cast<int>(kind)));
            g_BytesRead = 0;
            std::vector<uint8_t> bytes;
            const int errors = KitLogErrorCount();
            EXPECT_FALSE(ReadWholeKitFile(u"big.dat", kind, bytes));
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(g_BytesRead, 0);
            EXPECT_EQ(KitLogErrorCount(), errors + 1);
            std::string refusal;
            EXPECT_FALSE(ReadWholeKitFile(u"big.dat", kind, bytes, &refusal));
            EXPECT_EQ(KitLogErrorCount(), errors + 1) << "the caller says it";
            EXPECT_EQ(refusal.rfind("it holds " + std::to_string(length) + " bytes, more than the ", 0), 0u) << refusal;
            EXPECT_EQ(g_BytesRead, 0);
        }
    }
    EnableKitLogFile(0);
    const std::string log = logDir.ReadFile("Log.txt");
    EXPECT_NE(log.find("error: big.dat is not read: it holds 4294967296 bytes, more than the 4 MB a sprite frame file "
                       "may hold\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("error: big.dat is not read: it holds 1610612736 bytes, more than the 256 MB a sound may hold\n"),
              std::string::npos)
        << log;
}

// A picture is weighed from its header: a file of 1 GB whose header is a picture's answers its
// size and length after a read of its leading bytes; a load of an image file larger than any
// picture the decoders take is refused unread.
TEST_F(KitFileLimit, PicturesAreWeighedByTheirHeaderAndLongFilesRefusedUnread) {
    Install();
    const std::string png = testsupport::EncodePng(testsupport::PatternImage(30, 20));
    g_Files[u"huge.png"] = {png, int64_t(1) << 30};
    g_Files[u"past.png"] = {png, kit::kMaxImageFileBytes + 1};
    g_Files[u"plain.png"] = {png, int64_t(png.size())};
    int w = 0, h = 0;
    int64_t length = 0;
    ASSERT_EQ(PeekImageFile(u"huge.png", &w, &h, &length), 0);
    EXPECT_EQ((std::vector<int64_t>{w, h, length}), (std::vector<int64_t>{30, 20, int64_t(1) << 30}));
    EXPECT_LE(g_BytesRead, static_cast<int64_t>(kit::kImageHeaderBytes));
    EXPECT_EQ(PeekImageFile(u"none.png", &w, &h, &length), -1);
    g_BytesRead = 0;
    EXPECT_EQ(LoadImageFile(u"past.png", 0), -1);
    EXPECT_EQ(g_BytesRead, 0);
    const int image = LoadImageFile(u"plain.png", 0);
    EXPECT_NE(image, -1);
    DeleteImage(image, 0);
}

}  // namespace kit_file_test
