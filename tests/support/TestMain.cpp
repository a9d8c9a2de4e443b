// The main of every headless test program: the test framework, and the game's state put back
// before each test (FreshGame.h says why).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FreshGame.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::cFreshGameListener);
    return RUN_ALL_TESTS();
}
