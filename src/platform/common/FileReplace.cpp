#include "platform/common/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kit {

namespace {

constexpr size_t WRITE_CHUNK = 64 * 1024;

long long s_WriteFailAfter = -1;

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

}  // namespace

std::string FolderOfFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool ReplaceWholeFile(const std::string& path, const std::string& bytes, std::string& why) {
    const std::string temporary = path + ".tmp";
    // Mended: a FIFO at the temporary name held the save for good, waiting in the open for a
    // reader. The name is this file's alone while its writer holds the folder: whatever is there
    // goes.
    ::unlink(temporary.c_str());
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) {
        why = std::string("creating the temporary file: ") + std::strerror(errno);
        return false;
    }
    const char* step = nullptr;
    int error = 0;
    const auto failed = [&step, &error](const char* what) {
        step = what;
        error = errno;
    };
    if (!WriteAll(file, bytes)) {
        failed("writing");
    } else if (::fsync(file) != 0) {
        failed("flushing to the disk");
    }
    // A late write error shows up in the close.
    if (::close(file) != 0 && !step) failed("closing");
    if (!step && ::rename(temporary.c_str(), path.c_str()) != 0) failed("putting the new file in place");
    if (step) {
        ::unlink(temporary.c_str());
        why = std::string(step) + ": " + std::strerror(error);
        return false;
    }
    // Make the rename itself durable; the new file is in place whatever this answers.
    const int folder = ::open(FolderOfFile(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void SetWholeFileWriteFailAfter(long long bytes) { s_WriteFailAfter = bytes; }

}  // namespace kit
