// compression.dat: a mount's list of files stored compressed, which OpenFile refuses to open.
// A MessagePack array of records [name (str or bin, Shift-JIS, '/' between folders, relative
// to the mount), optional uint32, optional uint32]; only the names are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

class CTeskArchiveFileList;

using CompressedNameSet = std::unordered_set<std::u16string>;

// The names in a compression.dat image. Malformed input never throws: the names of the
// records before the first bad one are kept (and the rest count as empty names); a root
// that is not an array gives no name.
CompressedNameSet ParseCompressionList(const uint8_t* data, size_t size);

// The compressed names of one mount: "compression.dat" from the mount's archive directory
// when it has one, else from the slot's folder. A missing file gives an empty set, as does one
// larger than the list's limit (platform/common/WholeFile.h), which the log says.
CompressedNameSet ReadCompressionList(int slot, const CTeskArchiveFileList* directory);
