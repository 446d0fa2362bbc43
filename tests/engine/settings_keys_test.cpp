// The store's hashed key table against a plain ordered map: every read gives what the map gives,
// after every write, type change, flush, reopen and relaunch, and from a second writing thread.
#include "engine/settings_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/settings_fixture.h"

namespace {

using namespace settings_test;
using stage::hashName;
using stage::settings_file::KeyTable;
using stage::settings_file::Type;
using stage::settings_file::Value;

// Keys around the hash's eight-byte words: every length up to 40, pairs that differ in one byte
// only (first, middle, last), prefixes of each other, a NUL inside, and the empty key.
std::vector<std::string> edgeKeys() {
  std::vector<std::string> keys;
  for (size_t n = 0; n <= 40; ++n) keys.push_back(std::string(n, 'k'));
  const std::string base = "setPerFloorRewardINCVALUE";
  for (size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{15}, size_t{16}, base.size() - 1}) {
    std::string other = base;
    other[at] = 'Z';
    keys.push_back(other);
  }
  keys.push_back(base);
  keys.push_back(std::string("with\0nul", 8));
  keys.push_back(std::string("with\0num", 8));
  for (int i = 0; i < 150; ++i) keys.push_back("setLockShuttorPrize" + std::to_string(i));
  return keys;
}

// Two keys whose hashes share the high half (the slot's tag) and the home slot in a new table.
std::pair<std::string, std::string> keysSharingTagAndSlot() {
  std::vector<std::pair<uint64_t, uint32_t>> seen;
  constexpr uint32_t kTries = 1u << 20;
  seen.reserve(kTries);
  for (uint32_t i = 0; i < kTries; ++i) {
    const uint64_t h = hashName("key" + std::to_string(i));
    seen.emplace_back((h >> 32) << 6 | (h & 63), i);
  }
  std::sort(seen.begin(), seen.end());
  for (size_t i = 1; i < seen.size(); ++i) {
    if (seen[i].first == seen[i - 1].first)
      return {"key" + std::to_string(seen[i - 1].second), "key" + std::to_string(seen[i].second)};
  }
  return {};
}

TEST(SettingsKeyTable, FindsWhatAnOrderedMapFindsAsItGrows) {
  const std::vector<std::string> keys = edgeKeys();
  KeyTable table;
  std::map<std::string, int64_t> plain;
  EXPECT_EQ(table.find("anything"), nullptr);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Every other key is added twice, the second time to a new value.
    for (int pass = 0; pass < (i % 2 ? 2 : 1); ++pass) {
      const int64_t v = static_cast<int64_t>(i * 10 + static_cast<size_t>(pass));
      table.at(keys[i]).num = v;
      plain[keys[i]] = v;
    }
    for (const std::string& k : keys) {
      const Value* found = table.find(k);
      auto it = plain.find(k);
      ASSERT_EQ(found != nullptr, it != plain.end()) << "after adding " << i << " keys, key \"" << k << "\"";
      if (found) {
        EXPECT_EQ(found->num, it->second) << k;
      }
    }
  }
  EXPECT_EQ(table.size(), plain.size());
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(keys.back()), nullptr);
  table.at("again").num = 5;
  ASSERT_NE(table.find("again"), nullptr);
  EXPECT_EQ(table.find("again")->num, 5);
}

TEST(SettingsKeyTable, KeysOfOneTagAndSlotStayApart) {
  const auto [a, b] = keysSharingTagAndSlot();
  ASSERT_FALSE(a.empty());
  KeyTable table;
  table.at(a).num = 1;
  EXPECT_EQ(table.find(b), nullptr);
  table.at(b).num = 2;
  ASSERT_NE(table.find(a), nullptr);
  ASSERT_NE(table.find(b), nullptr);
  EXPECT_EQ(table.find(a)->num, 1);
  EXPECT_EQ(table.find(b)->num, 2);
  EXPECT_EQ(table.size(), 2u);
}

// --- the store against a model of it --------------------------------------------------------------

struct Model {
  std::map<std::string, Value> now, onDisk;
  void set(const std::string& k, Value v) { now[k] = std::move(v); }
};

// Every typed read of every key, and hasKey, as the model says they read.
void expectStoreReadsModel(Settings* s, const Model& m, const std::vector<std::string>& keys, const std::string& when) {
  for (const std::string& k : keys) {
    auto it = m.now.find(k);
    const Value* v = it == m.now.end() ? nullptr : &it->second;
    auto is = [v](Type t) { return v && v->type == t; };
    ASSERT_EQ(s->hasKey(k), v != nullptr) << when << ", key \"" << k << "\"";
    EXPECT_EQ(s->getBoolForKey(k), is(Type::Bool) && v->num != 0) << when << ", " << k;
    EXPECT_EQ(s->getIntegerForKey(k), is(Type::Int) ? static_cast<int>(v->num) : 0) << when << ", " << k;
    float f = 0;
    if (is(Type::Float)) {
      const auto bits = static_cast<uint32_t>(v->num);
      std::memcpy(&f, &bits, sizeof f);
    }
    const float gotF = s->getFloatForKey(k);
    EXPECT_EQ(std::memcmp(&gotF, &f, sizeof f), 0) << when << ", " << k;
    double d = 0;
    if (is(Type::Double)) std::memcpy(&d, &v->num, sizeof d);
    const double gotD = s->getDoubleForKey(k);
    EXPECT_EQ(std::memcmp(&gotD, &d, sizeof d), 0) << when << ", " << k;
    EXPECT_EQ(s->getStringForKey(k), is(Type::String) ? v->str : std::string()) << when << ", " << k;
  }
}

Value asBool(bool b) { return {Type::Bool, b ? 1 : 0, {}}; }
Value asInt(int n) { return {Type::Int, n, {}}; }
Value asFloat(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return {Type::Float, static_cast<int64_t>(u), {}};
}
Value asDouble(double d) {
  int64_t u;
  std::memcpy(&u, &d, sizeof u);
  return {Type::Double, u, {}};
}
Value asString(const std::string& s) { return {Type::String, 0, s}; }

void write(Settings* s, const std::string& k, const Value& v) {
  switch (v.type) {
    case Type::Bool: s->setBoolForKey(k, v.num != 0); break;
    case Type::Int: s->setIntegerForKey(k, static_cast<int>(v.num)); break;
    case Type::Float: {
      float f;
      const auto bits = static_cast<uint32_t>(v.num);
      std::memcpy(&f, &bits, sizeof f);
      s->setFloatForKey(k, f);
      break;
    }
    case Type::Double: {
      double d;
      std::memcpy(&d, &v.num, sizeof d);
      s->setDoubleForKey(k, d);
      break;
    }
    case Type::String: s->setStringForKey(k, v.str); break;
  }
}

TEST_F(SettingsTest, ReadsMatchAPlainMapThroughWritesFlushesReopensAndRelaunches) {
  enum class Do { Write, Flush, Reopen, Relaunch, Take };
  struct Step {
    Do what;
    std::string key;
    Value value;
  };
  const std::string longKey = "setLeaderBoardScoreSubmit_Honor";
  const std::vector<Step> steps = {
      {Do::Write, "GameTotalCoin", asDouble(125.5)},
      {Do::Write, longKey, asDouble(-0.0)},
      {Do::Write, "", asInt(7)},
      {Do::Write, std::string("a\0b", 3), asString("nul")},
      {Do::Flush, {}, {}},
      {Do::Write, "GameTotalCoin", asDouble(126.5)},           // pending only
      {Do::Write, "GameTotalCoin", asInt(3)},                  // another type replaces it
      {Do::Write, "isObbLoaded", asBool(true)},
      {Do::Reopen, {}, {}},                                    // the unflushed writes are gone
      {Do::Write, "isObbLoaded", asBool(true)},
      {Do::Write, "setMultiplyValue3", asFloat(1.25f)},
      {Do::Write, "setMultiplyValue3", asFloat(1.25f)},        // the same value again
      {Do::Flush, {}, {}},
      {Do::Take, "isObbLoaded", {}},                           // cleared and flushed
      {Do::Take, "isObbLoaded", {}},                           // nothing left to take
      {Do::Take, "setMultiplyValue3", {}},                     // not a bool: untouched
      {Do::Write, longKey, asString("now text")},
      {Do::Relaunch, {}, {}},
      {Do::Write, longKey, asString("now text")},
      {Do::Write, "", asBool(false)},
      {Do::Flush, {}, {}},
      {Do::Relaunch, {}, {}},
  };
  std::vector<std::string> keys = {"GameTotalCoin", longKey, "", std::string("a\0b", 3), std::string("a", 1),
                                   "isObbLoaded", "setMultiplyValue3", "setMultiplyValue", "never written"};
  Model m;
  Settings* s = store();
  auto run = [&](const Step& step) {
    switch (step.what) {
      case Do::Write:
        write(s, step.key, step.value);
        m.set(step.key, step.value);
        break;
      case Do::Flush:
        s->flush();
        m.onDisk = m.now;
        break;
      case Do::Reopen:
        s->reopenFromDisk();
        m.now = m.onDisk;
        break;
      case Do::Relaunch:
        s = relaunch();
        m.now = m.onDisk;
        break;
      case Do::Take: {
        auto it = m.now.find(step.key);
        const bool set = it != m.now.end() && it->second.type == Type::Bool && it->second.num != 0;
        EXPECT_EQ(s->takeBoolForKey(step.key), set) << step.key;
        if (set) {
          it->second.num = 0;
          m.onDisk = m.now;
        }
        break;
      }
    }
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    run(steps[i]);
    expectStoreReadsModel(s, m, keys, "after step " + std::to_string(i));
  }

  // Enough keys for the table to grow several times, across a relaunch and a reopen.
  for (int i = 0; i < 300; ++i) {
    const std::string k = "setPerItemFloorRewardPrize" + std::to_string(i);
    keys.push_back(k);
    run({Do::Write, k, i % 3 ? asDouble(i * 1.5) : asInt(i)});
    if (i == 100) run({Do::Flush, {}, {}});
    if (i == 200) run({Do::Relaunch, {}, {}});
  }
  expectStoreReadsModel(s, m, keys, "after the growth");
  run({Do::Flush, {}, {}});
  run({Do::Write, "setPerItemFloorRewardPrize1", asString("late")});
  run({Do::Reopen, {}, {}});
  expectStoreReadsModel(s, m, keys, "after the last reopen");
  run({Do::Relaunch, {}, {}});
  expectStoreReadsModel(s, m, keys, "after the last relaunch");
  ASSERT_EQ(s->entries().size(), m.now.size());
  size_t i = 0;
  for (const auto& e : s->entries()) {
    auto it = std::next(m.now.begin(), static_cast<long>(i++));
    EXPECT_EQ(e.key, it->first);
  }
}

TEST_F(SettingsTest, ReadsOfASecondThreadsKeysSeeEachWriteInOrder) {
  // As the Java part's callbacks: its own keys, written and flushed from its thread, while the
  // engine thread writes and reads its own and reads the other's.
  Settings* s = store();
  constexpr int kWrites = 400;
  std::thread java([s] {
    for (int i = 1; i <= kWrites; ++i) {
      s->setStringForKey("javaKey" + std::to_string(i), std::to_string(i));
      s->setIntegerForKey("javaCount", i);
      if (i % 40 == 0) s->flush();
    }
    s->flush();
  });
  int last = 0;
  bool inOrder = true;
  for (int i = 0; last < kWrites; ++i) {
    const int seen = s->getIntegerForKey("javaCount");
    if (seen < last) inOrder = false;
    last = seen;
    // Every key the other thread wrote before that count is there with its value.
    if (seen > 0 && s->getStringForKey("javaKey" + std::to_string(seen)) != std::to_string(seen)) inOrder = false;
    s->setDoubleForKey("engineKey" + std::to_string(i % 97), i);
  }
  java.join();
  EXPECT_TRUE(inOrder);
  s->flush();
  s = relaunch();
  for (int i = 1; i <= kWrites; ++i) ASSERT_EQ(s->getStringForKey("javaKey" + std::to_string(i)), std::to_string(i));
  EXPECT_EQ(s->getIntegerForKey("javaCount"), kWrites);
  EXPECT_TRUE(s->hasKey("engineKey96"));
}

}  // namespace
