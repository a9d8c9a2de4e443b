/*
 * Replaces the regular-file read call with Read for the life of a cStalledFile, keyed on one
 * file's device and inode, which are kept in atomics that the constructor sets and Read checks on
 * every call.
 */
#include "support/StalledFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/common/RegularFile.h"

namespace testsupport {

namespace {

std::atomic<dev_t> g_Device{0};
std::atomic<ino_t> g_Inode{0};
std::atomic<eStall> g_How{eStall::UntilData};
std::atomic<int> g_Waits{0};

ssize_t Read(int fd, void* buffer, size_t n) {
    struct stat st;
    // A descriptor of any other file, or one that fstat cannot describe, gets the real read.
    if (::fstat(fd, &st) != 0 || st.st_dev != g_Device.load() || st.st_ino != g_Inode.load())
        return ::read(fd, buffer, n);
    if (g_How.load() == eStall::ForAMinute) {
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    if (g_How.load() == eStall::WithAnError) {
        errno = EIO;
        return -1;
    }
    if (::fcntl(fd, F_GETFL) & O_NONBLOCK) {
        errno = EAGAIN;
        return -1;
    }
    ++g_Waits;
    // Zero bytes reads as end of file, so the caller stops instead of waiting.
    return 0;
}

}  // namespace

cStalledFile::cStalledFile(const std::filesystem::path& path, eStall how) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    g_Device = st.st_dev;
    g_Inode = st.st_ino;
    g_How = how;
    g_Waits = 0;
    kit::SetRegularReadCallForTests(Read);
}

cStalledFile::~cStalledFile() {
    kit::SetRegularReadCallForTests(nullptr);
    g_Inode = 0;
}

int cStalledFile::Waits() const { return g_Waits.load(); }

}  // namespace testsupport
