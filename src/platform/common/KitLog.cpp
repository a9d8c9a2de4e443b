// The kit's log: Log.txt in the log folder, begun afresh at each start with the one before kept
// as Log.old.txt, and bounded however long the game runs. A talk scene that registered
// characters in a loop once grew it by megabytes a second, and a set-up script that logs added
// to it at every start without end: now each file holds at most 4 MB, repeated lines are folded
// into a count, and what was left out is counted at the end.
#include "platform/common/KitLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/KitSystem.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"

namespace {

constexpr uint64_t kFileBytes = uint64_t(4) << 20;
// Ordinary lines leave room for the end: the count lines of every kind folded (some 150 bytes
// each) and the lines of the shutdown.
constexpr uint64_t kOrdinaryBytes = kFileBytes - (uint64_t(256) << 10);
// Of the ordinary lines' room, this much is kept for errors once the log is full: a scene that
// flooded the log and then failed lost its own error, the one line that said why.
constexpr uint64_t kErrorRoom = uint64_t(64) << 10;
constexpr uint64_t kPlainBytes = kOrdinaryBytes - kErrorRoom;
// What one source of errors may take of that room: a flood of errors from one place (pictures
// that fail to load, each of its own name) leaves room for the others, a script's own among them.
constexpr uint64_t kErrorSourceBytes = kErrorRoom / 8;
// The end's lines leave room for the last one, "kit shut down".
constexpr uint64_t kEndBytes = kFileBytes - (uint64_t(4) << 10);
constexpr uint64_t kLinesOfAKind = 50;
// The kinds followed at once; past it the less-seen half is let go (LetGoOfTheLeastSeen).
constexpr size_t kMostKinds = 1024;
constexpr size_t kMostHeldLines = 256;
constexpr size_t kMostHeldBytes = size_t(64) << 10;
constexpr size_t kQuoteBytes = 120;
// A kept log cut to its last part keeps this much less than a file may hold, for the line that
// says what was left out.
constexpr uint64_t kCutRoom = 1024;

// What a line may fill the file up to.
enum class eLine {
    Ordinary,  // folded with its kind; up to kPlainBytes until the end begins
    Error,     // as Ordinary; once the log is full, the first of its kind may take the error room
    End,       // the full log's notice and the end's lines: up to kEndBytes, never folded
    Last,      // "kit shut down": up to the file's bound
};

struct stKind {
    uint64_t m_Seen = 0;
    uint64_t m_LeftOut = 0;
    std::string m_Quote;  // its first line, cut short
};

// What the run wrote into one log file.
struct stLogFile {
    std::string m_Path;
    uint64_t m_Bytes = 0;
    bool m_Full = false;
    uint64_t m_LeftOutFull = 0;
    uint64_t m_ErrorsLeftOutFull = 0;  // of m_LeftOutFull
    bool m_EndBegun = false;
    // Whether standard error was told why this file could not take a line.
    bool m_ToldWhy = false;
    // The folder became another copy's (KitLogLeaveFolder): the lines go to standard error.
    bool m_Left = false;
    std::unordered_map<uint64_t, stKind> m_Kinds;
    std::vector<uint64_t> m_Folded;  // the kinds folded, in the order they were
    // Folded kinds let go of to follow others: their lines left out, merged.
    uint64_t m_LeftOutLetGo = 0;
    uint64_t m_KindsLetGo = 0;
    // The error room each source of errors took.
    std::unordered_map<uint64_t, uint64_t> m_ErrorSources;
};

struct stHeldLine {
    std::string m_Stamp;
    std::string m_Line;
    eLine m_Class;
};

// Every write goes under it; a thread that must not block (KitLogLast) waits for it a while only.
std::timed_mutex g_LogMutex;
bool g_Enabled = false;
std::u16string g_Folder;
bool g_FolderSet = false;
// Whether the log has opened since the run began: until then lines are held.
bool g_Opened = false;
std::vector<stHeldLine> g_Held;
size_t g_HeldBytes = 0;
uint64_t g_HeldDropped = 0;
stLogFile g_File;
std::atomic<int> g_LogErrors{0};

std::string Stamp() {
    static const auto start = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%10lld: ", static_cast<long long>(ms));
    return stamp;
}

std::string LogPath() {
    std::string path = kit::NativePath(g_Folder);
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "Log.txt";
}

// FNV-1a over the line with each run of digits as one mark: lines that differ only in their
// numbers (a counter, a size, an address) are one kind.
uint64_t KindHash(const std::string& line) {
    uint64_t h = 14695981039346656037ull;
    bool inDigits = false;
    for (const unsigned char c : line) {
        const bool digit = c >= '0' && c <= '9';
        if (digit && inDigits) continue;
        inDigits = digit;
        h = (h ^ (digit ? 0u : c)) * 1099511628211ull;
    }
    return h;
}

// The line with each control character (C0 and DEL) written as an escape: \n, \r, \t or \xHH.
// A name holding a line break once wrote lines that read as the game's own ("kit shut down"); now
// one logged line is one line of the log. Bytes of UTF-8 characters are never controls, and pass.
std::string OneLine(const std::string& line) {
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    if (std::none_of(line.begin(), line.end(), control)) return line;
    std::string out;
    out.reserve(line.size() + 16);
    for (const unsigned char c : line) {
        if (!control(c)) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    return out;
}

// The line cut to kQuoteBytes, never inside a UTF-8 character.
std::string Quote(const std::string& line) {
    if (line.size() <= kQuoteBytes) return line;
    size_t end = kQuoteBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return line.substr(0, end) + "...";
}

// Appends one line to the log file; false (with errno) when it is not all there: the file could
// not be opened, or the write or the close failed (a full disk, an I/O error).
bool AppendToLogFile(const std::string& path, const std::string& text, const char*& step) {
    // Mended: a FIFO as the log held the game at its first line, waiting in the open for a
    // reader. Not blocking, one without a reader fails to open; one whose reader stalls fails
    // the write once it is full.
    // Never through a link, made there at any time: the log would land outside its folder.
    const int fd = kit::OpenForAppending(path, kit::eLink::Refuse);
    FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!f) {
        if (fd >= 0) ::close(fd);
        step = "opened";
        return false;
    }
    // Unbuffered, so that the write itself reports a failure, rather than the close after it.
    std::setvbuf(f, nullptr, _IONBF, 0);
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int error = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    if (!written) errno = error;
    step = "written";
    return false;
}

void Write(const std::string& stamp, const std::string& line) {
    const std::string text = stamp + line + "\n";
    const char* step = "";
    if (g_File.m_Left) {
        std::fputs(text.c_str(), stderr);
        return;
    }
    if (AppendToLogFile(g_File.m_Path, text, step)) return;
    // A log that cannot be opened (no save folder, no rights) or written (a full disk, an I/O
    // error) once swallowed every line, the reason for the failure among them; standard error
    // takes the lines it cannot, each whole (a line cut short in the file is said again there).
    if (!g_File.m_ToldWhy) {
        g_File.m_ToldWhy = true;
        std::fprintf(stderr, "%s%s cannot be %s (%s); the log goes to standard error\n", stamp.c_str(),
                     OneLine(g_File.m_Path).c_str(), step, std::strerror(errno));
    }
    std::fputs(text.c_str(), stderr);
}

// Whether the line fits under its cap; it is then counted as written.
bool Fits(const std::string& stamp, const std::string& line, eLine kind) {
    uint64_t cap = kPlainBytes;
    if (kind == eLine::Last) {
        cap = kFileBytes;
    } else if (kind == eLine::End || g_File.m_EndBegun) {
        cap = kEndBytes;
    }
    const uint64_t size = stamp.size() + line.size() + 1;
    if (g_File.m_Bytes + size > cap) return false;
    g_File.m_Bytes += size;
    return true;
}

// Past kMostKinds the less-seen half of the kinds is let go, the counts of those folded merged:
// a run that had seen 1,024 kinds once folded nothing more, and one repeated line filled its log.
// A kind repeated among ever new ones is seen more than most, and stays.
void LetGoOfTheLeastSeen() {
    std::vector<std::pair<uint64_t, uint64_t>> bySeen;  // seen, kind
    bySeen.reserve(g_File.m_Kinds.size());
    for (const auto& [hash, k] : g_File.m_Kinds) bySeen.emplace_back(k.m_Seen, hash);
    const auto half = bySeen.begin() + static_cast<std::ptrdiff_t>(bySeen.size() / 2);
    std::nth_element(bySeen.begin(), half, bySeen.end());
    for (auto it = bySeen.begin(); it != half; ++it) {
        const auto kind = g_File.m_Kinds.find(it->second);
        if (kind->second.m_LeftOut > 0) {
            g_File.m_LeftOutLetGo += kind->second.m_LeftOut;
            ++g_File.m_KindsLetGo;
        }
        g_File.m_Kinds.erase(kind);
    }
    std::erase_if(g_File.m_Folded, [](uint64_t hash) { return !g_File.m_Kinds.contains(hash); });
}

stKind& KindOf(uint64_t hash, const std::string& line) {
    if (const auto it = g_File.m_Kinds.find(hash); it != g_File.m_Kinds.end()) return it->second;
    if (g_File.m_Kinds.size() >= kMostKinds) LetGoOfTheLeastSeen();
    return g_File.m_Kinds.emplace(hash, stKind{0, 0, Quote(line)}).first->second;
}

// Whether an error line takes the error room of a full log; it is then counted as written. Its
// source is the error's words before their first colon ("image load failed", "talk script").
bool TakesErrorRoom(const std::string& stamp, const std::string& line) {
    const uint64_t size = stamp.size() + line.size() + 1;
    if (size > kErrorSourceBytes || g_File.m_Bytes + size > kOrdinaryBytes) return false;
    const size_t words = std::strlen("error: ");
    const size_t colon = line.find(':', words);
    const std::string source = line.substr(words, colon == std::string::npos ? colon : colon - words);
    uint64_t& taken = g_File.m_ErrorSources[KindHash(source)];
    if (taken + size > kErrorSourceBytes) return false;
    taken += size;
    g_File.m_Bytes += size;
    return true;
}

// One line into the open log, as its kind and the caps allow.
void Admit(const std::string& stamp, const std::string& line, eLine kind) {
    const bool ordinary = kind == eLine::Ordinary || kind == eLine::Error;
    bool firstOfItsKind = false;
    if (ordinary) {
        const uint64_t hash = KindHash(line);
        stKind& k = KindOf(hash, line);
        firstOfItsKind = k.m_Seen == 0;
        if (++k.m_Seen > kLinesOfAKind) {
            ++k.m_LeftOut;
            if (k.m_LeftOut == 1) {
                g_File.m_Folded.push_back(hash);
                // Within the ordinary lines' bound, so that the room kept for the end holds the
                // count of every kind; a full log says nothing more: the end counts these anyway.
                const std::string said = "more lines like \"" + k.m_Quote + "\" are left out and counted";
                if (!g_File.m_Full && Fits(stamp, said, eLine::Ordinary)) Write(stamp, said);
            }
            return;
        }
    }
    if (!ordinary || g_File.m_EndBegun) {
        if (Fits(stamp, line, kind)) Write(stamp, line);
        return;
    }
    if (!g_File.m_Full) {
        if (Fits(stamp, line, kind)) {
            Write(stamp, line);
            return;
        }
        g_File.m_Full = true;
        const std::string said =
            "the log is full: the lines from here on are left out and counted, but for the first error of each kind";
        if (Fits(stamp, said, eLine::End)) Write(stamp, said);
    }
    if (kind == eLine::Error && firstOfItsKind && TakesErrorRoom(stamp, line)) {
        Write(stamp, line);
        return;
    }
    ++g_File.m_LeftOutFull;
    if (kind == eLine::Error) ++g_File.m_ErrorsLeftOutFull;
}

// A kept log larger than a log file may now be (one written before the bound) is cut to its
// last part, from the start of a line, after a line saying how much went before it. In place:
// on a full disk there may be no room for a copy.
void CutKeptLog(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) <= kFileBytes) {
        ::close(fd);
        return;
    }
    std::string tail(kFileBytes - kCutRoom, '\0');
    const off_t from = st.st_size - static_cast<off_t>(tail.size());
    size_t got = 0;
    while (got < tail.size()) {
        const ssize_t n = ::pread(fd, &tail[got], tail.size() - got, from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    tail.resize(got);
    const size_t lineStart = tail.find('\n');
    tail.erase(0, lineStart == std::string::npos ? tail.size() : lineStart + 1);
    const std::string bytes = std::to_string(static_cast<uint64_t>(st.st_size) - tail.size()) +
                              " bytes before this line were left out\n" + tail;
    size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + put, bytes.size() - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += static_cast<size_t>(n);
    }
    // A cut that could not be written leaves nothing of the old log rather than all of it.
    if (put < bytes.size() || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        if (::ftruncate(fd, 0) != 0) {
        }
    }
    ::close(fd);
}

// The log of the start before is kept as Log.old.txt (the one before that goes). A link is moved
// aside too, whatever it leads to (or to nothing): the new log is a file of the folder, never
// written through a link. A FIFO, a device or a folder under the name is left as it is, and
// takes the lines as it can.
void KeepPreviousLog(const std::string& path, const std::string& kept) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    const bool link = S_ISLNK(st.st_mode);
    if (!link && !S_ISREG(st.st_mode)) return;
    if (::rename(path.c_str(), kept.c_str()) == 0) return;
    // Without a kept copy the log starts over all the same, so that the bound holds.
    if (link) {
        ::unlink(path.c_str());
        return;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

void OpenLog(const std::string& path) {
    g_File = stLogFile{};
    g_File.m_Path = path;
    const std::string kept = path.substr(0, path.size() - std::strlen("Log.txt")) + "Log.old.txt";
    KeepPreviousLog(path, kept);
    // Whatever became of Log.txt, so that the two files together stay within two files' bound: a
    // Log.old.txt over it (written before there was a bound) once stayed whole while no Log.txt
    // was kept onto it.
    CutKeptLog(kept);
    g_Opened = true;
    std::vector<stHeldLine> held;
    held.swap(g_Held);
    g_HeldBytes = 0;
    for (const stHeldLine& h : held) Admit(h.m_Stamp, h.m_Line, h.m_Class);
    if (g_HeldDropped > 0)
        Admit(Stamp(), std::to_string(g_HeldDropped) + " lines logged before the log opened were dropped", eLine::End);
    g_HeldDropped = 0;
}

// Opens the log in the folder set, unless that file is open already.
void OpenIfNew() {
    if (!g_Enabled || !g_FolderSet) return;
    const std::string path = LogPath();
    if (!g_Opened || path != g_File.m_Path) OpenLog(path);
}

// One line: held before the log first opens, dropped while it is switched off, else admitted.
void Route(const std::string& stamp, const std::string& line, eLine kind) {
    if (!g_Opened) {
        const size_t size = stamp.size() + line.size() + 1;
        if (g_Held.size() >= kMostHeldLines || g_HeldBytes + size > kMostHeldBytes) {
            ++g_HeldDropped;
            return;
        }
        g_HeldBytes += size;
        g_Held.push_back({stamp, line, kind});
        return;
    }
    if (!g_Enabled) return;
    Admit(stamp, line, kind);
}

}  // namespace

int EnableKitLogFile(int on) {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    g_Enabled = on != 0;
    OpenIfNew();
    return 0;
}

int SetKitLogFolder(const char16_t* folder) {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    g_Folder = folder ? folder : u"";
    g_FolderSet = true;
    OpenIfNew();
    return 0;
}

void KitLog(const std::string& line) {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    Route(Stamp(), OneLine(line), eLine::Ordinary);
}

void KitLogError(const std::string& line) {
    ++g_LogErrors;
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    Route(Stamp(), OneLine("error: " + line), eLine::Error);
}

int KitLogErrorCount() { return g_LogErrors.load(); }

void KitLogEndBegins() {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    if (g_File.m_EndBegun) return;
    g_File.m_EndBegun = true;
    const std::string stamp = Stamp();
    for (const uint64_t hash : g_File.m_Folded) {
        const stKind& k = g_File.m_Kinds[hash];
        Route(stamp, std::to_string(k.m_LeftOut) + " more lines like \"" + k.m_Quote + "\" were left out", eLine::End);
    }
    if (g_File.m_KindsLetGo > 0)
        Route(stamp,
              std::to_string(g_File.m_LeftOutLetGo) + " more lines of " + std::to_string(g_File.m_KindsLetGo) +
                  " kinds no longer followed were left out",
              eLine::End);
    if (g_File.m_Full)
        Route(stamp,
              "the full log left out " + std::to_string(g_File.m_LeftOutFull) + " lines, " +
                  std::to_string(g_File.m_ErrorsLeftOutFull) + " of them errors",
              eLine::End);
}

void KitLogLeaveFolder() {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    if (!g_Opened || g_File.m_Left) return;
    g_File.m_Left = true;
    std::fprintf(stderr, "%sthe log goes to standard error from here on, its folder being another copy's\n",
                 Stamp().c_str());
}

bool KitLogLast(const std::string& line, std::chrono::milliseconds wait) {
    std::unique_lock<std::timed_mutex> lock(g_LogMutex, std::defer_lock);
    if (!lock.try_lock_for(wait)) return false;
    Route(Stamp(), OneLine(line), eLine::End);
    return true;
}

namespace kit {

void LogLastLine(const std::string& line) {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    Route(Stamp(), OneLine(line), eLine::Last);
}

void ResetLog() {
    std::lock_guard<std::timed_mutex> lock(g_LogMutex);
    g_Enabled = false;
    g_Folder.clear();
    g_FolderSet = false;
    g_Opened = false;
    g_Held.clear();
    g_HeldBytes = 0;
    g_HeldDropped = 0;
    g_File = stLogFile{};
    g_LogErrors = 0;
}

}  // namespace kit
