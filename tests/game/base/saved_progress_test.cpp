#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/store/store_format.h"
#include "game/base/constants.h"
#include "game/base/progress_store.h"
#include "game/base/settings.h"
#include "game/base/statistics.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using Quorral::Settings;
using Quorral::Statistics;

// A file-backed store in a fresh folder, bound to the test's engine, which runs the test's code; a
// second Store on the same file shows what actually reached the disk.
class SavedProgress : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorral-flow-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    store_ = std::make_unique<engine::Store>(path());
    bound_ = std::make_unique<Quorral::ProgressStore>(engine_, *store_);
  }
  void TearDown() override {
    bound_.reset();
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path path() const { return dir_ / "progress"; }
  engine::Store& store() { return *store_; }
  engine::Engine engine_;
  int onDisk(const char* key, int absent) const { return engine::Store(path()).getInt(key, absent); }

private:
  engine::Engine::Running running_{engine_};
  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
  std::unique_ptr<Quorral::ProgressStore> bound_;
};

TEST_F(SavedProgress, AFreshInstallReadsTheStartingValuesAndSavesNothing) {
  EXPECT_EQ(Statistics::Level(), 1);
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
  EXPECT_EQ(Statistics::Coins(), 0);
  EXPECT_FALSE(Statistics::TutorialViewed());
  EXPECT_FALSE(Statistics::AllLevelsCompleted());
  EXPECT_TRUE(Settings::VibrationEnabled());
  EXPECT_FALSE(store().unsaved());
  // Only the empty file the game holds its lock on.
  std::ifstream in(path());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), engine::store_format::format({}));
}

struct YesNoCase {
  const char* key;
  int stored;
  bool reads;
  std::function<bool()> getter;
};
void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.key << " = " << c.stored; }

class YesNoValue : public SavedProgress, public testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNoValue, ReadsYesOnlyForExactlyOne) {
  store().setInt(GetParam().key, GetParam().stored);
  EXPECT_EQ(GetParam().getter(), GetParam().reads) << GetParam().key << "=" << GetParam().stored;
}

const std::function<bool()> allCompleted = [] { return Statistics::AllLevelsCompleted(); };
const std::function<bool()> tutorial = [] { return Statistics::TutorialViewed(); };
const std::function<bool()> vibration = [] { return Settings::VibrationEnabled(); };

INSTANTIATE_TEST_SUITE_P(Values, YesNoValue,
                         testing::Values(YesNoCase{"AllLevelsCompleted", 1, true, allCompleted},
                                         YesNoCase{"AllLevelsCompleted", 2, false, allCompleted},
                                         YesNoCase{"AllLevelsCompleted", -1, false, allCompleted},
                                         YesNoCase{"TutorialViewed", 1, true, tutorial},
                                         YesNoCase{"TutorialViewed", 2, false, tutorial},
                                         YesNoCase{"Vibration", 1, true, vibration},
                                         YesNoCase{"Vibration", 0, false, vibration},
                                         YesNoCase{"Vibration", 2, false, vibration}));

TEST_F(SavedProgress, EveryProgressWriteIsOnDiskUnderItsKeyBeforeTheSetterReturns) {
  Statistics::Level(7);
  EXPECT_EQ(onDisk("Level", -1), 7);
  Statistics::CurrentLevelNumber(3);
  EXPECT_EQ(onDisk("CurrentLevelNumber", -1), 3);
  Statistics::Coins(250);
  EXPECT_EQ(onDisk("Coins", -1), 250);
  Statistics::AllLevelsCompleted(true);
  EXPECT_EQ(onDisk("AllLevelsCompleted", -1), 1);
  Statistics::TutorialViewed(true);
  EXPECT_EQ(onDisk("TutorialViewed", -1), 1);
  Statistics::TutorialViewed(false);
  EXPECT_EQ(onDisk("TutorialViewed", -1), 0);
  EXPECT_FALSE(store().unsaved());
}

TEST_F(SavedProgress, ToggledVibrationWaitsForTheNextProgressWriteToBeSaved) {
  Settings::VibrationEnabled(false);
  EXPECT_FALSE(Settings::VibrationEnabled());
  EXPECT_EQ(store().getInt("Vibration", -1), 0);
  EXPECT_EQ(onDisk("Vibration", -1), -1) << "the setting alone must not save";

  Statistics::Level(Statistics::Level() + 1);  // as after a win
  EXPECT_EQ(onDisk("Vibration", -1), 0);
  EXPECT_EQ(onDisk("Level", -1), 2);
}

TEST_F(SavedProgress, GettersAskTheStoreEveryTime) {
  EXPECT_EQ(Statistics::Coins(), 0);
  store().setInt(Quorral::Constants::StoredKeyNames::COINS, 40);
  EXPECT_EQ(Statistics::Coins(), 40);

  engine::Store other;
  other.setInt("Coins", 5);
  {
    Quorral::ProgressStore bound(engine_, other);
    EXPECT_EQ(Statistics::Coins(), 5);
  }
  EXPECT_EQ(Statistics::Coins(), 40) << "the binding before comes back when a binding goes";
}

// Each engine reaches its own store: the one bound to it, else one of its own in memory; code outside
// every engine gets one of its own too. Nothing of it ever touches the disk.
TEST(ProgressStore, EachEngineReachesItsOwnStoreAndUnboundNoneTouchesTheDisk) {
  engine::Engine first, second;
  engine::Store mine;
  auto bound = std::make_unique<Quorral::ProgressStore>(first, mine);
  engine::Store* secondsOwn = nullptr;
  {
    engine::Engine::Running running(second);
    Statistics::Coins(7);
    secondsOwn = &Quorral::ProgressStore::current();
    EXPECT_TRUE(secondsOwn->path().empty());
  }
  {
    engine::Engine::Running running(first);
    Statistics::Coins(11);
    EXPECT_EQ(&Quorral::ProgressStore::current(), &mine);
    EXPECT_EQ(mine.getInt("Coins", 0), 11);
    bound.reset();
    EXPECT_EQ(Statistics::Coins(), 0) << "a binding that went must not stay bound";
    EXPECT_NE(&Quorral::ProgressStore::current(), secondsOwn);
  }
  {
    engine::Engine::Running running(second);
    EXPECT_EQ(Statistics::Coins(), 7) << "the other engine's writes reached another store";
  }
  EXPECT_EQ(Statistics::Coins(), 0) << "outside every engine";
  EXPECT_TRUE(Quorral::ProgressStore::current().path().empty());
}

// Either may go first: a binding that outlives its engine lets go of nothing.
TEST(ProgressStore, ABindingMayOutliveItsEngine) {
  engine::Store mine;
  auto engine = std::make_unique<engine::Engine>();
  Quorral::ProgressStore bound(*engine, mine);
  engine.reset();
}

}  // namespace
