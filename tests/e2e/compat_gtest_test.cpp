#include <gtest/gtest.h>
TEST(CompatGtest, placeholder) {}
