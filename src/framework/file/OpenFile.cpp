#include "framework/file/OpenFile.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "framework/Host.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/SyncDirectReadFile.h"

std::unique_ptr<Dorvik::File::IReadFile> OpenFile(const char16_t* path, int useCache, int blockRead, int useAsync) {
    using namespace Dorvik::File;
    if (!path) return nullptr;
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
        const std::u16string_view key = absolute ? *relative : full;
        std::u16string listedKey(key);
        std::replace(listedKey.begin(), listedKey.end(), u'\\', u'/');
        for (const stMount& mount : g_Mounts) {
            const bool listed = mount.m_CompressedNames.count(listedKey) != 0;
            if (mount.m_Archive) {
                if (listed) return nullptr;
                if (auto reader = mount.m_Archive->OpenEntry(key, useCache, blockRead, useAsync)) return reader;
            }
            if (!mount.m_Folder.empty()) {
                if (listed) return nullptr;
                std::u16string loose = mount.m_Folder;
                loose.append(key);
                if (PlainFilePtr file = OpenPlainFile(loose, useCache, blockRead, useAsync))
                    return std::make_unique<SyncDirectReadFile>(std::move(file), std::move(loose));
            }
        }
    }

    if (PlainFilePtr file = OpenPlainFile(full, useCache, blockRead, useAsync))
        return std::make_unique<SyncDirectReadFile>(std::move(file), std::u16string(full));
    return nullptr;
}
