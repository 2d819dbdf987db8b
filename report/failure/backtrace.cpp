/*
 * Captures the calling thread's stack, names its frames and turns them into text for failure
 * reports. current_backtrace drives the work: it collects frames under a lock, trims them for the
 * short form and formats the rest. One of two collectors is built: libbacktrace adds files, lines
 * and inlined functions, while the fallback gives names alone. Trimming compares demangled names,
 * so demangling has to come before it.
 */
#include "report/failure/backtrace.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#if TESTRUNNER_LIBBACKTRACE
#include <backtrace.h>
#else
#include <dlfcn.h>
#include <execinfo.h>
#endif

namespace report::failure {

namespace {

std::string demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 && plain ? std::string(plain.get()) : name;
}

// Whether `function` is `name` in namespace `space`, directly or inside an anonymous namespace.
bool is_function(std::string_view function, std::string_view space, std::string_view name) {
  // The "(" required after the name keeps longer names out. "report::failure::(anonymous
  // namespace)::raise_failure(int)" loses its first 17 characters, then the anonymous part, and
  // matches; a name without a parameter list doesn't.
  if (!function.starts_with(space) || !function.substr(space.size()).starts_with("::"))
    return false;
  function.remove_prefix(space.size() + 2);
  constexpr std::string_view anonymous = "(anonymous namespace)::";
  if (function.starts_with(anonymous))
    function.remove_prefix(anonymous.size());
  return function.starts_with(name) && function.substr(name.size()).starts_with("(");
}

// Marks where a short backtrace begins. If these functions are renamed or moved without a change
// here, trimming finds no start and keeps the reporting frames.
bool raises(const BacktraceFrame& frame) {
  return is_function(frame.function, "report::failure", "raise_failure") ||
         is_function(frame.function, "report::failure", "report_foreign_failure");
}

bool enters_test(const BacktraceFrame& frame) {
  return is_function(frame.function, "runner::run", "run_test_entry");
}

std::string hex(std::uintptr_t value) {
  char text[2 + 2 * sizeof value + 1];
  std::snprintf(text, sizeof text, "0x%016jx", static_cast<std::uintmax_t>(value));
  return text;
}

#if TESTRUNNER_LIBBACKTRACE

void ignore_error(void*, const char*, int) {}

// Symbolisation reads the program's own debug information, once, and is shared by all threads.
backtrace_state* symbolizer() {
  static backtrace_state* const state =
      backtrace_create_state(nullptr, /*threaded=*/1, &ignore_error, nullptr);
  return state;
}

// Returning 0 tells the unwinder to go on; another value would end the walk.
int on_pc(void* data, std::uintptr_t pc) {
  // The unwinder ends some stacks with an address that is no frame.
  if (pc != 0 && pc != UINTPTR_MAX)
    static_cast<std::vector<std::uintptr_t>*>(data)->push_back(pc);
  return 0;
}

int on_location(void* data, std::uintptr_t pc, const char* file, int line, const char* function) {
  // The library passes null for what it doesn't know, and a std::string can't be built from null.
  static_cast<std::vector<BacktraceFrame>*>(data)->push_back(
      {pc, function ? function : "", file ? file : "", line});
  return 0;
}

void on_symbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  // Without a symbol, the name from the debug information stays.
  if (symbol != nullptr)
    *static_cast<std::string*>(data) = symbol;
}

#endif

}  // namespace

#if TESTRUNNER_LIBBACKTRACE

// Must stay out of line: skip=1 drops exactly this function's own frame, and inlining would make
// it drop the caller's.
[[gnu::noinline]] std::vector<BacktraceFrame> capture_frames() {
  backtrace_state* state = symbolizer();
  std::vector<std::uintptr_t> pcs;
  backtrace_simple(state, /*skip=*/1, &on_pc, &ignore_error, &pcs);
  std::vector<BacktraceFrame> frames;
  for (std::uintptr_t pc : pcs) {
    // Inlined functions come first, the function that holds the code last.
    std::size_t first = frames.size();
    backtrace_pcinfo(state, pc, &on_location, &ignore_error, &frames);
    if (frames.size() == first)
      frames.push_back({pc, "", "", 0});
    // Debug information names functions of internal linkage without their namespaces; the
    // symbol table has the whole name.
    BacktraceFrame& outer = frames.back();
    if (!outer.function.starts_with("_Z"))
      backtrace_syminfo(state, pc, &on_symbol, &ignore_error, &outer.function);
    // Demangling waits until here because the "_Z" test above needs raw names.
    for (std::size_t i = first; i < frames.size(); ++i)
      frames[i].function = demangle(frames[i].function);
  }
  return frames;
}

#else

// Without libbacktrace only the dynamic symbol table names functions.
[[gnu::noinline]] std::vector<BacktraceFrame> capture_frames() {
  void* pcs[256];
  // Stacks deeper than 256 lose their outermost frames, possibly the test's entry frame too.
  int count = ::backtrace(pcs, 256);
  std::vector<BacktraceFrame> frames;
  for (int i = 1; i < count; ++i) {
    BacktraceFrame frame;
    frame.pc = reinterpret_cast<std::uintptr_t>(pcs[i]);
    Dl_info info;
    if (dladdr(pcs[i], &info) != 0 && info.dli_sname != nullptr)
      frame.function = demangle(info.dli_sname);
    frames.push_back(std::move(frame));
  }
  return frames;
}

#endif

std::span<const BacktraceFrame> short_frames(std::span<const BacktraceFrame> frames) {
  std::size_t begin = 0;
  while (begin < frames.size() && !raises(frames[begin]))
    ++begin;
  if (begin == frames.size())
    begin = 0;
  // The search starts at begin, so end can't precede it. With a raising frame at 3 and the entry
  // at 7, frames 3 to 6 remain. The result is a view, so the caller's frames must outlive it.
  std::size_t end = begin;
  while (end < frames.size() && !enters_test(frames[end]))
    ++end;
  return frames.subspan(begin, end - begin);
}

std::string format_backtrace(std::span<const BacktraceFrame> frames, BacktraceForm form) {
  std::string text = "stack backtrace:\n";
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const BacktraceFrame& frame = frames[i];
    std::string index = std::to_string(i);
    // Indexes are right-aligned to four columns; the size check keeps the unsigned subtraction
    // from wrapping at 10000 frames or more.
    text.append(index.size() < 4 ? 4 - index.size() : 0, ' ');
    text += index;
    text += ": ";
    std::size_t indent = 13;
    if (form == BacktraceForm::Full) {
      text += hex(frame.pc);
      text += " - ";
      // With 8-byte addresses the function starts at column 4 + 2 + 18 + 3 = 27, and "at " from
      // column 24 puts the file right beneath it.
      indent = 24;
    }
    text += frame.function.empty() ? "<unknown>" : frame.function;
    text += '\n';
    if (!frame.file.empty()) {
      text.append(indent, ' ');
      text += "at ";
      text += frame.file;
      text += ':';
      text += std::to_string(frame.line);
      text += '\n';
    }
  }
  return text;
}

std::string current_backtrace(BacktraceForm form) {
  static std::mutex turn;
  std::vector<BacktraceFrame> frames;
  {
    // The lock covers collection alone; trimming and formatting use this call's own frames.
    std::lock_guard lock(turn);
    frames = capture_frames();
  }
  if (form == BacktraceForm::Short)
    return format_backtrace(short_frames(frames), form);
  return format_backtrace(frames, form);
}

}  // namespace report::failure
