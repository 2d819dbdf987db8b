/*
 * Checks the last words written when a signal or an exit call ends a process while tests are
 * running. An InFlightTest lists a name and a capture buffer until it is destroyed or end() is
 * called, and the two writers turn the current list into text. They take a plain function pointer,
 * which carries no state, so the text is collected in file-level variables that have to be cleared
 * before each use. The list is shared by the whole process, so each test must leave it empty for
 * the next.
 */
#include "runner/process/in_flight.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using runner::capture::CaptureBuffer;
using runner::capture::CaptureRef;
using runner::process::InFlightTest;

std::string written;

void write_to_string(std::string_view text) {
  written += text;
}

// `caused_here` tells the writer whether the calling thread got the signal itself; if so, the
// message can name that thread's test.
std::string signal_words(int signal, bool caused_here) {
  written.clear();
  runner::process::write_signal_last_words(&write_to_string, signal, caused_here);
  return written;
}

std::string exit_words(std::string_view call) {
  written.clear();
  runner::process::write_exit_last_words(&write_to_string, call);
  return written;
}

CaptureRef buffer_with(std::string bytes) {
  auto buffer = std::make_shared<CaptureBuffer>();
  buffer->append(bytes);
  return buffer;
}

// Runs `body` on a thread of its own that has registered test `name` meanwhile.
template <class Body>
void while_in_flight_elsewhere(const std::string& name, const CaptureRef& buffer, Body body) {
  // The two flags form a handshake: `registered` holds back the body until the entry exists, and
  // `done` keeps the entry alive until the body has finished.
  std::atomic<bool> registered{false};
  std::atomic<bool> done{false};
  std::thread other([&] {
    InFlightTest test(name, buffer);
    registered = true;
    while (!done)
      std::this_thread::yield();
  });
  while (!registered)
    std::this_thread::yield();
  // The body must return normally. An exception would destroy a thread that is still joinable,
  // which terminates the process.
  body();
  done = true;
  // After the join the other entry is gone, so the caller can go on with a known list.
  other.join();
}

TEST(InFlight, NothingIsWrittenForASignalWhenNoTestIsInFlight) {
  EXPECT_EQ(signal_words(SIGSEGV, true), "");
  auto buffer = buffer_with("gone");
  InFlightTest ended("tests::ended", buffer);
  // Ends the registration while the object is still in scope; its destructor runs later and must
  // cope with that.
  ended.end();
  EXPECT_EQ(signal_words(SIGSEGV, true), "");
}

TEST(InFlight, SignalNamesTheTestsInNameOrderAndShowsTheirOutput) {
  // Names and buffers are declared before the registrations, so reverse destruction keeps them
  // alive until the entries are gone.
  const std::string name_b = "tests::b";
  const std::string name_a = "tests::a";
  const std::string name_c = "tests::c";
  auto b = buffer_with("b printed\n");
  auto a = buffer_with("a printed without a line feed");
  auto c = buffer_with("");
  // Registered as b, a, c, so output in name order cannot come from the order of registration.
  InFlightTest test_b(name_b, b);
  InFlightTest test_a(name_a, a);
  InFlightTest test_c(name_c, c);
  // The output of tests::a lacks a line feed and gets one, so the next heading starts a line. The
  // empty output of tests::c gets no heading.
  EXPECT_EQ(signal_words(SIGSEGV, false),
            "error: the process got signal 11 (SIGSEGV) while tests were running: tests::a, "
            "tests::b, tests::c\n"
            "---- tests::a stdout ----\na printed without a line feed\n"
            "---- tests::b stdout ----\nb printed\n");
  // The calling thread runs tests::c, the one registered last.
  EXPECT_TRUE(signal_words(SIGABRT, true)
                  .starts_with("error: test tests::c got signal 6 (SIGABRT) while tests were "
                               "running: tests::a, tests::b, tests::c\n"))
      << written;
  // Output marked as shown is not repeated, but tests::b is still running and stays in the list of
  // names.
  runner::process::mark_output_shown(b.get());
  test_a.end();
  EXPECT_EQ(signal_words(SIGBUS, false),
            "error: the process got signal 7 (SIGBUS) while tests were running: tests::b, "
            "tests::c\n");
}

TEST(InFlight, EachFatalSignalByName) {
  const std::string name = "tests::x";
  auto buffer = buffer_with("");
  InFlightTest test(name, buffer);
  // The numbers are those of Linux on common processors; SIGBUS, for example, has another number
  // on some other systems.
  const std::pair<int, std::string> cases[] = {
      {SIGABRT, "6 (SIGABRT)"}, {SIGBUS, "7 (SIGBUS)"},    {SIGFPE, "8 (SIGFPE)"},
      {SIGILL, "4 (SIGILL)"},   {SIGSEGV, "11 (SIGSEGV)"},
  };
  for (const auto& [signal, text] : cases) {
    EXPECT_EQ(signal_words(signal, true),
              "error: test tests::x got signal " + text + " while tests were running: tests::x\n");
  }
}

TEST(InFlight, ALongOutputShowsItsEnd) {
  const std::string name = "tests::chatty";
  // With its line feed this makes 65536 bytes, the amount that is shown. "early" brings the total
  // to 65541, so the first 5 bytes are left out.
  std::string bytes(64 * 1024 - 1, 'x');
  auto buffer = buffer_with("early" + bytes + "\n");
  InFlightTest test(name, buffer);
  EXPECT_EQ(signal_words(SIGSEGV, false),
            "error: the process got signal 11 (SIGSEGV) while tests were running: "
            "tests::chatty\n---- tests::chatty stdout ----\n(the first 5 bytes are left out)\n" +
                bytes + "\n");
}

// What threads have printed and not handed to their capture yet belongs to the last words: the
// bytes of the thread that dies, after those it handed over, and those of other tests' threads.
TEST(InFlight, TheOutputIncludesWhatThreadsStillHold) {
  const std::string name = "tests::printing";
  const std::string other_name = "tests::other";
  auto buffer = std::make_shared<CaptureBuffer>();
  auto other_buffer = std::make_shared<CaptureBuffer>();
  std::atomic<bool> printed{false};
  std::atomic<bool> done{false};
  std::thread other([&] {
    runner::capture::install_capture(other_buffer);
    InFlightTest test(other_name, other_buffer);
    // There is no flush, so the line stays with the thread; `printed` then tells the main thread
    // that it is there.
    std::cout << "held elsewhere\n";
    printed = true;
    while (!done)
      std::this_thread::yield();
    runner::capture::install_capture(nullptr);
  });
  while (!printed)
    std::this_thread::yield();
  runner::capture::install_capture(buffer);
  // The flush hands these 12 bytes to the buffer, while the next line stays behind. The last words
  // must join the two in the order they were printed.
  std::cout << "handed over\n" << std::flush;
  std::cout << "still held\n";
  std::string words;
  std::size_t handed_over = 0;
  {
    InFlightTest test(name, buffer);
    // Measured before the last words are written, to show that the held lines had not reached
    // either buffer by then.
    handed_over = buffer->bytes.size() + other_buffer->bytes.size();
    words = signal_words(SIGSEGV, true);
  }
  runner::capture::install_capture(nullptr);
  done = true;
  other.join();
  EXPECT_EQ(handed_over, 12u) << "only the flushed line has reached a buffer";
  EXPECT_EQ(words,
            "error: test tests::printing got signal 11 (SIGSEGV) while tests were running: "
            "tests::other, tests::printing\n"
            "---- tests::other stdout ----\nheld elsewhere\n"
            "---- tests::printing stdout ----\nhanded over\nstill held\n");
}

TEST(InFlight, ExitNamesTheCallerAndTheOthersInFlight) {
  const std::string caller = "tests::caller";
  const std::string other = "tests::other";
  auto caller_buffer = buffer_with("about to leave\n");
  // With no test in flight there is neither a test to name nor a list to add.
  EXPECT_EQ(exit_words("exit(0)"), "error: exit(0) was called while the run was in progress\n");
  {
    InFlightTest test(caller, caller_buffer);
    EXPECT_TRUE(runner::process::current_thread_runs_test());
    EXPECT_EQ(exit_words("exit(0)"),
              "error: test tests::caller called exit(0) while the run was in progress\n"
              "---- tests::caller stdout ----\nabout to leave\n");
    auto other_buffer = buffer_with("");
    while_in_flight_elsewhere(other, other_buffer, [&] {
      // A second test in flight adds the list, which includes the caller. The output shown is
      // still the caller's alone.
      EXPECT_EQ(exit_words("quick_exit"),
                "error: test tests::caller called quick_exit while the run was in progress, "
                "tests in flight: tests::caller, tests::other\n"
                "---- tests::caller stdout ----\nabout to leave\n");
    });
  }
  EXPECT_FALSE(runner::process::current_thread_runs_test());
  auto other_buffer = buffer_with("other printed\n");
  while_in_flight_elsewhere(other, other_buffer, [&] {
    // This thread runs no test, so the message names no caller and shows the output of the tests
    // in flight instead.
    EXPECT_EQ(exit_words("_exit(3)"),
              "error: _exit(3) was called while the run was in progress, tests in flight: "
              "tests::other\n---- tests::other stdout ----\nother printed\n");
  });
}

TEST(InFlight, AFullTableLeavesFurtherTestsUnregistered) {
  const std::string name = "tests::many";
  auto buffer = buffer_with("");
  std::vector<std::unique_ptr<InFlightTest>> tests;
  // One more than the table holds. The last object finds no slot and must still be constructed and
  // destroyed without disturbing the others.
  for (std::size_t i = 0; i < runner::process::in_flight_capacity + 1; ++i)
    tests.push_back(std::make_unique<InFlightTest>(name, buffer));
  const std::string line = signal_words(SIGSEGV, false);
  std::size_t names = 0;
  // The buffer is empty and no test is named as the cause, so a registered entry puts the name
  // into the text once.
  for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
    ++names;
  EXPECT_EQ(names, runner::process::in_flight_capacity);
  // Also destroys the object that had no slot; afterwards the table must be empty.
  tests.clear();
  EXPECT_EQ(signal_words(SIGSEGV, false), "");
}

std::vector<std::string> pieces;

void keep_piece(std::string_view text) {
  pieces.emplace_back(text);
}

// Each piece is one write of its own, and pieces written apart let other writers' lines in.
TEST(InFlight, LastWordsAreHandedOverInOnePiece) {
  const std::string names[] = {"tests::one", "tests::two"};
  auto one = buffer_with("one printed\n");
  auto two = buffer_with("two printed\n");
  InFlightTest test_one(names[0], one);
  InFlightTest test_two(names[1], two);
  pieces.clear();
  runner::process::write_signal_last_words(&keep_piece, SIGSEGV, false);
  EXPECT_EQ(pieces, std::vector<std::string>{
                        "error: the process got signal 11 (SIGSEGV) while tests were running: "
                        "tests::one, tests::two\n---- tests::one stdout ----\none printed\n"
                        "---- tests::two stdout ----\ntwo printed\n"});
  pieces.clear();
  runner::process::write_exit_last_words(&keep_piece, "exit(1)");
  EXPECT_EQ(pieces.size(), 1u);

  // The outputs of many tests outgrow the space the words are composed in (a MiB), and go on
  // in further pieces.
  std::vector<std::unique_ptr<InFlightTest>> chatty;
  // Twenty outputs of 65536 bytes make 1310720, more than the 1048576 bytes of one piece but less
  // than two, so two pieces are expected.
  auto long_output = buffer_with(std::string(64 * 1024, 'x'));
  for (int i = 0; i < 20; ++i)
    chatty.push_back(std::make_unique<InFlightTest>(names[0], long_output));
  // The first call joins the text in `written`; the second keeps the pieces apart, so the cut can
  // be checked against the whole.
  written.clear();
  runner::process::write_signal_last_words(&write_to_string, SIGSEGV, false);
  const std::string whole = written;
  pieces.clear();
  runner::process::write_signal_last_words(&keep_piece, SIGSEGV, false);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), 1024u * 1024u);
  EXPECT_EQ(pieces[0] + pieces[1], whole);
  EXPECT_GT(whole.size(), 20u * 64 * 1024);
}

void write_nowhere(std::string_view) {}

// Readers see whole entries or none while tests come and go on other threads.
TEST(InFlight, ReadWhileTestsComeAndGo) {
  const std::string names[] = {"tests::one", "tests::two", "tests::three", "tests::four"};
  auto buffer = buffer_with("output\n");
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (const auto& name : names) {
    // `name` refers to an element of the array, not to a copy made for the iteration, so the
    // capture by reference stays valid while the thread runs.
    threads.emplace_back([&] {
      while (!stop) {
        InFlightTest test(name, buffer);
      }
    });
  }
  // The text is discarded because the entries change between calls. What counts is that reading
  // works while four threads add and remove entries.
  for (int i = 0; i < 2000; ++i)
    runner::process::write_signal_last_words(&write_nowhere, SIGSEGV, false);
  stop = true;
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(signal_words(SIGSEGV, false), "");
}

}  // namespace
