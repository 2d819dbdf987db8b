#include "report/text/xml_escape.h"

#include "report/text/utf8.h"

namespace report::text {

namespace {

// Byte length of the character at text[i] when XML 1.0 forbids it even in CDATA, else 0. After
// UTF-8 decoding these are the C0 controls other than tab, line feed and carriage return (the
// escape sequences of coloured output among them), U+FFFE and U+FFFF.
std::size_t forbidden_length(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
    return 1;
  if (c == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
      (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
    return 3;
  }
  return 0;
}

std::string replace_forbidden(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = forbidden_length(text, i);
    if (length == 0) {
      ++i;
      continue;
    }
    out.append(text.substr(run_start, i - run_start));
    out.append(replacement_character);
    i += length;
    run_start = i;
  }
  out.append(text.substr(run_start));
  return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t run_start = 0;
  for (std::size_t found = text.find(from); found != std::string_view::npos;
       found = text.find(from, run_start)) {
    out.append(text.substr(run_start, found - run_start));
    out.append(to);
    run_start = found + from.size();
  }
  out.append(text.substr(run_start));
  return out;
}

}  // namespace

std::string xml_attribute_text(std::string_view text) {
  const std::string decoded = utf8_lossy(text);
  const std::string_view in = decoded;
  std::string out;
  out.reserve(in.size());
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    std::string_view written;
    std::size_t length = 1;
    switch (in[i]) {
      case '"':
        written = "&quot;";
        break;
      case '&':
        written = "&amp;";
        break;
      case '<':
        written = "&lt;";
        break;
      case '>':
        written = "&gt;";
        break;
      case '\n':
        written = "&#xA;";
        break;
      case '\r':
        written = "&#xD;";
        break;
      case '\t':
        written = "&#x9;";
        break;
      default:
        length = forbidden_length(in, i);
        if (length == 0) {
          ++i;
          continue;
        }
        written = replacement_character;
    }
    out.append(in.substr(run_start, i - run_start));
    out.append(written);
    i += length;
    run_start = i;
  }
  out.append(in.substr(run_start));
  return out;
}

std::string xml_character_data(std::string_view bytes) {
  // The replacements run one after the other over the whole text, each on the previous
  // result; the removal of empty sections comes before the wrapping, so output that ends with a
  // line feed ends with an empty section. A carriage return is legal in CDATA and kept, though
  // parsers normalise it to a line feed.
  std::string text = replace_forbidden(utf8_lossy(bytes));
  text = replace_all(text, "]]>", "]]]]><![CDATA[>");
  text = replace_all(text, "<?", "<]]><![CDATA[?");
  text = replace_all(text, "\n", "]]>&#xA;<![CDATA[");
  text = replace_all(text, "<![CDATA[]]>", "");
  return "<![CDATA[" + text + "]]>";
}

}  // namespace report::text
