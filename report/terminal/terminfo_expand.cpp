/*
 * Runs a parameterised terminfo string as a small stack program and collects the bytes it prints.
 * Plain characters are copied; after a '%', code() reads one instruction, advances the shared
 * position and pushes or pops numbers and texts. Conditionals are not parsed into a tree: a false
 * %t or a reached %e just moves the position forward. A step that fails returns a Failure, which
 * ends the run and discards the output. Lowercase variables last for one expansion, uppercase ones
 * live in the caller's object.
 */
#include "report/terminal/terminfo_expand.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace report::terminal {

namespace {

// Wider fields than this only come from damaged strings, and would cost memory for nothing.
constexpr int max_field_width = 10000;

constexpr std::size_t param_count = 9;

// Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648. Callers compute in 64 bits first,
// because overflow of a signed 32-bit value is undefined.
std::int32_t wrap(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// An unset precision differs from 0: a plain %s prints the whole text, %.0s prints nothing.
struct FieldFormat {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
};

// Zeros go between the prefix and the digits, blanks before both: -5 in width 4 becomes "-005" or
// "  -5". The left flag is tested first and so overrides the zero flag, as in printf.
std::string pad(std::string prefix, std::string digits, const FieldFormat& field,
                bool zero_allowed) {
  std::size_t length = prefix.size() + digits.size();
  if (field.width <= length) {
    return prefix + digits;
  }
  std::size_t fill = field.width - length;
  if (field.left) {
    return prefix + digits + std::string(fill, ' ');
  }
  if (field.zero && zero_allowed) {
    return prefix + std::string(fill, '0') + digits;
  }
  return std::string(fill, ' ') + prefix + digits;
}

// printf's %d, %o, %x and %X of a C int, with the flags terminfo allows.
std::string format_number(std::int32_t value, const FieldFormat& field, char conversion) {
  std::string prefix;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  unsigned base = 10;
  if (conversion == 'd') {
    if (value < 0) {
      prefix = "-";
      // Negating as unsigned also works for the smallest value, whose magnitude 2147483648 has no
      // signed form.
      magnitude = 0u - magnitude;
    } else if (field.plus) {
      prefix = "+";
    } else if (field.space) {
      prefix = " ";
    }
  } else {
    // Octal and hexadecimal show the raw 32 bits, so -1 in %x prints as ffffffff without a sign.
    base = conversion == 'o' ? 8 : 16;
  }
  const char* symbols = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  // A precision of 0 prints the value 0 as no digits at all.
  if (magnitude != 0 || field.precision.value_or(1) != 0) {
    do {
      digits.insert(digits.begin(), symbols[magnitude % base]);
      magnitude /= base;
    } while (magnitude != 0);
  }
  // For numbers the precision is the least number of digits, not counting the prefix: 5 in %.3d
  // becomes 005.
  if (field.precision && digits.size() < *field.precision) {
    digits.insert(0, *field.precision - digits.size(), '0');
  }
  // Runs after the precision step, so that octal gets its leading 0 only when the precision has
  // not already supplied one.
  if (field.alternate) {
    if (conversion == 'o' && (digits.empty() || digits[0] != '0')) {
      digits.insert(digits.begin(), '0');
    } else if ((conversion == 'x' || conversion == 'X') && value != 0) {
      prefix = conversion == 'x' ? "0x" : "0X";
    }
  }
  // A precision switches the zero fill off, as in C: 7 in %05.3d gives "  007".
  return pad(std::move(prefix), std::move(digits), field, !field.precision);
}

std::string format_text(const std::string& text, const FieldFormat& field) {
  // For texts the precision is the greatest length, so "abcdef" in %.3s prints "abc".
  std::string shown = text.substr(0, field.precision.value_or(text.size()));
  return pad({}, std::move(shown), field, false);
}

// The marker returned by a step that ends the expansion with an error.
struct Failure {
  std::string message;
};

class Expansion {
 public:
  Expansion(std::string_view cap, std::span<const Param> params, ExpandVariables& variables)
      : cap_(cap), variables_(variables) {
    // Parameters after the ninth are ignored, and those not given keep the default value of
    // params_.
    for (std::size_t i = 0; i < params.size() && i < param_count; ++i) {
      params_[i] = params[i];
    }
  }

  ExpandResult run() {
    while (position_ < cap_.size()) {
      char c = cap_[position_++];
      if (c != '%') {
        output_.push_back(c);
        continue;
      }
      if (std::optional<Failure> failure = code()) {
        return ExpandResult{false, {}, std::move(failure->message)};
      }
    }
    return ExpandResult{true, std::move(output_), {}};
  }

 private:
  // One % code; the position is just past the '%'.
  std::optional<Failure> code() {
    // A lone '%' at the end is dropped, as ncurses does: some entries end that way.
    if (position_ >= cap_.size()) {
      return std::nullopt;
    }
    char c = cap_[position_++];
    switch (c) {
      case '%':
        output_.push_back('%');
        return std::nullopt;
      case 'c':
        return print_character();
      case 's':
        return print_text(FieldFormat{});
      case 'd':
      case 'o':
      case 'x':
      case 'X':
        return print_number(FieldFormat{}, c);
      case ':':
      case '#':
      case ' ':
      case '.':
        // This character belongs to the format, so it is handed back for formatted() to read.
        --position_;
        return formatted();
      case 'p':
        return push_param();
      case 'P':
        return set_variable();
      case 'g':
        return get_variable();
      case '\'':
        return push_character_constant();
      case '{':
        return push_integer_constant();
      case 'l':
        return push_length();
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '>':
      case '<':
      case 'A':
      case 'O':
        return binary(c);
      case '!':
      case '~':
        return unary(c);
      case 'i':
        increment_params();
        return std::nullopt;
      // Neither mark has an effect when reached: the choice is made at %t, and arriving at %; just
      // means that the branch taken is over.
      case '?':
      case ';':
        return std::nullopt;
      case 't':
        return then_part();
      case 'e':
        // Normal flow gets to %e at the end of a branch that was taken, so the remaining
        // alternatives are skipped up to the matching %;.
        skip_conditional(false);
        return std::nullopt;
      default:
        if (c >= '0' && c <= '9') {
          --position_;
          return formatted();
        }
        return Failure{std::string("unknown % code '") + c + "'"};
    }
  }

  // An empty stack pops as 0 or the empty text, as in ncurses: some entries pop more than they
  // push for parameters they do not handle.
  std::optional<Failure> pop_number(std::int32_t& value) {
    if (stack_.empty()) {
      value = 0;
      return std::nullopt;
    }
    if (const std::int32_t* number = std::get_if<std::int32_t>(&stack_.back())) {
      value = *number;
      stack_.pop_back();
      return std::nullopt;
    }
    return Failure{"a number was expected but the stack holds a text"};
  }

  std::optional<Failure> pop_text(std::string& text) {
    if (stack_.empty()) {
      text.clear();
      return std::nullopt;
    }
    if (std::string* top = std::get_if<std::string>(&stack_.back())) {
      text = std::move(*top);
      stack_.pop_back();
      return std::nullopt;
    }
    return Failure{"a text was expected but the stack holds a number"};
  }

  std::optional<Failure> print_character() {
    std::int32_t value = 0;
    if (auto failure = pop_number(value)) {
      return failure;
    }
    // As in ncurses, 0 is sent as 0200, which terminals also ignore, and other values as their
    // low byte.
    output_.push_back(static_cast<char>(value == 0 ? 0x80 : static_cast<unsigned char>(value)));
    return std::nullopt;
  }

  std::optional<Failure> print_text(const FieldFormat& field) {
    std::string text;
    if (auto failure = pop_text(text)) {
      return failure;
    }
    output_ += format_text(text, field);
    return std::nullopt;
  }

  std::optional<Failure> print_number(const FieldFormat& field, char conversion) {
    std::int32_t value = 0;
    if (auto failure = pop_number(value)) {
      return failure;
    }
    output_ += format_number(value, field, conversion);
    return std::nullopt;
  }

  // Gives 0 when no digit follows, so a missing width means no padding and "%.d" means precision
  // 0. The limit is checked after each digit, which keeps value at 100009 or less and rules out
  // overflow.
  std::optional<std::size_t> digits() {
    std::size_t value = 0;
    while (position_ < cap_.size() && cap_[position_] >= '0' && cap_[position_] <= '9') {
      value = value * 10 + static_cast<std::size_t>(cap_[position_++] - '0');
      if (value > max_field_width) {
        return std::nullopt;
      }
    }
    return value;
  }

  // %[[:]flags][width[.precision]][doxXs]. Only after ':' can '-' and '+' be flags; without it
  // they are the subtraction and addition operators.
  std::optional<Failure> formatted() {
    FieldFormat field;
    bool colon = position_ < cap_.size() && cap_[position_] == ':';
    if (colon) {
      ++position_;
    }
    for (; position_ < cap_.size(); ++position_) {
      char c = cap_[position_];
      if (c == '#') {
        field.alternate = true;
      } else if (c == ' ') {
        field.space = true;
      } else if (colon && c == '-') {
        field.left = true;
      } else if (colon && c == '+') {
        field.plus = true;
      } else {
        break;
      }
    }
    // Leading zeros set the flag and the digits after them form the width: "03" means zero fill in
    // width 3.
    for (; position_ < cap_.size() && cap_[position_] == '0'; ++position_) {
      field.zero = true;
    }
    std::optional<std::size_t> width = digits();
    if (!width) {
      return Failure{"format width too large"};
    }
    field.width = *width;
    if (position_ < cap_.size() && cap_[position_] == '.') {
      ++position_;
      field.precision = digits();
      if (!field.precision) {
        return Failure{"format precision too large"};
      }
    }
    if (position_ >= cap_.size()) {
      return Failure{"incomplete format at the end of the string"};
    }
    char conversion = cap_[position_++];
    switch (conversion) {
      case 'd':
      case 'o':
      case 'x':
      case 'X':
        return print_number(field, conversion);
      case 's':
        return print_text(field);
      default:
        return Failure{std::string("invalid conversion '") + conversion + "' in a format"};
    }
  }

  std::optional<Failure> push_param() {
    if (position_ >= cap_.size() || cap_[position_] < '1' || cap_[position_] > '9') {
      return Failure{"%p needs a parameter number from 1 to 9"};
    }
    // The parameter is copied, so a text can be pushed again by a later %p with the same number.
    stack_.push_back(params_[static_cast<std::size_t>(cap_[position_++] - '1')]);
    return std::nullopt;
  }

  // The variable named after %P or %g; nothing when the name is no letter.
  std::int32_t* variable() {
    if (position_ >= cap_.size()) {
      return nullptr;
    }
    char name = cap_[position_];
    if (name >= 'a' && name <= 'z') {
      ++position_;
      return &dynamic_[static_cast<std::size_t>(name - 'a')];
    }
    if (name >= 'A' && name <= 'Z') {
      ++position_;
      return &variables_.statics[static_cast<std::size_t>(name - 'A')];
    }
    return nullptr;
  }

  std::optional<Failure> set_variable() {
    std::int32_t* target = variable();
    if (target == nullptr) {
      return Failure{"%P needs a variable name from a to z or A to Z"};
    }
    // The value goes straight into the variable; an empty stack stores 0, and a text on top leaves
    // the variable unchanged.
    return pop_number(*target);
  }

  std::optional<Failure> get_variable() {
    std::int32_t* source = variable();
    if (source == nullptr) {
      return Failure{"%g needs a variable name from a to z or A to Z"};
    }
    stack_.emplace_back(*source);
    return std::nullopt;
  }

  std::optional<Failure> push_character_constant() {
    // A character and its closing quote must both be there. position_ is at most cap_.size(), so
    // the subtraction cannot wrap. %'A' pushes 65.
    if (cap_.size() - position_ < 2 || cap_[position_ + 1] != '\'') {
      return Failure{"unterminated character constant"};
    }
    // Through unsigned char, bytes from 0x80 up push 128 to 255 instead of negative numbers.
    stack_.emplace_back(static_cast<std::int32_t>(static_cast<unsigned char>(cap_[position_])));
    position_ += 2;
    return std::nullopt;
  }

  std::optional<Failure> push_integer_constant() {
    std::int32_t value = 0;
    std::size_t start = position_;
    while (position_ < cap_.size() && cap_[position_] >= '0' && cap_[position_] <= '9') {
      // Wrapping after each digit keeps the 64-bit step from overflowing, however long the
      // constant is.
      value = wrap(std::int64_t{value} * 10 + (cap_[position_++] - '0'));
    }
    // An empty constant is an error, and so is a negative one, since '-' is not a digit.
    if (position_ == start || position_ >= cap_.size() || cap_[position_] != '}') {
      return Failure{"malformed integer constant"};
    }
    ++position_;
    stack_.emplace_back(value);
    return std::nullopt;
  }

  // The text is consumed, so a string that also prints it has to push it a second time.
  std::optional<Failure> push_length() {
    std::string text;
    if (auto failure = pop_text(text)) {
      return failure;
    }
    stack_.emplace_back(wrap(static_cast<std::int64_t>(text.size())));
    return std::nullopt;
  }

  std::optional<Failure> binary(char op) {
    std::int32_t y = 0;
    std::int32_t x = 0;
    // The operand pushed last comes off first and is the right-hand one: %{7}%{2}%- gives 5.
    if (auto failure = pop_number(y)) {
      return failure;
    }
    if (auto failure = pop_number(x)) {
      return failure;
    }
    std::int64_t wide_x = x;
    std::int64_t wide_y = y;
    std::int32_t result = 0;
    switch (op) {
      case '+':
        result = wrap(wide_x + wide_y);
        break;
      case '-':
        result = wrap(wide_x - wide_y);
        break;
      case '*':
        // The largest product, 2 to the power 62, still fits in 64 bits before it is wrapped.
        result = wrap(wide_x * wide_y);
        break;
      // Division by 0 gives 0 as in ncurses; the widening keeps INT_MIN / -1 defined.
      case '/':
        result = y == 0 ? 0 : wrap(wide_x / wide_y);
        break;
      case 'm':
        // The remainder takes the sign of the left operand, so -7 and 3 give -1.
        result = y == 0 ? 0 : wrap(wide_x % wide_y);
        break;
      case '&':
        result = x & y;
        break;
      case '|':
        result = x | y;
        break;
      case '^':
        result = x ^ y;
        break;
      case '=':
        result = x == y;
        break;
      case '>':
        result = x > y;
        break;
      case '<':
        result = x < y;
        break;
      // Logical, not bitwise: 6 and 1 give 1 here but 0 with '&'.
      case 'A':
        result = x != 0 && y != 0;
        break;
      // This is 'O', the one operator that code() passes without a case of its own.
      default:
        result = x != 0 || y != 0;
        break;
    }
    stack_.emplace_back(result);
    return std::nullopt;
  }

  std::optional<Failure> unary(char op) {
    std::int32_t x = 0;
    if (auto failure = pop_number(x)) {
      return failure;
    }
    // '!' gives 1 or 0, while '~' flips every bit: 5 becomes 0 with the first and -6 with the
    // second.
    stack_.emplace_back(op == '!' ? std::int32_t{x == 0} : ~x);
    return std::nullopt;
  }

  // Only the first %i counts, as in ncurses, so a string may repeat it in several branches.
  void increment_params() {
    if (incremented_) {
      return;
    }
    incremented_ = true;
    // Changes the first two parameters themselves, so 4 and 9 are pushed as 5 and 10 by later %p
    // codes. Numbers already on the stack stay as they were, and texts are left alone.
    for (std::size_t i = 0; i < 2; ++i) {
      if (std::int32_t* number = std::get_if<std::int32_t>(&params_[i])) {
        *number = wrap(std::int64_t{*number} + 1);
      }
    }
  }

  // In "%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;" the value 3 passes the test and prints 33. The value
  // 9 fails it, so the position jumps just past %e and the rest prints 91. A further condition and
  // %t after %e work the same way, which is how else-if chains run.
  std::optional<Failure> then_part() {
    std::int32_t condition = 0;
    if (auto failure = pop_number(condition)) {
      return failure;
    }
    if (condition == 0) {
      skip_conditional(true);
    }
    return std::nullopt;
  }

  // Moves past the matching %; (or, for a false condition, the matching %e), skipping nested
  // conditionals. An unterminated conditional runs to the end of the string.
  void skip_conditional(bool stop_at_else) {
    // Counts the conditionals opened inside the skipped part; a %e or %; met while it is above 0
    // belongs to one of those.
    int level = 0;
    while (position_ < cap_.size()) {
      if (cap_[position_++] != '%' || position_ >= cap_.size()) {
        continue;
      }
      // The character after '%' is consumed together with it, so in "%%;" the second '%' does not
      // pair with the ';' and end the skip.
      char c = cap_[position_++];
      if (c == '?') {
        ++level;
      } else if (c == ';') {
        if (level == 0) {
          return;
        }
        --level;
      } else if (c == 'e' && stop_at_else && level == 0) {
        return;
      }
    }
  }

  std::string_view cap_;
  std::size_t position_ = 0;
  std::array<Param, param_count> params_{};
  // Starts at zero for each expansion, so %ga before any %Pa pushes 0.
  std::array<std::int32_t, 26> dynamic_{};
  // Refers to the caller's object, so a value stored by %PA remains there even if a later code
  // fails.
  ExpandVariables& variables_;
  std::vector<Param> stack_;
  std::string output_;
  bool incremented_ = false;
};

}  // namespace

// Each call builds a new Expansion, so the stack, the position and the mark left by %i start
// afresh.
ExpandResult expand(std::string_view cap, std::span<const Param> params,
                    ExpandVariables& variables) {
  return Expansion(cap, params, variables).run();
}

}  // namespace report::terminal
