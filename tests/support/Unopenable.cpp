/*
 * Makes test files that exist but cannot be opened, reports the error that open(2) gives for them,
 * and lets a thread set aside, for one scope, the capabilities that pass over file rights. A test
 * makes the file, binds a cRightsBind, then checks WhyNotOpened on that same thread before calling
 * the code under test.
 */
#include "support/Unopenable.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace testsupport {

namespace {

// The calling thread's capabilities (pid 0 is the thread itself).
bool GetCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Bits 1 and 2 both lie in the first 32-bit word, so only data[0] is read or changed.
constexpr unsigned kPassOverRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

void MakeUnopenable(const std::filesystem::path& path, eUnopenable how) {
    std::filesystem::create_directories(path.parent_path());
    // The old file is removed first, since create_symlink fails on an existing path and ofstream
    // could not reopen a mode-000 file.
    std::filesystem::remove(path);
    switch (how) {
        case eUnopenable::NoRights:
            std::ofstream(path, std::ios::binary) << "bytes no one may read";
            std::filesystem::permissions(path, std::filesystem::perms::none);
            break;
        // The relative target names the link itself, so open fails with too many levels of links.
        case eUnopenable::LinkLoop: std::filesystem::create_symlink(path.filename(), path); break;
    }
}

std::string WhyNotOpened(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return "";
    }
    return std::strerror(errno);
}

cRightsBind::cRightsBind() {
    __user_cap_data_struct data[2] = {};
    // With neither capability set, m_Changed stays false and the destructor restores nothing.
    if (!GetCaps(data) || !(data[0].effective & kPassOverRights)) return;
    m_Effective = data[0].effective;
    data[0].effective &= ~kPassOverRights;
    m_Changed = SetCaps(data);
}

cRightsBind::~cRightsBind() {
    __user_cap_data_struct data[2] = {};
    if (!m_Changed || !GetCaps(data)) return;
    data[0].effective = m_Effective;
    SetCaps(data);
}

}  // namespace testsupport
