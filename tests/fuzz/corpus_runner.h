#pragma once
// Replays every file of a fuzz target's corpus through the target itself, each in a child process
// of its own, so one input that aborts names itself and the others still run. The corpus keeps the
// seeds and every input that once crashed a target.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fuzztest {

using FuzzInput = int (*)(const uint8_t* data, size_t size);

inline void replayCorpus(const std::string& target, FuzzInput input) {
  const std::filesystem::path dir = std::filesystem::path(MM_SOURCE_DIR) / "fuzz" / "corpus" / target;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      input(reinterpret_cast<const uint8_t*>(data.data()), data.size());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << file.filename().string() << ": "
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exit status " + std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace fuzztest
