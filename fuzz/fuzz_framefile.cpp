// Sprite frame file: arbitrary bytes through the frame-file parser and into the tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sprites/SpriteFrameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<stSpriteFrameRow> rows;
    stSpriteFrameFileResult result = ParseSpriteFrameText(text, rows);
    if (result.m_RowsLoaded != static_cast<int>(rows.size())) std::abort();
    // Every row let through must keep the invariants the drawing code relies on.
    for (const stSpriteFrameRow& row : rows) {
        const stSpriteFrame& f = row.m_Frame;
        if (row.m_Index < 0 || row.m_Index >= row.m_Table->FrameCount()) std::abort();
        if (f.sheet >= row.m_Table->ImageCount() || f.sheet != row.m_Table->frames[row.m_Index].sheet) std::abort();
        if (f.x < 0 || f.y < 0 || f.w < 0 || f.h < 0 || f.trimX < 0 || f.trimY < 0) std::abort();
        if (f.trimX + f.w > f.srcW || f.trimY + f.h > f.srcH || f.reserved != 0) std::abort();
    }
    ApplySpriteFrameText(text);
    return 0;
}
