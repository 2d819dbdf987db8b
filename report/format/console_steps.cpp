/*
 * Builds the lines of console text for listings, runs and summaries and hands them to a
 * ConsoleOutput, which buffers them. Steps made of several writes stop at the first error and
 * return it, so the rest of their text is not written. Apart from a section with captured output,
 * which ends its output block with a flush, the text stays in the buffer until it grows large or
 * the caller flushes.
 */
#include "report/format/console_steps.h"

#include <algorithm>

#include "report/text/number_format.h"
#include "report/text/utf8.h"

namespace report::format {

runner::data::IoStatus write_text(ConsoleOutput& out, std::string_view text) {
  return out.write(text);
}

runner::data::IoStatus write_colored(ConsoleOutput& out, bool use_color, std::string_view text,
                                     Color color) {
  if (use_color && out.is_terminal()) {
    // A result that is ok but false means no sequence was sent; the text is then still written,
    // just without colour.
    if (auto set = out.set_foreground(color); !set.ok())
      return set.error();
    if (auto error = out.write(text))
      return error;
    if (auto reset = out.reset(); !reset.ok())
      return reset.error();
    return std::nullopt;
  }
  return write_text(out, text);
}

runner::data::IoStatus write_test_label(ConsoleOutput& out, const WriterSettings& settings,
                                        const runner::data::TestDescription& test) {
  std::string label = "test " + test.name;
  // The comparison also guards the unsigned subtraction, which would wrap for a name longer than
  // the width. With a width of 10, a name of 4 bytes gets 6 spaces; one of 12 gets none.
  if (test.align_name && test.name.size() < settings.name_width) {
    label.append(settings.name_width - test.name.size(), ' ');
  }
  // The first match wins: a test that expects a panic and is also compile_fail shows "should
  // panic". An ignored test shows no mode, whatever else is set.
  std::string_view mode;
  if (!test.ignore) {
    if (test.failure_expectation.kind != runner::data::PanicExpectation::Kind::None) {
      mode = "should panic";
    } else if (test.compile_fail) {
      mode = "compile fail";
    } else if (test.no_run) {
      mode = "compile";
    }
  }
  if (!mode.empty()) {
    label += " - ";
    label += mode;
  }
  // No newline here, so whatever is written next continues the same line.
  label += " ... ";
  return write_text(out, label);
}

namespace {

// The captured output of each test that printed, under its heading, decoded as it is written:
// the block is never built whole, so a test's output is held once however large it is. Valid
// runs of at least a chunk's size are written as they stand, straight from the captured chunks.
runner::data::IoStatus write_outputs(ConsoleOutput& out,
                                     const std::vector<runner::data::TestWithOutput>& list) {
  constexpr std::size_t chunk_size = 64 * 1024;
  std::string chunk;
  runner::data::IoStatus status;
  // The decoder's callback returns nothing, so an error is kept in `status` and turns every later
  // call into a no-op. The chunk goes out before a piece that would overfill it: with 60 KiB held,
  // a 10 KiB piece first sends the 60, then starts a new chunk. A piece of 64 KiB or more
  // therefore always finds the chunk empty and can be written directly without overtaking earlier
  // text.
  auto put = [&](std::string_view piece) {
    if (status)
      return;
    if (chunk.size() + piece.size() > chunk_size && !chunk.empty()) {
      status = out.write(chunk);
      chunk.clear();
    }
    if (status)
      return;
    if (piece.size() >= chunk_size)
      status = out.write(piece);
    else
      chunk += piece;
  };
  for (const auto& [test, output] : list) {
    if (output.empty())
      continue;
    put("---- " + test.name + " stdout ----\n");
    // One decoder per test, finished before the closing newline, so that no decoding state passes
    // into the next test's heading.
    text::Utf8LossyPieces decoder;
    output.for_each_piece([&](std::string_view piece) { decoder.feed(piece, put); });
    decoder.finish(put);
    put("\n");
  }
  if (!status && !chunk.empty())
    status = out.write(chunk);
  if (status)
    return status;
  return out.flush();
}

}  // namespace

// The heading is written twice even when no test printed: once ahead of the outputs and once ahead
// of the names. Outputs keep the order of the list, while the names are sorted.
runner::data::IoStatus write_section(ConsoleOutput& out,
                                     const std::vector<runner::data::TestWithOutput>& list,
                                     std::string_view title) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about `"\n" + std::string(t)`.
  std::string heading = "\n";
  heading += title;
  heading += ":\n";
  if (auto error = write_text(out, heading))
    return error;
  const bool printed =
      std::any_of(list.begin(), list.end(),
                  [](const runner::data::TestWithOutput& entry) { return !entry.second.empty(); });
  if (printed) {
    if (auto error = write_text(out, "\n"))
      return error;
    if (auto error = write_outputs(out, list))
      return error;
  }
  if (auto error = write_text(out, heading))
    return error;
  // Views into the names held by `list`, so sorting moves no strings and leaves the list as it
  // was.
  std::vector<std::string_view> names;
  names.reserve(list.size());
  for (const auto& entry : list)
    names.push_back(entry.first.name);
  std::sort(names.begin(), names.end());
  for (std::string_view name : names) {
    if (auto error = write_text(out, "    " + std::string(name) + "\n"))
      return error;
  }
  return std::nullopt;
}

runner::data::IoStatus write_timeout(ConsoleOutput& out,
                                     const runner::data::TestDescription& test) {
  return write_text(out, "test " + test.name + " has been running for over 60 seconds\n");
}

runner::data::IoStatus write_listed(ConsoleOutput& out, const runner::data::TestDescription& test,
                                    std::string_view type_word) {
  return write_text(out, test.name + ": " + std::string(type_word) + "\n");
}

// Only a count of exactly 1 takes the singular; an empty run reads "running 0 tests".
runner::data::IoStatus write_run_start(ConsoleOutput& out, std::uint64_t count,
                                       std::optional<std::uint64_t> seed) {
  std::string line = "\nrunning " + std::to_string(count) + (count == 1 ? " test" : " tests");
  if (seed)
    line += " (shuffle seed: " + std::to_string(*seed) + ")";
  line += '\n';
  return write_text(out, line);
}

runner::data::IoStatus write_summary(ConsoleOutput& out, bool use_color,
                                     const runner::data::RunState& state) {
  if (auto error = write_text(out, "\ntest result: "))
    return error;
  // Failed tests alone decide the verdict: ignored or filtered out ones leave it at "ok". The word
  // is written separately from the text around it so that the colour covers nothing else.
  bool failed = state.failed != 0;
  if (auto error = write_colored(out, use_color, failed ? "FAILED" : "ok",
                                 failed ? Color::Red : Color::Green)) {
    return error;
  }
  std::string counters =
      ". " + std::to_string(state.passed) + " passed; " + std::to_string(state.failed) +
      " failed; " + std::to_string(state.ignored) + " ignored; " + std::to_string(state.measured) +
      " measured; " + std::to_string(state.filtered_out) + " filtered out";
  if (auto error = write_text(out, counters))
    return error;
  if (state.exec_time) {
    if (auto error =
            write_text(out, "; finished in " +
                                text::format_seconds(state.exec_time->as_secs_f64(), 2) + "s")) {
      return error;
    }
  }
  return write_text(out, "\n\n");
}

}  // namespace report::format
