// A stage file ("stage/W_S.dsm"): one MessagePack array holding the file's maps, each with its
// size in tiles, music, background, chip set, tile chips and placed objects. CStageInfo reads
// a file whole into these plain records; the stage and world-map loaders place what they hold.
// Every record in the file is an array read by position, so the element order (not the
// declared order below) is what the file holds.
#pragma once

#include <string>
#include <vector>

namespace Dorvik::File {
class IReadFile;
}

class CMapChip {
public:
    virtual ~CMapChip() = default;
    int m_Id = 0;  // tile chip id; 0 no tile
};

class CObjectChip {
public:
    virtual ~CObjectChip() = default;
    int m_Id = 0;  // object type id: 1-299 objects, 300 the heroine's start
    int m_Col = 0;
    int m_Row = 0;
    int m_Param0 = 0;
    int m_Param1 = 0;
    int m_Param2 = 0;
    int m_Param4 = 0;
    int m_Param5 = 0;
    int m_Param6 = 0;
    int m_Param7 = 0;
    int m_Param8 = 0;
    float m_Param9 = 0.0f;
    float m_Param10 = 0.0f;
    float m_Param11 = 0.0f;
    float m_Param12 = 0.0f;
    int m_Param13 = 0;
    int m_Param14 = 0;
    int m_Param15 = 0;
};

class CMapModel {
public:
    virtual ~CMapModel() = default;
    int m_Bgm = 0;         // music id; 0 means music 2
    int m_Background = 0;
    int m_Layer = 0;       // 0 = the main map
    int m_Value6 = 0;
    int m_Value9 = 0;
    int m_ChipSet = 0;     // 0 means the background id
    int m_Value11 = 0;
    int m_Height = 0;      // in tiles
    int m_Width = 0;       // in tiles
    std::string m_Text7;
    std::string m_Name;
    std::vector<CObjectChip> m_Objects;
    std::vector<CMapChip> m_Chips;  // row by row, left to right
};

class CStageModel {
public:
    virtual ~CStageModel() = default;
    std::string m_Text3;
    std::string m_Text2;
    int m_Value1 = 0;
    int m_Value4 = 0;
    std::vector<CMapModel> m_Maps;
};

class CStageInfo {
public:
    CStageInfo() = default;
    virtual ~CStageInfo() = default;

    // Reads the file through the mounts. False when it cannot be opened, is read short, is
    // not a valid stage file or has no main map; the model is then left empty and m_Fault
    // says which.
    bool Load(const std::u16string& path);
    // The same from a reader already open, and from bytes already in memory (the fuzzer and
    // the tools).
    bool LoadFromReader(Dorvik::File::IReadFile& file);
    bool LoadFromMemory(const char* data, size_t size);
    // The first map of layer 0, or null.
    const CMapModel* FindMainMap() const;

    CStageModel m_Model;
    // Why the last load failed, in words for the log; empty after a load that succeeded.
    std::string m_Fault;
};

// The msgpack elements of each record, as the file holds them (not the declared order).
constexpr int STAGE_ROOT_ELEMENTS = 5;
constexpr int STAGE_MAP_ELEMENTS = 13;
constexpr int STAGE_OBJECT_ELEMENTS = 18;
