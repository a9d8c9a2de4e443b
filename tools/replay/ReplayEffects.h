// The replay's effect list: lines "FRAME KIND X Y VALUE ANGLE INT ALPHA STEP SCALE VALUE2 LIFE",
// each an effect started through the manager's CreateEffect at the start of frame FRAME,
// before the game's update, at world pixels (X, Y).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

struct stEffectLine {
    int m_Frame = 0;
    int m_Kind = 0;
    float m_X = 0.0f, m_Y = 0.0f;
    float m_Value = 0.0f;
    int m_Angle = 0;
    int m_IntValue = 0;
    int m_Alpha = 0;
    int m_AlphaStep = 0;
    float m_Scale = 0.0f;
    float m_Value2 = 0.0f;
    int m_Life = 0;
};

class cEffectList {
public:
    // By frame; lines of one frame in the file's order.
    std::vector<stEffectLine> m_Lines;

    // The lines of `frame`, in the file's order.
    std::span<const stEffectLine> LinesAt(int frame) const;
};

// Reads the file's text. False with `error` naming the line and what is wrong with it.
bool ParseEffectList(std::string_view text, cEffectList& list, std::string& error);

}  // namespace replay
