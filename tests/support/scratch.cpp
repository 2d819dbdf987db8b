/*
 * Gives tests a temporary directory, and runs shell commands on text by way of a file in such a
 * directory, which goes away on return.
 */
#include "tests/support/scratch.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // Given an error code, remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code error;
  fs::remove_all(path_, error);
}

std::optional<std::string> pipe_through(const std::string& command, std::string_view input) {
  TempDir dir("pipe_through");
  const fs::path path = dir.path() / "input";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return std::nullopt;
  const bool written = std::fwrite(input.data(), 1, input.size(), file) == input.size();
  // fclose is tested first, so the file is closed after a short write too, and its flush completes
  // the input before the command reads it.
  if (std::fclose(file) != 0 || !written)
    return std::nullopt;
  std::FILE* pipe = popen((command + " < '" + path.string() + "'").c_str(), "r");
  if (pipe == nullptr)
    return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  if (pclose(pipe) != 0)
    return std::nullopt;
  return out;
}

}  // namespace testsupport
