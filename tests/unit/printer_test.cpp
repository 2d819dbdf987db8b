// A printer for a type one does not own: found before the type's tr_debug and operator<<, and
// wherever the type is shown, also inside other values.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "report/failure/render_debug.h"

// A library's type with its own ways of being shown, none of them the test's choice.
namespace vendor {

struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
};

std::ostream& operator<<(std::ostream& out, const Colour&) {
  return out << "<colour>";
}
std::string tr_debug(const Colour&) {
  return "vendor's text";
}

// Shown only by its printer.
struct Opaque {};

}  // namespace vendor

template <>
struct runner::Printer<vendor::Colour> {
  static std::string print(const vendor::Colour& c) {
    return "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
  }
};

namespace runner {
template <>
struct Printer<vendor::Opaque> {
  static const char* print(const vendor::Opaque&) { return "opaque"; }
};
}  // namespace runner

namespace {

using report::failure::render_debug;

TEST(Printer, TakesPrecedenceEverywhereTheTypeIsShown) {
  const vendor::Colour teal{0, 128, 128};
  EXPECT_EQ(render_debug(teal), "rgb(0, 128, 128)");
  EXPECT_EQ(render_debug(std::vector<vendor::Colour>{teal, {}}),
            "[rgb(0, 128, 128), rgb(0, 0, 0)]");
  EXPECT_EQ(render_debug(std::optional<vendor::Colour>(teal)), "Some(rgb(0, 128, 128))");
  EXPECT_EQ(render_debug(std::make_tuple(1, teal)), "(1, rgb(0, 128, 128))");
  EXPECT_EQ(render_debug(std::map<int, vendor::Opaque>{{1, {}}}), "{1: opaque}");
  EXPECT_EQ(render_debug(vendor::Opaque{}), "opaque");
}

}  // namespace
