// A figure's coarse cut: its shadow, and its look while small on screen, skinned by the same palette.
#include "engine/anim/humanoid.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

class HumanoidCoarse : public render_test::RenderTest {
protected:
  engine::DrawList list;
  engine::Humanoid figure;
  const engine::Mesh* full = nullptr;
  const engine::Mesh* coarse = nullptr;

  void SetUp() override {
    camera({0, 1, 6}, {0, 1, 0});
    scene.createNode("Sun")->addComponent<engine::DirectionalLight>()->node().setLocalEulerDegrees({-50, 0, 0});
    figure = engine::buildHumanoid(scene, nullptr, "Figure", engine::HumanoidShape{});
    full = figure.skin->mesh().get();
    coarse = figure.skin->coarseMesh().get();
    ASSERT_NE(coarse, nullptr);
  }
};

TEST_F(HumanoidCoarse, TheCutKeepsTheBonesWithWellUnderHalfTheTriangles) {
  EXPECT_EQ(coarse->data().bindPoses, full->data().bindPoses);
  EXPECT_EQ(coarse->data().boneIndices.size(), coarse->data().positions.size());
  EXPECT_LT(coarse->data().indices.size() * 2, full->data().indices.size());
}

// Where the figure stands (camera at z 6), what it is drawn with on screen and in the shadow map.
struct CoarseCase {
  float z;
  bool coarseOnScreen;
  bool casts;  // inside the shadow box
};
void PrintTo(const CoarseCase& c, std::ostream* os) { *os << "at z " << c.z; }

class HumanoidCoarseAt : public HumanoidCoarse, public testing::WithParamInterface<CoarseCase> {};

TEST_P(HumanoidCoarseAt, CastsWithTheCutAndShowsItOnlyWhenSmall) {
  figure.root->setPosition({0, 0, GetParam().z});
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  ASSERT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.shadowCasters.size(), GetParam().casts ? 1u : 0u);
  EXPECT_EQ(list.opaque[0].mesh, GetParam().coarseOnScreen ? coarse : full);
  if (GetParam().casts) {
    EXPECT_EQ(list.shadowCasters[0].mesh, coarse);
    EXPECT_EQ(list.shadowCasters[0].boneOffset, list.opaque[0].boneOffset);  // one palette for both
  }
  // Without a cut the figure is its own mesh everywhere.
  figure.skin->setCoarseMesh(nullptr);
  ASSERT_TRUE(engine::buildDrawList(engine, list));
  EXPECT_EQ(list.opaque[0].mesh, full);
  if (GetParam().casts) EXPECT_EQ(list.shadowCasters[0].mesh, full);
}

INSTANTIATE_TEST_SUITE_P(Distances, HumanoidCoarseAt,
                         testing::Values(CoarseCase{0, false, true},     // 6 m away: hundreds of pixels tall
                                         CoarseCase{-20, false, true},   // 26 m: about 55 px tall, still over it
                                         CoarseCase{-60, true, false}));  // 66 m: a few dozen pixels

}  // namespace
