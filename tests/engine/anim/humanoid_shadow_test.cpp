// A figure casts its shadow with a coarser cut of its mesh, skinned by the same palette.
#include "engine/anim/humanoid.h"
#include "tests/engine/render/render_fixture.h"

namespace {

class HumanoidShadow : public render_test::RenderTest {
protected:
  engine::DrawList list;
};

TEST_F(HumanoidShadow, AFigureCastsWithItsShadowMeshAndIsSeenWithItsOwn) {
  camera({0, 1, 6}, {0, 1, 0});
  scene.createNode("Sun")->addComponent<engine::DirectionalLight>()->node().setLocalEulerDegrees({-50, 0, 0});
  engine::Humanoid figure = engine::buildHumanoid(scene, nullptr, "Figure", engine::HumanoidShape{});
  const engine::Mesh* full = figure.skin->mesh().get();
  const engine::Mesh* coarse = figure.skin->shadowMesh().get();
  ASSERT_NE(coarse, nullptr);
  // The same bones and bind poses, well under half the triangles.
  EXPECT_EQ(coarse->data().bindPoses, full->data().bindPoses);
  EXPECT_LT(coarse->data().indices.size() * 2, full->data().indices.size());
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.shadowCasters.size(), 1u);
  EXPECT_EQ(list.opaque[0].mesh, full);
  EXPECT_EQ(list.shadowCasters[0].mesh, coarse);
  EXPECT_EQ(list.shadowCasters[0].boneOffset, list.opaque[0].boneOffset);  // one palette for both
  // Without a shadow mesh the figure casts with its own.
  figure.skin->setShadowMesh(nullptr);
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.shadowCasters.size(), 1u);
  EXPECT_EQ(list.shadowCasters[0].mesh, full);
}

}  // namespace
