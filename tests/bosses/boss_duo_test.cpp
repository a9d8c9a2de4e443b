// The world-3 duo on the real stage scene: the controller's opening, its hubs and their
// commands to every partner, the phase breaks once both partners are down, the changes that
// revive them, easy mode, the HUD bar, the clear's no-damage record; Marin's commands, her
// parasol, her free choices and her down rule; and a seeded fight traced twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bosses/Boss1WorldKit.h"
#include "bosses/Boss3World.h"
#include "bosses/World3BossMarin.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontSprite.h"
#include "framework/font/FontTable.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"

namespace boss_duo_test {

constexpr int TYPE_WATER = 12;
constexpr int TYPE_HEART = 17;  // what a dropped heart reports as its kind
constexpr float kFloorTop = 1200.0f;

struct stArena {
    bool controller = true;
    bool secondMarin = false;
};

// The duo's arena: one view wide, the floor's top at y 1200 with the water under it; the
// controller hangs in the view, Marin stands left of the middle and Aqua right of it.
std::string Arena(const stArena& a = {}) {
    std::string rows;
    for (int r = 0; r < 33; ++r) {
        std::string row(32, r >= 30 ? '#' : '.');
        if (r == 28) {
            row[10] = 'M';
            row[24] = 'Q';
            if (a.secondMarin) row[14] = 'M';
        }
        if (r == 29) row[4] = '@';
        if (r == 20 && a.controller) row[16] = 'C';
        rows += row + "\n";
    }
    return "name=arena\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\nlegend C object 255\n"
           "legend M object 274\nlegend Q object 275\ngrid\n" +
           rows + "\nobject 0 31 12 p9=3 p10=32\n";
}

std::vector<cEnemyObjectBase*> OfKind(int kind) {
    std::vector<cEnemyObjectBase*> out;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind && !o->m_Dead) out.push_back(o.get());
    return out;
}

int LiveShots() {
    int n = 0;
    for (const auto& b : g_CharacterManager.m_EnemyBullets) n += b->m_Active && b->m_State != 0;
    return n;
}

int LiveCoins() {
    int n = 0;
    for (const auto& c : g_CharacterManager.m_Coins) n += c->m_Active != 0;
    return n;
}

BossAction Hub(int phase) { return cBossBase::PatternSlot(phase + 1, 1); }

class DuoTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override { Load({}); }
    // The sandbox's load keeps the boss slot: the next test's arena must not find this one.
    void TearDown() override {
        g_Boss.reset();
        g_GravitySign = 1;
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetEffects();
    }

    void Load(const stArena& arena) {
        g_Boss.reset();  // a layout without the controller must not keep the last one
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 3;
        g_StageNo = 6;
        g_HitStopFrames = g_FreezeFrames = g_SlowFrames = 0;
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.ResetEffects();
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        g_Camera.m_ShakeFrames = 0;
        g_Camera.m_ShakeAngle = 0;
        m_Sandbox.Heroine().ResetState();
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(Arena(arena), &error)) << error;
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_StateFrames = 5;
        if (arena.controller) {
            ASSERT_NE(dynamic_cast<Boss_3World*>(g_Boss.get()), nullptr);
        }
    }

    static Boss_3World& Boss() { return static_cast<Boss_3World&>(*g_Boss); }
    static World3Boss_Marin& Marin(size_t i = 0) {
        return static_cast<World3Boss_Marin&>(*OfKind(duo::KIND_MARIN).at(i));
    }
    static cEnemyObjectBase& Aqua() { return *OfKind(duo::KIND_AQUA).at(0); }

    void Frame() {
        auto& p = m_Sandbox.Heroine();
        p.m_Hp = p.m_MaxHp = 100000;  // what she is dealt is not the point here
        m_Sandbox.Frame();
    }
    // Frames until `done`, at most `limit`; the number run, or -1.
    int FramesUntil(int limit, const std::function<bool()>& done) {
        for (int f = 1; f <= limit; ++f) {
            Frame();
            if (done()) return f;
        }
        return -1;
    }
    // The opening, its talk and the frames the stage holds after it, up to the hub's first
    // frame (its timer reads 2: the fight's start read 1).
    void ToFight() {
        ASSERT_GT(FramesUntil(200, [] { return Boss().m_BossState == BOSS_FIGHTING; }), 60);
        ASSERT_GT(FramesUntil(20, [] { return Boss().m_Timer == 2; }), 0);
    }

    // The controller waiting in the hub of `phase` at `timer`, the partners alive.
    static void InHub(int phase, int timer = 2, float partnerHp = 10.0f) {
        Boss_3World& b = Boss();
        b.m_BossState = BOSS_FIGHTING;
        b.m_Phase = phase;
        b.m_Stock = 3 - phase;
        b.m_Action = Hub(phase);
        b.m_State = 0;
        b.m_Timer = timer;
        b.m_Hp = b.m_MaxHp = 400.0f;
        for (int kind : {duo::KIND_MARIN, duo::KIND_AQUA})
            for (cEnemyObjectBase* o : OfKind(kind)) o->m_Hp = o->m_MaxHp = partnerHp;
    }
    static void AllPartnersDown() {
        for (int kind : {duo::KIND_MARIN, duo::KIND_AQUA})
            for (cEnemyObjectBase* o : OfKind(kind)) o->m_Hp = 0.0f;
    }
};

// ---- the opening and the hubs ----

TEST_F(DuoTest, TheOpeningLoadsTheBarsAndTheFirstCommandComesAfter150Frames) {
    Frame();
    const float standing = m_Sandbox.Heroine().m_Y;
    ToFight();
    Boss_3World& b = Boss();
    // Without a table the constructor's rows stand: each partner 200, the controller twice that.
    EXPECT_FLOAT_EQ(Marin().m_Hp, 200.0f);
    EXPECT_FLOAT_EQ(Aqua().m_MaxHp, 200.0f);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 400.0f);
    EXPECT_FLOAT_EQ(b.m_Hp, 400.0f);
    EXPECT_EQ(b.m_Stock, 3);
    EXPECT_EQ(b.m_Invulnerable, 1);
    EXPECT_EQ(g_Camera.m_Locked, 0);
    EXPECT_EQ(b.m_Action, Hub(0));
    // She was held and walked right, but not lowered through the floor she stood on.
    EXPECT_LE(m_Sandbox.Heroine().m_Y, standing + 0.5f);

    int left = -1, sent = -1, state = 0;
    for (int f = 1; f <= 200 && sent < 0; ++f) {
        Frame();
        if (left < 0 && b.m_State != 0) left = f, state = b.m_State;
        if (left > 0 && b.m_Timer == 1) sent = f;
    }
    // The fight's 150th frame leaves the wait, its 151st sends the command.
    EXPECT_EQ(left, 148);
    ASSERT_EQ(sent, 149);
    ASSERT_GE(state, 1);
    ASSERT_LE(state, 4);
    // Phase 0's states send commands 1-4 in order, to both partners.
    EXPECT_EQ(Aqua().m_Mode, state);
    EXPECT_EQ(Marin().m_Mode, state);
}

TEST_F(DuoTest, CommandStatesLastTheirLengthAndPhaseTwoAlternatesFreePlayWithTheCombo) {
    struct Case {
        int phase, state, length, command;
    };
    const Case cases[] = {{0, 1, 360, 1}, {0, 2, 360, 2}, {0, 3, 330, 3}, {0, 4, 330, 4},
                          {1, 1, 360, 5}, {1, 2, 360, 6}, {1, 3, 330, 7}, {1, 4, 330, 4}, {2, 1, 360, 8}};
    ToFight();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " state " << c.state);
        InHub(c.phase, 0, 100000.0f);
        Boss().m_State = c.state;
        Frame();
        EXPECT_EQ(Marin().m_Mode, c.command);
        EXPECT_EQ(Aqua().m_Mode, c.command == 5 ? 3 : c.command);  // her 5 is her jump stomp, 3
        const int back = FramesUntil(400, [] { return Boss().m_State == 0; });
        EXPECT_EQ(back + 1, c.length);
    }
    // Phase 2's wait frees both partners on its first frame and always goes on to the combo.
    InHub(2, 0, 100000.0f);
    Marin().m_Mode = Aqua().m_Mode = 8;
    Frame();
    EXPECT_EQ(Marin().m_Mode, 0);
    EXPECT_EQ(Aqua().m_Mode, 0);
    EXPECT_EQ(FramesUntil(200, [] { return Boss().m_State != 0; }), 149);
    EXPECT_EQ(Boss().m_State, 1);
}

// What Aqua's bounce off the heroine's parasol does to the hub: its timer stands at 50.
TEST_F(DuoTest, AParasolBounceRestartsTheHubCountAtFifty) {
    ToFight();
    // In the wait: the next command 100 frames later.
    InHub(0, 120, 100000.0f);
    Frame();
    Boss().m_Timer = 50;
    EXPECT_EQ(FramesUntil(200, [] { return Boss().m_State != 0; }), 100);

    // In a command state: the command is not sent again, the state lasts until 360 from 50.
    InHub(0, 0, 100000.0f);
    Boss().m_State = 1;
    Frame();
    for (int i = 0; i < 200; ++i) Frame();
    Boss().m_Timer = 50;
    Marin().m_Mode = Aqua().m_Mode = 99;  // a value nothing but a new command changes
    EXPECT_EQ(FramesUntil(400, [] { return Boss().m_State == 0; }), 310);
    EXPECT_EQ(Marin().m_Mode, 99);
    EXPECT_EQ(Aqua().m_Mode, 99);
}

// ---- the breaks ----

TEST_F(DuoTest, OnePartnerDownBreaksNothingAndTheBarStaysFull) {
    ToFight();
    InHub(0, 2, 50.0f);
    Marin().TakeDamage(100.0f);
    ASSERT_EQ(Marin().m_Hp, 0.0f);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(Boss().m_Phase, 0);
    EXPECT_EQ(Boss().m_Hp, Boss().m_MaxHp);
    EXPECT_EQ(Boss().m_Stock, 3);
    EXPECT_EQ(Marin().m_Hp, 0.0f);  // and she stays down

    for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
    Aqua().m_Hp = 0.0f;
    Frame();
    EXPECT_EQ(Boss().m_Phase, 1);
    EXPECT_EQ(Boss().m_Stock, 2);
    EXPECT_EQ(Boss().m_Action, static_cast<BossAction>(&Boss_3World::PhaseChange1));
    EXPECT_EQ(LiveCoins(), 0);  // the controller's break scatters no coins
}

TEST_F(DuoTest, EveryPartnerObeysAndAnyDownMarinCountsAsMarinDown) {
    Load({true, true});
    ASSERT_EQ(OfKind(duo::KIND_MARIN).size(), 2u);
    ToFight();
    InHub(0, 0, 100000.0f);
    Boss().m_State = 3;
    Frame();
    EXPECT_EQ(Marin(0).m_Mode, 3);
    EXPECT_EQ(Marin(1).m_Mode, 3);
    EXPECT_EQ(Aqua().m_Mode, 3);

    struct Case {
        bool firstMarin, secondMarin, aqua, breaks;
    };
    const Case cases[] = {{true, false, true, true},
                          {false, true, true, true},
                          {true, true, false, false},
                          {false, false, true, false},
                          {true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstMarin << c.secondMarin << c.aqua);
        InHub(0);
        if (c.firstMarin) Marin(0).m_Hp = 0.0f;
        if (c.secondMarin) Marin(1).m_Hp = 0.0f;
        if (c.aqua) Aqua().m_Hp = 0.0f;
        Frame();
        EXPECT_EQ(Boss().m_Phase, c.breaks ? 1 : 0);
    }
}

TEST_F(DuoTest, APhaseChangeRefillsTheBarRaisesTheWaterAndRevivesThePartners) {
    ToFight();
    InHub(0);
    const float waterY = OfKind(TYPE_WATER).at(0)->m_Y;
    AllPartnersDown();
    Frame();
    Boss_3World& b = Boss();
    ASSERT_EQ(b.m_Phase, 1);
    EXPECT_FLOAT_EQ(b.m_Hp, 1.0f);

    Frame();  // the change's first frame: the level-scaled HP of the phase (level 1: 0.71 x 250)
    EXPECT_FLOAT_EQ(b.m_Hp, 177.5f);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 500.0f);
    for (int t = 2; t < 60; ++t) Frame();
    EXPECT_FLOAT_EQ(b.m_Hp, 177.5f);
    Frame();  // 60: the refill starts
    EXPECT_FLOAT_EQ(b.m_Hp, 179.0f);
    EXPECT_FLOAT_EQ(b.m_TrailHp, 179.0f);
    // The partners stay down through the change: nothing breaks again.
    for (int t = 61; t <= 150; ++t) Frame();
    EXPECT_EQ(b.m_Phase, 1);
    EXPECT_EQ(Marin().m_Hp, 0.0f);
    EXPECT_FLOAT_EQ(OfKind(TYPE_WATER).at(0)->m_Y, waterY - 131.0f);  // 1 px a frame from 20 to 150

    Marin().m_MapFloat[4] = 1.0f;
    Frame();  // 151: revived
    for (cEnemyObjectBase* p : {static_cast<cEnemyObjectBase*>(&Marin()), &Aqua()}) {
        EXPECT_FLOAT_EQ(p->m_Hp, 250.0f);
        EXPECT_FLOAT_EQ(p->m_MaxHp, 250.0f);
        EXPECT_EQ(p->m_Mode, duo::COMMAND_DOWN);
        EXPECT_EQ(p->m_MapFloat[4], 0.0f);  // one more heart for the phase
    }
    EXPECT_EQ(b.m_Action, Hub(1));
    // The hub's timer still stands past 150: the first command two frames after the revival.
    Frame();
    EXPECT_NE(b.m_State, 0);
    Frame();
    const int commands[] = {5, 6, 7, 4};
    EXPECT_EQ(Marin().m_Mode, commands[b.m_State - 1]);
}

TEST_F(DuoTest, EasyModeLightensOnlyTheFirstRows) {
    for (int enjoy : {0, 1}) {
        SCOPED_TRACE(enjoy);
        Load({});
        g_EnjoyMode = enjoy;
        ToFight();
        const float first = enjoy ? 160.0f : 200.0f;
        EXPECT_FLOAT_EQ(Marin().m_Hp, first);
        EXPECT_FLOAT_EQ(Aqua().m_MaxHp, first);
        EXPECT_FLOAT_EQ(Boss().m_MaxHp, enjoy ? 320.0f : 400.0f);
        EXPECT_FLOAT_EQ(Boss().m_TrailHp, enjoy ? 320.0f : 400.0f);
        for (int phase : {0, 1}) {
            InHub(phase);
            AllPartnersDown();
            ASSERT_GT(FramesUntil(200, [phase] { return Boss().m_Action == Hub(phase + 1); }), 150);
            const float row = phase == 0 ? 250.0f : 300.0f;
            EXPECT_FLOAT_EQ(Marin().m_Hp, row);
            EXPECT_FLOAT_EQ(Aqua().m_Hp, row);
            EXPECT_FLOAT_EQ(Boss().m_MaxHp, 2.0f * row);
        }
    }
}

TEST_F(DuoTest, TheDefeatHandsOverToTheClosingTalkAndTheClear) {
    ToFight();
    InHub(2);
    AllPartnersDown();
    Frame();
    Boss_3World& b = Boss();
    ASSERT_EQ(b.m_Phase, 3);
    EXPECT_EQ(b.m_Stock, 0);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_3World::PhaseChange3));
    // The closing talk, then the clear after it, and back to the hub 60 frames on.
    ASSERT_GT(FramesUntil(400, [] { return g_StageScene.m_State == STAGE_TALK; }), 160);
    EXPECT_EQ(b.m_BossState, BOSS_AFTER_TALK);
    ASSERT_GT(FramesUntil(200, [] { return g_StageScene.m_State == STAGE_TO_HUB; }), 59);
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_3World::OnCleared));
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD3_CLEAR], 1);
}

TEST_F(DuoTest, TheNoDamageAchievementComesOnlyWhileItIsLocked) {
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        g_AchievementFlags[ACH_WORLD3_BOSS_NO_DAMAGE] = before;
        g_AchievementFlags[ACH_WORLD3_CLEAR] = 1;
        g_StageScene.m_Notice = stStageNotice{};
        g_BossNoDamage = 1;
        Boss().RecordClear(ACH_WORLD3_CLEAR, ACH_WORLD3_BOSS_NO_DAMAGE, true);
        EXPECT_EQ(g_AchievementFlags[ACH_WORLD3_BOSS_NO_DAMAGE], 1);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active != 0, !before);
    }
}

// ---- the HUD ----

class cRecordingFont : public Dorvik::CFontSprite2D {
public:
    void DrawText(const char16_t* text, int x, int y, uint16_t priority, stColor colour) override {
        m_Drawn.push_back({text, x, y, priority, colour.m_Argb});
    }
    struct stText {
        std::u16string text;
        int x, y;
        uint16_t priority;
        uint32_t colour;
    };
    std::vector<stText> m_Drawn;
};

TEST(DuoHud, TheBarStopsAtItsFrameWhileTheChangesHpStandsAboveItsMaximum) {
    static std::array<stSpriteFrame, 8> frames{};
    static const char16_t* const images[] = {u"sheet.png"};
    static const stSpriteSheetDef sheet{"test", frames, images};
    CreateSpriteSets(SPRITE_SET_COUNT);
    CSpriteSet& bar = *g_SpriteSets[SPR_BOSS_BAR];
    for (size_t f = 0; f < frames.size(); ++f) bar.m_Frames.push_back(cSetImage::Cached(1));
    bar.m_SheetDef = &sheet;
    cRecordingFont font;
    if (g_Fonts.empty()) g_Fonts.resize(1);
    g_Fonts[0] = &font;
    g_SaveData.m_Slot = 0;
    g_SaveData.m_SlotValues[0][21] = 5;  // level 5: the scaled HP of row 1 is 3.75 x 250
    g_LevelOffset = 0;
    g_CharacterManager.m_StageObjects.clear();

    Boss_3World b;
    b.m_BossState = BOSS_FIGHTING;
    b.m_Phase = 1;
    b.m_Stock = 2;
    b.BindAction(&Boss_3World::PhaseChange1);
    b.Update();
    ASSERT_FLOAT_EQ(b.m_Hp, 937.5f);  // left as it comes
    ASSERT_FLOAT_EQ(b.m_MaxHp, 500.0f);
    g_DrawQueue.clear();
    b.Draw();
    float longest = 0.0f;
    for (const stDrawRequest& r : g_DrawQueue) longest = std::max(longest, r.m_ScaleX);
    EXPECT_FLOAT_EQ(longest, 400.0f);
    // Its own name, not a partner's, over the bar; the shadow queued second.
    ASSERT_EQ(font.m_Drawn.size(), 2u);
    EXPECT_EQ(font.m_Drawn[0].text, u"蒼海の双星「アクア＆マリン」");
    EXPECT_EQ(font.m_Drawn[0].y, 4);
    EXPECT_EQ(font.m_Drawn[1].y, 6);
    EXPECT_EQ(font.m_Drawn[1].colour, 0xff202020u);
    // The refill brings the HP down to its maximum.
    for (int t = 2; t <= 60; ++t) b.Update();
    EXPECT_FLOAT_EQ(b.m_Hp, 500.0f);
    // Out of the fight nothing is drawn.
    b.m_BossState = BOSS_DEFEATED;
    g_DrawQueue.clear();
    b.Draw();
    EXPECT_TRUE(g_DrawQueue.empty());
    g_Fonts[0] = nullptr;
    g_SaveData.m_SlotValues[0][21] = 1;
    for (auto& set : g_SpriteSets) set->m_Frames.clear();
    DestroySpriteSets();
}

// ---- Marin ----

class DuoMarinTest : public DuoTest {
protected:
    void SetUp() override { Load({false, false}); }

    // Marin standing on the floor at x with a command from its first frame; her on the left.
    World3Boss_Marin& Commanded(float x, int command) {
        World3Boss_Marin& m = Marin();
        m.SetPosition(x, kFloorTop - m.m_HalfH);
        m.m_Vx = m.m_Vy = 0.0f;
        m.m_Hp = m.m_MaxHp = 100000.0f;
        m.m_Mode = command;
        m.m_State = 0;
        m.m_Timer = 0;
        m.UpdateHitBox();
        // The other partner keeps still.
        Aqua().m_Mode = 99;
        return m;
    }
};

TEST_F(DuoMarinTest, EachCommandSpawnsItsFirstThingOnItsFrame) {
    struct Case {
        int command;
        int frame;  // the frame of the command that spawns first
        int kind;   // the object made, or 0 for a shot
        int shots;  // shots made with it
    };
    const Case cases[] = {
        {2, 9, 0, 1},                           // the lob rain from the view's top
        {3, 30, marinkit::TYPE_AWA_BIG, 0},     // a big bubble
        {4, 50, marinkit::TYPE_NORMAL_KURAGE, 0},
        {5, 152, 0, 1},                         // the spray: its fall restarts the count at 130
        {6, 50, marinkit::TYPE_TOGE_MOVE, 0},
        {7, 30, marinkit::TYPE_AWA_BIG, 0},
        {8, 80, marinkit::TYPE_TOGE_MOVE, 1},   // the duo flight's fall: a spike and a shot at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        Load({false, false});
        m_Sandbox.Heroine().m_X = 200.0f;
        Commanded(640.0f, c.command);
        const size_t objects = g_CharacterManager.m_StageObjects.size();
        int frame = FramesUntil(c.frame + 5, [&] {
            return g_CharacterManager.m_StageObjects.size() != objects || LiveShots() != 0;
        });
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(LiveShots(), c.shots);
        if (c.kind != 0) {
            ASSERT_EQ(g_CharacterManager.m_StageObjects.size(), objects + 1);
            const cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects.back();
            EXPECT_EQ(o.m_Kind, c.kind);
            EXPECT_EQ(o.m_Active, 1);
            if (c.kind == marinkit::TYPE_NORMAL_KURAGE) {
                EXPECT_EQ(o.m_Mode, 1);
            }
            if (c.command != 3 && c.command != 7) {
                EXPECT_NEAR(o.m_Y, g_StageScene.m_View[2] - 40.0f, 1.0f);  // after its own first move
            }
        }
    }
}

TEST_F(DuoMarinTest, FreePlayChoosesByHerHpAndAWallStartsAFlightFromThirty) {
    World3Boss_Marin& m = Commanded(640.0f, 0);
    for (float hp : {51.0f, 50.0f}) {
        std::set<int> chosen;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SeedRandom(seed);
            m.m_Mode = 0;
            m.m_Timer = 120;
            m.m_Hp = hp;
            m.m_MaxHp = 100.0f;
            m.m_HitWall = 0;
            m.Move();
            chosen.insert(m.m_Mode);
            EXPECT_EQ(m.m_Timer, 0);
        }
        if (hp > 50.0f) {
            EXPECT_EQ(chosen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
        } else {
            EXPECT_EQ(chosen, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
        }
    }
    for (int timer : {29, 30}) {
        m.m_Mode = 0;
        m.m_Timer = timer;
        m.m_HitWall = 1;
        m.Move();
        EXPECT_EQ(m.m_Mode, timer >= 30 ? 1 : 0) << timer;
    }
}

TEST_F(DuoMarinTest, HerFlightRisesAwayFromTheArenasMiddleAndItsSpeedStopsPastFour) {
    for (float x : {400.0f, 640.0f, 900.0f}) {
        SCOPED_TRACE(x);
        World3Boss_Marin& m = Commanded(x, 1);
        float fastest = 0.0f;
        for (int f = 0; f < 120; ++f) {
            Frame();
            fastest = std::max(fastest, m.m_Vx);
        }
        // Left of x 640 she rises to the right, from it on to the left.
        EXPECT_EQ(m.m_State, x < 640.0f ? 1 : 2);
        EXPECT_EQ(m.m_X > x, x < 640.0f);
        EXPECT_LT(m.m_Y, kFloorTop - m.m_HalfH - 100.0f);
        EXPECT_GT(fastest, 4.0f);
        EXPECT_LE(fastest, 4.08f + 1e-4f);
        EXPECT_FLOAT_EQ(m.m_Vy, -0.72f * m.m_Vx);
    }
}

TEST_F(DuoMarinTest, SheComesBackFromBelowTheMapAndKeepsOutOfTheBottomBand) {
    World3Boss_Marin& m = Commanded(640.0f, 99);
    const float mapBottom = static_cast<float>(g_MapHeightPx);
    struct Case {
        float prevY, y;
        float expectX, expectY;
    };
    const Case cases[] = {
        {mapBottom + 1.0f, mapBottom + 1.0f, 640.0f, g_StageScene.m_View[2] - 50.0f},  // fell out: back on top
        {mapBottom - 110.0f, mapBottom - 110.0f, 300.0f, mapBottom - 122.0f},          // in the band: 12 px up
        {mapBottom - 111.0f, mapBottom - 111.0f, 300.0f, mapBottom - 111.0f},          // above it: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prevY);
        m.m_X = m.m_PrevX = 300.0f;
        m.m_PrevY = c.prevY;
        m.m_Y = c.y;
        m.Move();
        EXPECT_FLOAT_EQ(m.m_X, c.expectX);
        EXPECT_FLOAT_EQ(m.m_Y, c.expectY);
    }
}

TEST_F(DuoTest, ShotsPassTheControllerWithoutHarm) {
    ToFight();
    Boss_3World& b = Boss();
    const float hp = b.m_Hp;
    cPlayerBullet& shot = *g_CharacterManager.m_PlayerBullets[0];
    shot.m_Active = 1;
    shot.m_Kind = 0;
    shot.m_X = b.m_X;
    shot.m_Y = b.m_Y;
    shot.m_Radius = 8.0f;
    shot.m_HitsLeft = 1;
    shot.m_Damage = 50.0f;
    shot.m_Piyori = 500.0f;
    Frame();
    EXPECT_EQ(b.m_Hp, hp);
    EXPECT_EQ(b.m_PiyoriGauge, 0.0f);
    EXPECT_EQ(b.m_PiyoriTimer, 0);
}

TEST_F(DuoMarinTest, TheParasolThrowsBackOnlyWhatFallsIntoItsZone) {
    struct Case {
        const char* name;
        int kind;
        float vy;
        float dx, dy;  // from Marin's centre
        bool bounced;
    };
    const Case cases[] = {
        {"jellyfish falling onto her", marinkit::TYPE_NORMAL_KURAGE, 3.0f, 10.0f, -60.0f, true},
        {"spike", marinkit::TYPE_TOGE_MOVE, 3.0f, -30.0f, -60.0f, true},
        {"water ball", 509, 3.0f, 0.0f, -60.0f, true},
        {"rising jellyfish", marinkit::TYPE_NORMAL_KURAGE, 2.0f, 10.0f, -60.0f, false},
        {"something else", 216, 3.0f, 10.0f, -60.0f, false},
        {"beside the widened box", marinkit::TYPE_NORMAL_KURAGE, 3.0f, 75.0f, -60.0f, false},
        {"above the zone", marinkit::TYPE_NORMAL_KURAGE, 3.0f, 0.0f, -115.0f, false},
    };
    World3Boss_Marin& m = Commanded(640.0f, 99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = m_Sandbox.Objects().Add(m.m_X + c.dx, m.m_Y + c.dy);
        o.m_Kind = c.kind;
        o.m_HalfX = o.m_HalfH = 10.0f;
        o.m_Vx = 0.0f;
        o.m_Vy = c.vy;
        o.UpdateHitBox();
        m.Move();
        EXPECT_FLOAT_EQ(o.m_Vy, c.bounced ? -9.0f : c.vy);
        if (c.bounced) {
            EXPECT_FLOAT_EQ(o.m_Vx, c.dx / 15.0f);
        }
        EXPECT_EQ(o.m_State, c.bounced && c.kind == 509 ? 1 : 0);
        o.m_Dead = 1;
        o.m_Kind = 0;
    }
}

TEST_F(DuoMarinTest, GoingDownGivesCoinsAndAVoiceOnceAndTheHeartHopsAgainstGravity) {
    for (int gravity : {1, -1}) {
        SCOPED_TRACE(gravity);
        Load({false, false});
        g_GravitySign = gravity;
        World3Boss_Marin& m = Commanded(640.0f, 0);
        Frame();  // in play
        m.m_Hp = 5.0f;
        m.m_Facing = 3;
        m.TakeDamage(8.0f);
        EXPECT_EQ(m.m_Hp, 0.0f);
        EXPECT_EQ(m.m_Facing, 15);  // the down pose on her side
        EXPECT_EQ(LiveCoins(), 10);
        m.m_InvincibleFrames = 0;
        m.TakeDamage(3.0f);
        EXPECT_EQ(LiveCoins(), 10);
        EXPECT_EQ(m.m_Facing, 15);
        Frame();
        const auto hearts = OfKind(TYPE_HEART);
        ASSERT_EQ(hearts.size(), 1u);
        EXPECT_FLOAT_EQ(hearts[0]->m_ParamA, -4.0f * static_cast<float>(gravity));
        Frame();
        EXPECT_EQ(OfKind(TYPE_HEART).size(), 1u);  // one heart a down
        g_GravitySign = 1;
    }
}

// ---- a seeded fight, traced twice ----

std::vector<std::string> TraceFight(DuoTest& t, const std::function<void()>& load, uint32_t seed, int frames,
                                    const std::function<void()>& frame) {
    load();
    SeedRandom(seed);
    std::vector<std::string> trace;
    for (int f = 0; f < frames; ++f) {
        frame();
        if (!g_Boss) break;
        const cBossBase& b = *g_Boss;
        std::string line = std::to_string(f) + " s" + std::to_string(b.m_State) + " t" + std::to_string(b.m_Timer);
        for (int kind : {duo::KIND_MARIN, duo::KIND_AQUA}) {
            for (const cEnemyObjectBase* o : OfKind(kind)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " %d:%d/%d %.3f,%.3f", kind, o->m_Mode, o->m_State, o->m_X, o->m_Y);
                line += buf;
            }
        }
        line += " o" + std::to_string(g_CharacterManager.m_StageObjects.size()) + " b" + std::to_string(LiveShots());
        trace.push_back(line);
    }
    (void)t;
    return trace;
}

TEST_F(DuoTest, OneSeedGivesTheSameFightTwice) {
    auto load = [this] { Load({}); };
    auto frame = [this] { Frame(); };
    // A run first, so that both compared runs start from what a whole fight leaves behind.
    TraceFight(*this, load, 1, 1500, frame);
    const auto first = TraceFight(*this, load, 1, 1500, frame);
    const auto second = TraceFight(*this, load, 1, 1500, frame);
    ASSERT_EQ(first.size(), 1500u);
    ASSERT_EQ(second.size(), 1500u);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << i;
    // The partners ran several commands over it.
    std::set<std::string> modes;
    for (const std::string& l : first) {
        const size_t at = l.find(" 274:");
        if (at != std::string::npos) modes.insert(l.substr(at + 5, l.find('/', at) - at - 5));
    }
    EXPECT_GE(modes.size(), 3u);
    EXPECT_NE(first, TraceFight(*this, load, 2, 1500, frame));
}

}  // namespace boss_duo_test
