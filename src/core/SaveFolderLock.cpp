#include "core/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char* const SAVE_FOLDER_LOCK_FILE = "kaliso2.lock";

namespace {

stSaveFolderClaim g_Claim;
int g_LockFd = -1;
std::string g_LockPath;

struct flock WholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

bool SameFile(int fd, const std::string& path) {
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

const stSaveFolderClaim& Unguarded(const std::string& why) {
    g_Claim.m_State = eSaveFolderClaim::Unguarded;
    g_Claim.m_Why = why;
    return g_Claim;
}

}  // namespace

const stSaveFolderClaim& ClaimSaveFolder(const std::string& folder) {
    ReleaseSaveFolder();
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += SAVE_FOLDER_LOCK_FILE;
    // A copy that ends removes the file while it still holds the lock: one that opened the old
    // file meanwhile and locks it after that end finds another file (or none) at the path, and
    // tries again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return Unguarded(path + " cannot be made (" + std::strerror(errno) + ")");
        struct flock range = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_SETLK, &range) != 0) {
            const int error = errno;
            if (error != EACCES && error != EAGAIN) {
                ::close(fd);
                return Unguarded(path + " cannot be locked (" + std::strerror(error) + ")");
            }
            struct flock holder = WholeFile(F_WRLCK);
            g_Claim.m_Holder = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK ? holder.l_pid : 0;
            ::close(fd);
            g_Claim.m_State = eSaveFolderClaim::InUse;
            return g_Claim;
        }
        if (SameFile(fd, path)) {
            g_LockFd = fd;
            g_LockPath = path;
            g_Claim.m_State = eSaveFolderClaim::Claimed;
            return g_Claim;
        }
        ::close(fd);
    }
    return Unguarded(path + " keeps changing");
}

const stSaveFolderClaim& SaveFolderClaim() { return g_Claim; }

void ReleaseSaveFolder() {
    if (g_LockFd >= 0) {
        // Mended: the file at the path was removed whatever it was; once the folder had been
        // removed and made again, that could be the lock file of another copy started meanwhile.
        if (SameFile(g_LockFd, g_LockPath)) ::unlink(g_LockPath.c_str());
        ::close(g_LockFd);  // the lock goes with the descriptor
    }
    g_LockFd = -1;
    g_LockPath.clear();
    g_Claim = stSaveFolderClaim{};
}
