// Objects on a demo stage, frame by frame: a bouncing ball, a walker that turns at the pit's
// edge and a flung defeated body. Each prints its trace, so a run shows the numbers.
#include <cstdio>

#include "StageFixture.h"
#include "support/ObjectSandbox.h"

using testsupport::cObjectSandbox;
using testsupport::cSandboxObject;
using testsupport::TraceLine;

namespace {

// Stage 1-1: ground top at y 600 from x 0 to 520, a pit from 520 to 760.
class DemoStage : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string layout = testsupport::DemoStageLayout(1, 1);
        ASSERT_FALSE(layout.empty());
        std::string error;
        ASSERT_TRUE(box.Load(layout, &error)) << error;
    }
    void Trace(const char* name, int frame, const cEnemyObjectBase& o) {
        std::printf("%s %3d %s\n", name, frame, TraceLine(o).c_str());
    }
    cObjectSandbox box;
};

TEST_F(DemoStage, ABouncingBallLosesHalfItsSpeedAtEachLandingAndComesToRest) {
    cSandboxObject& ball = box.Add(100, 500, [](cSandboxObject& s) { s.MoveGravity(); });
    ball.m_Bounce = 0.5f;
    int landings = 0;
    float before = 0.0f;
    box.Run(120, [&](int f) {
        if (f <= 60) Trace("bounce", f, ball);
        if (ball.m_Landed) {
            // Coming in at the speed of the frame before plus this frame's 0.3.
            const float in = before + 0.3f;
            const float out = -in * 0.5f;
            EXPECT_FLOAT_EQ(ball.m_Vy, out >= -0.6f ? 0.0f : out) << f;
            EXPECT_EQ(ball.m_Y, 580.0f);
            ++landings;
        }
        before = ball.m_Vy;
    });
    EXPECT_GE(landings, 3);
    EXPECT_EQ(ball.m_Y, 580.0f);
}

TEST_F(DemoStage, AWalkerTurnsBackAtThePitEdge) {
    cSandboxObject& walker = box.Add(460, 580, [](cSandboxObject& s) {
        if (s.m_Landed) s.m_Vy = 0.0f;
        if (s.m_Landed && s.IsLedgeAhead()) s.m_Vx = -s.m_Vx;
        s.MoveWalk(0.0f);
    });
    walker.m_Vx = 2.0f;
    float furthest = 0.0f;
    box.Run(60, [&](int f) {
        if (f <= 30) Trace("walk", f, walker);
        furthest = std::max(furthest, walker.m_X);
    });
    // Box right 520 is still on the edge tile; one step further it sees the ledge and turns.
    EXPECT_EQ(furthest, 502.0f);
    EXPECT_LT(walker.m_X, 460.0f);
    EXPECT_EQ(walker.m_Y, 580.0f);
}

TEST_F(DemoStage, AShotOfTwoFlingsTheBodyAtSixPixelsAFrame) {
    cSandboxObject& body = box.Add(300, 500);
    body.m_Damageable = 1;
    body.m_HitAngle = 0;  // hit from the left
    body.TakeDamage(2.0f);
    ASSERT_EQ(body.m_Vx, 6.0f);
    body.m_StunFrames = 0;
    auto present = [&] {
        for (auto& o : g_CharacterManager.m_StageObjects) {
            if (o.get() == &body) return true;
        }
        return false;
    };
    int frames = 0;
    while (frames < 60) {
        box.Frame();
        ++frames;
        if (!present()) break;  // removed at the frame's end
        Trace("fling", frames, body);
        EXPECT_FLOAT_EQ(body.m_X, 300.0f + 6.0f * frames);
        EXPECT_NEAR(body.m_Y, 500.0f + 0.3f * frames * (frames + 1) / 2.0f, 1e-3);
    }
    EXPECT_EQ(frames, 31);
}

}  // namespace

namespace {

// The same scene on stage 1-1 with the tile index on and off: every object's trace matches
// frame for frame, across landings, slopes, walls, the pit and reversed gravity.
std::vector<std::string> RunScene(bool useIndex) {
    cObjectSandbox box;
    EXPECT_TRUE(box.Load(testsupport::DemoStageLayout(1, 1)));
    g_CharacterManager.m_UseTileColumns = useIndex ? 1 : 0;
    std::vector<cSandboxObject*> objects;
    for (int i = 0; i < 40; ++i) {
        cSandboxObject& o = box.Add(60.0f + 67.0f * i, 300.0f + (i % 7) * 40.0f, [](cSandboxObject& s) {
            s.MoveGravity();
        });
        o.m_Vx = static_cast<float>(i % 9) - 4.0f;
        o.m_Bounce = i % 3 == 0 ? 0.5f : 0.0f;
        o.m_HalfX = 10.0f + static_cast<float>(i % 4) * 8.0f;
        o.m_AlwaysActive = 1;
        objects.push_back(&o);
    }
    std::vector<std::string> trace;
    box.Run(240, [&](int f) {
        if (f == 150) g_GravitySign = -1;
        for (const auto& o : g_CharacterManager.m_StageObjects) trace.push_back(TraceLine(*o));
    });
    g_GravitySign = 1;
    return trace;
}

TEST(TileIndex, CollisionResultsMatchTheFullWalk) {
    const std::vector<std::string> indexed = RunScene(true);
    const std::vector<std::string> full = RunScene(false);
    ASSERT_EQ(indexed.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(indexed[i], full[i]) << "entry " << i;
}

}  // namespace
