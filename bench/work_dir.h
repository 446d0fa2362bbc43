#pragma once
// Where a benchmark puts its files: $MM_BENCH_DIR when it names a folder, else a fresh folder in
// the working directory (so that syncs hit a real disk, not a tmpfs), removed at the end. An empty
// $MM_BENCH_DIR counts as unset: it would put the files in the root folder.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace bench {

inline bool givenWorkDir() {
  const char* d = std::getenv("MM_BENCH_DIR");
  return d && *d;
}

inline const std::string& workDir(const char* prefix) {
  static const std::string dir = [prefix] {
    if (givenWorkDir()) return std::string(std::getenv("MM_BENCH_DIR"));
    std::string tmpl = std::string(prefix) + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return tmpl;
  }();
  return dir;
}

inline void removeTree(const std::string& path) {
  std::string cmd = "rm -rf '" + path + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path.c_str());
}

// Removes the folder that workDir made; a given folder stays.
inline void removeWorkDir(const char* prefix) {
  if (!givenWorkDir()) removeTree(workDir(prefix));
}

}  // namespace bench
