// Loop effects that would hold themselves are refused when they are set up, and applying
// loops stays bounded in depth and in work, however the lists were built.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "adv/DrawEffect.h"
#include "adv/DrawObject.h"

namespace {

namespace loop_limit {

// A list moving dx 1 over frames 0..2.
DrawEffect MoveOne() {
    DrawEffect e;
    e.Move(0, 2, 1, 0, 0);
    return e;
}

struct stSetUp {
    const char* m_Name;
    std::function<void()> m_Build;  // ends with the call that is refused, or not
    bool m_Refused;
};

const stSetUp kSetUps[] = {
    {"OverItself", [] { DrawEffect e = MoveOne(); e.Loop(0, 2, e); }, true},
    {"PersistentOverItsOwnNormalList", [] { DrawEffect e = MoveOne(); e.LoopPersistent(0, e); }, false},
    {"ThroughAnother",
     [] {
         DrawEffect a = MoveOne(), b = MoveOne();
         a.Loop(0, 1, b);
         b.Loop(0, 1, a);
     },
     true},
    {"ThroughTwoOthers",
     [] {
         DrawEffect a = MoveOne(), b = MoveOne(), c = MoveOne();
         a.Loop(0, 1, b);
         b.Loop(0, 1, c);
         c.Loop(0, 1, a);
     },
     true},
    {"ThroughACopySharingTheList",
     [] {
         DrawEffect a = MoveOne();
         DrawEffect copy = a;
         DrawEffect b = MoveOne();
         b.Loop(0, 1, copy);
         a.Loop(0, 1, b);
     },
     true},
    {"SameChildTwiceAndNested",
     [] {
         DrawEffect child = MoveOne(), middle, top;
         middle.Loop(0, 1, child);
         middle.Loop(0, 2, child);
         top.Loop(0, 1, middle);
         top.Loop(0, 1, child);
     },
     false},
    {"OntoAnObjectsListTheLoopRunsOver",
     [] {
         DrawEffect e = MoveOne();
         NullDrawObject o;
         o.SetDrawEffect(e);  // the object holds e's list itself
         DrawEffect f;
         f.Loop(0, 2, e);
         o.AddDrawEffect(f);
     },
     true},
    {"AListAddedToItself",
     [] {
         DrawEffect child = MoveOne(), e;
         e.Loop(0, 1, child);
         NullDrawObject o;
         o.SetDrawEffect(e);
         o.AddDrawEffect(e);
     },
     false},
};

void PrintTo(const stSetUp& s, std::ostream* out) { *out << s.m_Name; }

// Lists L0..Ld, L0 moving dx 1 at once and each further one a loop over the one before.
std::vector<DrawEffect> Chain(int depth) {
    std::vector<DrawEffect> lists(static_cast<size_t>(depth) + 1);
    lists[0].Move(0, 0, 1, 0, 0);
    for (int i = 1; i <= depth; ++i) lists[static_cast<size_t>(i)].Loop(0, 1, lists[static_cast<size_t>(i) - 1]);
    return lists;
}

float UpdatedX(const DrawEffect& effect) {
    NullDrawObject o;
    o.SetDrawEffect(effect);
    o.Update(0);
    return o.m_Rect.x;
}

}  // namespace loop_limit

class LoopSetUp : public ::testing::TestWithParam<loop_limit::stSetUp> {};

TEST_P(LoopSetUp, RefusedExactlyWhenAListWouldHoldItself) {
    const loop_limit::stSetUp& s = GetParam();
    if (s.m_Refused)
        EXPECT_THROW(s.m_Build(), std::invalid_argument);
    else
        EXPECT_NO_THROW(s.m_Build());
}

INSTANTIATE_TEST_SUITE_P(EffectLoops, LoopSetUp, ::testing::ValuesIn(loop_limit::kSetUps),
                         [](const ::testing::TestParamInfo<loop_limit::stSetUp>& info) {
                             return std::string(info.param.m_Name);
                         });

// A refused loop leaves the list as it was.
TEST(EffectLoops, ARefusedLoopAddsNothing) {
    DrawEffect a = loop_limit::MoveOne(), b = loop_limit::MoveOne();
    a.Loop(0, 1, b);
    EXPECT_THROW(b.Loop(0, 1, a), std::invalid_argument);
    EXPECT_EQ(b.m_Normal->m_Effects.size(), 1u);
    EXPECT_TRUE(b.m_Normal->m_Looped.empty());
}

// Nesting as deep as kMaxLoopNesting applies; a level deeper applies nothing; a chain far
// deeper than any stack could recurse applies nothing as well.
TEST(EffectLoops, NestingIsBounded) {
    const auto deepest = loop_limit::Chain(kMaxLoopNesting);
    EXPECT_EQ(loop_limit::UpdatedX(deepest.back()), 1.0f);
    const auto deeper = loop_limit::Chain(kMaxLoopNesting + 1);
    EXPECT_EQ(loop_limit::UpdatedX(deeper.back()), 0.0f);
    const auto huge = loop_limit::Chain(200000);
    EXPECT_EQ(loop_limit::UpdatedX(huge.back()), 0.0f);
}

// Ten loops over ten loops over ... six deep would apply a million moves: one update of an
// object applies at most kMaxLoopApplications entries through its loops.
TEST(EffectLoops, WorkOfOneUpdateIsBounded) {
    std::vector<DrawEffect> levels(7);
    levels[0].Move(0, 0, 1, 0, 0);
    for (size_t i = 1; i < levels.size(); ++i)
        for (int k = 0; k < 10; ++k) levels[i].Loop(0, 1, levels[i - 1]);
    const float x = loop_limit::UpdatedX(levels.back());
    EXPECT_GT(x, 0.0f);
    EXPECT_LE(x, static_cast<float>(kMaxLoopApplications));
    // Each update has its own allowance.
    EXPECT_EQ(loop_limit::UpdatedX(levels.back()), x);
}

}  // namespace
