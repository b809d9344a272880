#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/store/store.h"
#include "tests/engine/store/temp_folder.h"

namespace {

using engine::Store;

// Storage that makes files lasting later, as the browser's does: the test decides when each sync ends.
class LatePersist : public store_test::TempFolder {
protected:
  void late(Store& s) {
    s.setPersist([this](const std::filesystem::path&, std::function<void(bool)> done) { pending.push_back(std::move(done)); });
  }
  void finish(std::size_t i, bool lasting) { pending.at(i)(lasting); }

  std::vector<std::function<void(bool)>> pending;
};

TEST_F(LatePersist, ASaveCountsAsSavedOnlyOnceStorageReportsIt) {
  Store s(dir / "progress");
  late(s);
  int savedEvents = 0;
  auto sub = s.onSaved.listen([&] { ++savedEvents; });
  s.setInt("Vibration", 0);
  ASSERT_TRUE(s.save());
  EXPECT_TRUE(s.unsaved());
  EXPECT_EQ(savedEvents, 0);
  EXPECT_EQ(read(dir / "progress"), "# Quorral saved progress: one Key=value a line, values are 32-bit integers.\nVibration=0\n");

  // A change made while the first sync runs is not covered by it.
  s.setInt("Coins", 5);
  ASSERT_TRUE(s.save());
  finish(0, true);
  EXPECT_EQ(savedEvents, 1);
  EXPECT_TRUE(s.unsaved());
  finish(1, true);
  EXPECT_EQ(savedEvents, 2);
  EXPECT_FALSE(s.unsaved());
}

TEST_F(LatePersist, AFailedSyncLeavesTheChangesUnsavedWithALine) {
  Store s(dir / "progress");
  late(s);
  int savedEvents = 0;
  auto sub = s.onSaved.listen([&] { ++savedEvents; });
  s.setInt("Coins", 9);
  ASSERT_TRUE(s.save());
  testing::internal::CaptureStderr();
  finish(0, false);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not make it lasting"), std::string::npos);
  EXPECT_TRUE(s.unsaved());
  EXPECT_EQ(savedEvents, 0);
}

TEST_F(LatePersist, AReportAfterTheStoreIsGoneTouchesNothing) {
  {
    Store s(dir / "progress");
    late(s);
    s.setInt("Coins", 1);
    ASSERT_TRUE(s.save());
  }
  finish(0, true);  // would write into a freed store
  EXPECT_EQ(Store(dir / "progress").getInt("Coins", 0), 1);
}

}  // namespace
