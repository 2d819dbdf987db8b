/*
 * Escapes text for JSON by copying unescaped stretches in one append and writing an escape between
 * them.
 */
#include "report/text/json_escape.h"

namespace report::text {

void append_json_escaped(std::string& out, std::string_view text) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string_view short_form;
    switch (c) {
      case '"':
        short_form = "\\\"";
        break;
      case '\\':
        short_form = "\\\\";
        break;
      case '\b':
        short_form = "\\b";
        break;
      case '\t':
        short_form = "\\t";
        break;
      case '\n':
        short_form = "\\n";
        break;
      case '\f':
        short_form = "\\f";
        break;
      case '\r':
        short_form = "\\r";
        break;
      default:
        // This continue belongs to the for loop: the byte stays in the pending run and nothing is
        // written yet.
        if (c >= 0x20 && c != 0x7F)
          continue;
    }
    out.append(text.substr(run_start, i - run_start));
    if (short_form.empty()) {
      const char code[] = {'\\', 'u', '0', '0', hex_digits[c >> 4], hex_digits[c & 0xF]};
      out.append(code, sizeof code);
    } else {
      out.append(short_form);
    }
    run_start = i + 1;
  }
  // After a final escaped byte run_start equals the size, and substr then gives an empty view.
  out.append(text.substr(run_start));
}

}  // namespace report::text
