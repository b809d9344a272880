#include "game/feedback/shot_cues.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "game/enemies/shooting_enemy.h"

namespace Quorral {

namespace {
constexpr float REFERENCE_HEIGHT = 960;  // signPixels are pixels of a screen this tall
}  // namespace

float ShotCues::Progress() const {
  const ShootingEnemy* s = shooter.get();
  if (!s || s->Killed() || !s->DangerPanelIsActive()) return 0;
  // The warning goes up one second before the shot is due (or at once when shots come faster).
  const float warning = std::min(1.0f, s->timeBetweenShooting);
  return std::clamp((s->FireTimer() - (s->timeBetweenShooting - warning)) / warning, 0.0f, 1.0f);
}

void ShotCues::start() {
  if (ShootingEnemy* s = shooter.get())
    shots = s->OnShot.listen([this](engine::Node*, const glm::vec3&) { flashAge = 0; });
}

void ShotCues::place(engine::Node& line, const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1e-3f) return;
  line.setPosition(from + d * 0.5f);
  if (std::abs(d.y / length) < 0.999f) line.lookAt(to, glm::vec3(0, 1, 0));
  line.setLocalScale({aimLineWidth, aimLineWidth, length});
}

void ShotCues::afterUpdate() {
  const ShootingEnemy* s = shooter.get();
  const float progress = Progress();
  const bool warning = s && !s->Killed() && s->DangerPanelIsActive();

  // The sign at least signPixels tall as drawn: measured on screen, so a view from above, which
  // shortens upright things, still gets its size.
  if (engine::Camera* camera = engine::Camera::main(scene()); camera && face) {
    const glm::vec3 foot = face->position();
    const glm::vec3 a = camera->worldToScreenPoint(foot);
    const glm::vec3 b = camera->worldToScreenPoint(foot + glm::vec3(0, faceHeight, 0));
    if (a.z > 0 && b.z > 0) {
      const float pixels = glm::length(glm::vec2(b) - glm::vec2(a));
      const float wanted = signPixels * camera->screenSize().y / REFERENCE_HEIGHT;
      face->setLocalScale(glm::vec3(std::clamp(wanted / std::max(pixels, 1.0f), 1.0f, 3.0f)));
    }
  }
  const std::size_t lit = static_cast<std::size_t>(std::floor(progress * static_cast<float>(ring.size()) + 1e-4f));
  for (std::size_t i = 0; i < ring.size(); ++i)
    if (ring[i]) ring[i]->setActive(warning && i < std::max<std::size_t>(lit, 1));

  if (engine::Node* line = aimLine.get()) {
    const bool aiming = warning && s->Target() && s->bulletSpawnPoint;
    line->setActive(aiming);
    if (aiming) {
      place(*line, s->bulletSpawnPoint->position(), s->Target()->position());
      if (auto* r = line->getComponent<engine::MeshRenderer>()) r->material().color.a = 0.25f + 0.55f * progress;
    }
  }

  if (engine::Node* ball = muzzleFlash.get()) {
    const bool shown = flashAge >= 0 && flashAge < flashSeconds;
    ball->setActive(shown);
    if (shown) {
      ball->setLocalScale(glm::vec3(flashSize * (1 - flashAge / flashSeconds * 0.6f)));
      flashAge += static_cast<float>(time().deltaTime);
    } else {
      flashAge = -1;
    }
  }
}

}  // namespace Quorral
