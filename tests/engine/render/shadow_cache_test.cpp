#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/primitives.h"
#include "engine/render/shadow_cache.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using Mode = engine::ShadowPlan::Mode;
constexpr int SETTLE = engine::ShadowCache::SETTLE_FRAMES;

class ShadowCacheTest : public testing::Test {
protected:
  engine::MeshPtr box = engine::makeMesh(engine::boxMesh());
  engine::MeshPtr other = engine::makeMesh(engine::boxMesh());
  engine::ShadowCache cache;
  engine::ShadowPlan plan;
  engine::DrawList list;
  int frame = 0;

  ShadowCacheTest() {
    list.shadows = true;
    list.lightViewProjection = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -20.0f, 20.0f);
  }

  static engine::DrawItem caster(const engine::MeshPtr& mesh, glm::vec3 at, int boneOffset = -1) {
    engine::DrawItem d;
    d.mesh = mesh.get();
    d.model = glm::translate(glm::mat4(1), at);
    d.boneOffset = boneOffset;
    return d;
  }

  // Casters 0 and 1 hold still, 2 moves every frame, 3 is skinned.
  void scene() {
    list.shadowCasters = {caster(box, {0, 0, 0}), caster(box, {2, 0, 0}), caster(box, {0, 0, 0.1f * static_cast<float>(frame)}),
                          caster(box, {4, 0, 0}, 0)};
  }
  Mode step() {
    ++frame;
    scene();
    cache.plan(list, plan);
    return plan.mode;
  }
  Mode settle() {
    for (int i = 0; i < 3 * SETTLE; ++i)
      if (step() == Mode::Cached) return Mode::Cached;
    return plan.mode;
  }
  static std::vector<float> xs(const std::vector<engine::DrawItem>& items) {
    std::vector<float> out;
    for (const auto& d : items) out.push_back(d.model[3].x + d.model[3].z * 100);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Whatever the mode, the map ends up holding every caster of this frame.
  void expectEveryCasterDrawn() {
    std::vector<engine::DrawItem> all = plan.dynamic;
    if (plan.mode == Mode::Rebuild) all.insert(all.end(), plan.layer.begin(), plan.layer.end());
    if (plan.mode != Mode::Cached) {
      EXPECT_EQ(xs(all), xs(list.shadowCasters));
    }
  }
};

TEST_F(ShadowCacheTest, StillCastersGoIntoTheLayerOnceAndThenOnlyMovingAndSkinnedOnesAreDrawn) {
  int direct = 0;
  while (step() == Mode::Direct) {
    ++direct;
    expectEveryCasterDrawn();
  }
  EXPECT_EQ(direct, SETTLE - 1);
  ASSERT_EQ(plan.mode, Mode::Rebuild);
  EXPECT_EQ(xs(plan.layer), (std::vector<float>{0, 2}));
  EXPECT_EQ(plan.dynamic.size(), 2u);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(step(), Mode::Cached);
    EXPECT_TRUE(plan.layer.empty());
    ASSERT_EQ(plan.dynamic.size(), 2u);
    EXPECT_EQ(plan.dynamic[1].boneOffset, 0);
  }
}

struct Change {
  const char* what;
  std::function<void(engine::DrawList&, const engine::Mesh* other)> apply;  // after scene(), before the plan
};

class ShadowCacheDrops : public ShadowCacheTest, public testing::WithParamInterface<Change> {};

TEST_P(ShadowCacheDrops, TheLayerWhenWhatItHoldsChanges) {
  ASSERT_EQ(settle(), Mode::Cached);
  ++frame;
  scene();
  GetParam().apply(list, other.get());
  cache.plan(list, plan);
  EXPECT_NE(plan.mode, Mode::Cached) << GetParam().what;
  expectEveryCasterDrawn();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowCacheDrops,
    testing::Values(
        Change{"a cached caster moves", [](engine::DrawList& l, const engine::Mesh*) { l.shadowCasters[1].model[3].y += 0.01f; }},
        Change{"a cached caster goes", [](engine::DrawList& l, const engine::Mesh*) { l.shadowCasters.erase(l.shadowCasters.begin()); }},
        Change{"a cached caster's mesh is swapped", [](engine::DrawList& l, const engine::Mesh* o) { l.shadowCasters[0].mesh = o; }},
        Change{"the light box moves", [](engine::DrawList& l, const engine::Mesh*) { l.lightViewProjection[3].x += 0.01f; }}));

TEST_F(ShadowCacheTest, ANewCasterIsDrawnAtOnceAndJoinsTheLayerWhenItHasHeldStill) {
  ASSERT_EQ(settle(), Mode::Cached);
  engine::DrawItem added = caster(box, {7, 0, 0});
  int frames = 0;
  for (;; ++frames) {
    ++frame;
    scene();
    list.shadowCasters.push_back(added);
    cache.plan(list, plan);
    if (plan.mode != Mode::Cached) break;
    ASSERT_EQ(plan.dynamic.size(), 3u);
    EXPECT_EQ(plan.dynamic.back().model, added.model);
  }
  EXPECT_EQ(frames, SETTLE - 1);
  ASSERT_EQ(plan.mode, Mode::Rebuild);
  EXPECT_EQ(xs(plan.layer), (std::vector<float>{0, 2, 7}));
}

TEST_F(ShadowCacheTest, WithoutShadowsOrWithAnEverMovingLightNothingIsCached) {
  ASSERT_EQ(settle(), Mode::Cached);
  list.shadows = false;
  cache.plan(list, plan);
  EXPECT_EQ(plan.mode, Mode::Direct);
  list.shadows = true;
  for (int i = 0; i < 3 * SETTLE; ++i) {
    ++frame;
    scene();
    list.lightViewProjection[3].x += 0.01f;
    cache.plan(list, plan);
    ASSERT_EQ(plan.mode, Mode::Direct);
    expectEveryCasterDrawn();
  }
}

}  // namespace
