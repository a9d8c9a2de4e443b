#include <gtest/gtest.h>
TEST(DemoData, Placeholder) {}
