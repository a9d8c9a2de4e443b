// Placeholder sprite sheets, the frame file that maps them, and the single images.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include "demodata/DemoCollection.h"
#include "demodata/DemoData.h"
#include "demodata/DemoEffectSheets.h"
#include "demodata/DemoObjectCuts.h"
#include "demodata/DemoPlayer.h"
#include "demodata/DemoShop.h"
#include "demodata/DemoStageScreen.h"
#include "demodata/DemoTitleScreen.h"
#include "demodata/Paint.h"
#include "platform/common/Utf.h"
#include "sprites/SpriteFrameFile.h"
#include "sprites/SpriteSheet.h"
#include "sprites/SpriteSlotLoad.h"

namespace demodata {

namespace {

constexpr int kMaxSheetSide = 4096;
constexpr int kPadding = 1;  // between frames, so bilinear filtering never picks up a neighbour
// The dark plate under the HUD's captions and digits, which are light.
constexpr stColour kHudPlate{20, 20, 40, 230};

struct stSize {
    int w, h;
};

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool Contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

std::string_view ShortName(const stSpriteSheetDef& table) {
    std::string_view name = table.name;
    if (StartsWith(name, "SHEET_")) name.remove_prefix(6);
    return name;
}

// Frame sizes by what a table holds, so backgrounds fill the 1280 x 720 screen and big
// things look big; everything else is a 64 x 64 sprite.
stSize FrameSize(const stSpriteSheetDef& table) {
    const std::string_view name = ShortName(table);
    const std::string image = kit::ToUtf8(table.images[0]);
    if (StartsWith(name, "BG")) return {1280, 720};
    if (name == "STAGESELECT_CLOUD") return {512, 256};
    if (StartsWith(name, "DIGITS")) return {24, 32};
    if (name == "GAUGE" || name == "BOSS_BAR") return {128, 32};
    if (name == "MAP_NAME") return {256, 48};
    if (StartsWith(name, "MAGIC_INFO")) return {192, 96};
    if (name == "STAFF_ROLL") return {320, 48};
    if (name == "NOTICE") return {192, 64};
    // A sign's hopping icon, centred 45 px above it: small enough to leave the doors beside
    // the sign in sight.
    if (name == "TUTORIAL") return {48, 48};
    // Doors as tall as their reach, one tile wide, drawn from their top-left corner: a door
    // does not spill over the next tile, where a sign or another door may stand.
    if (name == "DOOR") return {40, 77};
    if (name == "WORLD_SELECT_DOOR") return {40, 91};
    if (image == "img/boss-0.png") return {160, 160};
    if (Contains(name, "_BIG") || StartsWith(name, "BIG_BIRD") || StartsWith(name, "MERMAID") ||
        name == "LAST_STAGE")
        return {128, 128};
    if (StartsWith(image, "img/system")) return {96, 64};
    return {64, 64};
}

struct stPlacedFrame {
    const stSpriteSheetDef* table;
    int index;
    stSpriteFrame frame;
};

// Every few frames is trimmed: its picture keeps a transparent margin (wider on the left and
// top) that the sheet leaves out, so the drawing has to add trimX/trimY back to put the box
// where the untrimmed frames put theirs.
// Doors and backgrounds are not: each door fills its tile from the top-left corner, and a
// trimmed one stood smaller than the doors beside it; a background repeats edge to edge.
bool Trimmed(const stSpriteSheetDef& table, int serial, stSize size) {
    const std::string_view name = ShortName(table);
    if (name == "DOOR" || name == "WORLD_SELECT_DOOR" || StartsWith(name, "BG")) return false;
    return serial % 5 == 2 && size.w >= 16 && size.h >= 16;
}

// The full, untrimmed picture of one frame: a box of the frame's own colour with its table
// name and index on it (inset by the trim margins when the frame is trimmed).
encode::stRgbaImage PaintFrame(cFontFace& face, const stSpriteSheetDef& table, int index, const stSpriteFrame& f) {
    encode::stRgbaImage picture = MakeCanvas(f.srcW, f.srcH, {0, 0, 0, 0});
    if (PaintAreaName(face, table, index, f.trimX, f.trimY, f.w, f.h, picture)) return picture;
    const std::string key = std::string(table.name) + "#" + std::to_string(index);
    const stColour fill = KeyColour(key);
    FillRect(picture, f.trimX, f.trimY, f.w, f.h, fill);
    // A background repeats side by side as the view scrolls: an outline would show as a dark
    // line at each seam.
    if (!StartsWith(ShortName(table), "BG")) OutlineRect(picture, f.trimX, f.trimY, f.w, f.h, {0, 0, 0, 255});
    const std::string number = "#" + std::to_string(index);
    const char* name = ShopFrameName(table, index);
    DrawLabel(face, picture, f.trimX + 1, f.trimY + 1, f.w - 2, f.h - 2,
              std::string(ShortName(table)) + "\n" + (name ? name + std::string(" ") : std::string()) + number,
              number, TextColourOn(fill), f.srcH >= 256 ? 40 : 14);
    return picture;
}

// Shelf packing in order of decreasing height; the sheet is as wide as a square of the
// frames' area would be (at least the widest frame), and as tall as the shelves need.
bool PackSheet(std::vector<stPlacedFrame*>& frames, int& width, int& height) {
    int64_t area = 0;
    int widest = 0;
    for (const stPlacedFrame* p : frames) {
        area += int64_t(p->frame.w + kPadding) * (p->frame.h + kPadding);
        widest = std::max(widest, int(p->frame.w));
    }
    width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area) * 1.1))));
    width = std::min(width, kMaxSheetSide);
    std::stable_sort(frames.begin(), frames.end(),
                     [](const stPlacedFrame* a, const stPlacedFrame* b) { return a->frame.h > b->frame.h; });
    int x = 0, y = 0, shelf = 0;
    for (stPlacedFrame* p : frames) {
        if (x > 0 && x + p->frame.w > width) {
            x = 0;
            y += shelf + kPadding;
            shelf = 0;
        }
        p->frame.x = static_cast<int16_t>(x);
        p->frame.y = static_cast<int16_t>(y);
        x += p->frame.w + kPadding;
        shelf = std::max(shelf, int(p->frame.h));
    }
    height = y + shelf;
    return width <= kMaxSheetSide && height <= kMaxSheetSide;
}

}  // namespace

bool AddSpriteSheets(cFontFace& face, FileMap& files, stDemoDataReport& report) {
    // Frames grouped by the sheet image they lie on; tables share images.
    std::vector<stPlacedFrame> placed;
    for (const stSpriteSheetDef* table : AllSpriteSheetDefs()) {
        for (int i = 0; i < table->FrameCount(); ++i) {
            stSize size = FrameSize(*table);
            if (!StageScreenFrameSize(*table, i, size.w, size.h) && !ExtrasFrameSize(*table, i, size.w, size.h))
                ShopFrameSize(*table, i, size.w, size.h);
            stSpriteFrame f{};
            f.srcW = static_cast<int16_t>(size.w);
            f.srcH = static_cast<int16_t>(size.h);
            f.w = f.srcW;
            f.h = f.srcH;
            f.sheet = table->frames[i].sheet;
            if (Trimmed(*table, static_cast<int>(placed.size()), size)) {
                f.trimX = static_cast<int16_t>(size.w / 8);
                f.trimY = static_cast<int16_t>(size.h / 6);
                f.w = static_cast<int16_t>(size.w - f.trimX - size.w / 16);
                f.h = static_cast<int16_t>(size.h - f.trimY - size.h / 12);
            }
            placed.push_back({table, i, f});
        }
    }
    std::map<std::string, std::vector<stPlacedFrame*>> byImage;
    for (stPlacedFrame& p : placed) byImage[kit::ToUtf8(p.table->images[p.frame.sheet])].push_back(&p);

    for (auto& [image, frames] : byImage) {
        int width = 0, height = 0;
        if (!PackSheet(frames, width, height)) {
            report.m_Error = image + " needs " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels, more than " + std::to_string(kMaxSheetSide) + " on a side";
            return false;
        }
        encode::stRgbaImage sheet = MakeCanvas(width, height, {0, 0, 0, 0});
        for (const stPlacedFrame* p : frames) {
            const stSpriteFrame& f = p->frame;
            const encode::stRgbaImage picture = PaintFrame(face, *p->table, p->index, f);
            CopyRect(picture, f.trimX, f.trimY, f.w, f.h, sheet, f.x, f.y);
        }
        files[image] = encode::EncodePng(sheet);
        ++report.m_SheetImages;
    }

    std::map<std::pair<const stSpriteSheetDef*, int>, stSpriteFrame> frameOf;
    for (const stPlacedFrame& p : placed) frameOf[{p.table, p.index}] = p.frame;
    files[kit::ToUtf8(SPRITE_FRAME_FILE)] = FormatSpriteFrameText(
        [&frameOf](const stSpriteSheetDef& table, int index) { return frameOf.at({&table, index}); });
    report.m_Frames = static_cast<int>(placed.size());
    return true;
}

namespace {

// Single images are cut by fixed rectangles in the drawing code, so their sizes follow what
// the screens take from them: backgrounds fill the screen, stand pictures are tall.
stSize SingleImageSize(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (Contains(name, "bg") || Contains(name, "BG")) return {1280, 720};
    if (StartsWith(name, "stand_")) return {480, 720};
    if (StartsWith(name, "cutin")) return {1280, 320};
    if (name == "loading.png") return {256, 128};
    // The HUD and the object overlays cut rectangles up to x 1800 from it.
    if (name == "main_set.png") return {2048, 512};
    return {512, 512};
}

// The transition sheet is read through fixed rectangles: black at (0, 0), white at (401, 301),
// and 400 x 300 pictures down the left; so the left 400 columns are black and the rest white.
// Plain: a wipe slides its pictures across the whole screen between maps, where a name written
// on them read as a leftover.
encode::stRgbaImage PaintWipe() {
    encode::stRgbaImage image = MakeCanvas(512, 1024, {255, 255, 255, 255});
    FillRect(image, 0, 0, 400, 1024, {0, 0, 0, 255});
    return image;
}

// The level tag over objects: the label at (1628, 46, 20, 15) and the digits 0-9 at
// (1658 + 14 d, 43, 14, 17), real figures so a tag reads as the level it shows.
void PaintLevelTag(cFontFace& face, encode::stRgbaImage& image) {
    const stColour back{24, 24, 48, 255}, text{255, 255, 255, 255};
    FillRect(image, 1628, 46, 20, 15, back);
    DrawLabel(face, image, 1628, 46, 20, 15, "Lv", "L", text, 12);
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, static_cast<char>('0' + d));
        FillRect(image, 1658 + 14 * d, 43, 14, 17, back);
        DrawLabel(face, image, 1658 + 14 * d, 43, 14, 17, digit, digit, text, 15);
    }
}

// The signs' pictures, look k at (50 k, 346, 50, 54): the tutorial signs and the talk spots
// stand on them, so each is a post that says it is a sign.
void PaintSignLooks(cFontFace& face, encode::stRgbaImage& image) {
    for (int k = 0; k < 10; ++k) {
        FillRect(image, 50 * k, 346, 50, 54, {0, 0, 0, 0});
        FillRect(image, 50 * k + 22, 376, 6, 24, {110, 80, 50, 255});  // the post
        FillRect(image, 50 * k + 2, 348, 46, 30, {230, 210, 160, 255});
        OutlineRect(image, 50 * k + 2, 348, 46, 30, {110, 80, 50, 255});
        const std::string text = "sign " + std::to_string(k);
        DrawLabel(face, image, 50 * k + 3, 349, 44, 28, text, std::to_string(k), {60, 40, 20, 255}, 12);
    }
}

encode::stRgbaImage PaintSingleImage(cFontFace& face, std::string_view path) {
    const stSize size = SingleImageSize(path);
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const bool background = Contains(name, "bg") || Contains(name, "BG");
    const stColour fill = KeyColour(path);
    encode::stRgbaImage image = MakeCanvas(size.w, size.h, fill);
    // A 40-pixel grid shows where the drawing code cuts its rectangles.
    const stColour line{static_cast<uint8_t>(fill.r * 3 / 4), static_cast<uint8_t>(fill.g * 3 / 4),
                        static_cast<uint8_t>(fill.b * 3 / 4), 255};
    for (int x = 0; x < size.w; x += 40) FillRect(image, x, 0, 1, size.h, line);
    for (int y = 0; y < size.h; y += 40) FillRect(image, 0, y, size.w, 1, line);
    // A background repeats side by side as the view scrolls: an outline would show as a line
    // at each seam.
    if (!background) OutlineRect(image, 0, 0, size.w, size.h, {0, 0, 0, 255});
    DrawLabel(face, image, 4, 4, size.w - 8, size.h - 8, path, path.substr(path.rfind('/') + 1), TextColourOn(fill),
              std::max(12, size.w / 24));
    if (path.ends_with("main_set.png")) PaintLevelTag(face, image);
    if (path.ends_with("sakana_set.png")) PaintSignLooks(face, image);
    return image;
}

// A caption of the HUD: light text on a dark plate, the HUD's digits being white.
void PaintHudCaption(cFontFace& face, encode::stRgbaImage& image, int x, int y, int w, int h, std::string_view text) {
    FillRect(image, x, y, w, h, kHudPlate);
    DrawLabel(face, image, x, y, w, h, text, text, {200, 220, 255, 255}, std::min(18, h - 4));
}

// The HUD's panel (drawn at 25, 20, behind the numbers): a dark plate with a caption before or
// after each number. Its left part, where the magic slots' icons and rings are drawn, stays
// clear: the rings reach past the panel's bottom and top, and a plate behind them showed them
// spilling over it. HP at (175, 22) and its maximum at (226, 22), lives at (185, 60), money at
// (165, 90).
void PaintHudPanel(cFontFace& face, encode::stRgbaImage& image) {
    constexpr int kX = 25, kY = 20;  // where the panel is drawn
    constexpr int kPlate = 118;      // the plate's left edge, right of the first slot's ring
    FillRect(image, kPlate, 0, 234 - kPlate, 115, {20, 20, 40, 170});
    OutlineRect(image, kPlate, 0, 234 - kPlate, 115, {120, 130, 170, 255});
    const stColour text{200, 220, 255, 255};
    DrawLabel(face, image, 148 - kX, 22 - kY, 26, 20, "HP", "HP", text, 14);
    DrawLabel(face, image, 212 - kX, 22 - kY, 12, 20, "/", "/", text, 16);
    DrawLabel(face, image, 222 - kX, 62 - kY, 36, 16, "LIVES", "L", text, 11);
    DrawLabel(face, image, 151 - kX, 90 - kY, 13, 20, "$", "$", text, 16);
}

// A panel of the pause menu: a plate with each caption written where the screen puts its row
// (y offsets from the panel's top), so the panel reads as the list the cursor walks.
struct stPanelRow {
    int y, h;
    const char* caption;
};
void PaintPanel(cFontFace& face, encode::stRgbaImage& image, int x, int y, int w, int h,
                std::initializer_list<stPanelRow> rows, stColour fill = {30, 40, 80, 255}) {
    FillRect(image, x, y, w, h, fill);
    OutlineRect(image, x, y, w, h, {200, 210, 255, 255});
    for (const stPanelRow& row : rows)
        DrawLabel(face, image, x + 2, y + row.y, w - 4, row.h, row.caption, row.caption,
                  {235, 240, 255, 255}, 20);
}

// The pause menu draws its window, a side panel whose numbers stand to its right (the attack
// at its top, then four of the shop's magic rates, 67, 97, 127 and 157 px down), the list of
// four rows 70 px apart with a highlight over the chosen one, and a confirmation whose Yes and
// No highlights stand 90 px apart. Each piece carries the words of what lies there. The side
// panel is the HUD's plate, which the numbers beside it stand on as the HUD's digits do.
void PaintPauseMenu(cFontFace& face, encode::stRgbaImage& image) {
    // The window's cut (1025-1473) and the side panel's (from 1470) share four columns: both
    // leave them clear, or each would show an edge of the other.
    PaintCut(face, image, 1025, 0, 445, 575, "PAUSE");
    PaintPanel(face, image, 1474, 75, 109, 185,
               {{0, 26, "Attack"},
                {65, 26, "Fire %"},
                {95, 26, "Water %"},
                {125, 26, "Thunder %"},
                {155, 26, "Plain %"}},
               kHudPlate);
    PaintCut(face, image, 613, 842, 201, 165, "double magic");
    static constexpr const char* kRows[4] = {"Resume", "Retry", "Return to hub", "Options"};
    PaintPanel(face, image, 0, 471, 283, 238, {{0, 28, kRows[0]}, {64, 34, kRows[1]}, {134, 34, kRows[2]}, {204, 34, kRows[3]}});
    for (int r = 0; r < 4; ++r) PaintCut(face, image, 283, 747 + 46 * r, 330, 46, kRows[r]);
    PaintPanel(face, image, 0, 709, 283, 236, {{8, 50, "Are you sure?"}, {89, 34, "Yes"}, {179, 34, "No"}});
    PaintCut(face, image, 613, 747, 330, 46, "Yes");
    PaintCut(face, image, 613, 793, 330, 46, "No");
    PaintCut(face, image, 0, 945, 235, 21, "Costs one life");
}

// The stage HUD and pause menu cut their pieces from fixed rectangles of this sheet, so each
// piece is painted where it is cut, its digits as real digits.
encode::stRgbaImage PaintMainSet(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(2048, 1024, {0, 0, 0, 0});
    PaintHudPanel(face, image);
    // The level label runs under the level's digits (x 175-222 on screen): clear there.
    PaintHudCaption(face, image, 1475, 0, 48, 25, "LV");
    PaintHudCaption(face, image, 1577, 0, 39, 25, "EXP");
    PaintHudCaption(face, image, 1634, 129, 75, 26, "NEXT");
    PaintHudCaption(face, image, 1628, 0, 94, 40, "AREA LV");
    // The magic slots' frame and cool-down gauges are rings round the slot's icon, open on the
    // right, where slot 0's ring meets the money's and the lives' digits. Slot 0 cuts them 88
    // square and slot 1 89, whose last row is the digits' first: each ring keeps within 88, so
    // that row stays clear (the cool-down ring's bottom once showed on top of the digits 3 and 4).
    constexpr double kOpen = 40;
    constexpr int kRing = 88;
    FillRing(image, 0, 115, kRing, kRing, 38, {240, 150, 60, 255}, kOpen);    // cooling down
    FillRing(image, 89, 115, kRing, kRing, 38, {90, 210, 120, 255}, kOpen);   // ready
    FillRing(image, 178, 115, kRing, kRing, 40, {235, 235, 245, 255}, kOpen);  // the slot's frame
    // The small digits stand on a plate of their own: the pause menu writes its numbers beside
    // its side panel, over the bare stage. Their first row is the last of slot 1's rings and
    // stays clear.
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, char('0' + d));
        FillRect(image, 12 * d, 204, 12, 19, kHudPlate);
        DrawLabel(face, image, 12 * d, 203, 12, 20, digit, digit, {255, 255, 255, 255}, 18);
        DrawLabel(face, image, 1724 + 23 * d, 5, 23, 36, digit, digit, {255, 255, 255, 255}, 32);
    }
    PaintPauseMenu(face, image);
    // The area name plate: a backdrop that turns behind the name and the banner it lies on.
    FillRing(image, 0, 223, 247, 246, 0, {40, 60, 120, 110});
    FillRing(image, 0, 223, 247, 246, 112, {200, 220, 255, 150});
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265358979323846 / 4;
        FillRing(image, int(116 + 100 * std::cos(a)), int(339 + 100 * std::sin(a)), 14, 14, 0, {255, 230, 150, 220});
    }
    FillRect(image, 237, 0, 787, 63, {20, 30, 60, 190});
    FillRect(image, 237, 2, 787, 3, {230, 190, 90, 255});
    FillRect(image, 237, 58, 787, 3, {230, 190, 90, 255});
    // The level tags over objects and the experience numbers over the heroine.
    PaintLevelTag(face, image);
    PaintCut(face, image, 1628, 61, 27, 14, "EXP");
    return image;
}

// The magic icons are 86 x 86 cells, ten to a row, cut by kind number: a disc with the
// kind's number for each kind, and a faint hollow one for kind 0, so an empty slot shows as one.
encode::stRgbaImage PaintMagicSheet(cFontFace& face) {
    encode::stRgbaImage image = MakeCanvas(860, 430, {0, 0, 0, 0});
    // Kind 0, an empty slot: a faint hollow circle.
    FillRing(image, 11, 11, 64, 64, 29, {200, 200, 220, 110});
    for (int k = 1; k < 50; ++k) {
        const int x = k % 10 * 86, y = k / 10 * 86;
        const std::string number = std::to_string(k);
        const stColour fill = KeyColour("magic " + number);
        FillRing(image, x + 11, y + 11, 64, 64, 0, fill);
        DrawLabel(face, image, x + 19, y + 19, 48, 48, number, number, TextColourOn(fill), 28);
    }
    return image;
}

}  // namespace

encode::stRgbaImage PaintSinglePicture(cFontFace& face, const std::string& path) {
    encode::stRgbaImage image;
    if (!PaintStageScreenImage(face, path, image) && !PaintTitleScreenImage(face, path, image) &&
        !PaintCollectionImage(face, path, image))
        image = path == "img/system/wipe.png"       ? PaintWipe()
                : path == "img/system/main_set.png" ? PaintMainSet(face)
                : path == "img/system/magic.png"    ? PaintMagicSheet(face)
                : IsEffectSheet(path)               ? encode::stRgbaImage{}
                : path == "img/dot/kaliso.png"      ? PaintPlayerSheet(face)
                                                    : PaintSingleImage(face, path);
    PaintEffectCuts(face, path, image);
    PaintObjectCuts(face, path, image);
    return image;
}

void AddSingleImages(cFontFace& face, FileMap& files, stDemoDataReport& report) {
    std::set<std::string> paths{"img/system/loading.png", "img/system/wipe.png", "img/addeffect.png"};
    for (const stSpriteSlotLoad& load : SpriteSlotLoads())
        if (load.m_Image) paths.insert(kit::ToUtf8(load.m_Image));
    for (const stStageBackgroundSource& bg : StageBackgroundSources())
        if (bg.m_Image) paths.insert(kit::ToUtf8(bg.m_Image));
    for (const std::string& path : paths) {
        files[path] = encode::EncodePng(PaintSinglePicture(face, path));
        ++report.m_SingleImages;
    }
}

}  // namespace demodata
