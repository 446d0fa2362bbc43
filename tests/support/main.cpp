// The one main of every test executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  // A temporary folder of this process's own: test processes of other checkouts run at the same
  // time, and two games on one save folder are refused (the save's lock). Kept when a test failed.
  std::string own;
  if (!std::getenv("TEST_TMPDIR")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mm-tests-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
      own = pattern;
      ::setenv("TEST_TMPDIR", own.c_str(), 1);
    }
  }
  const int status = RUN_ALL_TESTS();
  if (!own.empty() && status == 0) {
    std::error_code ignored;
    std::filesystem::remove_all(own, ignored);
  }
  return status;
}
