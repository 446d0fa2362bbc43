// Settings store: one key set and flushed with 600 keys present, against the physical floor of a
// durable commit (one 4 KB write and fdatasync on the same disk) and against a baseline store that
// keeps its keys in an XML document and rewrites and fsyncs the whole file at every flush, as a
// stock engine's settings store does; a read; and what an open costs.
//
// Files go to $MM_BENCH_DIR, else a fresh folder in the working directory (so that the syncs hit
// a real disk, not a tmpfs). p50_us and p99_us are per-operation latencies; reads report the mean
// time per read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "bench/work_dir.h"
#include "engine/settings.h"

namespace {

constexpr int kKeys = 600;

std::string benchDir() { return bench::workDir("bench-store"); }

// 600 keys shaped like a saved game: per-floor doubles, levels, flags, positions and a few texts.
struct Key {
  std::string name;
  int type;  // 0 double, 1 int, 2 bool, 3 float, 4 string
};
std::vector<Key> savedGameKeys() {
  std::vector<Key> keys;
  const char* families[] = {"setPerItemFloorRewardPrize%d", "setHowManyTimeUpgrade_Store%d", "isTimerShow_%d",
                            "setCommentLayerPosiY%d", "SpineDataFlag_%d"};
  for (int i = 0; keys.size() < kKeys; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, families[i % 5], i / 5);
    keys.push_back({buf, i % 5});
  }
  return keys;
}

void fill(stage::Settings* s, const std::vector<Key>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i].name;
    switch (keys[i].type) {
      case 0: s->setDoubleForKey(k, 1.5e6 * static_cast<double>(i)); break;
      case 1: s->setIntegerForKey(k, static_cast<int>(i)); break;
      case 2: s->setBoolForKey(k, i % 2 == 0); break;
      case 3: s->setFloatForKey(k, 0.25f * static_cast<float>(i)); break;
      default: s->setStringForKey(k, "Munchmill : Playarea"); break;
    }
  }
  s->flush();
}

stage::Settings* openStore() {
  stage::Settings::setPath(benchDir() + "/settings.db");
  stage::Settings* s = stage::Settings::getInstance();
  if (s->storage() != stage::Settings::Storage::File) {
    std::fprintf(stderr, "the store cannot use %s: %s\n", stage::Settings::getPath().c_str(),
                 s->storageProblem().c_str());
    std::exit(1);
  }
  fill(s, savedGameKeys());
  // A game that has run for a while: its log has reached its full length, and commits overwrite
  // it in place. (Quickly, without syncs; the runs below sync as the game does.)
  stage::Settings::setSync(stage::Settings::Sync::Normal);
  for (int i = 0; i < 300; ++i) {
    s->setIntegerForKey("setHowManyTimeUpgrade_Store1", i);
    s->flush();
  }
  stage::Settings::setSync(stage::Settings::Sync::Full);
  return s;
}

// The stock engine's way: one XML document in memory, written out whole and fsynced at flush.
class XmlFileStore {
 public:
  explicit XmlFileStore(std::string path) : path_(std::move(path)) { root_ = doc_.append_child("userDefaultRoot"); }
  void setDouble(const std::string& key, double v) { node(key).text().set(v); }
  void setInt(const std::string& key, int v) { node(key).text().set(v); }
  void setBool(const std::string& key, bool v) { node(key).text().set(v ? "true" : "false"); }
  void setFloat(const std::string& key, float v) { node(key).text().set(v); }
  void setString(const std::string& key, const std::string& v) { node(key).text().set(v.c_str()); }
  double getDouble(const std::string& key) const { return root_.child(key.c_str()).text().as_double(); }
  void flush() {
    std::ostringstream out;
    doc_.save(out, "  ");
    const std::string bytes = out.str();
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
      std::perror(path_.c_str());
      std::exit(1);
    }
    ::close(fd);
  }

 private:
  pugi::xml_node node(const std::string& key) {
    pugi::xml_node n = root_.child(key.c_str());
    return n ? n : root_.append_child(key.c_str());
  }
  std::string path_;
  pugi::xml_document doc_;
  pugi::xml_node root_;
};

void fill(XmlFileStore& s, const std::vector<Key>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i].name;
    switch (keys[i].type) {
      case 0: s.setDouble(k, 1.5e6 * static_cast<double>(i)); break;
      case 1: s.setInt(k, static_cast<int>(i)); break;
      case 2: s.setBool(k, i % 2 == 0); break;
      case 3: s.setFloat(k, 0.25f * static_cast<float>(i)); break;
      default: s.setString(k, "Munchmill : Playarea"); break;
    }
  }
  s.flush();
}

// The floor of a durable commit: 4 KB written in place into a file of its own and synced.
class BareSync {
 public:
  explicit BareSync(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
    if (fd_ < 0 || ::pwrite(fd_, block_, sizeof block_, 0) != sizeof block_ || ::fsync(fd_) != 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }
  ~BareSync() { ::close(fd_); }
  void commit() {
    ++block_[0];
    if (::pwrite(fd_, block_, sizeof block_, 0) != sizeof block_ || ::fdatasync(fd_) != 0) {
      std::perror("fdatasync");
      std::exit(1);
    }
  }

 private:
  int fd_;
  char block_[4096] = {};
};

double percentile(std::vector<double> us, double p) {
  if (us.empty()) return 0.0;
  std::sort(us.begin(), us.end());
  return us[std::min(us.size() - 1, static_cast<size_t>(p * static_cast<double>(us.size())))];
}

double micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Times every iteration of op and reports the median and the 99th percentile.
template <typename Op>
void timed(benchmark::State& state, Op op) {
  using clock = std::chrono::steady_clock;
  std::vector<double> us;
  us.reserve(4096);
  for (auto _ : state) {
    auto t0 = clock::now();
    op();
    us.push_back(micros(clock::now() - t0));
  }
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p99_us"] = percentile(us, 0.99);
}

void BM_SetAndFlush_Sqlite(benchmark::State& state) {
  stage::Settings* s = openStore();
  double coins = 0;
  timed(state, [&] {
    s->setDoubleForKey("setPerItemFloorRewardPrize7", coins += 1.0);
    s->flush();
  });
}

void BM_SetAndFlush_XmlRewrite(benchmark::State& state) {
  XmlFileStore s(benchDir() + "/UserDefault.xml");
  fill(s, savedGameKeys());
  double coins = 0;
  timed(state, [&] {
    s.setDouble("setPerItemFloorRewardPrize7", coins += 1.0);
    s.flush();
  });
}

void BM_BareFdatasync4K(benchmark::State& state) {
  BareSync b(benchDir() + "/bare.bin");
  timed(state, [&] { b.commit(); });
}

// The store, the bare sync and the baseline in turn within each iteration, so that all three see
// the same disk load. floor_ratio is this store's median over the bare sync's (goal: at most 1.3),
// xml_ratio the baseline's median over this store's (goal: at least 3).
void BM_SetAndFlush_Paired(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  stage::Settings* s = openStore();
  XmlFileStore x(benchDir() + "/UserDefault.xml");
  fill(x, savedGameKeys());
  BareSync bare(benchDir() + "/bare.bin");
  std::vector<double> ours, floor, base;
  double coins = 0;
  // The order turns at every iteration, so that none of the three always follows the baseline's
  // heavier sync.
  size_t turn = 0;
  for (auto _ : state) {
    coins += 1.0;
    for (size_t k = 0; k < 3; ++k) {
      auto t0 = clock::now();
      switch ((turn + k) % 3) {
        case 0:
          s->setDoubleForKey("setPerItemFloorRewardPrize7", coins);
          s->flush();
          ours.push_back(micros(clock::now() - t0));
          break;
        case 1:
          bare.commit();
          floor.push_back(micros(clock::now() - t0));
          break;
        default:
          x.setDouble("setPerItemFloorRewardPrize7", coins);
          x.flush();
          base.push_back(micros(clock::now() - t0));
          break;
      }
    }
    ++turn;
  }
  const double o50 = percentile(ours, 0.50), f50 = percentile(floor, 0.50), b50 = percentile(base, 0.50);
  state.counters["sqlite_p50_us"] = o50;
  state.counters["sqlite_p99_us"] = percentile(ours, 0.99);
  state.counters["fdatasync_p50_us"] = f50;
  state.counters["xml_p50_us"] = b50;
  state.counters["floor_ratio"] = f50 > 0 ? o50 / f50 : 0;
  state.counters["xml_ratio"] = o50 > 0 ? b50 / o50 : 0;
}

void BM_Read_Sqlite(benchmark::State& state) {
  const auto keys = savedGameKeys();
  stage::Settings* s = openStore();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->getDoubleForKey(keys[i].name));
    i = (i + 5) % keys.size();  // the double keys
  }
}

void BM_Read_XmlRewrite(benchmark::State& state) {
  const auto keys = savedGameKeys();
  XmlFileStore s(benchDir() + "/UserDefault.xml");
  fill(s, keys);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.getDouble(keys[i].name));
    i = (i + 5) % keys.size();
  }
}

// A launch's open of a 600-key save that the last run closed (its log folded into the file):
// the lock, the checks and loading every key. integrity_check_us is the check alone.
void BM_Open_AfterClose(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  openStore();
  std::vector<double> us;
  for (auto _ : state) {
    stage::Settings::closeInstance();
    auto t0 = clock::now();
    benchmark::DoNotOptimize(stage::Settings::getInstance());
    us.push_back(micros(clock::now() - t0));
  }
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p99_us"] = percentile(us, 0.99);
  sqlite3* db = nullptr;
  sqlite3_open_v2((benchDir() + "/settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  stage::Settings::closeInstance();
  std::vector<double> check;
  for (int i = 0; i < 200; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
    check.push_back(micros(std::chrono::steady_clock::now() - t0));
  }
  sqlite3_close(db);
  state.counters["integrity_check_us"] = percentile(check, 0.5);
}

// The same open after a run that was killed with 400 commits in its log, which the open replays.
void BM_Open_AfterKill(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  openStore();
  std::vector<double> us;
  for (auto _ : state) {
    stage::Settings::closeInstance();
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      stage::Settings::setSync(stage::Settings::Sync::Normal);
      stage::Settings* s = stage::Settings::getInstance();
      for (int i = 0; i < 400; ++i) {
        s->setIntegerForKey("setHowManyTimeUpgrade_Store1", i);
        s->flush();
      }
      ::_exit(0);  // no close: the log stays as a kill leaves it
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    auto t0 = clock::now();
    benchmark::DoNotOptimize(stage::Settings::getInstance());
    us.push_back(micros(clock::now() - t0));
  }
  state.counters["p50_us"] = percentile(us, 0.50);
}

BENCHMARK(BM_SetAndFlush_Sqlite)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SetAndFlush_XmlRewrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareFdatasync4K)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SetAndFlush_Paired)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Read_Sqlite)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Read_XmlRewrite)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Open_AfterClose)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Open_AfterKill)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stage::Settings::closeInstance();  // before the folder goes
  bench::removeWorkDir("bench-store");
  return 0;
}
