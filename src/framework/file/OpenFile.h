// Turning a game path into a reader: the mounts in slot order (archive entry, then the
// slot's loose folder), then the path itself.
#pragma once

#include <memory>

#include "framework/file/ReadFile.h"

// An owning reader, or null when nothing provides the path or a mount lists it in its
// compression.dat. The flags (cache, block, asynchronous) pass to the plain-file layer; the
// game's own reads pass (0, 1, 0). Takes no lock: safe on the kit's loader threads.
std::unique_ptr<Dorvik::File::IReadFile> OpenFile(const char16_t* path, int useCache, int blockRead, int useAsync);
