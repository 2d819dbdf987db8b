// The colour decision of a run: a pure function of the choice, the capture and the terminal.
#include "runner/run/writer_setup.h"

#include <gtest/gtest.h>

namespace {

using runner::settings::ColorChoice;

TEST(WriterSetup, ColourFollowsTheChoiceAndAutoNeedsCaptureAndATerminal) {
  struct Case {
    ColorChoice choice;
    bool capture;
    bool terminal;
    bool colour;
  };
  const Case cases[] = {
      {ColorChoice::Always, false, false, true}, {ColorChoice::Always, true, true, true},
      {ColorChoice::Never, true, true, false},   {ColorChoice::Never, false, false, false},
      {ColorChoice::Auto, true, true, true},     {ColorChoice::Auto, false, true, false},
      {ColorChoice::Auto, true, false, false},   {ColorChoice::Auto, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runner::run::decide_use_color(c.choice, c.capture, c.terminal), c.colour)
        << static_cast<int>(c.choice) << c.capture << c.terminal;
  }
}

}  // namespace
