#include "demodata/DemoObjectCuts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace demodata {

namespace {

constexpr stColour kClear{0, 0, 0, 0};
constexpr stColour kInk{20, 20, 30, 255};

// Grows the picture to at least w x h, keeping what it holds; the new room is transparent.
void GrowTo(encode::stRgbaImage& image, int w, int h) {
    if (image.width >= w && image.height >= h) return;
    encode::stRgbaImage canvas = MakeCanvas(std::max(w, image.width), std::max(h, image.height), kClear);
    CopyRect(image, 0, 0, image.width, image.height, canvas, 0, 0);
    image = std::move(canvas);
}

// ---- img/dot/object.png ----

// The checkpoint flag, look k at (65 k, 560, 65, 51): a post at the object's x with a cloth
// that is down and grey before she takes it (look 0) and rises, gold, over looks 1 to 5.
void PaintCheckpointFlags(encode::stRgbaImage& image) {
    for (int k = 0; k < 6; ++k) {
        const int x = 65 * k, y = 560;
        FillRect(image, x, y, 65, 51, kClear);
        FillRect(image, x + 28, y + 2, 5, 46, {120, 90, 60, 255});   // the post, at the object's x
        FillRect(image, x + 20, y + 46, 21, 5, {90, 70, 50, 255});   // its foot
        FillRing(image, x + 26, y, 9, 9, 0, {240, 210, 80, 255});    // the knob
        const int top = y + 30 - 6 * k;
        const stColour cloth = k == 0 ? stColour{150, 150, 160, 255} : stColour{255, 210, 40, 255};
        FillTriangle(image, x + 33, top - 1, x + 33, top + 18, x + 64, top + 8, kInk);  // its edge
        FillTriangle(image, x + 34, top + 1, x + 34, top + 15, x + 60, top + 8, cloth);
    }
}

// The goal: a striped pole at (960, 440, 20, 280) with a ball on top, and the gate at (1001,
// 369, 102, 352) drawn from the pole's left edge: a lintel that says so over a clear middle and
// a right post, so the pole shows through on the left. The secret exit's pair at (980, 440) and
// (1103, 369) in other colours.
void PaintGoal(cFontFace& face, encode::stRgbaImage& image, int poleX, int gateX, stColour stripe, stColour ball,
               std::string_view word) {
    FillRect(image, poleX, 440, 20, 280, kClear);
    FillRect(image, poleX + 5, 458, 10, 262, {245, 245, 245, 255});
    for (int y = 470; y < 720; y += 30) FillRect(image, poleX + 5, y, 10, 14, stripe);
    FillRing(image, poleX, 440, 20, 20, 0, ball);
    FillRect(image, gateX, 369, 102, 352, kClear);
    FillRect(image, gateX, 369, 102, 40, stripe);
    OutlineRect(image, gateX, 369, 102, 40, kInk);
    DrawLabel(face, image, gateX + 2, 371, 98, 36, word, word, {255, 255, 255, 255}, 22);
    FillRect(image, gateX + 84, 409, 14, 312, stripe);
    OutlineRect(image, gateX + 84, 409, 14, 312, kInk);
    for (int y = 420; y < 720; y += 24) FillRect(image, gateX + 84, y, 14, 10, {255, 255, 255, 255});
}

// A heart of about w x h at (x, y): two lobes and a point.
void FillHeart(encode::stRgbaImage& image, int x, int y, int w, int h, stColour colour) {
    const int lobe = w / 2 + 1;
    FillRing(image, x, y, lobe, lobe, 0, colour);
    FillRing(image, x + w - lobe, y, lobe, lobe, 0, colour);
    FillTriangle(image, x, y + lobe / 2.0 + 1, x + w, y + lobe / 2.0 + 1, x + w / 2.0, y + h, colour);
}

// The pickups' looks, frame f of each to the right of the last: hearts at (1441 + 36 f, 0, 36,
// 32), extra lives at (1441 + 38 f, 32, 38, 37), coins at (1441 + 34 f, 68, 33, 34), each with
// a shine that moves across it frame by frame; the medal dispenser at (881, 1, 62, 29). An extra
// life's last row is a coin's first, which the coin leaves clear.
void PaintPickups(cFontFace& face, encode::stRgbaImage& image) {
    constexpr int kFrames = 8;
    const stColour shine{255, 255, 255, 220};
    for (int f = 0; f < kFrames; ++f) {
        const int hx = 1441 + 36 * f, lx = 1441 + 38 * f, cx = 1441 + 34 * f;
        FillRect(image, hx, 0, 36, 32, kClear);
        FillHeart(image, hx + 2, 2, 32, 28, {230, 40, 70, 255});
        FillRing(image, hx + 6 + 3 * f, 6, 6, 6, 0, shine);
        FillRect(image, lx, 32, 38, 37, kClear);
        FillRing(image, lx + 1, 33, 36, 35, 0, {60, 190, 80, 255});
        DrawLabel(face, image, lx + 2, 34, 34, 33, "1UP", "1UP", {255, 255, 255, 255}, 14);
        FillRing(image, lx + 6 + 3 * f, 38, 5, 5, 0, shine);
        FillRect(image, cx, 68, 33, 34, kClear);
        FillRing(image, cx, 69, 33, 33, 0, {245, 200, 40, 255});
        FillRing(image, cx, 69, 33, 33, 13, {200, 150, 20, 255});
        DrawLabel(face, image, cx + 6, 74, 21, 22, "$", "$", {150, 100, 10, 255}, 18);
        if (f > 0) FillRect(image, cx + 3 + 4 * f, 72, 3, 26, shine);
    }
    FillRect(image, 881, 1, 62, 29, {70, 80, 110, 255});
    OutlineRect(image, 881, 1, 62, 29, kInk);
    FillRect(image, 897, 3, 30, 5, {245, 200, 40, 255});  // the slot a medal comes from
    DrawLabel(face, image, 882, 8, 60, 21, "MEDAL", "M", {255, 255, 255, 255}, 14);
}

// Spikes at (640 + 40 i, 0, 40, 40) pointing up, left, down, right; the deadly ones below them
// at y 40, red.
void PaintSpikes(encode::stRgbaImage& image) {
    for (int row = 0; row < 2; ++row) {
        const stColour steel = row == 0 ? stColour{190, 195, 210, 255} : stColour{220, 40, 40, 255};
        for (int i = 0; i < 4; ++i) {
            const int x = 640 + 40 * i, y = 40 * row;
            FillRect(image, x, y, 40, 40, kClear);
            for (int t = 0; t < 4; ++t) {
                const double a = 10.0 * t, b = a + 10.0, m = a + 5.0;
                switch (i) {
                case 0: FillTriangle(image, x + a, y + 40, x + b, y + 40, x + m, y + 4, steel); break;   // up
                case 1: FillTriangle(image, x + 40, y + a, x + 40, y + b, x + 4, y + m, steel); break;   // left
                case 2: FillTriangle(image, x + a, y, x + b, y, x + m, y + 36, steel); break;            // down
                default: FillTriangle(image, x, y + a, x, y + b, x + 36, y + m, steel); break;           // right
                }
            }
        }
    }
}

// The rail pieces at (400-600, 560) and the rail's start pieces at (440-560, 600), 40 x 40:
// a track through the cell (a corner bends it), a start piece an arrow in its direction.
void PaintRails(encode::stRgbaImage& image) {
    const stColour rail{150, 150, 170, 255}, tie{110, 80, 50, 255};
    struct stRail {
        int x, y;
        bool left, right, up, down;
    };
    // Codes 1, 3, 7, 9 are the corners, 4 and 2 the straight runs, anything else a crossing.
    static constexpr stRail kRails[] = {
        {560, 560, false, true, true, false}, {400, 600, false, false, true, true}, {520, 560, true, false, true, false},
        {400, 560, true, true, false, false}, {480, 560, false, true, false, true}, {440, 560, true, false, false, true},
        {600, 560, true, true, true, true},
    };
    for (const stRail& r : kRails) {
        FillRect(image, r.x, r.y, 40, 40, kClear);
        FillRing(image, r.x + 14, r.y + 14, 12, 12, 0, tie);
        if (r.left) FillRect(image, r.x, r.y + 17, 22, 6, rail);
        if (r.right) FillRect(image, r.x + 18, r.y + 17, 22, 6, rail);
        if (r.up) FillRect(image, r.x + 17, r.y, 6, 22, rail);
        if (r.down) FillRect(image, r.x + 17, r.y + 18, 6, 22, rail);
    }
    const stColour arrow{80, 200, 120, 255};
    struct stStart {
        int x;
        int dir;  // 2 down, 4 left, 6 right, other: up
    };
    for (const stStart s : {stStart{440, 2}, stStart{480, 4}, stStart{520, 6}, stStart{560, 8}}) {
        const int x = s.x, y = 600;
        FillRect(image, x, y, 40, 40, kClear);
        OutlineRect(image, x + 2, y + 2, 36, 36, rail);
        switch (s.dir) {
        case 2: FillTriangle(image, x + 8, y + 10, x + 32, y + 10, x + 20, y + 32, arrow); break;
        case 4: FillTriangle(image, x + 30, y + 8, x + 30, y + 32, x + 8, y + 20, arrow); break;
        case 6: FillTriangle(image, x + 10, y + 8, x + 10, y + 32, x + 32, y + 20, arrow); break;
        default: FillTriangle(image, x + 8, y + 30, x + 32, y + 30, x + 20, y + 8, arrow); break;
        }
    }
}

// The block that crumbles at a touch: whole at (600, 280) and (640, 280), then cracking over
// (680-840, 280) until little is left.
void PaintCrumblingBlock(encode::stRgbaImage& image) {
    const stColour brick{180, 120, 70, 255}, crack{60, 35, 20, 255};
    for (int i = 0; i < 7; ++i) {
        const int x = 600 + 40 * i, y = 280;
        FillRect(image, x, y, 40, 40, kClear);
        const int stage = std::max(0, i - 1);  // 600 and 640 are whole
        const int inset = 3 * stage;
        FillRect(image, x + inset, y + inset, 40 - 2 * inset, 40 - 2 * inset, brick);
        OutlineRect(image, x + inset, y + inset, 40 - 2 * inset, 40 - 2 * inset, crack);
        FillRect(image, x + inset, y + 19, 40 - 2 * inset, 2, crack);
        // The cracks spread across what is left of the block, each a little shorter than the one
        // before: placed from the whole block's edges, the first ones started outside the
        // smaller pieces.
        const int side = 40 - 2 * inset;
        for (int c = 0; c < stage; ++c) {
            const int drop = c * (side - 4) / (2 * stage);
            const int left = x + inset + (c + 1) * side / (stage + 1) - 1;
            FillRect(image, left, y + inset + 2 + drop, 2, side - 4 - drop, crack);
        }
    }
}

// The switches under the appear blocks and the hidden blocks: a plate with a button, (1000,
// 200) for the appear switch, (1114, 200) and (1171, 200) for the hidden-block switch up and
// pressed, each 57 x 62.
void PaintSwitches(cFontFace& face, encode::stRgbaImage& image) {
    struct stSwitch {
        int x;
        stColour button;
        bool pressed;
        const char* letter;
    };
    for (const stSwitch s : {stSwitch{1000, {80, 160, 240, 255}, false, "A"}, stSwitch{1114, {240, 150, 60, 255}, false, "H"},
                             stSwitch{1171, {240, 150, 60, 255}, true, "H"}}) {
        FillRect(image, s.x, 200, 57, 62, kClear);
        FillRect(image, s.x + 2, 246, 53, 16, {120, 120, 135, 255});
        OutlineRect(image, s.x + 2, 246, 53, 16, kInk);
        const int top = s.pressed ? 236 : 212;
        FillRect(image, s.x + 12, top, 33, 246 - top, s.button);
        OutlineRect(image, s.x + 12, top, 33, 246 - top, kInk);
        DrawLabel(face, image, s.x + 13, top + 1, 31, 246 - top - 2, s.letter, s.letter, kInk, 18);
    }
}

// The death field at (2580, 0, 120, 120), turned as it is drawn: a dark red wheel of spikes.
void PaintDeathField(encode::stRgbaImage& image) {
    FillRect(image, 2580, 0, 120, 120, kClear);
    const double cx = 2640, cy = 60;
    for (int k = 0; k < 12; ++k) {
        const double a = k * 3.14159265358979323846 / 6, b = 0.2;
        FillTriangle(image, cx + 40 * std::cos(a - b), cy + 40 * std::sin(a - b), cx + 40 * std::cos(a + b),
                     cy + 40 * std::sin(a + b), cx + 59 * std::cos(a), cy + 59 * std::sin(a), {150, 20, 40, 255});
    }
    FillRing(image, 2596, 16, 88, 88, 0, {110, 10, 30, 255});
    FillRing(image, 2610, 30, 60, 60, 0, {200, 40, 60, 255});
    FillRect(image, 2622, 57, 36, 6, {40, 0, 10, 255});
    FillRect(image, 2637, 42, 6, 36, {40, 0, 10, 255});
}

// ---- the other pictures ----

// The enemies cut past the plain picture's size: the archer's poses (60 k, 565, 60, 80), the
// portal of an enemy zone (110, 444, 110, 110), the hamster with and without her load (380 and
// 500, 0, 60, 40), the big fuzzball (740, 300, 40, 40) and the ball (1077, 0, 58, 58).
void PaintCommonEnemyCuts(cFontFace& face, encode::stRgbaImage& image) {
    for (int k = 0; k < 9; ++k) PaintCut(face, image, 60 * k, 565, 60, 80, "archer " + std::to_string(k));
    FillRect(image, 110, 444, 110, 110, kClear);
    FillRing(image, 110, 444, 110, 110, 30, {150, 80, 220, 255});
    FillRing(image, 135, 469, 60, 60, 0, {60, 20, 100, 200});
    PaintCut(face, image, 380, 0, 60, 40, "hamster");
    PaintCut(face, image, 500, 0, 60, 40, "hamster + magic");
    FillRect(image, 740, 300, 40, 40, kClear);
    FillRing(image, 740, 300, 40, 40, 0, {230, 220, 200, 255});
    DrawLabel(face, image, 742, 302, 36, 36, "fuzz", "F", kInk, 12);
    FillRect(image, 1077, 0, 58, 58, kClear);
    FillRing(image, 1077, 0, 58, 58, 0, {230, 90, 60, 255});
    FillRect(image, 1079, 27, 54, 4, {255, 255, 255, 255});
}

// The swordfish's two poses at (356 + 149 k, 235, 149, 70).
void PaintSwordfish(cFontFace& face, encode::stRgbaImage& image) {
    for (int k = 0; k < 2; ++k) {
        const int x = 356 + 149 * k, y = 235;
        FillRect(image, x, y, 149, 70, kClear);
        FillRing(image, x + 30, y + 12, 90, 46, 0, {70, 110, 200, 255});
        FillRing(image, x + 40, y + 12, 70, 46, 0, {70, 110, 200, 255});
        FillRect(image, x + 4, y + 33, 40, 4, {200, 200, 220, 255});  // the sword
        FillTriangle(image, x + 112, y + 35, x + 146, y + 12 + 6 * k, x + 146, y + 58 - 6 * k, {50, 80, 170, 255});
        DrawLabel(face, image, x + 50, y + 20, 60, 30, "swordfish", "fish", {255, 255, 255, 255}, 12);
    }
}

// Water, cut from its top-left by the size of the pool (up to 1024 x 1024): blue with lighter
// bands of waves.
void PaintWater(encode::stRgbaImage& image) {
    image = MakeCanvas(1024, 1024, {40, 110, 210, 255});
    for (int y = 0; y < 1024; y += 32)
        for (int x = 0; x < 1024; x += 4) {
            const int wave = int(std::lround(3 * std::sin((x + y * 3) * 0.05)));
            FillRect(image, x, y + 10 + wave, 4, 3, {90, 160, 240, 255});
        }
}

// The ring that turns round the active magic slot of the HUD, at (482, 60, 115, 115) of the
// additive sheet: a thin bright circle with four notches. It turns about the cut's middle, which
// the HUD puts 40 px left of its plate for slot 0: the ring keeps within that radius (at 53 px
// it crossed into the plate's edge).
void PaintSlotRing(encode::stRgbaImage& image) {
    FillRect(image, 482, 60, 115, 115, kClear);
    FillRing(image, 500, 78, 79, 79, 36, {150, 200, 255, 255});
    for (int k = 0; k < 4; ++k) {
        const double a = k * 3.14159265358979323846 / 2;
        const int x = int(539.5 + 34 * std::cos(a)) - 4, y = int(117.5 + 34 * std::sin(a)) - 4;
        FillRing(image, x, y, 9, 9, 0, {255, 255, 255, 255});
    }
}

}  // namespace

void PaintObjectCuts(cFontFace& face, std::string_view path, encode::stRgbaImage& image) {
    if (path == "img/dot/object.png") {
        GrowTo(image, 2720, 760);
        PaintCheckpointFlags(image);
        PaintGoal(face, image, 960, 1001, {220, 50, 50, 255}, {245, 200, 40, 255}, "GOAL");
        PaintGoal(face, image, 980, 1103, {60, 90, 220, 255}, {220, 220, 240, 255}, "SECRET");
        PaintPickups(face, image);
        PaintSpikes(image);
        PaintRails(image);
        PaintCrumblingBlock(image);
        PaintSwitches(face, image);
        PaintDeathField(image);
    } else if (path == "img/dot/commonenemy.png") {
        GrowTo(image, 1160, 680);
        PaintCommonEnemyCuts(face, image);
    } else if (path == "img/dot/sakana_set.png") {
        GrowTo(image, 680, 512);
        PaintSwordfish(face, image);
    } else if (path == "img/dot/water.png") {
        PaintWater(image);
    } else if (path == "img/addeffect.png") {
        PaintSlotRing(image);
    }
}

}  // namespace demodata
