// The fighting boss's HUD and its aura, as queued for drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bosses/BossParams.h"
#include "core/SaveData.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontSprite.h"
#include "framework/font/FontTable.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

namespace boss_hud_test {

std::array<stSpriteFrame, 8> g_Frames{};
const char16_t* const g_Images[] = {u"sheet.png"};
// A sheet of 8 blank frames that the HUD's sprite sets point at.
const stSpriteSheetDef g_Sheet{"test", g_Frames, g_Images};

// A font that records what it is asked to draw.
class cRecordingFont : public Dorvik::CFontSprite2D {
public:
    struct stText {
        std::u16string text;
        int x, y;
        uint16_t priority;
        uint32_t colour;
    };
    // Records the text, position, priority and ARGB colour of each draw, so tests can compare
    // them.
    void DrawText(const char16_t* text, int x, int y, uint16_t priority, stColor colour) override {
        m_Drawn.push_back({text, x, y, priority, colour.m_Argb});
    }
    std::vector<stText> m_Drawn;
};

// Adds nothing; it gives the fixture a cBossBase whose DrawBossBar and DrawAura can be called
// directly.
class cHudBoss : public cBossBase {};

struct stSprite {
    int set, frame;
    float x, y;
    int priority;
    float scaleX;
    uint32_t colour;
    // Bar lengths are quotients, so they match to a float's precision.
    bool operator==(const stSprite& o) const {
        return set == o.set && frame == o.frame && x == o.x && y == o.y && priority == o.priority &&
               colour == o.colour && std::fabs(scaleX - o.scaleX) <= 1e-5f * std::max(1.0f, std::fabs(o.scaleX));
    }
};
// Lets gtest print a mismatched sprite readably, with the colour in hex.
std::ostream& operator<<(std::ostream& o, const stSprite& s) {
    return o << "{set " << s.set << " frame " << s.frame << " at " << s.x << "," << s.y << " prio " << s.priority
             << " scale " << s.scaleX << " colour " << std::hex << s.colour << std::dec << "}";
}

class BossHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpriteSets(SPRITE_SET_COUNT);
        // Stand-in handles the cache does not hold, so giving them back does nothing.
        for (int slot : {int(SPR_BOSS_BAR), int(SPR_DOT_75), int(SPR_DOT_75_B7)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            // Each set gets one frame per entry in g_Frames, so any frame from 0 to 7 can be
            // queued.
            for (size_t f = 0; f < g_Frames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &g_Sheet;
        }
        if (g_Fonts.empty()) g_Fonts.resize(1);
        // Text goes to the recording font, which the test reads back.
        g_Fonts[0] = &m_Font;
        g_Camera.m_X = 0.0f;
        g_Camera.m_Y = 0.0f;
        g_DrawQueue.clear();

        // With these values the HP bar is 60 / 100 * 400 = 240 px, the trailing bar 80 / 100 * 400
        // = 320, and the gauge 30 / 120 * 200 = 50, the gauge being 200 px when full.
        cBossBase& b = m_Boss;
        b.m_BossState = BOSS_FIGHTING;
        b.m_NameId = 1;
        b.m_MaxHp = 100.0f;
        b.m_Hp = 60.0f;
        b.m_TrailHp = 80.0f;
        b.m_Phase = 1;
        b.m_PiyoriThreshold[1] = 120.0f;
        b.m_PiyoriGauge = 30.0f;
        b.m_PiyoriFrames[1] = 400;
        b.m_Stock = 2;
    }
    void TearDown() override {
        // The font lives in the fixture, so the global pointer is cleared before the fixture goes
        // away.
        g_Fonts[0] = nullptr;
        // The frames are dropped before the sets are destroyed.
        for (auto& s : g_SpriteSets) s->m_Frames.clear();
        DestroySpriteSets();
    }

    // The sprites queued by one draw of the HUD.
    std::vector<stSprite> Hud() {
        g_DrawQueue.clear();
        m_Font.m_Drawn.clear();
        m_Boss.DrawBossBar();
        return Queued();
    }
    // Maps each request's set pointer back to its sprite-set index, giving -1 when it is in no
    // set.
    static std::vector<stSprite> Queued() {
        std::vector<stSprite> out;
        for (const stDrawRequest& r : g_DrawQueue) {
            int set = -1;
            for (size_t i = 0; i < g_SpriteSets.size(); ++i)
                if (g_SpriteSets[i].get() == r.m_Set) set = static_cast<int>(i);
            out.push_back({set, r.m_Frame, r.m_X, r.m_Y, r.m_Priority, r.m_ScaleX, r.m_Color});
        }
        return out;
    }
    static std::vector<stSprite> Frames(const std::vector<stSprite>& all, int frame) {
        std::vector<stSprite> out;
        for (const stSprite& s : all)
            if (s.frame == frame) out.push_back(s);
        return out;
    }

    cRecordingFont m_Font;
    cHudBoss m_Boss;
};

constexpr int BAR = SPR_BOSS_BAR;
constexpr uint32_t GREY = 0xff404040u;

// A table's phase HP too large for the level's scaling (3e38 at level 2) still gives a full
// bar that a hit does not empty: the HP is held at the largest float.
TEST_F(BossHudTest, AHugeTableHpGivesAFullFiniteBar) {
    cBossBase& b = m_Boss;
    ParseBossTable("3e38\n", {b.m_PhaseHp, {}});
    // The slot, level and offset globals are saved here and restored at the end, since the other
    // tests rely on them.
    const int slot = g_SaveData.m_Slot, level = g_SaveData.m_SlotValues[0][21], offset = g_LevelOffset;
    g_SaveData.m_Slot = 0;
    g_SaveData.m_SlotValues[0][21] = 2;
    g_LevelOffset = 0;
    // Scales phase 0's table HP by level 2; the result becomes both the HP and the maximum.
    b.SetupPhaseHp(0);
    EXPECT_TRUE(std::isfinite(b.m_Hp));
    EXPECT_EQ(b.m_MaxHp, b.m_Hp);
    b.TakeHit(1.0f, 0.0f);
    const auto bars = Frames(Hud(), 1);
    // Two frame-1 bars: the trailing one and the current one.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].scaleX, 400.0f);  // the trailing bar
    EXPECT_EQ(bars[1].scaleX, 400.0f);
    g_SaveData.m_Slot = slot;
    g_SaveData.m_SlotValues[0][21] = level;
    g_LevelOffset = offset;
}

TEST_F(BossHudTest, FightingBossShowsNameBarsGaugeAndStock) {
    // Frame 0 is the frame, frame 1 the bars (320 trailing, 240 current), frame 4 the gauge, and
    // frame 6 one stock icon per stock, 18 px apart.
    const std::vector<stSprite> want = {
        {BAR, 0, 375, 34, 39762, 1.0f, GREY},
        {BAR, 1, 440, 47, 39764, 320.0f, 0xc8a85e5eu},  // the trailing bar
        {BAR, 1, 440, 47, 39762, 240.0f, GREY},
        {BAR, 4, 536, 64, 39762, 50.0f, GREY},  // gauge 30 of 120
        {BAR, 6, 433, 60, 39762, 1.0f, GREY},
        {BAR, 6, 451, 60, 39762, 1.0f, GREY},
    };
    // Compared in order, so the order of drawing is checked too.
    EXPECT_EQ(Hud(), want);
    for (const stDrawRequest& r : g_DrawQueue) {
        EXPECT_EQ(r.m_Centred, 0);
        EXPECT_EQ(r.m_Angle, 0);
        EXPECT_EQ(r.m_ScaleY, 1.0f);
    }
    // The name is drawn twice: first dark and 2 px lower, then white.
    ASSERT_EQ(m_Font.m_Drawn.size(), 2u);
    const std::u16string name = u"はらはら突撃ガール「アクア」";
    EXPECT_EQ(m_Font.m_Drawn[0].text, name);
    EXPECT_EQ(m_Font.m_Drawn[0].x, 508);
    EXPECT_EQ(m_Font.m_Drawn[0].y, 9);
    EXPECT_EQ(m_Font.m_Drawn[0].priority, 33271);
    EXPECT_EQ(m_Font.m_Drawn[0].colour, 0xff1e1e1eu);
    EXPECT_EQ(m_Font.m_Drawn[1].text, name);
    EXPECT_EQ(m_Font.m_Drawn[1].y, 7);
    EXPECT_EQ(m_Font.m_Drawn[1].priority, 33267);
    EXPECT_EQ(m_Font.m_Drawn[1].colour, 0xffffffffu);
}

TEST_F(BossHudTest, NamesByIdAndNoneForOtherIds) {
    const struct {
        int id;
        const char16_t* text;
        int x;
    } cases[] = {
        {0, u"はれのちくらげ「マリン」", 520},
        {2, u"騎士ラムダとぴもれたの守護者アクア＆マリン", 535},
        {3, u"眠れる月の湖の姫「ヴィアシーラ」", 485},
        {10, u"海底の重戦車「じぇりーぬちゃん」", 485},
        {4, nullptr, 0},
        {11, nullptr, 0},
        {-1, nullptr, 0},
    };
    // Ids 0, 2, 3 and 10 have names, each with its own x; 4, 11 and -1 draw no text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        m_Boss.m_NameId = c.id;
        const std::vector<stSprite> sprites = Hud();
        EXPECT_EQ(Frames(sprites, 0).size(), 1u);  // the bars show with or without a name
        if (!c.text) {
            EXPECT_TRUE(m_Font.m_Drawn.empty());
            continue;
        }
        ASSERT_EQ(m_Font.m_Drawn.size(), 2u);
        for (const auto& t : m_Font.m_Drawn) {
            EXPECT_EQ(t.text, c.text);
            EXPECT_EQ(t.x, c.x);
        }
    }
}

TEST_F(BossHudTest, HpBarStyleByShareOfMaximum) {
    const struct {
        float hp, maxHp;
        int frame;
    } cases[] = {
        {100, 100, 1}, {50.5f, 100, 1}, {50, 100, 2},  // exactly half
        {21, 100, 2},  {20, 100, 3},    {0, 100, 3},   // exactly a fifth
        {300, 600, 2}, {120, 600, 3},   {121, 600, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHp);
        m_Boss.m_Hp = c.hp;
        m_Boss.m_MaxHp = c.maxHp;
        // With the trailing bar full, the priority 39762 filter below skips it, since it is drawn
        // at 39764.
        m_Boss.m_TrailHp = c.maxHp;
        const std::vector<stSprite> sprites = Hud();
        std::vector<stSprite> hpBar;
        for (const stSprite& s : sprites)
            if (s.priority == 39762 && s.frame >= 1 && s.frame <= 3) hpBar.push_back(s);
        ASSERT_EQ(hpBar.size(), 1u);
        EXPECT_EQ(hpBar[0].frame, c.frame);
        // The width is the HP's share of 400. For example, 300 of 600 gives 200.
        EXPECT_FLOAT_EQ(hpBar[0].scaleX, c.hp / c.maxHp * 400.0f);
    }
}

TEST_F(BossHudTest, StunGaugeAndStockIcons) {
    // While stunned the gauge shows the stun's frames left, of the phase's length.
    m_Boss.m_PiyoriTimer = 100;
    std::vector<stSprite> sprites = Hud();
    EXPECT_TRUE(Frames(sprites, 4).empty());
    ASSERT_EQ(Frames(sprites, 5).size(), 1u);
    EXPECT_EQ(Frames(sprites, 5)[0], (stSprite{BAR, 5, 536, 64, 39762, 50.0f, GREY}));

    m_Boss.m_PiyoriTimer = 0;
    for (int stock : {0, 1, 3}) {
        m_Boss.m_Stock = stock;
        const std::vector<stSprite> icons = Frames(Hud(), 6);
        ASSERT_EQ(icons.size(), static_cast<size_t>(stock));
        // Icons start at x 433 and step 18 px to the right: 433, 451, 469.
        for (int i = 0; i < stock; ++i) EXPECT_EQ(icons[i].x, 433.0f + 18.0f * i);
    }
}

// A table may set a phase's threshold or length to 0; the gauge then draws empty rather than
// with an infinite or NaN width.
TEST_F(BossHudTest, ZeroThresholdOrLengthDrawsAnEmptyGauge) {
    // The threshold alone at 0 is enough to empty the gauge.
    m_Boss.m_PiyoriThreshold[1] = 0.0f;
    EXPECT_EQ(Frames(Hud(), 4)[0].scaleX, 0.0f);
    m_Boss.m_PiyoriGauge = 0.0f;
    EXPECT_EQ(Frames(Hud(), 4)[0].scaleX, 0.0f);
    // With the stun length at 0, a running stun timer of 5 also draws empty.
    m_Boss.m_PiyoriFrames[1] = 0;
    m_Boss.m_PiyoriTimer = 5;
    EXPECT_EQ(Frames(Hud(), 5)[0].scaleX, 0.0f);
}

TEST_F(BossHudTest, NoHudOutsideTheFight) {
    // Every state other than BOSS_FIGHTING queues no sprite and draws no text.
    for (int state : {BOSS_WAITING, BOSS_TALK, BOSS_AFTER_TALK, BOSS_DEFEATED}) {
        SCOPED_TRACE(state);
        m_Boss.m_BossState = state;
        EXPECT_TRUE(Hud().empty());
        EXPECT_TRUE(m_Font.m_Drawn.empty());
    }
}

TEST_F(BossHudTest, AuraTurnsHoldsItsAlphaThenFadesOverTheLastThirtyFrames) {
    m_Boss.m_PrevX = 900.0f;
    m_Boss.m_PrevY = 700.0f;
    g_Camera.m_X = 300.0f;
    g_Camera.m_Y = 200.0f;
    // Before SetAura nothing is queued.
    EXPECT_TRUE((g_DrawQueue.clear(), m_Boss.DrawAura(), g_DrawQueue.empty()));  // none set yet

    // The aura runs for 90 draws with frame 3, a starting angle of 65000, alpha 150 and scale 1.5,
    // as the checks below bear out.
    m_Boss.SetAura(90, 3, 65000, 150, 1.5f);
    for (int k = 1; k <= 92; ++k) {
        SCOPED_TRACE(k);
        g_DrawQueue.clear();
        m_Boss.DrawAura();
        // Alpha holds at 150 through draw 59, then drops 5 a draw. For example, draw 60 gives 145
        // and draw 89 gives 150 - 5 * 30 = 0.
        const int alpha = k < 60 ? 150 : (k < 90 ? std::max(0, 150 - 5 * (k - 59)) : 0);
        EXPECT_EQ(m_Boss.m_Aura.m_Alpha, alpha);
        EXPECT_EQ(m_Boss.m_Aura.m_Frames, std::max(0, 90 - k));
        const std::vector<stSprite> sprites = Queued();
        if (alpha == 0) {
            // Alpha 0 queues nothing.
            EXPECT_TRUE(sprites.empty());
            continue;
        }
        const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | 0x404040u;
        // Drawn at the boss's previous position minus the camera: 900 - 300 = 600 and 700 - 200 =
        // 500.
        const std::vector<stSprite> want = {{SPR_DOT_75, 3, 600, 500, 38767, 1.5f, colour},
                                            {SPR_DOT_75_B7, 3, 600, 500, 38767, 1.5f, colour}};
        EXPECT_EQ(sprites, want);
        for (const stDrawRequest& r : g_DrawQueue) {
            // The angle turns 500 per draw and wraps at 16 bits. For example, draw 2 gives 66000 &
            // 0xFFFF = 464.
            EXPECT_EQ(r.m_Angle, (65000 + 500 * k) & 0xFFFF);
            EXPECT_EQ(r.m_Centred, 1);
            EXPECT_EQ(r.m_ScaleY, 1.5f);
        }
    }
}

}  // namespace boss_hud_test
