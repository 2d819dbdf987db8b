// Output errors, carried as values from the writers and the log file up to the run driver.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace runner::data {

// An output error: either an operating-system error number, or an error of the runner's own
// with a category name and a text (an expansion failure of a terminal string, for instance).
struct IoError {
  int code = 0;             // errno value; 0 for the runner's own errors
  std::string custom_kind;  // category name of a runner error, such as "InvalidData"
  std::string custom_text;  // its message

  static IoError os(int code) { return IoError{code, {}, {}}; }
  static IoError custom(std::string kind, std::string text) {
    return IoError{0, std::move(kind), std::move(text)};
  }
  bool is_os() const { return code != 0; }
};

// Category name of an errno value, as shown in the diagnostic form ("NotFound", "BrokenPipe").
const char* error_kind_name(int code);

// The diagnostic form: Os { code: 2, kind: NotFound, message: "No such file or directory" }.
std::string diagnostic_form(const IoError& error);

// Success, or the first output error.
using IoStatus = std::optional<IoError>;

// A value or an output error.
template <class T>
class IoResult {
 public:
  IoResult(T value) : state_(std::move(value)) {}
  IoResult(IoError error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const IoError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, IoError> state_;
};

}  // namespace runner::data
