// The pictures of the birds and land creatures: the rectangle each cuts from the common enemy
// sheet by state and animation counter, the mirroring, and the frames of the set-drawn ones.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "enemies/BirdEnemies.h"
#include "enemies/LandCreatures.h"
#include "enemies/ObjectCreators.h"
#include "framework/draw/DrawQueue.h"
#include "gimmicks/GimmickKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

namespace {

// Fixture for the draw tests: it builds the five sprite sets these creatures draw from, puts the
// camera at the origin and sets the gravity sign to 1, so the expected destination numbers depend
// only on each object's position.
class BirdLandDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test reads these slots through g_SpriteSets; TearDown drops them again so no set is
        // carried into other suites.
        gimmickkit::MakeSpriteSets({SPR_COMMON_ENEMY, SPR_BIG_BIRD_SIRO, SPR_ENEMY_SHEEP, SPR_PUNCH_USAGI,
                                    SPR_PUNCH_USAGI_2});
        // Camera and gravity are globals shared by every test, so they are reset here and no test
        // relies on an earlier test's values.
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_GravitySign = 1;
    }
    void TearDown() override { gimmickkit::DropSpriteSets(); }

    // The one request `o`'s Draw queues.
    static stDrawRequest DrawOnce(cEnemyObjectBase& o) {
        // Clearing first makes the size check count only the requests from this one Draw.
        g_DrawQueue.clear();
        o.Draw();
        EXPECT_EQ(g_DrawQueue.size(), 1u);
        // If nothing was queued, an empty request is returned, so the caller's field checks fail
        // instead of reading from an empty queue.
        return g_DrawQueue.empty() ? stDrawRequest{} : g_DrawQueue.back();
    }
};

// Each case builds a fresh creature at (400, 300), lets its setup adjust state, counter, mode or
// velocity, then checks the source corner, destination corner and flip of the single request.
TEST_F(BirdLandDrawTest, CommonSheetRectanglesByStateAndCounter) {
    struct stCase {
        const char* what;
        // A creator function; each loop pass owns its object through the unique_ptr, and the
        // object is released at the end of that pass.
        std::unique_ptr<cEnemyObjectBase> (*make)();
        std::function<void(cEnemyObjectBase&)> setup;
        float srcX, srcY, dstX, dstY;
        int flip;
    };
    const stCase cases[] = {
        {"bird flying right", CreateBird, [](auto& o) { o.m_AnimTimer = 9, o.m_Vx = 2; }, 55, 265, 373, 280, 1},
        {"bird counter wraps at 14", CreateBird, [](auto& o) { o.m_AnimTimer = 14, o.m_Vx = -2; }, 0, 265, 373, 280,
         0},
        {"dog", CreatePatainu, [](auto& o) { o.m_AnimTimer = 20, o.m_Vx = 1, o.m_PrevX = 400.7f; }, 110, 230, 373,
         283, 1},
        {"hamster with a broom", CreateHamstar, [](auto& o) { o.m_Mode = 1, o.m_Vx = 2; }, 500, 0, 370, 280, 0},
        {"plain hamster going left", CreateHamstar, [](auto& o) { o.m_Vx = -2; }, 380, 0, 370, 280, 1},
        {"prairie dog hidden", CreatePrairieDog, [](auto& o) { o.m_Landed = 1; }, 440, 230, 375, 265, 0},
        {"prairie dog popping, held at 23", CreatePrairieDog,
         [](auto& o) { o.m_Landed = 1, o.m_State = 1, o.m_AnimTimer = 30; }, 590, 230, 375, 265, 0},
        {"prairie dog going down", CreatePrairieDog, [](auto& o) { o.m_Landed = 1, o.m_State = 2, o.m_AnimTimer = 12; },
         490, 230, 375, 265, 0},
        {"prairie dog in the air", CreatePrairieDog, [](auto& o) { o.m_State = 1, o.m_AnimTimer = 12; }, 440, 230, 375,
         265, 0},
        {"archer resting", CreateArrowGirl, [](auto&) {}, 0, 565, 370, 255, 0},
        {"archer aiming, held at 35", CreateArrowGirl, [](auto& o) { o.m_State = 1, o.m_AnimTimer = 40; }, 360, 565,
         370, 255, 0},
        {"archer shooting, held at 17", CreateArrowGirl, [](auto& o) { o.m_State = 2, o.m_AnimTimer = 20; }, 480, 565,
         370, 255, 0},
        {"dwarf", CreateMinimumKobito, [](auto& o) { o.m_AnimTimer = 53, o.m_Vx = 1; }, 288, 305, 382, 282, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = c.make();
        // The position is set before setup runs, so a case may override it: the dog case replaces
        // m_PrevX 400 with 400.7.
        o->m_PrevX = 400.0f;
        o->m_PrevY = 300.0f;
        c.setup(*o);
        const stDrawRequest r = DrawOnce(*o);
        // Every case must cut from the common enemy sheet, checked by comparing pointers with the
        // set made in SetUp.
        EXPECT_EQ(r.m_Set, g_SpriteSets[SPR_COMMON_ENEMY].get());
        EXPECT_FLOAT_EQ(r.m_Source.x, c.srcX);
        EXPECT_FLOAT_EQ(r.m_Source.y, c.srcY);
        EXPECT_FLOAT_EQ(r.m_Destination.x, c.dstX);
        EXPECT_FLOAT_EQ(r.m_Destination.y, c.dstY);
        EXPECT_EQ(r.m_Flip, c.flip);
    }
}

TEST_F(BirdLandDrawTest, SetFramesByPose) {
    auto bird = CreateBigBird_siro();
    struct {
        // Facing and counter before the draw, the expected frame, and the counter the draw leaves.
        // For example, {0, 40, 0, 0} draws frame 0 and resets the counter to 0.
        int facing, counter, frame, counterAfter;
    } const poses[] = {{1, 39, 4, 39}, {0, 40, 0, 0}, {11, 17, 7, 17}, {10, 24, 5, 0}, {3, 30, 0, 30}};
    // One bird is reused for every pose, so each pose sets both facing and counter before its
    // draw.
    for (const auto& p : poses) {
        bird->m_Facing = p.facing;
        bird->m_AnimTimer = p.counter;
        const stDrawRequest r = DrawOnce(*bird);
        EXPECT_EQ(r.m_Frame, p.frame) << p.facing << "/" << p.counter;
        EXPECT_EQ(bird->m_AnimTimer, p.counterAfter);
    }

    // The sheep faces by its walk and keeps its pose while standing; double size.
    auto sheep = CreateEnemy_Sheep();
    sheep->m_Vx = -1.0f;
    // The queue is cleared only once, so after the second Draw back() holds that draw's request.
    g_DrawQueue.clear();
    sheep->Draw();
    EXPECT_EQ(sheep->m_Facing, 2);
    // With the walk stopped, the check shows that facing 2 from the leftward walk is kept.
    sheep->m_Vx = 0.0f;
    sheep->Draw();
    EXPECT_EQ(sheep->m_Facing, 2);
    EXPECT_FLOAT_EQ(g_DrawQueue.back().m_ScaleX, 2.0f);

    // The punching rabbit's punch picture sits 20 px ahead of it and steps every 5 ticks.
    auto rabbit = CreatePunchUsagi();
    // State 1 with counter 5 should give frame 1 of the second rabbit set, facing 3, while walking
    // left.
    rabbit->m_State = 1;
    rabbit->m_Vx = -1.0f;
    rabbit->m_AnimTimer = 5;
    const stDrawRequest punch = DrawOnce(*rabbit);
    EXPECT_EQ(punch.m_Set, g_SpriteSets[SPR_PUNCH_USAGI_2].get());
    EXPECT_EQ(punch.m_Frame, 1);
    EXPECT_EQ(rabbit->m_Facing, 3);
    EXPECT_FLOAT_EQ(rabbit->m_DrawOffsetX, 20.0f);
}

}  // namespace
