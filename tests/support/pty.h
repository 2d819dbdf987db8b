// Running a built program on a terminal of its own, as from an interactive shell: its standard
// descriptors are the slave side of a new pseudo-terminal, and the test reads the master side.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct TerminalOptions {
  std::vector<std::string> args;           // without argument 0
  std::map<std::string, std::string> env;  // the whole environment of the child
  int timeout_seconds = 120;
};

struct TerminalResult {
  std::string out;     // what the terminal received from standard output and standard error
  int exit_code = -1;  // -1 when the child ended by a signal
  int signal = 0;
};

// The terminal passes bytes through unchanged (no line feed to carriage return and line feed),
// so the output is exactly what the program wrote.
TerminalResult spawn_on_terminal(const std::string& program, const TerminalOptions& options);

}  // namespace testsupport
