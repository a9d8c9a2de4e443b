// Mount slots: sixteen places where game files are looked for, each a folder and a PACK
// archive; the first that provides a path wins, in slot order.
#pragma once

#include <string>

void SetMountSlot(int slot, const std::u16string& folder, const std::u16string& archive);
// Opens the archive of one slot (at kit set-up, slots 0 to 15 in order).
void MountArchive(int slot);
// Destroys every mount record.
void ClearMounts();
// Installs the framework's file-access entries into the kit.
void InstallKitFileHooks();
