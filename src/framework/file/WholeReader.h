// Reading a game file whole through the reader that serves it (an archive entry, a loose file),
// within its kind's limit (platform/common/WholeFile.h): the size the reader states is weighed
// before anything is allocated for it, an entry's as the archive's directory gives it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/file/ReadFile.h"
#include "platform/common/WholeFile.h"

namespace Dorvik::File {

// The reader's bytes from its start; false (no bytes) when it holds more than its kind may,
// logged under `name` unless `refusal` takes the reason (kit::ReadWholeFile).
bool ReadWholeFile(IReadFile& file, eWholeFileKind kind, const std::string& name, std::vector<uint8_t>& bytes,
                   std::string* refusal = nullptr);

// The same for a game path, opened as OpenFile opens it; false also when nothing provides it.
bool ReadWholeGameFile(const char16_t* path, eWholeFileKind kind, std::vector<uint8_t>& bytes,
                       std::string* refusal = nullptr);

}  // namespace Dorvik::File
