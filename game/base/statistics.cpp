#include "game/base/statistics.h"

#include "game/base/constants.h"
#include "game/base/progress_store.h"

namespace Quorral {

namespace {

using Keys = Constants::StoredKeyNames;

int read(const char* key, int absent) { return ProgressStore::current().getInt(key, absent); }

// Progress must survive a kill right after the change, so every write is saved at once.
void write(const char* key, int value) {
  engine::Store& store = ProgressStore::current();
  store.setInt(key, value);
  store.save();
}

}  // namespace

int Statistics::Level() { return read(Keys::LEVEL, 1); }
void Statistics::Level(int value) { write(Keys::LEVEL, value); }
int Statistics::CurrentLevelNumber() { return read(Keys::CURRENT_LEVEL_NUMBER, 0); }
void Statistics::CurrentLevelNumber(int value) { write(Keys::CURRENT_LEVEL_NUMBER, value); }
bool Statistics::AllLevelsCompleted() { return read(Keys::ALL_LEVELS_COMPLETED, 0) == 1; }
void Statistics::AllLevelsCompleted(bool value) { write(Keys::ALL_LEVELS_COMPLETED, value ? 1 : 0); }
int Statistics::Coins() { return read(Keys::COINS, 0); }
void Statistics::Coins(int value) { write(Keys::COINS, value); }
bool Statistics::TutorialViewed() { return read(Keys::TUTORIAL_VIEWED, 0) == 1; }
void Statistics::TutorialViewed(bool value) { write(Keys::TUTORIAL_VIEWED, value ? 1 : 0); }

}  // namespace Quorral
