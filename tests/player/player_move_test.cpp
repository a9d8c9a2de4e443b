// Movement traces of the heroine on small stages: per-frame positions and speeds.
#include <gtest/gtest.h>

#include <cstdio>

#include "framework/input/Input.h"
#include "support/PlayerSandbox.h"

namespace {

using testsupport::cPlayerSandbox;

std::string Layout(std::initializer_list<const char*> rows) {
    std::string s =
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend / chip 4\nlegend \\ chip 5\n"
        "legend A chip 64\nlegend B chip 84\nlegend - chip 210\ngrid\n";
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}

TEST(PlayerMoveExplore, Trace) {
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load(Layout({
        "#..............................#",
        "#..............................#",
        "#..@...........................#",
        "#..............................#",
        "################################",
    })));
    cPlayer& p = box.Heroine();
    for (int i = 0; i < 20; ++i) {
        box.Frame();
        std::printf("%d %s g%d\n", i, testsupport::PlayerTrace(p).c_str(), p.m_OnGround);
    }
    for (int i = 0; i < 12; ++i) {
        box.Frame({BTN_RIGHT});
        std::printf("R%d %s g%d pose %d\n", i, testsupport::PlayerTrace(p).c_str(), p.m_OnGround, p.m_AnimState);
    }
    for (int i = 0; i < 30; ++i) {
        box.Frame({BTN_JUMP});
        std::printf("J%d %s g%d pose %d\n", i, testsupport::PlayerTrace(p).c_str(), p.m_OnGround, p.m_AnimState);
    }
}

}  // namespace
