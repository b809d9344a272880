// Camera: the eye the renderer draws from, and the maths between the screen and the world.
// Screen points are pixels from the top-left of engine.screenSize() (the window's drawable, or the
// virtual screen headless), so aiming works the same without a window. The node looks down its -Z.
//
//   engine::Camera* cam = engine::Camera::main(scene);
//   engine::Ray ray = cam->screenPointToRay(input.pointerPosition());
//   glm::vec3 p = cam->worldToScreenPoint(enemy.position());   // x, y pixels; z metres in front
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render_registry.h"

namespace engine {

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, -1};  // unit length
  glm::vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public RegisteredComponent<Camera> {
public:
  float fieldOfView = 60;  // degrees, vertical
  // A screen narrower than this width / height keeps the horizontal angle and the bottom edge it
  // would have at this aspect: a taller phone sees more of what lies ahead, above, instead of less at
  // the sides. 0: the vertical angle is fieldOfView, centred, at every aspect.
  float narrowestAspect = 0;
  // Added to the node's pose for drawing and aiming, in the node's own axes: a kick of the view that
  // whatever moves the node never sees (and so never smooths away or fights).
  glm::vec3 viewOffset{0};
  glm::quat viewTilt{1, 0, 0, 0};
  float nearClip = 0.1f;   // metres
  float farClip = 300;     // metres
  bool isMain = false;     // wins over the other cameras when several are active

  // The scene's main camera: the first active one flagged isMain, else the first active one; or null.
  static Camera* main(Scene& scene);

  glm::vec2 screenSize() const;  // pixels
  float aspect() const;          // width / height
  float verticalFieldOfView() const;  // degrees: fieldOfView, widened on a screen narrower than narrowestAspect
  // The picture's height as tangents of angles from the forward axis: it spans centre - half (the
  // bottom edge) to centre + half; its width is half x aspect() to either side.
  struct Frustum {
    float half, centre;
  };
  Frustum frustum() const;
  glm::vec3 eyePosition() const;  // the node's, with the view's offset
  glm::quat eyeRotation() const;
  glm::mat4 viewMatrix() const;  // world to camera
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  // From the camera's position (on the near plane) through the pixel, into the scene.
  Ray screenPointToRay(const glm::vec2& pixel) const;
  // x, y: pixels from the top-left; z: distance in front of the camera along its forward axis, in
  // metres (negative behind it, where x and y mirror and mean nothing on screen).
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // The inverse for a point z metres in front of the camera.
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

private:
  glm::vec2 ndcOf(const glm::vec2& pixel) const;
};

}  // namespace engine
