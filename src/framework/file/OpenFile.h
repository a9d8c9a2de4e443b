// Turning a game path into a reader: the mounts in slot order (archive entry, then the
// slot's loose folder), then the path itself.
#pragma once

#include <memory>
#include <string>

#include "framework/file/ReadFile.h"

// An owning reader, or null when nothing provides the path or a mount lists it in its
// compression.dat. The flags (cache, block, asynchronous) pass to the plain-file layer; the
// game's own reads pass (0, 1, 0). Takes no lock: safe on the kit's loader threads.
std::unique_ptr<Dorvik::File::IReadFile> OpenFile(const char16_t* path, int useCache, int blockRead, int useAsync);

// Which file OpenFile would open for the path, as a text every spelling that reaches the same
// file shares: names are found without regard to case and with either separator, and a loose
// file may be reached through links, "." or doubled separators. An archive entry is named by
// its archive and index, a loose file by its device and inode. Empty when nothing provides the
// path.
std::u16string FileIdentity(const char16_t* path);
