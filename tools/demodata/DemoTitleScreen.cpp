#include "demodata/DemoTitleScreen.h"

#include <string>

#include "demodata/DemoConfigScreen.h"

namespace demodata {

namespace {

struct stBox {
    int x, y, w, h;
    const char* caption;
};

constexpr stColour kClear{0, 0, 0, 0};

void PaintBoxes(cFontFace& face, encode::stRgbaImage& image, const stBox* boxes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const stBox& b = boxes[i];
        PaintCut(face, image, b.x, b.y, b.w, b.h, b.caption);
    }
}

// The buttons, the slot screen's panel, frames, bands and dialogs, the world names and the
// play-time digits, at the rectangles the title and the slot screen cut. What a newcomer meets
// before play names the key that goes on: Enter, Space and Escape do nothing there.
encode::stRgbaImage PaintTitleSet(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(1900, 1930, kClear);
    // The slot screen's panel, with the Copy and Delete buttons where its cursor frames them.
    FillRect(image, 0, 185, 756, 720, {40, 48, 80, 230});
    OutlineRect(image, 0, 185, 756, 720, {255, 255, 255, 255});
    DrawLabel(face, image, 0, 195, 756, 60, "SAVE DATA", "SAVE", {255, 255, 255, 255}, 36);
    static constexpr stBox kBoxes[] = {
        {756, 0, 134, 110, "START"},
        {756, 110, 134, 110, "START >"},
        {890, 0, 134, 110, "OPTIONS"},
        {890, 110, 134, 110, "OPTIONS >"},
        {1356, 0, 134, 110, "QUIT"},
        {1356, 110, 134, 110, "QUIT >"},
        {139, 308, 195, 51, "COPY"},
        {425, 308, 195, 51, "DELETE"},
        {0, 905, 971, 111, "slot"},
        {971, 931, 388, 91, "NO DATA"},
        {884, 632, 82, 24, "DATA"},
        {1517, 677, 340, 70, "Overwrite this slot?"},
        {1517, 747, 340, 70, "Delete this slot?"},
        {1517, 817, 340, 70, "Copied."},
        {1517, 887, 340, 70, "Deleted."},
        {756, 632, 128, 51, "YES"},
        {756, 683, 128, 51, "NO"},
        {756, 734, 128, 51, "YES >"},
        {756, 785, 128, 51, "NO >"},
        {1517, 565, 344, 28, "Copy: choose the source, Z (Decide)"},
        {1517, 593, 344, 28, "Copy: choose where to, Z (Decide)"},
        {1517, 621, 344, 28, "Delete: choose a slot, Z (Decide)"},
        {1517, 649, 344, 28, "Choose a slot: press Z (Decide)"},
        {938, 855, 14, 23, ":"},
    };
    PaintPanelCut(image, 971, 565, 546, 366);  // the copy and delete dialog
    PaintBoxes(face, image, kBoxes, std::size(kBoxes));
    // The chosen title button (the row at y 110) says which key presses it, under its name.
    for (const stBox& b : kBoxes) {
        if (b.y != 110 || b.h != 110) continue;
        const stColour fill = KeyColour(b.caption);
        FillRect(image, b.x + 1, b.y + 1, b.w - 2, b.h - 2, fill);
        DrawLabel(face, image, b.x + 1, b.y + 5, b.w - 2, 56, b.caption, b.caption, TextColourOn(fill), 24);
        DrawLabel(face, image, b.x + 1, b.y + 61, b.w - 2, 44, "Press Z (Decide)", "Z", TextColourOn(fill), 15);
    }
    // The cursor over Copy and Delete and the bands over a slot row frame what they mark, so its
    // label stays readable; a band says what it asks for left of the slot's frame.
    PaintCursorCut(image, 756, 565, 211, 67, "slot cursor");
    static constexpr stBox kBands[] = {
        {756, 220, 1059, 115, "delete"}, {756, 335, 1059, 115, "copy from"}, {756, 450, 1059, 115, "copy to"}};
    for (const stBox& b : kBands) {
        PaintCursorCut(image, b.x, b.y, b.w, b.h, b.caption);
        DrawLabel(face, image, b.x + kCursorEdge, b.y + kCursorEdge, 155 - 69 - 2 * kCursorEdge, b.h - 2 * kCursorEdge,
                  b.caption, b.caption, {255, 255, 255, 255}, 16);
    }
    // The slot frame is drawn over the panel's slot rows: leave its middle clear for the
    // label, the world name and the play time.
    FillRect(image, 4, 909, 963, 103, {30, 30, 50, 160});
    // The play time's field: the slot screen writes hours, minutes and seconds two digits each,
    // 74 px below the frame's top, from 788 px right of its left edge, with gaps between the
    // pairs where these separators stand; each digit's place holds a dash, which the digit
    // covers (an empty slot shows "--:--:--").
    constexpr int kTimeX = 788, kTimeY = 905 + 74;
    FillRect(image, kTimeX - 6, kTimeY - 4, 156, 31, {15, 15, 30, 200});
    for (const int place : {0, 16, 62, 78, 114, 130})
        FillRect(image, kTimeX + place + 3, kTimeY + 10, 8, 2, {150, 150, 170, 255});
    for (const int gap : {834, 891}) {
        FillRect(image, gap - 1, kTimeY + 6, 3, 3, {255, 255, 255, 255});
        FillRect(image, gap - 1, kTimeY + 14, 3, 3, {255, 255, 255, 255});
    }
    for (int d = 0; d < 10; ++d) PaintCut(face, image, 756 + 14 * d, 855, 14, 23, std::to_string(d));
    for (int world = 1; world <= 8; ++world) {
        const std::string name = "WORLD " + std::to_string(world);
        PaintCut(face, image, 0, 1250 + 75 * world, 393, 75, name);
    }
    return image;
}

encode::stRgbaImage PaintTitlePicture(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(1280, 720, {120, 170, 230, 255});
    FillRect(image, 0, 480, 1280, 240, {90, 150, 90, 255});
    DrawLabel(face, image, 240, 80, 800, 200, "Kaliso 2", "Kaliso 2", {255, 255, 255, 255}, 120);
    return image;
}

// The options sheet: the options and key-configuration pieces, and the first-run notice.
encode::stRgbaImage PaintConfigSheet(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(CONFIG_SHEET_WIDTH, CONFIG_SHEET_HEIGHT, kClear);
    PaintConfigScreenPieces(face, image);
    // The notice's one way on is Decide: it says which key that is.
    constexpr int x = 617, y = 720, w = 381, h = 303;
    const stColour fill{40, 60, 110, 255}, text{255, 255, 255, 255};
    FillRect(image, x, y, w, h, fill);
    OutlineRect(image, x, y, w, h, {200, 220, 255, 255});
    DrawLabel(face, image, x + 10, y + 60, w - 20, 80, "First start: set up your keys.", "keys", text, 26);
    DrawLabel(face, image, x + 10, y + 160, w - 20, 80, "Press Z (Decide) to continue", "Z", {255, 230, 120, 255}, 26);
    return image;
}

}  // namespace

bool PaintTitleScreenImage(cFontFace& face, std::string_view path, encode::stRgbaImage& image) {
    if (path == "img/system/title_set.png") {
        image = PaintTitleSet(face);
    } else if (path == "img/system/title_bg.png") {
        image = PaintTitlePicture(face);
    } else if (path == "img/system/config.png") {
        image = PaintConfigSheet(face);
    } else {
        return false;
    }
    return true;
}

}  // namespace demodata
