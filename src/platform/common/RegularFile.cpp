#include "platform/common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "platform/KitSystem.h"
#include "platform/common/FileReadWatch.h"

namespace kit {

namespace {

std::mutex g_RefusedMutex;
// The files told of, by device and inode: a script reaches one file through endless spellings,
// and each would otherwise be a line of the log.
std::set<std::pair<dev_t, ino_t>> g_Refused;
// The files that could not be opened, told of by name and why (there is no file to know them
// by). A folder the game may not look into answers so for any name in it, and a script may make
// up names without end: past this many, one line says that more are not told.
constexpr size_t kMostUnopenedTold = 64;
std::set<std::pair<std::string, std::string>> g_Unopened;

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

// One read answers at most this much, so that a read's mark stands for one answer of the file:
// a slow medium gives it in a small part of the last resort's limit.
constexpr size_t kMostPerRead = size_t(1) << 20;

std::atomic<RegularReadCall> g_ReadCall{::read};

// Once per file for the run.
void TellOnce(const struct stat& st, const std::string& line, bool fault = false) {
    {
        std::lock_guard<std::mutex> lock(g_RefusedMutex);
        if (!g_Refused.emplace(st.st_dev, st.st_ino).second) return;
    }
    if (fault) {
        KitLogError(line);
    } else {
        KitLog(line);
    }
}

// What the open's error leaves unsaid: nothing of the name is there (or a folder on its way is
// not one, or the name could be no file's), which is what an optional file's absence looks like.
bool Missing(int error) { return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG; }

void TellUnopened(const std::string& path, const std::string& why) {
    std::string line = path + " is not read: " + why;
    {
        std::lock_guard<std::mutex> lock(g_RefusedMutex);
        if (g_Unopened.size() > kMostUnopenedTold || !g_Unopened.emplace(path, why).second) return;
        if (g_Unopened.size() > kMostUnopenedTold)
            line = "further files that cannot be opened are not told (" + std::to_string(kMostUnopenedTold) +
                   " were)";
    }
    KitLogError(line);
}

void TellRefused(const std::string& path, const struct stat& st) {
    TellOnce(st, path + " is not a regular file (" + KindOf(st.st_mode) + "); it is not read");
}

}  // namespace

int OpenRegularFile(const std::string& path, bool* notRegular, std::string* why) {
    if (notRegular) *notRegular = false;
    if (why) why->clear();
    cFileReadMark mark(path);
    // Mended: a file there that could not be opened (no rights) was passed over as a missing one
    // is, and nothing said which or why; an unreadable data.bin was "no game data".
    auto unopened = [&](int error) {
        if (!Missing(error)) {
            const std::string reason = std::string("it cannot be opened (") + std::strerror(error) + ")";
            TellUnopened(path, reason);
            if (why) *why = reason;
        }
        errno = error;
        return -1;
    };
    // Not blocking, so that a FIFO opens at once rather than when a writer comes; what is not a
    // regular file is then closed unread. Checked on the descriptor, not the name: the name may
    // be given to a FIFO between a look at it and the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unopened(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return unopened(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (notRegular) {
            *notRegular = true;
        } else {
            TellRefused(path, st);
        }
        if (why) *why = std::string("it is not a regular file (") + KindOf(st.st_mode) + ")";
        errno = EINVAL;
        return -1;
    }
    // Mended: the flag was dropped here, and a regular file whose read waits for data (a link to
    // a /proc file that does) then held the game. Most regular files ignore it; those that honour
    // it answer at once, and the readers take that answer as the end of what they can read.
    return fd;
}

ssize_t ReadRegular(int fd, void* buffer, size_t n, const std::string& path) {
    ssize_t got;
    {
        cFileReadMark mark(path);
        do {
            got = g_ReadCall.load()(fd, buffer, std::min(n, kMostPerRead));
        } while (got < 0 && errno == EINTR);
    }
    struct stat st;
    if (got < 0) {
        const int error = errno;
        if (::fstat(fd, &st) == 0) {
            if (error == EAGAIN) {
                TellOnce(st, path + " has no data to give yet and would wait for it; it is read as far as it has");
            } else {
                TellOnce(st,
                         path + " cannot be read to its end (" + std::strerror(error) +
                             "); what came before is all that is read",
                         true);
            }
        }
        errno = error;
    }
    return got;
}

struct stRegularStream {
    int m_Fd;
    std::string m_Path;
    bool m_Ended = false;
};

stRegularStream* OpenRegularStream(const std::string& path, std::string* why) {
    const int fd = OpenRegularFile(path, nullptr, why);
    return fd < 0 ? nullptr : new stRegularStream{fd, path};
}

void CloseRegularStream(stRegularStream* stream) {
    if (!stream) return;
    ::close(stream->m_Fd);
    delete stream;
}

size_t ReadRegularStream(void* buffer, size_t elementSize, size_t count, stRegularStream* stream) {
    if (!stream || elementSize == 0 || count > SIZE_MAX / elementSize) return 0;
    const size_t total = elementSize * count;
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < total) {
        const ssize_t got = ReadRegular(stream->m_Fd, out + done, total - done, stream->m_Path);
        if (got <= 0) {
            stream->m_Ended = true;
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done / elementSize;
}

int SeekRegularStream(stRegularStream* stream, int64_t offset, int origin) {
    if (!stream || origin < 0 || origin > 2) return -1;
    cFileReadMark mark(stream->m_Path);
    if (::lseek(stream->m_Fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END) < 0) return -1;
    stream->m_Ended = false;
    return 0;
}

int64_t TellRegularStream(stRegularStream* stream) {
    return stream ? static_cast<int64_t>(::lseek(stream->m_Fd, 0, SEEK_CUR)) : -1;
}

bool RegularStreamEnded(const stRegularStream* stream) { return !stream || stream->m_Ended; }

bool ReadRegularFile(const std::string& path, std::string& bytes, size_t most) {
    bytes.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    char chunk[65536];
    while (bytes.size() < most) {
        const size_t want = most - bytes.size() < sizeof chunk ? most - bytes.size() : sizeof chunk;
        const ssize_t n = ReadRegular(fd, chunk, want, path);
        if (n < 0) bytes.clear();
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

int OpenForAppending(const std::string& path, eLink link) {
    const int noFollow = link == eLink::Refuse ? O_NOFOLLOW : 0;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow, 0666);
}

void SetRegularReadCallForTests(RegularReadCall call) { g_ReadCall = call ? call : ::read; }

void ForgetRefusedFiles() {
    std::lock_guard<std::mutex> lock(g_RefusedMutex);
    g_Refused.clear();
    g_Unopened.clear();
}

}  // namespace kit
