// Small text helpers shared by the output formats.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Decodes bytes as UTF-8, replacing every maximal invalid subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

}  // namespace report
