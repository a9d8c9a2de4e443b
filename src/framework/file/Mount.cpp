/*
 * Holds the sixteen slot settings and the list of mounts built from them. SetMountSlot normalises
 * a slot's folder and archive name. MountArchive turns one slot into at most one mount, or one
 * refusal record. ClearMounts empties both lists.
 */
#include "framework/file/Mount.h"

#include <algorithm>

#include "framework/Host.h"
#include "framework/file/ArchiveFileList.h"

stMountSlot g_MountSlots[MOUNT_SLOT_COUNT];
std::vector<stMount> g_Mounts;
std::vector<stRefusedArchive> g_RefusedArchives;

void SetMountSlot(int slot, const std::u16string& folder, const std::u16string& archive) {
    // Once g_KitUp is set, slot settings are frozen.
    if (g_KitUp) return;
    if (slot < 0 || slot >= MOUNT_SLOT_COUNT) return;
    stMountSlot& s = g_MountSlots[slot];
    s.m_Folder = folder;
    std::replace(s.m_Folder.begin(), s.m_Folder.end(), u'\\', u'/');
    // A folder gets '/' separators and a trailing '/'. For example, "data\img" becomes
    // "data/img/", while an empty folder stays empty.
    if (!s.m_Folder.empty() && s.m_Folder.back() != u'/') s.m_Folder += u'/';
    s.m_Archive = archive;
    std::replace(s.m_Archive.begin(), s.m_Archive.end(), u'\\', u'/');
}

void MountArchive(int slot) {
    if (slot < 0 || slot >= MOUNT_SLOT_COUNT) return;
    const stMountSlot& s = g_MountSlots[slot];
    if (!s.m_Archive.empty()) {
        // The archive name is taken relative to g_RootFolder.
        auto directory = std::make_shared<CTeskArchiveFileList>(g_RootFolder + u"/" + s.m_Archive, s.m_Folder);
        if (directory->Load()) {
            // A mounted archive's compression list is read from inside the archive, not from the
            // folder.
            CompressedNameSet names = ReadCompressionList(slot, directory.get());
            g_Mounts.push_back(stMount{std::move(directory), s.m_Folder, std::move(names)});
            return;
        }
        // A missing archive has an empty refusal and is not recorded. Only an archive that exists
        // but was refused is listed.
        if (!directory->Refusal().empty())
            g_RefusedArchives.push_back(stRefusedArchive{directory->GetArchivePath(), directory->Refusal()});
    }
    // This is reached when there is no archive or it failed to load. A slot with neither a folder
    // nor a loaded archive adds nothing.
    if (!s.m_Folder.empty()) g_Mounts.push_back(stMount{nullptr, s.m_Folder, ReadCompressionList(slot, nullptr)});
}

void ClearMounts() {
    g_Mounts.clear();
    g_RefusedArchives.clear();
}
