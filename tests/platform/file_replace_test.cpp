#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/FileReplace.h"
#include "support/TempDir.h"

namespace {

// A source that hands on `pieces` one by one, then fails with `why` when it is not empty.
kit::FileBytesSource Pieces(const std::vector<std::string>& pieces, const std::string& why = std::string()) {
    return [pieces, why](const kit::FilePiecePut& put, std::string& said) {
        for (const std::string& piece : pieces)
            if (!put(piece.data(), piece.size())) return false;
        said = why;
        return why.empty();
    };
}

// Bytes that show a piece out of place: each position holds its own value.
std::string Counting(size_t size, size_t from = 0) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((from + i) * 7 % 251);
    return bytes;
}

}  // namespace

// The pieces land in order, however many; a source that fails, or a write that fails part-way
// through a later piece, leaves the old file as it was and says which, with no temporary left.
TEST(FileReplace, ThePiecesMakeTheFileOrTheOldOneStays) {
    const std::string a = Counting(100000), b = Counting(70000, 100000), c = Counting(1, 170000);
    struct stCase {
        const char* what;
        std::vector<std::string> pieces;
        std::string sourceFails;
        long long writesFailAfter;
        std::string why;  // empty: written
    };
    const stCase cases[] = {
        {"one piece", {a + b + c}, "", -1, ""},
        {"three pieces", {a, b, c}, "", -1, ""},
        {"empty pieces among them", {"", a, "", b, c}, "", -1, ""},
        {"the source fails after two", {a, b}, "reading it: Input/output error", -1, "reading it: Input/output error"},
        {"a write fails in the second piece", {a, b, c}, "", 120000, "writing: Input/output error"},
    };
    for (const stCase& test : cases) {
        SCOPED_TRACE(test.what);
        testsupport::TempDir dir;
        dir.WriteFile("save.dat", "the old file");
        const std::string path = (dir / "save.dat").string();
        kit::SetWholeFileWriteFailAfter(test.writesFailAfter);
        std::string why;
        const bool written = kit::ReplaceWholeFileFrom(path, Pieces(test.pieces, test.sourceFails), why);
        kit::SetWholeFileWriteFailAfter(-1);
        EXPECT_EQ(written, test.why.empty());
        EXPECT_EQ(why, test.why);
        EXPECT_TRUE(dir.ReadFile("save.dat") == (test.why.empty() ? a + b + c : "the old file"));
        EXPECT_FALSE(std::filesystem::exists(dir / "save.dat.tmp"));
    }
}
