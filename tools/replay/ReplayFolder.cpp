#include "replay/ReplayFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/common/RegularFile.h"
#include "platform/common/FileReplace.h"
#include "platform/os/Os.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

// What the game writes beside itself: its save folder (saves, key map, log) and the two files
// its update check opens for writing. Names are matched as the game's file layer matches
// them, without regard to case.
constexpr const char* kWrittenNames[] = {"save", "updateurl.dat", "version.dat"};

// How deep a folder in the copy is emptied: the game's save folder is one level.
constexpr int kMaxDepth = 32;

bool IsWritten(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* written : kWrittenNames)
        if (name == written) return true;
    return false;
}

// Everything in the open folder `folder` removed, the folder closed. Links are removed, never
// followed: they lead to the source's files. The copy may hold folders copied without write
// permission (a read-only save folder stays read-only for the game): the owner takes each one
// back before emptying it. Only calls a signal handler may make, for the end by a signal.
void EmptyFolder(int folder, int depth) {
    ::fchmod(folder, S_IRWXU);
    alignas(8) char entries[2048];
    for (long n; (n = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            if (::unlinkat(folder, name, 0) == 0 || errno != EISDIR || depth >= kMaxDepth) continue;
            int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0 && errno == EACCES && ::fchmodat(folder, name, S_IRWXU, 0) == 0)
                inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) EmptyFolder(inner, depth + 1);
            ::unlinkat(folder, name, AT_REMOVEDIR);
        }
    }
    ::close(folder);
}

// The folder and everything in it removed. Removing entries while reading the folder may pass
// some over, and the game may still be writing when a signal comes: it goes round again until
// the folder is gone.
void RemoveTree(const char* path) {
    for (int round = 0; round < 8; ++round) {
        const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) return;
        EmptyFolder(folder, 0);
        if (::rmdir(path) == 0) return;
    }
}

// The folder a signal removes, and what the signals did before.
char g_SignalledFolder[4096];
using os::END_SIGNALS;
struct sigaction g_OldActions[std::size(END_SIGNALS)];
bool g_Armed[std::size(END_SIGNALS)];

extern "C" void RemoveFolderAndEnd(int signal) {
    const int saved = errno;
    RemoveTree(g_SignalledFolder);
    // The signal again, now as it was: the program ends the way it would have.
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i)
        if (END_SIGNALS[i] == signal) ::sigaction(signal, &g_OldActions[i], nullptr);
    ::raise(signal);
    errno = saved;
}

void ArmSignals(const std::string& path) {
    if (path.size() >= sizeof g_SignalledFolder) return;
    std::memcpy(g_SignalledFolder, path.c_str(), path.size() + 1);
    // Armed already, what the signals did before is kept, not the handler below.
    if (std::find(std::begin(g_Armed), std::end(g_Armed), true) != std::end(g_Armed)) return;
    struct sigaction action {};
    action.sa_handler = RemoveFolderAndEnd;
    sigfillset(&action.sa_mask);  // one removal at a time, whichever signals come
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i) {
        g_Armed[i] = ::sigaction(END_SIGNALS[i], nullptr, &g_OldActions[i]) == 0 &&
                     g_OldActions[i].sa_handler != SIG_IGN && ::sigaction(END_SIGNALS[i], &action, nullptr) == 0;
    }
}

void DisarmSignals() {
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i)
        if (g_Armed[i]) ::sigaction(END_SIGNALS[i], &g_OldActions[i], nullptr);
    std::fill(std::begin(g_Armed), std::end(g_Armed), false);
}

}  // namespace

cPrivateFolder::~cPrivateFolder() { Remove(); }

void cPrivateFolder::Remove() {
    if (m_Path.empty()) return;
    // Removed while a signal would still remove it: one that comes meanwhile finishes the work.
    RemoveTree(m_Path.c_str());
    DisarmSignals();
    m_Path.clear();
}

bool cPrivateFolder::Make(const fs::path& source, std::string& error) {
    std::error_code ec;
    const fs::path from = fs::absolute(source, ec);
    if (ec) {
        error = "cannot find the folder " + source.string() + ": " + ec.message();
        return false;
    }
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "replay-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        error = "cannot make a folder under " + base.string() + ": " + std::strerror(errno);
        return false;
    }
    m_Path = name.data();
    ArmSignals(m_Path.string());

    fs::directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        const fs::path to = m_Path / entry.filename();
        std::error_code step;
        if (!IsWritten(entry.filename().string())) {
            fs::create_symlink(entry, to, step);
        } else if (fs::exists(entry, step)) {
            // Copied through links, so nothing in the copy leads back to the source's files.
            fs::copy(entry, to, fs::copy_options::recursive, step);
        }
        if (step) {
            error = "cannot copy " + entry.string() + " for the run: " + step.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read the folder " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

namespace {

// The file at `from` put in place of `to` in pieces: a save folder may hold a file of any size
// (one the game refused is kept beside the saves), and none is held whole.
bool CopyFile(const std::string& from, const std::string& to, std::string& why) {
    const int source = kit::OpenRegularFile(from);
    if (source < 0) {
        why = std::string("reading it: ") + std::strerror(errno);
        return false;
    }
    const bool copied = kit::ReplaceWholeFileFrom(
        to,
        [&](const kit::FilePiecePut& put, std::string& readWhy) {
            std::vector<char> piece(1 << 20);
            for (;;) {
                const ssize_t n = kit::ReadRegular(source, piece.data(), piece.size(), from);
                if (n == 0) return true;
                if (n < 0) {
                    readWhy = std::string("reading it: ") + std::strerror(errno);
                    return false;
                }
                if (!put(piece.data(), static_cast<size_t>(n))) return false;
            }
        },
        why);
    ::close(source);
    return copied;
}

// What `from` holds, into the folder `to`, each file in whole.
bool CopyWhole(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        std::error_code step;
        // Links are followed, as the copy of the folder that the game ran in followed them.
        const fs::file_status status = fs::status(it->path(), step);
        std::string why;
        if (fs::is_directory(status)) {
            fs::create_directory(target, step);
            if (!step && !CopyWhole(it->path(), target, error)) return false;
        } else if (!fs::is_regular_file(status)) {
            why = "not a file";
        } else {
            CopyFile(it->path().string(), target.string(), why);
        }
        if (step || !why.empty()) {
            error = "cannot copy " + it->path().string() + " into " + to.string() + ": " +
                    (step ? step.message() : why);
            return false;
        }
    }
    if (ec) {
        error = "cannot read the folder " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool CopySaves(const fs::path& saves, const fs::path& destination, std::string& error) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec || !fs::is_directory(destination)) {
        error = "cannot make the folder " + destination.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (!fs::is_directory(saves, ec)) return true;
    // Mended: each file was cut to nothing and then copied into, so that a run ended meanwhile
    // (killed, by an end signal, or by the last resort's bound on its end) left an empty save.
    // Each goes in whole, as the game writes its saves.
    return CopyWhole(saves, destination, error);
}

}  // namespace replay
