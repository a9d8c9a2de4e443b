// Every demo stage as the window shows it: the whole game on the demo data, each stage entered
// as the title enters a chosen one, and the kit's record of the frame read back. Each solid tile
// in the first view draws pixels of its chip (a stage whose chip set has no image once drew its
// floor and walls as nothing), and the gallery's plinths draw one label across their three
// chips (the labels were once painted where the game does not draw those chips from). Before the
// stages, a newcomer's screens: the title's notice, key configuration, options and slots, the
// hub with its name plate, shop, talk and pause menu; after each stage's first view the rest
// of its map; after the stages a clear and the world-5 results. Every piece any of them cuts
// from a picture must lie inside it and show a pixel (the demo's pictures once left the
// checkpoint flags and the goals outside themselves). On the screens before the hub, the key
// configuration in each of its states, the text the game writes must not run through text
// painted into the pictures under or over it; and the key configuration's help and the clear's
// box say what a newcomer cannot guess.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "demodata/DemoData.h"
#include "demodata/Paint.h"
#include "framework/input/Input.h"
#include "framework/resource/GraphCache.h"
#include "frontend/KeyConfig.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "game/FrameDispatch.h"
#include "game/GameMain.h"
#include "platform/KitImage.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/os/Os.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/DemoStageList.h"
#include "support/TempDir.h"

namespace {

using stDrawnStage = std::pair<int, int>;  // (world, stage)

// One solid tile of a stage's first view and what its draw showed.
struct stDrawnTile {
    int m_Chip = 0;
    int m_Col = 0, m_Row = 0;
    bool m_Drawn = false;       // a quad at the tile's place
    bool m_Pixels = false;      // with a visible pixel in what it showed
    bool m_LeftEdgeDark = false;  // its source's left column all dark (a lone chip's outline)
};

struct stStageView {
    bool m_Ready = false;
    std::vector<stDrawnTile> m_Tiles;
    int m_PannedViews = 0;  // views of the rest of the map drawn after the first
};

std::vector<stDrawnStage>* g_StageDrawOrder = nullptr;
std::map<stDrawnStage, stStageView>* g_StageDrawViews = nullptr;

const kit::stImagePixels* Picture(const headless::stDrawRecord& r) {
    return static_cast<const kit::stImagePixels*>(r.pixels);
}

bool ShowsAPixel(const headless::stDrawRecord& r) {
    const kit::stImagePixels* p = Picture(r);
    if (!p || r.srcW <= 0 || r.srcH <= 0) return false;
    for (int y = r.srcY; y < r.srcY + r.srcH; ++y)
        for (int x = r.srcX; x < r.srcX + r.srcW; ++x)
            if (p->rgba[(size_t(y) * p->width + x) * 4 + 3] != 0) return true;
    return false;
}

bool LeftColumnDark(const headless::stDrawRecord& r) {
    const kit::stImagePixels* p = Picture(r);
    if (!p || r.srcW <= 0 || r.srcH <= 0) return false;
    for (int y = r.srcY; y < r.srcY + r.srcH; ++y) {
        const uint8_t* px = p->rgba.data() + (size_t(y) * p->width + r.srcX) * 4;
        if (px[0] > 40 || px[1] > 40 || px[2] > 40) return false;
    }
    return true;
}

// The quad drawn with its top-left corner at (x, y) and its bottom-right at (x + w, y + h).
const headless::stDrawRecord* QuadAt(float x, float y, float w, float h) {
    for (const headless::stDrawRecord& r : headless::DrawLog()) {
        if (r.kind != headless::stDrawRecord::Quad) continue;
        if (r.corners[0] == x && r.corners[1] == y && r.corners[4] == x + w && r.corners[5] == y + h) return &r;
    }
    return nullptr;
}

std::string StageName(const stDrawnStage& s) { return std::to_string(s.first) + "-" + std::to_string(s.second); }

// ---- every piece cut from a picture, on every screen of the tour ----

// A piece a draw cut from a picture and that shows nothing: it leaves the picture, or each of
// its pixels is transparent.
struct stCutFault {
    std::string m_Picture;
    int m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
    bool m_Outside = false;
    std::string m_Where;  // the first screen that drew it
};
using cutKey = std::tuple<std::string, int, int, int, int>;
using stCutRect = std::tuple<int, int, int, int>;  // x, y, w, h on the picture

// Two pieces cut from one picture for different things whose rectangles cross, and a pixel
// that shows in both: what is painted for one shows at the edge of the other.
struct stCutOverlap {
    std::string m_Picture;
    stCutRect m_A, m_B;
    int m_X = 0, m_Y = 0;  // the first shared pixel that shows
    std::string m_Where;   // the screen that cut the later of the two
};

struct stCutAudit {
    std::map<cutKey, stCutFault> m_Faults;
    // Every distinct piece cut from each picture (by name and size), and the crossings found.
    std::map<std::tuple<std::string, int, int>, std::set<stCutRect>> m_Pieces;
    std::vector<stCutOverlap> m_Overlaps;
    std::set<std::string> m_Reached;  // the screens the tour saw
    // What a rectangle of a decoded picture showed, by the picture's identity and size.
    std::map<std::tuple<const void*, int, int, int, int, int, int>, bool> m_Shown;
    std::string m_Where;
    int64_t m_Draws = 0;
};
stCutAudit* g_CutAudit = nullptr;

std::string PictureName(int handle) {
    std::lock_guard<std::mutex> lock(g_GraphCache.m_Mutex);
    const auto& byHandle = g_GraphCache.m_Entries.get<GraphCacheByHandle>();
    const auto it = byHandle.find(handle);
    return it != byHandle.end() ? kit::ToUtf8(it->m_Path) : "image #" + std::to_string(handle);
}

bool AnyPixelShown(const kit::stImagePixels& p, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (p.rgba[(size_t(y) * p.width + x) * 4 + 3] != 0) return true;
    return false;
}

// A piece newly cut from a picture, against the pieces cut from it before. Two pieces with one
// top-left corner, or one lying wholly inside the other, are the same thing drawn in part or at
// another size (a gauge's ring at two sizes, water cut to each pool's size); two that only cross
// are different things, and the pixels they share must show in neither. The water's picture is a
// texture that each body of water cuts where it likes, so any two of its cuts share pixels.
void AuditCutOverlaps(const kit::stImagePixels& p, const std::string& picture, const stCutRect& piece) {
    if (picture == "img/dot/water.png") return;
    stCutAudit& a = *g_CutAudit;
    std::set<stCutRect>& pieces = a.m_Pieces[{picture, p.width, p.height}];
    if (!pieces.insert(piece).second) return;
    const auto [x, y, w, h] = piece;
    for (const stCutRect& other : pieces) {
        const auto [ox, oy, ow, oh] = other;
        const int left = std::max(x, ox), top = std::max(y, oy);
        const int right = std::min(x + w, ox + ow), bottom = std::min(y + h, oy + oh);
        if (left >= right || top >= bottom || (x == ox && y == oy)) continue;
        const auto inside = [](int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
            return ax >= bx && ay >= by && ax + aw <= bx + bw && ay + ah <= by + bh;
        };
        if (inside(x, y, w, h, ox, oy, ow, oh) || inside(ox, oy, ow, oh, x, y, w, h)) continue;
        for (int yy = top; yy < bottom; ++yy) {
            int xx = left;
            while (xx < right && p.rgba[(size_t(yy) * p.width + xx) * 4 + 3] == 0) ++xx;
            if (xx == right) continue;
            a.m_Overlaps.push_back({picture, other, piece, xx, yy, a.m_Where});
            break;
        }
    }
}

// The frame's draws: each one from a picture must show some of it.
void AuditFrameDraws() {
    stCutAudit& a = *g_CutAudit;
    for (const headless::stDrawRecord& r : headless::DrawLog()) {
        if (r.kind != headless::stDrawRecord::Quad && r.kind != headless::stDrawRecord::Sweep) continue;
        const int handle = r.partImage != -1 ? r.partImage : r.image;
        if (handle == -1) continue;
        ++a.m_Draws;
        bool outside = false;
        if (const kit::stImagePixels* p = Picture(r)) {
            const auto key = std::make_tuple(r.pixels, p->width, p->height, r.srcX, r.srcY, r.srcW, r.srcH);
            auto [it, fresh] = a.m_Shown.try_emplace(key, false);
            if (fresh) {
                it->second = AnyPixelShown(*p, r.srcX, r.srcY, r.srcW, r.srcH);
                AuditCutOverlaps(*p, PictureName(handle), {r.srcX, r.srcY, r.srcW, r.srcH});
            }
            if (it->second) continue;
        } else {
            int w = 0, h = 0;
            if (GetImageSize(handle, &w, &h) == -1) continue;  // still loading: nothing to show yet
            outside = true;
        }
        const bool part = r.partImage != -1;
        std::string picture = PictureName(handle);
        // A font page's cells hold the spaces too, which show nothing by design.
        if (!outside && picture.rfind("font", 0) == 0 && picture.ends_with(".tga")) continue;
        stCutFault f{std::move(picture), part ? r.partX : r.srcX, part ? r.partY : r.srcY,
                     part ? r.partW : r.srcW, part ? r.partH : r.srcH, outside, a.m_Where};
        a.m_Faults.try_emplace(cutKey{f.m_Picture, f.m_X, f.m_Y, f.m_W, f.m_H}, f);
    }
}

// ---- text the game writes against text painted into its screen's pictures ----

// A picture as the demo paints it, with the box round each line of text painted into it. Known:
// painted again here, it is the picture the game loaded, so the boxes are where its text lies.
struct stPaintedPicture {
    bool m_Known = false;
    std::vector<demodata::stTextBox> m_Text;
};

// A line of text painted into a picture that a glyph of the game's own text runs through.
struct stTextClash {
    std::string m_Where, m_Picture;
    demodata::stTextBox m_Line;  // on its picture
    int m_X = 0, m_Y = 0;        // a pixel of the glyph on the screen
};

struct stTextAudit {
    bool m_On = false;
    std::string m_State;  // the screen the frame showed, with its state
    demodata::cFontFace m_Face;
    std::string m_FaceError;
    std::map<std::string, stPaintedPicture> m_Pictures;
    std::set<size_t> m_Frames;        // the frames already audited, by what they drew where
    std::set<std::string> m_States;   // the states whose frames were audited
    std::map<std::tuple<std::string, std::string, int, int>, stTextClash> m_Clashes;
    int m_Glyphs = 0;                 // the game's glyphs audited
    // The lines of text painted into the pieces a screen showed, by screen: each picture's lines
    // in the order they were painted, as (picture, line index).
    std::map<std::string, std::set<std::pair<std::string, size_t>>> m_LinesShown;
};
stTextAudit* g_TextAudit = nullptr;

bool IsFontPage(const std::string& picture) { return picture.rfind("font", 0) == 0 && picture.ends_with(".tga"); }

const stPaintedPicture& Painted(const std::string& picture, const kit::stImagePixels& loaded) {
    stTextAudit& t = *g_TextAudit;
    auto [it, fresh] = t.m_Pictures.try_emplace(picture);
    if (fresh && t.m_FaceError.empty()) {
        t.m_Face.KeepTextBoxes(&it->second.m_Text);
        const encode::stRgbaImage again = demodata::PaintSinglePicture(t.m_Face, picture);
        t.m_Face.KeepTextBoxes(nullptr);
        it->second.m_Known = again.width == loaded.width && again.height == loaded.height && again.rgba == loaded.rgba;
    }
    return it->second;
}

// Where the screen's pixel (px, py) lies on the picture an upright quad drew, if it covers it.
bool SourcePixel(const headless::stDrawRecord& r, int px, int py, int& sx, int& sy) {
    const float* c = r.corners;
    if (c[1] != c[3] || c[5] != c[7] || c[0] != c[6] || c[2] != c[4] || c[2] == c[0] || c[7] == c[1]) return false;
    const float u = (px + 0.5f - c[0]) / (c[2] - c[0]), v = (py + 0.5f - c[1]) / (c[7] - c[1]);
    if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
    sx = r.srcX + std::min(int(u * r.srcW), r.srcW - 1);
    sy = r.srcY + std::min(int(v * r.srcH), r.srcH - 1);
    return true;
}

uint8_t AlphaAt(const headless::stDrawRecord& r, int sx, int sy) {
    const kit::stImagePixels* p = Picture(r);
    return p->rgba[(size_t(sy) * p->width + sx) * 4 + 3];
}

// Nothing drawn before it shows through this pixel of the quad.
bool Covers(const headless::stDrawRecord& r, int sx, int sy) {
    const bool solid = r.blendMode == 0 || (r.blendMode == 1 && r.blendParam >= 255);
    return solid && AlphaAt(r, sx, sy) == 255;
}

const demodata::stTextBox* LineAt(const stPaintedPicture& painted, int sx, int sy) {
    for (const demodata::stTextBox& b : painted.m_Text)
        if (sx >= b.x && sx < b.x + b.w && sy >= b.y && sy < b.y + b.h) return &b;
    return nullptr;
}

// Each glyph the frame drew from a font page, pixel by pixel where it has ink, against the
// pictures drawn under it down to the first that covers the pixel, and over it up to the first
// that hides it: a pixel in a line of text painted into one of those pictures is a clash. Every
// picture drawn with the game's text must be one the demo paints again as it was loaded, else
// where its text lies is not known.
void AuditTextOnPictures() {
    stTextAudit& t = *g_TextAudit;
    const auto& log = headless::DrawLog();
    std::vector<const headless::stDrawRecord*> quads;
    size_t signature = 0;
    for (const headless::stDrawRecord& r : log) {
        if (r.kind != headless::stDrawRecord::Quad || !r.pixels) continue;
        quads.push_back(&r);
        // The corners by their bits: a corner may lie left of or above the screen.
        const auto bits = [](float f) {
            uint32_t u = 0;
            std::memcpy(&u, &f, sizeof u);
            return size_t{u};
        };
        for (const size_t part : {reinterpret_cast<size_t>(r.pixels), size_t(r.srcX), size_t(r.srcY), size_t(r.srcW),
                                  size_t(r.srcH), size_t(r.blendMode), size_t(r.blendParam >= 255), bits(r.corners[0]),
                                  bits(r.corners[1]), bits(r.corners[4]), bits(r.corners[5])})
            signature = signature * 1000003u ^ part;
    }
    t.m_States.insert(t.m_State);
    if (!t.m_Frames.insert(signature).second) return;
    std::vector<std::string> names(quads.size());
    bool written = false;
    for (size_t i = 0; i < quads.size(); ++i) {
        names[i] = PictureName(quads[i]->partImage != -1 ? quads[i]->partImage : quads[i]->image);
        written = written || IsFontPage(names[i]);
    }
    if (!written) return;
    std::vector<const stPaintedPicture*> painted(quads.size(), nullptr);
    for (size_t i = 0; i < quads.size(); ++i)
        if (!IsFontPage(names[i])) painted[i] = &Painted(names[i], *Picture(*quads[i]));
    const std::string& where = t.m_State;
    // Whether the look from a glyph's pixel stops at quad j: at a line of text painted into it
    // there (a clash, recorded), or where it covers the pixel.
    auto stopsAt = [&](size_t j, int px, int py) {
        int sx = 0, sy = 0;
        if (!painted[j] || !SourcePixel(*quads[j], px, py, sx, sy)) return false;
        const demodata::stTextBox* line = painted[j]->m_Known ? LineAt(*painted[j], sx, sy) : nullptr;
        if (line) {
            t.m_Clashes.try_emplace({where, names[j], line->x, line->y}, stTextClash{where, names[j], *line, px, py});
            return true;
        }
        return Covers(*quads[j], sx, sy);
    };
    for (size_t g = 0; g < quads.size(); ++g) {
        if (painted[g]) continue;
        const headless::stDrawRecord& glyph = *quads[g];
        ++t.m_Glyphs;
        const float* c = glyph.corners;
        const int x0 = int(std::floor(std::min(c[0], c[4]))), x1 = int(std::ceil(std::max(c[0], c[4])));
        const int y0 = int(std::floor(std::min(c[1], c[5]))), y1 = int(std::ceil(std::max(c[1], c[5])));
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) {
                int sx = 0, sy = 0;
                if (!SourcePixel(glyph, px, py, sx, sy) || AlphaAt(glyph, sx, sy) == 0) continue;
                for (size_t j = g; j > 0;)  // under the glyph
                    if (stopsAt(--j, px, py)) break;
                for (size_t j = g + 1; j < quads.size(); ++j)  // over it
                    if (stopsAt(j, px, py)) break;
            }
    }
}

constexpr const char* kKeyConfigPicture = "img/system/config.png";

// Notes, for `screen`, every line of text painted into `picture` that lies wholly inside a piece
// this frame drew from it.
void NoteLinesShown(const std::string& screen, const std::string& picture) {
    stTextAudit& t = *g_TextAudit;
    for (const headless::stDrawRecord& r : headless::DrawLog()) {
        if (r.kind != headless::stDrawRecord::Quad || !r.pixels) continue;
        const std::string name = PictureName(r.partImage != -1 ? r.partImage : r.image);
        if (name != picture) continue;
        const stPaintedPicture& painted = Painted(name, *Picture(r));
        if (!painted.m_Known) continue;
        for (size_t i = 0; i < painted.m_Text.size(); ++i) {
            const demodata::stTextBox& b = painted.m_Text[i];
            if (b.x >= r.srcX && b.y >= r.srcY && b.x + b.w <= r.srcX + r.srcW && b.y + b.h <= r.srcY + r.srcH)
                t.m_LinesShown[screen].insert({name, i});
        }
    }
}

// What `screen` showed of text painted into its pictures, each picture's lines joined in order
// by one space (a wrapped line keeps the space it broke at).
std::u32string LinesShown(const stTextAudit& t, const std::string& screen) {
    std::u32string text;
    const auto it = t.m_LinesShown.find(screen);
    if (it == t.m_LinesShown.end()) return text;
    for (const auto& [picture, line] : it->second) {
        std::u32string_view words = t.m_Pictures.at(picture).m_Text[line].text;
        while (!words.empty() && words.back() == U' ') words.remove_suffix(1);
        text.append(words).append(U" ");
    }
    return text;
}

// ---- the checkpoint flags in sight ----

// A flag of a stage with a placed piece drawn over or behind its post or cloth.
struct stHiddenFlag {
    std::string m_Stage, m_Piece;  // the stage, and the picture of the piece on the flag
    float m_X = 0, m_Y = 0;        // the flag's place on the screen
};
std::vector<stHiddenFlag>* g_HiddenFlags = nullptr;
int g_FlagsSeen = 0;

// The flags this frame drew (their looks at (65 k, 560, 65, 51) of the object sheet, the post and
// cloth right of x 26 and above the foot in each), against every other piece drawn over or behind
// them from the map's and the placed objects' pictures: the chip sets, the objects' sheets and
// the medals' discs, not her own sheet, the effects, the background or the screen's own pieces.
void AuditFlagsInSight(const std::string& stage) {
    const auto& log = headless::DrawLog();
    std::map<const void*, std::string> names;
    auto nameOf = [&](const headless::stDrawRecord& r) -> const std::string& {
        auto [it, fresh] = names.try_emplace(r.pixels);
        if (fresh) it->second = PictureName(r.partImage != -1 ? r.partImage : r.image);
        return it->second;
    };
    for (size_t i = 0; i < log.size(); ++i) {
        const headless::stDrawRecord& flag = log[i];
        if (flag.kind != headless::stDrawRecord::Quad || !flag.pixels || flag.srcY != 560 || flag.srcH != 51 ||
            flag.srcW != 65 || flag.srcX % 65 != 0 || nameOf(flag) != "img/dot/object.png")
            continue;
        ++g_FlagsSeen;
        const float left = flag.corners[0] + 26, top = flag.corners[1], right = flag.corners[4], bottom = top + 46;
        for (size_t j = 0; j < log.size(); ++j) {
            const headless::stDrawRecord& r = log[j];
            if (j == i || r.kind != headless::stDrawRecord::Quad || !r.pixels) continue;
            const float x0 = std::min(r.corners[0], r.corners[4]), x1 = std::max(r.corners[0], r.corners[4]);
            const float y0 = std::min(r.corners[1], r.corners[5]), y1 = std::max(r.corners[1], r.corners[5]);
            if (x1 <= left || x0 >= right || y1 <= top || y0 >= bottom) continue;
            const std::string& piece = nameOf(r);
            const bool placed = (piece.rfind("img/dot/", 0) == 0 && piece != "img/dot/kaliso.png") ||
                                piece == "img/system/magic.png";
            if (placed && ShowsAPixel(r)) g_HiddenFlags->push_back({stage, piece, flag.corners[0], flag.corners[1]});
        }
    }
}

// The key configuration's state, and the screen before the hub that a frame showed, for the
// text audit.
std::string KeyConfigState() {
    const stKeyConfigScreen& k = g_KeyConfigScreen;
    if (k.m_ResetState == KEY_RESET_QUESTION) return k.m_Step == 0 ? "reset asked, Yes chosen" : "reset asked, No chosen";
    if (k.m_ResetState == KEY_RESET_DONE) return "reset done";
    if (!k.m_Capturing) return "button " + std::to_string(k.m_Row) + " chosen";
    return std::string(k.m_Step > 0 && !g_KeyMap[0].m_Keyboard ? "pad" : "key") + " for control " +
           std::to_string(k.m_Step) + " asked";
}
std::string FrontEndState() {
    if (g_GameMode != GAME_MODE_TITLE) return "game mode " + std::to_string(g_GameMode);
    switch (g_TitleScreen.m_State) {
        case TITLE_FIRST_RUN: return "notice";
        case TITLE_KEY_CONFIG: return "key configuration: " + KeyConfigState();
        case TITLE_MENU: return "title";
        case TITLE_OPTIONS: return "options";
        case TITLE_SAVE_SLOTS: return "slots";
        default: return "title state " + std::to_string(g_TitleScreen.m_State);
    }
}

constexpr uint8_t kKeyEscape = 1, kKeyS = 31, kKeyD = 32, kKeyZ = 44, kKeyX = 45, kKeyC = 46, kKeyUp = 200,
                  kKeyLeft = 203, kKeyRight = 205, kKeyDown = 208;

// One frame with `key` held (0: none) and the first pad's `padBits`, its draws audited; false
// once the game has ended.
bool Step(uint8_t key = 0, uint32_t padBits = 0) {
    auto& input = headless::CurrentInput();
    std::fill(std::begin(input.keys), std::end(input.keys), 0);
    if (key) input.keys[key] = 1;
    input.pads[0].bits = padBits;
    if (!ProcessFrame()) return false;
    headless::ClearDrawLog();
    RunFrameBody();
    AuditFrameDraws();
    if (g_TextAudit && g_TextAudit->m_On) {
        g_TextAudit->m_State = FrontEndState();
        AuditTextOnPictures();
        NoteLinesShown(g_TextAudit->m_State, kKeyConfigPicture);
    }
    return true;
}

// Frames until `done` holds (true) or `limit` have run (false); `key`, when given, is tapped:
// held for two frames of every `every`.
bool Drive(int limit, uint8_t key, int every, const std::function<bool()>& done) {
    for (int f = 0; f < limit; ++f) {
        if (done()) return true;
        if (!Step(key && f % every < 2 ? key : 0)) return false;
    }
    return done();
}
void Show(int frames) { Drive(frames, 0, 1, [] { return false; }); }
// Reaching marks the screen as seen.
void Reach(const char* screen, bool reached) {
    if (reached) g_CutAudit->m_Reached.insert(screen);
}

bool InTitle(int state) { return g_GameMode == GAME_MODE_TITLE && g_TitleScreen.m_State == state; }
bool InStage(int state) { return g_GameMode == GAME_MODE_STAGE && g_StageScene.m_State == state; }
bool PlayingIn(int world, int stage) {
    return InStage(STAGE_PLAY) && g_StageScene.m_ResourcesReady && g_WorldNo == world && g_StageNo == stage;
}

// One frame with the first pad's button `button` held on every other frame.
bool PadTap(int frame, int button) { return Step(0, frame % 2 == 0 ? g_PadLayouts[0][button] : 0); }

// Every state of the key configuration, each for a few frames: each button chosen, each control
// asked for from the keyboard (the defaults given, Escape at the last, which stops the setting)
// and from a pad, the reset's question with either answer chosen, and the reset done, which
// leaves the default keys stored.
void TourKeyConfig() {
    stKeyConfigScreen& k = g_KeyConfigScreen;
    auto press = [&](uint8_t key, const std::function<bool()>& done) {
        Drive(60, key, 6, done);
        Show(4);
    };
    Show(4);
    for (const int row : {KEY_CONFIG_RESET, KEY_CONFIG_BACK, KEY_CONFIG_CAPTURE})
        press(kKeyRight, [&] { return k.m_Row == row; });
    press(kKeyZ, [&] { return k.m_Capturing != 0; });
    static constexpr uint8_t kDefaults[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyZ, kKeyX,
                                            kKeyZ,  kKeyX,    kKeyC,    kKeyS,     kKeyD};
    for (int step = 0; step < 11; ++step) press(kDefaults[step], [&] { return k.m_Step > step; });
    press(kKeyEscape, [&] { return !k.m_Capturing; });
    press(kKeyZ, [&] { return k.m_Capturing != 0; });
    // A pad's first button chooses the pad and goes past the directions, which its stick gives.
    for (int button = 0; button < 8; ++button) {
        for (int f = 0; f < 60 && k.m_Step <= 3 + button; ++f) PadTap(f, button);
        Show(4);
    }
    press(kKeyEscape, [&] { return !k.m_Capturing; });
    press(kKeyRight, [&] { return k.m_Row == KEY_CONFIG_RESET; });
    press(kKeyZ, [&] { return k.m_ResetState == KEY_RESET_QUESTION; });
    press(kKeyRight, [&] { return k.m_Step == 1; });
    press(kKeyLeft, [&] { return k.m_Step == 0; });
    press(kKeyZ, [&] { return k.m_ResetState == KEY_RESET_DONE; });
    // The answer goes on a Decide held into its third frame.
    for (int f = 0; f < 10 && k.m_ResetState == KEY_RESET_DONE; ++f) Step(kKeyZ);
    Show(4);
}

// From the first start's notice through the key configuration and the options to a new game
// in the first slot, which starts in the hub. The text audit watches every screen on the way.
void TourFrontEnd() {
    g_TextAudit->m_On = true;
    g_CutAudit->m_Where = "title";
    Reach("notice", Drive(600, 0, 1, [] { return InTitle(TITLE_FIRST_RUN) && g_TitleScreen.m_ScreenAlpha >= 255; }));
    Reach("key configuration", Drive(300, kKeyZ, 20, [] { return InTitle(TITLE_KEY_CONFIG); }));
    TourKeyConfig();
    Reach("title", Drive(600, kKeyX, 20, [] { return InTitle(TITLE_MENU); }));
    Show(90);
    Drive(120, kKeyUp, 20, [] { return g_TitleScreen.m_MenuCursor == TITLE_ITEM_OPTIONS; });
    Reach("options", Drive(120, kKeyZ, 20, [] { return InTitle(TITLE_OPTIONS); }));
    Show(60);
    Drive(600, kKeyX, 20, [] { return InTitle(TITLE_MENU); });
    Drive(120, kKeyDown, 20, [] { return g_TitleScreen.m_MenuCursor == TITLE_ITEM_START; });
    Reach("slots", Drive(300, kKeyZ, 20, [] { return InTitle(TITLE_SAVE_SLOTS); }));
    Show(60);
    g_TextAudit->m_On = false;
    g_CutAudit->m_Where = "1-0";
    Reach("hub", Drive(900, kKeyZ, 20, [] { return PlayingIn(1, 0); }));
}

// In the hub: the name plate, the HUD's rings, a shop, a talk scene with its backlog, the pause menu with its
// confirmation and its options.
void TourHub() {
    stCutAudit& a = *g_CutAudit;
    Show(240);  // the name plate fades in beside the start
    // Both magic slots cooling down, so the HUD draws both sizes of the cool-down ring.
    std::fill(std::begin(PlayerBase().m_MagicCooldown), std::end(PlayerBase().m_MagicCooldown), 60);
    Show(10);
    a.m_Where = "shop";
    g_StageHooks.m_ShopOpen(1, 220.0f, 580.0f);
    g_StageScene.m_State = STAGE_SHOP;
    Reach("shop", InStage(STAGE_SHOP));
    Drive(120, kKeyDown, 20, [] { return false; });
    Drive(60, kKeyZ, 20, [] { return false; });
    Drive(900, kKeyX, 20, [] { return InStage(STAGE_PLAY); });
    a.m_Where = "talk 0";
    g_StageScene.StartTalk(0);
    Reach("talk", InStage(STAGE_TALK));
    Drive(200, kKeyZ, 15, [] { return false; });
    Drive(40, kKeyUp, 40, [] { return false; });  // the backlog
    Drive(40, kKeyZ, 40, [] { return false; });
    Drive(1500, kKeyZ, 15, [] { return !InStage(STAGE_TALK); });
    Drive(300, kKeyEscape, 10, [] { return !InStage(STAGE_TALK); });
    a.m_Where = "pause menu";
    Reach("pause menu", Drive(300, kKeyEscape, 30, [] { return InStage(STAGE_PAUSE); }));
    Drive(200, kKeyDown, 20, [] { return g_StageScene.m_PauseCursor == 2; });
    Drive(100, kKeyZ, 20, [] { return g_StageScene.m_PausePhase == 1; });
    Show(30);
    Drive(100, kKeyX, 20, [] { return g_StageScene.m_PausePhase == 0; });
    Drive(100, kKeyDown, 20, [] { return g_StageScene.m_PauseCursor == 3; });
    Reach("pause options", Drive(100, kKeyZ, 20, [] { return InStage(STAGE_OPTIONS); }));
    Show(30);
    Drive(600, kKeyX, 20, [] { return InStage(STAGE_PAUSE); });
    Drive(300, kKeyEscape, 20, [] { return InStage(STAGE_PLAY); });
}

// What the title does when it starts a game at a chosen stage, without the title.
void StartStage(const stDrawnStage& at) {
    g_SaveData.m_Slot = 0;
    g_SaveData.ResetSlot();
    // A fresh start holds no flag: one taken in the stage before would restart this start there.
    g_StageScene.m_CheckpointValid = 0;
    g_WorldNo = at.first;
    g_StageNo = at.second;
    if (!WorldMapResourcesQueued()) LoadWorldMapResources();
    g_GameMode = GAME_MODE_STAGE;
    g_StageScene.Start();
    g_CharacterManager.ResetEffects();
}

// The whole map a view at a time, so that every placed object comes into view and draws: the
// heroine and the camera are put at each view together, she out of harm's way, and two frames
// run there. A map left on the way (a goal, a map-change area) is taken back to play.
int PanAcrossMap(const stDrawnStage& at) {
    cPlayerBase& p = PlayerBase();
    int views = 0;
    for (int y = 0; y < std::max(g_MapHeightPx, 720); y += 600)
        for (int x = 0; x < std::max(g_MapWidthPx, 1280); x += 1100) {
            if (g_GameMode != GAME_MODE_STAGE || g_WorldNo != at.first || g_StageNo != at.second) return views;
            if (g_StageScene.m_State != STAGE_PLAY) g_StageScene.m_State = STAGE_PLAY;
            g_Camera.m_X = float(std::min(x, std::max(g_MapWidthPx - 1280, 0)));
            g_Camera.m_Y = float(std::min(y, std::max(g_MapHeightPx - 720, 0)));
            p.m_X = p.m_PrevX = g_Camera.m_X + 640.0f;
            p.m_Y = p.m_PrevY = g_Camera.m_Y + 360.0f;
            p.m_Vx = p.m_Vy = 0.0f;
            p.m_InvincibleFrames = 100;
            if (!Step() || !Step()) return views;
            ++views;
        }
    return views;
}

// Every stage: frames until its images are in and it has played a few, the last frame's draws
// kept; then the rest of its map.
void VisitDemoStages() {
    for (const stDrawnStage& at : *g_StageDrawOrder) {
        StartStage(at);
        g_CutAudit->m_Where = StageName(at);
        stStageView& view = (*g_StageDrawViews)[at];
        int readyFrames = 0;
        for (int f = 0; f < 600 && readyFrames < 4; ++f) {
            if (!Step()) return;
            if (g_GameMode == GAME_MODE_STAGE && g_StageScene.m_ResourcesReady && g_WorldNo == at.first &&
                g_StageNo == at.second)
                ++readyFrames;
        }
        view.m_Ready = readyFrames >= 4;
        for (const auto& tile : g_CharacterManager.m_Tiles) {
            if (!tile->m_Visible || !tile->m_Wall || tile->m_HalfSize != 20 || tile->m_HalfX != 20) continue;
            stDrawnTile t;
            t.m_Chip = tile->m_ChipId;
            t.m_Col = tile->m_Col;
            t.m_Row = tile->m_Row;
            const float x = std::trunc(tile->m_X - 20 - g_Camera.m_X), y = std::trunc(tile->m_Y - 20 - g_Camera.m_Y);
            if (const headless::stDrawRecord* r = QuadAt(x, y, 40, 40)) {
                t.m_Drawn = true;
                t.m_Pixels = ShowsAPixel(*r);
                t.m_LeftEdgeDark = LeftColumnDark(*r);
            }
            view.m_Tiles.push_back(t);
        }
        // A flag in the first view: a second while what falls or walks near it settles.
        const int flagsBefore = g_FlagsSeen;
        AuditFlagsInSight(StageName(at));
        for (int f = 0; f < 60 && g_FlagsSeen > flagsBefore; ++f) {
            if (!Step()) return;
            AuditFlagsInSight(StageName(at));
        }
        view.m_PannedViews = PanAcrossMap(at);
    }
}

constexpr const char* kClearWaiting = "stage clear, waiting for Decide";

// A stage clear from 1-1, and the world-5 boss beaten at once: his results screen, then the title.
void TourEndings() {
    stCutAudit& a = *g_CutAudit;
    a.m_Where = "clear 1-1";
    StartStage({1, 1});
    Drive(600, 0, 1, [] { return PlayingIn(1, 1); });
    g_StageScene.m_StateFrames = 0;
    g_StageScene.m_State = STAGE_CLEAR;
    Reach("stage clear", true);
    // Its last step waits for Decide with the prize's box beside her.
    Drive(1200, 0, 1, [] { return g_StageScene.m_ClearPhase == 4; });
    NoteLinesShown(kClearWaiting, "img/system/stageclear.png");
    Drive(1200, kKeyZ, 20, [] { return !InStage(STAGE_CLEAR); });
    a.m_Where = "results 5-9";
    StartStage({5, 9});
    Drive(1200, 0, 1, [] { return InStage(STAGE_PLAY) && g_Boss && g_Boss->m_Phase >= 1; });
    if (g_Boss) g_Boss->m_Hp = 0.0f;
    Reach("results", Drive(2400, 0, 1, [] { return g_GameMode == GAME_MODE_STAGE && g_Boss && g_Boss->m_BossState == BOSS_DEFEATED; }) &&
                         Drive(2400, kKeyZ, 30, [] { return g_GameMode == GAME_MODE_TITLE; }));
}

void Tour() {
    TourFrontEnd();
    TourHub();
    VisitDemoStages();
    TourEndings();
}

class DemoStageDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Order = testsupport::DemoStageList();
        testsupport::TempDir folder;
        std::filesystem::copy_file(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", folder.Path() / "data.bin");
        // No key map, so the first start's notice comes up.
        const std::string program = (folder.Path() / "kaliso2").string();
        os::SetModulePathOverride(kit::FromUtf8(program));
        headless::Reset();
        const char* argv[] = {program.c_str()};
        os::SetArguments(1, argv);
        g_StageDrawOrder = &s_Order;
        g_StageDrawViews = &s_Views;
        g_CutAudit = &s_Cuts;
        g_HiddenFlags = &s_HiddenFlags;
        g_FlagsSeen = 0;
        g_TextAudit = &s_Text;
        demodata::OpenDemoFont({}, s_Text.m_Face, s_Text.m_FaceError);
        headless::SetPadCount(1);  // for the key configuration's pad states
        RunApplication(Tour);
        g_TextAudit = nullptr;
        s_FlagsSeen = g_FlagsSeen;
        g_StageDrawOrder = nullptr;
        g_StageDrawViews = nullptr;
        g_CutAudit = nullptr;
        g_HiddenFlags = nullptr;
        os::SetModulePathOverride(u"");
        std::error_code ec;
        std::filesystem::current_path("/", ec);
    }

    static std::vector<stDrawnStage> s_Order;
    static std::map<stDrawnStage, stStageView> s_Views;
    static stCutAudit s_Cuts;
    static std::vector<stHiddenFlag> s_HiddenFlags;
    static int s_FlagsSeen;
    static stTextAudit s_Text;
};
stTextAudit DemoStageDraw::s_Text;
std::vector<stDrawnStage> DemoStageDraw::s_Order;
std::map<stDrawnStage, stStageView> DemoStageDraw::s_Views;
stCutAudit DemoStageDraw::s_Cuts;
std::vector<stHiddenFlag> DemoStageDraw::s_HiddenFlags;
int DemoStageDraw::s_FlagsSeen = 0;

TEST_F(DemoStageDraw, EveryStagesSolidTilesInItsFirstViewDrawPixels) {
    ASSERT_GT(s_Order.size(), 60u);
    for (const stDrawnStage& at : s_Order) {
        SCOPED_TRACE(StageName(at));
        const stStageView& view = s_Views[at];
        ASSERT_TRUE(view.m_Ready) << "the stage never played";
        EXPECT_GT(view.m_Tiles.size(), 0u) << "no solid tile in the first view";
        int blank = 0;
        for (const stDrawnTile& t : view.m_Tiles) {
            if (t.m_Drawn && t.m_Pixels) continue;
            if (++blank <= 3)
                ADD_FAILURE() << "chip " << t.m_Chip << " at " << t.m_Col << "," << t.m_Row
                              << (t.m_Drawn ? " drew nothing visible" : " was not drawn");
        }
        EXPECT_EQ(blank, 0);
    }
}

// Plinth i is chips GALLERY_FIRST_CHIP + 3 i to + 3 i + 2 side by side: a lone chip shows its
// own outline at its left edge, a label running across the three does not.
TEST_F(DemoStageDraw, TheGallerysPlinthsDrawOneLabelAcrossTheirChips) {
    const stStageView& view = s_Views[{7, 1}];
    ASSERT_TRUE(view.m_Ready);
    const int chips = static_cast<int>(demodata::GalleryKinds().size()) * demodata::GALLERY_CHIPS_PER_PLINTH;
    int inner = 0;
    for (const stDrawnTile& t : view.m_Tiles) {
        const int part = t.m_Chip - demodata::GALLERY_FIRST_CHIP;
        if (part < 0 || part >= chips) continue;
        SCOPED_TRACE("chip " + std::to_string(t.m_Chip));
        EXPECT_TRUE(t.m_Drawn && t.m_Pixels);
        if (part % demodata::GALLERY_CHIPS_PER_PLINTH == 0) continue;
        ++inner;
        EXPECT_FALSE(t.m_LeftEdgeDark) << "drawn as a lone chip, not as a part of its plinth's label";
    }
    EXPECT_GE(inner, 4) << "too few plinths in the first view";
}

// The tour saw each screen a newcomer meets, and no piece that one of them cut from a picture
// lay outside it or showed only transparent pixels.
TEST_F(DemoStageDraw, EveryPieceCutFromAPictureLiesInsideItAndShowsSomething) {
    for (const char* screen : {"notice", "key configuration", "title", "options", "slots", "hub", "shop", "talk",
                               "pause menu", "pause options", "stage clear", "results"})
        EXPECT_TRUE(s_Cuts.m_Reached.count(screen)) << "the tour never reached the " << screen;
    EXPECT_GT(s_Cuts.m_Draws, 100000);
    for (const auto& [at, view] : s_Views)
        EXPECT_GE(view.m_PannedViews, 4) << StageName(at) << ": the pan across its map stopped early";
    for (const auto& [key, f] : s_Cuts.m_Faults)
        ADD_FAILURE() << f.m_Picture << " (" << f.m_X << ", " << f.m_Y << ", " << f.m_W << " x " << f.m_H << ") "
                      << (f.m_Outside ? "leaves the picture" : "shows only transparent pixels") << ", first in "
                      << f.m_Where;
    EXPECT_EQ(s_Cuts.m_Faults.size(), 0u);
}

// A checkpoint flag in a stage's first view stands clear: no tile or placed piece (a medal, a
// coin, an enemy) is drawn over or behind its post or cloth while she stands where she came in
// (1-4's first medal once lay on its flag).
TEST_F(DemoStageDraw, NoPlacedPieceHidesAFlagInAFirstView) {
    EXPECT_GT(s_FlagsSeen, 5 * 60) << "the flags of 1-1 to 1-5 stand in their first views";
    for (size_t i = 0; i < s_HiddenFlags.size() && i < 10; ++i) {
        const stHiddenFlag& h = s_HiddenFlags[i];
        ADD_FAILURE() << h.m_Stage << ": the flag at " << h.m_X << "," << h.m_Y << " shares its place with a piece of "
                      << h.m_Piece;
    }
    EXPECT_EQ(s_HiddenFlags.size(), 0u);
}

// No two pieces that the screens of the tour cut from one picture for different things show a
// pixel in common (the cool-down ring's last row once lay on the HUD's digits 3 and 4).
TEST_F(DemoStageDraw, NoTwoPiecesCutForDifferentThingsShareAPixel) {
    auto show = [](const stCutRect& r) {
        const auto [x, y, w, h] = r;
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + " x " +
               std::to_string(h) + ")";
    };
    EXPECT_GT(s_Cuts.m_Pieces.size(), 50u);
    for (const stCutOverlap& o : s_Cuts.m_Overlaps)
        ADD_FAILURE() << o.m_Picture << ": " << show(o.m_A) << " and " << show(o.m_B) << " both show " << o.m_X << ","
                      << o.m_Y << ", first in " << o.m_Where;
    EXPECT_EQ(s_Cuts.m_Overlaps.size(), 0u);
}

// The text the game writes on the screens before the hub (the key configuration's bindings and
// its prompt for each control) runs through no line of text painted into their pictures, in any
// state of the key configuration (its help once lay where the prompt is written).
TEST_F(DemoStageDraw, TheGamesTextBeforeTheHubRunsThroughNoTextPaintedIntoItsPictures) {
    ASSERT_EQ(s_Text.m_FaceError, "");
    std::set<std::string> states{"notice", "title", "options", "slots"};
    for (const char* state : {"button 0 chosen", "button 1 chosen", "button 2 chosen", "reset asked, Yes chosen",
                              "reset asked, No chosen", "reset done"})
        states.insert(std::string("key configuration: ") + state);
    for (int step = 0; step < KEY_CONFIG_CONTROLS; ++step) {
        states.insert("key configuration: key for control " + std::to_string(step) + " asked");
        if (step >= 4) states.insert("key configuration: pad for control " + std::to_string(step) + " asked");
    }
    for (const std::string& state : states) EXPECT_TRUE(s_Text.m_States.count(state)) << "never audited: " << state;
    EXPECT_GT(s_Text.m_Glyphs, 500) << "the key configuration writes its bindings and prompts";
    // The key configuration's frame and the title's picture behind it both hold painted text.
    for (const char* picture : {"img/system/config.png", "img/system/title_bg.png"}) {
        SCOPED_TRACE(picture);
        ASSERT_TRUE(s_Text.m_Pictures.count(picture)) << "never drawn with the game's text";
        EXPECT_FALSE(s_Text.m_Pictures.at(picture).m_Text.empty());
    }
    for (const auto& [picture, painted] : s_Text.m_Pictures)
        EXPECT_TRUE(painted.m_Known) << picture << " differs from the demo's painting: where its text lies is unknown";
    for (const auto& [key, c] : s_Text.m_Clashes)
        ADD_FAILURE() << c.m_Where << ": the game's text at " << c.m_X << "," << c.m_Y << " runs through the line at ("
                      << c.m_Line.x << ", " << c.m_Line.y << ", " << c.m_Line.w << " x " << c.m_Line.h << ") of "
                      << c.m_Picture;
    EXPECT_EQ(s_Text.m_Clashes.size(), 0u);
}

// The screens say what a newcomer cannot guess. The key configuration, at rest and while the
// last control (Menu) is asked for, says that Escape cancels a setting, which it abandons whole
// (the first start's notice then comes back), and what DEFAULTS keeps; the clear, waiting for
// Decide after the prize's box, names the key that goes on (a newcomer once waited 15 s).
TEST_F(DemoStageDraw, TheKeyConfigurationSaysHowASettingEndsAndTheClearNamesItsKey) {
    ASSERT_EQ(s_Text.m_FaceError, "");
    const std::string lastControl =
        "key configuration: key for control " + std::to_string(KEY_CONFIG_CONTROLS - 1) + " asked";
    for (const std::string& state : {std::string("key configuration: button 0 chosen"), lastControl}) {
        SCOPED_TRACE(state);
        const std::u32string shown = LinesShown(s_Text, state);
        EXPECT_NE(shown.find(U"Escape cancels the whole set-up"), std::u32string::npos);
        EXPECT_NE(shown.find(U"DEFAULTS keeps the standard keys"), std::u32string::npos);
    }
    EXPECT_NE(LinesShown(s_Text, kClearWaiting).find(U"Z (Decide) goes on"), std::u32string::npos);
}

}  // namespace
