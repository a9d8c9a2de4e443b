#include "replay/ReplayFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace replay {

namespace {

namespace fs = std::filesystem;

// What the game writes beside itself: its save folder (saves, key map, log) and the two files
// its update check opens for writing. Names are matched as the game's file layer matches
// them, without regard to case.
constexpr const char* kWrittenNames[] = {"save", "updateurl.dat", "version.dat"};

bool IsWritten(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* written : kWrittenNames)
        if (name == written) return true;
    return false;
}

// The copy may hold folders copied without write permission (a read-only save folder stays
// read-only for the game); the owner takes it back before removing them. Linked entries are
// never followed: they are the source's.
void MakeRemovable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (!statusError && fs::is_directory(status))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, statusError);
    }
}

}  // namespace

cPrivateFolder::~cPrivateFolder() {
    if (m_Path.empty()) return;
    MakeRemovable(m_Path);
    std::error_code ec;
    fs::remove_all(m_Path, ec);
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

bool CopySaves(const fs::path& saves, const fs::path& destination, std::string& error) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec || !fs::is_directory(destination)) {
        error = "cannot make the folder " + destination.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (!fs::is_directory(saves, ec)) return true;
    fs::copy(saves, destination, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy the saves into " + destination.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace replay
