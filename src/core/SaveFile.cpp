#include "core/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/App.h"
#include "platform/common/Paths.h"

namespace {

// Real save files are about 100 KB; anything this large is not one, and reading it whole
// could exhaust memory.
constexpr off_t MAX_SAVE_FILE = 64 * 1024 * 1024;
constexpr size_t WRITE_CHUNK = 64 * 1024;

long long s_WriteFailAfter = -1;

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

}  // namespace

std::string SaveFilePath(const char16_t* name) {
    // The folder is matched on its own, so that a file not written yet still lands in the
    // existing folder whose name differs only in case.
    std::string folder = kit::ResolvePath(g_SaveFolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return kit::ResolveNativePath(folder + kit::NativePath(name));
}

eSaveRead ReadSaveFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return eSaveRead::CannotOpen;
    struct stat info;
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return eSaveRead::ReadError;
    if (info.st_size > MAX_SAVE_FILE) return eSaveRead::ReadError;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            return eSaveRead::ReadError;
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return eSaveRead::Ok;
}

bool ReplaceSaveFile(const std::string& path, const std::string& bytes) {
    // Writing over the file directly (as the game once did) left a cut-off or empty save
    // behind whenever the write failed or the program was stopped half-way.
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) return false;
    const bool written = WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    if (!file.Close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the new file is in place whatever this answers.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
    return true;
}

void SetSaveWriteFailAfter(long long bytes) { s_WriteFailAfter = bytes; }
