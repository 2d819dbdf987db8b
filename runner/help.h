// The help text of -h / --help: usage, the options of the option table and how tests are
// marked.
#pragma once

#include <string>
#include <string_view>

namespace runner {

// The full help text; argv0 is the program name as invoked ("..." when there were no
// arguments at all).
std::string help_text(std::string_view argv0);

// Writes help_text to standard output. Write errors are ignored: the help request ends the
// program successfully whatever happens to its output.
void print_help(std::string_view argv0);

}  // namespace runner
