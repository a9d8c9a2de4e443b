// Mount slots: sixteen places where game files are looked for, each a folder and a PACK
// archive; the first that provides a path wins, in slot order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/file/CompressionList.h"

class CTeskArchiveFileList;

constexpr int MOUNT_SLOT_COUNT = 16;

struct stMountSlot {
    std::u16string m_Folder;   // '/' separators, ends in '/' unless empty
    std::u16string m_Archive;  // file name beside the program, '/' separators; empty for none
};

// A mounted slot: its archive directory (null for a folder-only mount), its folder (may be
// empty for an archive-only mount) and the names its compression.dat declares compressed.
struct stMount {
    std::shared_ptr<CTeskArchiveFileList> m_Archive;
    std::u16string m_Folder;
    CompressedNameSet m_CompressedNames;
};

// An archive that is there but was not mounted, and why (CTeskArchiveFileList::Refusal).
struct stRefusedArchive {
    std::u16string m_Archive;  // its path
    std::string m_Why;
};

// Written before the framework starts; read-only afterwards.
extern stMountSlot g_MountSlots[MOUNT_SLOT_COUNT];
// Built once in slot order at framework start and only read until shutdown, so loader
// threads may read it without a lock.
extern std::vector<stMount> g_Mounts;
// Built with the mounts, for start-up's report when nothing could be mounted.
extern std::vector<stRefusedArchive> g_RefusedArchives;

// Records a slot's folder and archive file name; does nothing once the framework has started.
void SetMountSlot(int slot, const std::u16string& folder, const std::u16string& archive);
// Opens the archive of one slot (at kit set-up, slots 0 to 15 in order) and appends zero or
// one mount: the archive with the folder as its second source, else the folder alone.
void MountArchive(int slot);
// Destroys every mount record, and the refused archives'.
void ClearMounts();
// Installs the framework's file-access entries into the kit.
void InstallKitFileHooks();
