#include "framework/util/Angle.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace {

std::array<float, 65536> MakeSinTable() {
    std::array<float, 65536> table{};
    const float step = static_cast<float>(2.0 * std::numbers::pi / 65536.0);
    for (int i = 0; i < 65536; ++i) {
        const float a = static_cast<float>(i) * step;
        table[i] = static_cast<float>(std::sin(static_cast<double>(a)));
    }
    return table;
}

std::array<int, 8193> MakeAtanTable() {
    std::array<int, 8193> table{};
    for (int i = 1; i <= 8192; ++i) {
        const double units = std::atan(i / 8192.0) * 32768.0 / std::numbers::pi;
        table[i] = static_cast<int>(std::floor(units - 0.0001));
    }
    return table;
}

// Which column of the quadrant table applies and the sign pattern of the vector.
int Combine(bool negX, bool negY, bool xMajor, int t) {
    if (!negX && !negY) return xMajor ? t : 0x4000 - t;
    if (negX && !negY) return xMajor ? 0x8000 - t : 0x4000 + t;
    if (negX && negY) return xMajor ? 0x8000 + t : 0xC000 - t;
    return xMajor ? 0x10000 - t : 0xC000 + t;
}

// ATAN_TABLE[(p x 8192) / q] for 0 <= p <= q, q > 0; in 64 bits, as p x 8192 overflows
// 32 bits for any p above 262143.
int TableAt(int64_t p, int64_t q) { return ATAN_TABLE[static_cast<size_t>((p * 8192) / q)]; }

// ATAN_TABLE[trunc(trunc(trunc(p) x 8192) / q)] in single precision. Truncation is done in
// float so that huge or non-finite inputs clamp to the table instead of overflowing an int.
int TableAtF(float p, float q) {
    const float product = std::trunc(std::trunc(p) * 8192.0f);
    const float index = std::trunc(product / q);
    if (!(index >= 0.0f)) return ATAN_TABLE[0];  // NaN
    if (index >= 8192.0f) return ATAN_TABLE[8192];
    return ATAN_TABLE[static_cast<size_t>(index)];
}

}  // namespace

const std::array<float, 65536> SIN_TABLE = MakeSinTable();
const std::array<int, 8193> ATAN_TABLE = MakeAtanTable();

int GetAngle(int dx, int dy) {
    if (dx == 0) return dy < 0 ? 0xC000 : 0x4000;
    if (dy == 0) return dx < 0 ? 0x8000 : 0;
    const int64_t ax = std::llabs(static_cast<int64_t>(dx));
    const int64_t ay = std::llabs(static_cast<int64_t>(dy));
    const bool xMajor = ax >= ay;
    const int t = xMajor ? TableAt(ay, ax) : TableAt(ax, ay);
    return Combine(dx < 0, dy < 0, xMajor, t);
}

int GetAngleF(float dx, float dy) {
    if (dx == 0.0f) return dy < 0.0f ? 0xC000 : 0x4000;
    if (dy == 0.0f) return dx < 0.0f ? 0x8000 : 0;
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    const bool xMajor = ax >= ay;
    const int t = xMajor ? TableAtF(ay, ax) : TableAtF(ax, ay);
    return Combine(dx < 0.0f, dy < 0.0f, xMajor, t);
}
