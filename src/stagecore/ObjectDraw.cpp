// The ready-made drawing of map objects: the sprite and image rectangle at the object, and the
// overlays the stage shows on them (balloon, HP gauge, level tag, magic glow, boss bar). All
// queue requests in screen coordinates from the previous position.
#include <algorithm>

#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {
// Draw priorities passed with each request. Object, gauge and balloon values lie close together,
// and the tag and boss name values lie further off.
constexpr uint16_t PRIORITY_OBJECT = 39767;
constexpr uint16_t PRIORITY_GAUGE = 39762;
constexpr uint16_t PRIORITY_BALLOON = 39760;
constexpr uint16_t PRIORITY_BALLOON_ICON = 39752;
constexpr uint16_t PRIORITY_TAG = 38767;
constexpr uint16_t PRIORITY_TAG_DIGIT = 38765;
constexpr uint16_t PRIORITY_BOSS_NAME = 33267;

// The first stColor component is alpha, as the balloon and tag colours show.
const stColor PLAIN(255, 64, 64, 64);

// stretch is the horizontal scale, which the gauge uses to set bar lengths.
void GaugeFrame(int set, int frame, float x, float y, float stretch = 1.0f) {
    DrawSprite(SpriteSetAt(set), frame, x, y, PRIORITY_GAUGE, 0, 0, 0.5f, 0.5f, stretch, 1.0f, PLAIN, 0);
}

struct stBossName {
    int id;
    const char16_t* name;
};
// Ids are matched against m_BossNameId in DrawBossBar. Ids of 10 and above are drawn with a
// shadow.
const stBossName BOSS_NAMES[] = {
    {0, u"はれのちくらげ「マリン」"},
    {1, u"はらはら突撃ガール「アクア」"},
    {10, u"海底の隕石「ジェリーヌちゃん」"},
    {11, u"ヒゲ燃える翁「カメチャッカ」"},
    {12, u"氷血の乙女「アイちゃん」"},
    {14, u"トゲの友達「ゴロ爺」"},
    {16, u"風操る翁「風来」"},
    {17, u"弾む大真珠「ビッグうさごろりん」"},
    {18, u"まどろみの番人「ゆめーちゃん」"},
};
}  // namespace

// An even m_Facing gives 1 and an odd one gives 0. Inverted gravity adds 2. Example: odd facing
// under gravity −1 gives 2.
int cEnemyObjectBase::FlipCode() const {
    const int mirrored = (m_Facing & 1) ? 0 : 1;
    return g_GravitySign == -1 ? mirrored + 2 : mirrored;
}

void cEnemyObjectBase::DrawImage(int slot) {
    const float x = m_PrevX - g_Camera.m_X + m_DrawOffsetX;
    // The vertical draw offset flips with gravity, so it points the same way relative to the
    // floor.
    const float y = m_PrevY - g_Camera.m_Y + static_cast<float>(g_GravitySign) * m_DrawOffsetY;
    DrawSprite(SpriteSetAt(slot), m_AnimFrame, x, y, PRIORITY_OBJECT, m_DrawAngle, FlipCode(), 0.5f, 0.5f, m_Scale,
               m_Scale, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}

// Uses whatever m_SrcRect and m_DstRect hold. DrawLevelTag overwrites both.
void cEnemyObjectBase::DrawImageRect(int slot) {
    const stDrawRect src(m_SrcRect[0], m_SrcRect[1], m_SrcRect[2], m_SrcRect[3]);
    const stDrawRect dst(m_DstRect[0], m_DstRect[1], m_DstRect[2], m_DstRect[3]);
    ::DrawImage(SpriteSetAt(slot), src, dst, PRIORITY_OBJECT, 0, 0.5f, 0.5f, stColor(255, m_TintR, m_TintG, m_TintB),
                FlipCode());
}

void cEnemyObjectBase::AnimateAndDraw() {
    // Nothing calls this; it counts like the stage draw pass, on even slow-motion frames only.
    const bool slowFrameSelected = g_SlowFrames <= 0 || g_SlowFrames % 2 == 0;
    if (g_FreezeFrames <= 0 && g_HitStopFrames <= 0 && g_StageScene.m_State == STAGE_PLAY && m_AnimTimer < 10000 &&
        slowFrameSelected) {
        ++m_AnimTimer;
    }
    // While invincible, every third timer value skips the draw. This makes the object flicker.
    if (m_InvincibleFrames > 0 && m_AnimTimer % 3 == 0) return;
    Draw();
}

// Icon 0 switches the balloon off, because DrawBalloon returns for icons below 1.
void cEnemyObjectBase::StartBalloon(int icon) {
    m_BalloonIcon = icon;
    m_BalloonAlpha = 100;
    m_BalloonFrames = 0;
}

void cEnemyObjectBase::DrawBalloon() {
    if (m_BalloonIcon < 1) return;
    ++m_BalloonFrames;
    // Fade-in: 100 + 44 per frame reaches 276 on frame 4 and is clamped to 255. From frame 30
    // alpha falls by 50 per frame: 205, 155, 105, 55, 5, then −45, which clears the balloon on
    // frame 35.
    if (m_BalloonFrames <= 5) m_BalloonAlpha += 44;
    if (m_BalloonAlpha > 255) m_BalloonAlpha = 255;
    const stColor colour(m_BalloonAlpha, m_TintR, m_TintG, m_TintB);
    const float g = static_cast<float>(g_GravitySign);
    const float x = m_PrevX - g_Camera.m_X, top = m_BoxTop - g_Camera.m_Y;
    const int flip = g_GravitySign == -1 ? 2 : 0;
    DrawSprite(SpriteSetAt(SPR_DOT_92), 0, x, top - 25.0f * g, PRIORITY_BALLOON, 0, flip, 0.5f, 0.5f, 1.0f, 1.0f,
               colour, 1);
    DrawSprite(SpriteSetAt(SPR_DOT_92), m_BalloonIcon, x, top - 28.0f * g, PRIORITY_BALLOON_ICON, 0, flip, 0.5f,
               0.5f, 1.0f, 1.0f, colour, 1);
    if (m_BalloonFrames >= 30) {
        m_BalloonAlpha -= 50;
        if (m_BalloonAlpha < 1) StartBalloon(0);
    }
}

// Shown only while HP is below maximum. The width follows the box width, clamped to 50 to 100.
void cEnemyObjectBase::DrawHpGauge() {
    if (!(m_MaxHp > m_Hp)) return;
    const int b = std::clamp(objmath::TruncToInt(2.0f * m_HalfX), 50, 100);
    const float fb = static_cast<float>(b);
    const float x0 = m_PrevX - static_cast<float>(b / 2) - g_Camera.m_X;
    const float y0 = m_PrevY - g_Camera.m_Y + m_HalfH * 0.5f;
    GaugeFrame(SPR_GAUGE, 0, x0, y0);
    GaugeFrame(SPR_GAUGE, 2, x0 + 3.0f, y0);
    GaugeFrame(SPR_GAUGE, 1, x0 + 4.0f, y0, fb);
    GaugeFrame(SPR_GAUGE, 3, x0 + 4.0f + fb, y0);

    struct stBand {
        int lower[3];  // start, bar, end; {-1} when the band has no lower layer
        int upper[3];
    };
    const float hp = m_Hp, y1 = y0 + 2.0f;
    stBand band;
    float f;
    // Each HP band draws the band below it at full length, with the current band on top at length
    // f. Example: hp 75 with width 60 gives f = 25/50·60 = 30. Above 200, the last band spans the
    // rest of m_MaxHp.
    if (hp <= 50.0f) {
        band = {{-1, -1, -1}, {15, 13, 14}};
        f = hp / 50.0f * fb;
    } else if (hp <= 100.0f) {
        band = {{15, 13, 15}, {9, 7, 8}};
        f = (hp - 50.0f) / 50.0f * fb;
    } else if (hp <= 200.0f) {
        band = {{9, 7, 9}, {6, 4, 5}};
        f = (hp - 100.0f) / 100.0f * fb;
    } else {
        band = {{6, 4, 6}, {12, 10, 11}};
        f = (hp - 200.0f) / (m_MaxHp - 200.0f) * fb;
    }
    if (band.lower[0] >= 0) {
        GaugeFrame(SPR_GAUGE, band.lower[0], x0 + 3.0f, y1);
        GaugeFrame(SPR_GAUGE, band.lower[1], x0 + 4.0f, y1, fb);
        GaugeFrame(SPR_GAUGE, band.lower[2], x0 + 4.0f + fb, y1);
    }
    GaugeFrame(SPR_GAUGE, band.upper[0], x0 + 3.0f, y1);
    GaugeFrame(SPR_GAUGE, band.upper[1], x0 + 4.0f, y1, f);
    GaugeFrame(SPR_GAUGE, band.upper[2], x0 + 3.0f + f, y1);
}

void cEnemyObjectBase::DrawLevelTag() {
    ++m_TagFrames;
    // After 900 frames the tag fades by 5 per call. At alpha 0 it stops drawing but keeps
    // counting.
    if (m_TagFrames >= 900) m_TagAlpha = std::max(0, m_TagAlpha - 5);
    if (m_TagAlpha <= 0) return;
    const stColor colour(m_TagAlpha, 255, 255, 255);
    const float y = m_PrevY - m_HalfH - 20.0f - g_Camera.m_Y;
    // Besides drawing, each call leaves its rectangles in m_SrcRect and m_DstRect.
    auto draw = [&](float sx, float sy, float sw, float sh, float dx, uint16_t priority) {
        m_SrcRect[0] = sx;
        m_SrcRect[1] = sy;
        m_SrcRect[2] = sw;
        m_SrcRect[3] = sh;
        m_DstRect[0] = dx;
        m_DstRect[1] = y;
        m_DstRect[2] = sw;
        m_DstRect[3] = sh;
        ::DrawImage(SpriteSetAt(SPR_MAIN_SET), stDrawRect(sx, sy, sw, sh), stDrawRect(dx, y, sw, sh), priority, 0, 0.5f,
                    0.5f, colour, 0);
    };
    draw(1628.0f, 46.0f, 20.0f, 15.0f, m_PrevX - 20.0f - g_Camera.m_X, PRIORITY_TAG);

    // Three digits at most: a fourth used to index past the digit strip, so higher levels
    // show as 999 (and a negative one as 0).
    const int level = std::clamp(m_Level, 0, 999);
    int digits[3], count = 0;
    // Leading zeros are left out. Example: level 42 gives digits 4 and 2, taken from source x 1714
    // and 1686 and placed 13 apart.
    if (level >= 100) digits[count++] = level / 100;
    if (level >= 10) digits[count++] = level / 10 % 10;
    digits[count++] = level % 10;
    for (int i = 0; i < count; ++i) {
        const float sx = 1658.0f + 14.0f * static_cast<float>(digits[i]);
        draw(sx, 43.0f, 14.0f, 17.0f, m_PrevX - g_Camera.m_X + 13.0f * static_cast<float>(i), PRIORITY_TAG_DIGIT);
    }
}

void cEnemyObjectBase::DrawMagicGlow() {
    // Type 200 objects never glow.
    if (m_CarriedMagic < 1 || g_StageScene.m_State != STAGE_PLAY || m_Kind == 200) return;
    ++m_GlowFrames;
    // Every 110 frames red and green each rise by 5, capped at 255.
    if (m_GlowFrames % 110 == 0) {
        m_TintR = std::min(255, m_TintR + 5);
        m_TintG = std::min(255, m_TintG + 5);
    }
    if (m_GlowFrames % 22 == 0) {
        // Every 22 frames an effect appears within half the box width on either side and up to
        // half its height below the centre.
        const int hw = objmath::TruncToInt(m_HalfX), hh = objmath::TruncToInt(m_HalfH);
        const float x = m_PrevX + static_cast<float>(GetRandomRange(-hw, hw));
        const float y = m_PrevY + static_cast<float>(GetRandomRange(0, hh));
        g_CharacterManager.CreateEffect(x, y, 57, static_cast<float>(g_GravitySign), 49152, 0, 150, -2, 0.5f, 0.0f,
                                        80);
    }
    // Reset to 1 rather than 0, so the counter keeps running without overflow.
    if (m_GlowFrames >= 9000) m_GlowFrames = 1;
}

void cEnemyObjectBase::DrawBossBar() {
    // Shot-blocking objects show no bar.
    if (m_BlocksShots) return;
    for (const stBossName& n : BOSS_NAMES) {
        if (n.id != m_BossNameId) continue;
        if (n.id >= 10) DrawFontText(0, n.name, 521, 6, PRIORITY_BOSS_NAME, stColor(100, 0, 0, 0));
        DrawFontText(0, n.name, 520, 4, PRIORITY_BOSS_NAME, stColor(255, 255, 255, 255));
    }
    DrawSprite(SpriteSetAt(SPR_BOSS_BAR), 7, 375.0f, 34.0f, PRIORITY_GAUGE, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, PLAIN, 0);
    // At 20% HP or less the bar uses frame 3, and at 50% or less frame 2. Example: 30 of 100 gives
    // frame 2 at scale 120.
    const int frame = m_Hp <= m_MaxHp / 5.0f ? 3 : m_Hp <= m_MaxHp / 2.0f ? 2 : 1;
    DrawSprite(SpriteSetAt(SPR_BOSS_BAR), frame, 440.0f, 47.0f, PRIORITY_GAUGE, 0, 0, 0.5f, 0.5f,
               m_Hp / m_MaxHp * 400.0f, 1.0f, PLAIN, 0);
}
