// The last boss's first two bars in her shaft: the first bar's hub and its choices (predicted
// from a generator with the test's seed), each attack's timing and what it spawns where, the
// slash's reach and knock-away; the second bar's fixed chain, the dash and its bursts, the orbs'
// wait, and the actions nothing binds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CoelaKit.h"
#include "bosses/Boss6WorldKit.h"
#include "stagecore/MapTile.h"

namespace boss_coela12_test {

using namespace coelakit;

// NaN marks a value that is not checked; ExpectValue tests it with std::isnan, because NaN
// compares unequal to everything, itself included.
constexpr float kSkip = std::numeric_limits<float>::quiet_NaN();
// The view the patterns place their spawns by; the boss-only frames never move it.
constexpr float kViewLeft = 400.0f, kViewRight = 1680.0f, kViewTop = 1400.0f;
// The boss's y in most cases; the heroine's position and many spawn rows are set relative to it.
constexpr float kBossY = 1900.0f;

// One stage object that appeared during a frame. It holds its spawn position, mode and parameters,
// plus the boss's position before that frame, so BOSS-anchored rows can be checked as offsets.
struct Spawned {
    int frame;
    int kind;
    float x, y;
    int mode;
    float speed, a, b;
    float bossX, bossY;  // the boss's previous position on that frame
};

// One enemy bullet first seen in the live shot list on a frame, with the fields the star-rain and
// dash tests check; kept is true when m_CullOffscreen is 0.
struct Fired {
    int frame;
    float x, y;
    int move, look;
    float speed;
    int angle;
    float perFrame, lifetime;
    int intValue;
    bool kept;
    float bossX, bossY;
};

// What a run of the bound action did until it bound another one.
struct ActionRun {
    std::vector<Spawned> objects;
    std::vector<Fired> shots;
    std::vector<float> ys;  // the boss's y after each frame
    // Stays -1, with next left null, if the action never changes within the limit.
    int frames = -1;        // the frame that bound the next action
    BossAction next = nullptr;
};

class Coela12Test : public CoelaTest {
protected:
    void SetUp() override {
        CoelaTest::SetUp();
        // m_View holds left, right, top and bottom in that order; the bottom is set 720 px below
        // the top.
        float* view = g_StageScene.m_View;
        view[0] = kViewLeft;
        view[1] = kViewRight;
        view[2] = kViewTop;
        view[3] = kViewTop + 720.0f;
    }

    // She stands with her aim point level with the boss, `dx` beside it.
    void HeroBeside(float dx) {
        Boss_6World& b = Boss();
        HeroAt(b.m_PrevX + dx, b.m_PrevY);
        // Her y is set so that y plus m_HitOffsetY equals the boss's previous y; the previous y is
        // set too, so that nothing moves on the first frame.
        Hero().m_Y = Hero().m_PrevY = b.m_PrevY - Hero().m_HitOffsetY;
    }

    // Boss-only frames from the bound action until it binds another one, at most `limit`.
    static ActionRun RunAction(int limit) {
        ActionRun run;
        Boss_6World& b = Boss();
        // The run ends on the first frame whose m_Action differs from this one.
        const BossAction start = b.m_Action;
        int lastId = -1;
        // Objects count as new when their id is above the highest one seen so far. This id is
        // raised after each frame, so each object is recorded on the frame it appears.
        for (const auto& o : g_CharacterManager.m_StageObjects) lastId = std::max(lastId, o->m_Id);
        for (int f = 1; f <= limit; ++f) {
            // The boss's position before the frame, which is the origin that BOSS-anchored rows
            // are measured from.
            const float bx = b.m_PrevX, by = b.m_PrevY;
            // Bullets alive before the frame; any live bullet not in this set afterwards is
            // recorded as fired on that frame.
            std::set<const EnemyBullet*> before;
            for (const EnemyBullet* s : LiveShots()) before.insert(s);
            BossFrames(1);
            for (const auto& o : g_CharacterManager.m_StageObjects) {
                if (o->m_Id <= lastId) continue;
                run.objects.push_back({f, o->m_Kind, o->m_SpawnX, o->m_SpawnY, o->m_Mode, o->m_Vx, o->m_ParamA,
                                       o->m_ParamB, bx, by});
            }
            for (const auto& o : g_CharacterManager.m_StageObjects) lastId = std::max(lastId, o->m_Id);
            for (const EnemyBullet* s : LiveShots()) {
                if (before.count(s)) continue;
                run.shots.push_back({f, s->m_X, s->m_Y, s->m_State, s->m_Look, s->m_Vx, s->m_Angle, s->m_MapFloat[0],
                                     s->m_MapFloat[1], s->m_MapInt[4], s->m_CullOffscreen == 0, bx, by});
            }
            // Recorded before the break, so on a binding run ys holds one entry per frame, the
            // binding frame included.
            run.ys.push_back(b.m_Y);
            if (b.m_Action != start) {
                run.frames = f;
                run.next = b.m_Action;
                break;
            }
        }
        return run;
    }
};

void ExpectValue(float want, float got, const char* what) {
    if (!std::isnan(want)) {
        // Float tolerance of 1e-3; a kSkip want skips the check entirely.
        EXPECT_NEAR(got, want, 1e-3f) << what;
    }
}

// ---- what each attack spawns, on which frame and where ----

enum Anchor { WORLD, BOSS };

// `count` objects of `kind` on `frame`, the first at (x, y) (from the boss's previous position
// for BOSS) and each next one `dy` further; kSkip leaves a value unchecked.
struct SpawnRow {
    int frame;
    int kind;
    int count;
    Anchor at;
    // dy is added to y only, times the object's index within the row, and the frame comes from the
    // row, or from Every for repeated rows.
    float x, y, dy;
    int mode;
    float speed, a, b;
};

// Starts the boss on one pattern at a set position with the heroine at heroX. It expects the
// spawns in order, the frame that binds the next action and which group and pattern that is.
struct PatternCase {
    const char* name;
    int group, pattern;
    float bossX, bossY;
    float heroX;
    std::vector<SpawnRow> rows;
    int endFrame;
    int nextGroup, nextPattern;
};

// Copies every template row once per repeat and overrides its frame; for example, Every(41, 5, 6,
// ...) yields frames 41, 46, 51, 56, 61 and 66.
std::vector<SpawnRow> Every(int first, int step, int n, std::vector<SpawnRow> rows) {
    std::vector<SpawnRow> out;
    for (int k = 0; k < n; ++k)
        for (SpawnRow r : rows) {
            r.frame = first + step * k;
            out.push_back(r);
        }
    return out;
}

TEST_F(Coela12Test, EachAttackSpawnsOnItsFramesAndBindsItsSuccessor) {
    const float kBy = kBossY;
    const std::vector<PatternCase> cases = {
        {"1-3 bubbles", 1, 3, 1000.0f, kBy, 600.0f,
         [] {
             // Six waves of two kind-506 objects at her position 20 px up, every 5 frames from
             // frame 41; then three single kind-216 objects follow at frames 111, 121 and 131.
             auto rows = Every(41, 5, 6, {{0, 506, 2, BOSS, 0.0f, -20.0f, 0.0f, 0, 3.0f, kSkip, 0.0f}});
             for (int f : {111, 121, 131}) rows.push_back({f, 216, 1, BOSS, 0.0f, -20.0f, 0.0f, 0, 4.0f, kSkip, 0.0f});
             return rows;
         }(),
         172, 1, 1},
        // Her mirror bit (she winds up toward the heroine) picks the first wave's edge.
        {"1-4 winds, heroine left", 1, 4, 1000.0f, kBy, 600.0f,
         {{21, 406, 8, WORLD, kViewRight, 1960.0f, -50.0f, 1, 5.0f, 32768.0f, 170.0f},
          {151, 406, 8, WORLD, kViewLeft, 1960.0f, -50.0f, 1, 5.0f, 0.0f, 170.0f}},
         152, 1, 1},
        {"1-4 winds, heroine right", 1, 4, 1000.0f, kBy, 1400.0f,
         {{21, 406, 8, WORLD, kViewLeft, 1960.0f, -50.0f, 1, 5.0f, 0.0f, 170.0f},
          {151, 406, 8, WORLD, kViewRight, 1960.0f, -50.0f, 1, 5.0f, 32768.0f, 170.0f}},
         152, 1, 1},
        // The bolts fall at the heroine's x from 60 px above the view.
        {"1-5 thunder", 1, 5, 1000.0f, kBy, 600.0f,
         {{70, 411, 1, WORLD, 600.0f, kViewTop - 60.0f, 0.0f, 0, 14.0f, 16384.0f, 0.0f},
          {160, 411, 1, WORLD, 600.0f, kViewTop - 60.0f, 0.0f, 0, 14.0f, 16384.0f, 0.0f}},
         180, 1, 1},
        {"1-6 jellyfish", 1, 6, 1000.0f, kBy, 600.0f,
         Every(61, 40, 5,
               {{0, 1, 1, WORLD, kViewLeft - 40.0f, kBy - 20.0f, 0.0f, 0, 2.0f, 0.0f, 0.0f},
                {0, 1, 1, WORLD, kViewRight + 40.0f, kBy - 20.0f, 0.0f, 0, -2.0f, 0.0f, 0.0f}}),
         263, 1, 1},
        // She walks 40 frames toward the heroine (x 940), then lobs by the distance: (600 - 940) x 0.012.
        {"1-7 water lob", 1, 7, 1000.0f, kBy, 600.0f,
         {{81, 412, 1, WORLD, 940.0f, kBy - 20.0f, 0.0f, 0, -4.08f, -14.0f, 0.0f}}, 122, 1, 5},
        {"1-8 slash, heroine far", 1, 8, 1000.0f, kBy, 600.0f, {}, 111, 1, 1},
        {"2-2 winds", 2, 2, 1000.0f, kBy, 600.0f,
         {{21, 406, 14, WORLD, kViewRight, 1200.0f, -50.0f, 1, 2.0f, 32768.0f, 790.0f},
          {251, 406, 14, WORLD, kViewLeft, 640.0f, -50.0f, 1, 2.0f, 0.0f, 680.0f}},
         392, 2, 3},
        {"2-4 orbs, already centred", 2, 4, 800.0f, 560.0f, 600.0f,
         {{71, 424, 1, WORLD, 480.0f, 480.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f},
          {71, 424, 1, WORLD, 1120.0f, 480.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f},
          {71, 424, 1, WORLD, 240.0f, 880.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f},
          {71, 424, 1, WORLD, 1360.0f, 880.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f}},
         242, 2, 5},
        {"2-5 lasers", 2, 5, 1000.0f, 560.0f, 600.0f,
         {{60, 426, 1, WORLD, 840.0f, 560.0f, 0.0f, 0, 53.0f, 0.0f, 30.0f},
          {60, 426, 1, WORLD, 840.0f, 560.0f, 0.0f, 1, 53.0f, 32768.0f, 30.0f}},
         1291, 2, 6},
        // Kept: the third bird's direction is one unit short of a full turn.
        {"2-6 birds", 2, 6, 1000.0f, 560.0f, 600.0f,
         {{120, 189, 1, BOSS, 0.0f, 0.0f, 0.0f, 3, 2.0f, 21845.0f, 0.0f},
          {120, 189, 1, BOSS, 0.0f, 0.0f, 0.0f, 3, 2.0f, 43690.0f, 0.0f},
          {120, 189, 1, BOSS, 0.0f, 0.0f, 0.0f, 3, 2.0f, 65535.0f, 0.0f}},
         1101, 2, 1},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks every object left from the previous case dead before the next fight begins.
        for (auto& o : g_CharacterManager.m_StageObjects) o->m_Dead = 1;
        // Fighting takes a zero-based phase, so group 1 is phase 0.
        Fighting(c.group - 1, Slot(c.group, c.pattern), c.bossX, c.bossY);
        // The heroine stands 70 px below the boss's starting y.
        HeroAt(c.heroX, c.bossY + 70.0f);
        // The limit is above every case's end frame, the longest being 1291, so a run only ends
        // without binding if the action really never changes.
        const ActionRun run = RunAction(2000);
        EXPECT_EQ(run.frames, c.endFrame);
        EXPECT_EQ(run.next, Slot(c.nextGroup, c.nextPattern));

        // Expands each row into count objects. For example, the eight winds of case 1-4 get y
        // 1960, 1910 and so on down to 1610.
        std::vector<SpawnRow> want;
        for (const SpawnRow& r : c.rows)
            for (int i = 0; i < r.count; ++i) {
                SpawnRow one = r;
                one.y += r.dy * static_cast<float>(i);
                want.push_back(one);
            }
        // Asserted, not expected, so the index loop below never reads past either vector.
        ASSERT_EQ(run.objects.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "spawn " << i);
            const SpawnRow& w = want[i];
            const Spawned& got = run.objects[i];
            EXPECT_EQ(got.frame, w.frame);
            EXPECT_EQ(got.kind, w.kind);
            // BOSS rows are offsets from the boss's position before the spawn frame, while WORLD
            // rows are absolute coordinates.
            const float ox = w.at == BOSS ? got.bossX : 0.0f, oy = w.at == BOSS ? got.bossY : 0.0f;
            ExpectValue(ox + w.x, got.x, "x");
            ExpectValue(oy + w.y, got.y, "y");
            EXPECT_EQ(got.mode, w.mode);
            ExpectValue(w.speed, got.speed, "speed");
            ExpectValue(w.a, got.a, "parameter A");
            ExpectValue(w.b, got.b, "parameter B");
        }
    }
}

// What a plain shot knocks out of her as a medal: the magic of the attack under way, shown
// from its first frame (the lasers' only once they are conjured).
TEST_F(Coela12Test, EachAttackCarriesItsMagicFromItsOpeningFrame) {
    const struct {
        int group, pattern, frame, magic;
    } cases[] = {
        {1, 2, 1, 38}, {1, 3, 1, 31}, {1, 4, 1, 2},  {1, 5, 1, 15}, {1, 6, 1, 18}, {1, 7, 1, 37},
        {1, 8, 1, 4},  {2, 2, 1, 2},  {2, 3, 1, 39}, {2, 4, 1, 18}, {2, 5, 30, 13}, {2, 6, 1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "-" << c.pattern);
        // Every case starts at x 1000 with the heroine 400 px to her left and 70 px below.
        Fighting(c.group - 1, Slot(c.group, c.pattern), 1000.0f, kBossY);
        HeroAt(600.0f, kBossY + 70.0f);
        // Cleared first, so the check after frame - 1 frames shows that the attack has not set it
        // yet.
        Boss().m_CarriedMagic = 0;
        // For the opening-frame cases this runs no frames; the lasers (2-5) run 29 frames before
        // their magic is expected.
        BossFrames(c.frame - 1);
        EXPECT_EQ(Boss().m_CarriedMagic, 0);
        BossFrames(1);
        EXPECT_EQ(Boss().m_CarriedMagic, c.magic);
    }
}

TEST_F(Coela12Test, BubblesTurnFromTheAimTakenAtFrame31InPairsOfOppositeAngles) {
    Fighting(0, Slot(1, 3), 1000.0f, kBossY);
    HeroAt(600.0f, kBossY + 70.0f);
    BossFrames(30);  // she aims on the 30th frame of her second state
    const int aim = Boss().AngleToPlayer(0);
    // Runs on from the aiming frame, so all twelve kind-506 spawns fall inside the run.
    const ActionRun run = RunAction(300);
    std::vector<float> angles;
    for (const Spawned& s : run.objects)
        if (s.kind == 506) angles.push_back(s.a);
    ASSERT_EQ(angles.size(), 12u);
    for (int k = 0; k < 6; ++k) {
        // Wave k pairs aim + 5000k with the same angle plus 32768; for example, wave 2 gives aim +
        // 10000 and aim + 42768, and the test does not wrap these values.
        EXPECT_FLOAT_EQ(angles[2 * k], static_cast<float>(aim + 5000 * k)) << k;
        EXPECT_FLOAT_EQ(angles[2 * k + 1], static_cast<float>(aim + 5000 * k + 32768)) << k;
    }
}

TEST_F(Coela12Test, ThunderSinksHerOnePixelAFrameForItsWholeLength) {
    Fighting(0, Slot(1, 5), 1000.0f, kBossY);
    HeroAt(600.0f, kBossY + 70.0f);
    const ActionRun run = RunAction(400);
    ASSERT_EQ(run.frames, 180);
    // Every frame but the last, which binds the hub and so stops her.
    for (size_t i = 0; i + 1 < run.ys.size(); ++i) EXPECT_FLOAT_EQ(run.ys[i], kBossY + static_cast<float>(i + 1)) << i;
    // On frame 180, the binding frame, she does not sink, so she stays at 179 px below her start.
    EXPECT_FLOAT_EQ(run.ys.back(), kBossY + 179.0f);
}

TEST_F(Coela12Test, StarRainRisesThenRainsEveryFourthFrameFromAboveTheView) {
    Fighting(0, Slot(1, 2), 1000.0f, kBossY);
    HeroAt(600.0f, kBossY + 70.0f);
    const ActionRun run = RunAction(600);
    ASSERT_EQ(run.shots.size(), 42u);  // timers 4, 8, ..., 168 of its raining state
    const int first = run.shots.front().frame;
    EXPECT_GT(first, 54);  // after the rise (frames 30-50) and its slowing down
    EXPECT_LT(run.ys[49], kBossY - 40.0f);  // risen about 46 px by frame 50
    for (size_t i = 0; i < run.shots.size(); ++i) {
        SCOPED_TRACE(i);
        const Fired& s = run.shots[i];
        // Consecutive shots are exactly 4 frames apart.
        EXPECT_EQ(s.frame, first + 4 * static_cast<int>(i));
        EXPECT_EQ(s.move, 1);
        EXPECT_EQ(s.look, 46);
        EXPECT_FLOAT_EQ(s.y, kViewTop - 60.0f);
        // Each drop falls within 900 px of her x, at a speed of 3 to 7 and an angle within 2000 of
        // 16384.
        EXPECT_GE(s.x, s.bossX - 900.0f);
        EXPECT_LE(s.x, s.bossX + 900.0f);
        EXPECT_GE(s.speed, 3.0f);
        EXPECT_LE(s.speed, 7.0f);
        EXPECT_GE(s.angle, 14384);
        EXPECT_LE(s.angle, 18384);
    }
    // The raining state starts 4 frames before its first shot and binds the hub 170 frames after
    // it starts.
    EXPECT_EQ(run.frames, first - 4 + 170);
    EXPECT_EQ(run.next, Slot(1, 1));
}

// ---- the first bar's hub ----

struct HubCase {
    const char* name;
    float dx;      // her distance beside the boss
    float gauge;   // the stun gauge as a share of the phase's threshold over 1.8
    int timer;     // the hub's timer before the frame
    int low, n;    // the pattern is low + r mod n; n 0: no choice this frame
    bool byGauge;  // 8, 3 or 5 by r mod 3
};

TEST_F(Coela12Test, HubChoosesByGaugeThenDistanceAsTheSeedPredicts) {
    const HubCase cases[] = {
        {"near: the slash can come", 100.0f, 0.0f, 129, 2, 7, false},
        {"160 px still counts as near", 160.0f, 0.0f, 129, 2, 7, false},
        {"far: no slash", 161.0f, 0.0f, 129, 2, 6, false},
        {"far, one frame early", 300.0f, 0.0f, 128, 0, 0, false},
        {"full gauge after 60 frames", 300.0f, 1.0f, 59, 0, 3, true},
        {"full gauge, one frame early", 300.0f, 1.0f, 58, 0, 0, false},
        {"gauge just short", 300.0f, 0.99f, 59, 0, 0, false},
    };
    // The pattern a full gauge picks, indexed by r mod 3.
    const int kByGauge[3] = {8, 3, 5};
    for (uint32_t seed : {1u, 7u, 99u, 2026u}) {
        for (const HubCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            Fighting(0, Slot(1, 1), 1000.0f, kBossY);
            Boss_6World& b = Boss();
            b.m_LastPattern = 1;
            b.m_Timer = c.timer;
            // For example, share 0.99 leaves the gauge just under threshold / 1.8 and no choice is
            // made, while share 1.0 reaches it.
            b.m_PiyoriGauge = b.m_PiyoriThreshold[0] / 1.8f * c.gauge;
            HeroBeside(-c.dx);
            // Draws the expected r from the seed and then seeds again, so the boss's own draw on
            // the next frame repeats it; this works only if the hub draws once with the same
            // modulus.
            SeedRandom(seed);
            // The modulus is 3 for a gauge choice and n otherwise; 1 stands in when no choice is
            // expected, and that draw goes unused.
            const int r = objmath::RandomMod(c.byGauge ? 3 : (c.n > 0 ? c.n : 1));
            SeedRandom(seed);
            BossFrames(1);
            if (c.n == 0) {
                // With no choice due, the hub stays bound after the frame.
                EXPECT_EQ(b.m_Action, Slot(1, 1));
                continue;
            }
            // For example, a near case with low 2, n 7 and r 4 gives pattern 6.
            const int want = c.byGauge ? kByGauge[r] : c.low + r;
            EXPECT_EQ(b.m_Action, Slot(1, want)) << ActionName(b);
            EXPECT_EQ(b.m_LastPattern, want);
            EXPECT_EQ(b.m_Timer, 0);
        }
    }
}

TEST_F(Coela12Test, HubKeepsItsFirstDriftUntilItLeaves) {
    Fighting(0, Slot(1, 1), 1000.0f, kBossY);
    Boss_6World& b = Boss();
    HeroAt(1400.0f, kBossY + 70.0f);  // right of her and below
    BossFrames(1);
    // Both velocity parts are 2 toward the heroine, down and to the right, and facing becomes 2.
    EXPECT_FLOAT_EQ(b.m_Vx, 2.0f);
    EXPECT_FLOAT_EQ(b.m_Vy, 2.0f);
    EXPECT_EQ(b.m_Facing, 2);
    HeroAt(200.0f, kBossY - 500.0f);  // she crosses over; the hub does not re-aim
    // 129 frames in all, matching the far case where timer 128 still makes no choice, so the hub
    // leaves only on the next frame.
    BossFrames(128);
    EXPECT_EQ(b.m_Action, Slot(1, 1));
    EXPECT_FLOAT_EQ(b.m_Vx, 2.0f);
    EXPECT_FLOAT_EQ(b.m_Vy, 2.0f);
    // 129 frames at 2 px each, so the first drift was never changed.
    EXPECT_FLOAT_EQ(b.m_X, 1000.0f + 2.0f * 129.0f);
    BossFrames(1);
    EXPECT_NE(b.m_Action, Slot(1, 1));
}

// ---- the stun's end: back to the hub, one redraw of the interrupted pattern ----

struct StunCase {
    int phase;
    int interrupted;
    int hubChoiceTimer;
    int low, n;
    bool redraws;  // the first draw can hit the interrupted pattern
};

TEST_F(Coela12Test, AfterAStunTheHubDrawsAgainOnlyWhenItHitsTheInterruptedPattern) {
    const StunCase cases[] = {
        {0, 4, 130, 2, 6, true},   // far: 2-7
        {1, 3, 60, 2, 2, true},    // the chain's entry: 2 or 3
        {1, 4, 60, 2, 2, false},   // the hub never draws 4
    };
    for (const StunCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " interrupted " << c.interrupted);
        // A seed whose first draw hits the interrupted pattern, where one can.
        uint32_t seed = 1;
        int first = 0, second = 0;
        for (; seed < 1000; ++seed) {
            SeedRandom(seed);
            first = c.low + objmath::RandomMod(c.n);
            second = c.low + objmath::RandomMod(c.n);
            if (!c.redraws || first == c.interrupted) break;
        }
        ASSERT_TRUE(!c.redraws || first == c.interrupted);
        // The hub takes the second draw only when the first one repeats the interrupted pattern.
        const int want = first == c.interrupted ? second : first;

        Fighting(c.phase, Slot(c.phase + 1, c.interrupted), 1000.0f, kBossY);
        Boss_6World& b = Boss();
        HeroAt(100.0f, kBossY + 70.0f);
        b.m_LastPattern = c.interrupted;
        // A stun timer of 1 ends the stun on this frame, which binds the phase's hub.
        b.m_PiyoriTimer = 1;
        BossFrames(1);
        ASSERT_EQ(b.m_Action, Slot(c.phase + 1, 1));
        // Runs the hub until one frame before it chooses.
        BossFrames(c.hubChoiceTimer - 1);
        ASSERT_EQ(b.m_Action, Slot(c.phase + 1, 1));
        // Seeds right before the choosing frame, so the boss's draws are the first and second
        // values computed above.
        SeedRandom(seed);
        BossFrames(1);
        EXPECT_EQ(b.m_Action, Slot(c.phase + 1, want)) << ActionName(b);
    }
}

// ---- the slash ----

struct ReachCase {
    int frame;
    bool mirrored;
    float dx, dy;  // her position from the boss
    bool hit;
};

TEST_F(Coela12Test, SlashCutsInFrontThenBehindWithinItsReach) {
    const ReachCase cases[] = {
        {3, false, 20.0f, 0.0f, true},   {3, false, 21.0f, 0.0f, false}, {3, false, 0.0f, 0.0f, true},
        {3, false, -1.0f, 0.0f, false},  {4, false, 36.0f, 0.0f, true},  {4, true, -36.0f, 0.0f, true},
        {4, true, 36.0f, 0.0f, false},   {5, false, -33.0f, 0.0f, true}, {5, false, 1.0f, 0.0f, false},
        {6, false, -59.0f, 0.0f, true},  {7, true, 59.0f, 0.0f, true},   {7, true, 60.0f, 0.0f, false},
        {2, false, 0.0f, 0.0f, false},   {8, false, 0.0f, 0.0f, false},  {4, false, 10.0f, -5.0f, true},
        {4, false, 10.0f, -6.0f, false}, {4, false, 10.0f, 30.0f, true}, {4, false, 10.0f, 31.0f, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << (c.mirrored ? " left" : " right") << " dx " << c.dx
                                        << " dy " << c.dy);
        Fighting(0, Slot(1, 8), 1000.0f, kBossY);
        Boss_6World& b = Boss();
        // State 1 at timer 10 keeps the frame away from the timer-55 knock, so only the cut's
        // reach is tested; facing 11 is the mirrored pose.
        b.m_State = 1;
        b.m_Timer = 10;
        b.m_Facing = 10 + (c.mirrored ? 1 : 0);
        // The animation frame selects the reach. For example, frame 3 facing right hits dx 0 to
        // 20, frames 2 and 8 hit nothing, and frame 4 hits from 5 px above to 30 px below.
        b.m_AnimFrame = static_cast<int16_t>(c.frame);
        HeroAt(1000.0f + c.dx, kBossY + c.dy);
        // Cleared so only this frame's hits are compared.
        Hero().m_Damage.clear();
        BossFrames(1);
        // A hit is exactly one damage entry of 1.
        EXPECT_EQ(Hero().m_Damage, c.hit ? std::vector<int>{1} : std::vector<int>{});
    }
}

struct KnockCase {
    const char* name;
    float dx;
    bool returning, onLadder, onGround;
    int timerBefore;  // the frame runs at timerBefore + 1
    bool knocked;
};

TEST_F(Coela12Test, SlashKnocksHerAwayOnceAtTimer55WithinReach) {
    const KnockCase cases[] = {
        {"near, on the ground", 150.0f, false, false, true, 54, true},
        {"near, in the air", -150.0f, false, false, false, 54, true},
        {"on a ladder", 100.0f, false, true, true, 54, true},
        {"just out of reach", 161.0f, false, false, true, 54, false},
        {"flying back after a fall", 50.0f, true, false, true, 54, false},
        {"a frame early", 50.0f, false, false, true, 53, false},
        {"a frame late", 50.0f, false, false, true, 55, false},
    };
    for (const KnockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fighting(0, Slot(1, 8), 1000.0f, kBossY);
        Boss_6World& b = Boss();
        b.m_State = 1;
        // A timerBefore of 54 makes the frame run at 55, the only timer that knocks in this table.
        b.m_Timer = c.timerBefore;
        b.m_AnimFrame = 0;
        HeroBeside(c.dx);
        cPlayer& her = Hero();
        her.m_Returning = c.returning ? 1 : 0;
        her.m_OnLadder = c.onLadder ? 1 : 0;
        her.m_OnGround = c.onGround ? 1 : 0;
        // Known values for the animation state, lock and jump frames, so any change the knock
        // makes can be seen.
        her.m_AnimState = 5;
        her.m_ActionLock = 0;
        her.m_JumpFrames = 0;
        // The angle is read before the frame, from the positions the knock will use.
        const int a = b.AngleToPlayer(1);
        BossFrames(1);
        if (!c.knocked) {
            EXPECT_EQ(her.m_ActionLock, 0);
            EXPECT_FLOAT_EQ(her.m_Vx, 0.0f);
            continue;
        }
        EXPECT_EQ(her.m_ActionLock, 6);
        // The knock-away speed is 25 along x and 20 along y, in the direction of that angle.
        EXPECT_FLOAT_EQ(her.m_Vx, 25.0f * objmath::Cos(a));
        EXPECT_FLOAT_EQ(her.m_Vy, 20.0f * objmath::Sin(a));
        // In the air her jump frames are set to two past the maximum; on the ground they stay 0.
        EXPECT_EQ(her.m_JumpFrames, c.onGround ? 0 : her.m_JumpFramesMax + 2);
        EXPECT_EQ(her.m_OnLadder, 0);
        // On a ladder she is let go of it and her animation becomes 9; otherwise it stays 5.
        EXPECT_EQ(her.m_AnimState, c.onLadder ? 9 : 5);  // let go of the ladder, facing kept
    }
}

// ---- the second bar's chain ----

TEST_F(Coela12Test, SecondBarRunsItsFixedChainFromTheEntryTheSeedPicks) {
    for (int entry : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "entry " << entry);
        uint32_t seed = 1;
        // Finds a seed whose first 2 + RandomMod(2) draw gives this entry, then seeds with it
        // again just before the fight runs.
        for (; seed < 100; ++seed) {
            SeedRandom(seed);
            if (2 + objmath::RandomMod(2) == entry) break;
        }
        for (auto& o : g_CharacterManager.m_StageObjects) o->m_Dead = 1;
        Fighting(1, Slot(2, 1), 1220.0f, 900.0f);
        HeroAt(340.0f, 1100.0f);
        SeedRandom(seed);
        std::vector<std::string> chain = {ActionName(Boss())};
        // Records each new action name for up to 8000 frames, and stops at seven names or on the
        // return to p2_1.
        for (int f = 0; f < 8000 && chain.size() < 7; ++f) {
            BossFrames(1);
            if (ActionName(Boss()) != chain.back()) chain.push_back(ActionName(Boss()));
            if (chain.size() > 1 && chain.back() == "p2_1") break;
        }
        std::vector<std::string> want = {"p2_1", "p2_2", "p2_3", "p2_4", "p2_5", "p2_6", "p2_1"};
        // Entering at 3 skips p2_2, and the rest of the chain is the same.
        if (entry == 3) want.erase(want.begin() + 1);
        EXPECT_EQ(chain, want);
    }
}

struct DashCase {
    const char* name;
    float bossX, heroX;
    bool toRight;  // the dash ends at the right edge
};

TEST_F(Coela12Test, DashEndsAtTheMapEdgeThenSixBurstsFlyTowardTheMiddle) {
    const DashCase cases[] = {
        {"heroine left: to the right edge", 1000.0f, 600.0f, true},
        {"heroine right: to the left edge", 700.0f, 1200.0f, false},
    };
    // The map width in pixels, from which the right edge check is taken.
    const float w = static_cast<float>(g_MapWidthPx);
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fighting(1, Slot(2, 3), c.bossX, 900.0f);
        Boss_6World& b = Boss();
        HeroAt(c.heroX, 900.0f);
        b.m_UserInt[coelapat::WORK_BURSTS] = 5;  // whatever was left: the dash clears it
        int edgeFrame = 0;
        // Runs until the dash reaches state 2, which the test treats as reaching the edge.
        for (int f = 1; f <= 400 && !edgeFrame; ++f) {
            const float x = b.m_X;
            BossFrames(1);
            if (b.m_State == 2) {
                edgeFrame = f;
                // Checked against her x before that frame: within 80 px of the chosen edge, with
                // facing 7 at the right edge and 6 at the left.
                EXPECT_TRUE(c.toRight ? x > w - 80.0f : x < 80.0f) << x;
                EXPECT_EQ(b.m_Facing, c.toRight ? 7 : 6);
            }
        }
        ASSERT_GT(edgeFrame, 0);
        const float edgeX = b.m_X;
        // Starts from state 2 at the edge, so the burst frames are counted from there.
        const ActionRun run = RunAction(1000);
        // Six bursts of eight shots each.
        ASSERT_EQ(run.shots.size(), 48u);
        const int dir = c.toRight ? 32768 : 0;
        for (size_t i = 0; i < run.shots.size(); ++i) {
            SCOPED_TRACE(i);
            const Fired& s = run.shots[i];
            // For example, shot 19 is burst 2 with k 3, so it fires on frame 300 at a speed of 0.5
            // + 6.6 = 7.1.
            const int burst = static_cast<int>(i / 8), k = static_cast<int>(i % 8);
            EXPECT_EQ(s.frame, 100 * (burst + 1));
            // Every shot starts 80 px further toward the edge than the edge x, at her y.
            EXPECT_FLOAT_EQ(s.x, edgeX + (c.toRight ? 80.0f : -80.0f));
            EXPECT_FLOAT_EQ(s.y, s.bossY);
            EXPECT_EQ(s.move, 7);
            EXPECT_EQ(s.look, 36);
            EXPECT_FLOAT_EQ(s.speed, 0.5f + 2.2f * static_cast<float>(k));
            EXPECT_EQ(s.angle, dir);
            EXPECT_FLOAT_EQ(s.perFrame, 0.01f);
            EXPECT_FLOAT_EQ(s.lifetime, 240.0f);
            EXPECT_EQ(s.intValue, 440);
            EXPECT_TRUE(s.kept);
        }
        // The burst direction is also left in the first work value.
        EXPECT_EQ(b.m_Work[0], dir);
        EXPECT_EQ(run.frames, 660);
        EXPECT_EQ(run.next, Slot(2, 4));
    }
}

TEST_F(Coela12Test, OrbsWaitUntilSheIsCentredWhileSheSettlesVertically) {
    Fighting(1, Slot(2, 4), 1000.0f, 900.0f);
    Boss_6World& b = Boss();
    int centred = 0;
    for (int f = 1; f <= 200 && !centred; ++f) {
        // Her x before the frame, checked against the centring window.
        const float x = b.m_PrevX;
        BossFrames(1);
        if (b.m_State == 1) {
            centred = f;
            EXPECT_GE(x, 792.0f);
            EXPECT_LE(x, 808.0f);
        } else {
            // Until she is centred her x stays above 808, so she comes in from the right at 4 px a
            // frame.
            EXPECT_GT(x, 808.0f);
        }
    }
    ASSERT_EQ(centred, 49);  // 1000 - 4 x 48 = 808
    EXPECT_GT(b.m_Y, 575.0f);  // still rising when she stops
    const ActionRun run = RunAction(400);
    ASSERT_EQ(run.objects.size(), 4u);
    EXPECT_EQ(run.objects[0].frame, 70);
    // When the orbs appear her y is between 545 and 575.
    EXPECT_GE(run.objects[0].bossY, 545.0f);
    EXPECT_LE(run.objects[0].bossY, 575.0f);
    EXPECT_FLOAT_EQ(run.objects[0].bossX, b.m_X);  // no sideways move once centred
    EXPECT_EQ(run.next, Slot(2, 5));
}

// ---- the actions nothing binds ----

TEST_F(Coela12Test, UnboundSlashStandsAtFrame20AndReturnsToTheFirstHub) {
    struct {
        int group, pattern;
        int poseAt20;
    } cases[] = {{1, 8, 3}, {2, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "-" << c.pattern);
        // Both actions start in phase 1, though the hub they return to belongs to the first group.
        Fighting(1, Slot(c.group, c.pattern), 1000.0f, kBossY);
        HeroAt(600.0f, kBossY + 70.0f);
        // After 20 frames her pose is 3 for 1-8 and 1 for 2-7, and after 41 frames it is 11 for
        // both.
        BossFrames(20);
        EXPECT_EQ(Boss().m_Facing, c.poseAt20);
        BossFrames(21);
        EXPECT_EQ(Boss().m_Facing, 11);
        // Runs on from frame 42 and expects the first group's hub to be bound 70 frames later.
        const ActionRun run = RunAction(200);
        EXPECT_EQ(run.frames, 70);
        EXPECT_EQ(run.next, Slot(1, 1));
    }
}

TEST_F(Coela12Test, UnboundWaitsBindTheHubOnlyFromTheirState) {
    struct {
        int pattern, state;
        bool binds;
    } cases[] = {{8, 0, false}, {8, 2, true}, {8, 3, false}, {9, 0, false}, {9, 2, false}, {9, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "2-" << c.pattern << " state " << c.state);
        Fighting(1, Slot(2, c.pattern), 1000.0f, kBossY);
        // The state is set directly: 2-8 binds the second hub only from state 2, and 2-9 only from
        // state 3.
        Boss().m_State = c.state;
        BossFrames(5);
        EXPECT_EQ(Boss().m_Action, c.binds ? Slot(2, 1) : Slot(2, c.pattern));
    }
}

}  // namespace boss_coela12_test
