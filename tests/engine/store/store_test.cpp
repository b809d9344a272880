#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/engine/store/temp_folder.h"

namespace {

using engine::Store;

class StoreFile : public store_test::TempFolder {};

TEST_F(StoreFile, ValuesSurviveASaveAndAFreshLoad) {
  const auto path = dir / "progress";
  {
    Store s(path);
    EXPECT_FALSE(s.hasKey("Coins"));
    EXPECT_EQ(s.getInt("Coins", 42), 42);
    s.setInt("Coins", 120);
    s.setInt("Low", INT_MIN);
    s.setInt("High", INT_MAX);
    s.setInt("Zero", 0);
    EXPECT_TRUE(s.unsaved());
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(s.unsaved());
  }
  testing::internal::CaptureStderr();
  Store again(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(again.getInt("Coins", 0), 120);
  EXPECT_EQ(again.getInt("Low", 0), INT_MIN);
  EXPECT_EQ(again.getInt("High", 0), INT_MAX);
  EXPECT_TRUE(again.hasKey("Zero"));
  EXPECT_EQ(again.getInt("Zero", 7), 0);
  EXPECT_FALSE(again.unsaved());
  // Human-readable: a person can find and edit the line.
  EXPECT_NE(read(path).find("\nCoins=120\n"), std::string::npos);
}

TEST_F(StoreFile, SaveCreatesMissingFolders) {
  const auto path = dir / "deep" / "er" / "progress";
  Store s(path);
  s.setInt("Level", 3);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(Store(path).getInt("Level", 1), 3);
}

TEST_F(StoreFile, KeysTheGameDoesNotKnowAreKeptOnTheNextSave) {
  const auto path = dir / "progress";
  write(path, "Coins=5\nFromANewerVersion=77\n");
  Store s(path);
  s.setInt("Coins", 6);
  ASSERT_TRUE(s.save());
  Store again(path);
  EXPECT_EQ(again.getInt("FromANewerVersion", 0), 77);
  EXPECT_EQ(again.getInt("Coins", 0), 6);
}

TEST_F(StoreFile, HandWrittenFilesWithCommentsSpacesAndCrlfReadCleanly) {
  const auto path = dir / "progress";
  write(path, "# my notes\r\n\r\n  Coins = 12 \r\nLevel=-3\r\n\tVibration=0\nNoFinalNewline=9");
  testing::internal::CaptureStderr();
  Store s(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s.getInt("Coins", 0), 12);
  EXPECT_EQ(s.getInt("Level", 0), -3);
  EXPECT_EQ(s.getInt("Vibration", 1), 0);
  EXPECT_EQ(s.getInt("NoFinalNewline", 0), 9);
  EXPECT_TRUE(std::filesystem::exists(path));  // a clean file stays where it is
}

TEST_F(StoreFile, AFailedSaveSaysWhyAndKeepsTheValuesInMemory) {
  write(dir / "blocker", "a file where the folder should be");
  Store s(dir / "blocker" / "progress");
  s.setInt("Coins", 9);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.save());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot save progress"), std::string::npos) << err;
  EXPECT_NE(err.find("blocker"), std::string::npos) << err;
  EXPECT_TRUE(s.unsaved());
  EXPECT_EQ(s.getInt("Coins", 0), 9);
}

TEST(Store, AStoreWithoutAPathWorksInMemory) {
  Store s;
  s.setInt("Coins", 3);
  EXPECT_TRUE(s.unsaved());
  EXPECT_TRUE(s.save());
  EXPECT_FALSE(s.unsaved());
  EXPECT_EQ(s.getInt("Coins", 0), 3);
  s.setInt("Coins", 3);
  EXPECT_FALSE(s.unsaved()) << "writing the same value changes nothing";
}

TEST(Store, DefaultPathFollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", "/data/here", 1);
  EXPECT_EQ(Store::defaultPath(), std::filesystem::path("/data/here/quorral/progress"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(Store::defaultPath(), std::filesystem::path(home) / ".local/share/quorral/progress");
  }
  if (oldXdg) {
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
