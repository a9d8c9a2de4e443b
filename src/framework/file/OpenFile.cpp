#include "framework/file/OpenFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "framework/Host.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/SyncDirectReadFile.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"

namespace {

using Dorvik::File::OpenPlainFile;
using Dorvik::File::PlainFilePtr;

// A path as the mounts are asked for it, "/" between its names. A "." name and an empty one (a
// doubled separator) are dropped: the file system passes over them in a loose file's path, so an
// archive's entry and a listed compressed name are found through them alike.
std::u16string MountKey(std::u16string_view path) {
    std::u16string key;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find_first_of(u"/\\", start), path.size());
        const std::u16string_view name = path.substr(start, end - start);
        if (!name.empty() && name != u".") {
            if (!key.empty()) key += u'/';
            key += name;
        }
        start = end + 1;
    }
    return key;
}

// Walks the places a game path is looked for, in order: each mount's archive and loose folder,
// then the path itself. `inArchive(archive, key)` and `inFolder(loose path)` answer what they
// found there, or nothing to go on; a mount whose compression.dat lists the path ends the walk
// with nothing found. Opening and naming a file share the walk, so they never disagree.
template <typename Result, typename InArchive, typename InFolder>
Result Lookup(const char16_t* path, const InArchive& inArchive, const InFolder& inFolder) {
    if (!path) return Result();
    const std::u16string_view full(path);

    // Kept: a plain prefix test, so a sibling folder whose name extends the root's
    // ("Game" and "Games") also yields a relative part.
    std::optional<std::u16string_view> relative;
    if (full.substr(0, g_RootFolder.size()) == g_RootFolder) {
        std::u16string_view rest = full.substr(g_RootFolder.size());
        if (!rest.empty() && (rest.front() == u'\\' || rest.front() == u'/')) rest.remove_prefix(1);
        relative = rest;
    }
    const bool absolute =
        (!full.empty() && (full.front() == u'/' || full.front() == u'\\')) || full.find(u':') != std::u16string_view::npos;

    if (!absolute || relative) {
        const std::u16string key = MountKey(absolute ? *relative : full);
        for (const stMount& mount : g_Mounts) {
            const bool listed = mount.m_CompressedNames.count(key) != 0;
            if (mount.m_Archive) {
                if (listed) return Result();
                if (std::optional<Result> found = inArchive(*mount.m_Archive, key)) return std::move(*found);
            }
            if (!mount.m_Folder.empty()) {
                if (listed) return Result();
                std::u16string loose = mount.m_Folder;
                loose.append(key);
                if (std::optional<Result> found = inFolder(std::move(loose))) return std::move(*found);
            }
        }
    }
    if (std::optional<Result> found = inFolder(std::u16string(full))) return std::move(*found);
    return Result();
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::unique_ptr<Dorvik::File::IReadFile> OpenFile(const char16_t* path, int useCache, int blockRead, int useAsync) {
    using Reader = std::unique_ptr<Dorvik::File::IReadFile>;
    return Lookup<Reader>(
        path,
        [&](const CTeskArchiveFileList& archive, std::u16string_view key) -> std::optional<Reader> {
            if (auto reader = archive.OpenEntry(key, useCache, blockRead, useAsync)) return Reader(std::move(reader));
            return std::nullopt;
        },
        [&](std::u16string loose) -> std::optional<Reader> {
            if (PlainFilePtr file = OpenPlainFile(loose, useCache, blockRead, useAsync))
                return Reader(std::make_unique<Dorvik::File::SyncDirectReadFile>(std::move(file), std::move(loose)));
            return std::nullopt;
        });
}

std::u16string FileIdentity(const char16_t* path) {
    return Lookup<std::u16string>(
        path,
        [](const CTeskArchiveFileList& archive, std::u16string_view key) -> std::optional<std::u16string> {
            const int index = archive.FindEntry(key, 0);
            if (index < 0) return std::nullopt;
            return u"archive " + archive.GetArchivePath() + u" entry " + Widen(std::to_string(index));
        },
        [](const std::u16string& loose) -> std::optional<std::u16string> {
            // The file as opened, so that a link, "." or a doubled separator names the file it
            // leads to.
            const int fd = loose.empty() ? -1 : kit::OpenRegularFile(kit::ResolvePath(loose));
            struct stat st;
            const bool known = fd >= 0 && ::fstat(fd, &st) == 0;
            if (fd >= 0) ::close(fd);
            if (!known) return std::nullopt;
            return u"file " + Widen(std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
        });
}
