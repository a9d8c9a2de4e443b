// The heroine's magic slots: the kinds table and the binding it drives, the per-frame update's
// cool-downs and ready sparkle, change and release (the dropped medal), the small form's
// head-room test, the cast pose and the end of an attack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HeroKit.h"
#include "core/FrameLoop.h"
#include "framework/input/Input.h"
#include "player/Player.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "support/PlayerSandbox.h"

namespace {

using testsupport::cPlayerSandbox;

// ---------------------------------------------------------------------------------------------
// The kinds table

struct KindRow {
    int kind;
    const char* name;
    // Empty for kinds with no shop entry.
    const char* shopName;
    MagicAction action;  // null: the binding stays
    int voice;           // -1: none
};

// One row per kind from 0 to 42: 7, 17 and 26 have no name and no action, 23 is named but has no
// action, 5, 9, 30 and 32 bind MagicNothing, and 33 shares MagicBall and voice 16 with 8.
const KindRow kKinds[] = {
    {0, "MAGIC_NONE", "", &cPlayer::MagicShot, -1},
    {1, "MAGIC_FIRE", "ファイア", &cPlayer::MagicFire, 9},
    {2, "MAGIC_WIND", "ウインド", &cPlayer::MagicWind, 10},
    {3, "MAGIC_ICE", "アイス", &cPlayer::MagicIce, 11},
    {4, "MAGIC_SWORD", "マジカルソード", &cPlayer::MagicSword, 12},
    {5, "MAGIC_MINIMUM", "ミニマム", &cPlayer::MagicNothing, 13},
    {6, "MAGIC_BROOM", "とつげきほうき", &cPlayer::MagicBroom, 14},
    {7, "", "", nullptr, -1},
    {8, "MAGIC_BALL", "ボール", &cPlayer::MagicBall, 16},
    {9, "MAGIC_LIGHT", "ライト", &cPlayer::MagicNothing, 17},
    {10, "MAGIC_AIR_BOUND", "エアバウンド", &cPlayer::MagicAirBound, 18},
    {11, "MAGIC_BOMB", "マジカルボム", &cPlayer::MagicBomb, 19},
    {12, "MAGIC_SPARK", "スパーク", &cPlayer::MagicSpark, 20},
    {13, "MAGIC_ARROW", "マジカルアロー", &cPlayer::MagicArrow, 21},
    {14, "MAGIC_BEACH_BALL", "マジカルビーチボール", &cPlayer::MagicBeachBall, 22},
    {15, "MAGIC_GROUND_SPARK", "グラウンドスパーク", &cPlayer::MagicGroundSpark, 23},
    {16, "MAGIC_THUNDER", "サンダー", &cPlayer::MagicThunder, 24},
    {17, "", "", nullptr, -1},
    {18, "MAGIC_CHARGE_WATER", "チャージウォーター", &cPlayer::MagicChargeWater, 26},
    {19, "MAGIC_STOP", "ストップ", &cPlayer::MagicStop, 27},
    {20, "MAGIC_SPEED_UP", "スピードアップ", &cPlayer::MagicSpeedUp, 28},
    {21, "MAGIC_SLOW", "スロー", &cPlayer::MagicSlow, 29},
    {22, "MAGIC_TEA_TIME", "ティータイム", &cPlayer::MagicTeaTime, 30},
    {23, "MAGIC_CRASH_STAR", "クラッシュスター", nullptr, -1},
    {24, "MAGIC_AXE", "マジカルアクス", &cPlayer::MagicAxe, 32},
    {25, "MAGIC_INVINCIBLE", "むてき☆", &cPlayer::MagicInvincible, 33},
    {26, "", "", nullptr, -1},
    {27, "MAGIC_SWIM", "スイム", &cPlayer::MagicSwim, 35},
    {28, "MAGIC_CONTROL_BUBBLE", "コントロールバブル", &cPlayer::MagicControlBubble, 36},
    {29, "MAGIC_WARP", "ワープ", &cPlayer::MagicWarp, 37},
    {30, "", "", &cPlayer::MagicNothing, -1},
    {31, "MAGIC_AQUA_BUBBLE", "アクアバブル", &cPlayer::MagicAquaBubble, 39},
    {32, "MAGIC_WATER_HOVER", "ウォーターホバー", &cPlayer::MagicNothing, 40},
    {33, "MAGIC_AQUA_BALL", "アクアボール", &cPlayer::MagicBall, 16},
    {34, "MAGIC_DECOY", "デコイ", &cPlayer::MagicDecoy, 42},
    {35, "MAGIC_SPLASH", "スプラッシュ", &cPlayer::MagicSplash, 43},
    {36, "MAGIC_ROLLING_NEEDLE", "ころころニードル", &cPlayer::MagicRollingNeedle, 112},
    {37, "MAGIC_AQUA_PARASOL", "アクアパラソル", &cPlayer::MagicAquaParasol, 45},
    {38, "MAGIC_PETIT_STAR", "ぷちスター", &cPlayer::MagicPetitStar, 46},
    {39, "MAGIC_FORCE_RING", "フォースリング", &cPlayer::MagicForceRing, 47},
    {40, "MAGIC_WIND_CUTTER", "ウィンドカッター", &cPlayer::MagicWindCutter, 48},
    {41, "MAGIC_POWER_SHOT", "", &cPlayer::MagicPowerShot, 49},
    {42, "MAGIC_SHOT", "", &cPlayer::MagicShot, 50},
};
// The table must have exactly MAGIC_KIND_COUNT rows, so a kind added without a row fails to
// compile.
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == MAGIC_KIND_COUNT);

// Kinds outside the table: each binds nothing and reads no row.
const int kOutside[] = {-1, -2, -43, INT_MIN, 43, 44, 100, 101, INT_MAX};

// Action pointers are compared with == inside EXPECT_TRUE, since member-function pointers cannot
// be printed by EXPECT_EQ.
TEST(MagicKindsTable, RowsReadBack) {
    for (const KindRow& k : kKinds) {
        SCOPED_TRACE(k.kind);
        const stMagicKindRow* row = MagicKindRow(k.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->m_Name, k.name);
        EXPECT_STREQ(row->m_ShopName, k.shopName);
        EXPECT_TRUE(row->m_Action == k.action);
        EXPECT_EQ(row->m_PickUpVoice, k.voice);
    }
    // Every kind outside 0..42, including the extremes of int, returns null.
    for (int kind : kOutside) EXPECT_EQ(MagicKindRow(kind), nullptr) << kind;
}

// A heroine that records her voice events instead of playing them.
class cVoiceRecorder : public cPlayer {
public:
    // Overrides the player's voice output, so PlayVoice must be virtual in cPlayer.
    void PlayVoice(int event) override { m_Voices.push_back(event); }
    std::vector<int> m_Voices;
};

// After the fire magic, at a pick-up's hit stop: each kind binds its row's action and voice, and
// the kinds without an action of their own leave the fire bound, silently.
TEST(MagicSetMagic, EveryKindAfterFireAtPickUp) {
    // 50 is the hit stop a pick-up leaves, the state in which SetMagic speaks.
    g_HitStopFrames = 50;
    for (const KindRow& k : kKinds) {
        SCOPED_TRACE(k.kind);
        auto p = std::make_unique<cVoiceRecorder>();
        // Binding fire first shows that a kind without an action keeps a non-default binding; the
        // voices fire produced are cleared before the kind under test.
        p->SetMagic(MAGIC_FIRE);
        p->m_Voices.clear();
        p->SetMagic(k.kind);
        EXPECT_TRUE(p->m_MagicAction == (k.action ? k.action : &cPlayer::MagicFire));
        EXPECT_EQ(p->m_Voices, k.voice >= 0 ? std::vector<int>{k.voice} : std::vector<int>{});
    }
    for (int kind : kOutside) {
        SCOPED_TRACE(kind);
        auto p = std::make_unique<cVoiceRecorder>();
        p->SetMagic(MAGIC_FIRE);
        p->m_Voices.clear();
        // Set to show that an out-of-range kind leaves the invincibility as it was.
        p->m_InvincibleFrames = 40;
        p->SetMagic(kind);
        EXPECT_TRUE(p->m_MagicAction == &cPlayer::MagicFire);
        EXPECT_TRUE(p->m_Voices.empty());
        EXPECT_EQ(p->m_InvincibleFrames, 40);
    }
}

TEST(MagicSetMagic, VoiceOnlyAtAPickUpsHitStopAndTeaTimeEndsTheAfterHitInvincibility) {
    struct Case {
        int hitStop, kind;
        std::vector<int> voices;
    };
    // 48 is silent while 49 and 50 speak, so the threshold lies between 48 and 49; 0 is silent and
    // kind 30 has no voice.
    const Case cases[] = {
        {48, MAGIC_FIRE, {}},   // a change or a release: silent
        {49, MAGIC_FIRE, {9}},  // a pick-up sets 50 just before binding
        {0, MAGIC_ROLLING_NEEDLE, {}},
        {50, MAGIC_ROLLING_NEEDLE, {112}},
        {50, MAGIC_AQUA_BALL, {16}},
        {50, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hitStop) + " kind " + std::to_string(c.kind));
        g_HitStopFrames = c.hitStop;
        auto p = std::make_unique<cVoiceRecorder>();
        p->SetMagic(c.kind);
        EXPECT_EQ(p->m_Voices, c.voices);
    }
    // Fire keeps the 70 invincible frames; tea time drops them to 0.
    auto p = std::make_unique<cVoiceRecorder>();
    g_HitStopFrames = 0;
    p->m_InvincibleFrames = 70;
    p->SetMagic(MAGIC_FIRE);
    EXPECT_EQ(p->m_InvincibleFrames, 70);
    p->SetMagic(MAGIC_TEA_TIME);
    EXPECT_EQ(p->m_InvincibleFrames, 0);
}

// ---------------------------------------------------------------------------------------------
// The cast pose and the end of an attack

TEST(MagicCastPose, GroundPosesAndAirByFallDirection) {
    struct Case {
        bool ground;
        int pose;
        float vy;
        int gravity;
        int expected;
    };
    // On the ground, walk, run, skid and slide keep their own attack pose and every other pose
    // takes the attack stand; in the air, vy of the gravity's sign gives the fall and otherwise
    // the jump, so vy 0 gives the jump. The facing bit is kept throughout.
    const Case cases[] = {
        {true, POSE_WALK, 0, 1, POSE_ATTACK_WALK},
        {true, POSE_WALK + 1, 0, 1, POSE_ATTACK_WALK + 1},
        {true, POSE_ATTACK_WALK + 1, 0, 1, POSE_ATTACK_WALK + 1},
        {true, POSE_RUN, 0, 1, POSE_ATTACK_RUN},
        {true, POSE_ATTACK_RUN + 1, 0, 1, POSE_ATTACK_RUN + 1},
        {true, POSE_SKID + 1, 0, 1, POSE_ATTACK_SKID + 1},
        {true, POSE_ATTACK_SKID, 0, 1, POSE_ATTACK_SKID},
        {true, POSE_SLIDE, 0, 1, POSE_ATTACK_SLIDE},
        {true, POSE_ATTACK_SLIDE + 1, 0, 1, POSE_ATTACK_SLIDE + 1},
        {true, POSE_STAND, 0, 1, POSE_ATTACK_STAND},
        {true, POSE_CROUCH + 1, 0, 1, POSE_ATTACK_STAND + 1},
        {true, POSE_ATTACK_JUMP + 1, 0, 1, POSE_ATTACK_STAND + 1},
        {true, POSE_FALL, 5, 1, POSE_ATTACK_STAND},  // on the ground the speed does not count
        {false, POSE_RUN, 2, 1, POSE_ATTACK_FALL},
        {false, POSE_RUN + 1, 2, 1, POSE_ATTACK_FALL + 1},
        {false, POSE_JUMP, -2, 1, POSE_ATTACK_JUMP},
        {false, POSE_JUMP + 1, 0, 1, POSE_ATTACK_JUMP + 1},
        {false, POSE_JUMP, -2, -1, POSE_ATTACK_FALL},  // reversed gravity: falling is upward
        {false, POSE_JUMP + 1, 2, -1, POSE_ATTACK_JUMP + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pose) + (c.ground ? " ground" : " air") + " vy " + std::to_string(c.vy) +
                     " g " + std::to_string(c.gravity));
        auto p = std::make_unique<cPlayer>();
        g_GravitySign = c.gravity;
        p->m_OnGround = c.ground;
        p->m_AnimState = c.pose;
        p->m_Vy = c.vy;
        p->SetCastPose();
        EXPECT_EQ(p->m_AnimState, c.expected);
    }
    // g_GravitySign is global, so it is restored for the tests after this one.
    g_GravitySign = 1;
}

TEST(MagicEndAttack, KeepsOnlyTheFacing) {
    // The int cast lets the braced list deduce a single element type.
    for (int pose : {int(POSE_SWORD_2), POSE_SWORD_2 + 1}) {
        auto p = std::make_unique<cPlayer>();
        p->m_AnimState = pose;
        p->m_Attacking = 2;
        p->m_AttackFrame = 17;
        p->m_GravityScale = 0.0f;
        p->m_AnimCounter = 9;
        p->m_ChargeBurstShown = 1;
        p->EndAttack();
        // pose & 1 keeps only the facing bit, so she ends in pose 0 or 1.
        EXPECT_EQ(p->m_AnimState, pose & 1);
        EXPECT_EQ(p->m_Attacking, 0);
        EXPECT_EQ(p->m_AttackFrame, 0);
        EXPECT_EQ(p->m_GravityScale, 1.0f);
        EXPECT_EQ(p->m_AnimCounter, 0);
        EXPECT_EQ(p->m_ChargeBurstShown, 0);
    }
}

TEST(MagicPower, CostIsStoredAndTestedAgainstTheCurrentPower) {
    auto p = std::make_unique<cPlayer>();
    // A fresh player starts at 50 maximum, spare and current, and no stored cost.
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_MAXIMUM], 50);
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_SPARE], 50);
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_CURRENT], 50);
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_COST], 0);
    // Paying stores the cost whether or not the power covers it: 50 passes, 51 fails, and both are
    // stored.
    EXPECT_TRUE(p->PayMagicCost(50));
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_COST], 50);
    EXPECT_FALSE(p->PayMagicCost(51));
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_COST], 51);
    // Nothing is taken from the power.
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_CURRENT], 50);
    // A test without storing (the wind cutter's).
    EXPECT_TRUE(p->MagicPowerCovers(10));
    EXPECT_EQ(p->m_MagicPower[MAGIC_POWER_COST], 51);
}

// ---------------------------------------------------------------------------------------------
// The slots on a stage: a flat floor, her standing on it; tiles and blocks are added by hand.

std::string FlatLayout() {
    // '#' is chip 1, '@' her start in the middle of the room, and the last row the floor.
    return "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n"
           "#..............................#\n"
           "#..............................#\n"
           "#..............@...............#\n"
           "#..............................#\n"
           "################################\n";
}

class MagicSlots : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Box.Load(FlatLayout()));
        // Twenty frames let her land; hit stop 0 keeps SetMagic silent, and MagicNothing keeps any
        // magic action out of the slot tests.
        m_Box.Frames(20);
        ASSERT_TRUE(Hero().m_OnGround);
        g_HitStopFrames = 0;
        Hero().m_MagicAction = &cPlayer::MagicNothing;
    }
    // Gravity is global; cases that reverse it rely on this restore.
    void TearDown() override { g_GravitySign = 1; }

    cPlayer& Hero() { return m_Box.Heroine(); }

    // The slots: kinds, cool-downs, the active one, bound as a pick-up would leave them.
    void Equip(int kind0, int kind1, int cd0 = 0, int cd1 = 0, int active = 0) {
        // MagicNothing is bound before SetMagic, so a kind with no action of its own is left on
        // MagicNothing.
        cPlayer& p = Hero();
        p.m_MagicKind[0] = kind0;
        p.m_MagicKind[1] = kind1;
        p.m_MagicCooldown[0] = cd0;
        p.m_MagicCooldown[1] = cd1;
        p.m_ActiveSlot = active;
        p.m_MagicAction = &cPlayer::MagicNothing;
        p.SetMagic(p.ActiveMagic());
    }
    // One magic update with exactly these buttons at these hold counts.
    void Update(std::initializer_list<std::pair<int, int>> holds = {}) {
        // Every hold is cleared first so nothing from an earlier Update leaks in; a count of 1 is
        // a fresh press, as the buttons test shows.
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        for (auto [button, count] : holds) g_ButtonHold[button] = count;
        Hero().UpdateMagic();
    }
    // A solid tile with this box (top and bottom as stored: exchanged under reversed gravity).
    static void AddWall(float top, float left, float right, float bottom, bool wall = true) {
        auto t = std::make_unique<cMapHitObjectBase>();
        t->m_BoxTop = top;
        t->m_BoxLeft = left;
        t->m_BoxRight = right;
        t->m_BoxBottom = bottom;
        // The tile's position is the centre of its box.
        t->m_X = (left + right) * 0.5f;
        t->m_Y = (top + bottom) * 0.5f;
        // A wall sets both m_Wall and m_Collides; otherwise the tile is a stand-on-top platform.
        t->m_Wall = t->m_Collides = wall ? 1 : 0;
        t->m_Platform = wall ? 0 : 1;
        g_CharacterManager.m_Tiles.push_back(std::move(t));
    }
    // A ceiling tile 20 px above her head: the small form cannot grow back under it.
    void AddLowCeiling() {
        const cPlayer& p = Hero();
        // A tile 40 px wide centred on her x, spanning from 60 to 20 px above her box's top.
        AddWall(p.m_Box.m_Top - 60.0f, p.m_X - 20.0f, p.m_X + 20.0f, p.m_Box.m_Top - 20.0f);
    }
    int Played(const std::string& name) {
        const auto& log = m_Sounds.Played();
        return static_cast<int>(std::count(log.begin(), log.end(), name));
    }
    static std::vector<const cEffectObject*> Effects(int kind) { return herokit::HeroTest::Effects(kind); }
    // Stage objects the factory made with the medal's id.
    static std::vector<const cEnemyObjectBase*> Medals() {
        std::vector<const cEnemyObjectBase*> found;
        // Kind 13 is the id the medal is made with; dead ones are skipped so earlier drops do not
        // count.
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == 13 && !o->m_Dead) found.push_back(o.get());
        return found;
    }

    herokit::cSoundLog m_Sounds;
    cPlayerSandbox m_Box;
};

TEST_F(MagicSlots, CooldownsReadySparkleAndTheBroomOnTheGround) {
    struct Case {
        const char* what;
        int kinds[2], cds[2], active;
        bool ground, ready;
        int cdsAfter[2];
        bool readyAfter;
        int sparkles;
    };
    // A slot drops by one per update unless it is at 0 or below; the broom drops by 4 on the
    // ground, in either slot; the active slot at 21 arms the sparkle, and an armed cool-down
    // reaching 0 sparkles once and disarms.
    const Case cases[] = {
        {"both slots count down", {1, 3}, {5, 3}, 0, true, false, {4, 2}, false, 0},
        {"ready and negative counts stay", {1, 3}, {0, -2}, 0, true, false, {0, -2}, false, 0},
        {"a long cool-down of the active slot arms the sparkle", {1, 3}, {21, 0}, 0, true, false, {20, 0}, true, 0},
        {"21 counts down to 20: armed", {1, 3}, {0, 21}, 1, true, false, {0, 20}, true, 0},
        {"20 counts down to 19: not armed", {1, 3}, {20, 0}, 0, true, false, {19, 0}, false, 0},
        {"the inactive slot arms nothing", {1, 3}, {0, 40}, 0, true, false, {0, 39}, false, 0},
        {"the end of an armed cool-down sparkles", {1, 3}, {1, 0}, 0, true, true, {0, 0}, false, 1},
        {"broom, active, on the ground", {6, 1}, {10, 10}, 0, true, false, {6, 9}, false, 0},
        {"broom, inactive, on the ground", {1, 6}, {10, 10}, 0, true, false, {9, 6}, false, 0},
        {"broom in the air", {6, 6}, {10, 10}, 1, false, false, {9, 9}, false, 0},
        {"broom at 2 on the ground ends at -2 unarmed", {6, 0}, {2, 0}, 0, true, false, {-2, 0}, false, 0},
        {"broom at 2 on the ground, armed: 0 and a sparkle", {6, 0}, {2, 0}, 0, true, true, {0, 0}, false, 1},
        {"broom at 21 arms the sparkle before its ground bonus", {6, 0}, {21, 0}, 0, true, false, {17, 0}, true, 0},
    };
    cPlayer& p = Hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_CharacterManager.ResetEffects();
        Equip(c.kinds[0], c.kinds[1], c.cds[0], c.cds[1], c.active);
        p.m_MagicAction = &cPlayer::MagicNothing;
        p.m_OnGround = c.ground;
        p.m_MagicReady = c.ready;
        // No buttons, so only the cool-downs and the sparkle run.
        Update();
        EXPECT_EQ(p.m_MagicCooldown[0], c.cdsAfter[0]);
        EXPECT_EQ(p.m_MagicCooldown[1], c.cdsAfter[1]);
        EXPECT_EQ(p.m_MagicReady, c.readyAfter);
        // The sparkle is effect kind 5, placed at her position.
        const auto sparkles = Effects(5);
        ASSERT_EQ(static_cast<int>(sparkles.size()), c.sparkles);
        for (const cEffectObject* e : sparkles) {
            EXPECT_EQ(e->m_X, p.m_X);
            EXPECT_EQ(e->m_Y, p.m_Y);
        }
    }
}

TEST_F(MagicSlots, BroomCooldownRunsOutFourTimesAsFastOnTheGround) {
    // The broom's 220 frames, held in the inactive slot while she stands: 55 updates.
    Equip(MAGIC_FIRE, MAGIC_BROOM, 0, 220);
    int updates = 0;
    // The 300 bound stops the loop if the cool-down never reaches 0.
    while (Hero().m_MagicCooldown[1] > 0 && updates < 300) {
        Update();
        ++updates;
    }
    EXPECT_EQ(updates, 55);
    EXPECT_EQ(Hero().m_MagicCooldown[1], 0);
}

TEST_F(MagicSlots, SpeedUpCountsDown) {
    cPlayer& p = Hero();
    p.m_SpeedUpFrames = 2;
    Update();
    EXPECT_EQ(p.m_SpeedUpFrames, 1);
    // A second update at 0 keeps it at 0 rather than going below.
    Update();
    Update();
    EXPECT_EQ(p.m_SpeedUpFrames, 0);
}

TEST_F(MagicSlots, Release) {
    struct Case {
        const char* what;
        int kind, cd, facing, gravity;
        bool down, ceiling;
        int actionLock, holdCount;
        bool released, medal;
    };
    // A release drops a medal unless down is held, which throws the magic away; the small form
    // needs head room; an empty slot, a running invincibility, an action lock or a held button
    // stops it.
    const Case cases[] = {
        {"fire facing right", MAGIC_FIRE, 0, 0, 1, false, false, 0, 1, true, true},
        {"the slot's 300 frames go with the medal", MAGIC_STOP, 300, 1, 1, false, false, 0, 1, true, true},
        {"reversed gravity", MAGIC_ICE, 12, 0, -1, false, false, 0, 1, true, true},
        {"down held throws it away", MAGIC_ICE, 5, 0, 1, true, false, 0, 1, true, false},
        {"the small form with room", MAGIC_MINIMUM, 0, 1, 1, false, false, 0, 1, true, true},
        {"the small form with room, down held", MAGIC_MINIMUM, 0, 0, 1, true, false, 0, 1, true, false},
        {"the small form under a low ceiling", MAGIC_MINIMUM, 0, 0, 1, false, true, 0, 1, false, false},
        {"a kind binding nothing of its own", MAGIC_CRASH_STAR, 0, 0, 1, false, false, 0, 1, true, true},
        {"an empty slot", MAGIC_NONE, 0, 0, 1, false, false, 0, 1, false, false},
        {"a running invincibility", MAGIC_INVINCIBLE, 0, 0, 1, false, false, 0, 1, false, false},
        {"under an action lock", MAGIC_FIRE, 0, 0, 1, false, false, 3, 1, false, false},
        {"the button held on", MAGIC_FIRE, 0, 0, 1, false, false, 0, 2, false, false},
    };
    cPlayer& p = Hero();
    const int pose = POSE_SMALL_WALK;
    // The stage's own tile count, so tiles added by a case can be trimmed off.
    const size_t tiles = g_CharacterManager.m_Tiles.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh stage list and effects for each case (the sandbox's idle keeper stays).
        auto& objects = g_CharacterManager.m_StageObjects;
        // Medals dropped by earlier cases are removed so each case counts its own.
        objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o->m_Kind == 13; }),
                      objects.end());
        g_CharacterManager.m_Tiles.resize(tiles);
        g_CharacterManager.ResetEffects();
        m_Sounds.Played().clear();
        g_GravitySign = c.gravity;
        Equip(c.kind, MAGIC_THUNDER, c.cd + 1, 7);  // the update takes one frame off first
        // The release alone: no action of the kind runs after it.
        p.m_MagicAction = &cPlayer::MagicNothing;
        // The facing is the pose's low bit, so facing 1 is the left-facing walk.
        p.m_AnimState = pose + c.facing;
        p.m_ActionLock = c.actionLock;
        if (c.ceiling) AddLowCeiling();
        if (c.down)
            Update({{BTN_RELEASE, c.holdCount}, {BTN_DOWN, 3}});
        else
            Update({{BTN_RELEASE, c.holdCount}});

        const auto medals = Medals();
        ASSERT_EQ(medals.size(), c.medal ? 1u : 0u);
        if (c.medal) {
            const cEnemyObjectBase& m = *medals[0];
            const float g = static_cast<float>(c.gravity);
            // Facing right (0) the medal starts 30 px behind her at -30 and moves at vx -6; facing
            // left it starts at +30 with vx +6.
            EXPECT_EQ(m.m_X, p.m_PrevX - 30.0f + 60.0f * c.facing);
            // 10 px up, or 40 for the small form, with the sign flipped by reversed gravity.
            EXPECT_EQ(m.m_Y, p.m_PrevY - (c.kind == MAGIC_MINIMUM ? 40.0f : 10.0f) * g);
            EXPECT_EQ(m.m_Mode, c.kind);
            EXPECT_EQ(m.m_Vx, 12.0f * c.facing - 6.0f);
            EXPECT_EQ(m.m_ParamA, 0.0f);
            // ParamB carries the slot's cool-down after the update's one-frame step, e.g. the 300
            // of MAGIC_STOP.
            EXPECT_EQ(m.m_ParamB, static_cast<float>(c.cd));
            EXPECT_EQ(m.m_MapFloat[0], 300.0f);
            for (int i = 1; i < 4; ++i) EXPECT_EQ(m.m_MapFloat[i], 0.0f) << i;
            for (int i = 0; i < 7; ++i) EXPECT_EQ(m.m_MapInt[i], 0) << i;
            EXPECT_TRUE(m.m_Active);
        }
        const auto sparks = Effects(122), ring = Effects(124);
        if (c.released) {
            ASSERT_EQ(sparks.size(), 12u);
            for (int i = 0; i < 12; ++i) {
                // Twelve sparks about 65536 / 12 apart, the first at 5461 rather than 0.
                EXPECT_EQ(sparks[i]->m_Angle, 5461.0f * (i + 1));
                EXPECT_EQ(sparks[i]->m_Value, 3.0f);
                EXPECT_EQ(sparks[i]->m_X, p.m_PrevX);
                EXPECT_EQ(sparks[i]->m_Y, p.m_PrevY);
            }
            ASSERT_EQ(ring.size(), 1u);
            EXPECT_EQ(ring[0]->m_IntValue, 3);
            EXPECT_EQ(Played("puni"), 1);
            EXPECT_EQ(p.m_MagicKind[0], MAGIC_NONE);
            EXPECT_EQ(p.m_MagicCooldown[0], 0);
            // After a release the slot holds MAGIC_NONE, whose row binds the plain shot.
            EXPECT_TRUE(p.m_MagicAction == &cPlayer::MagicShot);
            // The small form is grown back on release, so her pose keeps only the facing bit.
            EXPECT_EQ(p.m_AnimState, c.kind == MAGIC_MINIMUM ? c.facing : pose + c.facing);
        } else {
            EXPECT_TRUE(sparks.empty());
            EXPECT_TRUE(ring.empty());
            EXPECT_EQ(Played("puni"), 0);
            EXPECT_EQ(p.m_MagicKind[0], c.kind);
            EXPECT_TRUE(p.m_MagicAction == &cPlayer::MagicNothing);
            EXPECT_EQ(p.m_AnimState, pose + c.facing);
        }
        // The other slot is never touched.
        EXPECT_EQ(p.m_MagicKind[1], MAGIC_THUNDER);
        // Slot 1 was equipped with 7, so the update's one-frame step leaves 6.
        EXPECT_EQ(p.m_MagicCooldown[1], 6);
        EXPECT_EQ(p.m_ActiveSlot, 0);
    }
}

TEST_F(MagicSlots, Change) {
    struct Case {
        const char* what;
        int kinds[2], cds[2];
        bool ceiling;
        int activeAfter, sounds, rings;
        bool attackCleared;
    };
    // Air bound in both slots prefers the ready one: from a cooling slot it moves to the ready
    // slot, and from a ready slot it moves then comes back, with two sounds and two rings.
    const Case cases[] = {
        {"fire to ice", {MAGIC_FIRE, MAGIC_ICE}, {0, 0}, false, 1, 1, 1, true},
        {"to an empty slot", {MAGIC_FIRE, MAGIC_NONE}, {0, 0}, false, 1, 1, 1, true},
        {"a running invincibility refuses", {MAGIC_INVINCIBLE, MAGIC_FIRE}, {0, 0}, false, 0, 0, 0, false},
        {"the small form with room", {MAGIC_MINIMUM, MAGIC_FIRE}, {0, 0}, false, 1, 1, 1, false},
        {"the small form under a low ceiling stays", {MAGIC_MINIMUM, MAGIC_FIRE}, {0, 0}, true, 0, 0, 1, false},
        {"small form in both slots: no test", {MAGIC_MINIMUM, MAGIC_MINIMUM}, {0, 0}, true, 1, 1, 1, true},
        {"air bounds, active cooling, other ready",
         {MAGIC_AIR_BOUND, MAGIC_AIR_BOUND}, {600, 0}, false, 1, 1, 1, true},
        {"air bounds, active ready, other cooling: back to the ready one",
         {MAGIC_AIR_BOUND, MAGIC_AIR_BOUND}, {0, 600}, false, 0, 2, 2, true},
        {"air bounds, both cooling", {MAGIC_AIR_BOUND, MAGIC_AIR_BOUND}, {300, 600}, false, 1, 1, 1, true},
        {"air bound and fire", {MAGIC_AIR_BOUND, MAGIC_FIRE}, {0, 600}, false, 1, 1, 1, true},
    };
    cPlayer& p = Hero();
    const size_t tiles = g_CharacterManager.m_Tiles.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_CharacterManager.m_Tiles.resize(tiles);
        g_CharacterManager.ResetEffects();
        m_Sounds.Played().clear();
        Equip(c.kinds[0], c.kinds[1], c.cds[0], c.cds[1]);
        if (c.ceiling) AddLowCeiling();
        const MagicAction before = p.m_MagicAction;
        // A small-form pose with an attack running, to see what the change keeps.
        p.m_AnimState = POSE_SMALL_WALK + 1;
        p.m_Attacking = 3;
        p.m_AttackFrame = 9;
        p.SwapMagic();
        EXPECT_EQ(p.m_ActiveSlot, c.activeAfter);
        EXPECT_EQ(Played("menufocus"), c.sounds);
        const auto rings = Effects(124);
        ASSERT_EQ(static_cast<int>(rings.size()), c.rings);
        for (const cEffectObject* e : rings) {
            EXPECT_EQ(e->m_IntValue, 3);
            EXPECT_EQ(e->m_Alpha, 200);
            EXPECT_EQ(e->m_AlphaStep, -11);
            EXPECT_EQ(e->m_Scale, 0.2f);
            EXPECT_EQ(e->m_Value2, 0.03f);
        }
        EXPECT_EQ(p.m_Attacking, c.attackCleared ? 0 : 3);
        // The attack frame clears whenever a ring shows, even in the low-ceiling case where the
        // slot stays.
        EXPECT_EQ(p.m_AttackFrame, c.rings ? 0 : 9);
        // The small form grown back keeps only her facing.
        const bool grew = c.kinds[0] == MAGIC_MINIMUM && c.kinds[1] != MAGIC_MINIMUM && c.activeAfter == 1;
        EXPECT_EQ(p.m_AnimState, grew ? 1 : POSE_SMALL_WALK + 1);
        if (c.sounds)
            EXPECT_TRUE(p.m_MagicAction == MagicKindRow(p.ActiveMagic())->m_Action);
        else
            EXPECT_TRUE(p.m_MagicAction == before);
        // The cool-downs stay with their slots.
        EXPECT_EQ(p.m_MagicCooldown[0], c.cds[0]);
        EXPECT_EQ(p.m_MagicCooldown[1], c.cds[1]);
    }
}

TEST_F(MagicSlots, ButtonsOnlyOnAFreshPressAndNotUnderAnActionLock) {
    struct Case {
        const char* what;
        int change, release, lock;
        int activeAfter, kind0After;
    };
    // Only a count of 1 acts; when both buttons are fresh, the change runs and the release is
    // skipped that update.
    const Case cases[] = {
        {"change", 1, 0, 0, 1, MAGIC_FIRE},
        {"change held on", 2, 0, 0, 0, MAGIC_FIRE},
        {"change under a lock", 1, 0, 1, 0, MAGIC_FIRE},
        {"release", 0, 1, 0, 0, MAGIC_NONE},
        {"release under a lock", 0, 1, 4, 0, MAGIC_FIRE},
        {"both: the change goes first and alone", 1, 1, 0, 1, MAGIC_FIRE},
    };
    cPlayer& p = Hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Equip(MAGIC_FIRE, MAGIC_ICE);
        p.m_ActionLock = c.lock;
        // Down is held at count 1 as well, so any release that runs throws the magic away.
        Update({{BTN_CHANGE, c.change}, {BTN_RELEASE, c.release}, {BTN_DOWN, 1}});
        EXPECT_EQ(p.m_ActiveSlot, c.activeAfter);
        EXPECT_EQ(p.m_MagicKind[0], c.kind0After);
        EXPECT_EQ(p.m_MagicKind[1], MAGIC_ICE);
    }
}

// Under reversed gravity her box's top is the head side, below her on the screen, and a tile's
// stored top and bottom are exchanged.
TEST_F(MagicSlots, HeadRoomRegion) {
    struct Case {
        const char* what;
        int gravity;
        float top, left, right, bottom;  // the block's box as stored
        bool wall;                       // a solid tile, else a stand-on-top tile
        bool clear;
    };
    // Her box: top 100, left 200, right 230; the region is x 195..235, y 70..115.
    const Case cases[] = {
        {"nothing near", 1, 0, 0, 40, 40, true, true},
        {"bottom at top - 30", 1, 30, 200, 240, 70, true, false},
        {"bottom above top - 30", 1, 29.5f, 200, 240, 69.5f, true, true},
        {"top at top + 15", 1, 115, 200, 240, 155, true, false},
        {"top below top + 15", 1, 115.5f, 200, 240, 155.5f, true, true},
        {"left edge at right + 5", 1, 60, 235, 275, 100, true, false},
        {"left edge beyond right + 5", 1, 60, 235.5f, 275.5f, 100, true, true},
        {"right edge at left - 5", 1, 60, 155, 195, 100, true, false},
        {"right edge beyond left - 5", 1, 60, 154.5f, 194.5f, 100, true, true},
        {"a stand-on-top tile is no ceiling", 1, 60, 200, 240, 100, false, true},
        // Reversed: the ceiling lies at larger y, stored with its top the larger edge.
        {"reversed: a ceiling over her head", -1, 125, 200, 240, 85, true, false},
        {"reversed: a ceiling beyond top + 15", -1, 156, 200, 240, 116, true, true},
    };
    cPlayer& p = Hero();
    // The stage's own tiles stay out of it.
    auto stageTiles = std::move(g_CharacterManager.m_Tiles);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_CharacterManager.m_Tiles.clear();
        g_GravitySign = c.gravity;
        p.m_Box.m_Top = 100.0f;
        // Under reversed gravity her box's bottom lies above its top, at 70.
        p.m_Box.m_Bottom = c.gravity == 1 ? 130.0f : 70.0f;
        p.m_Box.m_Left = 200.0f;
        p.m_Box.m_Right = 230.0f;
        AddWall(c.top, c.left, c.right, c.bottom, c.wall);
        // The last reversed row clears because its smaller edge, 116, lies past 115, the same y
        // window as under normal gravity.
        EXPECT_EQ(p.HeadRoomClear(), c.clear);
    }
    g_CharacterManager.m_Tiles = std::move(stageTiles);
}

TEST_F(MagicSlots, HeadRoomCountsSolidObjectsOnly) {
    cPlayer& p = Hero();
    ASSERT_TRUE(p.HeadRoomClear());
    testsupport::stTouchFlags flags;
    // A 20 × 20 object centred 20 px above her box's top, inside the head-room region.
    flags.halfX = flags.halfH = 10.0f;
    // Just over her head: not solid, then solid.
    auto& o = m_Box.AddTouchObject(p.m_X, p.m_Box.m_Top - 20.0f, flags);
    EXPECT_TRUE(p.HeadRoomClear());
    o.m_SolidBlock = 1;
    EXPECT_FALSE(p.HeadRoomClear());
}

// Whole stage frames: the buttons reach the slots through her control.
TEST_F(MagicSlots, ReleaseAndChangeInStageFrames) {
    cPlayer& p = Hero();
    // Slot 0 ready and slot 1 at 600, so one change moves away and back, playing the sound twice.
    Equip(MAGIC_AIR_BOUND, MAGIC_AIR_BOUND, 0, 600);
    m_Box.Frame({BTN_CHANGE});
    EXPECT_EQ(p.m_ActiveSlot, 0);
    EXPECT_EQ(Played("menufocus"), 2);
    m_Box.Frame({BTN_CHANGE});  // held on: nothing
    EXPECT_EQ(Played("menufocus"), 2);
    // Lets go, so the release press that follows is fresh.
    m_Box.Frame();
    Equip(MAGIC_FIRE, MAGIC_ICE, 40, 0);
    const float x = p.m_X;
    m_Box.Frame({BTN_RELEASE});
    EXPECT_EQ(p.m_MagicKind[0], MAGIC_NONE);
    const auto medals = Medals();
    ASSERT_EQ(medals.size(), 1u);
    EXPECT_EQ(medals[0]->m_Mode, MAGIC_FIRE);
    // The 40 equipped is stepped down once by the frame before the medal drops, leaving 39.
    EXPECT_EQ(medals[0]->m_ParamB, 39.0f);
    EXPECT_LT(medals[0]->m_X, x);  // behind her: she faces right
}

}  // namespace
