// Sends descriptor 1 into a temporary file for the life of the object, so a test can read
// exactly what a writer wrote to standard output.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace testsupport {

class StdoutRedirect {
 public:
  StdoutRedirect() : file_(std::tmpfile()), saved_(dup(1)) {
    std::fflush(stdout);
    dup2(fileno(file_), 1);
  }
  StdoutRedirect(const StdoutRedirect&) = delete;
  StdoutRedirect& operator=(const StdoutRedirect&) = delete;
  ~StdoutRedirect() {
    restore();
    std::fclose(file_);
  }

  // Everything written so far; standard output is restored.
  std::string contents() {
    restore();
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
      text.append(buffer, n);
    return text;
  }

 private:
  void restore() {
    if (saved_ < 0)
      return;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

}  // namespace testsupport
