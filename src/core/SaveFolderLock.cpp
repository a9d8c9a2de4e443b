#include "core/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/SaveHooks.h"
#include "platform/KitSystem.h"

const char* const SAVE_FOLDER_LOCK_FILE = "kaliso2.lock";

namespace {

constexpr std::chrono::seconds kWatchEvery{1};

// The claim is looked at from the game thread (its saves, the frame's look) and from the thread
// that ends the program.
std::mutex g_Mutex;
stSaveFolderClaim g_Claim;
int g_LockFd = -1;
// The folder this copy claimed and its lock file's path: kept while the claim lasts, also while
// the lock is lost, to take it again.
std::string g_Folder;
std::string g_LockPath;
// This copy claimed its folder: the claim is kept from then on, until ReleaseSaveFolder.
bool g_Holding = false;
// What was last said of the claim kept, so that each change is said once.
std::string g_Told;
std::chrono::steady_clock::time_point g_NextWatch;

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

// A lock taken on the file at `path` (Claimed, with its descriptor), or why not.
struct stTaken {
    eSaveFolderClaim m_State = eSaveFolderClaim::Unguarded;
    int m_Fd = -1;
    long m_Holder = 0;
    std::string m_Why;
};

stTaken TakeLock(const std::string& path) {
    stTaken taken;
    // A copy that ends removes the file while it still holds the lock: one that opened the old
    // file meanwhile and locks it after that end finds another file (or none) at the path, and
    // tries again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            taken.m_Why = path + " cannot be made (" + std::strerror(errno) + ")";
            return taken;
        }
        struct flock range = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_SETLK, &range) != 0) {
            const int error = errno;
            if (error != EACCES && error != EAGAIN) {
                ::close(fd);
                taken.m_Why = path + " cannot be locked (" + std::strerror(error) + ")";
                return taken;
            }
            struct flock holder = WholeFile(F_WRLCK);
            taken.m_Holder = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK ? holder.l_pid : 0;
            ::close(fd);
            taken.m_State = eSaveFolderClaim::InUse;
            return taken;
        }
        if (SameFile(fd, path)) {
            taken.m_State = eSaveFolderClaim::Claimed;
            taken.m_Fd = fd;
            return taken;
        }
        ::close(fd);
    }
    taken.m_Why = path + " keeps changing";
    return taken;
}

void Tell(const std::string& message, bool onStandardError) {
    if (g_Told == message) return;
    g_Told = message;
    KitLog(message);
    if (onStandardError) std::fprintf(stderr, "kaliso2: %s\n", message.c_str());
}

// A save folder that went away while the game ran (a cleanup or sync tool, a player who wipes the
// saves to start afresh, the folder moved away) is made again, as the start-up makes a missing one:
// every later save failed, the end's included, and the session's progress was lost. A name that
// stands but is no folder (a file of that name) is left as it is, and the save refused as before.
// Mended: a folder that could not be made again was said by each save as "creating the temporary
// file: No such file or directory"; `why` now says that the folder is missing, and mkdir's reason.
bool MakeFolderAgainIfGone(const std::string& folder, bool& madeAgain, std::string& why) {
    struct stat info;
    if (::lstat(folder.c_str(), &info) == 0 || errno != ENOENT) return true;
    if (::mkdir(folder.c_str(), 0777) != 0) {
        if (errno == EEXIST) return true;  // made meanwhile (by another copy)
        why = "the save folder " + folder + " is missing and cannot be made: " + std::strerror(errno);
        return false;
    }
    KitLog("the save folder " + folder + " was gone and is made again");
    madeAgain = true;
    return true;
}

// The claim of the folder this copy holds, kept (g_Mutex held). What stands at the lock's path
// is looked at: the file this copy holds, or another (none, another copy's, a new folder's).
eSaveFolderKept KeepClaim(bool& madeAgain, std::string& why) {
    // Once another copy has held the folder, its saves are there (or will be, at its end): this
    // copy writes nothing there again, also once that copy is gone.
    if (g_Claim.m_State == eSaveFolderClaim::InUse) {
        why = g_Claim.m_Why;
        return eSaveFolderKept::HeldElsewhere;
    }
    if (g_LockFd >= 0) {
        struct stat held, named;
        if (::stat(g_LockPath.c_str(), &named) != 0) {
            // Neither gone nor there (no rights to look, an I/O error): the claim stands as it was.
            if (errno != ENOENT && errno != ENOTDIR) return eSaveFolderKept::Writable;
        } else if (::fstat(g_LockFd, &held) != 0 ||
                   (held.st_dev == named.st_dev && held.st_ino == named.st_ino)) {
            return eSaveFolderKept::Writable;
        }
        // The file held is no longer the folder's lock file; its lock goes with it.
        ::close(g_LockFd);
        g_LockFd = -1;
    }
    if (!MakeFolderAgainIfGone(g_Folder, madeAgain, why)) return eSaveFolderKept::Missing;
    const stTaken taken = TakeLock(g_LockPath);
    g_Claim.m_State = taken.m_State;
    g_Claim.m_Holder = taken.m_Holder;
    g_Claim.m_Why = taken.m_Why;
    if (taken.m_State == eSaveFolderClaim::InUse) {
        const std::string process =
            taken.m_Holder > 0 ? " (process " + std::to_string(taken.m_Holder) + ")" : std::string();
        g_Claim.m_Why = "another copy of the game" + process + " holds the save folder";
        why = g_Claim.m_Why;
        Tell("Another copy of the game" + process + " holds the save folder " + g_Folder +
                 " now; this copy writes nothing more there, so as never to write over that copy's saves",
             true);
        // Its log is that folder's too: past the line that says why, this copy's lines (its end's
        // among them) were written into the other copy's log.
        KitLogLeaveFolder();
        return eSaveFolderKept::HeldElsewhere;
    }
    if (taken.m_State == eSaveFolderClaim::Claimed) {
        g_LockFd = taken.m_Fd;
        g_Told.clear();  // a later change is said again
        KitLog("the save folder's lock file " + g_LockPath + " was not the one held; the lock is taken again");
        return eSaveFolderKept::Writable;
    }
    // As a folder that cannot be locked at the start: written unguarded, and looked at again.
    Tell("the save folder is not guarded against a second copy: " + taken.m_Why, false);
    return eSaveFolderKept::Writable;
}

// KeepClaim, or for a folder this copy does not hold, MakeFolderAgainIfGone; then, outside the
// lock (what the hook writes is a save of its own, which keeps the folder too), the hook of a
// folder made again.
eSaveFolderKept Keep(const std::string* folder, std::string& why) {
    bool madeAgain = false;
    eSaveFolderKept kept = eSaveFolderKept::Writable;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        if (g_Holding) {
            kept = KeepClaim(madeAgain, why);
        } else if (!folder) {
            return kept;
        } else if (!MakeFolderAgainIfGone(*folder, madeAgain, why)) {
            kept = eSaveFolderKept::Missing;
        }
    }
    if (madeAgain && kept == eSaveFolderKept::Writable && g_SaveHooks.m_FolderMadeAgain) g_SaveHooks.m_FolderMadeAgain();
    return kept;
}

}  // namespace

stSaveFolderClaim ClaimSaveFolder(const std::string& folder) {
    ReleaseSaveFolder();
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Folder = folder;
    while (g_Folder.size() > 1 && g_Folder.back() == '/') g_Folder.pop_back();
    g_LockPath = g_Folder + "/" + SAVE_FOLDER_LOCK_FILE;
    const stTaken taken = TakeLock(g_LockPath);
    g_Claim.m_State = taken.m_State;
    g_Claim.m_Holder = taken.m_Holder;
    g_Claim.m_Why = taken.m_Why;
    if (taken.m_State == eSaveFolderClaim::Claimed) {
        g_LockFd = taken.m_Fd;
        g_Holding = true;
        g_NextWatch = std::chrono::steady_clock::now() + kWatchEvery;
    }
    return g_Claim;
}

stSaveFolderClaim SaveFolderClaim() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    return g_Claim;
}

void ReleaseSaveFolder() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (g_LockFd >= 0) {
        // Mended: the file at the path was removed whatever it was; once the folder had been
        // removed and made again, that could be the lock file of another copy started meanwhile.
        if (SameFile(g_LockFd, g_LockPath)) ::unlink(g_LockPath.c_str());
        ::close(g_LockFd);  // the lock goes with the descriptor
    }
    g_LockFd = -1;
    g_Folder.clear();
    g_LockPath.clear();
    g_Holding = false;
    g_Told.clear();
    g_Claim = stSaveFolderClaim{};
}

eSaveFolderKept KeepSaveFolder(const std::string& folder, std::string& why) {
    // Mended: the lock was taken again only when a save found the folder gone. A lock file
    // removed alone, or a folder made anew or swapped for a link, left the folder open to a
    // second copy, and the later end wrote over the other's progress.
    return Keep(&folder, why);
}

void WatchSaveFolder() {
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        if (!g_Holding) return;
        const auto now = std::chrono::steady_clock::now();
        if (now < g_NextWatch) return;
        g_NextWatch = now + kWatchEvery;
    }
    std::string why;
    Keep(nullptr, why);
}
