// Her placeholder sheet: every cell of her pose table a box labelled with its pose code and
// cell, a darker edge on the side she faces, so a mirrored or wrong cell shows on screen.
#include <set>
#include <string>
#include <utility>

#include "demodata/DemoPlayer.h"
#include "player/PlayerPoses.h"

namespace demodata {

encode::stRgbaImage PaintPlayerSheet(cFontFace& face) {
    encode::stRgbaImage sheet = MakeCanvas(PLAYER_SHEET_W, PLAYER_SHEET_H, {0, 0, 0, 0});
    for (int i = 0; i < PLAYER_POSE_COUNT; ++i) {
        const stPoseRow& row = PLAYER_POSES[i];
        const std::string code = std::to_string(row.m_Code);
        const stColour fill = KeyColour("pose " + code);
        const stColour edge{static_cast<uint8_t>(fill.r / 2), static_cast<uint8_t>(fill.g / 2),
                            static_cast<uint8_t>(fill.b / 2), 255};
        std::set<std::pair<int, int>> painted;  // a pose may show one of its cells again
        int cell = 0;
        for (const stPoseSegment& s : row.m_Segments) {
            if (s.m_Frames == 0) break;
            for (int k = 0; k < s.m_Frames; ++k) {
                const int x = s.m_X + k * s.m_W, y = s.m_Y;
                if (!painted.insert({x, y}).second) continue;
                FillRect(sheet, x, y, s.m_W, s.m_H, fill);
                FillRect(sheet, x + s.m_W - 4, y, 4, s.m_H, edge);
                OutlineRect(sheet, x, y, s.m_W, s.m_H, {0, 0, 0, 255});
                DrawLabel(face, sheet, x + 1, y + 1, s.m_W - 6, s.m_H - 2, code + " #" + std::to_string(cell++), code,
                          TextColourOn(fill), 16);
            }
        }
    }
    return sheet;
}

}  // namespace demodata
