// Doors: the entry rule (a press counted at the door, feet on the foot line, on the ground),
// the ceiling door, the door shut until a falling defeat, the world doors' progress thresholds,
// the map-change area, the shop door and the arrow sign's frames.
#include "DoorFixture.h"
#include "gimmicks/Doors.h"

namespace {

using doortest::DoorTest;

constexpr float kFoot = 440.0f;  // the room's floor: a door on row 10 has its foot line here

class NormalDoorTest : public DoorTest {
protected:
    // Spawns a kind-200 door at (300, 420) with its world, stage, ceiling flag and shut flag
    // passed in that order, then writes the look into m_MapInt[1] so it is in place before the
    // first Hit or Draw reads it.
    NormalDoor& Door(int world, float stage, int look = 0, float ceiling = 0.0f, int shut = 0) {
        NormalDoor* d = Spawn<NormalDoor>(200, 300.0f, 420.0f, world, stage, 0.0f, ceiling, shut);
        EXPECT_NE(d, nullptr);
        d->m_MapInt[1] = look;
        return *d;
    }
    // Entry is judged only by the scene switching to STAGE_MAP_CHANGE, so each case must start
    // from STAGE_PLAY.
    static bool Entered() { return g_StageScene.m_State == STAGE_MAP_CHANGE; }
};

TEST_F(NormalDoorTest, EntryNeedsAPressCountedAtTheDoorOnTheGroundWithTheFeetOnTheFootLine) {
    struct Case {
        const char* name;
        float x, dy;
        bool onGround;
        int hold, actionLock;
        bool enters;
    };
    // hold 1 is a press on this frame and hold 2 is up kept from an earlier frame. The dy cases
    // show the feet may be one pixel off the foot line either way (-1 and +1 enter) but not two.
    const Case cases[] = {
        {"pressed at the door", 300, 0, true, 1, 0, true},
        {"up held from before", 300, 0, true, 2, 0, false},
        {"up not pressed", 300, 0, true, 0, 0, false},
        {"airborne", 300, 0, false, 1, 0, false},
        {"feet 2 px above", 300, -2, true, 1, 0, false},
        {"feet 1 px above", 300, -1, true, 1, 0, true},
        {"feet 1 px below", 300, 1, true, 1, 0, true},
        {"feet 2 px below", 300, 2, true, 1, 0, false},
        {"during an action lock", 300, 0, true, 1, 5, false},
        // Her box is 30 wide: at x 335 its left edge (320) meets the door's right edge.
        {"edges touching", 335, 0, true, 1, 0, false},
        {"overlapping by a pixel", 334, 0, true, 1, 0, true},
    };
    for (const Case& c : cases) {
        // Reset every case: an entering case leaves the scene in STAGE_MAP_CHANGE, which would
        // make the next case read as entered.
        g_StageScene.m_State = STAGE_PLAY;
        NormalDoor& d = Door(2, 3.0f);
        FeetAt(c.x, kFoot, c.dy, c.onGround, c.hold);
        Hero().m_ActionLock = c.actionLock;
        d.Hit();
        EXPECT_EQ(Entered(), c.enters) << c.name;
        d.m_Dead = 1;
    }
}

TEST_F(NormalDoorTest, EnteringLeadsToItsMapWithTheLooksRestartMessage) {
    struct Case {
        int look, magic, facing, pose;
    };
    // The look becomes the restart message. Facing 1 adds one to the throw pose, and holding
    // MAGIC_MINIMUM picks the small throw pose instead.
    const Case cases[] = {{0, 0, 0, POSE_THROW}, {1, 0, 1, POSE_THROW + 1}, {3, MAGIC_MINIMUM, 1, POSE_SMALL_THROW + 1}};
    for (const Case& c : cases) {
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_StateFrames = 9;
        g_MapPhase = 2;
        // Stage 4.9 shows the float stage is cut to 4, not rounded to 5.
        NormalDoor& d = Door(3, 4.9f, c.look);
        FeetAt(300, kFoot, 0, true, 1);
        Hero().m_MagicKind[0] = c.magic;
        Hero().m_AnimState = c.facing;
        d.Hit();
        EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
        EXPECT_EQ(g_StageScene.m_StateFrames, 0);
        EXPECT_EQ(g_WorldNo, 3);
        EXPECT_EQ(g_StageNo, 4);  // truncated
        EXPECT_EQ(g_MapPhase, 0);
        EXPECT_EQ(g_StageScene.m_RestartMessage, c.look);
        EXPECT_EQ(Hero().m_AnimState, c.pose);
        d.m_Dead = 1;
    }
}

TEST_F(NormalDoorTest, ACeilingDoorIsEnteredUpsideDownAgainstTheUndersideOfItsTileAndDrawnMirrored) {
    // With gravity reversed she hangs head down, and only the door flagged for the ceiling (1.0f)
    // takes her. The standing door at the same spot must stay shut.
    g_GravitySign = -1;
    NormalDoor& ceiling = Door(1, 2.0f, 0, 1.0f);
    // Hanging from row 10's tile: its feet side is that tile's underside, y 400.
    FeetAt(300, 400.0f, 0, true, 1);
    ceiling.Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
    g_StageScene.m_State = STAGE_PLAY;
    NormalDoor& standing = Door(1, 2.0f);
    standing.Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);

    g_DrawQueue.clear();
    ceiling.Draw();
    ASSERT_EQ(g_DrawQueue.size(), 1u);
    EXPECT_EQ(g_DrawQueue[0].m_Flip, 2);
    // The mirrored door is drawn 21 px above its spawn y, shifted by the camera like every other
    // draw.
    EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Y, 420.0f - 21.0f - g_Camera.m_Y);
}

TEST_F(NormalDoorTest, AShutDoorIsNeitherDrawnNorUsableUntilAnEnemyFallsToItsDefeat) {
    NormalDoor& shut = Door(1, 2.0f, 0, 0.0f, 1);
    FeetAt(300, kFoot, 0, true, 1);
    shut.Hit();
    shut.Draw();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    EXPECT_TRUE(g_DrawQueue.empty());

    // A defeat by falling clears the door's m_MapInt[4]; after that the same door both draws and
    // admits her.
    cEnemyObjectBase& enemy = m_Sandbox.Objects().Add(600.0f, 200.0f);
    enemy.m_Hp = 0.0f;
    enemy.DieFalling();
    EXPECT_EQ(shut.m_MapInt[4], 0);
    shut.Draw();
    EXPECT_EQ(g_DrawQueue.size(), 1u);
    shut.Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
}

TEST_F(NormalDoorTest, AHiddenDoorIsUsableAndLooksWithoutAFrameDrawNothing) {
    NormalDoor& hidden = Door(1, 2.0f);
    // m_MapFloat[0] = 1 hides the door from drawing only; the Hit at the end shows it still leads
    // on.
    hidden.m_MapFloat[0] = 1.0f;
    hidden.Draw();
    NormalDoor& frameless = Door(1, 2.0f, 6);
    frameless.Draw();
    EXPECT_TRUE(g_DrawQueue.empty());
    // Looks 1, 3 and 4 sit a little higher; looks of 10 and more draw frame 0.
    struct Case {
        int look, frame;
        float y;
    };
    // Expected y: 420 - 57 = 363 for a plain look. Look 1 is 2 px higher (361) and look 3 is 5 px
    // higher (358). Look 12 falls back to frame 0 at the plain height.
    for (const Case& c : {Case{1, 1, 420 - 57 - 2}, Case{3, 3, 420 - 57 - 5}, Case{12, 0, 420 - 57}}) {
        g_DrawQueue.clear();
        Door(1, 2.0f, c.look).Draw();
        ASSERT_EQ(g_DrawQueue.size(), 1u) << c.look;
        EXPECT_EQ(g_DrawQueue[0].m_Frame, c.frame);
        EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Y, c.y - g_Camera.m_Y) << c.look;
    }
    FeetAt(300, kFoot, 0, true, 1);
    hidden.Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
}

// The whole frame: up held while she comes to the door does nothing; let go and pressed again
// at the door, it leads on.
TEST_F(NormalDoorTest, UpHeldBeforeArrivingDoesNotOpenTheDoorAPressAtItDoes) {
    Door(4, 2.0f);
    // She starts 400 px right of the door and gets 20 frames to land. Button 0 is then held while
    // she is away and kept held as she is moved onto the door; three held frames there must not
    // enter. One released frame and then a fresh press do.
    PlaceHero(700.0f, 410.0f);
    m_Sandbox.Frames(20);
    m_Sandbox.Frames(3, {0});
    PlaceHero(300.0f, Hero().m_Y);
    m_Sandbox.Frames(3, {0});
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    m_Sandbox.Frame();
    m_Sandbox.Frame({0});
    EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
    EXPECT_EQ(g_WorldNo, 4);
    EXPECT_EQ(g_StageNo, 2);
}

class WorldDoorTest : public DoorTest {};

TEST_F(WorldDoorTest, OpensAtItsProgressThresholdAndLeadsToItsStageWithItsLevelOffset) {
    struct Case {
        int world, progress;
        bool opens;
        int stage, offset;
    };
    // Each door opens at progress 5 * (world - 1) + 1 (6, 16, 31, 41), and its stage is progress -
    // 1. World 7 keeps a fixed level offset of 35, while worlds 1 to 6 take the stage as offset.
    // Worlds 0 and 8 never open.
    const Case cases[] = {
        {1, 5, false, 0, 0},   {1, 6, true, 5, 5},     {3, 15, false, 0, 0}, {3, 16, true, 15, 15},
        {6, 31, true, 30, 30}, {7, 40, false, 0, 0},   {7, 41, true, 40, 35}, {7, 120, true, 119, 35},
        // A stage past the slot's per-stage records is still entered; its records read 0.
        {7, 300, true, 299, 35}, {0, 100, false, 0, 0}, {8, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        g_StageScene.m_State = STAGE_PLAY;
        // Seeded with values no opening case produces, so an unopened door is seen to leave them
        // alone.
        g_WorldNo = 2;
        g_StageNo = 0;
        g_LevelOffset = 0;
        g_SaveData.m_Progress[0] = c.progress;
        // Kind 202 with the target world, then 0.0f and 1.0f.
        WorldSelectDoor* d = Spawn<WorldSelectDoor>(202, 300.0f, 420.0f, c.world, 0.0f, 1.0f);
        ASSERT_NE(d, nullptr);
        FeetAt(300, kFoot, 0, true, 1);
        d->Hit();
        EXPECT_EQ(d->m_Open, c.opens) << c.world << " " << c.progress;
        EXPECT_EQ(d->m_State, c.opens ? 1 : 0);
        g_DrawQueue.clear();
        d->Draw();
        EXPECT_EQ(g_DrawQueue.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(g_WorldNo, 1);
            EXPECT_EQ(g_StageNo, c.stage) << c.world;
            EXPECT_EQ(g_LevelOffset, c.offset) << c.world;
        } else {
            EXPECT_EQ(g_WorldNo, 2);
        }
        // The map change waits for the door's own counter, not for the press.
        EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
        d->m_Dead = 1;
    }
}

TEST_F(WorldDoorTest, StaysOpenOnceOpenedAndLeadsOnOnceItsCounterReachesSixty) {
    g_SaveData.m_Progress[0] = 16;
    WorldSelectDoor* d = Spawn<WorldSelectDoor>(202, 300.0f, 420.0f, 3, 0.0f, 1.0f);
    ASSERT_NE(d, nullptr);
    FeetAt(300, kFoot, 0, true, 1);
    d->m_Timer = 10;
    d->Hit();
    ASSERT_EQ(d->m_State, 1);
    // Progress dropped to 0 and a long hold with no fresh press: neither the threshold nor the
    // press is checked again once m_State is 1.
    g_SaveData.m_Progress[0] = 0;
    g_ButtonHold[0] = 5;
    d->m_Timer = 59;
    d->Hit();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    // The change happens when the counter reads 60, not on 59.
    d->m_Timer = 60;
    d->Hit();
    EXPECT_EQ(d->m_Open, 1);
    EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
}

TEST_F(DoorTest, TheMapChangeAreaTakesHerBoxAnywhereInsideItsTilesEdgesIncluded) {
    // Two tiles to the right, one upward: x 280..380, y 380..440; her box is 60 tall.
    struct Case {
        float left, bottom;
        bool changes;
    };
    // At left 300 only bottoms 439 to 441 change the map. Across, lefts 250 to 380 do, so a box
    // whose right edge is exactly 280 or whose left edge is exactly 380 still counts.
    const Case cases[] = {
        {300, 440, true}, {380, 440, true}, {381, 440, false}, {300, 441, true}, {300, 442, false}, {250, 440, true}, {249, 440, false}, {300, 439, true},
        {300, 438, false},
    };
    for (const Case& c : cases) {
        g_StageScene.m_State = STAGE_PLAY;
        g_MapPhase = 3;
        // World 5, stage 6.0f, then two zero floats and 2.
        ScreenOutChangeMap* a = Spawn<ScreenOutChangeMap>(201, 300.0f, 420.0f, 5, 6.0f, 0.0f, 0.0f, 2);
        ASSERT_NE(a, nullptr);
        a->m_MapInt[1] = 1;
        // Airborne with nothing pressed: the area needs neither the ground nor the up button.
        FeetAt(300, kFoot, 0, false, 0);
        Hero().m_Box.m_Left = c.left;
        Hero().m_Box.m_Right = c.left + 30.0f;
        Hero().m_Box.m_Bottom = c.bottom;
        Hero().m_Box.m_Top = c.bottom - 60.0f;
        a->Hit();
        EXPECT_EQ(g_StageScene.m_State == STAGE_MAP_CHANGE, c.changes) << c.left << " " << c.bottom;
        if (c.changes) {
            EXPECT_EQ(g_WorldNo, 5);
            EXPECT_EQ(g_StageNo, 6);
            EXPECT_EQ(g_MapPhase, 3);  // left as it was
            // The restart message is checked as 7 here. g_MapPhase, set to 3 before the spawn, is
            // expected unchanged.
            EXPECT_EQ(g_StageScene.m_RestartMessage, 7);
        }
        a->m_Dead = 1;
    }
}

// The shop hook is a lambda that captures nothing, so it records each call into this global.
struct stShopCall {
    int calls = 0, shop = 0;
    float x = 0, y = 0;
};
stShopCall g_ShopCall;

TEST_F(DoorTest, TheShopDoorOpensItsShopOnAPressAtTheDoor) {
    g_ShopCall = {};
    // Each call adds one to the count and overwrites the shop number and position.
    g_StageHooks.m_ShopOpen = [](int shop, float x, float y) { g_ShopCall = {g_ShopCall.calls + 1, shop, x, y}; };
    ShopDoor* d = Spawn<ShopDoor>(213, 300.0f, 420.0f, 4);
    ASSERT_NE(d, nullptr);
    // Up held from before (hold 2) must not open the shop; the later hold of 1, a press, does.
    FeetAt(300, kFoot, 0, true, 2);
    d->Hit();
    EXPECT_EQ(g_ShopCall.calls, 0);
    g_ButtonHold[0] = 1;
    d->Hit();
    // Cleared before the checks so the hook does not outlast this test.
    g_StageHooks.m_ShopOpen = nullptr;
    EXPECT_EQ(g_ShopCall.calls, 1);
    EXPECT_EQ(g_ShopCall.shop, 4);
    EXPECT_EQ(g_ShopCall.x, 300.0f);
    EXPECT_EQ(g_ShopCall.y, 420.0f);
    EXPECT_EQ(g_StageScene.m_State, STAGE_SHOP);
}

TEST_F(DoorTest, TheArrowSignShowsTheFrameOfItsDirectionAndKeepsItForOtherCodes) {
    Yajirusi* a = Spawn<Yajirusi>(206, 300.0f, 300.0f);
    ASSERT_NE(a, nullptr);
    // Codes 8, 2, 4 and 6 show frames 3, 0, 1 and 2. Codes 5 and 0 come right after 6 and still
    // show 2.
    for (auto [code, frame] : {std::pair{8, 3}, {2, 0}, {4, 1}, {6, 2}, {5, 2}, {0, 2}}) {
        g_DrawQueue.clear();
        a->m_Mode = code;
        a->Draw();
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        EXPECT_EQ(g_DrawQueue[0].m_Frame, frame) << code;
    }
}

}  // namespace
