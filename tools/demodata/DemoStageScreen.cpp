// The stage screen's own pictures: the stage-clear letters and the prize boxes, which the
// clear screen cuts from its two images by fixed rectangles, and the frame sizes of the
// notice banner and the talk strip, whose pieces the scene lines up by fixed offsets.
#include <array>
#include <string>
#include <utility>

#include "demodata/DemoStageScreen.h"
#include "sprites/SpriteSheetTables.h"

namespace demodata {

namespace {

// The letters of "STAGECLEAR" side by side, each as wide as the clear screen cuts it.
constexpr std::array<int, 10> kLetterWidths = {100, 111, 98, 101, 71, 102, 87, 73, 101, 96};
constexpr char kLetters[] = "STAGECLEAR";
constexpr int kLetterHeight = 203;

encode::stRgbaImage PaintClearLetters(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(1024, 256, {0, 0, 0, 0});
    int x = 0;
    for (size_t i = 0; i < kLetterWidths.size(); ++i) {
        const std::string letter(1, kLetters[i]);
        // Drawn at a tint of 64 (its own colours) and flashed white, so a light letter on clear ground.
        DrawLabel(face, image, x, 0, kLetterWidths[i], kLetterHeight, letter, letter, {255, 236, 120, 255}, 160);
        OutlineRect(image, x, 0, kLetterWidths[i], kLetterHeight, {255, 236, 120, 96});
        x += kLetterWidths[i];
    }
    return image;
}

// Prize p's icon at (66 p + 5, 5, 61, 60): money 1, 10, 30, 50, 100, then 1, 3, 5 lives; the
// three boxes below at (82 b, 67, 82, 93). The box stays beside her while the clear waits for
// Decide, which nothing else names: each says which key goes on, as the screens before the hub do.
encode::stRgbaImage PaintPrizes(cFontFace& face) {
    static constexpr const char* kPrizes[8] = {"1", "10", "30", "50", "100", "1UP", "3UP", "5UP"};
    static constexpr const char* kBoxes[3] = {"BOX", "BOX+", "BOX++"};
    encode::stRgbaImage image = MakeCanvas(544, 176, {0, 0, 0, 0});
    for (int p = 0; p < 8; ++p) {
        const stColour fill = p < 5 ? stColour{240, 200, 40, 255} : stColour{80, 200, 90, 255};
        FillRect(image, 66 * p + 5, 5, 61, 60, fill);
        OutlineRect(image, 66 * p + 5, 5, 61, 60, {0, 0, 0, 255});
        DrawLabel(face, image, 66 * p + 6, 6, 59, 58, kPrizes[p], kPrizes[p], TextColourOn(fill), 24);
    }
    for (int b = 0; b < 3; ++b) {
        const stColour fill = KeyColour(kBoxes[b]);
        FillRect(image, 82 * b, 67, 82, 93, fill);
        OutlineRect(image, 82 * b, 67, 82, 93, {0, 0, 0, 255});
        DrawLabel(face, image, 82 * b + 1, 68, 80, 34, kBoxes[b], kBoxes[b], TextColourOn(fill), 20);
        DrawLabel(face, image, 82 * b + 1, 102, 80, 57, "Z (Decide) goes on", "Z", TextColourOn(fill), 15);
    }
    return image;
}

}  // namespace

bool StageScreenFrameSize(const stSpriteSheetDef& table, int index, int& w, int& h) {
    if (&table == &SHEET_NOTICE) {
        // Banner: left end, 10-px middle (stretched), right end, icon; strip line: left end,
        // 10-px middle, right end; the strip's bar across the screen.
        static constexpr int kSizes[8][2] = {{15, 44}, {10, 44}, {24, 44}, {64, 64},
                                             {29, 40}, {10, 40}, {29, 40}, {1280, 80}};
        if (index < 0 || index >= 8) return false;
        w = kSizes[index][0];
        h = kSizes[index][1];
        return true;
    }
    if (&table == &SHEET_SYS_221) {  // the speakers' icons beside a strip line
        w = h = 60;
        return true;
    }
    return false;
}

bool PaintAreaName(cFontFace& face, const stSpriteSheetDef& table, int index, int x, int y, int w, int h,
                   encode::stRgbaImage& picture) {
    if (&table != &SHEET_MAP_NAME && &table != &SHEET_SYS_231) return false;
    // Name 0 is the hub's, which the demo's hub shows; the others stand for the worlds.
    const std::string name = index == 0 ? "The Hub" : "World " + std::to_string(index);
    // Drawn at a tint of 64 (its own colours) over the plate's banner: light letters with a
    // dark edge on a dark, gold-edged plate of its own.
    FillRect(picture, x, y, w, h, {20, 30, 60, 170});
    OutlineRect(picture, x, y, w, h, {230, 190, 90, 255});
    for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
        DrawLabel(face, picture, x + dx, y + dy, w, h, name, name, {20, 20, 40, 255}, h - 12);
    DrawLabel(face, picture, x, y, w, h, name, name, {255, 240, 200, 255}, h - 12);
    return true;
}

bool PaintStageScreenImage(cFontFace& face, std::string_view path, encode::stRgbaImage& image) {
    if (path == "img/system/stageclear_effect.png") {
        image = PaintClearLetters(face);
        return true;
    }
    if (path == "img/system/stageclear.png") {
        image = PaintPrizes(face);
        return true;
    }
    return false;
}

}  // namespace demodata
