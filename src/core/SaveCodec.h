// The save files' encoding (MessagePack): the version, then one array with one element per
// field in a fixed order. Works on memory only; the files are core/SaveFile.h.
#pragma once

#include <cstddef>
#include <set>
#include <string>

class cSaveData;
struct stGlobalSave;
struct stResultSave;

enum class eSaveDecode {
    Ok,
    ForeignVersion,  // a non-negative version other than SAVE_VERSION: the file is not used
    Malformed,       // anything else that does not decode: the file is not used either
};

// Decode the file bytes over `record`. Element i of the body is converted only when present,
// and an inner array may be shorter than its field (the rest keeps its values). On anything
// but Ok the record is left exactly as it was, and `why` (when given) says which element broke
// which rule.
eSaveDecode DecodeSaveData(const char* data, size_t size, cSaveData& record, std::string* why = nullptr);
eSaveDecode DecodeGlobalSave(const char* data, size_t size, stGlobalSave& record, std::string* why = nullptr);

// The file bytes of a record: version, then the body (37, 14 and 3 elements).
std::string EncodeSaveData(const cSaveData& record);
std::string EncodeGlobalSave(const stGlobalSave& record);
std::string EncodeResultSave(const stResultSave& record);
// Achievement.bin: one array of the ids, ascending, with no version before it.
std::string EncodeAchievementIds(const std::set<int>& ids);
