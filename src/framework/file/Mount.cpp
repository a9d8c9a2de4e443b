#include "framework/file/Mount.h"

void SetMountSlot(int, const std::u16string&, const std::u16string&) {}
void MountArchive(int) {}
void ClearMounts() {}
void InstallKitFileHooks() {}
