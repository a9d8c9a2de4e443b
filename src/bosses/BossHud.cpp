// The fighting boss's HUD at the top of the screen and the glow a pattern puts around a boss.
#include <cmath>
#include <cstdint>

#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"

namespace {

constexpr uint16_t PRIORITY_NAME_SHADOW = 33271;
constexpr uint16_t PRIORITY_NAME = 33267;
constexpr uint16_t PRIORITY_BAR = 39762;
constexpr uint16_t PRIORITY_TRAIL = 39764;
constexpr uint16_t PRIORITY_AURA = 38767;
const stColor HUD_COLOUR(0xff404040u);

enum eBarFrame { BAR_FRAME = 0, BAR_FULL = 1, BAR_HALF = 2, BAR_FIFTH = 3, BAR_GAUGE = 4, BAR_STUNNED = 5, BAR_STOCK = 6 };

struct stHudName {
    int id;
    const char16_t* text;
    int x;
};
constexpr stHudName HUD_NAMES[] = {
    {0, u"はれのちくらげ「マリン」", 520},
    {1, u"はらはら突撃ガール「アクア」", 508},
    {2, u"騎士ラムダとぴもれたの守護者アクア＆マリン", 535},
    {3, u"眠れる月の湖の姫「ヴィアシーラ」", 485},
    {10, u"海底の重戦車「じぇりーぬちゃん」", 485},
};

// The bar frames are one pixel wide, so the scale is the length in pixels. A full of 0 or
// less (a table can set a threshold or length of 0) draws an empty bar rather than a NaN or
// infinite width. Mended: a value above its full (the world-3 controller's HP between a phase
// change's first frame and its refill) drew the bar past its frame; it stops at the frame.
float BarLength(float value, float full, float length) {
    if (!(full > 0.0f)) return 0.0f;
    const float v = value / full * length;
    if (!std::isfinite(v) || v < 0.0f) return 0.0f;
    return v > length ? length : v;
}

void DrawBar(int frame, float x, float y, uint16_t priority, float length, stColor colour = HUD_COLOUR) {
    DrawSprite(SpriteSetAt(SPR_BOSS_BAR), frame, x, y, priority, 0, 0, 0.0f, 0.0f, length, 1.0f, colour, 0);
}

}  // namespace

void cBossBase::DrawBossBar() {
    if (m_BossState != BOSS_FIGHTING) return;
    for (const stHudName& n : HUD_NAMES) {
        if (n.id != m_NameId) continue;
        DrawFontText(0, n.text, n.x, 9, PRIORITY_NAME_SHADOW, stColor(0xff1e1e1eu));
        DrawFontText(0, n.text, n.x, 7, PRIORITY_NAME, stColor(0xffffffffu));
    }
    DrawBossGauges();
}

void cBossBase::DrawBossGauges() {
    DrawBar(BAR_FRAME, 375.0f, 34.0f, PRIORITY_BAR, 1.0f);
    DrawBar(BAR_FULL, 440.0f, 47.0f, PRIORITY_TRAIL, BarLength(m_TrailHp, m_MaxHp, 400.0f), stColor(0xc8a85e5eu));
    const int hpFrame = m_Hp <= m_MaxHp / 5.0f ? BAR_FIFTH : (m_Hp <= m_MaxHp * 0.5f ? BAR_HALF : BAR_FULL);
    DrawBar(hpFrame, 440.0f, 47.0f, PRIORITY_BAR, BarLength(m_Hp, m_MaxHp, 400.0f));
    const int row = PhaseRow();
    if (m_PiyoriTimer > 0) {
        DrawBar(BAR_STUNNED, 536.0f, 64.0f, PRIORITY_BAR,
                BarLength(static_cast<float>(m_PiyoriTimer), static_cast<float>(m_PiyoriFrames[row]), 200.0f));
    } else {
        DrawBar(BAR_GAUGE, 536.0f, 64.0f, PRIORITY_BAR, BarLength(m_PiyoriGauge, m_PiyoriThreshold[row], 200.0f));
    }
    for (int i = 0; i < m_Stock; ++i) DrawBar(BAR_STOCK, 433.0f + 18.0f * static_cast<float>(i), 60.0f, PRIORITY_BAR, 1.0f);
}

void cBossBase::DrawAura() { StepAndDrawAura(m_Aura, m_PrevX, m_PrevY, false); }

void cBossBase::StepAndDrawAura(stBossAura& a, float worldX, float worldY, bool outerOnly) {
    if (a.m_Frames <= 0) return;
    // Whole turns dropped: the angle is 16-bit, and a long aura must not overflow it.
    a.m_Angle = (a.m_Angle + 500) & 0xFFFF;
    --a.m_Frames;
    if (a.m_Alpha > 0 && a.m_Frames <= 30) {
        a.m_Alpha -= 5;
        if (a.m_Alpha <= 0) a.m_Alpha = 0;
    }
    const float x = worldX - g_Camera.m_X, y = worldY - g_Camera.m_Y;
    const stColor colour((static_cast<uint32_t>(a.m_Alpha & 0xFF) << 24) + 0x404040u);
    for (int set : {int(SPR_DOT_75), int(SPR_DOT_75_B7)}) {
        if (outerOnly && set != SPR_DOT_75_B7) continue;
        DrawSprite(SpriteSetAt(set), a.m_Cell, x, y, PRIORITY_AURA, a.m_Angle, 0, 0.5f, 0.5f, a.m_Scale, a.m_Scale,
                   colour, 1);
    }
}

void cBossBase::SetAura(int frames, int cell, int angle, int alpha, float scale) {
    m_Aura.m_Frames = frames;
    m_Aura.m_Cell = cell;
    m_Aura.m_Angle = angle;
    m_Aura.m_Alpha = alpha;
    m_Aura.m_Scale = scale;
}
