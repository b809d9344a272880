// Drawn through a real GL context: every figure, prop and the ground shows its own colour, and the
// post its shadow, on every frame: the first frames of a level and the first frames after the level is
// replaced by the next.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/humanoid.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render_gl/gl_context.h"

namespace {

using render_gl_test::GlContext;

constexpr glm::ivec2 SCREEN{540, 960};

enum class Kind { Figure, Crate, Post };

struct Piece {
  const char* name;
  Kind kind;
  glm::vec3 at;  // feet of a figure, middle of a crate's or post's front face
};

// Near figures show their full mesh; the far one (about 40 px tall, beyond the shadow box) its coarse
// cut. The crate casts no shadow, so its mesh first goes to the GPU in the lit pass, as the ground's.
const Piece PIECES[] = {
    {"near figure A", Kind::Figure, {-1.6f, 0, 0}},
    {"near figure B", Kind::Figure, {0, 0, 0}},
    {"near figure C", Kind::Figure, {1.6f, 0, 0}},
    {"far figure", Kind::Figure, {-3, 0, 30}},
    {"crate", Kind::Crate, {-0.8f, 0.3f, -3}},
    {"post", Kind::Post, {0.3f, 0.5f, -3}},
};
constexpr std::size_t PIECE_COUNT = std::size(PIECES);

using Looks = std::array<glm::vec3, PIECE_COUNT + 1>;  // one per piece, then the ground's
// The second level gives every piece a look the first gave another, so a colour left from the first
// level shows as wrong too.
const Looks FIRST_LEVEL = {glm::vec3{0.2f, 0.45f, 0.85f}, {0.85f, 0.3f, 0.22f}, {0.3f, 0.68f, 0.32f},
                           {0.55f, 0.25f, 0.7f},         {0.95f, 0.6f, 0.15f}, {0.9f, 0.85f, 0.2f},
                           {0.45f, 0.6f, 0.5f}};
const Looks SECOND_LEVEL = {FIRST_LEVEL[5], FIRST_LEVEL[0], FIRST_LEVEL[1], FIRST_LEVEL[2],
                            FIRST_LEVEL[3], FIRST_LEVEL[4], {0.7f, 0.55f, 0.4f}};

class LevelChangeColours : public testing::Test {
protected:
  GlContext gl{SCREEN};
  engine::Engine engine{1};
  engine::Scene& scene = engine.scene();
  engine::Renderer renderer;
  engine::Camera* camera = nullptr;
  std::vector<engine::Node*> pieces;  // of the current level, as PIECES; then its ground
  std::vector<std::uint8_t> pixels;

  void SetUp() override {
    ASSERT_TRUE(gl.ready()) << gl.error();
    engine.setScreenSize(SCREEN);
    engine::Node* eye = scene.createNode("Camera");
    eye->setPosition({0, 1.6f, -7});
    eye->lookAt({0, 1, 0});
    camera = eye->addComponent<engine::Camera>();
    // White light and no fog: a surface's drawn colour is its look, brighter or darker.
    engine::Node* sunNode = scene.createNode("Sun");
    sunNode->lookAt({1, -1, 0.3f});  // the post's shadow falls to its right, in view
    auto* sun = sunNode->addComponent<engine::DirectionalLight>();
    sun->color = glm::vec3(1);
    sun->shadowDistance = 20;
    auto* env = scene.createNode("Environment")->addComponent<engine::Environment>();
    env->ambientSky = env->ambientGround = glm::vec3(0.5f);
    env->fogStart = 500;
    env->fogEnd = 600;
  }

  // A level as the game builds one: everything under one node, replaced whole by the next level.
  engine::Node* buildLevel(const Looks& looks) {
    engine::Node* level = scene.createNode("Level");
    pieces.clear();
    for (std::size_t i = 0; i < PIECE_COUNT; ++i) {
      const Piece& p = PIECES[i];
      const glm::vec4 look(looks[i], 1);
      if (p.kind == Kind::Figure) {
        engine::HumanoidShape shape;
        shape.colour = look;
        engine::Humanoid h = engine::buildHumanoid(scene, level, p.name, shape);
        h.root->setLocalPosition(p.at);
        h.skin->material().smoothness = 0;
        pieces.push_back(h.bone(engine::HumanBone::Chest));
        continue;
      }
      engine::Node* n = scene.createNode(p.name, level);
      const glm::vec3 size = p.kind == Kind::Crate ? glm::vec3(0.6f) : glm::vec3(0.3f, 1, 0.3f);
      n->setLocalPosition(p.at + glm::vec3(0, 0, size.z / 2));
      auto* r = n->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::boxMesh(size)), look);
      r->material().smoothness = 0;
      r->castShadows = p.kind != Kind::Crate;
      pieces.push_back(n);
    }
    engine::Node* ground = scene.createNode("Ground", level);
    ground->setLocalPosition({0, -0.5f, 20});
    auto* r = ground->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::boxMesh({40, 1, 80})),
                                                         glm::vec4(looks[PIECE_COUNT], 1));
    r->material().smoothness = 0;
    pieces.push_back(ground);
    return level;
  }

  void drawFrame() {
    engine.frame(1.0 / 60);
    renderer.draw(engine, SCREEN);
    pixels = renderer.readPixels(SCREEN);
  }

  // Mean colour 0..1 of the 5x5 pixels around a world point.
  glm::vec3 drawnAt(const glm::vec3& world) const {
    const glm::vec3 p = camera->worldToScreenPoint(world);
    glm::vec3 sum(0);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
        const std::size_t i = (static_cast<std::size_t>(y) * SCREEN.x + static_cast<std::size_t>(x)) * 4;
        sum += glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
      }
    return sum / 25.0f;
  }

  // Lit by white light, a surface keeps the hue of its look: the two colours point the same way.
  static bool looksLike(const glm::vec3& drawn, const glm::vec3& look) {
    const float brightness = glm::length(drawn) / glm::length(look);
    const float angle = std::acos(glm::clamp(glm::dot(glm::normalize(drawn), glm::normalize(look)), -1.0f, 1.0f));
    return glm::length(drawn) > 0.05f && brightness > 0.3f && brightness < 1.6f && glm::degrees(angle) < 6;
  }

  // Every piece of the level that is shown unlike its look, one line each.
  std::string wrongColours(const Looks& looks) const {
    std::ostringstream out;
    auto check = [&](const char* name, const glm::vec3& world, const glm::vec3& look) {
      const glm::vec3 drawn = drawnAt(world);
      if (!looksLike(drawn, look))
        out << name << ": drawn (" << drawn.r << ", " << drawn.g << ", " << drawn.b << "), its look (" << look.r << ", "
            << look.g << ", " << look.b << ")\n";
    };
    for (std::size_t i = 0; i < PIECE_COUNT; ++i) check(PIECES[i].name, pieces[i]->position(), looks[i]);
    const glm::vec3 open = drawnAt({0, 0, -2}), shaded = drawnAt({0.8f, 0, -2.7f});
    check("ground", {0, 0, -2}, looks[PIECE_COUNT]);
    if (glm::length(shaded) > 0.85f * glm::length(open))
      out << "the post's shadow: drawn (" << shaded.r << ", " << shaded.g << ", " << shaded.b << "), open ground ("
          << open.r << ", " << open.g << ", " << open.b << ")\n";
    return out.str();
  }
};

TEST_F(LevelChangeColours, EveryFigureAndPropShowsItsLookAndShadowOnEveryFrameAroundALevelChange) {
  engine::Node* level = buildLevel(FIRST_LEVEL);
  for (int frame = 1; frame <= 3; ++frame) {
    drawFrame();
    EXPECT_EQ(wrongColours(FIRST_LEVEL), "") << "first level, frame " << frame;
  }
  scene.destroy(level);
  buildLevel(SECOND_LEVEL);
  for (int frame = 1; frame <= 3; ++frame) {
    drawFrame();
    EXPECT_EQ(wrongColours(SECOND_LEVEL), "") << "next level, frame " << frame;
  }
}

}  // namespace
