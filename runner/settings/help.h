// The help text of -h / --help: usage, the options of the option table and how tests are
// marked.
#pragma once

#include <string>
#include <string_view>

namespace runner::settings {

// The full help text; argv0 is the program name as invoked ("..." when there were no
// arguments at all).
std::string help_text(std::string_view argv0);

}  // namespace runner::settings
