// Save soaks: savers built from the store's own code are killed with SIGKILL at random instants, and
// after every kill the file must hold one save, whole: the old values or the new ones, never a mix.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "engine/store/store_format.h"
#include "tests/engine/store/saver_process.h"
#include "tests/engine/store/temp_folder.h"

namespace {

constexpr int kKeys = 200;  // enough lines that a torn save would show

class SaveSoak : public store_test::TempFolder {
protected:
  // Checks the file is one whole save no older than the last one seen; returns its generation.
  int expectWholeSave(int lastGeneration, int kill) {
    const std::string text = read(dir / "progress");
    // Killed before its first save: nothing there, or the empty file a game takes its lock on.
    if ((text.empty() || text == engine::store_format::format({})) && lastGeneration == 0) return 0;
    const auto parsed = engine::store_format::parse(text);
    EXPECT_EQ(parsed.problem, "") << "after kill " << kill;
    EXPECT_EQ(parsed.values.size(), static_cast<std::size_t>(kKeys)) << "after kill " << kill;
    const int generation = parsed.values.count("Key0") ? parsed.values.at("Key0") : -1;
    for (const auto& [key, value] : parsed.values) EXPECT_EQ(value, generation) << key << " after kill " << kill;
    EXPECT_GE(generation, lastGeneration) << "a save went back in time after kill " << kill;
    ++filesChecked;
    return generation;
  }

  std::mt19937 rng{11};
  int filesChecked = 0;
};

TEST_F(SaveSoak, OneSaverKilledAtRandomInstantsAlwaysLeavesAWholeSave) {
  const std::string progress = (dir / "progress").string();
  std::uniform_int_distribution<int> delayUs(0, 6000);
  int generation = 0, kills = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
  for (; kills < 300 && std::chrono::steady_clock::now() < end; ++kills) {
    auto saver = store_test::SaverProcess::start({progress, "soak", std::to_string(kKeys)});
    ASSERT_EQ(saver.firstLine(), "saving");
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    const int status = saver.stop(true);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver died by itself";
    generation = expectWholeSave(generation, kills);
    if (HasFailure()) return;
  }
  EXPECT_GE(kills, 100) << "too slow to soak";
  EXPECT_GT(generation, 0) << "no save was ever completed";
  std::printf("[ soak ] one saver: %d kills, %d files checked, last generation %d\n", kills, filesChecked, generation);
}

TEST_F(SaveSoak, TwoSaversOnOneFileNeverMixTheirSaves) {
  const std::string progress = (dir / "progress").string();
  std::uniform_int_distribution<int> delayUs(0, 6000);
  int generation = 0, pairs = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
  for (; pairs < 150 && std::chrono::steady_clock::now() < end; ++pairs) {
    auto a = store_test::SaverProcess::start({progress, "soak", std::to_string(kKeys)});
    auto b = store_test::SaverProcess::start({progress, "soak", std::to_string(kKeys)});
    const std::string sa = a.firstLine(), sb = b.firstLine();
    // At most one of them holds the file (both may miss it only if neither got to the lock).
    EXPECT_FALSE(sa == "saving" && sb == "saving") << "two games saving one file";
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    const bool aFirst = delayUs(rng) % 2 == 0;
    (aFirst ? a : b).stop(true);
    ::usleep(static_cast<useconds_t>(delayUs(rng) / 4));
    (aFirst ? b : a).stop(true);
    generation = expectWholeSave(generation, pairs);
    if (HasFailure()) return;
  }
  EXPECT_GE(pairs, 50) << "too slow to soak";
  std::printf("[ soak ] two savers: %d kills, %d files checked, last generation %d\n", 2 * pairs, filesChecked,
              generation);
}

}  // namespace
