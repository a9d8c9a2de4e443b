/*
 * Holds the rectangles that scripted effect kinds cut and turns an entry plus a frame into a
 * source rectangle. EffectCut and EffectCutRect index CUTS directly by eEffectCut, so the table
 * must stay in enum order and be EFFECT_CUT_COUNT long. EffectSheetCuts merges these cuts with
 * every distinct source that the row table yields across each row's life. It keys them by image
 * and rectangle and records which kinds use each one.
 */
#include "sprites/EffectCuts.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "sprites/EffectKinds.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"

namespace {

constexpr int ADD = SPR_ADD_EFFECT, ADD_2 = SPR_ADD_EFFECT_2, CLEAR = SPR_STAGE_CLEAR_EFFECT;

// In the order of eEffectCut.
const stEffectCut CUTS[EFFECT_CUT_COUNT] = {
    {ADD, 0, 110, 128, 128, 1, 0, {5, 65}},
    {ADD, 632, 405, 48, 48, 1, 0, {63}},
    {ADD, 1015, 216, 256, 128, 1, 0, {64}},
    {ADD, 1188, 0, 132, 132, 1, 0, {81}},
    {ADD, 1024, 345, 230, 230, 1, 0, {85}},
    {ADD, 950, 677, 273, 83, 4, 273, {155}},  // by age, up to 15 frames
    {ADD, 864, 128, 160, 160, 1, 0, {156}},
    {ADD, 409, 250, 65, 12, 1, 0, {17}},
    {ADD, 110, 43, 24, 24, 1, 0, {25}},
    {ADD, 260, 186, 64, 32, 4, 64, {66}},
    {ADD, 260, 218, 64, 32, 4, 64, {66}},
    {ADD, 632, 0, 29, 37, 1, 0, {92}},
    {ADD, 0, 238, 16, 15, 5, 16, {97}},  // by age, 2 to 23
    {ADD, 0, 1017, 610, 3, 1, 0, {2}},
    {ADD, 232, 1017, 375, 3, 1, 0, {21, 23, 52}},  // kind 21's longest, 15 px a frame for 25
    {ADD, 884, 0, 68, 30, 1, 0, {27}},
    {ADD, 952, 0, 29, 29, 1, 0, {33}},
    {ADD, 34, 471, 19, 19, 1, 0, {80, 93}},
    {ADD, 0, 735, 860, 14, 1, 0, {3}},
    {ADD, 919, 944, 80, 80, 11, 80, {59, 99}},  // kind 99 runs through all eleven
    {ADD, 550, 317, 50, 50, 1, 0, {73, 74, 75, 76}},
    {ADD, 110, 0, 43, 43, 1, 0, {120}},
    {ADD, 132, 323, 50, 50, 1, 0, {121}},
    {ADD, 727, 375, 107, 42, 1, 0, {72}},
    {ADD, 834, 374, 95, 43, 1, 0, {77, 89, 91}},
    {ADD, 786, 749, 128, 128, 1, 0, {82, 83, 90}},
    {ADD, 0, 333, 45, 11, 1, 0, {94}},
    {ADD, 224, 98, 32, 32, 1, 0, {53}},
    {ADD, 528, 0, 36, 36, 1, 0, {98}},
    {ADD, 33, 471, 19, 19, 1, 0, {98}},
    {ADD, 0, 0, 100, 100, 1, 0, {112}},
    {ADD, 1125, 575, 80, 80, 1, 0, {116, 117, 118}},
    {ADD, 928, 0, 12, 12, 1, 0, {84}},
    {ADD, 836, 9, 10, 14, 1, 0, {111}},
    {ADD_2, 96, 735, 80, 80, 4, 80, {61}},
    {ADD, 528, 0, 100, 28, 4, 100, {68}},  // labels 0, 1, 4, 6
    {ADD, 528, 28, 100, 28, 3, 100, {68}}, // labels 2, 3, 5
    {ADD, 293, 262, 127, 91, 1, 0, {78}},
    {ADD, 0, 574, 102, 54, 4, 102, {79}},  // by the spawn value 0 to 3 (2 takes the one below)
    {ADD, 0, 628, 102, 54, 1, 0, {79}},
    {CLEAR, 289, 203, 208, 208, 1, 0, {125}},
    {CLEAR, 0, 203, 123, 123, 1, 0, {126}},
    {CLEAR, 123, 203, 83, 83, 1, 0, {126}},
    {CLEAR, 206, 203, 56, 56, 1, 0, {126}},
    {CLEAR, 262, 203, 27, 27, 1, 0, {126}},
};

}  // namespace

const stEffectCut& EffectCut(eEffectCut cut) { return CUTS[cut]; }

// The frame moves the rectangle m_Step to the right: CUT_TWINKLE frame 3 gives x = 0 + 3 * 16 =
// 48. Callers keep the frame below m_Frames to stay on the strip.
stDrawRect EffectCutRect(eEffectCut cut, int frame) {
    const stEffectCut& c = CUTS[cut];
    return stDrawRect(static_cast<float>(c.m_X + frame * c.m_Step), static_cast<float>(c.m_Y),
                      static_cast<float>(c.m_W), static_cast<float>(c.m_H));
}

std::vector<stEffectSheetCut> EffectSheetCuts() {
    using Key = std::tuple<const char16_t*, int, int, int, int>;
    // The key is the image pointer plus the rectangle, so the same rectangle cut by several kinds
    // becomes one entry. Because the container is a map, the output comes out in key order.
    std::map<Key, stEffectSheetCut> cuts;
    const auto add = [&cuts](int slot, const int r[4], int frame, int frames, int kind) {
        const stSpriteSlotLoad* load = FindSpriteSlotLoad(slot);
        // Sets with no load entry, or with no image, add nothing.
        if (!load || !load->m_Image) return;
        stEffectSheetCut& c = cuts[Key{load->m_Image, r[0], r[1], r[2], r[3]}];
        // The first kind to reach a rectangle fixes its frame and frame count; later kinds only
        // append themselves, and duplicates are skipped.
        if (c.m_Kinds.empty()) c = {load->m_Image, r[0], r[1], r[2], r[3], frame, frames, {}};
        if (std::find(c.m_Kinds.begin(), c.m_Kinds.end(), kind) == c.m_Kinds.end()) c.m_Kinds.push_back(kind);
    };
    for (const stEffectCut& c : CUTS) {
        for (int i = 0; i < c.m_Frames; ++i) {
            const int r[4] = {c.m_X + i * c.m_Step, c.m_Y, c.m_W, c.m_H};
            for (int kind : c.m_Kinds)
                if (kind) add(c.m_Slot, r, i, c.m_Frames, kind);
        }
    }
    // For each frame 1 to m_Life of a row, EffectRowSource gives its source. The distinct sources
    // are kept in first-seen order, and that order becomes the frame index, so a row with one
    // fixed source yields frame 0 of 1. Row sources always come from SPR_ADD_EFFECT.
    for (const stEffectRow& row : EffectRows()) {
        std::vector<std::array<int, 4>> seen;
        for (int f = 1; f <= row.m_Life; ++f) {
            std::array<int, 4> r;
            EffectRowSource(row, f, r.data());
            if (std::find(seen.begin(), seen.end(), r) == seen.end()) seen.push_back(r);
        }
        for (size_t i = 0; i < seen.size(); ++i)
            add(SPR_ADD_EFFECT, seen[i].data(), static_cast<int>(i), static_cast<int>(seen.size()), row.m_Kind);
    }
    std::vector<stEffectSheetCut> out;
    for (auto& [key, c] : cuts) {
        // The sort provides the ascending order the header promises for m_Kinds.
        std::sort(c.m_Kinds.begin(), c.m_Kinds.end());
        out.push_back(std::move(c));
    }
    return out;
}
