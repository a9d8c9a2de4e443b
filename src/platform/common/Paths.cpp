/*
 * Turns the game's UTF-16 paths with '\' separators into UTF-8 '/' paths. When such a path does
 * not exist as written, it is rebuilt one component at a time, and each missing component is
 * replaced by an entry of its folder whose name matches without regard to ASCII case. ResolvePath
 * chains both steps.
 */
#include "platform/common/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <strings.h>

#include "platform/common/Utf.h"

namespace kit {

std::string NativePath(std::u16string_view path) {
    std::string out = ToUtf8(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

static bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string ResolveNativePath(const std::string& path) {
    // An empty or existing path is returned as it is, and no folder is read.
    if (path.empty() || Exists(path)) return path;
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    // The <= lets the component after the last slash be handled; empty components from doubled
    // slashes are skipped, so "a//b" becomes "a/b".
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty()) {
            if (slash == path.size()) break;
            continue;
        }
        std::string candidate = resolved + part;
        // Of several entries differing only in case, the first that readdir gives wins; "." and
        // ".." are kept as written.
        if (part != "." && part != ".." && !Exists(candidate)) {
            std::string folder = resolved.empty() ? "." : resolved;
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (dirent* entry = ::readdir(dir)) {
                    if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
                        candidate = resolved + entry->d_name;
                        break;
                    }
                }
                ::closedir(dir);
            }
            // One component that cannot be found makes the whole path come back unchanged.
            if (!Exists(candidate)) return path;
        }
        resolved = candidate;
        if (slash < path.size()) resolved += '/';
    }
    return resolved;
}

std::string ResolvePath(std::u16string_view path) { return ResolveNativePath(NativePath(path)); }

}  // namespace kit
