// 16-bit angles: 65536 units to a full turn, 0 along +x, 0x4000 along +y, 0x8000 along -x,
// 0xC000 along -y; the arctangent and sine tables behind them. The tables are computed
// during static initialisation, so no other static initialiser may read them.
#pragma once

#include <array>

// Entry i is sin(i x 2pi/65536) with the step, the angle and the result each in single
// precision. Cosine of angle t is SIN_TABLE[(t + 0x4000) & 0xFFFF].
extern const std::array<float, 65536> SIN_TABLE;
// Entry i is the arctangent of i/8192 in angle units, rounded down after taking 0.0001 off
// (0 to 1/8 turn; entry 8192 is 8191).
extern const std::array<int, 8193> ATAN_TABLE;

// Angle of the vector (dx, dy), 0 to 0x10000 (0x10000 only for dx > 0, dy < 0 with a
// vanishing dy). (0, 0) gives 0x4000.
int GetAngle(int dx, int dy);
// The same from floats. The smaller magnitude is truncated to a whole number first, so for
// vectors shorter than 1 it counts only when it is exactly 1: (0.7, 0.7) gives 0.
int GetAngleF(float dx, float dy);
