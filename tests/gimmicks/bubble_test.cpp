// The tutorial and hint signs: the reach (her hit radius + 20 opens, a pixel more closes), the
// fade and its timer, the bubble kept on screen, the options screen's dimming, the hint's
// unlock by the shop's item of the world, and the text tables.
#include <string>

#include "DoorFixture.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/Bubbles.h"
#include "gimmicks/events/BubbleTexts.h"

namespace {

using doortest::DoorTest;

class BubbleTest : public DoorTest {
protected:
    void SetUp() override {
        DoorTest::SetUp();
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        for (int& n : g_SaveData.m_ShopBought[0]) n = 0;
    }
    // One play frame of the sign as the stage counts it: the hit pass, then its counter.
    static void Tick(Tutorialobj& s) {
        s.Hit();
        ++s.m_Timer;
    }
    float Reach() { return static_cast<float>(m_Sandbox.Heroine().m_HitRadius) + 20.0f; }
    Tutorialobj& Sign(int text = 2, float x = 700.0f, float y = 500.0f) {
        Tutorialobj* s = Spawn<Tutorialobj>(19, x, y, text);
        EXPECT_NE(s, nullptr);
        return *s;
    }
};

TEST_F(BubbleTest, OpensAtHerHitRadiusPlusTwentyAndClosesOnePixelFurther) {
    Tutorialobj& s = Sign();
    EXPECT_EQ(s.m_Kind, 206);  // the arrow sign's kind, kept
    PlaceHero(700.0f + Reach() + 1.0f, 500.0f);
    Tick(s);
    EXPECT_EQ(s.m_Open, 0);
    PlaceHero(700.0f + Reach(), 500.0f);
    Tick(s);
    EXPECT_EQ(s.m_Open, 1);
    EXPECT_EQ(gimmickkit::CountEffects(38), 1);
    EXPECT_GT(g_SeCooldown[SE_ID_UI_CONFIRM_MAJOR], 0);
    PlaceHero(700.0f, 500.0f + Reach() + 1.0f);
    Tick(s);
    EXPECT_EQ(s.m_Open, 0);
}

TEST_F(BubbleTest, FadesInFromItsSecondFrameAndOutByThirtyReopeningKeepsTheTimerAboveSixty) {
    Tutorialobj& s = Sign();
    PlaceHero(700.0f, 500.0f);
    Tick(s);
    EXPECT_EQ(s.m_BubbleAlpha, 0);
    Tick(s);
    EXPECT_EQ(s.m_BubbleAlpha, 20);
    for (int i = 0; i < 60; ++i) Tick(s);
    EXPECT_EQ(s.m_BubbleAlpha, 255);
    EXPECT_EQ(s.m_Timer, 51);  // held at 50 by the sign, then counted by the stage
    PlaceHero(900.0f, 500.0f);
    Tick(s);
    Tick(s);
    EXPECT_EQ(s.m_BubbleAlpha, 195);
    const int timer = s.m_Timer;
    EXPECT_GT(timer, 50);
    PlaceHero(700.0f, 500.0f);
    Tick(s);
    EXPECT_EQ(s.m_BubbleAlpha, 215);  // continues at once: the timer was not restarted
    PlaceHero(900.0f, 500.0f);
    for (int i = 0; i < 6; ++i) Tick(s);
    EXPECT_LE(s.m_BubbleAlpha, 60);
    EXPECT_EQ(s.m_Timer, 1);
    PlaceHero(700.0f, 500.0f);
    s.m_Timer = 0;
    const int before = s.m_BubbleAlpha;
    Tick(s);
    EXPECT_EQ(s.m_BubbleAlpha, before);  // a fresh opening waits a frame again
}

TEST_F(BubbleTest, TheBubbleStaysRightOfScreenX250AndBelowTheTopAndDimsBehindTheOptions) {
    struct Case {
        float x, y, left, top;
    };
    const Case cases[] = {{700, 500, 448, 97}, {100, 500, 250, 97}, {502, 403, 250, 0}, {700, 200, 448, 0}};
    for (const Case& c : cases) {
        Tutorialobj& s = Sign(2, c.x, c.y);
        s.m_BubbleAlpha = 200;
        g_DrawQueue.clear();
        s.Draw();
        EXPECT_EQ(s.m_BubbleX, c.left) << c.x << "," << c.y;
        EXPECT_EQ(s.m_BubbleY, c.top) << c.x << "," << c.y;
        EXPECT_EQ(s.m_BubbleWidth, 504.0f);
        s.m_Dead = 1;
    }
    Tutorialobj& s = Sign();
    s.m_BubbleAlpha = 255;
    g_StageScene.m_State = STAGE_OPTIONS;
    s.Draw();
    EXPECT_EQ(s.m_BubbleAlpha, 60);
    g_StageScene.m_State = STAGE_PLAY;
}

TEST_F(BubbleTest, TheBubbleIsThreeSlices504Wide) {
    Tutorialobj& s = Sign();
    s.m_BubbleAlpha = 100;
    g_DrawQueue.clear();
    s.Draw();
    std::vector<stDrawRect> slices;
    for (const stDrawRequest& r : g_DrawQueue)
        if (r.m_Set == SpriteSetAt(SPR_MAIN_SET)) slices.push_back(r.m_Destination);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].x, 448.0f);
    EXPECT_EQ(slices[1].x, 649.0f);
    EXPECT_EQ(slices[1].w, 98.0f);
    EXPECT_EQ(slices[2].x + slices[2].w - slices[0].x, 504.0f);
    EXPECT_EQ(slices[0].h, 306.0f);
}

TEST_F(BubbleTest, AHintSignShowsNothingUnlessTheWorldsHintWasBought) {
    struct Case {
        int world;
        bool bought;
        bool shows;
    };
    // The hint of world w is the shop's item 67 + w, sold for worlds 2-6.
    const Case cases[] = {{2, false, false}, {2, true, true}, {6, true, true}, {1, true, false}, {7, true, false}};
    for (const Case& c : cases) {
        g_WorldNo = c.world;
        g_StageNo = 2;
        for (int& n : g_SaveData.m_ShopBought[0]) n = 0;
        if (c.bought && c.world + 67 < 100) g_SaveData.m_ShopBought[0][67 + c.world] = 1;
        // A world-1 purchase under the ids 19-24 counts for nothing.
        g_SaveData.m_ShopBought[0][18 + c.world] = 1;
        g_CharacterManager.ResetEffects();
        SecretMoonHintobj* h = Spawn<SecretMoonHintobj>(215, 700.0f, 500.0f, 1);
        ASSERT_NE(h, nullptr);
        PlaceHero(700.0f, 500.0f);
        for (int i = 0; i < 5; ++i) Tick(*h);
        EXPECT_EQ(h->m_Open, c.shows) << c.world << c.bought;
        EXPECT_EQ(gimmickkit::CountEffects(38), c.shows ? 1 : 0);
        g_DrawQueue.clear();
        h->Draw();
        // Sign and icon when unlocked; the bubble is queued only once it has some alpha.
        EXPECT_EQ(g_DrawQueue.size() >= 2, c.shows) << c.world << c.bought;
        h->m_Dead = 1;
    }
}

TEST(BubbleTexts, TwentyTwoTutorialTextsAnd139HintsByWorldStageAndFragment) {
    using namespace bubbletexts;
    for (int id = 0; id < 22; ++id) EXPECT_NE(TutorialText(id), nullptr) << id;
    EXPECT_EQ(TutorialText(22), nullptr);
    EXPECT_EQ(TutorialText(-1), nullptr);
    EXPECT_EQ(std::u16string(TutorialText(2)),
              u"魔法は２つまで持てます。\n\nチェンジキーで使う魔法を\n切り替えられますよ！\n\n楽しく使ってみてくださいね！");
    const int stages[7] = {0, 6, 7, 6, 10, 9, 8};
    int count = 0;
    for (int w = 0; w <= 7; ++w)
        for (int s = 0; s <= 11; ++s)
            for (int k = 0; k <= 3; ++k) {
                const bool expected = w >= 1 && w <= 6 && s >= 1 && s <= stages[w] && (k < 3 || (w == 6 && s == 3));
                EXPECT_EQ(HintText(w, s, k) != nullptr, expected) << w << "-" << s << " " << k;
                count += HintText(w, s, k) != nullptr;
            }
    EXPECT_EQ(count, 139);
    EXPECT_EQ(std::u16string(HintText(1, 1, 2)), u"");
    EXPECT_EQ(std::u16string(HintText(1, 1, 1)), u"やっぱり気になる？\nゴールの奥！\nごーごー！だよ！");
    EXPECT_EQ(std::u16string(HintText(6, 2, 0)), u"したに！");
    EXPECT_EQ(std::u16string(HintText(6, 2, 2)), u"じょーずに！");
}

}  // namespace
