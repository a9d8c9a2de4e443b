// Every test of a test program runs in one process, one after the other. The game keeps its
// state in globals, so what one test leaves there would reach the next: before each test the
// listener installed by the tests' main puts the game's state back to what a fresh process has.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// The game's globals as a fresh process has them: the headless kit, the framework, the core,
// the stage and everything the tests read or the game's start-up expects untouched.
void ResetGameState();

// Calls ResetGameState before each test (before its fixture is made).
class cFreshGameListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { ResetGameState(); }
};

}  // namespace testsupport
