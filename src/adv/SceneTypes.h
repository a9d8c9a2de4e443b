// The small value types talk scripts pass to the engine: a point, a rectangle, a facing.
#pragma once

struct CADVPoint {
    CADVPoint() = default;
    CADVPoint(float x, float y) : m_X(x), m_Y(y) {}
    void Set(float x, float y) { m_X = x; m_Y = y; }
    float m_X = 0.0f;
    float m_Y = 0.0f;
};

struct CADVRect {
    CADVRect() = default;
    CADVRect(float px, float py, float sx, float sy) : m_P(px, py), m_Sx(sx), m_Sy(sy) {}
    // The size is given unscaled and scaled here.
    void Set(float px, float py, float sx, float sy, float scale) {
        m_P.Set(px, py);
        m_Sx = sx * scale;
        m_Sy = sy * scale;
    }
    CADVPoint m_P;
    float m_Sx = 0.0f;
    float m_Sy = 0.0f;
};

enum eDirection { DIR_RIGHT = 0, DIR_LEFT = 1 };
