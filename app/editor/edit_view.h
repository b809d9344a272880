// EditView: the level editor's 3D view. The level is built by the game's own builder in an engine of
// its own that never plays (time stands still, no key reaches it), drawn by the game's renderer with
// the designers' overlay on, and seen through an orbiting camera. It answers where a point of the
// world is on the screen, what lies under a pixel, and where a drag on the ground goes.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/level_check.h"
#include "app/editor/level_objects.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace engine {
class DebugDraw;
}

namespace app::editor {

class EditView {
public:
  explicit EditView(engine::Engine& engine);

  // Builds the level afresh (or an empty view when it cannot be read).
  void show(const LevelCheck& check);
  // Where the camera looks from the level's own view, the first time a level is shown.
  void lookFrom(const glm::vec3& position, const glm::vec3& lookAt);

  // The camera: orbit about the focus (yaw and pitch in degrees), pan it, move nearer (+) or farther.
  void orbit(float yawDegrees, float pitchDegrees);
  void pan(glm::vec2 pixels);
  void zoom(float notches);
  void frame(const glm::vec3& centre, float radius);  // the view takes in this sphere
  void placeCamera();  // puts the camera node where the orbit says; before each frame
  glm::vec2 focusPixel{-1};  // the pixel the focus shows at (the middle of the panels' gap); -1: the screen's

  std::optional<glm::vec2> screenOf(const glm::vec3& world) const;
  engine::Ray rayAt(glm::vec2 pixel) const;
  // Where the pointer's ray meets the level plane at this height.
  std::optional<glm::vec3> onPlane(glm::vec2 pixel, float height) const;
  // The height on the vertical line through `at` nearest the pointer's ray.
  float heightAt(glm::vec2 pixel, const glm::vec3& at) const;

  struct Hit {
    std::string object;  // the object's pointer
    std::string point;   // the point grabbed; "" when the object's body was hit
    float distance = 0;  // along the ray, metres
  };
  // A point within a few pixels first, else the nearest object whose built body the ray meets.
  std::optional<Hit> pick(glm::vec2 pixel, const std::vector<Point>& points, const LevelOutline& outline) const;

  // The built object of that name (null once gone or never built).
  engine::Node* node(const std::string& name) const;
  // Shapes the editor adds to the overlay every frame (selection, handles, problems).
  std::function<void(engine::DebugDraw&)> drawGizmos;

  engine::Engine& engine() { return engine_; }

private:
  engine::Camera* camera() const;

  engine::Engine& engine_;
  std::shared_ptr<const Quorral::content::LevelDescription> level_;
  std::map<std::string, engine::Ref<engine::Node>> objects_;
  glm::vec3 focus_{0, 0, -6};
  float yaw_ = 0, pitch_ = 50, distance_ = 20;
  bool looked_ = false;
};

}  // namespace app::editor
