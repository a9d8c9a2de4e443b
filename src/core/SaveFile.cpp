#include "core/SaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/App.h"
#include "core/SaveFolderLock.h"
#include "platform/KitSystem.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"
#include "platform/common/FileReplace.h"

namespace {

// Real save files are about 100 KB; anything this large is not one, and reading it whole
// could exhaust memory.
constexpr off_t MAX_SAVE_FILE = 64 * 1024 * 1024;
// How long a save waits for the folder's lock while another process holds it (a backup or sync
// tool may hold it for minutes): past this the file is not written, and that is said.
constexpr std::chrono::milliseconds kFolderLockWait{1000};
constexpr std::chrono::milliseconds kFolderLockLook{10};

// Held by an open batch. Recursive: a batch's writes are batches of their own.
std::recursive_timed_mutex g_SaveWrites;
// Set by WriteLastSaves once the program's last writes are done: later writes are dropped.
bool g_SaveWritesClosed = false;
// Set once a wait for the folder's lock ran out: the folder is taken to be held still, and the
// saves that follow take the lock only when it is free at once, until one gets it. An end with
// three files to write then waits once, not three times.
bool g_FolderHeldElsewhere = false;
// How many times a save has looked again for the folder's lock (for the tests).
std::atomic<long> g_FolderLockLooks{0};
// The batches open on this thread.
thread_local int t_BatchDepth = 0;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    ~FileDescriptor() {
        if (m_Fd >= 0) ::close(m_Fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_Fd; }
    // Closes now and tells whether the close succeeded (a late write error shows up here).
    bool Close() {
        const int fd = m_Fd;
        m_Fd = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int m_Fd;
};

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last failure said on standard error for each path, so that a lasting one (a full disk, a
// folder without rights) is said once rather than at every save; a write that works forgets it.
std::map<std::string, std::string>& LastFailureSaid() {
    // Never destroyed, as the rest of what a save touches: an end from elsewhere (a library's
    // exit()) writes the saves while the objects made after main began are being destroyed.
    static auto* said = new std::map<std::string, std::string>();
    return *said;
}

// A save that cannot be written loses the player's progress: besides the log, which may be on
// the same full disk, standard error says which file.
void SayWriteFailure(const std::string& path, const std::string& message) {
    std::string& last = LastFailureSaid()[path];
    if (last == message) return;
    last = message;
    std::fprintf(stderr, "kaliso2: %s (%s)\n", message.c_str(), path.c_str());
}

// Files refused this run, by path, with the reason.
std::map<std::string, std::string>& Rejected() {
    static auto* files = new std::map<std::string, std::string>();  // never destroyed, as above
    return *files;
}

// "<path>.bad-<local date-time>", made unique should the same second have one already.
std::string FreeBadName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".bad-" + stamp;
    std::string name = base;
    struct stat info;
    for (int n = 2; ::lstat(name.c_str(), &info) == 0 && n < 10000; ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves a refused file out of the way before anything is written over it; false (nothing may
// be written), with `why`, when it is still there.
bool MoveAsideIfRejected(const std::string& path, std::string& why) {
    const auto rejected = Rejected().find(path);
    if (rejected == Rejected().end()) return true;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Rejected().erase(rejected);  // nothing of the player's is left at that path
        return true;
    }
    const std::string aside = FreeBadName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        const std::string error = std::strerror(errno);
        why = "the refused file cannot be moved aside: " + error;
        const std::string message = NameOf(path) + " cannot be moved aside (" + error + "), so it is not written over";
        KitLog(message);
        SayWriteFailure(path, message);
        return false;
    }
    KitLog(NameOf(path) + " was moved aside as " + NameOf(aside) + " before being written again");
    Rejected().erase(rejected);
    return true;
}

// Holds the folder's lock against another instance of the game replacing a file in the same
// folder: the two would otherwise share the target's one temporary name. Mended: the wait had no
// bound, and a process that held the lock (as a backup tool may) held every save, and the game's
// end, for as long as it did. False when another process held it past the wait.
bool LockFolder(const FileDescriptor& folder) {
    if (folder.Get() < 0) return true;
    const auto deadline =
        std::chrono::steady_clock::now() + (g_FolderHeldElsewhere ? std::chrono::milliseconds(0) : kFolderLockWait);
    for (;;) {
        if (::flock(folder.Get(), LOCK_EX | LOCK_NB) == 0) {
            g_FolderHeldElsewhere = false;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;  // no locks on this file system: written unguarded
        if (std::chrono::steady_clock::now() >= deadline) {
            g_FolderHeldElsewhere = true;
            return false;
        }
        ++g_FolderLockLooks;
        std::this_thread::sleep_for(kFolderLockLook);
    }
}

// What the files of the program's end came to, for the line that says so (SaveReport).
enum class eReportState { Due, Writing, Written, NotWritten };
struct stReportEntry {
    std::string m_Name;
    eReportState m_State = eReportState::Due;
    std::string m_Why;
};
struct stSaveReport {
    // Never held across a write: the end's bound reads the report while a write hangs.
    std::mutex m_Mutex;
    // Open from StartSaveReport on: the end's own. Until then the entries are those of the
    // latest save, which an end that meets it still in progress reports.
    bool m_Open = false;
    std::vector<stReportEntry> m_Entries;
};

stSaveReport& Report() {
    // Never destroyed: the end's bound reads it while the program's static objects go.
    static auto* report = new stSaveReport();
    return *report;
}

void Note(const std::string& path, eReportState state, const std::string& why = std::string()) {
    stSaveReport& r = Report();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    const std::string name = NameOf(path);
    auto entry = r.m_Entries.begin();
    while (entry != r.m_Entries.end() && entry->m_Name != name) ++entry;
    if (entry == r.m_Entries.end())
        entry = r.m_Entries.insert(entry, stReportEntry{name, eReportState::Due, std::string()});
    entry->m_State = state;
    entry->m_Why = why;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::string SaveFilePath(const char16_t* name) {
    // The folder is matched on its own, so that a file not written yet still lands in the
    // existing folder whose name differs only in case.
    std::string folder = kit::ResolvePath(g_SaveFolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return kit::ResolveNativePath(folder + kit::NativePath(name));
}

eSaveRead ReadSaveFile(const std::string& path, std::string& bytes, std::string* why) {
    bytes.clear();
    auto failed = [&](const std::string& text) {
        if (why) *why = text;
        return eSaveRead::ReadError;
    };
    // Mended: a FIFO as a save waited in the open for a writer for good, before its kind could be
    // looked at.
    bool notRegular = false;
    std::string unopened;
    FileDescriptor file(kit::OpenRegularFile(path, &notRegular, &unopened));
    if (notRegular) return failed("not a regular file");
    // Mended: a save there that could not be opened (no rights) was taken for a missing one, its
    // slots started afresh and the next save wrote over it.
    if (file.Get() < 0) return unopened.empty() ? eSaveRead::CannotOpen : failed(unopened);
    struct stat info;
    if (::fstat(file.Get(), &info) != 0) return failed(std::strerror(errno));
    if (info.st_size > MAX_SAVE_FILE)
        return failed("the file is " + std::to_string(info.st_size) + " bytes, more than a save can be");
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = kit::ReadRegular(file.Get(), bytes.data() + done, bytes.size() - done, path);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            return failed(std::string("reading: ") + std::strerror(errno));
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return eSaveRead::Ok;
}

void RejectSaveFile(const std::string& path, const std::string& why) {
    // Told once: start-up reads globalsave.dat twice, the first time before the log opens, and
    // with the log holding that line the second would say it again.
    const auto told = Rejected().find(path);
    if (told != Rejected().end() && told->second == why) return;
    KitLog(NameOf(path) + " is not used (" + why + ")");
    Rejected()[path] = why;
}

cSaveWriteBatch::cSaveWriteBatch() {
    g_SaveWrites.lock();
    if (t_BatchDepth++ > 0) return;
    // A save begins: the report follows it, unless it is the end's.
    stSaveReport& r = Report();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    if (!r.m_Open) r.m_Entries.clear();
}

cSaveWriteBatch::~cSaveWriteBatch() {
    --t_BatchDepth;
    g_SaveWrites.unlock();
}

bool WriteLastSaves(std::chrono::milliseconds wait, const std::function<void()>& write) {
    if (!g_SaveWrites.try_lock_for(wait)) return false;
    if (!g_SaveWritesClosed) write();
    g_SaveWritesClosed = true;
    g_SaveWrites.unlock();
    return true;
}

std::string OldFileKept(const std::string& path) {
    // Mended: "the old file is kept" was said of a file that was never there (a first save, a
    // folder removed).
    struct stat info;
    const bool old = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    return old ? "; the old file is kept" : "; no old file was there";
}

bool ReplaceSaveFile(const std::string& path, const std::string& bytes) {
    cSaveWriteBatch batch;
    // The program is ending, and what it wrote last stands.
    if (g_SaveWritesClosed) return false;
    Note(path, eReportState::Writing);
    auto failed = [&](const std::string& why) {
        const std::string message = NameOf(path) + " could not be written (" + why + ")" + OldFileKept(path);
        KitLog(message);
        SayWriteFailure(path, message);
        Note(path, eReportState::NotWritten, why);
        return false;
    };
    std::string why;
    switch (KeepSaveFolder(kit::FolderOfFile(path), why)) {
        case eSaveFolderKept::Writable: break;
        case eSaveFolderKept::Missing: return failed(why);
        case eSaveFolderKept::HeldElsewhere:
            // Said once, when the other copy took the folder, rather than for each file.
            Note(path, eReportState::NotWritten, why);
            return false;
    }
    if (!MoveAsideIfRejected(path, why)) {
        Note(path, eReportState::NotWritten, why);
        return false;
    }
    FileDescriptor folder(::open(kit::FolderOfFile(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Released when `folder` closes.
    if (!LockFolder(folder)) return failed("another process holds the save folder's lock");
    // Writing over the file directly (as the game once did) left a cut-off or empty save
    // behind whenever the write failed or the program was stopped half-way. Mended: a file in
    // place whose folder was still being flushed when an end's time ran out was said not
    // written.
    if (!kit::ReplaceWholeFile(path, bytes, why, [&path] { Note(path, eReportState::Written); }))
        return failed(why);
    LastFailureSaid().erase(path);
    return true;
}

void StartSaveReport() {
    stSaveReport& r = Report();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    r.m_Open = true;
    r.m_Entries.clear();
}

void NoteSaveFilesDue(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) Note(SaveFilePath(name), eReportState::Due);
}

bool SaveReportBegun() {
    stSaveReport& r = Report();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    return r.m_Open && !r.m_Entries.empty();
}

std::string SaveReport(const std::string& how) {
    stSaveReport& r = Report();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    std::vector<std::string> written;
    std::string notWritten;
    for (const stReportEntry& entry : r.m_Entries) {
        if (entry.m_State == eReportState::Written) {
            written.push_back(entry.m_Name);
            continue;
        }
        const std::string why = entry.m_State == eReportState::Due       ? "not begun when the time ran out"
                                : entry.m_State == eReportState::Writing ? "still being written when the time ran out"
                                                                         : entry.m_Why;
        notWritten += "; " + entry.m_Name + " was not written (" + why + ")";
    }
    std::string text;
    if (!written.empty()) text = Listed(written) + (written.size() == 1 ? " was" : " were") + " written" + how;
    if (text.empty() && !notWritten.empty()) notWritten.erase(0, 2);
    return text + notWritten;
}

void SetSaveWriteFailAfter(long long bytes) { kit::SetWholeFileWriteFailAfter(bytes); }

long SaveFolderLockLooks() { return g_FolderLockLooks.load(); }
