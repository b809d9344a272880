#include <gtest/gtest.h>

#include <map>
#include <algorithm>
#include <cctype>

#include "engine/store/store.h"
#include "engine/store/store_format.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using engine::Store;
using namespace std::string_literals;

struct DamagedCase {
  const char* name;
  std::string bytes;
  std::map<std::string, int> readable;  // values that must survive
  std::vector<std::string> lost;        // keys that must read as absent
};

class DamagedFile : public store_test::TempFolder, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsMovedAsideWithOneLineAndPlayKeepsWhatCouldBeRead) {
  const DamagedCase& c = GetParam();
  const auto path = dir / "progress";
  write(path, c.bytes);

  testing::internal::CaptureStderr();
  Store s(path);
  const std::string err = testing::internal::GetCapturedStderr();

  for (const auto& [key, value] : c.readable) EXPECT_EQ(s.getInt(key, -1), value) << key;
  for (const auto& key : c.lost) EXPECT_FALSE(s.hasKey(key)) << key;

  // The damaged bytes are kept, under a timestamped name beside the file; an empty progress file, which
  // holds this game's lock, takes the name.
  EXPECT_EQ(read(path), engine::store_format::format({}));
  const auto aside = filesStartingWith("progress.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  const std::string stamp = aside[0].filename().string().substr(std::string("progress.damaged-").size());
  ASSERT_EQ(stamp.size(), 15u) << aside[0];  // YYYYMMDD-HHMMSS
  for (std::size_t i = 0; i < stamp.size(); ++i)
    EXPECT_TRUE(i == 8 ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i]))) << aside[0];
  EXPECT_EQ(read(aside[0]), c.bytes);

  // One line, naming the file and where it went.
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_NE(err.find(path.string()), std::string::npos) << err;
  EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;

  // The next save writes a clean file again.
  ASSERT_TRUE(s.save());
  testing::internal::CaptureStderr();
  Store again(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (const auto& [key, value] : c.readable) EXPECT_EQ(again.getInt(key, -1), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    testing::Values(
        DamagedCase{"GarbageLines", "Coins=5\nhello world\n=4\nLevel=3\n", {{"Coins", 5}, {"Level", 3}}, {}},
        DamagedCase{"BinaryJunk", "Coins=5\n\x01\xff\xfe=\x80\x7f\n"s + std::string("\0\0\0", 3) + "\nLevel=3\n",
                    {{"Coins", 5}, {"Level", 3}}, {}},
        DamagedCase{"OutOfRangeNumbers", "Coins=2147483648\nLevel=-2147483649\nTutorialViewed=1\n",
                    {{"TutorialViewed", 1}}, {"Coins", "Level"}},
        DamagedCase{"NotNumbers", "Coins=12abc\nLevel=\nVibration=0x1\nTutorialViewed=1\n",
                    {{"TutorialViewed", 1}}, {"Coins", "Level", "Vibration"}},
        DamagedCase{"DuplicateKeysLaterWins", "Coins=5\nLevel=2\nCoins=9\n", {{"Coins", 9}, {"Level", 2}}, {}},
        DamagedCase{"EmptyFile", "", {}, {"Coins"}},
        DamagedCase{"AllJunk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, {"Coins"}}),
    [](const testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.name); });

TEST_F(DamagedFile, ASecondDamageInTheSameSecondDoesNotOverwriteTheFirst) {
  const auto path = dir / "progress";
  write(path, "first junk\n");
  testing::internal::CaptureStderr();
  { Store s(path); }
  write(path, "second junk\n");
  { Store s(path); }
  testing::internal::GetCapturedStderr();
  const auto aside = filesStartingWith("progress.damaged-");
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{read(aside[0]), read(aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first junk\n", "second junk\n"}));
}

}  // namespace
