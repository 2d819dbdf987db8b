/*
 * Decodes a compiled terminfo entry in one forward pass over its bytes. The parser reads the fixed
 * header, then takes names, flags, numbers, string offsets and the string table through a cursor
 * that stops at the end of the input, and last looks for an extended section. The reads follow the
 * file layout, so their order cannot change. A section size that is negative or does not fit ends
 * the parse with a message, while a bad string offset merely leaves that capability out.
 */
#include "report/terminal/terminfo.h"

#include <cstddef>
#include <utility>

namespace report::terminal {

namespace {

constexpr std::uint16_t magic_16bit_numbers = 0x011A;
constexpr std::uint16_t magic_32bit_numbers = 0x021E;

// Larger extended counts than this cannot come from an entry of at most 32768 bytes.
constexpr int max_extended_count = 32768 / 2;

using Bytes = std::span<const unsigned char>;

// The cast to a signed 16-bit value comes before the widening, so the bytes FF FF read as -1 and
// FE FF as -2, the marks for absent and cancelled.
std::int32_t read_le16(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Each byte is made unsigned before its shift; as an int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::int32_t read_le32(const unsigned char* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Hands out consecutive sections of the file, never past its end.
class Cursor {
 public:
  explicit Cursor(Bytes bytes) : bytes_(bytes) {}

  std::optional<Bytes> take(std::size_t size) {
    // Comparing with what is left, instead of adding size to position_, cannot wrap around,
    // because position_ stays within the bytes. A refused take leaves the position where it was.
    if (size > bytes_.size() - position_) {
      return std::nullopt;
    }
    Bytes section = bytes_.subspan(position_, size);
    position_ += size;
    return section;
  }

  // Sections of 16-bit values start on an even offset; a missing pad byte is left for the
  // next read to notice.
  void align_after(std::size_t size) {
    if (size % 2 != 0 && position_ < bytes_.size()) {
      ++position_;
    }
  }

  std::size_t remaining() const { return bytes_.size() - position_; }

 private:
  Bytes bytes_;
  std::size_t position_ = 0;
};

// The NUL-terminated string at an offset of a string table; nothing when the offset is negative
// (absent or cancelled), past the table, or the string runs off its end.
std::optional<std::string> string_at(Bytes table, std::int32_t offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) {
    return std::nullopt;
  }
  for (std::size_t end = static_cast<std::size_t>(offset); end < table.size(); ++end) {
    // A NUL right at the offset gives an empty string, which still counts as a present capability.
    if (table[end] == 0) {
      return std::string(table.begin() + offset, table.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }
  return std::nullopt;
}

// The text ends at the first NUL or at the end of the section, so a missing terminator is
// accepted. "a|b c" gives "a" and "b c"; an empty section gives no names.
std::vector<std::string> split_names(Bytes section) {
  std::string text;
  for (unsigned char byte : section) {
    if (byte == 0) {
      break;
    }
    text.push_back(static_cast<char>(byte));
  }
  std::vector<std::string> names;
  if (text.empty()) {
    return names;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t bar = text.find('|', start);
    // For the last name bar is npos, and the huge length makes substr take the rest of the text.
    names.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) {
      return names;
    }
    start = bar + 1;
  }
}

// A flag byte counts as set when it is positive; 0 is absent and -2 cancelled.
bool flag_set(unsigned char byte) {
  return byte != 0 && byte < 0x80;
}

// Serves one entry: parse() uses up the cursor and moves the description out.
class EntryParser {
 public:
  explicit EntryParser(Bytes bytes) : cursor_(bytes) {}

  TerminfoParse parse() {
    std::optional<Bytes> header = cursor_.take(12);
    if (!header) {
      return failure("truncated header");
    }
    std::uint16_t magic = static_cast<std::uint16_t>(read_le16(header->data()));
    if (magic == magic_16bit_numbers) {
      number_size_ = 2;
    } else if (magic == magic_32bit_numbers) {
      number_size_ = 4;
    } else {
      return failure("not a compiled terminfo entry");
    }
    std::int32_t names_size = read_le16(header->data() + 2);
    std::int32_t boolean_count = read_le16(header->data() + 4);
    std::int32_t number_count = read_le16(header->data() + 6);
    std::int32_t string_count = read_le16(header->data() + 8);
    std::int32_t table_size = read_le16(header->data() + 10);
    if (names_size < 0 || boolean_count < 0 || number_count < 0 || string_count < 0 ||
        table_size < 0) {
      return failure("negative section size");
    }
    // The loops below use these counts as indexes into the standard name tables, so a larger count
    // would read past them. Smaller counts are normal and leave the later capabilities absent.
    if (static_cast<std::size_t>(boolean_count) > standard_boolean_names.size() ||
        static_cast<std::size_t>(number_count) > standard_number_names.size() ||
        static_cast<std::size_t>(string_count) > standard_string_names.size()) {
      return failure("more capabilities than the standard tables");
    }

    std::optional<Bytes> names = cursor_.take(static_cast<std::size_t>(names_size));
    std::optional<Bytes> booleans = cursor_.take(static_cast<std::size_t>(boolean_count));
    if (!names || !booleans) {
      return failure("truncated entry");
    }
    // Numbers start on an even offset. The header has 12 bytes, so names plus flags decide: 25 +
    // 38 = 63 needs one pad byte, and here its absence is an error.
    if ((names_size + boolean_count) % 2 != 0 && !cursor_.take(1)) {
      return failure("truncated entry");
    }
    std::optional<Bytes> numbers =
        cursor_.take(static_cast<std::size_t>(number_count) * number_size_);
    std::optional<Bytes> offsets = cursor_.take(static_cast<std::size_t>(string_count) * 2);
    std::optional<Bytes> table = cursor_.take(static_cast<std::size_t>(table_size));
    // After a refused take the later ones may succeed at the wrong place, so no section is read
    // before all three are checked.
    if (!numbers || !offsets || !table) {
      return failure("truncated entry");
    }

    description_.names = split_names(*names);
    for (std::size_t i = 0; i < booleans->size(); ++i) {
      add_boolean(standard_boolean_names[i], (*booleans)[i]);
    }
    for (std::size_t i = 0; i * number_size_ < numbers->size(); ++i) {
      add_number(standard_number_names[i], number_at(*numbers, i));
    }
    for (std::size_t i = 0; i * 2 < offsets->size(); ++i) {
      add_string(standard_string_names[i], *table, read_le16(offsets->data() + 2 * i));
    }

    // Everything before the string table has an even length, so the table's own size alone decides
    // whether a pad byte precedes the extended section.
    cursor_.align_after(static_cast<std::size_t>(table_size));
    if (!parse_extended()) {
      return failure("malformed extended capabilities");
    }
    return TerminfoParse{std::move(description_), {}};
  }

 private:
  static TerminfoParse failure(std::string error) { return TerminfoParse{{}, std::move(error)}; }

  // Numbers alone grow to 4 bytes in the 32-bit format; counts and string offsets keep 2 bytes in
  // both.
  std::int32_t number_at(Bytes numbers, std::size_t index) const {
    const unsigned char* p = numbers.data() + index * number_size_;
    return number_size_ == 2 ? read_le16(p) : read_le32(p);
  }

  // try_emplace keeps an existing value, so a standard capability, added first, wins over an
  // extended one of the same name. Numbers and strings follow the same rule.
  void add_boolean(std::string_view name, unsigned char value) {
    if (flag_set(value)) {
      description_.booleans.try_emplace(std::string(name), true);
    }
  }

  void add_number(std::string_view name, std::int32_t value) {
    if (value >= 0) {
      description_.numbers.try_emplace(std::string(name), static_cast<std::uint32_t>(value));
    }
  }

  void add_string(std::string_view name, Bytes table, std::int32_t offset) {
    if (std::optional<std::string> value = string_at(table, offset)) {
      description_.strings.try_emplace(std::string(name), std::move(*value));
    }
  }

  // The extended section: user-defined capabilities whose names follow their values in the
  // section's string table. Fewer bytes than its header means the entry has none.
  bool parse_extended() {
    if (cursor_.remaining() < 10) {
      return true;
    }
    Bytes header = *cursor_.take(10);
    std::int32_t boolean_count = read_le16(header.data());
    std::int32_t number_count = read_le16(header.data() + 2);
    std::int32_t string_count = read_le16(header.data() + 4);
    std::int32_t table_items = read_le16(header.data() + 6);
    std::int32_t table_size = read_le16(header.data() + 8);
    // Each count is at most 32767, so the sum of the three fits in 32 bits.
    if (boolean_count < 0 || number_count < 0 || string_count < 0 || table_items < 0 ||
        table_size < 0 || boolean_count + number_count + string_count >= max_extended_count ||
        table_items >= max_extended_count || table_size >= max_extended_count) {
      return false;
    }
    auto name_count = static_cast<std::size_t>(boolean_count + number_count + string_count);

    std::optional<Bytes> booleans = cursor_.take(static_cast<std::size_t>(boolean_count));
    if (!booleans) {
      return false;
    }
    cursor_.align_after(static_cast<std::size_t>(boolean_count));
    std::optional<Bytes> numbers =
        cursor_.take(static_cast<std::size_t>(number_count) * number_size_);
    // One offset for each string value, then one for the name of each capability: 1 flag, 2
    // numbers and 3 strings need 3 + 6 = 9 offsets, or 18 bytes.
    std::optional<Bytes> offsets =
        cursor_.take((static_cast<std::size_t>(string_count) + name_count) * 2);
    std::optional<Bytes> table = cursor_.take(static_cast<std::size_t>(table_size));
    if (!numbers || !offsets || !table) {
      return false;
    }

    // The names start after the values, which lie one after another in the table.
    std::vector<std::optional<std::string>> values;
    std::size_t names_start = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(string_count); ++i) {
      values.push_back(string_at(*table, read_le16(offsets->data() + 2 * i)));
      if (values.back()) {
        // Name offsets count from the end of the values. The values "ab" and "c" take 3 + 2 bytes
        // with their NULs, so names start at 5; an absent value adds nothing.
        names_start += values.back()->size() + 1;
      }
    }
    Bytes name_table = names_start < table->size() ? table->subspan(names_start) : Bytes{};
    auto name_at = [&](std::size_t index) {
      return string_at(name_table, read_le16(offsets->data() +
                                             2 * (static_cast<std::size_t>(string_count) + index)));
    };

    // The names are stored in the order flags, numbers, strings, so index runs on through all
    // three loops. It also advances past entries without a usable name, which keeps each later
    // name with its own value.
    std::size_t index = 0;
    for (std::size_t i = 0; i < booleans->size(); ++i, ++index) {
      if (std::optional<std::string> name = name_at(index)) {
        add_boolean(*name, (*booleans)[i]);
      }
    }
    for (std::size_t i = 0; i * number_size_ < numbers->size(); ++i, ++index) {
      if (std::optional<std::string> name = name_at(index)) {
        add_number(*name, number_at(*numbers, i));
      }
    }
    for (std::size_t i = 0; i < values.size(); ++i, ++index) {
      std::optional<std::string> name = name_at(index);
      if (name && values[i]) {
        description_.strings.try_emplace(std::move(*name), std::move(*values[i]));
      }
    }
    return true;
  }

  Cursor cursor_;
  std::size_t number_size_ = 2;
  TerminalDescription description_;
};

}  // namespace

TerminfoParse parse_terminfo(std::span<const unsigned char> bytes) {
  return EntryParser(bytes).parse();
}

}  // namespace report::terminal
