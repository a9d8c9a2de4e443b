#include "platform/common/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace kit {

namespace {

constexpr size_t WRITE_CHUNK = 64 * 1024;

long long s_WriteFailAfter = -1;
std::atomic<int (*)(int)> s_Flush{::fsync};

// The temporary files being written, and the folders whose replaces the program's end abandoned
// (AbandonFileReplaces). Each temporary is known by its file as well as its name: only the file
// this process made is removed.
struct stTemporary {
    std::string m_Path;
    dev_t m_Device;
    ino_t m_Inode;
};
struct stReplaces {
    std::mutex m_Mutex;
    std::vector<std::string> m_Abandoned;
    std::vector<stTemporary> m_InFlight;

    bool Abandoned(const std::string& path) const {
        return std::find(m_Abandoned.begin(), m_Abandoned.end(), FolderOfFile(path)) != m_Abandoned.end();
    }
};

stReplaces& Replaces() {
    // Never destroyed: the end's bound abandons the replaces while the static objects go.
    static auto* replaces = new stReplaces();
    return *replaces;
}

// The temporary at `path` is done with: removed when `remove` (a failed replace), unless the end
// abandoned it and removed it itself (the name may since be another program's).
void DoneWith(const std::string& path, bool remove) {
    stReplaces& r = Replaces();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    if (remove && !r.Abandoned(path)) ::unlink(path.c_str());
    r.m_InFlight.erase(std::remove_if(r.m_InFlight.begin(), r.m_InFlight.end(),
                                      [&path](const stTemporary& t) { return t.m_Path == path; }),
                       r.m_InFlight.end());
}

constexpr const char* kAbandoned = "the program's end did not wait for it";

// Writes `size` bytes, `done` bytes into the temporary (the test hook counts from the file's
// start, however many pieces it comes in).
bool WriteAll(int fd, const char* data, size_t size, size_t& done) {
    for (size_t at = 0; at < size;) {
        size_t chunk = size - at < WRITE_CHUNK ? size - at : WRITE_CHUNK;
        bool inject = false;
        if (s_WriteFailAfter >= 0 && static_cast<long long>(done + chunk) > s_WriteFailAfter) {
            chunk = static_cast<size_t>(s_WriteFailAfter) - done;
            inject = true;
        }
        if (chunk > 0) {
            const ssize_t n = ::write(fd, data + at, chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            at += static_cast<size_t>(n);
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

}  // namespace

std::string FolderOfFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool ReplaceWholeFile(const std::string& path, const std::string& bytes, std::string& why,
                      const FileInPlace& inPlace) {
    return ReplaceWholeFileFrom(
        path, [&bytes](const FilePiecePut& put, std::string&) { return put(bytes.data(), bytes.size()); }, why,
        inPlace);
}

bool ReplaceWholeFileFrom(const std::string& path, const FileBytesSource& source, std::string& why,
                          const FileInPlace& inPlace) {
    const std::string temporary = path + ".tmp";
    int file = -1;
    {
        stReplaces& r = Replaces();
        std::lock_guard<std::mutex> lock(r.m_Mutex);
        if (r.Abandoned(temporary)) {
            why = kAbandoned;
            return false;
        }
        // Mended: a FIFO at the temporary name held the save for good, waiting in the open for a
        // reader. The name is this file's alone while its writer holds the folder: whatever is
        // there goes.
        ::unlink(temporary.c_str());
        file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0) {
            why = std::string("creating the temporary file: ") + std::strerror(errno);
            return false;
        }
        struct stat info;
        if (::fstat(file, &info) == 0) r.m_InFlight.push_back({temporary, info.st_dev, info.st_ino});
    }
    // The first step that failed, with why; errno is taken where it failed.
    std::string failure;
    const auto failed = [&failure](const char* step) {
        if (failure.empty()) failure = std::string(step) + ": " + std::strerror(errno);
    };
    size_t done = 0;
    const FilePiecePut put = [&](const char* data, size_t size) {
        if (!failure.empty()) return false;
        if (!WriteAll(file, data, size, done)) failed("writing");
        return failure.empty();
    };
    std::string sourceWhy;
    if (!source(put, sourceWhy) && failure.empty()) failure = sourceWhy.empty() ? "reading what to write" : sourceWhy;
    if (failure.empty() && s_Flush.load()(file) != 0) failed("flushing to the disk");
    // A late write error shows up in the close.
    if (::close(file) != 0) failed("closing");
    if (failure.empty()) {
        stReplaces& r = Replaces();
        std::lock_guard<std::mutex> lock(r.m_Mutex);
        if (r.Abandoned(temporary)) failure = kAbandoned;
        else if (::rename(temporary.c_str(), path.c_str()) != 0) failed("putting the new file in place");
    }
    DoneWith(temporary, !failure.empty());
    if (!failure.empty()) {
        why = failure;
        return false;
    }
    if (inPlace) inPlace();
    // Make the rename itself durable; the new file is in place whatever this answers.
    const int folder = ::open(FolderOfFile(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        s_Flush.load()(folder);
        ::close(folder);
    }
    return true;
}

void AbandonFileReplaces(const std::string& folder) {
    stReplaces& r = Replaces();
    std::lock_guard<std::mutex> lock(r.m_Mutex);
    r.m_Abandoned.push_back(folder);
    for (auto t = r.m_InFlight.begin(); t != r.m_InFlight.end();) {
        if (FolderOfFile(t->m_Path) != folder) {
            ++t;
            continue;
        }
        struct stat info;
        if (::lstat(t->m_Path.c_str(), &info) == 0 && info.st_dev == t->m_Device && info.st_ino == t->m_Inode)
            ::unlink(t->m_Path.c_str());
        t = r.m_InFlight.erase(t);
    }
}

void SetWholeFileWriteFailAfter(long long bytes) { s_WriteFailAfter = bytes; }

void SetFlushCallForTests(int (*call)(int fd)) { s_Flush = call ? call : ::fsync; }

}  // namespace kit
