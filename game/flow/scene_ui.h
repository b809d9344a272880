// SceneUI: holds the game, victory and losing windows of the game scene and hides all three at once
// when the scene starts.
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class GameWindow;
class VictoryWindow;
class LosingWindow;

class SceneUI : public engine::Component {
public:
  // Scene settings.
  engine::Ref<Quorral::GameWindow> gameWindow;
  engine::Ref<Quorral::VictoryWindow> victoryWindow;
  engine::Ref<Quorral::LosingWindow> losingWindow;

  Quorral::GameWindow* GameWindow() const { return gameWindow.get(); }
  Quorral::VictoryWindow* VictoryWindow() const { return victoryWindow.get(); }
  Quorral::LosingWindow* LosingWindow() const { return losingWindow.get(); }

  void start() override;
};

}  // namespace Quorral
