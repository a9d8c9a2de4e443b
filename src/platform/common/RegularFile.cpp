#include "platform/common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

#include "platform/KitSystem.h"

namespace kit {

namespace {

std::mutex g_RefusedMutex;
// By device and inode: a script reaches one file through endless spellings, and each would
// otherwise be a line of the log.
std::set<std::pair<dev_t, ino_t>> g_Refused;

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

void TellRefused(const std::string& path, const struct stat& st) {
    {
        std::lock_guard<std::mutex> lock(g_RefusedMutex);
        if (!g_Refused.emplace(st.st_dev, st.st_ino).second) return;
    }
    KitLog(path + " is not a regular file (" + KindOf(st.st_mode) + "); it is not read");
}

}  // namespace

int OpenRegularFile(const std::string& path, bool* notRegular) {
    if (notRegular) *notRegular = false;
    // Not blocking, so that a FIFO opens at once rather than when a writer comes; what is not a
    // regular file is then closed unread. Checked on the descriptor, not the name: the name may
    // be given to a FIFO between a look at it and the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (notRegular) {
            *notRegular = true;
        } else {
            TellRefused(path, st);
        }
        errno = EINVAL;
        return -1;
    }
    // Regular files ignore the flag; it is dropped all the same, as the readers were written for
    // descriptors that block.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularStream(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, size_t most) {
    bytes.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    char chunk[65536];
    while (bytes.size() < most) {
        const size_t want = most - bytes.size() < sizeof chunk ? most - bytes.size() : sizeof chunk;
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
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

int OpenForAppending(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

void ForgetRefusedFiles() {
    std::lock_guard<std::mutex> lock(g_RefusedMutex);
    g_Refused.clear();
}

}  // namespace kit
