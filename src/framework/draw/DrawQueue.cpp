#include "framework/draw/DrawQueue.h"

#include <algorithm>
#include <cstddef>

#include "framework/Host.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Angle.h"
#include "platform/KitDraw.h"

std::vector<stDrawRequest> g_DrawQueue;

namespace {

// The game's blend kinds 0-11 as kit blend modes.
constexpr int kBlendModes[12] = {0, 1, 2, 3, 11, 10, 12, 13, 8, 9, 14, 15};

// Corners of a quad in the kit's order: top-left, top-right, bottom-right, bottom-left.
struct stQuad {
    float x[4], y[4];

    stQuad(float left, float top, float right, float bottom)
        : x{left, right, right, left}, y{top, top, bottom, bottom} {}

    void Flip(int flip) {
        const bool h = flip == 1 || flip == 3, v = flip == 2 || flip == 3;
        for (int i = 0; i < 4; ++i) {
            if (h) x[i] = -x[i];
            if (v) y[i] = -y[i];
        }
    }
    void Scale(float sx, float sy) {
        for (int i = 0; i < 4; ++i) {
            x[i] *= sx;
            y[i] *= sy;
        }
    }
    // With y pointing down, a positive angle turns clockwise on the screen.
    void Rotate(int angle) {
        if (angle == 0) return;
        const float s = SIN_TABLE[static_cast<uint32_t>(angle) & 0xFFFF];
        const float c = SIN_TABLE[(static_cast<uint32_t>(angle) + 0x4000) & 0xFFFF];
        for (int i = 0; i < 4; ++i) {
            const float px = x[i], py = y[i];
            x[i] = px * c - py * s;
            y[i] = px * s + py * c;
        }
    }
    void Move(float dx, float dy) {
        for (int i = 0; i < 4; ++i) {
            x[i] += dx;
            y[i] += dy;
        }
    }
    // Logical screen to window pixels: scaled, then shifted past the letterbox.
    void DrawMapped(const stImagePart& part) {
        const float s = static_cast<float>(g_DrawFactor * g_ScreenScale);
        float m[8];
        for (int i = 0; i < 4; ++i) {
            m[2 * i] = x[i] * s + g_ScreenOffsetX;
            m[2 * i + 1] = y[i] * s + g_ScreenOffsetY;
        }
        DrawImagePartQuad(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], part, 1);
    }
};

int FirstFrame(const CSpriteSet& set) { return set.m_Frames.empty() ? -1 : set.m_Frames[0]; }

void ExecuteImageRect(const stDrawRequest& r) {
    const stDrawRect& src = r.m_Source;
    const stDrawRect& dst = r.m_Destination;
    const stImagePart part{FirstFrame(*r.m_Set), static_cast<int>(src.x), static_cast<int>(src.y),
                           static_cast<int>(src.w), static_cast<int>(src.h)};
    const int w = part.width, h = part.height;
    stQuad q(float(-w / 2), float(-h / 2), float(w - w / 2), float(h - h / 2));
    q.Flip(r.m_Flip);
    const float sx = static_cast<float>(double(dst.w) / double(src.w));
    const float sy = static_cast<float>(double(dst.h) / double(src.h));
    q.Scale(sx, sy);
    q.Rotate(r.m_Angle);
    // The unrotated picture covers the destination exactly and turns about its centre.
    q.Move(sx * float(w / 2) + dst.x, sy * float(h / 2) + dst.y);
    q.DrawMapped(part);
}

void ExecuteSpriteFrame(const stDrawRequest& r) {
    const CSpriteSet& set = *r.m_Set;
    // Checked when queued; the set may have been released since.
    if (!set.m_SheetDef || r.m_Frame < 0 || r.m_Frame >= set.m_SheetDef->FrameCount()) return;
    const stSpriteFrame& f = set.m_SheetDef->frames[r.m_Frame];
    const int x = uint16_t(f.x), y = uint16_t(f.y), w = uint16_t(f.w), h = uint16_t(f.h);
    const int ox = uint16_t(f.trimX), oy = uint16_t(f.trimY), W = uint16_t(f.srcW), H = uint16_t(f.srcH);
    const int sheet = f.sheet < set.m_Sheets.size() ? set.m_Sheets[f.sheet] : -1;

    int srcX = x, srcY = y, width = w, height = h, dx = ox, dy = oy;
    if (r.m_ClipLeft > 0 || r.m_ClipTop > 0 || r.m_ClipRight < 1 || r.m_ClipBottom < 1) {
        // Kept as the game has always clipped: a left or top clip shortens the picture from
        // that side but does not move it, and the right and bottom limits are not reduced by
        // the trim offset.
        const int c = ox - static_cast<int>(float(W) * r.m_ClipLeft);
        const int e = oy - static_cast<int>(float(H) * r.m_ClipTop);
        width = std::min(static_cast<int>(r.m_ClipRight * float(W)), c < 0 ? w + c : w);
        height = std::min(static_cast<int>(r.m_ClipBottom * float(H)), e < 0 ? h + e : h);
        srcX = c < 0 ? x - c : x;
        srcY = e < 0 ? y - e : y;
        dx = c > 0 ? c : 0;
        dy = e > 0 ? e : 0;
    }
    const int left = dx - W / 2, top = dy - H / 2;
    stQuad q(float(left), float(top), float(left + width), float(top + height));
    q.Flip(r.m_Flip);
    q.Scale(r.m_ScaleX, r.m_ScaleY);
    q.Rotate(r.m_Angle);
    if (!r.m_Centred) q.Move(r.m_ScaleX * float(W / 2), r.m_ScaleY * float(H / 2));
    q.Move(r.m_X, r.m_Y);
    q.DrawMapped({sheet, srcX, srcY, width, height});
}

void ExecuteCircleGauge(const stDrawRequest& r) {
    const int frame = FirstFrame(*r.m_Set);
    if (frame == -1) return;
    const stDrawRect& src = r.m_Source;
    const stImagePart part{frame, static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.w),
                           static_cast<int>(src.h)};
    // Offset by the letterbox but not scaled, as the HUD always placed it.
    DrawImagePartSweep(static_cast<int>(r.m_X + g_ScreenOffsetX), static_cast<int>(r.m_Y + g_ScreenOffsetY),
                       r.m_EndPercent, part, r.m_StartPercent);
}

// Kept from frame to frame, so a sort allocates nothing once the queue has reached its size.
std::vector<uint32_t> g_Order, g_OrderSwap;
std::vector<uint16_t> g_SortKeys;
std::vector<stDrawRequest> g_SortedQueue;

// The queue's indices, larger priorities first and equal ones in submission order: a stable
// radix sort on the priority's low byte, then its high byte (a byte all requests share
// needs no pass). The priorities are read once, into a small array the passes share.
const std::vector<uint32_t>& SortedOrder(const std::vector<stDrawRequest>& queue) {
    const size_t n = queue.size();
    g_Order.resize(n);
    g_OrderSwap.resize(n);
    g_SortKeys.resize(n);
    for (size_t i = 0; i < n; ++i) {
        g_Order[i] = static_cast<uint32_t>(i);
        // Inverted, so that larger priorities come first.
        g_SortKeys[i] = static_cast<uint16_t>(0xFFFFu - queue[i].m_Priority);
    }
    for (int shift : {0, 8}) {
        size_t start[257] = {};
        auto bucket = [&](uint32_t i) { return (g_SortKeys[i] >> shift) & 0xFFu; };
        for (uint32_t i : g_Order) ++start[bucket(i) + 1];
        if (n == 0 || start[bucket(g_Order[0]) + 1] == n) continue;
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (uint32_t i : g_Order) g_OrderSwap[start[bucket(i)]++] = i;
        g_Order.swap(g_OrderSwap);
    }
    return g_Order;
}

}  // namespace

void PushDrawRequest(const stDrawRequest& request) { g_DrawQueue.push_back(request); }

stDrawRequest& AddDrawRequest(int kind, CSpriteSet* set, uint16_t priority, uint32_t colour) {
    // Copied from a blank request: a few wide stores instead of one per field.
    static const stDrawRequest kBlank;
    stDrawRequest& r = g_DrawQueue.emplace_back(kBlank);
    r.m_Kind = kind;
    r.m_Set = set;
    r.m_Priority = priority;
    r.m_Color = colour;
    return r;
}

void DrawCircleGauge(CSpriteSet* set, float x, float y, const stDrawRect& source, stColor colour, double endPercent,
                     double startPercent) {
    if (!set || set->m_Frames.empty() || colour.Alpha() == 0) return;
    if (source.w <= 0 || source.h <= 0) return;
    stDrawRequest r = MakeDrawRequest(DRAW_CIRCLE_GAUGE, set, CIRCLE_GAUGE_PRIORITY, colour.m_Argb);
    r.m_Source = source;
    r.m_X = x;
    r.m_Y = y;
    r.m_EndPercent = endPercent;
    r.m_StartPercent = startPercent;
    PushDrawRequest(r);
}

void SortDrawQueue() {
    // Requests are large: their order is found on indices, and each request moves once.
    const std::vector<uint32_t>& order = SortedOrder(g_DrawQueue);
    g_SortedQueue.clear();
    // The sorted copy becomes the queue: it keeps the room the queue had (reserved at start).
    g_SortedQueue.reserve(g_DrawQueue.capacity());
    for (uint32_t i : order) g_SortedQueue.push_back(g_DrawQueue[i]);
    g_DrawQueue.swap(g_SortedQueue);
}

void SetBlendKind(int blendKind, int parameter) {
    if (blendKind < 0 || blendKind >= 12) return;
    SetBlendState(kBlendModes[blendKind], parameter);
}

void ExecuteDrawRequest(const stDrawRequest& request) {
    // Every queued request names its set; the render state comes from it.
    if (!request.m_Set) return;
    const CSpriteSet& set = *request.m_Set;
    const stColor colour(request.m_Color);
    SetTextureFilter(set.m_Smooth ? 1 : 0);
    SetBlendKind(set.m_BlendKind, colour.Alpha());
    SetDrawTint(colour.Red(), colour.Green(), colour.Blue());
    SetDrawDepth(static_cast<float>(static_cast<double>(request.m_Priority) / 65535.0));
    switch (request.m_Kind) {
    case DRAW_IMAGE_RECT: ExecuteImageRect(request); break;
    case DRAW_SPRITE_FRAME: ExecuteSpriteFrame(request); break;
    case DRAW_CIRCLE_GAUGE: ExecuteCircleGauge(request); break;
    default: break;
    }
}

void FlushDrawQueue() {
    // In the sorted order, without moving the requests into it. That order wanders through
    // the queue, so each request is fetched some draws ahead of its turn.
    constexpr size_t kAhead = 8;
    const std::vector<uint32_t>& order = SortedOrder(g_DrawQueue);
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + kAhead < order.size()) {
            const char* next = reinterpret_cast<const char*>(&g_DrawQueue[order[k + kAhead]]);
            for (size_t line = 0; line < sizeof(stDrawRequest); line += 64) __builtin_prefetch(next + line);
        }
        ExecuteDrawRequest(g_DrawQueue[order[k]]);
    }
}

void ClearDrawQueue() { g_DrawQueue.clear(); }
