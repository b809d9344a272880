#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace engine;

struct CanvasGroups : ui_test::UiFixture {};

struct GroupSettings {
  float alpha;
  bool interactable, blocks;
};

struct NestedCase {
  const char* name;
  GroupSettings outer, inner;
  GroupState expected;
};

class NestedGroups : public ui_test::UiFixture, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedGroups, MultiplyAlphaAndAndTheirFlags) {
  const NestedCase& c = GetParam();
  Node& outer = createUiNode(canvas->node(), "Outer")->node();
  Node& middle = createUiNode(outer, "Middle")->node();  // no group of its own
  Node& inner = createUiNode(middle, "Inner")->node();
  Node& leaf = createUiNode(inner, "Leaf")->node();
  auto* a = outer.addComponent<CanvasGroup>();
  a->alpha = c.outer.alpha, a->interactable = c.outer.interactable, a->blocksRaycasts = c.outer.blocks;
  auto* b = inner.addComponent<CanvasGroup>();
  b->alpha = c.inner.alpha, b->interactable = c.inner.interactable, b->blocksRaycasts = c.inner.blocks;
  const GroupState s = effectiveGroupState(leaf);
  EXPECT_FLOAT_EQ(s.alpha, c.expected.alpha);
  EXPECT_EQ(s.interactable, c.expected.interactable);
  EXPECT_EQ(s.blocksRaycasts, c.expected.blocksRaycasts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NestedGroups,
    ::testing::Values(NestedCase{"AllOn", {1, true, true}, {1, true, true}, {1, true, true}},
                      NestedCase{"AlphasMultiply", {0.5f, true, true}, {0.4f, true, true}, {0.2f, true, true}},
                      NestedCase{"OuterNotInteractable", {1, false, true}, {1, true, true}, {1, false, true}},
                      NestedCase{"InnerLetsThrough", {1, true, true}, {0.8f, true, false}, {0.8f, true, false}},
                      NestedCase{"OuterHiddenInnerOn", {0, false, false}, {1, true, true}, {0, false, false}}),
    ui_test::CaseName());

TEST_F(CanvasGroups, ADisabledGroupCountsForNothing) {
  Node& n = createUiNode(canvas->node(), "N")->node();
  auto* g = n.addComponent<CanvasGroup>();
  g->set(0.0f, false);
  g->setEnabled(false);
  const GroupState s = effectiveGroupState(n);
  EXPECT_EQ(s.alpha, 1.0f);
  EXPECT_TRUE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
}

}  // namespace
