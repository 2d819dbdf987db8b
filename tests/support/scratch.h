// Scratch space and outside tools for tests: a temporary directory that removes itself, and a
// shell command fed from a string.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

// A directory of its own, removed with everything in it.
class TempDir {
 public:
  // `prefix` names the directory after the test that made it.
  explicit TempDir(std::string_view prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a shell command with the input on its standard input: its standard output, or nothing
// when the command fails.
std::optional<std::string> pipe_through(const std::string& command, std::string_view input);

}  // namespace testsupport
