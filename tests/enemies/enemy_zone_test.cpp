// The enemy zones: the portal's timeline (warning, creation, limit, its frames), aiming, the
// count-down across leaving and re-entering the view, what a zone hands on, the random spread
// and the ring, the arena director's approach and its scripts' end conditions, and the
// factory's placement flags for the zone ids. Everything a zone makes is a still stand-in whose
// kind is the id it was made as, so what is checked is what the zone asked the factory for.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

#include "enemies/EnemyZone.h"
#include "framework/draw/DrawQueue.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "game/ObjectCreators.h"
#include "gimmicks/GimmickKit.h"
#include "sprites/EffectKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"
#include "support/ObjectSandbox.h"

namespace enemy_zone_test {

// What a zone makes: still, a live enemy, of the kind of the id it was made as.
class cMadeObject : public cEnemyObjectBase {
public:
    explicit cMadeObject(int id) {
        m_Kind = id;
        m_Damageable = 1;
    }
    void Move() override { UpdateHitBox(); }
};

template <size_t Id>
std::unique_ptr<cEnemyObjectBase> MakeStill() {
    return std::make_unique<cMadeObject>(static_cast<int>(Id));
}

template <size_t... Ids>
stObjectCreators StillTable(std::index_sequence<Ids...>) {
    stObjectCreators t;
    // An initialiser list rather than a fold: clang caps a fold's nesting at 256 terms.
    const ObjectCreator made[] = {&MakeStill<Ids>...};
    for (size_t id = 0; id < sizeof...(Ids); ++id) t.objects[id] = made[id];
    // The zones themselves are the game's.
    for (int id = 93; id <= 96; ++id) t.objects[id] = ObjectCreatorTable().objects[id];
    return t;
}

const stObjectCreators& Creators() {
    static const stObjectCreators table = StillTable(std::make_index_sequence<OBJECT_ID_LIMIT>{});
    return table;
}

// A stage object record's values, by their record numbers.
struct stPlace {
    int mode = 0;      // 10
    float speed = 0;   // 9
    float paramA = 0;  // 11
    float paramB = 0;  // 12
    int r13 = 0, r14 = 0, r15 = 0, r0 = 0, r1 = 0, r2 = 0;
    float r4 = 0, r5 = 0, r6 = 0, r7 = 0, r8 = 0;
};

struct stEffect {
    int kind;
    float x, y;
    bool operator<(const stEffect& o) const { return std::tie(kind, x, y) < std::tie(o.kind, o.x, o.y); }
    bool operator==(const stEffect& o) const { return kind == o.kind && x == o.x && y == o.y; }
};

class EnemyZoneTest : public ::testing::Test {
protected:
    testsupport::cObjectSandbox m_Sandbox;

    void SetUp() override {
        SetObjectCreators(&Creators());
        g_CharacterManager.m_StageObjects.clear();
        SeedRandom(1);
        g_MapWidthPx = 6000;
        g_MapHeightPx = 3000;
        g_Camera = cCamera{};
        g_ScrollRoute = stScrollRoute{};
        g_StageScene.m_Notice = stStageNotice{};
        const float view[6] = {0, 1280, 0, 720, 640, 360};
        std::copy(std::begin(view), std::end(view), g_StageScene.m_View);
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        SetHeroine(640, 600);
    }
    void TearDown() override { SetObjectCreators(nullptr); }

    static void SetHeroine(float x, float y) {
        cPlayerBase& p = PlayerBase();
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_HitOffsetY = 0;
    }

    static cEnemyObjectBase& Place(int id, float x, float y, const stPlace& p) {
        g_CharacterManager.SpawnObject(id, x, y, p.mode, p.speed, p.paramA, p.paramB, p.r13, p.r14, p.r15, p.r0, p.r1,
                                       p.r2, p.r4, p.r5, p.r6, p.r7, p.r8);
        return *g_CharacterManager.m_StageObjects.back();
    }
    // A portal making `id` every `interval` frames, at most `limit`, of variant `v`.
    static stPlace Portal(int id, float interval, float limit, float v) {
        stPlace p;
        p.r4 = static_cast<float>(id);
        p.r5 = interval;
        p.r7 = limit;
        p.r8 = v;
        return p;
    }

    // One play frame; the effects it started, sorted.
    std::vector<stEffect> Frame() {
        g_CharacterManager.ResetEffects();
        m_Sandbox.Frame();
        std::vector<stEffect> made;
        for (auto& e : g_CharacterManager.m_Effects)
            if (e->m_Kind != 0) made.push_back({e->m_Kind, e->m_X, e->m_Y});
        std::sort(made.begin(), made.end());
        return made;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The objects made as `id`, in the order they were made.
    static std::vector<cEnemyObjectBase*> Made(int id) {
        std::vector<cEnemyObjectBase*> out;
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (dynamic_cast<cMadeObject*>(o.get()) && o->m_Kind == id) out.push_back(o.get());
        return out;
    }
    // Beats every enemy the zones made.
    static void BeatAll() {
        auto& list = g_CharacterManager.m_StageObjects;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const auto& o) { return dynamic_cast<cMadeObject*>(o.get()) != nullptr; }),
                   list.end());
    }
};

int CountKind(const std::vector<stEffect>& effects, int kind) {
    return static_cast<int>(std::count_if(effects.begin(), effects.end(), [kind](const stEffect& e) {
        return e.kind == kind;
    }));
}

// The zone ids never take the always-active and moves-with-scroll flags from placement (other
// objects do); active-from-placement and the zones' own position (20 px up) hold for them too.
TEST_F(EnemyZoneTest, FactoryGivesZonesNeitherAlwaysActiveNorScrollFlags) {
    SetObjectCreators(&ObjectCreatorTable());
    stPlace flags;
    flags.r6 = flags.r7 = flags.r8 = 1;
    for (int id : {93, 94, 95, 96}) {
        SCOPED_TRACE(id);
        cEnemyObjectBase& zone = Place(id, 400, 300, flags);
        EXPECT_EQ(zone.m_AlwaysActive, 0);
        EXPECT_EQ(zone.m_MovesWithScroll, 0);
        EXPECT_EQ(zone.m_Active, 1);
        EXPECT_EQ(zone.m_Y, 280.0f);
        EXPECT_EQ(zone.m_Kind, id == 93 ? 81 : 82);
    }
    cEnemyObjectBase& jelly = Place(1, 400, 300, flags);
    EXPECT_EQ(jelly.m_AlwaysActive, 1);
    EXPECT_EQ(jelly.m_MovesWithScroll, 1);
}

// So a zone riding the scroll moves once per frame, by its own Move only, even when placed with
// a first delay of 1 or more (the value that flags other objects to move with the scroll):
// variant 0 both ways with the camera's step (the route's while the view is held), variant 2 of
// ids 94 and 95 across only.
TEST_F(EnemyZoneTest, RidingZonesMoveOncePerFrame) {
    struct stCase {
        int id;
        float v;
        uint8_t held;
        float dx, dy;  // after 10 frames
    } cases[] = {
        {93, 0, 0, 30, -10}, {94, 0, 0, 30, -10}, {95, 0, 0, 30, -10}, {93, 0, 1, 0, 20},
        {94, 2, 0, 30, 0},   {95, 2, 0, 30, 0},   {95, 2, 1, 0, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.v);
        g_CharacterManager.m_StageObjects.clear();
        stPlace p = Portal(1, 1000, 0, c.v);
        p.r6 = 5;
        cEnemyObjectBase& zone = Place(c.id, 400, 300, p);
        g_Camera.m_StepX = 3;
        g_Camera.m_StepY = -1;
        g_Camera.m_Locked = c.held;
        g_ScrollRoute.m_Angle = 16384;  // straight down the screen
        g_ScrollRoute.m_Speed = 2;
        Frames(10);
        EXPECT_NEAR(zone.m_X, 400.0f + c.dx, 1e-3);
        EXPECT_NEAR(zone.m_Y, 280.0f + c.dy, 1e-3);
    }
}

// I = 120, L = 3, V = 1 in view: the warning at t = 70 (tint, ring effect, the portal opens and
// shows frames 1-4, six frames each), the creation at t = 120 (effect, sound, the portal closes),
// three in all; then only the portal is left.
TEST_F(EnemyZoneTest, PortalTimelineWarnsCreatesAndStopsAtTheLimit) {
    gimmickkit::MakeSpriteSets({SPR_CREATE_ENEMY_ZONE});
    stPlace p = Portal(7, 120, 3, 1);
    p.mode = 2;
    p.speed = -1.5f;
    p.paramA = 100;
    p.paramB = 7;
    p.r13 = 13;
    p.r14 = 14;
    p.r15 = 15;
    p.r0 = 10;
    p.r1 = 11;
    p.r2 = 12;
    auto& zone = dynamic_cast<CreateEnemyZone&>(Place(93, 400, 320, p));
    const float x = 400, y = 300;

    std::vector<int> warnings, creations, tinted;
    std::vector<std::pair<int, int>> portalFrames;  // (frame, sprite frame) where it changes
    int lastFrame = -1;
    for (int f = 1; f <= 600; ++f) {
        const size_t before = Made(7).size();
        const auto effects = Frame();
        if (CountKind(effects, EFF_RING_EXPAND)) {
            warnings.push_back(f);
            EXPECT_EQ(effects.front(), (stEffect{EFF_RING_EXPAND, x, y}));
        }
        if (CountKind(effects, EFF_SPIN_RING_SMALL)) {
            creations.push_back(f);
            EXPECT_EQ(Made(7).size(), before + 1) << f;
            EXPECT_EQ(g_SeCooldown[SE_ID_PUNI], 6) << f;
        }
        if (zone.m_TintR > 64) tinted.push_back(f);
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        // The draw pass.
        g_DrawQueue.clear();
        ++zone.m_AnimTimer;
        zone.Draw();
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        const stDrawRequest& r = g_DrawQueue[0];
        if (r.m_Frame != lastFrame && f < 250) portalFrames.emplace_back(f, r.m_Frame);
        lastFrame = r.m_Frame;
        if (f == 1) {
            EXPECT_EQ(r.m_Set, SpriteSetAt(SPR_CREATE_ENEMY_ZONE));
            EXPECT_EQ(r.m_X, x);
            EXPECT_EQ(r.m_Y, y + 10);
            EXPECT_EQ(r.m_Priority, 40267);
            EXPECT_EQ(r.m_Flip, 0);  // cos(100) x -1.5 < 0: as the sheet faces
        }
    }
    gimmickkit::DropSpriteSets();

    EXPECT_EQ(warnings, (std::vector<int>{70, 190, 310, 430}));
    EXPECT_EQ(creations, (std::vector<int>{120, 240, 360}));
    EXPECT_EQ(zone.m_Created, 3);
    ASSERT_EQ(Made(7).size(), 3u);
    EXPECT_EQ(tinted.front(), 70);
    EXPECT_EQ(std::count(tinted.begin(), tinted.end(), 69), 0);
    EXPECT_EQ(portalFrames, (std::vector<std::pair<int, int>>{{1, 0},
                                                             {75, 1},
                                                             {81, 2},
                                                             {87, 3},
                                                             {93, 4},
                                                             {99, 1},
                                                             {105, 2},
                                                             {111, 3},
                                                             {117, 4},
                                                             {120, 0},
                                                             {195, 1},
                                                             {201, 2},
                                                             {207, 3},
                                                             {213, 4},
                                                             {219, 1},
                                                             {225, 2},
                                                             {231, 3},
                                                             {237, 4},
                                                             {240, 0}}));

    // What each made object got: the zone's position and its handed-on values only.
    for (cEnemyObjectBase* o : Made(7)) {
        EXPECT_EQ(o->m_X, x);
        EXPECT_EQ(o->m_Y, y);
        EXPECT_EQ(o->m_Mode, 2);
        EXPECT_EQ(o->m_Vx, -1.5f);
        EXPECT_EQ(o->m_ParamA, 100.0f);
        EXPECT_EQ(o->m_ParamB, 7.0f);
        EXPECT_EQ(o->m_MapInt[4], 13);
        EXPECT_EQ(o->m_MapInt[5], 0);
        EXPECT_EQ(o->m_MapInt[6], 15);
        EXPECT_EQ(o->m_MapInt[1], 10);
        EXPECT_EQ(o->m_MapInt[2], 11);
        EXPECT_EQ(o->m_MapInt[3], 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(o->m_MapFloat[i], 0.0f) << i;
        EXPECT_EQ(o->m_MapFloat[4], 1.0f);
        EXPECT_EQ(o->m_Active, 1);
    }
}

// Exactly 65536 aims each creation at the heroine; 65535 is a plain angle.
TEST_F(EnemyZoneTest, ParameterA65536AimsAtTheHeroine) {
    struct stCase {
        float paramA;
        float heroX, heroY;
        float want;
    } cases[] = {
        {65536, 400, 700, 16384},  // below
        {65536, 100, 300, 32768},  // left
        {65536, 800, 300, 0},      // right
        {65535, 400, 700, 65535},
        {0, 100, 300, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.paramA);
        g_CharacterManager.m_StageObjects.clear();
        SetHeroine(c.heroX, c.heroY);
        stPlace p = Portal(3, 10, 1, 1);
        p.paramA = c.paramA;
        Place(93, 400, 320, p);
        Frames(10);
        ASSERT_EQ(Made(3).size(), 1u);
        EXPECT_EQ(Made(3)[0]->m_ParamA, c.want);
    }
}

// Leaving the window restarts the count-down from 0 (the count stays); the first delay is spent
// once, on the first frame inside.
TEST_F(EnemyZoneTest, LeavingTheWindowRestartsTheCountDownNotTheDelay) {
    stPlace p = Portal(2, 100, 0, 1);
    p.r6 = 30;
    auto& zone = dynamic_cast<CreateEnemyZone&>(Place(93, 400, 320, p));
    std::vector<int> creations;
    for (int f = 1; f <= 400; ++f) {
        // Away from it (the zone's x is 400: outside the window of 230, still active) and back.
        if (f == 100) g_Camera.m_X = 1000;
        if (f == 150) g_Camera.m_X = 0;
        const size_t before = Made(2).size();
        Frame();
        if (Made(2).size() > before) creations.push_back(f);
        if (f >= 100 && f < 150) {
            EXPECT_EQ(zone.m_Timer, 0) << f;
            EXPECT_EQ(zone.m_Active, 1) << f;
        }
    }
    // 1 + 30 on the first frame, so the first at frame 70; back in view, 1 at frame 150 (a
    // second delay would have made it 31), so frames 249 and 349.
    EXPECT_EQ(creations, (std::vector<int>{70, 249, 349}));
    EXPECT_EQ(zone.m_Created, 3);
}

// The creation rule: a limit of 0 has none, a negative one never creates; an interval of 50 or
// less keeps the portal's warning on every frame.
TEST_F(EnemyZoneTest, LimitsAndShortIntervals) {
    struct stCase {
        float interval, limit;
        size_t made;
        int warnings;
    } cases[] = {{20, 0, 5, 100}, {20, -1, 0, 100}, {0, 4, 4, 100}, {60, 0, 1, 2}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.interval);
        SCOPED_TRACE(c.limit);
        g_CharacterManager.m_StageObjects.clear();
        Place(93, 400, 320, Portal(4, c.interval, c.limit, 1));
        int warnings = 0;
        for (int f = 0; f < 100; ++f) warnings += CountKind(Frame(), EFF_RING_EXPAND);
        EXPECT_EQ(Made(4).size(), c.made);
        EXPECT_EQ(warnings, c.warnings);
    }
}

// Variant 1 can be shot down and counts as a live enemy; 2 stops shots unharmed; 0 is neither.
TEST_F(EnemyZoneTest, PortalVariantsDecideShotsAndLiveCount) {
    struct stCase {
        float v;
        int damageable, blocks, live;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 1, 0}, {3, 0, 1, 0}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.v);
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& zone = Place(93, 400, 320, Portal(4, 1000, 0, c.v));
        Frame();
        EXPECT_EQ(zone.m_Damageable, c.damageable);
        EXPECT_EQ(zone.m_BlocksShots, c.blocks);
        EXPECT_EQ(g_CharacterManager.CountLiveEnemies(), c.live);
    }
}

// The out-screen zone draws twice per creation, the first for y, the second for x; the spread
// is measured from the view when an offset is given, else from the zone.
TEST_F(EnemyZoneTest, OutScreenDrawsYThenX) {
    struct stCase {
        int offX, offY;
        int spreadX, spreadY;
    } cases[] = {{1400, 100, 50, 80}, {0, 0, 60, 30}, {0, 200, 0, 0}, {-90, 0, 7, 0}};
    g_Camera.m_X = 200;
    g_Camera.m_Y = 100;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.offX);
        g_CharacterManager.m_StageObjects.clear();
        stPlace p = Portal(6, 5, 1, 3);
        p.r15 = c.offX;
        p.r2 = c.offY;
        p.r14 = c.spreadX;
        p.r1 = c.spreadY;
        Place(94, 600, 420, p);
        Frames(4);
        SeedRandom(99);
        const uint32_t forY = GetRandom(), forX = GetRandom();
        SeedRandom(99);
        Frame();
        ASSERT_EQ(Made(6).size(), 1u);
        const cEnemyObjectBase& o = *Made(6)[0];
        const double uy = (forY % 100000001u) / 1e8, ux = (forX % 100000001u) / 1e8;
        const float wantY = static_cast<float>((c.offY ? 100.0f + c.offY : 400.0f) + uy * 2 * c.spreadY - c.spreadY);
        const float wantX = c.offX ? static_cast<float>(200.0f + c.offX + ux * 2 * c.spreadX - c.spreadX)
                                   : 600.0f + static_cast<float>((forX >> 1) % (2 * c.spreadX + 1)) - c.spreadX;
        EXPECT_FLOAT_EQ(o.m_Y, wantY);
        EXPECT_FLOAT_EQ(o.m_X, wantX);
        // Record value 15 goes on even where it was the offset.
        EXPECT_EQ(o.m_MapInt[6], c.offX);
    }
}

// The ring zone releases eight at 45-degree steps around (R + 120, Y); in any other mode a
// release counts and makes nothing.
TEST_F(EnemyZoneTest, RingZoneReleasesEightBeyondTheRightEdgeOnlyInModeZero) {
    g_StageScene.m_View[1] = 1500;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        g_CharacterManager.m_StageObjects.clear();
        stPlace p = Portal(5, 30, 2, 1);
        p.mode = mode;
        p.speed = -2;
        auto& zone = dynamic_cast<CreateEnemyZone_Random&>(Place(95, 900, 420, p));
        Frames(100);
        EXPECT_EQ(zone.m_Created, 2);
        const auto made = Made(5);
        if (mode != 0) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 16u);
        EXPECT_EQ(zone.m_RingY, 400.0f);
        for (int i = 0; i < 8; ++i) {
            const int a = i * 8192;
            EXPECT_FLOAT_EQ(made[i]->m_X, 1620.0f + 120.0f * objmath::Cos(a)) << i;
            EXPECT_FLOAT_EQ(made[i]->m_Y, 400.0f + 120.0f * objmath::Sin(a)) << i;
            EXPECT_EQ(made[i]->m_Mode, 0);
            EXPECT_EQ(made[i]->m_Vx, -2.0f);
        }
    }
}

// The arena of script 0: two columns of jellyfish and two wizards, the mermaids once every live
// enemy is gone (a visible portal counts too), the win once they are gone, the praise 60 frames
// later at the heroine's last position.
TEST_F(EnemyZoneTest, ArenaScriptZeroWavesAndWin) {
    stPlace p;
    p.mode = 0;
    auto& arena = dynamic_cast<CreateEnemyZone_Special&>(Place(96, 640, 380, p));
    // Already in the pan box: the script starts on the first frame.
    Frame();
    EXPECT_EQ(arena.m_State, 1);
    EXPECT_EQ(g_Camera.m_Locked, 1);

    std::vector<stEffect> flashes;
    for (int t = 1; t <= 90; ++t) {
        const auto fx = Frame();
        if (t == 30) flashes = fx;
        else EXPECT_EQ(CountKind(fx, EFF_ORBIT_EMITTER), 0) << t;
    }
    ASSERT_EQ(flashes.size(), 12u);
    const auto jelly = Made(1);
    ASSERT_EQ(jelly.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        const float k = 40.0f * i;
        EXPECT_EQ(jelly[2 * i]->m_X, 80.0f);
        EXPECT_EQ(jelly[2 * i]->m_Y, 560.0f - k);
        EXPECT_EQ(jelly[2 * i]->m_Vx, 1.0f);
        EXPECT_EQ(jelly[2 * i + 1]->m_X, 1200.0f);
        EXPECT_EQ(jelly[2 * i + 1]->m_Y, 560.0f - k);
        EXPECT_EQ(jelly[2 * i + 1]->m_Vx, -1.0f);
        EXPECT_EQ(jelly[2 * i]->m_Mode, 1);
        EXPECT_TRUE(std::binary_search(flashes.begin(), flashes.end(), stEffect{EFF_ORBIT_EMITTER, 80, 560 - k}));
    }
    Frames(90);  // t = 180
    ASSERT_EQ(Made(26).size(), 1u);
    ASSERT_EQ(Made(27).size(), 1u);
    EXPECT_EQ(Made(26)[0]->m_MapFloat[0], 1.0f);
    EXPECT_EQ(Made(27)[0]->m_Vx, -0.2f);

    // Not before t = 230, and only with nobody left, the portal included.
    BeatAll();
    Frames(49);
    EXPECT_EQ(arena.m_State, 1);
    Place(93, 300, 300, Portal(4, 10000, 0, 1));
    Frames(5);
    EXPECT_EQ(arena.m_State, 1);
    g_CharacterManager.m_StageObjects.pop_back();
    Frame();
    EXPECT_EQ(arena.m_State, 2);

    Frames(90);  // state 2, t = 90
    ASSERT_EQ(Made(231).size(), 1u);
    EXPECT_EQ(Made(231)[0]->m_X, 120.0f);
    EXPECT_EQ(Made(232)[0]->m_Y, 520.0f);
    Frames(20);
    EXPECT_EQ(arena.m_State, 10);
    Frames(30);
    EXPECT_EQ(arena.m_State, 10);
    EXPECT_EQ(g_CharacterManager.CountLiveEnemies(), 2);

    BeatAll();
    SetHeroine(500, 450);
    Frame();
    EXPECT_EQ(arena.m_State, 11);
    EXPECT_EQ(g_Camera.m_Locked, 0);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_BATTLE_WON);
    Frames(59);
    EXPECT_TRUE(Made(208).empty());
    Frame();
    ASSERT_EQ(Made(208).size(), 1u);
    EXPECT_EQ(Made(208)[0]->m_X, 500.0f);
    EXPECT_EQ(Made(208)[0]->m_Y, 450.0f);
    EXPECT_EQ(Made(208)[0]->m_Mode, 101);
    Frames(200);
    EXPECT_EQ(Made(208).size(), 1u);
    EXPECT_EQ(arena.m_State, 11);
}

// Script 2 ends (skipping state 10) at t = 60 at the earliest, at once then when no large red
// wizard is alive, else on the frame the last one goes; a dog comes every 300 frames from t = 0,
// its x drawn before its y.
TEST_F(EnemyZoneTest, ArenaScriptTwoEndsWithTheLargeRedWizard) {
    struct stCase {
        int wizardGoesAt;  // t at which the wizard is beaten; -1 none placed
        int endsAt;
    } cases[] = {{-1, 60}, {20, 60}, {100, 100}, {400, 400}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.wizardGoesAt);
        g_CharacterManager.m_StageObjects.clear();
        g_Camera = cCamera{};
        g_Camera.m_X = 100;
        g_Camera.m_Y = 50;
        g_StageScene.m_Notice = stStageNotice{};
        const float view[6] = {0, 1280, 0, 720, 640, 360};
        std::copy(std::begin(view), std::end(view), g_StageScene.m_View);
        stPlace p;
        p.mode = 2;
        auto& arena = dynamic_cast<CreateEnemyZone_Special&>(Place(96, 740, 430, p));
        cEnemyObjectBase* wizard = c.wizardGoesAt >= 0 ? &Place(165, 700, 300, stPlace{.r8 = 1}) : nullptr;
        SeedRandom(5);
        const int dx = GetRandomRange(-180, -40), dy = GetRandomRange(240, 400);
        SeedRandom(5);
        Frame();  // t = 0
        ASSERT_EQ(arena.m_State, 1);
        ASSERT_EQ(Made(40).size(), 1u);
        EXPECT_EQ(Made(40)[0]->m_X, 100.0f + dx);
        EXPECT_EQ(Made(40)[0]->m_Y, 50.0f + dy);
        EXPECT_EQ(Made(40)[0]->m_Mode, 1);
        EXPECT_EQ(Made(40)[0]->m_MapFloat[0], 1.0f);
        int ended = -1;
        for (int t = 1; t <= 500 && ended < 0; ++t) {
            if (wizard && t == c.wizardGoesAt) wizard->m_Hp = 0;
            Frame();
            if (arena.m_State == 11) ended = t;
            else EXPECT_EQ(arena.m_State, 1);
        }
        EXPECT_EQ(ended, c.endsAt);
        EXPECT_EQ(g_Camera.m_Locked, 0);
        EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_BATTLE_WON);
        EXPECT_EQ(Made(40).size(), static_cast<size_t>(1 + c.endsAt / 300));
    }
}

// Scripts 0-2 hold the view and pan it 2 px per frame per axis until the zone is in the box;
// the corner flag starts any script at once; scripts 3-5 wait for the camera.
TEST_F(EnemyZoneTest, ArenaApproachPansHeldViewsOnly) {
    struct stCase {
        int script;
        uint8_t corner;
        int startsAt;  // 0: not within 300 frames
        float camX, camY;
        uint8_t locked;
    } cases[] = {
        // The zone at (1000, 480): the view's left must reach 1000 - 663, its top 480 - 383.
        {1, 0, 169, 338, 98, 1},
        {3, 0, 0, 0, 0, 0},
        {0, 1, 1, 2, 2, 1},
        {4, 1, 1, 0, 0, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.script);
        g_CharacterManager.m_StageObjects.clear();
        g_Camera = cCamera{};
        g_Camera.m_AtCorner = c.corner;
        stPlace p;
        p.mode = c.script;
        auto& arena = dynamic_cast<CreateEnemyZone_Special&>(Place(96, 1000, 500, p));
        int started = 0;
        for (int f = 1; f <= 300 && !started; ++f) {
            Frame();
            if (arena.m_State != 0) started = f;
        }
        EXPECT_EQ(started, c.startsAt);
        EXPECT_EQ(g_Camera.m_X, c.camX);
        EXPECT_EQ(g_Camera.m_Y, c.camY);
        EXPECT_EQ(g_Camera.m_Locked, c.locked);
    }
}

// Script 4 measures its points from the view's bottom on each row's frame and carries the zone
// along with it; its rows of ten come every 30 frames.
TEST_F(EnemyZoneTest, ArenaScriptFourFollowsTheViewBottom) {
    stPlace p;
    p.mode = 4;
    auto& arena = dynamic_cast<CreateEnemyZone_Special&>(Place(96, 620, 380, p));
    Frame();  // t = 0
    ASSERT_EQ(arena.m_State, 1);
    EXPECT_EQ(arena.m_AlwaysActive, 1);
    EXPECT_EQ(arena.m_Y, 720.0f - 460.0f);
    std::vector<int> tens;
    for (int t = 1; t <= 3100; ++t) {
        if (t == 1000) g_StageScene.m_View[3] = 900;
        const size_t before = Made(1).size();
        Frame();
        if (t > 1000 && t < 3000 && Made(1).size() > before) tens.push_back(t);
    }
    EXPECT_EQ(arena.m_Y, 900.0f - 460.0f);
    EXPECT_EQ(arena.m_State, 1);
    std::vector<int> want;
    for (int t = 1290; t <= 1560; t += 30) want.push_back(t);
    for (int t = 1800; t <= 2070; t += 30) want.push_back(t);
    EXPECT_EQ(tens, want);
    const auto jelly = Made(1);
    ASSERT_EQ(jelly.size(), 12u + 20u + 12u);
    EXPECT_EQ(jelly[0]->m_Y, 720.0f - 460.0f);
    EXPECT_EQ(jelly[2]->m_X, 120.0f);  // the column leans: 80 + k
    EXPECT_EQ(jelly[3]->m_X, 1480.0f);
    EXPECT_EQ(jelly[12]->m_X, 80.0f);
    EXPECT_EQ(jelly[12]->m_Y, 900.0f - 660.0f);
    EXPECT_EQ(jelly[22]->m_Vx, -3.0f);
    EXPECT_EQ(Made(5).size(), 6u);
    EXPECT_EQ(Made(48).size(), 2u);
    EXPECT_EQ(Made(108).size(), 3u);
    ASSERT_EQ(Made(190).size(), 2u);
    EXPECT_EQ(Made(190)[1]->m_Mode, 3);
    EXPECT_EQ(Made(113).size(), 1u);
    EXPECT_EQ(Made(513).size(), 1u);
}

// Script 5 goes on to its mermaids at t = 730 and to the rising water at t = 1210; there every
// active water moves up 1 px on even frames, 1100 px at most; the swimming medal comes at 1800.
TEST_F(EnemyZoneTest, ArenaScriptFiveRaisesTheWater) {
    g_Camera.m_Y = 880;
    stPlace p;
    p.mode = 5;
    auto& arena = dynamic_cast<CreateEnemyZone_Special&>(Place(96, 420, 1140, p));
    cEnemyObjectBase& water = Place(12, 40, 1220, stPlace{.r8 = 1});
    cEnemyObjectBase& asleep = Place(12, 5000, 1220, stPlace{});  // far outside the view
    Frames(1 + 730);
    EXPECT_EQ(arena.m_State, 2);
    EXPECT_EQ(Made(26).size(), 1u);
    EXPECT_EQ(Made(1).size(), 24u);
    Frames(1210);
    EXPECT_EQ(arena.m_State, 3);
    EXPECT_EQ(Made(231).size(), 2u);
    EXPECT_EQ(water.m_Y, 1220.0f);  // the frame of the change ran state 2
    Frames(9);
    EXPECT_EQ(water.m_Y, 1216.0f);
    Frames(1800 - 9);
    ASSERT_EQ(Made(13).size(), 1u);
    EXPECT_EQ(Made(13)[0]->m_Mode, 27);
    EXPECT_EQ(Made(13)[0]->m_X, 1000.0f);
    EXPECT_EQ(Made(80).size(), 6u);
    EXPECT_EQ(Made(85).size(), 6u);
    Frames(1000);
    EXPECT_EQ(water.m_Y, 1220.0f - 1100.0f);
    EXPECT_EQ(asleep.m_Y, 1220.0f);
    EXPECT_EQ(arena.m_State, 3);
}

}  // namespace enemy_zone_test
