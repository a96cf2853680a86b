#pragma once
// A data folder of the test's own that outlives harnesses, so a test can
// stop the game and start it again on the same files; and the reset of the
// run-wide store state that a new run of the game starts with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data_folder.h"
#include "progress/knots_colorized_save_system.h"
#include "progress/level_unlocked_system.h"

namespace knotwork::testing {

inline void NewRunOfTheGame() {
  LevelUnlockedSystem::Unload();
  KnotsColorizedSaveSystem::Unload();
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    folder = std::filesystem::temp_directory_path() /
             ("knotwork-progress-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("KNOTWORK_DATA_DIR", folder.c_str(), 1);
    NewRunOfTheGame();
  }
  void TearDown() override {
    NewRunOfTheGame();
    ::unsetenv("KNOTWORK_DATA_DIR");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string File(const std::string& name) const { return (folder / name).string(); }
  static std::vector<uint8_t> Bytes(const std::string& path) { return engine::DataFolder::Read(path); }
  static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    engine::DataFolder::Write(path, bytes);
  }
  std::filesystem::path folder;
};

}  // namespace knotwork::testing
