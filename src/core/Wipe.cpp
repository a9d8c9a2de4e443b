#include "core/Wipe.h"

#include <algorithm>

#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "sprites/SpriteSetId.h"

cWipeManager g_WipeManager;
stWipeHooks g_WipeHooks;

namespace {

constexpr uint16_t TOP = 32767;
constexpr int EFF_SCREEN_SPRITE = 200;
constexpr int EFF_SCREEN_SPRITE_2 = 203;

const stDrawRect BLACK(0, 0, 50, 50);
const stDrawRect WHITE(401, 301, 19, 19);
const stDrawRect SMALL_BLACK(0, 0, 20, 20);
const stDrawRect PICTURE_A(0, 0, 400, 300);
const stDrawRect PICTURE_B(0, 300, 400, 300);
const stDrawRect PICTURE_C(0, 600, 400, 300);
const stDrawRect PICTURE_D(0, 0, 100, 300);
const stDrawRect FULL_AREA(0, 0, 1920, 1080);

stColor WhiteTint(int alpha) { return stColor((static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu); }

void Quad(const stDrawRect& source, const stDrawRect& destination, stColor colour, uint16_t priority = TOP) {
    DrawImageSlot(SPR_WIPE, source, destination, priority, colour);
}

float Fraction() { return static_cast<float>(static_cast<double>(GetRandom() % 100000001u) / 100000000.0); }

void CreateEffect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep,
                  float scale, float value2, int life) {
    if (g_WipeHooks.m_CreateEffect)
        g_WipeHooks.m_CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

// The arguments are evaluated in the order the draws are listed, not left to right.
void SpawnFloatingSprite() {
    const float f1 = Fraction();
    const float y = 720.0f * Fraction();
    const float x = 1280.0f * Fraction();
    CreateEffect(x, y, EFF_SCREEN_SPRITE, 0.0f, 0, 2, 150, -3, 0.1f, 0.05f + 0.1f * f1, 0);
}

void SpawnRisingSprite() {
    const float f1 = Fraction();
    const int look = static_cast<int>((GetRandom() >> 1) % 14);
    const float f3 = Fraction();
    const float y = 760.0f * Fraction();
    const float x = 1280.0f * Fraction();
    CreateEffect(x, y, EFF_SCREEN_SPRITE_2, 3.0f + 4.0f * f3, 0xC000, look, 150, -2, 0.4f + 0.6f * f1, 0.0f, 120);
}

}  // namespace

void cWipeManager::WipeSet(int pattern) {
    m_Frame = 0;
    m_X = 0.0f;
    m_Y = 0.0f;
    m_Alpha = 255;
    m_Pattern = pattern;
}

void cWipeManager::AddAlpha(int delta) { m_Alpha = std::clamp(m_Alpha + delta, 0, 255); }

void cWipeManager::Draw() {
    const int n = m_Frame;
    switch (m_Pattern) {
        case None:
        case NoneWhite:
            m_Alpha = std::max(0, 255 - 10 * n);
            Quad(m_Pattern == None ? BLACK : WHITE, stDrawRect(0, 0, 1280, 720), WhiteTint(m_Alpha));
            if (m_Alpha <= 0) m_Pattern = Blank;
            break;
        case Normal:
            if (n == 0) m_X = m_Y = 0.0f;
            m_Alpha = std::min(255, 7 * n);
            Quad(BLACK, FULL_AREA, WhiteTint(m_Alpha));
            break;
        case LeftSide:
            if (n == 0) {
                m_X = -1280.0f;
                m_Y = 0.0f;
                m_Alpha = 255;
            } else if (n > 50) {
                m_Frame = 0;
                m_X = 0.0f;
                m_Y = 0.0f;
                m_Alpha = 255;
            }
            m_X = std::min(m_X + 20.0f, 200.0f);
            Quad(PICTURE_A, stDrawRect(m_X, m_Y, 1920, 1080), WhiteTint(255));
            Quad(PICTURE_D, stDrawRect(m_X - 1280.0f, m_Y, 1920, 1080), WhiteTint(255));
            break;
        case Check: {
            if (n == 0) {
                m_CheckStep = 0.0f;
                m_Alpha = 255;
            } else {
                m_CheckStep += 1.0f;
                m_Frame = 1;
            }
            const float t = m_CheckStep;
            Quad(stDrawRect(400, 0, 8 * t, 6 * t), stDrawRect(0, 0, 16 * t, 12 * t), WhiteTint(255));
            if (t >= 40.0f) Quad(BLACK, stDrawRect(0, 0, 36 * (t - 40), 720), WhiteTint(255));
            break;
        }
        case LeftFeed:
            DrawFeed(0, false);
            break;
        case LeftBlind:
            DrawBlind(false);
            break;
        case LeftFeed_white:
            DrawFeed(1, true);
            break;
        case 8:
        case 9:
            if (n == 0) m_X = m_Y = 0.0f, m_Alpha = 0;
            break;
        case LeftBlind_White:
            DrawBlind(true);
            break;
        case 12:
            DrawTiles();
            break;
        case 13:
        case 14:
            DrawClouds(m_Pattern == 14);
            break;
        case 15:
        case 16:
        case 17:
            DrawOverlay();
            break;
        default:
            break;  // Blank and every unknown value draw nothing
    }
    ++m_Frame;
}

void cWipeManager::DrawFeed(int picture, bool white) {
    const int n = m_Frame;
    if (n == 0) m_X = m_Y = 0.0f;
    m_Alpha = std::min(255, 10 * n);
    Quad(picture == 0 ? PICTURE_B : PICTURE_C, stDrawRect(m_X, m_Y, 1920, 1080), WhiteTint(m_Alpha));
    Quad(white ? WHITE : BLACK, FULL_AREA, WhiteTint(std::clamp(10 * n - 250, 0, 255)));
}

void cWipeManager::DrawBlind(bool white) {
    const int n = m_Frame;
    m_BlindFrames = 10;
    const int growth = white ? 3 : 5;
    for (int i = -1; i <= 40; ++i) {
        if (n < i) continue;
        const float left = 48.0f * i;
        if (n < i + m_BlindFrames) {
            const int k = n - i;
            Quad(white ? WHITE : SMALL_BLACK, stDrawRect(left + 10 - k, 0, static_cast<float>(growth * k), 1080),
                 WhiteTint(255));
        } else {
            Quad(white ? WHITE : SMALL_BLACK, stDrawRect(left, 0, 48, 1080), WhiteTint(255));
        }
    }
}

void cWipeManager::DrawTiles() {
    const int n = m_Frame;
    for (int c = 0; c < 30; ++c) {
        const int d = n - c;
        if (d <= 0) continue;
        for (int r = 0; r < 34; ++r) {
            if (d < 10) {
                const float side = 3.2f * d;
                const float cx = 32.0f * c + 16.0f, cy = 32.0f * r + 16.0f;
                const int angle = (0x666 * d) & 0xFFFF;
                for (float x : {cx, 1920.0f - cx})
                    DrawImageSlotEx(SPR_WIPE, WHITE, stDrawRect(x - side / 2, cy - side / 2, side, side), TOP - 1,
                                    angle, 0, 0, WhiteTint(255), 0);
            } else {
                for (float x : {32.0f * c, 1888.0f - 32.0f * c})
                    DrawImageSlotEx(SPR_WIPE, WHITE, stDrawRect(x, 32.0f * r, 32, 32), TOP - 1, 0, 0, 0,
                                    WhiteTint(255), 0);
            }
        }
    }
}

void cWipeManager::DrawClouds(bool grey) {
    if (m_Frame == 0) {
        m_X = 0.0f;
        m_Y = 720.0f;
        m_Alpha = 50;
    }
    m_X -= 14.0f;
    if (m_X <= -1280.0f) m_X = 0.0f;
    m_Y -= 17.0f;
    if (!grey) m_Y = std::max(m_Y, -680.0f);
    // The alpha is one byte of the colour: held at 255 rather than wrapping round to clear.
    m_Alpha = std::min(255, m_Alpha + (grey ? 4 : 5));
    const float offsets[4] = {0.0f, 300.0f, 160.0f, 460.0f};
    const stColor colour((static_cast<uint32_t>(m_Alpha) << 24) | (grey ? 0x404040u : 0u));
    for (int row = 0; row < 4; ++row) {
        m_RowY[row] = std::max(m_Y + offsets[row], -160.0f);
        const int frame = row < 2 ? 1 : 0;
        const float sx = row < 2 ? 4.0f : 1280.0f, sy = row < 2 ? 4.0f : 950.0f;
        for (float x : {m_X, m_X + 1280.0f})
            DrawSpriteSlot(SPR_SYSTEM_COMMON, frame, x, m_RowY[row], TOP, sx, sy, colour, 0);
    }
}

void cWipeManager::DrawOverlay() {
    const int n = m_Frame;
    if (n == 0) {
        m_X = m_Y = 0.0f;
        m_Alpha = 0;
    }
    if (m_Pattern == 15 && n <= 6) SpawnFloatingSprite();
    if (m_Pattern == 16 && n <= 120 && n % 3 == 0) SpawnFloatingSprite();
    if (m_Pattern == 17 && n <= 27) {
        SpawnRisingSprite();
        SpawnRisingSprite();
    }
    // Held at 255 as in the cloud patterns.
    m_Alpha = std::min(255, m_Alpha + (m_Pattern == 16 ? 1 : 5));
    DrawSpriteSlot(SPR_SYSTEM_COMMON, 0, 0, 0, TOP, 1280, 800,
                   stColor((static_cast<uint32_t>(m_Alpha) << 24) | 0x404040u), 0);
}
