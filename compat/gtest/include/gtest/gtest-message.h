// testing::Message: text built with <<, as assertions and traces take it.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace testing {

// Collects streamed values in an owned string stream and hands the whole text back from
// GetString(). The overloads beside the template settle how null C strings, bools and manipulators
// are written, and each returns the message so that calls chain.
class Message {
 public:
  Message() : stream_(std::make_unique<std::ostringstream>()) {}
  Message(const Message& other) : Message() { *stream_ << other.GetString(); }
  Message& operator=(const Message& other) {
    if (this != &other)
      stream_ = std::make_unique<std::ostringstream>(other.GetString());
    return *this;
  }
  explicit Message(const char* text) : Message() { *stream_ << text; }

  template <class T>
  Message& operator<<(const T& value) {
    *stream_ << value;
    return *this;
  }
  // A null C string reads "(null)" rather than breaking the stream.
  Message& operator<<(const char* text) {
    *stream_ << (text == nullptr ? "(null)" : text);
    return *this;
  }
  // Without this overload a char* would match the template better than the const char* form and
  // miss its null check.
  Message& operator<<(char* text) { return *this << static_cast<const char*>(text); }
  Message& operator<<(bool value) {
    *stream_ << (value ? "true" : "false");
    return *this;
  }
  // A template cannot deduce its type from a name such as std::endl, itself a template, so
  // manipulators need a parameter of their exact type.
  Message& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    *stream_ << manipulator;
    return *this;
  }
  Message& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    *stream_ << manipulator;
    return *this;
  }

  std::string GetString() const { return stream_->str(); }

 private:
  std::unique_ptr<std::ostringstream> stream_;
};

inline std::ostream& operator<<(std::ostream& out, const Message& message) {
  return out << message.GetString();
}

}  // namespace testing
