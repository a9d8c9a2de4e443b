// The chip-set images: every chip at its place in the real layout (40 x 40 chips, 20 to a row;
// chip set 50's large chips 80 x 80), painted with its number in the colour of its kind, so a
// stage drawn with them shows what every tile is.
#include <set>
#include <string>

#include "demodata/DemoData.h"
#include "demodata/Paint.h"
#include "platform/common/Utf.h"
#include "player/MagicKind.h"
#include "stagecore/MapTile.h"

namespace demodata {

namespace {

// The height of a label chip's plate: the rest of the chip stays clear, so the plate leaves
// the top of a door drawn below it in sight.
constexpr int kLabelPlate = 30;

// Solid, stand-on-top, slope, scenery.
stColour ChipColour(int chip, int chipSet) {
    cMapHitObjectBase t;
    SetChipKind(t, chip, chipSet);
    if (t.m_Platform) return {70, 170, 90, 255};
    if (t.m_SlopeA || t.m_SlopeB) return {225, 140, 50, 255};
    if (t.m_Collides) return {95, 115, 170, 255};
    return {180, 120, 200, 255};
}

encode::stRgbaImage PaintChipSet(cFontFace& face, int chipSet) {
    const int cell = chipSet >= 50 ? 80 : 40;
    const int last = chipSet >= 50 ? 99 : 399;
    encode::stRgbaImage image = MakeCanvas(20 * cell, (last / 20 + 1) * cell, {0, 0, 0, 0});
    for (int chip = 1; chip <= last; ++chip) {
        const int x = cell * (chip % 20), y = cell * (chip / 20);
        const stColour fill = ChipColour(chip, chipSet);
        FillRect(image, x, y, cell, cell, fill);
        OutlineRect(image, x, y, cell, cell, {0, 0, 0, 255});
        const std::string number = std::to_string(chip);
        DrawLabel(face, image, x + 1, y + 1, cell - 2, cell - 2, number, number, TextColourOn(fill), cell / 3);
    }
    return image;
}

// The gallery's plinths: each label is painted across its plinth's chips, in the solid colour.
// Those chips lie past the chip set's own range, so the game draws them from the common map
// chips: that is where the labels go.
void PaintGalleryLabels(cFontFace& face, encode::stRgbaImage& image) {
    const int cell = 40, w = GALLERY_CHIPS_PER_PLINTH * cell;
    const stColour fill = ChipColour(GALLERY_FIRST_CHIP, 0);
    const std::vector<int> kinds = GalleryKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string text = std::to_string(kinds[i]) + " " + MagicKindRow(kinds[i])->m_Name;
        encode::stRgbaImage label = MakeCanvas(w, cell, fill);
        OutlineRect(label, 0, 0, w, cell, {0, 0, 0, 255});
        DrawLabel(face, label, 2, 1, w - 4, cell - 2, text, std::to_string(kinds[i]), TextColourOn(fill), 16);
        for (int part = 0; part < GALLERY_CHIPS_PER_PLINTH; ++part) {
            const int chip = GALLERY_FIRST_CHIP + GALLERY_CHIPS_PER_PLINTH * static_cast<int>(i) + part;
            CopyRect(label, part * cell, 0, cell, cell, image, cell * (chip % 20), cell * (chip / 20));
        }
    }
}

// The label chips: scenery chips of the common map chips, each one character on a dark plate
// across the chip's top, so that a row of them reads as one name over the door below.
void PaintLabelChips(cFontFace& face, encode::stRgbaImage& image) {
    const int cell = 40;
    for (size_t i = 0; i < sizeof LABEL_CHIP_TEXT - 1; ++i) {
        const int chip = LABEL_FIRST_CHIP + static_cast<int>(i);
        const int x = cell * (chip % 20), y = cell * (chip / 20);
        FillRect(image, x, y, cell, cell, {0, 0, 0, 0});
        FillRect(image, x, y + 2, cell, kLabelPlate, {20, 20, 40, 220});
        const std::string glyph(1, LABEL_CHIP_TEXT[i]);
        DrawLabel(face, image, x, y + 2, cell, kLabelPlate, glyph, glyph, {255, 255, 255, 255}, kLabelPlate - 2);
    }
}

// The sign board: one board across its chips, a line of text in each half, so that the row of
// chips in a layout reads as one sign.
void PaintSignChips(cFontFace& face, encode::stRgbaImage& image) {
    const int cell = 40, w = SIGN_CHIPS * cell;
    encode::stRgbaImage board = MakeCanvas(w, cell, {70, 45, 25, 240});
    OutlineRect(board, 0, 0, w, cell, {235, 205, 130, 255});
    for (int line = 0; line < 2; ++line)
        DrawLabel(face, board, 2, 1 + line * (cell / 2 - 1), w - 4, cell / 2, SIGN_LINES[line], "", {255, 255, 255, 255}, 17);
    for (int part = 0; part < SIGN_CHIPS; ++part) {
        const int chip = SIGN_FIRST_CHIP + part;
        CopyRect(board, part * cell, 0, cell, cell, image, cell * (chip % 20), cell * (chip / 20));
    }
}

}  // namespace

std::vector<int> GalleryKinds() {
    std::vector<int> kinds;
    for (int k = 1; k < MAGIC_KIND_COUNT; ++k) {
        const stMagicKindRow* row = MagicKindRow(k);
        if (row->m_Action && row->m_Name[0] != '\0') kinds.push_back(k);
    }
    return kinds;
}

void AddChipSets(cFontFace& face, FileMap& files, stDemoDataReport& report) {
    std::set<std::string> done;
    for (int number = 0; number <= 50; ++number) {
        const char16_t* image = ChipSetImage(number);
        if (!image || !done.insert(kit::ToUtf8(image)).second) continue;
        encode::stRgbaImage picture = PaintChipSet(face, number);
        if (number == 0) {  // the common map chips
            PaintGalleryLabels(face, picture);
            PaintLabelChips(face, picture);
            PaintSignChips(face, picture);
        }
        files[kit::ToUtf8(image)] = encode::EncodePng(picture);
        ++report.m_ChipSets;
    }
}

}  // namespace demodata
