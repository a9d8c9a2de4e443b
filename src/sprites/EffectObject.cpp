#include "sprites/EffectObject.h"

#include <array>

const int EFFECT_KINDS[EFFECT_KIND_COUNT] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,
    45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,
    67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  84,  85,  86,  87,  88,  89,
    90,  91,  92,  93,  94,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134,
    135, 140, 141, 150, 151, 152, 153, 155, 156, 160, 165, 166, 200, 201, 202, 203, 204, 300};

namespace {
constexpr int MAX_KIND = 300;
using KindStep = void (*)(cEffectObject&);

// The kinds' behaviours; each entry does nothing until its kind is written.
void NoKindStep(cEffectObject&) {}

struct stKindTable {
    std::array<KindStep, MAX_KIND + 1> steps{};
    stKindTable() {
        for (int kind : EFFECT_KINDS) steps[kind] = NoKindStep;
    }
};
const stKindTable KIND_TABLE;
}  // namespace

bool IsEffectKind(int kind) { return kind >= 0 && kind <= MAX_KIND && KIND_TABLE.steps[kind] != nullptr; }

void cEffectObject::UpdateAndDraw() {
    ++m_Frames;
    if (m_Kind >= 0 && m_Kind <= MAX_KIND) {
        if (KindStep step = KIND_TABLE.steps[m_Kind]) step(*this);
    }
}

void cEffectObject::AddAlpha(int delta) {
    m_Alpha += delta;
    if (m_Alpha >= 255) m_Alpha = 255;
    if (m_Alpha <= 0) m_Alpha = 0;
}

void cEffectObject::Kill() {
    m_Active = 0;
    m_Persistent = 0;
    m_Kind = 0;
}
