// Statistics: the player's saved progress, read from and written to the bound store (progress_store.h).
//   int shown = Statistics::Level();  Statistics::Level(shown + 1);   // on disk before it returns
// Nothing is cached: every getter asks the store, every setter writes and saves at once.
#pragma once

namespace Quorral {

class Statistics {
public:
  Statistics() = delete;

  static int Level();  // the level number shown to the player, from 1
  static void Level(int value);
  static int CurrentLevelNumber();  // index into the level manager's template list
  static void CurrentLevelNumber(int value);
  static bool AllLevelsCompleted();  // the last template has been won once
  static void AllLevelsCompleted(bool value);
  static int Coins();
  static void Coins(int value);
  static bool TutorialViewed();  // the first-level tutorial has been completed
  static void TutorialViewed(bool value);
};

}  // namespace Quorral
