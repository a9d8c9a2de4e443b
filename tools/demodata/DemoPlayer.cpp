// Her placeholder sheet: every cell of her pose table a box labelled with its pose code and
// cell, a darker edge on the side she faces, so a mirrored or wrong cell shows on screen; the
// clear pose's star cells labelled with their frame.
#include <set>
#include <string>
#include <utility>

#include "demodata/DemoPlayer.h"
#include "player/PlayerPoses.h"

namespace demodata {

namespace {

void PaintCell(cFontFace& face, encode::stRgbaImage& sheet, int x, int y, int w, int h, const std::string& key,
               const std::string& label, const std::string& fallback) {
    const stColour fill = KeyColour(key);
    const stColour edge{static_cast<uint8_t>(fill.r / 2), static_cast<uint8_t>(fill.g / 2),
                        static_cast<uint8_t>(fill.b / 2), 255};
    FillRect(sheet, x, y, w, h, fill);
    FillRect(sheet, x + w - 4, y, 4, h, edge);
    OutlineRect(sheet, x, y, w, h, {0, 0, 0, 255});
    DrawLabel(face, sheet, x + 1, y + 1, w - 6, h - 2, label, fallback, TextColourOn(fill), 16);
}

}  // namespace

encode::stRgbaImage PaintPlayerSheet(cFontFace& face) {
    encode::stRgbaImage sheet = MakeCanvas(PLAYER_SHEET_W, PLAYER_SHEET_H, {0, 0, 0, 0});
    for (int i = 0; i < PLAYER_POSE_COUNT; ++i) {
        const stPoseRow& row = PLAYER_POSES[i];
        const std::string code = std::to_string(row.m_Code);
        std::set<std::pair<int, int>> painted;  // a pose may show one of its cells again
        int cell = 0;
        for (const stPoseSegment& s : row.m_Segments) {
            if (s.m_Frames == 0) break;
            for (int k = 0; k < s.m_Frames; ++k) {
                const int x = s.m_X + k * s.m_W, y = s.m_Y;
                if (!painted.insert({x, y}).second) continue;
                PaintCell(face, sheet, x, y, s.m_W, s.m_H, "pose " + code, code + " #" + std::to_string(cell++),
                          code);
            }
        }
    }
    const stPoseSegment& star = PLAYER_CLEAR_STAR;
    for (int k = 0; k < star.m_Frames; ++k)
        PaintCell(face, sheet, star.m_X + k * star.m_W, star.m_Y, star.m_W, star.m_H, "clear star", std::to_string(k),
                  std::to_string(k));
    return sheet;
}

}  // namespace demodata
