#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/render/render_fixture.h"

namespace {

using render_test::RenderTest;

class DrawListTest : public RenderTest {
protected:
  engine::MeshPtr sphere = engine::makeMesh(engine::sphereMesh(0.5f));
  engine::DrawList list;

  engine::MeshRenderer* ball(glm::vec3 at, glm::vec4 color = glm::vec4(1)) {
    engine::Node* n = scene.createNode("Ball");
    n->setPosition(at);
    return n->addComponent<engine::MeshRenderer>(sphere, color);
  }
};

TEST_F(DrawListTest, WithoutACameraNothingIsListed) {
  ball({0, 0, -5});
  EXPECT_FALSE(engine::buildDrawList(engine, list));
}

TEST_F(DrawListTest, OpaqueMeshesInViewComeFrontToBackAndTheRestIsCulled) {
  camera({0, 0, 0}, {0, 0, -1});
  auto* far = ball({0, 0, -20});
  auto* near = ball({0.5f, 0, -4});
  ball({0, 0, 10});    // behind
  ball({80, 0, -10});  // far off to the side
  ball({0, 0, -400});  // past the far plane
  auto* hidden = ball({0, 0, -6});
  hidden->node().setActive(false);
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 2u);
  EXPECT_EQ(list.opaque[0].mesh, near->mesh().get());
  EXPECT_EQ(list.opaque[0].model, near->node().worldMatrix());
  EXPECT_EQ(list.opaque[1].model, far->node().worldMatrix());
}

TEST_F(DrawListTest, AWideGroundComesAfterWhatStandsOnItEvenWhenItsCentreIsNearer) {
  camera({0, 5, 10}, {0, 0, 0});
  auto ground = engine::makeMesh(engine::planeMesh({200, 200}));
  scene.createNode("Ground")->addComponent<engine::MeshRenderer>(ground);
  auto* farBall = ball({0, 0.5f, -6});
  auto* nearBall = ball({1, 0.5f, 4});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 3u);
  EXPECT_EQ(list.opaque[0].model, nearBall->node().worldMatrix());
  EXPECT_EQ(list.opaque[1].model, farBall->node().worldMatrix());
  EXPECT_EQ(list.opaque[2].mesh, ground.get());
}

TEST_F(DrawListTest, SeeThroughMeshesComeBackToFrontAndCastNoShadow) {
  camera({0, 0, 0}, {0, 0, -1});
  scene.createNode("Sun")->addComponent<engine::DirectionalLight>()->node().setLocalEulerDegrees({-60, 0, 0});
  auto* a = ball({0, 0, -3}, {1, 1, 1, 0.5f});
  auto* b = ball({0, 0, -8}, {1, 1, 1, 0.5f});
  ball({0, 0, -5});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.transparent.size(), 2u);
  EXPECT_EQ(list.transparent[0].model, b->node().worldMatrix());
  EXPECT_EQ(list.transparent[1].model, a->node().worldMatrix());
  EXPECT_TRUE(list.shadows);
  EXPECT_EQ(list.shadowCasters.size(), 1u);
  // The shadow map sees the opaque ball: its centre lands inside the light's clip box.
  glm::vec4 c = list.lightViewProjection * glm::vec4(0, 0, -5, 1);
  EXPECT_LT(glm::abs(c.x / c.w), 1);
  EXPECT_LT(glm::abs(c.y / c.w), 1);
  EXPECT_LT(glm::abs(c.z / c.w), 1);
}

TEST_F(DrawListTest, AMaterialColourTweenShowsInTheNextListsAndIsDroppedWithItsRenderer) {
  camera({0, 0, 0}, {0, 0, -1});
  auto* r = ball({0, 0, -5}, {1, 0, 0, 1});
  engine::tween::color(engine, r->material(), {0, 0, 1, 1}, 0.5f);
  frames(40);
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_NEAR(list.opaque[0].color.b, 1, 1e-3f);
  engine::tween::color(engine, r->material(), {1, 1, 0, 1}, 1);
  frames(2);
  scene.destroy(&r->node());
  frames(60);  // the tween must not write into the freed material (the sanitizers watch)
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_TRUE(list.opaque.empty());
}

TEST_F(DrawListTest, SkinnedMeshesFollowTheirBonesAndAMissingBoneHoldsItsPartAtRest) {
  camera({0, 1, 6}, {0, 1, 0});
  engine::Node* root = scene.createNode("Limb");
  root->setPosition({1, 0, 0});
  engine::Node* lower = scene.createNode("Lower", root);
  engine::Node* upper = scene.createNode("Upper", lower);
  upper->setLocalPosition({0, 0.5f, 0});
  auto mesh = engine::makeMesh(engine::skinnedCapsuleMesh(0.1f, 1));
  auto* skin = root->addComponent<engine::SkinnedMeshRenderer>(mesh);
  skin->setBones({lower, upper});
  upper->setLocalEulerDegrees({0, 0, 90});

  std::vector<glm::mat4> palette;
  skin->boneMatrices(palette);
  ASSERT_EQ(palette.size(), 2u);
  // The tip of the limb, bound wholly to the upper bone, turns with it about the middle.
  glm::vec3 tip = glm::vec3(palette[1] * glm::vec4(0, 1, 0, 1));
  EXPECT_NEAR(tip.x, 0.5f, 1e-4f);
  EXPECT_NEAR(tip.y, 0.5f, 1e-4f);

  scene.destroy(upper);
  frames(1);
  skin->boneMatrices(palette);
  glm::vec3 rest = glm::vec3(palette[1] * glm::vec4(0, 1, 0, 1));
  EXPECT_NEAR(rest.x, 1, 1e-4f);
  EXPECT_NEAR(rest.y, 1, 1e-4f);

  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_EQ(list.opaque[0].boneCount, 2);
  EXPECT_EQ(list.bones.size(), 2u);
}

TEST_F(DrawListTest, TrailsAndParticlesBecomeCameraFacingTrianglesAndDebugLinesOnlyWhileTheOverlayIsOn) {
  camera({0, 0, 5}, {0, 0, 0});
  auto* t = scene.createNode("Trail")->addComponent<engine::TrailRenderer>();
  engine::ParticleSettings s;
  s.rate = 0;
  s.bursts = {{0, 3}};
  s.speed = {0, 0};
  scene.createNode("Fx")->addComponent<engine::ParticleSystem>(s);
  auto& dbg = engine.system<engine::DebugDraw>();
  for (int i = 0; i < 4; ++i) {
    t->node().setPosition({static_cast<float>(i), 0, 0});
    dbg.line({0, 0, 0}, {1, 1, 1});
    frames(1);
  }
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  // Three trail segments and three discs, two triangles each.
  EXPECT_EQ(list.blended.size(), 6u * 6u);
  EXPECT_TRUE(list.lines.empty());

  dbg.setEnabled(true);
  dbg.wireCube(glm::vec3(0), glm::vec3(1));
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_EQ(list.lines.size(), 12u);
  frames(1);  // a new frame drew nothing: the old shapes are gone
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_TRUE(list.lines.empty());
}

}  // namespace

namespace {

TEST_F(DrawListTest, SkinnedFiguresOutOfViewAreCulledYetStillCastTheirShadowIntoView) {
  camera({0, 1, 6}, {0, 1, 0});
  scene.createNode("Sun")->addComponent<engine::DirectionalLight>()->node().setLocalEulerDegrees({-50, 0, 0});
  auto mesh = engine::makeMesh(engine::skinnedCapsuleMesh(0.1f, 1));
  auto figure = [&](glm::vec3 at) {
    engine::Node* root = scene.createNode("Figure");
    root->setPosition(at);
    engine::Node* lower = scene.createNode("Lower", root);
    engine::Node* upper = scene.createNode("Upper", lower);
    upper->setLocalPosition({0, 0.5f, 0});
    root->addComponent<engine::SkinnedMeshRenderer>(mesh)->setBones({lower, upper});
    return upper;
  };
  figure({0, 0, 0});
  figure({0, 0, 30});  // behind the camera, and out of the shadow box
  engine::Node* raised = figure({0, 0, -2});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_EQ(list.opaque.size(), 2u);
  EXPECT_EQ(list.shadowCasters.size(), 2u);
  EXPECT_EQ(list.bones.size(), 4u);  // the culled figure's palette is not uploaded
  // A bone swung far from its rest widens the figure's bounds to follow it.
  const float before = list.opaque[0].radius + list.opaque[1].radius;
  raised->setLocalPosition({0, 3, 0});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_GT(list.opaque[0].radius + list.opaque[1].radius, before + 1);
}

TEST_F(DrawListTest, TheCastersReachCoversEveryCasterOnTheShadowMapAndNoMore) {
  camera({0, 4, 10}, {0, 0, 0});
  scene.createNode("Sun")->addComponent<engine::DirectionalLight>()->node().setLocalEulerDegrees({-90, 0, 0});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_GT(list.casterRect.x, list.casterRect.z);  // no caster: an empty reach
  ball({-2, 1, 0});
  ball({3, 2, -1});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.shadowCasters.size(), 2u);
  glm::mat4 toTexture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  const glm::mat4 m = toTexture * list.lightViewProjection;
  for (glm::vec3 centre : {glm::vec3(-2, 1, 0), glm::vec3(3, 2, -1)})
    for (glm::vec3 edge : {glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0), glm::vec3(0, 0, 0.5f), glm::vec3(0, 0, -0.5f),
                           glm::vec3(0, 0.5f, 0)}) {
      glm::vec3 p = glm::vec3(m * glm::vec4(centre + edge, 1));
      EXPECT_GE(p.x, list.casterRect.x);
      EXPECT_GE(p.y, list.casterRect.y);
      EXPECT_LE(p.x, list.casterRect.z);
      EXPECT_LE(p.y, list.casterRect.w);
      EXPECT_GE(p.z, list.casterNearest);
    }
  // The ground far from both lies outside it: its pixels there never look at the map.
  glm::vec3 away = glm::vec3(m * glm::vec4(-12, 0, 0, 1));
  EXPECT_TRUE(away.x < list.casterRect.x || away.x > list.casterRect.z || away.y < list.casterRect.y ||
              away.y > list.casterRect.w);
}

// Shadows are looked up only where a caster can put one: on a small item that a caster's reach (its
// box followed down the light to a little under its foot) meets, and on a large one only where the
// reach is marked on the screen. What lies far beside or far under every caster takes none.
TEST_F(DrawListTest, ItemsTakeShadowsOnlyWhereACastersReachMeetsThem) {
  camera({0, 12, 14}, {0, 0, -4});
  scene.createNode("Sun")->addComponent<engine::DirectionalLight>()->node().setLocalEulerDegrees({-55, 35, 0});
  auto post = engine::makeMesh(engine::boxMesh({0.4f, 2, 0.4f}));
  scene.createNode("Post")->addComponent<engine::MeshRenderer>(post)->node().setPosition({0, 1, 0});
  struct Case {
    const char* name;
    glm::vec3 at;
    glm::vec2 size;  // a tile of this size, or a 0.5 m ball when zero
    bool receives;
    engine::ShadowLookup expected;
  };
  // The sun shines from the front right, high: the post's shadow falls behind it and to its left.
  const Case cases[] = {
      {"tile under the shadow", {-0.6f, 0, -1}, {1, 1}, true, engine::ShadowLookup::Always},
      {"ball in the shadow", {-0.8f, 0.25f, -1.2f}, {}, true, engine::ShadowLookup::Always},
      {"tile beside the post", {6, 0, 0}, {1, 1}, true, engine::ShadowLookup::None},
      {"ground round it all", {0, -0.1f, -4}, {40, 40}, true, engine::ShadowLookup::Marked},
      {"ground far under it", {0, -6, -4}, {40, 40}, true, engine::ShadowLookup::None},
      {"tile that takes none", {-0.6f, 0.01f, -1}, {1, 1}, false, engine::ShadowLookup::None},
  };
  auto ballMesh = engine::makeMesh(engine::sphereMesh(0.25f));
  std::vector<std::pair<const Case*, engine::MeshRenderer*>> made;
  for (const Case& c : cases) {
    engine::Node* n = scene.createNode(c.name);
    n->setPosition(c.at);
    auto* r = n->addComponent<engine::MeshRenderer>(c.size.x > 0 ? engine::makeMesh(engine::planeMesh(c.size)) : ballMesh);
    r->castShadows = false;
    r->receiveShadows = c.receives;
    made.emplace_back(&c, r);
  }
  for (bool shadows : {true, false}) {
    ASSERT_TRUE(engine::buildDrawList(engine, list, shadows));
    for (const auto& [c, r] : made) {
      const engine::MeshRenderer* renderer = r;
      const glm::vec3 centre = glm::vec3(renderer->node().worldMatrix() * glm::vec4(renderer->mesh()->boundsCenter(), 1));
      auto item = std::find_if(list.opaque.begin(), list.opaque.end(), [&](const engine::DrawItem& i) {
        return i.mesh == renderer->mesh().get() && glm::distance(i.center, centre) < 1e-4f;
      });
      ASSERT_NE(item, list.opaque.end()) << c->name;
      EXPECT_EQ(item->shadow, shadows ? c->expected : engine::ShadowLookup::None) << c->name << (shadows ? "" : " without shadows");
    }
  }
  // The reach ends a little under the post's foot, straight down the light from its box.
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.shadowReach.size(), 1u);
  for (std::size_t i = 0; i < 8; ++i) {
    const glm::vec3 along = list.shadowReach[0].ends[i] - list.shadowReach[0].corners[i];
    EXPECT_NEAR(list.shadowReach[0].ends[i].y, -0.6f, 1e-3f);
    EXPECT_NEAR(glm::length(glm::cross(along, list.lightDirection)), 0, 1e-3f);
  }
}

TEST_F(DrawListTest, ARefilledListKeepsItsStorageAndDropsWhatWasDestroyed) {
  camera({0, 0, 0}, {0, 0, -1});
  std::vector<engine::MeshRenderer*> balls;
  for (int i = 0; i < 40; ++i) balls.push_back(ball({0, 0, -3.0f - static_cast<float>(i)}));
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 40u);
  const engine::DrawItem* storage = list.opaque.data();
  for (int i = 0; i < 40; i += 2) scene.destroy(&balls[static_cast<std::size_t>(i)]->node());
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_EQ(list.opaque.size(), 40u);  // destruction waits for the frame's end
  frames(1);
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_EQ(list.opaque.size(), 20u);
  EXPECT_EQ(list.opaque.data(), storage);
  for (const engine::DrawItem& item : list.opaque) EXPECT_EQ(static_cast<int>(-item.model[3].z) % 2, 0);  // the survivors
}

// Headless nothing builds a draw list: freed renderers must not leave their slots behind for good.
TEST_F(DrawListTest, RenderersMadeAndFreedWithNothingDrawingLeaveTheRegistryNoLarger) {
  auto& meshes = engine.system<engine::RenderRegistry>().meshes;
  ball({0, 0, -3});
  for (int round = 0; round < 50; ++round) {
    std::vector<engine::MeshRenderer*> made;
    for (int i = 0; i < 20; ++i) made.push_back(ball({0, 0, -4.0f - static_cast<float>(i)}));
    for (auto* b : made) scene.destroy(&b->node());
    frames(1);
  }
  EXPECT_LE(meshes.slots(), 2u);  // the one kept: holes never outnumber the live ones
  camera({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_EQ(list.opaque.size(), 1u);
}

TEST(DrawListEngines, EachEngineDrawsOnlyItsOwnScene) {
  engine::Engine a(1), b(2);
  auto mesh = engine::makeMesh(engine::sphereMesh(0.5f));
  for (engine::Engine* e : {&a, &b}) {
    engine::Node* cam = e->scene().createNode("Camera");
    cam->addComponent<engine::Camera>();
    e->scene().createNode("Ball")->addComponent<engine::MeshRenderer>(mesh)->node().setPosition({0, 0, -4});
  }
  b.scene().createNode("Ball")->addComponent<engine::MeshRenderer>(mesh)->node().setPosition({1, 0, -4});
  engine::DrawList la, lb;
  ASSERT_TRUE(engine::buildDrawList(a, la));
  ASSERT_TRUE(engine::buildDrawList(b, lb));
  EXPECT_EQ(la.opaque.size(), 1u);
  EXPECT_EQ(lb.opaque.size(), 2u);
  EXPECT_NE(&engine::Camera::main(a.scene())->engine(), &engine::Camera::main(b.scene())->engine());
}

}  // namespace

namespace {

bool inside(const std::vector<glm::vec2>& polygon, glm::vec2 p) {
  if (polygon.size() < 3) return false;
  float turn = 0;  // every edge turns the same way round a point inside
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const glm::vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (c * turn < 0) return false;
    if (c != 0) turn = c;
  }
  return true;
}

// The sky is drawn only over the screen that looks at most so far under the horizon: down the
// view's middle, every row inside looks higher than that, every row outside lower.
TEST(SkyPolygon, CoversTheRowsThatLookAboveTheLimitAndNoOthers) {
  struct Case {
    float pitch;         // degrees, down is negative
    float belowHorizon;  // degrees
    bool none, all;      // the sky shows nowhere, everywhere
  };
  const Case cases[] = {{0, 3, false, false},  {-25, 3, false, false}, {-25, 10, false, false},
                        {-60, 3, true, false}, {20, 3, false, false},  {-60, 90, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", " << c.belowHorizon << " below");
    const glm::vec3 eye(0, 10, 0);
    const glm::vec3 forward(0, std::sin(glm::radians(c.pitch)), -std::cos(glm::radians(c.pitch)));
    const glm::mat4 vp = glm::perspective(glm::radians(62.0f), 540.0f / 960.0f, 0.3f, 300.0f) *
                         glm::lookAt(eye, eye + forward, glm::vec3(0, 1, 0));
    const auto polygon = engine::skyPolygon(vp, eye, forward, c.belowHorizon);
    EXPECT_EQ(polygon.empty(), c.none);
    const glm::mat4 inv = glm::inverse(vp);
    int rowsIn = 0, rows = 0;
    for (float y = -0.99f; y <= 0.99f; y += 0.02f, ++rows) {
      glm::vec4 h = inv * glm::vec4(0, y, 1, 1);
      const glm::vec3 d = glm::normalize(glm::vec3(h) / h.w - eye);
      const float elevation = glm::degrees(std::asin(d.y));
      const bool in = inside(polygon, {0, y});
      rowsIn += in;
      if (std::abs(elevation + c.belowHorizon) > 0.2f && c.belowHorizon < 90) EXPECT_EQ(in, elevation > -c.belowHorizon) << y;
    }
    if (c.all) EXPECT_EQ(rowsIn, rows);
  }
}

}  // namespace
