#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/store/store.h"
#include "tests/engine/store/temp_folder.h"

namespace {

using engine::Store;

class AtomicSave : public store_test::TempFolder {};

constexpr int kKeys = 400;  // enough lines that a save torn in the middle would show

void fill(Store& s, int generation) {
  for (int k = 0; k < kKeys; ++k) s.setInt("Key" + std::to_string(k), generation);
}

// Every key present and all from the same save.
void expectWholeSave(const std::filesystem::path& path, int iteration) {
  testing::internal::CaptureStderr();
  Store s(path);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(err, "") << "after kill " << iteration;
  const int generation = s.getInt("Key0", -1);
  ASSERT_GE(generation, 0) << "after kill " << iteration;
  for (int k = 1; k < kKeys; ++k)
    ASSERT_EQ(s.getInt("Key" + std::to_string(k), -1), generation) << "key " << k << " after kill " << iteration;
}

TEST_F(AtomicSave, AKillAtAnyInstantLeavesTheOldOrTheNewFileWhole) {
  const auto path = dir / "progress";
  {
    Store first(path);
    fill(first, 0);
    ASSERT_TRUE(first.save());
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  for (int i = 0; i < 25; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      Store s(path);
      for (int gen = 1; std::chrono::steady_clock::now() < giveUp; ++gen) {
        fill(s, gen);
        s.save();
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child died by itself";
    expectWholeSave(path, i);
  }
}

TEST_F(AtomicSave, ATempFileLeftByASaveKilledBeforeItsRenameIsIgnoredAndCleanedUp) {
  const auto path = dir / "progress";
  {
    Store old(path);
    old.setInt("Coins", 50);
    old.setInt("Level", 4);
    ASSERT_TRUE(old.save());
  }
  // What the killed save had written so far: half of the new contents.
  write(Store::tempPathFor(path), "# Quorral saved progress\nCoins=9");
  testing::internal::CaptureStderr();
  Store s(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s.getInt("Coins", 0), 50);
  EXPECT_EQ(s.getInt("Level", 0), 4);
  EXPECT_FALSE(std::filesystem::exists(Store::tempPathFor(path)));
  EXPECT_TRUE(filesStartingWith("progress.damaged").empty());
}

TEST_F(AtomicSave, ASaveLeavesNoTempFileBehind) {
  const auto path = dir / "progress";
  Store s(path);
  s.setInt("Coins", 1);
  ASSERT_TRUE(s.save());
  s.setInt("Coins", 2);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(filesStartingWith("progress"), std::vector<std::filesystem::path>{path});
}

}  // namespace
