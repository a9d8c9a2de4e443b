// The framework's file-access entries for the kit: every file the kit loads (images, sounds,
// font pages, its own file handles) resolves through OpenFile and reads through the
// framework's readers. A handle is the address of the reader OpenFile returned; 0 is none.
#pragma once

#include "platform/KitFile.h"

// The thirteen entries; the directory search is not supported and the sized
// get-directory entry is left empty.
extern const stKitFileAccessTable KitFileHooks;
