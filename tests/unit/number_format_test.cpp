// Number forms of the console formats, the same whatever locale a test has switched to.
#include "report/text/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch.h"

namespace {

using report::text::format_seconds;

TEST(NumberFormat, SecondsAreRoundedToNearest) {
  EXPECT_EQ(format_seconds(0.013, 3), "0.013");
  EXPECT_EQ(format_seconds(1.995000001, 2), "2.00");
  EXPECT_EQ(format_seconds(0.004999999, 2), "0.00");
  EXPECT_EQ(format_seconds(0, 2), "0.00");
  EXPECT_EQ(format_seconds(61.5, 3), "61.500");
}

// A test may call setlocale; the runner's numbers must not follow it. A locale whose decimal
// point is a comma is compiled into a scratch directory, so the check needs no installed one.
TEST(NumberFormat, IgnoresTheLocaleATestSwitchesTo) {
  testsupport::TempDir dir("number_format");
  const std::string compile =
      "localedef -i de_DE -f UTF-8 " + (dir.path() / "de_DE.UTF-8").string() + " 2>/dev/null";
  if (std::system(compile.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot compile de_DE here";
  setenv("LOCPATH", dir.path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  EXPECT_EQ(std::localeconv()->decimal_point, std::string(","));
  const std::string seconds = format_seconds(1.5, 3);
  const std::string summary = format_seconds(0.004, 2);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(seconds, "1.500");
  EXPECT_EQ(summary, "0.00");
}

}  // namespace
