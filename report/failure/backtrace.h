// Stack backtraces for failure reports: the calling thread's frames, symbolised where the build
// can, in a full form or in a short form trimmed to the test's own frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace report::failure {

enum class BacktraceForm { Short, Full };

// One frame, or one function inlined into a frame; empty texts and line 0 when unknown.
struct BacktraceFrame {
  std::uintptr_t pc = 0;
  std::string function;  // demangled
  std::string file;
  int line = 0;
};

// "stack backtrace:" and the calling thread's frames in the given form. Threads take turns at
// collecting; written in one piece, two backtraces never mix.
std::string current_backtrace(BacktraceForm form);

// The calling thread's frames, innermost first, from the caller of this function outward.
std::vector<BacktraceFrame> capture_frames();

// The frames of a short backtrace: from the innermost frame that raised a failure to just
// before the runner's entry frame of the test call. Either end stays where it is when its frame
// is not there.
std::span<const BacktraceFrame> short_frames(std::span<const BacktraceFrame> frames);

// "stack backtrace:" and one entry per frame, numbered from 0.
std::string format_backtrace(std::span<const BacktraceFrame> frames, BacktraceForm form);

}  // namespace report::failure
