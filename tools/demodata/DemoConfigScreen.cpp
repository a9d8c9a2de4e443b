#include "demodata/DemoConfigScreen.h"

#include <string>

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
        if (r < 3) FillRect(image, x + 669 - 367, top + 30, 200 + 19, 6, {200, 200, 200, 255});  // the bar
    }
    DrawLabel(face, image, x + 535 - 367, y + 609 - 52, 211, 40, "BACK", "BACK", kText, 18);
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
    // Under the bindings, the keys that work the screen, for a newcomer sent here at the first start.
    DrawLabel(face, image, x + 10, y + 610 - 52, w - 20, 24, "Left / Right choose, Z (Decide) presses", "Z", kHint, 17);
    DrawLabel(face, image, x + 10, y + 636 - 52, w - 20, 24, "X (Cancel) goes back", "X", kHint, 17);
    // The controller picture, framing the pointer's places (x 738-930, y 300-412 on screen).
    OutlineRect(image, x + 730 - 356, y + 290 - 52, 200, 130, {255, 220, 120, 255});
    DrawLabel(face, image, x + 730 - 356, y + 290 - 52 + 100, 200, 30, "pad", "pad", kText, 14);
}

}  // namespace

void PaintConfigScreenPieces(cFontFace& face, encode::stRgbaImage& image) {
    // The screen's backdrop, behind every row and key: plain, so nothing written on it shows
    // through what stands in front.
    FillRect(image, 0, 0, 756, 720, {30, 40, 70, 255});
    OutlineRect(image, 0, 0, 756, 720, kText);
    static constexpr stPiece kPieces[] = {
        {967, 650, 19, 27, "knob"},
        {1008, 628, 10, 10, "dim"},
        {1028, 626, 125, 43, "ON"},
        {1153, 626, 125, 43, "OFF"},
        {756, 607, 125, 43, "WALK: HOLD"},
        {881, 607, 125, 43, "WALK: TOGGLE"},
        {986, 650, 42, 42, "pointer"},
        {1278, 626, 545, 366, "dialog"},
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
    for (int d = 0; d < 10; ++d) PaintCut(face, image, 1006 + 12 * d, 607, 12, 19, std::to_string(d));
    PaintOptionsFrame(face, image);
    PaintKeyConfigFrame(face, image);
}

}  // namespace demodata
