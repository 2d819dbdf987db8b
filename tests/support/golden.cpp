/*
 * Compares a test's output byte for byte with a stored file, or rewrites that file when the
 * environment asks for it. Both modes open the file in binary, so line endings count as written.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

testing::AssertionResult matches_expected(const std::string& name, const std::string& actual) {
  const std::filesystem::path path = std::filesystem::path(EXPECTED_DIR) / name;
  const char* update = std::getenv("UPDATE_EXPECTED");
  // Only the exact value 1 rewrites; an empty value or 0 still compares.
  if (update != nullptr && std::string(update) == "1") {
    // The name may hold subdirectories, which opening the file would not create.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return testing::AssertionFailure()
           << "no golden file " << path << " (UPDATE_EXPECTED=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "output differs from " << path << "\n--- expected\n"
                                     << expected.str() << "\n--- actual\n"
                                     << actual;
}

}  // namespace testsupport
