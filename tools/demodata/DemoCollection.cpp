#include "demodata/DemoCollection.h"

#include <string>

#include "sprites/SpriteSheetTables.h"

namespace demodata {

namespace {

constexpr stColour kClear{0, 0, 0, 0};
constexpr stColour kWhite{255, 255, 255, 255};

encode::stRgbaImage PaintBackdrop(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(1280, 720, {30, 24, 70, 255});
    for (int y = 0; y < 720; y += 60) FillRect(image, 0, y, 1280, 1, {60, 50, 120, 255});
    DrawLabel(face, image, 0, 640, 1280, 60, "collection_bg", "bg", {120, 110, 200, 255}, 28);
    return image;
}

// The panel over the backdrop (clear where the stars stand) and, below the screen's 720 rows,
// the digits at (14 d, 720), the cell for any other character at x 182 and the two cursor rings.
encode::stRgbaImage PaintPanel(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(1280, 880, kClear);
    PaintCut(face, image, 230, 100, 300, 40, "play time");
    PaintCut(face, image, 860, 100, 150, 40, "page   /");
    PaintCut(face, image, 600, 370, 100, 40, "No.");
    FillRect(image, 240, 440, 800, 200, {20, 20, 40, 200});
    OutlineRect(image, 240, 440, 800, 200, kWhite);
    // The rings turn about their centres: a box with a notch shows them turning.
    PaintCut(face, image, 140, 720, 158, 158, "ring 2");
    FillRect(image, 140 + 74, 720, 10, 20, kWhite);
    PaintCut(face, image, 297, 720, 132, 132, "ring 1");
    FillRect(image, 297 + 61, 720, 10, 20, kWhite);
    for (int d = 0; d < 10; ++d) PaintCut(face, image, 14 * d, 720, 14, 24, std::to_string(d));
    PaintCut(face, image, 182, 720, 14, 24, "-");
    return image;
}

// Eight stars in three rows: hidden, hint shown, unlocked.
encode::stRgbaImage PaintStars(cFontFace& face) {
    static constexpr int kColumns[8][2] = {{0, 160},   {160, 160}, {320, 161}, {481, 158},
                                           {639, 158}, {797, 161}, {958, 158}, {1116, 159}};
    static constexpr const char* kRows[3] = {"?", "hint", "got"};
    encode::stRgbaImage image = MakeCanvas(1275, 480, kClear);
    for (int k = 0; k < 8; ++k)
        for (int v = 0; v < 3; ++v)
            PaintCut(face, image, kColumns[k][0], 160 * v, kColumns[k][1], 160,
                     "star " + std::to_string(k + 1) + " " + kRows[v]);
    return image;
}

}  // namespace

bool ExtrasFrameSize(const stSpriteSheetDef& table, int index, int& w, int& h) {
    if (&table == &SHEET_EXTRA_1) {  // the backdrop
        w = 1280;
        h = 720;
    } else if (&table == &SHEET_EXTRA_3) {  // the entry pointer, then the four lists of ten
        w = index == 0 ? 24 : 170;
        h = index == 0 ? 24 : 330;
    } else if (&table == &SHEET_EXTRA_4) {  // page titles, the spinning mark, the help line
        static constexpr int kSizes[5][2] = {{300, 48}, {300, 48}, {48, 48}, {326, 24}, {96, 64}};
        if (index < 0 || index >= 5) return false;
        w = kSizes[index][0];
        h = kSizes[index][1];
    } else if (&table == &SHEET_EXTRA_5 || &table == &SHEET_EXTRA_6) {  // gallery thumbnails
        w = 100;
        h = 200;
    } else if (&table == &SHEET_EXTRA_7) {  // the gallery cursor
        w = 120;
        h = 216;
    } else {
        return false;
    }
    return true;
}

bool PaintCollectionImage(cFontFace& face, std::string_view path, encode::stRgbaImage& image) {
    if (path == "img/system/collection_bg.png") {
        image = PaintBackdrop(face);
    } else if (path == "img/system/collection_base.png") {
        image = PaintPanel(face);
    } else if (path == "img/system/collection_star.png") {
        image = PaintStars(face);
    } else {
        return false;
    }
    return true;
}

}  // namespace demodata
