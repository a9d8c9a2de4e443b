#include "demodata/DemoEffectSheets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/common/Utf.h"
#include "sprites/EffectCuts.h"

namespace demodata {

namespace {

struct stSheet {
    std::string_view m_Path;
    int m_Width, m_Height;
};
// The additive sheet at the size its cuts reach (x up to 2042, y up to 1024); the stage-clear
// effect sheet holds its ring and orbs below the clear screen's letters (y 203 to 411).
constexpr stSheet SHEETS[] = {{"img/addeffect.png", 2048, 1024}, {"img/system/stageclear_effect.png", 1024, 512}};

const stSheet* FindSheet(std::string_view path) {
    for (const stSheet& s : SHEETS)
        if (s.m_Path == path) return &s;
    return nullptr;
}

void Blend(encode::stRgbaImage& canvas, int x, int y, stColour c) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || c.a == 0) return;
    uint8_t* p = &canvas.rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
    const int a = c.a;
    p[0] = static_cast<uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
    p[3] = static_cast<uint8_t>(a + p[3] * (255 - a) / 255);
}

// A soft ellipse filling the rectangle, white at its heart and the colour towards the rim.
// The pictures of an animation grow from half size to full, so the animation shows.
void PaintGlow(encode::stRgbaImage& canvas, const stEffectSheetCut& cut, stColour colour) {
    const float grow = 0.5f + 0.5f * static_cast<float>(cut.m_Frame + 1) / static_cast<float>(cut.m_Frames);
    const float cx = cut.m_X + cut.m_W * 0.5f, cy = cut.m_Y + cut.m_H * 0.5f;
    const float rx = cut.m_W * 0.5f * grow, ry = cut.m_H * 0.5f * grow;
    for (int y = cut.m_Y; y < cut.m_Y + cut.m_H; ++y) {
        for (int x = cut.m_X; x < cut.m_X + cut.m_W; ++x) {
            const float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            const float glow = std::max(0.0f, 1.0f - std::sqrt(nx * nx + ny * ny));
            if (glow <= 0.0f) continue;
            const float white = glow * glow;
            const auto mix = [white](uint8_t c) { return static_cast<uint8_t>(c + (255 - c) * white); };
            const auto alpha = static_cast<uint8_t>(255 * std::pow(glow, 0.7f));
            Blend(canvas, x, y, {mix(colour.r), mix(colour.g), mix(colour.b), alpha});
        }
    }
    // The rectangle's bounds, faint, so a cut shows where it ends.
    const stColour edge{colour.r, colour.g, colour.b, 70};
    for (int x = cut.m_X; x < cut.m_X + cut.m_W; ++x) {
        Blend(canvas, x, cut.m_Y, edge);
        if (cut.m_H > 1) Blend(canvas, x, cut.m_Y + cut.m_H - 1, edge);
    }
    for (int y = cut.m_Y + 1; y < cut.m_Y + cut.m_H - 1; ++y) {
        Blend(canvas, cut.m_X, y, edge);
        if (cut.m_W > 1) Blend(canvas, cut.m_X + cut.m_W - 1, y, edge);
    }
}

std::string KindLabel(const stEffectSheetCut& cut) {
    std::string label;
    for (int k : cut.m_Kinds) label += (label.empty() ? "" : " ") + std::to_string(k);
    if (cut.m_Frames > 1) label += " #" + std::to_string(cut.m_Frame);
    return label;
}

}  // namespace

bool IsEffectSheet(std::string_view path) { return FindSheet(path) != nullptr; }

void PaintEffectCuts(cFontFace& face, std::string_view path, encode::stRgbaImage& image) {
    const stSheet* sheet = FindSheet(path);
    if (!sheet) return;
    encode::stRgbaImage canvas = MakeCanvas(std::max(sheet->m_Width, image.width),
                                            std::max(sheet->m_Height, image.height), {0, 0, 0, 0});
    CopyRect(image, 0, 0, image.width, image.height, canvas, 0, 0);
    std::vector<stEffectSheetCut> cuts;
    for (stEffectSheetCut& c : EffectSheetCuts())
        if (kit::ToUtf8(c.m_Image) == path) cuts.push_back(std::move(c));
    // Large first, so a small cut lying over a large one stays visible.
    std::stable_sort(cuts.begin(), cuts.end(), [](const stEffectSheetCut& a, const stEffectSheetCut& b) {
        return a.m_W * a.m_H > b.m_W * b.m_H;
    });
    for (const stEffectSheetCut& c : cuts) {
        const std::string label = KindLabel(c);
        PaintGlow(canvas, c, KeyColour(label.substr(0, label.find(" #"))));
    }
    for (const stEffectSheetCut& c : cuts) {
        const std::string label = KindLabel(c);
        DrawLabel(face, canvas, c.m_X, c.m_Y, c.m_W, c.m_H, label, label, {255, 255, 255, 255},
                  std::clamp(c.m_H / 3, 7, 18));
    }
    image = std::move(canvas);
}

}  // namespace demodata
