// Small arithmetic shared by the map-object operations: table sine and cosine of 16-bit
// angles, the game's random draws, and conversions that stay defined for any input.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/util/Angle.h"
#include "framework/util/Random.h"

namespace objmath {

inline float Sin(int angle) { return SIN_TABLE[static_cast<uint32_t>(angle) & 0xFFFFu]; }
inline float Cos(int angle) { return SIN_TABLE[(static_cast<uint32_t>(angle) + 0x4000u) & 0xFFFFu]; }

// A float angle indexes the table by its truncated whole part, low 16 bits kept. Angles far
// outside an int (a corrupted value) index 0 instead of converting out of range.
inline int AngleIndex(float angle) {
    if (!(std::fabs(angle) < 9.0e18f)) return 0;
    return static_cast<int>(static_cast<int64_t>(angle) & 0xFFFF);
}

// (r >> 1) mod n, a fresh r each call.
inline int RandomMod(int n) { return static_cast<int>((GetRandom() >> 1) % static_cast<uint32_t>(n)); }
// r mod 100000001 scaled to [0, 1].
inline double RandomUnit() { return static_cast<double>(GetRandom() % 100000001u) / 100000000.0; }

inline int ClampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}
// Truncation toward zero, saturated at the int range; NaN gives 0.
inline int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}
// Narrowing to float, held within the float range (a value beyond it does not convert); NaN
// gives 0.
inline float ToFiniteFloat(double v) {
    if (std::isnan(v)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(v > kMax ? kMax : (v < -kMax ? -kMax : v));
}

}  // namespace objmath
