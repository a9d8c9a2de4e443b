#include "demodata/DemoConfigScreen.h"

#include <algorithm>
#include <string>
#include <utility>

namespace demodata {

namespace {

struct stPiece {
    int x, y, w, h;
    const char* caption;
};

constexpr stColour kText{255, 255, 255, 255};
constexpr stColour kHint{200, 220, 255, 255};

// The options' rows, where its cursor frames them on the screen (y 132 + 65 row), in the
// frame's own place on the sheet (the frame is drawn at 367, 52).
void PaintOptionsFrame(cFontFace& face, encode::stRgbaImage& image) {
    constexpr int x = 756, y = 0, w = 546, h = 607;
    FillRect(image, x, y, w, h, {40, 60, 90, 255});
    OutlineRect(image, x, y, w, h, kText);
    DrawLabel(face, image, x, y + 8, w, 60, "OPTIONS", "OPTIONS", kText, 28);
    DrawLabel(face, image, x, y + 56, w, 22, "Up / Down choose, Left / Right change, X (Cancel) goes back", "X",
              kHint, 14);
    // The screen row and easy mode share their two choices' pieces, ON and OFF: the screen row
    // says what it turns on.
    const char* const rows[] = {"BGM", "SE", "VOICE", "KEY CONFIG", "FULL SCREEN", "WALK BUTTON", "EASY MODE"};
    for (int r = 0; r < 7; ++r) {
        const int top = y + 132 - 52 + 65 * r;
        DrawLabel(face, image, x + 10, top + 10, 240, 47, rows[r], rows[r], kText, 18);
        // A volume's bar runs through the middle of its knob (drawn at y 160 + 65 row on the screen,
        // 27 high) from the knob's place at 0 to its place at 100.
        if (r < 3) FillRect(image, x + 669 - 367, top + 160 - 132 + 11, 200 + 19, 6, {200, 200, 200, 255});
    }
    DrawLabel(face, image, x + 535 - 367, y + 609 - 52, 211, 40, "BACK", "BACK", kText, 18);
}

// The controller picture on the key configuration's frame, (dx, dy) from the screen to the
// sheet: each control the pointer's tip marks (its places on the screen plus one) is a part of
// the pad there: the cross at 754, 349 with its four arms, the face buttons at 858, 351
// (Decide, Magic), 873, 371 (Cancel, Jump) and 889, 351 (Walk), Menu's button at 828, 351 and
// the shoulders under 754, 301 (Release) and 873, 301 (Change).
void PaintController(encode::stRgbaImage& image, int dx, int dy) {
    const stColour body{90, 96, 124, 255}, edge{20, 20, 30, 255}, part{200, 205, 225, 255};
    auto rounded = [&](int x, int y, int w, int h, stColour colour) {
        const int r = std::min(w, h) / 2;
        FillRect(image, dx + x + r, dy + y, w - 2 * r, h, colour);
        FillRing(image, dx + x, dy + y, 2 * r, h, 0, colour);
        FillRing(image, dx + x + w - 2 * r, dy + y, 2 * r, h, 0, colour);
    };
    for (const int left : {734, 853}) {  // the shoulders, behind the body
        rounded(left - 1, 295, 42, 16, edge);
        rounded(left, 296, 40, 14, part);
    }
    // Within the reset's dialog's width (x 368 to 913), which covers it.
    rounded(724, 310, 188, 84, edge);
    rounded(726, 312, 184, 80, body);
    FillRect(image, dx + 754 - 6, dy + 349 - 19, 12, 38, edge);  // the cross
    FillRect(image, dx + 754 - 19, dy + 349 - 6, 38, 12, edge);
    FillRect(image, dx + 754 - 5, dy + 349 - 18, 10, 36, part);
    FillRect(image, dx + 754 - 18, dy + 349 - 5, 36, 10, part);
    for (const auto& [bx, by] : {std::pair{858, 351}, {873, 371}, {889, 351}, {873, 331}}) {
        FillRing(image, dx + bx - 8, dy + by - 8, 16, 16, 0, edge);
        FillRing(image, dx + bx - 7, dy + by - 7, 14, 14, 0, part);
    }
    rounded(828 - 8, 351 - 4, 16, 8, edge);
    rounded(828 - 7, 351 - 3, 14, 6, part);
}

// The pad's pointer, 42 square: an arrow whose tip is the box's top-left corner, yellow with a
// dark edge so that it stands out on the controller picture.
void PaintPointer(encode::stRgbaImage& image, int x, int y) {
    constexpr int kSize = 42, kEdge = 2;
    encode::stRgbaImage arrow = MakeCanvas(kSize, kSize, {0, 0, 0, 0});
    const stColour fill{255, 220, 60, 255}, edge{20, 20, 30, 255};
    FillTriangle(arrow, 2, 2, 2, 32, 23, 23, fill);  // the head
    FillTriangle(arrow, 9, 24, 15, 38, 20, 35, fill);  // the tail
    FillTriangle(arrow, 9, 24, 20, 35, 14, 21, fill);
    encode::stRgbaImage outlined = arrow;
    auto filled = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < kSize && py < kSize && arrow.rgba[(size_t(py) * kSize + px) * 4 + 3] != 0;
    };
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            if (filled(px, py)) continue;
            bool near = false;
            for (int oy = -kEdge; oy <= kEdge && !near; ++oy)
                for (int ox = -kEdge; ox <= kEdge && !near; ++ox) near = filled(px + ox, py + oy);
            if (near) FillRect(outlined, px, py, 1, 1, edge);
        }
    FillRect(image, x, y, kSize, kSize, {0, 0, 0, 0});
    CopyRect(outlined, 0, 0, kSize, kSize, image, x, y);
}

// A volume's knob, 19 x 27: a rounded grip that the bar runs through, with three ridges.
void PaintKnob(encode::stRgbaImage& image, int x, int y) {
    constexpr int w = 19, h = 27;
    FillRect(image, x, y, w, h, {0, 0, 0, 0});
    FillRect(image, x + 2, y, w - 4, h, {20, 20, 30, 255});
    FillRect(image, x, y + 2, w, h - 4, {20, 20, 30, 255});
    FillRect(image, x + 1, y + 1, w - 2, h - 2, {20, 20, 30, 255});
    FillRect(image, x + 2, y + 2, w - 4, h - 4, {235, 235, 245, 255});
    for (const int ridge : {9, 13, 17}) FillRect(image, x + 5, y + ridge, w - 10, 1, {110, 110, 130, 255});
}

// The volume's digits, 12 x 19 each, written side by side: plain white figures with no box (a
// pixel bolder than the face, which is thin at this size), so that two or three of them read as
// one number.
void PaintVolumeDigits(cFontFace& face, encode::stRgbaImage& image, int x, int y) {
    face.SetPixelSize(18);
    for (int d = 0; d < 10; ++d) {
        const std::u32string digit(1, U'0' + d);
        const int left = x + 12 * d;
        FillRect(image, left, y, 12, 19, {0, 0, 0, 0});
        const int pen = left + (12 - face.TextWidth(digit) - 1) / 2;
        for (const int bold : {0, 1}) face.DrawText(image, pen + bold, y + 16, digit, {255, 255, 255, 255});
    }
}

// The key configuration's frame: its three buttons under its cursor (screen x 336 + 198 row,
// y 111; the frame is drawn at 356, 52) and a controller picture under the pointer's places.
void PaintKeyConfigFrame(cFontFace& face, encode::stRgbaImage& image) {
    constexpr int x = 1302, y = 0, w = 581, h = 624;
    FillRect(image, x, y, w, h, {50, 50, 80, 255});
    OutlineRect(image, x, y, w, h, kText);
    const char* const buttons[] = {"SET KEYS", "DEFAULTS", "BACK"};
    for (int b = 0; b < 3; ++b)
        DrawLabel(face, image, x + 198 * b + 5, y + 111 - 52, 180, 67, buttons[b], buttons[b], kText, 18);
    // The twelve controls by name, left of where each one's binding is written (x 530, y 174 +
    // 35 i on screen), in the order of the bindings.
    static constexpr const char* kControls[12] = {"Up",  "Down", "Left", "Right", "Decide", "Cancel",
                                                  "Magic", "Jump", "Walk", "Change", "Release", "Menu"};
    for (int i = 0; i < 12; ++i)
        DrawLabel(face, image, x + 366 - 356, y + 174 + 35 * i - 52 + 4, 150, 35, kControls[i], kControls[i],
                  {200, 220, 255, 255}, 18);
    // The keys that work the screen, for a newcomer sent here at the first start, above the
    // buttons' cursor (y 111): the one band of the frame where the screen writes nothing in any
    // state. The capture prompt (y 640 down) and the dialog (y 178 to 544) take the rest.
    DrawLabel(face, image, x + 10, y + 58 - 52, w - 20, 24,
              "Left / Right choose, Z (Decide) presses, X (Cancel) goes back", "Z", kHint, 16);
    DrawLabel(face, image, x + 10, y + 82 - 52, w - 20, 24, "SET KEYS: press the key for each row as it is marked",
              "keys", kHint, 16);
    // How a setting ends, which nothing else on the screen says: Escape pressed for any row but
    // the first (which takes any key), Menu's too, abandons the whole setting, so the first
    // start's notice keeps coming back; the standard keys, Escape for Menu among them, are stored
    // through DEFAULTS. Right of the
    // bindings and under the controller (x 688 to 908 on the screen): clear of the keys written,
    // the pointer's places, the row cursor's right edge (x 678) and the prompt (y 640 down); the
    // first wholly under the reset's dialog (to x 913, y 544), the second wholly below it.
    DrawLabel(face, image, x + 688 - 356, y + 424 - 52, 220, 112,
              "For any row after Up, Escape cancels the whole set-up: the keys stay as they were.", "Escape", kHint,
              16);
    DrawLabel(face, image, x + 688 - 356, y + 550 - 52, 220, 80,
              "DEFAULTS keeps the standard keys shown at first (Menu on Escape) and ends the notice at each start.",
              "DEFAULTS", kHint, 16);
    PaintController(image, x - 356, y - 52);
}

}  // namespace

void PaintConfigScreenPieces(cFontFace& face, encode::stRgbaImage& image) {
    // The screen's backdrop, behind every row and key: plain, so nothing written on it shows
    // through what stands in front.
    FillRect(image, 0, 0, 756, 720, {30, 40, 70, 255});
    OutlineRect(image, 0, 0, 756, 720, kText);
    static constexpr stPiece kPieces[] = {
        {1028, 626, 125, 43, "ON"},
        {1153, 626, 125, 43, "OFF"},
        {756, 607, 125, 43, "WALK: HOLD"},
        {881, 607, 125, 43, "WALK: TOGGLE"},
        {0, 829, 321, 64, "Reset the keys?"},
        {0, 893, 321, 64, "Keys reset."},
        {332, 787, 128, 51, "YES"},
        {460, 787, 128, 51, "NO"},
        {332, 838, 128, 51, "YES >"},
        {460, 838, 128, 51, "NO >"},
    };
    for (const auto& p : kPieces) PaintCut(face, image, p.x, p.y, p.w, p.h, p.caption);
    // The options' row cursor, the key configuration's button cursor and its capture prompt
    // frame the row or button they mark, which stays readable beneath.
    PaintCursorCut(image, 0, 720, 584, 67, "row cursor");
    PaintCursorCut(image, 756, 650, 211, 67, "cursor");
    PaintCursorCut(image, 0, 787, 332, 42, "prompt");
    // The veil the options stretch over a stage or the world map behind them: an even dark
    // wash, which a captioned box stretched to the screen was not.
    FillRect(image, 1008, 628, 10, 10, {0, 0, 0, 170});
    PaintPanelCut(image, 1278, 626, 545, 366);  // the reset's dialog
    PaintKnob(image, 967, 650);
    PaintPointer(image, 986, 650);
    PaintVolumeDigits(face, image, 1006, 607);
    PaintOptionsFrame(face, image);
    PaintKeyConfigFrame(face, image);
}

}  // namespace demodata
