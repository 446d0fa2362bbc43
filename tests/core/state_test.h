#pragma once
// The engine fixture plus what the state tests share: the store, its flush counter, scripted
// draws, and store files of their own for tests that open several installs.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/amount_text.h"
#include "core/store_io.h"
#include "engine/settings.h"
#include "tests/support/engine_test.h"
#include "ui/number_format.h"

namespace state_test {

class StateTest : public stage::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    freshStore("settings");
    savestore::killAfterOperations(-1);
    savestore::setFlushObserver(nullptr);
    savestore::clearOperationCount();
    script({0x12345678u});
    // What the start-up hands the state.
    SetAmountFormatter(&valueConverter);
  }

  void TearDown() override {
    savestore::killAfterOperations(-1);
    savestore::setFlushObserver(nullptr);
    EngineTest::TearDown();
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  stage::Settings& store() { return *stage::Settings::getInstance(); }
  uint64_t flushes() { return store().getFlushCount(); }
  void script(std::vector<uint32_t> draws) { setRandomDraws(std::move(draws)); }
  bool logged(const std::string& line) const {
    for (const std::string& l : logTexts()) {
      if (l == line) return true;
    }
    return false;
  }

  // Switches to a store file of its own, as another install would have. Kept on memory where the
  // machine has it: every setter flushes, and the kill tests flush tens of thousands of times.
  void freshStore(const std::string& name) {
    if (dir_.empty()) {
      std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
      std::string pattern = base + "/mm-state-XXXXXX";
      std::vector<char> buf(pattern.begin(), pattern.end());
      buf.push_back('\0');
      if (mkdtemp(buf.data())) dir_ = buf.data();
    }
    stage::Settings::setPath(dir_ + "/" + name + ".db");
    savestore::killAfterOperations(-1);
  }

 private:
  std::string dir_;
};

}  // namespace state_test
