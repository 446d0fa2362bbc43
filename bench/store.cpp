// Settings store: one key set and flushed with 600 keys present, and a read, against a baseline
// store that keeps its keys in an XML document and rewrites and fsyncs the whole file at every
// flush, as a stock engine's settings store does.
//
// Files go to $MM_BENCH_DIR, else a fresh folder in the working directory (so that fsync hits
// a real disk, not a tmpfs). p50_us and p99_us are the per-flush latencies; reads report the
// mean time per read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "engine/settings.h"

namespace {

constexpr int kKeys = 600;

std::string benchDir() {
  static std::string dir = [] {
    if (const char* d = std::getenv("MM_BENCH_DIR")) return std::string(d);
    char tmpl[] = "bench-store-XXXXXX";
    if (!::mkdtemp(tmpl)) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    std::string made = tmpl;
    return made;
  }();
  return dir;
}

void removeBenchDir() {
  if (std::getenv("MM_BENCH_DIR")) return;
  std::string cmd = "rm -rf '" + benchDir() + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", benchDir().c_str());
}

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

double percentile(std::vector<double>& us, double p) {
  if (us.empty()) return 0.0;
  std::sort(us.begin(), us.end());
  return us[std::min(us.size() - 1, static_cast<size_t>(p * us.size()))];
}

// Times every iteration of op and reports the median and the 99th percentile.
template <typename Op>
void timed(benchmark::State& state, Op op) {
  using clock = std::chrono::steady_clock;
  std::vector<double> us;
  us.reserve(4096);
  for (auto _ : state) {
    auto t0 = clock::now();
    op();
    us.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
  }
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p99_us"] = percentile(us, 0.99);
}

void BM_SetAndFlush_Sqlite(benchmark::State& state) {
  const auto keys = savedGameKeys();
  stage::Settings::setPath(benchDir() + "/settings.db");
  stage::Settings* s = stage::Settings::getInstance();
  fill(s, keys);
  double coins = 0;
  timed(state, [&] {
    s->setDoubleForKey("setPerItemFloorRewardPrize7", coins += 1.0);
    s->flush();
  });
}

void BM_SetAndFlush_XmlRewrite(benchmark::State& state) {
  const auto keys = savedGameKeys();
  XmlFileStore s(benchDir() + "/UserDefault.xml");
  fill(s, keys);
  double coins = 0;
  timed(state, [&] {
    s.setDouble("setPerItemFloorRewardPrize7", coins += 1.0);
    s.flush();
  });
}

// Both stores in turn within each iteration, so that they see the same disk load; the ratios
// are baseline time over this store's time.
void BM_SetAndFlush_Paired(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const auto keys = savedGameKeys();
  stage::Settings::setPath(benchDir() + "/settings.db");
  stage::Settings* s = stage::Settings::getInstance();
  fill(s, keys);
  XmlFileStore x(benchDir() + "/UserDefault.xml");
  fill(x, keys);
  std::vector<double> ours, base;
  double coins = 0;
  for (auto _ : state) {
    coins += 1.0;
    auto t0 = clock::now();
    s->setDoubleForKey("setPerItemFloorRewardPrize7", coins);
    s->flush();
    auto t1 = clock::now();
    x.setDouble("setPerItemFloorRewardPrize7", coins);
    x.flush();
    auto t2 = clock::now();
    ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    base.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  const double o50 = percentile(ours, 0.50), o99 = percentile(ours, 0.99);
  const double b50 = percentile(base, 0.50), b99 = percentile(base, 0.99);
  state.counters["sqlite_p50_us"] = o50;
  state.counters["sqlite_p99_us"] = o99;
  state.counters["xml_p50_us"] = b50;
  state.counters["xml_p99_us"] = b99;
  state.counters["p50_ratio"] = o50 > 0 ? b50 / o50 : 0;
  state.counters["p99_ratio"] = o99 > 0 ? b99 / o99 : 0;
}

void BM_Read_Sqlite(benchmark::State& state) {
  const auto keys = savedGameKeys();
  stage::Settings::setPath(benchDir() + "/settings.db");
  stage::Settings* s = stage::Settings::getInstance();
  fill(s, keys);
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

BENCHMARK(BM_SetAndFlush_Sqlite)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SetAndFlush_XmlRewrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SetAndFlush_Paired)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Read_Sqlite)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Read_XmlRewrite)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stage::Settings::setPath(benchDir() + "/settings.db");  // close before the folder goes
  removeBenchDir();
  return 0;
}
