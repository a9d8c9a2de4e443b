// The draw queue: every draw of a frame is queued here and executed at the frame's end in
// priority order (larger priorities further back, equal priorities in submission order),
// so subsystems may draw in any order during their updates.
#pragma once

#include <cstdint>
#include <vector>

class CSpriteSet;

// One ARGB word; in a drawn request alpha is the blend parameter and red, green and blue a
// per-channel tint (255 = unchanged).
struct stColor {
    uint32_t m_Argb = 0xFFFFFFFFu;

    stColor() = default;
    explicit stColor(uint32_t argb) : m_Argb(argb) {}
    // Each component is taken modulo 256.
    stColor(int alpha, int red, int green, int blue)
        : m_Argb((uint32_t(alpha & 0xFF) << 24) | (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) |
                 uint32_t(blue & 0xFF)) {}

    int Alpha() const { return int(m_Argb >> 24); }
    int Red() const { return int((m_Argb >> 16) & 0xFF); }
    int Green() const { return int((m_Argb >> 8) & 0xFF); }
    int Blue() const { return int(m_Argb & 0xFF); }
};

// Pixels: top-left corner and size.
struct stDrawRect {
    float x = 0, y = 0, w = 0, h = 0;

    stDrawRect() = default;
    stDrawRect(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
};

enum eDrawRequestKind { DRAW_IMAGE_RECT = 0, DRAW_SPRITE_FRAME = 1, DRAW_CIRCLE_GAUGE = 3 };

// A queued draw. It carries no blend kind or filter: those belong to the set.
struct stDrawRequest {
    int m_Kind = DRAW_IMAGE_RECT;
    CSpriteSet* m_Set = nullptr;
    uint16_t m_Priority = 0;
    uint32_t m_Color = 0xFFFFFFFFu;

    // Kinds 0 and 3: the source rectangle; kind 0: the destination rectangle.
    stDrawRect m_Source;
    stDrawRect m_Destination;
    // Kinds 0 and 1: 16-bit angle and flip (0 none, 1 horizontal, 2 vertical, 3 both).
    int m_Angle = 0;
    int m_Flip = 0;
    // Kind 1: the frame, its position (kind 3: the gauge's centre), scale, centring and
    // clip fractions of the untrimmed box.
    int m_Frame = 0;
    float m_X = 0, m_Y = 0;
    float m_ScaleX = 1, m_ScaleY = 1;
    uint8_t m_Centred = 0;
    float m_ClipLeft = 0, m_ClipTop = 0, m_ClipRight = 1, m_ClipBottom = 1;
    // Kind 3: percentages of a turn (100 = full).
    double m_EndPercent = 0, m_StartPercent = 0;
};

// A request of one kind from one set, with the fields every kind shares filled in.
inline stDrawRequest MakeDrawRequest(int kind, CSpriteSet* set, uint16_t priority, uint32_t colour) {
    stDrawRequest r;
    r.m_Kind = kind;
    r.m_Set = set;
    r.m_Priority = priority;
    r.m_Color = colour;
    return r;
}

// In submission order; 1000 places are reserved when the framework starts.
extern std::vector<stDrawRequest> g_DrawQueue;

// The priority of the stage HUD's circle gauges.
constexpr uint16_t CIRCLE_GAUGE_PRIORITY = 33267;

void PushDrawRequest(const stDrawRequest& request);
// A new request at the queue's end, with the fields every kind shares filled in, for the
// caller to complete: built in place rather than copied in.
stDrawRequest& AddDrawRequest(int kind, CSpriteSet* set, uint16_t priority, uint32_t colour);
// A circular sweep of a rectangle of the set's first image centred on (x, y), from
// startPercent to endPercent of a turn; offset by the letterbox, not scaled. The HUD's form,
// which draws from its main set, is in sprites/CircleGauge.h.
void DrawCircleGauge(CSpriteSet* set, float x, float y, const stDrawRect& source, stColor colour, double endPercent,
                     double startPercent);

// Stable: larger priorities first, equal priorities in submission order.
void SortDrawQueue();
// Sets the render state for the request's set and colour, then draws it.
void ExecuteDrawRequest(const stDrawRequest& request);
// Executes every request in the order SortDrawQueue gives; the queue is kept, in the order
// it was queued.
void FlushDrawQueue();
// Empties the queue, keeping its capacity.
void ClearDrawQueue();
// The game's blend kinds (0-11) to the kit's blend modes; any other kind leaves the blend
// state as it is.
void SetBlendKind(int blendKind, int parameter);
