#include <array>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_batches.h"
#include "engine/render/primitives.h"

namespace {

engine::MeshPtr boxA = engine::makeMesh(engine::boxMesh());
engine::MeshPtr boxB = engine::makeMesh(engine::boxMesh(glm::vec3(2)));

engine::DrawItem item(const engine::MeshPtr& mesh, float x, int boneOffset = -1) {
  engine::DrawItem d;
  d.mesh = mesh.get();
  d.model = glm::translate(glm::mat4(1), {x, 0, 0});
  d.color = {x, 0.5f, 0.25f, 1};
  d.smoothness = 0.1f * x;
  d.emission = 0.2f;
  d.boneOffset = boneOffset;
  d.boneCount = boneOffset >= 0 ? 2 : 0;
  return d;
}

struct Shape {
  const engine::Mesh* mesh;
  std::vector<float> xs;  // the members' x, in instance order (a skinned one's from its item: bones place it)
};

std::vector<Shape> shapeOf(const engine::DrawBatches& b) {
  std::vector<Shape> out;
  for (const engine::DrawBatch& batch : b.batches) {
    Shape s{batch.item->mesh, {}};
    if (batch.item->boneOffset >= 0) s.xs.push_back(batch.item->model[3].x);
    else
      for (int i = 0; i < batch.count; ++i) s.xs.push_back(b.instances[static_cast<std::size_t>(batch.first + i)].model[3].x);
    out.push_back(s);
  }
  return out;
}

void expectShape(const engine::DrawBatches& b, const std::vector<Shape>& want) {
  std::vector<Shape> got = shapeOf(b);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].mesh, want[i].mesh) << "batch " << i;
    EXPECT_EQ(got[i].xs, want[i].xs) << "batch " << i;
  }
}

TEST(DrawBatches, GroupedItemsShareOneDrawPerMeshInTheOrderOfTheirFirstItemAndSkinnedOnesStayAlone) {
  std::vector<engine::DrawItem> items = {item(boxA, 1), item(boxB, 2), item(boxA, 3), item(boxA, 4, 0), item(boxB, 5),
                                         item(boxA, 6, 2)};
  engine::DrawBatches b;
  engine::packBatches(items, engine::BatchOrder::Grouped, b);
  expectShape(b, {{boxA.get(), {1, 3}}, {boxB.get(), {2, 5}}, {boxA.get(), {4}}, {boxA.get(), {6}}});
  // A skinned batch carries its own item, for the bones, and its colour in its instance.
  EXPECT_EQ(b.batches[2].item->boneOffset, 0);
  EXPECT_EQ(b.batches[3].item->boneOffset, 2);
  EXPECT_EQ(b.instances[static_cast<std::size_t>(b.batches[3].first)].color, items[5].color);
  // Packing again replaces what was there.
  std::vector<engine::DrawItem> one = {items[1]};
  engine::packBatches(one, engine::BatchOrder::Grouped, b);
  expectShape(b, {{boxB.get(), {2}}});
}

TEST(DrawBatches, KeptOrderOnlyJoinsNeighbours) {
  std::vector<engine::DrawItem> items = {item(boxA, 1), item(boxA, 2), item(boxB, 3), item(boxA, 4), item(boxA, 5, 0),
                                         item(boxA, 6, 0)};
  engine::DrawBatches b;
  engine::packBatches(items, engine::BatchOrder::Kept, b);
  expectShape(b, {{boxA.get(), {1, 2}}, {boxB.get(), {3}}, {boxA.get(), {4}}, {boxA.get(), {5}}, {boxA.get(), {6}}});
}

TEST(DrawBatches, AnInstanceCarriesItsMaterialAndANormalMatrixThatKeepsNormalsUpright) {
  engine::DrawItem d = item(boxA, 2);
  d.model = glm::scale(glm::rotate(glm::mat4(1), 0.7f, {0, 0, 1}), {4, 1, 1});
  std::vector<engine::DrawItem> items = {d};
  engine::DrawBatches b;
  engine::packBatches(items, engine::BatchOrder::Grouped, b);
  ASSERT_EQ(b.instances.size(), 1u);
  const engine::DrawInstance& in = b.instances[0];
  EXPECT_EQ(in.model, d.model);
  EXPECT_EQ(in.color, d.color);
  EXPECT_FLOAT_EQ(in.material.x, d.smoothness);
  EXPECT_FLOAT_EQ(in.material.y, d.emission);
  // Squashed along x, a slanted face's normal must stay perpendicular to the face.
  glm::vec3 along = glm::mat3(d.model) * glm::normalize(glm::vec3(1, -1, 0));
  glm::vec3 normal = in.normalMatrix * glm::normalize(glm::vec3(1, 1, 0));
  EXPECT_NEAR(glm::dot(along, normal), 0, 1e-5f);
}

struct Piece {
  int first, count;
  bool handOver;
  bool operator==(const Piece&) const = default;
};

std::vector<Piece> cutAll(engine::HandOff& handOff, const std::vector<std::array<int, 3>>& batches) {
  std::vector<Piece> out;
  for (auto [perInstance, first, count] : batches)
    handOff.cut(perInstance, first, count, [&](int f, int n, bool h) { out.push_back({f, n, h}); });
  return out;
}

TEST(HandOff, BatchesAreCutWhereTheQueuedTrianglesReachTheBudgetAndNeverInsideAnInstance) {
  // Batches of {triangles per instance, first instance, instances}.
  const std::vector<std::array<int, 3>> batches = {{600, 0, 30}, {800, 30, 30}, {50000, 60, 1}, {100, 61, 3}};
  struct Case {
    long budget;
    std::vector<Piece> want;
  } cases[] = {
      {0, {{0, 30, false}, {30, 30, false}, {60, 1, false}, {61, 3, false}}},  // off: whole batches, never handed over
      {10000, {{0, 17, true}, {17, 13, false}, {30, 3, true}, {33, 13, true}, {46, 13, true}, {59, 1, false},
               {60, 1, true}, {61, 3, false}}},
      {50000, {{0, 30, false}, {30, 30, false}, {60, 1, true}, {61, 3, false}}},
  };
  for (const Case& c : cases) {
    engine::HandOff handOff(c.budget);
    EXPECT_EQ(cutAll(handOff, batches), c.want) << "budget " << c.budget;
  }
}

TEST(HandOff, AHandOverFromOutsideStartsTheCountAgain) {
  engine::HandOff handOff(1000);
  EXPECT_EQ(cutAll(handOff, {{300, 0, 2}}), (std::vector<Piece>{{0, 2, false}}));
  handOff.handedOver();
  EXPECT_EQ(cutAll(handOff, {{300, 2, 4}}), (std::vector<Piece>{{2, 4, true}}));
}

}  // namespace
