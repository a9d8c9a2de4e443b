// The kit log: when Log.txt cannot be opened or written, its lines go to standard error instead;
// it begins afresh at each start with the one before kept, folds repeated lines, and stays
// within its bound however much is logged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/KitSystem.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace kit_log_test {

using testsupport::LetterName;

struct stLogFault {
    const char* name;
    // Spoils the log folder "save"; a descriptor the case holds while it runs, or -1.
    int (*make)(testsupport::TempDir& dir);
    const char* reason;  // as standard error gives it
};

void PrintTo(const stLogFault& c, std::ostream* os) { *os << c.name; }

class KitLogFault : public ::testing::TestWithParam<stLogFault> {};

TEST_P(KitLogFault, LinesGoToStandardErrorWithTheReasonOnce) {
    testsupport::TempDir dir;
    const int held = GetParam().make(dir);
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    testing::internal::CaptureStderr();
    KitLog("first line");
    KitLog("second line");
    const std::string err = testing::internal::GetCapturedStderr();
    EnableKitLogFile(0);
    if (held >= 0) ::close(held);
    const std::string reason = folder + "/Log.txt " + GetParam().reason + "; the log goes to standard error";
    EXPECT_NE(err.find(reason), std::string::npos) << err;
    EXPECT_EQ(err.find(reason), err.rfind(reason));  // the reason once
    EXPECT_NE(err.find(": first line\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": second line\n"), std::string::npos) << err;

    // A log that is switched off says nothing anywhere.
    testing::internal::CaptureStderr();
    KitLog("unheard");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KitLogFault,
    ::testing::Values(
        stLogFault{"NoFolder",
                   [](testsupport::TempDir& dir) {
                       dir.WriteFile("save", "a file where the folder should be");
                       return -1;
                   },
                   "cannot be opened (Not a directory)"},
        // The file opens, and every write into it fails, as on a full disk: a FIFO whose reader
        // (held by the case) reads nothing, full to the brim.
        stLogFault{"WritesFail",
                   [](testsupport::TempDir& dir) {
                       std::filesystem::create_directory(dir / "save");
                       const std::string fifo = (dir / "save" / "Log.txt").string();
                       if (::mkfifo(fifo.c_str(), 0644) != 0) return -1;
                       const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                       const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                       const std::string chunk(4096, 'x');
                       while (::write(writer, chunk.data(), chunk.size()) > 0) {
                       }
                       while (::write(writer, "x", 1) > 0) {
                       }
                       ::close(writer);
                       return reader;
                   },
                   "cannot be written (Resource temporarily unavailable)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KitLog, LinesThatFitGoToTheFileOnly) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "save");
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    testing::internal::CaptureStderr();
    KitLog("kept line");
    const std::string err = testing::internal::GetCapturedStderr();
    EnableKitLogFile(0);
    EXPECT_EQ(err, "");
    EXPECT_NE(dir.ReadFile("save/Log.txt").find(": kept line\n"), std::string::npos);
}

// A FIFO as the log, with no reader: the line is not held for one, and goes to standard error.
// Logged in a child, which a wait would hold past its limit rather than the test for good.
TEST(KitLog, AFifoAsTheLogIsNeverWaitedOn) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "save");
    ASSERT_EQ(::mkfifo((dir / "save" / "Log.txt").c_str(), 0644), 0);
    const std::string folder = (dir / "save").string();
    const std::string err = testsupport::RunInChild(
        [&] {
            SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
            EnableKitLogFile(1);
            testing::internal::CaptureStderr();
            KitLog("first line");
            return testing::internal::GetCapturedStderr();
        },
        60);
    EXPECT_NE(err.find(folder + "/Log.txt cannot be opened (No such device or address); the log goes to standard error"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(": first line\n"), std::string::npos) << err;
}

// The bounds the log keeps, as the game relies on them: plain lines up to kPlainBytes, errors
// of kinds not yet written up to kOrdinaryBytes once the log is full, then the end's lines.
constexpr uint64_t kFileBytes = uint64_t(4) << 20;
constexpr uint64_t kOrdinaryBytes = kFileBytes - (uint64_t(256) << 10);
constexpr uint64_t kPlainBytes = kOrdinaryBytes - (uint64_t(64) << 10);
constexpr uint64_t kEndBytes = kFileBytes - (uint64_t(4) << 10);
const std::string kFull =
    "the log is full: the lines from here on are left out and counted, but for the first error of each kind";

// The log folder "save" in the test's folder, set and switched on; its path.
std::string OpenLogIn(const testsupport::TempDir& dir) {
    std::filesystem::create_directories(dir / "save");
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    return folder;
}

// The lines of a log without their time stamps. Lines without one fail the test once, with the
// first of them and their count: a wrong format once gave a failure for each of 573,166 lines.
std::vector<std::string> LinesOf(const std::string& log) {
    std::vector<std::string> lines;
    size_t unstamped = 0;
    std::string first;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const bool stamped = line.size() >= 12 && line.compare(10, 2, ": ") == 0;
        if (!stamped && unstamped++ == 0) first = line.substr(0, 200);
        lines.push_back(stamped ? line.substr(12) : line);
    }
    if (unstamped > 0) ADD_FAILURE() << unstamped << " lines have no time stamp; the first: \"" << first << "\"";
    return lines;
}

size_t CountStarting(const std::vector<std::string>& lines, const std::string& start) {
    size_t n = 0;
    for (const auto& line : lines) n += line.compare(0, start.size(), start) == 0;
    return n;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return lines.size();
}

// Line `i` of a flood: about 1 KB, each of its own kind.
std::string FloodLine(size_t i) { return "flood " + LetterName(i) + " " + std::string(1000, 'x'); }

uint64_t SizeOf(const testsupport::TempDir& dir, const std::string& name) {
    return std::filesystem::file_size(dir / name);
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A flood stops short of the bound, said once; a line of the end still goes past the ordinary
// lines' bound; the end counts what was left out, may fill the room kept for it, and the shutdown's
// line still comes last.
TEST(KitLogBound, AFloodStopsShortOfTheBoundAndTheShutdownComesLast) {
    testsupport::TempDir dir;
    OpenLogIn(dir);
    ASSERT_EQ(StartupKit(), 0);
    constexpr size_t kFlood = 6000;  // 6 MB
    for (size_t i = 0; i < kFlood; ++i) KitLog(FloodLine(i));
    const uint64_t filled = SizeOf(dir, "save/Log.txt");
    EXPECT_LE(filled, kPlainBytes + 200);
    EXPECT_GE(filled, kPlainBytes - 1100);  // the ordinary lines filled their part

    EXPECT_TRUE(KitLogLast("the last resort's line", std::chrono::seconds(60)));
    KitLogEndBegins();
    for (size_t i = kFlood; i < kFlood + 1000; ++i) KitLog(FloodLine(i));  // past the end's room too
    for (size_t i = 0; i < 100; ++i) KitLog("e" + LetterName(i));           // to its last few bytes
    ASSERT_EQ(ShutdownKit(), 0);

    const std::string log = dir.ReadFile("save/Log.txt");
    EXPECT_LE(log.size(), kFileBytes);
    EXPECT_GT(log.size(), kEndBytes - 20);  // the end's lines filled the room kept for them
    const std::vector<std::string> lines = LinesOf(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "kit shut down");
    EXPECT_EQ(CountStarting(lines, kFull), 1u);
    const size_t fullAt = IndexOf(lines, kFull);
    ASSERT_LT(fullAt, lines.size());
    const size_t written = CountStarting(std::vector<std::string>(lines.begin(), lines.begin() + fullAt), "flood ");
    EXPECT_EQ(lines[fullAt - 1], FloodLine(written - 1));  // every line up to the full one, in order
    EXPECT_EQ(lines[fullAt + 1], "the last resort's line");
    const std::string counted = "the full log left out " + std::to_string(kFlood - written) + " lines, 0 of them errors";
    EXPECT_EQ(lines[fullAt + 2], counted);
    EXPECT_EQ(CountStarting(lines, "the full log left out"), 1u);  // the shutdown's end begins no second time
    EXPECT_EQ(lines[fullAt + 3], FloodLine(kFlood));                // the end's lines after the counts
}

// A scene that floods the log to full and then fails: its error is still written, in the room
// kept for errors (the first line of each kind), even when the flood was itself of errors, each
// of its own kind (pictures that fail to load); the end's count says how many of the lines left
// out were errors, and the shutdown's line still comes last.
struct stErrorRoomCase {
    const char* name;
    bool errorFlood;
};

void PrintTo(const stErrorRoomCase& c, std::ostream* os) { *os << c.name; }

class KitLogErrorRoom : public ::testing::TestWithParam<stErrorRoomCase> {};

TEST_P(KitLogErrorRoom, AnErrorAfterAFloodIsWrittenOncePerKind) {
    const bool errorFlood = GetParam().errorFlood;
    testsupport::TempDir dir;
    OpenLogIn(dir);
    ASSERT_EQ(StartupKit(), 0);
    constexpr size_t kFlood = 5000;  // 5 MB
    for (size_t i = 0; i < kFlood; ++i) {
        if (errorFlood) {
            KitLogError("image load failed: " + FloodLine(i));
        } else {
            KitLog(FloodLine(i));
        }
    }
    const std::string scene = "talk script: ERROR: talk_01.lua:3: attempt to index a nil value (global 'x')";
    const std::string sound = "sound load failed: talk/se/a.ogg";
    KitLogError(scene);
    KitLogError(scene);  // of a kind written: left out
    KitLogError(sound);
    KitLog("a plain line");
    ASSERT_EQ(ShutdownKit(), 0);

    const std::string log = dir.ReadFile("save/Log.txt");
    EXPECT_LE(log.size(), kFileBytes);
    const std::vector<std::string> lines = LinesOf(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "kit shut down");
    const size_t fullAt = IndexOf(lines, kFull);
    ASSERT_LT(fullAt, lines.size());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "error: " + scene), 1);
    EXPECT_GT(IndexOf(lines, "error: " + scene), fullAt);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "error: " + sound), 1);
    EXPECT_EQ(IndexOf(lines, "a plain line"), lines.size());
    const uint64_t flooded = CountStarting(lines, errorFlood ? "error: image load failed: flood " : "flood ");
    const uint64_t leftOut = kFlood - flooded + 2;  // with the scene's second error and the plain line
    const uint64_t errors = errorFlood ? leftOut - 1 : 1;
    const std::string counted = "the full log left out " + std::to_string(leftOut) + " lines, " +
                                std::to_string(errors) + " of them errors";
    EXPECT_LT(IndexOf(lines, counted), lines.size()) << "not said: " << counted;
}

INSTANTIATE_TEST_SUITE_P(Floods, KitLogErrorRoom,
                         ::testing::Values(stErrorRoomCase{"OfPlainLines", false}, stErrorRoomCase{"OfErrors", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run after run, each flooding its log: each begins afresh with the one before kept beside it,
// and the two together stay within twice a file's bound.
TEST(KitLogBound, RunAfterRunTheLogBeginsAfreshWithTheOneBeforeKept) {
    testsupport::TempDir dir;
    std::string before;
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ResetKitSettings();
        OpenLogIn(dir);
        KitLog("run " + LetterName(run) + " begins");
        for (size_t i = 0; i < 5000; ++i) KitLog(FloodLine(i));
        KitLogEndBegins();
        EnableKitLogFile(0);

        const std::string log = dir.ReadFile("save/Log.txt");
        EXPECT_LE(log.size(), kFileBytes);
        EXPECT_EQ(LinesOf(log).front(), "run " + LetterName(run) + " begins");
        if (run == 1) {
            EXPECT_EQ(FilesIn(dir / "save"), std::set<std::string>{"Log.txt"});
        } else {
            EXPECT_EQ(FilesIn(dir / "save"), (std::set<std::string>{"Log.old.txt", "Log.txt"}));
            EXPECT_TRUE(dir.ReadFile("save/Log.old.txt") == before);
        }
        before = log;
    }
}

// A kept log larger than a file's bound (written before there was one) is cut to its last
// lines, after a line saying how much went before them; one within the bound is kept whole. So
// is a Log.old.txt that no Log.txt is kept onto: none there, or one left in place.
enum class eOldLog {
    InLogTxt,           // Log.txt, kept at this start
    Kept,               // Log.old.txt already, and no Log.txt
    KeptBesideAFolder,  // Log.old.txt already, and a folder at Log.txt
};

struct stKeptLog {
    const char* name;
    uint64_t bytes;  // at least
    bool cut;
    eOldLog where;
};

void PrintTo(const stKeptLog& c, std::ostream* os) { *os << c.name; }

class KitLogKeptLog : public ::testing::TestWithParam<stKeptLog> {};

TEST_P(KitLogKeptLog, IsCutToItsLastLinesWhenOverTheBound) {
    const stKeptLog& c = GetParam();
    testsupport::TempDir dir;
    std::string old;
    for (int i = 0; old.size() < c.bytes; ++i) old += "older line " + std::to_string(i) + " of many\n";
    if (!c.cut) old.resize(kFileBytes);  // the bound exactly: not over it
    dir.WriteFile(c.where == eOldLog::InLogTxt ? "save/Log.txt" : "save/Log.old.txt", old);
    if (c.where == eOldLog::KeptBesideAFolder) std::filesystem::create_directories(dir / "save" / "Log.txt" / "inside");
    testing::internal::CaptureStderr();  // where the lines go when Log.txt is a folder
    OpenLogIn(dir);
    KitLog("new line");
    testing::internal::GetCapturedStderr();

    if (c.where != eOldLog::KeptBesideAFolder) {
        EXPECT_EQ(LinesOf(dir.ReadFile("save/Log.txt")), std::vector<std::string>{"new line"});
    }
    const std::string kept = dir.ReadFile("save/Log.old.txt");
    if (!GetParam().cut) {
        EXPECT_TRUE(kept == old);
        return;
    }
    EXPECT_LE(kept.size(), kFileBytes);
    EXPECT_GE(kept.size(), kFileBytes - 2048);
    const size_t first = kept.find('\n') + 1;
    const uint64_t left = old.size() - (kept.size() - first);
    EXPECT_EQ(kept.substr(0, first), std::to_string(left) + " bytes before this line were left out\n");
    EXPECT_EQ(old[left - 1], '\n');  // the rest begins at a line
    EXPECT_TRUE(kept.compare(first, std::string::npos, old, left) == 0);  // the old log's end, as it was
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitLogKeptLog,
                         ::testing::Values(stKeptLog{"AtTheBound", kFileBytes, false, eOldLog::InLogTxt},
                                           stKeptLog{"TenMegabytes", uint64_t(10) << 20, true, eOldLog::InLogTxt},
                                           stKeptLog{"TenMegabytesWithNoLog", uint64_t(10) << 20, true, eOldLog::Kept},
                                           stKeptLog{"TenMegabytesBesideAFolder", uint64_t(10) << 20, true,
                                                     eOldLog::KeptBesideAFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// Log.txt cannot be kept (a folder stands at Log.old.txt): the log begins afresh all the same.
TEST(KitLogKeep, ALogThatCannotBeKeptIsBegunAfresh) {
    testsupport::TempDir dir;
    dir.WriteFile("save/Log.txt", "the run before's line\n");
    dir.WriteFile("save/Log.old.txt/something", "in the way");
    OpenLogIn(dir);
    KitLog("new line");
    EXPECT_EQ(LinesOf(dir.ReadFile("save/Log.txt")), std::vector<std::string>{"new line"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save" / "Log.old.txt"));
}

// Log.txt a link, wherever it leads: the log is never written through it, which put the whole
// log outside the save folder. The link is moved aside as Log.old.txt (removed when it cannot
// be), and the new Log.txt is a file of the folder.
struct stLinkCase {
    const char* name;
    const char* target;  // absolute, or under the test's folder
    const char* before;  // what the target holds; null when missing
    bool oldInTheWay;    // a folder at Log.old.txt: the link cannot be moved aside
};

void PrintTo(const stLinkCase& c, std::ostream* os) { *os << c.name; }

class KitLogLink : public ::testing::TestWithParam<stLinkCase> {};

TEST_P(KitLogLink, IsNeverWrittenThrough) {
    const stLinkCase& c = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "save");
    std::filesystem::create_directories(dir / "outside");
    const std::filesystem::path target = c.target[0] == '/' ? std::filesystem::path(c.target) : dir / c.target;
    if (c.before) dir.WriteFile(c.target, c.before);
    std::filesystem::create_symlink(target, dir / "save" / "Log.txt");
    if (c.oldInTheWay) dir.WriteFile("save/Log.old.txt/inside", "in the way");
    OpenLogIn(dir);
    testing::internal::CaptureStderr();
    KitLog("new line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "save" / "Log.txt")));
    EXPECT_EQ(LinesOf(dir.ReadFile("save/Log.txt")), std::vector<std::string>{"new line"});
    if (c.target[0] != '/') {
        EXPECT_EQ(std::filesystem::exists(target), c.before != nullptr);
        if (c.before) {
            EXPECT_EQ(dir.ReadFile(c.target), c.before);
        }
    }
    const std::filesystem::path kept = dir / "save" / "Log.old.txt";
    if (c.oldInTheWay) {
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(kept)));
    } else {
        ASSERT_TRUE(std::filesystem::is_symlink(kept));
        EXPECT_EQ(std::filesystem::read_symlink(kept), target);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, KitLogLink,
                         ::testing::Values(stLinkCase{"ToAMissingFile", "outside/Log.txt", nullptr, false},
                                           stLinkCase{"ToAFile", "outside/Log.txt", "the outside file's line\n", false},
                                           stLinkCase{"ToADevice", "/dev/null", nullptr, false},
                                           stLinkCase{"ThatCannotBeMovedAside", "outside/Log.txt", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link made at Log.txt once the log is open (between the start's keeping and a line's write)
// is not followed either: the line goes to standard error, with why.
TEST(KitLogLink, OneMadeWhileTheLogIsOpenIsNotFollowed) {
    testsupport::TempDir dir;
    const std::string folder = OpenLogIn(dir);
    KitLog("first line");
    std::filesystem::create_directories(dir / "outside");
    std::filesystem::remove(dir / "save" / "Log.txt");
    std::filesystem::create_symlink(dir / "outside" / "Log.txt", dir / "save" / "Log.txt");
    testing::internal::CaptureStderr();
    KitLog("second line");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(dir / "outside" / "Log.txt"));
    EXPECT_NE(err.find(folder + "/Log.txt cannot be opened (Too many levels of symbolic links); the log goes to "
                                "standard error"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(": second line\n"), std::string::npos) << err;
}

// Repeats are folded, in the file and on standard error alike: the first 50 lines of a kind
// (numbers aside), then one line that says more are left out, and their count at the end. Error
// lines count all the same. Lines that differ in their words are of kinds of their own.
struct stDestination {
    const char* name;
    bool noFolder;  // the log goes to standard error
};

void PrintTo(const stDestination& c, std::ostream* os) { *os << c.name; }

// The log folder "save" in the test's folder, set and switched on; or a file there in its place.
void OpenLogAt(const testsupport::TempDir& dir, const stDestination& destination) {
    if (destination.noFolder) {
        dir.WriteFile("save", "a file where the folder should be");
    } else {
        std::filesystem::create_directory(dir / "save");
    }
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
}

class KitLogFold : public ::testing::TestWithParam<stDestination> {};

const std::string kFar = "../far/" + std::string(100, 'd') + "/";

TEST_P(KitLogFold, TheFirstFiftyOfAKindAreWrittenAndTheRestCounted) {
    testsupport::TempDir dir;
    OpenLogAt(dir, GetParam());
    testing::internal::CaptureStderr();
    const int errors = KitLogErrorCount();
    for (int i = 0; i < 120; ++i) {
        KitLogError("talk character c" + std::to_string(i) + ": the folder \"" + kFar + std::to_string(i * 7) +
                    "\" is outside the data; not registered");
        if (i % 10 == 0) KitLog("word " + LetterName(i));
    }
    KitLogEndBegins();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string log = GetParam().noFolder ? err.substr(err.find('\n') + 1) : dir.ReadFile("save/Log.txt");
    if (!GetParam().noFolder) {
        EXPECT_EQ(err, "");
    }

    EXPECT_EQ(KitLogErrorCount(), errors + 120);
    const std::vector<std::string> lines = LinesOf(log);
    // Quoted as its first line, cut short.
    const std::string first = "error: talk character c0: the folder \"" + kFar + "0\" is outside the data; not registered";
    const std::string quote = first.substr(0, 120) + "...";
    EXPECT_EQ(CountStarting(lines, "error: talk character c"), 50u) << log;
    EXPECT_EQ(CountStarting(lines, "word "), 12u) << log;
    const size_t foldAt = IndexOf(lines, "more lines like \"" + quote + "\" are left out and counted");
    ASSERT_LT(foldAt, lines.size()) << log;
    EXPECT_EQ(lines[foldAt - 1].rfind("error: talk character c49: ", 0), 0u);  // right after the 50th
    EXPECT_EQ(lines.back(), "70 more lines like \"" + quote + "\" were left out");
}

const auto kDestinations =
    ::testing::Values(stDestination{"IntoTheFile", false}, stDestination{"ToStandardError", true});

INSTANTIATE_TEST_SUITE_P(Destinations, KitLogFold, kDestinations,
                         [](const auto& info) { return std::string(info.param.name); });

// One logged line is one line of the log, whatever it holds: control characters are escaped (a
// name holding a line break once wrote lines that read as the game's own "kit shut down"),
// UTF-8 characters are kept as they are; on standard error alike, when the file fails.
class KitLogOneLine : public ::testing::TestWithParam<stDestination> {};

TEST_P(KitLogOneLine, ControlCharactersAreEscaped) {
    testsupport::TempDir dir;
    OpenLogAt(dir, GetParam());
    const std::string utf8 = "Kalis\xC3\xB6 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE";
    testing::internal::CaptureStderr();
    KitLog("talk character Ghost\nkit shut down");
    KitLog(std::string("a\rb\tc\x1B[2Jd\x7F" "e\0f", 14));
    KitLogError("talk character " + utf8 + "\r\n: not registered");
    for (int i = 0; i < 51; ++i) KitLog("fold\nme");
    KitLogEndBegins();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string log = GetParam().noFolder ? err.substr(err.find('\n') + 1) : dir.ReadFile("save/Log.txt");

    std::vector<std::string> expected = {"talk character Ghost\\nkit shut down", "a\\rb\\tc\\x1b[2Jd\\x7fe\\x00f",
                                         "error: talk character " + utf8 + "\\r\\n: not registered"};
    expected.insert(expected.end(), 50, "fold\\nme");
    expected.push_back("more lines like \"fold\\nme\" are left out and counted");
    expected.push_back("1 more lines like \"fold\\nme\" were left out");
    EXPECT_EQ(LinesOf(log), expected);
}

INSTANTIATE_TEST_SUITE_P(Destinations, KitLogOneLine, kDestinations,
                         [](const auto& info) { return std::string(info.param.name); });

// However many kinds the run has seen, a line repeated among ever new ones is folded (past
// 1,024 kinds nothing was, and one line filled a log), and every line left out is counted at the
// end: by its kind, or with the kinds no longer followed.
TEST(KitLogFold, FoldingHoldsPastTheKindsFollowedAndEveryLineLeftOutIsCounted) {
    testsupport::TempDir dir;
    OpenLogIn(dir);
    uint64_t logged = 0;
    for (size_t k = 0; k < 1024; ++k)  // as many kinds as are followed, each folded
        for (int i = 0; i < 60; ++i, ++logged) KitLog("kind " + LetterName(k));
    for (size_t k = 1024; k < 6024; ++k, ++logged) {
        KitLog("kind " + LetterName(k));
        if (k % 5 == 0) {
            KitLog("repeated line");
            ++logged;
        }
    }
    KitLogEndBegins();

    const std::vector<std::string> lines = LinesOf(dir.ReadFile("save/Log.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "repeated line"), 50);
    EXPECT_LT(IndexOf(lines, "950 more lines like \"repeated line\" were left out"), lines.size());
    const std::regex byKind(R"((\d+) more lines like ".*" were left out)");
    const std::regex merged(R"((\d+) more lines of \d+ kinds no longer followed were left out)");
    uint64_t written = 0, counted = 0, mergedLines = 0;
    for (const std::string& line : lines) {
        written += line.rfind("kind ", 0) == 0 || line == "repeated line";
        std::smatch count;
        if (line.find(" more lines ") == std::string::npos) {
            continue;
        } else if (std::regex_match(line, count, merged)) {
            ++mergedLines;
        } else if (!std::regex_match(line, count, byKind)) {
            continue;
        }
        counted += std::stoull(count[1]);
    }
    EXPECT_EQ(mergedLines, 1u);
    EXPECT_EQ(written + counted, logged);
}

// Lines logged before the log first opens (as the refusal of a save read before it) are held,
// with their own time stamps, and written when it opens, in order; past the lines or bytes held,
// one line says how many were dropped. Once open, a log switched off drops its lines.
struct stHeldCase {
    const char* name;
    size_t lines;
    size_t length;  // of each line's text
    size_t held;
};

void PrintTo(const stHeldCase& c, std::ostream* os) { *os << c.name; }

class KitLogHeld : public ::testing::TestWithParam<stHeldCase> {};

TEST_P(KitLogHeld, LinesBeforeTheLogOpensAreWrittenWhenItOpens) {
    const stHeldCase& c = GetParam();
    testsupport::TempDir dir;
    const auto early = [&](size_t i) {
        const std::string text = "early " + LetterName(i) + " ";
        return text + std::string(c.length - text.size(), '-');
    };
    for (size_t i = 0; i < c.lines; ++i) KitLog(early(i));
    OpenLogIn(dir);
    KitLog("opened");
    EnableKitLogFile(0);
    KitLog("while off");
    EnableKitLogFile(1);
    KitLog("on again");

    const std::vector<std::string> lines = LinesOf(dir.ReadFile("save/Log.txt"));
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.held; ++i) expected.push_back(early(i));
    if (c.held < c.lines)
        expected.push_back(std::to_string(c.lines - c.held) + " lines logged before the log opened were dropped");
    expected.push_back("opened");
    expected.push_back("on again");
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(dir.Exists("save/Log.old.txt"));  // opened again, it was not begun again
}

INSTANTIATE_TEST_SUITE_P(Amounts, KitLogHeld,
                         ::testing::Values(stHeldCase{"AFew", 3, 40, 3},
                                           stHeldCase{"PastTheLines", 300, 40, 256},
                                           // 1 KB lines: 64 KB holds 64 of them, time stamps and all.
                                           stHeldCase{"PastTheBytes", 100, 1011, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another thread holds the log, its write hanging (here into a pipe that no one reads, as
// standard error): KitLogLast gives up once its wait is over, false, rather than wait with it.
// In a child, which a hang would hold past its limit rather than the test for good.
TEST(KitLogLast, GivesUpWithinItsWaitWhileAnotherThreadHoldsTheLog) {
    testsupport::TempDir dir;
    dir.WriteFile("save", "a file where the folder should be: the lines go to standard error");
    const std::string folder = (dir / "save").string();
    const std::string said = testsupport::RunInChild(
        [&]() -> std::string {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0) return "no pipe";
            // Full to the brim, so that the next write into it waits for good.
            ::fcntl(STDERR_FILENO, F_SETFL, O_NONBLOCK);
            const std::string chunk(4096, 'x');
            while (::write(STDERR_FILENO, chunk.data(), chunk.size()) > 0) {
            }
            while (::write(STDERR_FILENO, "x", 1) > 0) {
            }
            ::fcntl(STDERR_FILENO, F_SETFL, 0);
            SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
            EnableKitLogFile(1);
            std::atomic<long> writer{0};
            std::thread([&writer] {
                writer = ::syscall(SYS_gettid);
                KitLog("a line whose write hangs");
            }).detach();
            // Until the writer waits in its write, which it does holding the log.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            for (;;) {
                if (std::chrono::steady_clock::now() > giveUp) return "the writer never waited in its write";
                const long tid = writer.load();
                if (tid != 0) {
                    std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
                    long number = -1;
                    if (call >> number && number == SYS_write) break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const auto start = std::chrono::steady_clock::now();
            const bool written = KitLogLast("the last line", std::chrono::milliseconds(300));
            const auto waited = std::chrono::steady_clock::now() - start;
            return std::string(written ? "written" : "given up") + " after " +
                   (waited >= std::chrono::milliseconds(300) ? "its wait" : "less than its wait");
        },
        60);
    EXPECT_EQ(said, "given up after its wait");
}

}  // namespace kit_log_test
