// Constants: the stored key names and the physics layer numbers that several parts of the game share.
//   store.getInt(Constants::StoredKeyNames::COINS, 0);  node.setLayer(Constants::LayersIds::BULLET_ID);
#pragma once

namespace Quorral {

struct Constants {
  // Keys of the persistent store; changing one loses the players' progress under the old key.
  struct StoredKeyNames {
    static constexpr const char* LEVEL = "Level";
    static constexpr const char* CURRENT_LEVEL_NUMBER = "CurrentLevelNumber";
    static constexpr const char* ALL_LEVELS_COMPLETED = "AllLevelsCompleted";
    static constexpr const char* COINS = "Coins";
    static constexpr const char* TUTORIAL_VIEWED = "TutorialViewed";
  };

  // Physics layers (0..31) the code sets or tests; layer n is bit n of a layer mask.
  struct LayersIds {
    static constexpr int CHARACTER_ID = 8;
    static constexpr int ENEMY_ID = 9;
    static constexpr int DYNAMIC_OBJECT_ID = 12;
    static constexpr int BULLET_ID = 13;
    static constexpr int IGNORE_CHARACTERS_ID = 14;
    static constexpr int ATTRACTED_DYNAMIC_OBJECT_ID = 15;
  };
};

}  // namespace Quorral
