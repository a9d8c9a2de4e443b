#include "core/SaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "core/App.h"
#include "platform/KitSystem.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"

namespace {

// Real save files are about 100 KB; anything this large is not one, and reading it whole
// could exhaust memory.
constexpr off_t MAX_SAVE_FILE = 64 * 1024 * 1024;
constexpr size_t WRITE_CHUNK = 64 * 1024;

long long s_WriteFailAfter = -1;

// Held by an open batch. Recursive: a batch's writes are batches of their own.
std::recursive_timed_mutex g_SaveWrites;
// Set by WriteLastSaves once the program's last writes are done: later writes are dropped.
bool g_SaveWritesClosed = false;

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

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = bytes.size() - done < WRITE_CHUNK ? bytes.size() - done : WRITE_CHUNK;
        bool inject = false;
        if (s_WriteFailAfter >= 0 && static_cast<long long>(done + chunk) > s_WriteFailAfter) {
            chunk = static_cast<size_t>(s_WriteFailAfter) - done;
            inject = true;
        }
        if (chunk > 0) {
            const ssize_t n = ::write(fd, bytes.data() + done, chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += static_cast<size_t>(n);
            continue;  // a short write goes round again
        }
        if (inject) {
            errno = EIO;
            return false;
        }
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last failure said on standard error for each path, so that a lasting one (a full disk, a
// folder without rights) is said once rather than at every save; a write that works forgets it.
std::map<std::string, std::string>& LastFailureSaid() {
    static std::map<std::string, std::string> said;
    return said;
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
    static std::map<std::string, std::string> files;
    return files;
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
// be written) when it is still there.
bool MoveAsideIfRejected(const std::string& path) {
    const auto rejected = Rejected().find(path);
    if (rejected == Rejected().end()) return true;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Rejected().erase(rejected);  // nothing of the player's is left at that path
        return true;
    }
    const std::string aside = FreeBadName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        const std::string message = NameOf(path) + " cannot be moved aside (" + std::strerror(errno) + "), so it is not written over";
        KitLog(message);
        SayWriteFailure(path, message);
        return false;
    }
    KitLog(NameOf(path) + " was moved aside as " + NameOf(aside) + " before being written again");
    Rejected().erase(rejected);
    return true;
}

// Holds the folder's lock against another instance of the game replacing a file in the same
// folder: the two would otherwise share the target's one temporary name.
void LockFolder(const FileDescriptor& folder) {
    if (folder.Get() < 0) return;
    while (::flock(folder.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) return;  // no locks on this file system: written unguarded
    }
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
    FileDescriptor file(kit::OpenRegularFile(path, &notRegular));
    if (notRegular) return failed("not a regular file");
    if (file.Get() < 0) return eSaveRead::CannotOpen;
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
    KitLog(NameOf(path) + " is not used (" + why + ")");
    Rejected()[path] = why;
}

cSaveWriteBatch::cSaveWriteBatch() { g_SaveWrites.lock(); }

cSaveWriteBatch::~cSaveWriteBatch() { g_SaveWrites.unlock(); }

bool WriteLastSaves(std::chrono::milliseconds wait, const std::function<void()>& write) {
    if (!g_SaveWrites.try_lock_for(wait)) return false;
    if (!g_SaveWritesClosed) write();
    g_SaveWritesClosed = true;
    g_SaveWrites.unlock();
    return true;
}

bool ReplaceSaveFile(const std::string& path, const std::string& bytes) {
    cSaveWriteBatch batch;
    // The program is ending, and what it wrote last stands.
    if (g_SaveWritesClosed) return false;
    if (!MoveAsideIfRejected(path)) return false;
    auto failed = [&](const char* step) {
        const std::string message =
            NameOf(path) + " could not be written (" + step + ": " + std::strerror(errno) + "); the old file is kept";
        KitLog(message);
        SayWriteFailure(path, message);
        return false;
    };
    // Writing over the file directly (as the game once did) left a cut-off or empty save
    // behind whenever the write failed or the program was stopped half-way.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    LockFolder(folder);  // released when `folder` closes
    const std::string temporary = path + ".tmp";
    // Mended: a FIFO at the temporary name held the save for good, waiting in the open for a
    // reader. The name is this save's alone while the folder is locked: whatever is there goes.
    ::unlink(temporary.c_str());
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) return failed("creating the temporary file");
    const char* step = nullptr;
    if (!WriteAll(file.Get(), bytes)) {
        step = "writing";
    } else if (::fsync(file.Get()) != 0) {
        step = "flushing to the disk";
    } else if (!file.Close()) {
        step = "closing";
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        step = "putting the new file in place";
    }
    if (step) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return failed(step);
    }
    // Make the rename itself durable; the new file is in place whatever this answers.
    if (folder.Get() >= 0) ::fsync(folder.Get());
    LastFailureSaid().erase(path);
    return true;
}

void SetSaveWriteFailAfter(long long bytes) { s_WriteFailAfter = bytes; }
