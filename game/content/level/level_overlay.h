// LevelOverlay: the designers' overlay of a built level (F1 in a window, --overlay for screenshots).
// Each kind draws its shapes through the debug drawer and names its objects in small screen texts
// placed over their live positions; nothing shows while the overlay is off.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/content/level/level_description.h"

namespace engine {
class Text;
}

namespace Quorral::content {

class LevelOverlay : public engine::Component {
public:
  std::shared_ptr<const LevelDescription> level;
  std::map<std::string, engine::Ref<engine::Node>> objects;  // the built objects by name

  static constexpr float LABEL_SIZE = 26;       // canvas units of the 1080x1920 reference
  static constexpr float FILE_LABEL_SIZE = 34;  // the level file's name

  // A wide window (the level editor's) shows many objects at once: smaller labels, and none for an
  // object farther from the camera than this (0: every one).
  float labelScale = 1;
  float labelsWithin = 0;  // metres

  void afterUpdate() override;

  // The labels named in the last frame (tests read them). On screen, nearest first, a label that
  // would cover one already placed is left off.
  const std::vector<std::string>& shownLabels() const { return shown_; }
  // The level file's name, at the foot of the screen while the overlay is on: what is playing.
  const engine::Text* fileLabel() const { return fileText_.get(); }

private:
  engine::Node& labelCanvas();
  engine::Text* labelText(std::size_t i);

  engine::Ref<engine::Node> canvas_;
  engine::Ref<engine::Text> fileText_;
  std::vector<engine::Ref<engine::Text>> texts_;
  std::vector<std::string> shown_;
};

}  // namespace Quorral::content
