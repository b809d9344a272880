#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/core/recorder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using core_test::CoreTest;
using engine::Node;

// An absolute tolerance, good for the small coordinates used here; it does not grow with the size
// of the values.
constexpr float kEps = 1e-4f;

void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
  EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// For unit quaternions the dot product is the cosine of half the angle between them, so 1 means no
// difference. With kEps = 0.0001 the two may be about 1.6 degrees apart.
void expectSameRotation(const glm::quat& a, const glm::quat& b, const char* what) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kEps) << what;  // q and -q are the same turn
}

// The defaults leave a node unmoved, unturned and unscaled, so a case can write {} or drop the
// trailing parts.
struct Placement {
  glm::vec3 position{0.0f};
  glm::vec3 eulerDegrees{0.0f};
  glm::vec3 scale{1.0f};
};

void place(Node& n, const Placement& p) {
  n.setLocalPosition(p.position);
  n.setLocalEulerDegrees(p.eulerDegrees);
  n.setLocalScale(p.scale);
}

// The child gets a position only, so every turn and scale in a case comes from the two nodes above
// it.
struct WorldCase {
  const char* name;
  Placement grandparent, parent;
  glm::vec3 childLocal;
  glm::vec3 expectedWorld;  // worked out by hand
};

class WorldPlacement : public CoreTest, public testing::WithParamInterface<WorldCase> {};

TEST_P(WorldPlacement, WorldValuesComposeParentsAndConvertBack) {
  const WorldCase& c = GetParam();
  Node* gp = scene.createNode("gp");
  Node* p = scene.createNode("p", gp);
  Node* child = scene.createNode("child", p);
  place(*gp, c.grandparent);
  place(*p, c.parent);
  child->setLocalPosition(c.childLocal);

  // Three routes to the same point: the child's own origin is where the child stands in the world.
  expectNear(child->position(), c.expectedWorld, "position");
  expectNear(child->transformPoint(glm::vec3(0)), c.expectedWorld, "transformPoint");
  expectNear(glm::vec3(child->worldMatrix() * glm::vec4(0, 0, 0, 1)), c.expectedWorld, "worldMatrix");
  // The plain product holds because the child's own scale is 1 and no case puts a turned node
  // below a scaled one.
  expectNear(child->lossyScale(), c.grandparent.scale * c.parent.scale, "lossyScale");

  // Setting a world position and reading it back goes through the inverse of every parent.
  const glm::vec3 target = c.expectedWorld + glm::vec3(0.5f, -2.0f, 3.0f);
  child->setPosition(target);
  expectNear(child->position(), target, "setPosition");
  // A child's local position is measured in its parent's space, so the parent's inverse has to
  // give the same numbers that setPosition() stored.
  expectNear(p->inverseTransformPoint(target), child->localPosition(), "inverseTransformPoint");

  // angleAxis() needs an axis of length 1, and (1, 1, 0) is longer than that.
  const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 1, 0)));
  child->setRotation(turn);
  expectSameRotation(child->rotation(), turn, "setRotation");
  // The outermost turn stands on the left. gp is at the top level, so its world rotation is its
  // local one; the order matters because turns about different axes do not commute.
  expectSameRotation(child->rotation(), gp->rotation() * p->localRotation() * child->localRotation(), "rotation");
}

// Each node applies its scale first, then its turn, then its offset. In TranslatedTurnedScaled,
// (1,0,0) becomes (2,0,0), a quarter turn about Y makes it (0,0,-2), and adding (1,2,3) gives
// (1,2,1). In UnderATurnedGrandparent, (0,0,1) moves to (1,0,1) in p, the half turn gives
// (-1,0,-1) and the offset of 10 gives (9,0,-1). In UnevenScaleUnderTurn, (0,1,0) is stretched to
// (0,3,0) and then turned about Z to (-3,0,0).
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldPlacement,
    testing::Values(
        WorldCase{"Translated", {}, {{1, 2, 3}}, {1, 0, 0}, {2, 2, 3}},
        WorldCase{"TurnedAboutY", {}, {{0, 0, 0}, {0, 90, 0}}, {1, 0, 0}, {0, 0, -1}},
        WorldCase{"Scaled", {}, {{0, 1, 0}, {0, 0, 0}, {2, 2, 2}}, {1, 1, 1}, {2, 3, 2}},
        WorldCase{"TranslatedTurnedScaled", {}, {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {1, 0, 0}, {1, 2, 1}},
        WorldCase{"UnderATurnedGrandparent", {{10, 0, 0}, {0, 180, 0}}, {{1, 0, 0}}, {0, 0, 1}, {9, 0, -1}},
        WorldCase{"UnevenScaleUnderTurn", {{0, 0, 0}, {0, 0, 90}}, {{0, 0, 0}, {0, 0, 0}, {1, 3, 1}}, {0, 1, 0},
                  {-3, 0, 0}}),
    [](const testing::TestParamInfo<WorldCase>& i) { return std::string(i.param.name); });

TEST_F(CoreTest, AxesAreRightUpAndForwardMinusZ) {
  Node* n = scene.createNode("n");
  expectNear(n->forward(), {0, 0, -1}, "forward");
  expectNear(n->right(), {1, 0, 0}, "right");
  expectNear(n->up(), {0, 1, 0}, "up");
  n->setLocalEulerDegrees({0, 90, 0});  // a left turn seen from above
  expectNear(n->forward(), {-1, 0, 0}, "turned forward");

  n->setPosition({1, 1, 1});
  // lookAt() takes a point in the world, not a direction: from (1,1,1) the target lies 5 along +Z,
  // opposite to the unturned forward.
  n->lookAt({1, 1, 6});
  expectNear(n->forward(), {0, 0, 1}, "lookAt behind");
  n->lookAt({4, 1, 1});
  expectNear(n->forward(), {1, 0, 0}, "lookAt right");
  expectNear(n->up(), {0, 1, 0}, "lookAt keeps up");
}

class Reparent : public CoreTest, public testing::WithParamInterface<bool> {};

TEST_P(Reparent, KeepsEitherTheWorldOrTheLocalPlacement) {
  const bool keepWorld = GetParam();
  Node* from = scene.createNode("from");
  place(*from, {{1, 0, 0}, {0, 45, 0}, {1, 1, 1}});
  Node* to = scene.createNode("to");
  // The scale is even on purpose. Under an uneven one, a turned child would need a skew to keep
  // its world shape, which position, rotation and scale cannot express.
  place(*to, {{0, 5, -2}, {0, -90, 30}, {2, 2, 2}});
  Node* n = scene.createNode("n", from);
  place(*n, {{0, 1, 2}, {10, 20, 0}, {1, 1, 1}});

  // Everything to compare with must be read before the move, as setParent() rewrites either the
  // local or the world values.
  const glm::vec3 worldPos = n->position(), localPos = n->localPosition(), worldScale = n->lossyScale();
  const glm::quat worldRot = n->rotation(), localRot = n->localRotation();
  const auto version = n->transformVersion();

  n->setParent(to, keepWorld);
  EXPECT_EQ(n->parent(), to);
  EXPECT_EQ(to->findChild("n"), n);
  EXPECT_EQ(from->childCount(), 0u);
  // The version grows in both modes, even when the world placement stays the same.
  EXPECT_GT(n->transformVersion(), version);
  if (keepWorld) {
    expectNear(n->position(), worldPos, "world position");
    expectSameRotation(n->rotation(), worldRot, "world rotation");
    expectNear(n->lossyScale(), worldScale, "world scale");
    // The world scale was 1 and the new parent's is 2, so the local scale must become 1 / 2.
    expectNear(n->localScale(), glm::vec3(0.5f), "local scale");
  } else {
    expectNear(n->localPosition(), localPos, "local position");
    expectSameRotation(n->localRotation(), localRot, "local rotation");
    expectNear(n->position(), to->transformPoint(localPos), "moved with the new parent");
  }

  // No cycles: a node cannot go under its own descendant.
  to->setParent(n);
  // n already sits under to, so the call above is turned down and to stays at the top level, where
  // the parent is the scene's root.
  EXPECT_EQ(to->parent(), &scene.root());
  // No parent means the top level.
  n->setParent(nullptr, keepWorld);
  EXPECT_EQ(n->parent(), &scene.root());
}

INSTANTIATE_TEST_SUITE_P(Modes, Reparent, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "KeepWorld" : "KeepLocal"; });

TEST_F(CoreTest, ChildrenTakeTheirParentsLayerAndLayersCanBeSetForAWholeTree) {
  Node* body = scene.createNode("body");
  // Set before arm and hand exist: a child takes the layer when it is created, and a later
  // setLayer() does not reach it.
  body->setLayer(9);
  Node* arm = scene.createNode("arm", body);
  Node* hand = scene.createNode("hand", arm);
  EXPECT_EQ(arm->layer(), 9);
  EXPECT_EQ(hand->layer(), 9);
  EXPECT_EQ(scene.createNode("top")->layer(), 0);

  body->setLayerRecursively(14);
  EXPECT_EQ(body->layer(), 14);
  EXPECT_EQ(hand->layer(), 14);
  arm->setLayer(8);
  EXPECT_EQ(hand->layer(), 14) << "setLayer is for one node only";
}

TEST_F(CoreTest, ANodeIsActiveInTheHierarchyOnlyWhenEveryAncestorIs) {
  Node* a = scene.createNode("a");
  Node* b = scene.createNode("b", a);
  Node* c = scene.createNode("c", b);
  b->setActive(false);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  // The node's own flag is kept apart from the combined state, so switching b off leaves c's flag
  // untouched.
  EXPECT_TRUE(c->activeSelf());
  c->setActive(false);
  b->setActive(true);
  // b is on again, but c was switched off itself in the meantime, and that choice outlasts the
  // change above it.
  EXPECT_FALSE(c->activeInHierarchy());
  c->setActive(true);
  EXPECT_TRUE(c->activeInHierarchy());

  // Moving under an inactive parent makes the node inactive in the hierarchy, and back.
  Node* off = scene.createNode("off");
  off->setActive(false);
  c->setParent(off);
  EXPECT_FALSE(c->activeInHierarchy());
  c->setParent(a);
  EXPECT_TRUE(c->activeInHierarchy());
}

// The cached world placement follows every change above a node, and the world version says so.
TEST_F(CoreTest, AWorldVersionChangesWithTheNodeAndEveryAncestorButNotWithSiblingsOrChildren) {
  Node* a = scene.createNode("a");
  Node* b = scene.createNode("b", a);
  Node* c = scene.createNode("c", b);
  Node* sibling = scene.createNode("sibling", a);
  c->setLocalPosition({0, 0, 1});
  expectNear(c->position(), {0, 0, 1}, "start");
  struct Seen {
    std::uint64_t b, c, sibling;
  };
  // Reads all three at one moment. The versions are compared only for being equal or different,
  // never for which is larger.
  auto seen = [&] { return Seen{b->worldVersion(), c->worldVersion(), sibling->worldVersion()}; };

  Seen before = seen();
  c->setLocalPosition({0, 0, 2});  // a child moving tells its parent nothing
  Seen after = seen();
  EXPECT_EQ(after.b, before.b);
  EXPECT_NE(after.c, before.c);
  EXPECT_EQ(after.sibling, before.sibling);

  before = after;
  a->setLocalEulerDegrees({0, 90, 0});  // the grandparent turning carries the whole tree
  b->setLocalPosition({1, 0, 0});       // and a second change before anyone reads
  after = seen();
  EXPECT_NE(after.b, before.b);
  EXPECT_NE(after.c, before.c);
  EXPECT_NE(after.sibling, before.sibling);
  // c sits at (0,0,2) in b, and b at (1,0,0) in a, which makes (1,0,2) in a. The quarter turn
  // about Y takes that to (2,0,-1).
  expectNear(c->position(), glm::vec3(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 2)),
             "after both changes");
  EXPECT_EQ(seen().c, after.c) << "reading again changes nothing";

  before = after;
  c->setParent(sibling, true);  // re-parenting keeps the world placement but is a change
  EXPECT_NE(c->worldVersion(), before.c);
  expectNear(c->position(), glm::vec3(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 2)),
             "kept across the re-parent");
}

struct Tag : engine::Component {
  explicit Tag(int v) : value(v) {}
  int value;
};
// Its fixed value of 99 tells it apart from the plain tags, while a search for Tag must find it as
// well.
struct SpecialTag : Tag {
  SpecialTag() : Tag(99) {}
};

TEST_F(CoreTest, ComponentsAreFoundOnTheNodeItsAncestorsNearestFirstAndItsDescendants) {
  Node* gp = scene.createNode("gp");
  Node* p = scene.createNode("p", gp);
  Node* n = scene.createNode("n", p);
  Node* kid = scene.createNode("kid", n);
  Node* grandkid = scene.createNode("grandkid", kid);
  Node* offKid = scene.createNode("offKid", n);
  gp->addComponent<Tag>(1);
  p->addComponent<Tag>(2);
  grandkid->addComponent<Tag>(5);
  offKid->addComponent<SpecialTag>();
  offKid->setActive(false);

  // getComponent() looks at the node alone; the tags above and below n do not count.
  EXPECT_EQ(n->getComponent<Tag>(), nullptr);
  EXPECT_EQ(n->getComponentInParent<Tag>()->value, 2);
  EXPECT_EQ(kid->getComponentInParent<Tag>()->value, 2);
  EXPECT_EQ(gp->getComponentInParent<Tag>()->value, 1) << "the node itself comes first";
  EXPECT_EQ(n->getComponentInChildren<Tag>()->value, 5) << "depth first: kid's subtree before offKid";
  // offKid is switched off and still found, so this search includes inactive nodes when not told
  // otherwise.
  EXPECT_EQ(n->getComponentInChildren<SpecialTag>()->value, 99) << "derived types match";

  auto values = [](const std::vector<Tag*>& tags) {
    std::vector<int> v;
    for (auto* t : tags) v.push_back(t->value);
    return v;
  };
  // Parents come before their children: gp, p, then grandkid by way of kid, then offKid. Passing
  // false, as below, leaves out what sits on inactive nodes.
  EXPECT_EQ(values(gp->getComponentsInChildren<Tag>()), (std::vector<int>{1, 2, 5, 99}));
  EXPECT_EQ(values(gp->getComponentsInChildren<Tag>(false)), (std::vector<int>{1, 2, 5}));

  // A component on its way out is no longer found.
  p->addComponent<Tag>(3);
  // p holds the tags 2 and 3, and getComponent() gives the first, so 2 is marked. Searches skip it
  // at once, without a frame in between.
  scene.destroy(p->getComponent<Tag>());
  EXPECT_EQ(p->getComponent<Tag>()->value, 3);
  EXPECT_EQ(values(p->getComponents<Tag>()), (std::vector<int>{3}));
}

TEST_F(CoreTest, DescendantsAreFoundByNameDepthFirst) {
  Node* a = scene.createNode("a");
  Node* b = scene.createNode("b", a);
  // The inner createNode() runs first, so this x lies three levels below a, and b's branch exists
  // before the shallow x is added.
  Node* deep = scene.createNode("x", scene.createNode("c", b));
  Node* shallow = scene.createNode("x", a);
  // The walk finishes b's branch before it reaches a's next child, so the deeper x wins;
  // findChild() looks at direct children only.
  EXPECT_EQ(a->findDescendant("x"), deep);
  EXPECT_EQ(a->findChild("x"), shallow);
  EXPECT_EQ(a->findDescendant("a"), nullptr) << "the node itself is excluded";
  EXPECT_TRUE(deep->isDescendantOf(a));
  EXPECT_FALSE(a->isDescendantOf(deep));
  EXPECT_FALSE(a->isDescendantOf(a));
  EXPECT_EQ(scene.find("x"), deep);
  // Indexes start at 0 in order of creation: b is 0 and this x is 1.
  EXPECT_EQ(shallow->siblingIndex(), 1u);
}

TEST_F(CoreTest, APathNamesANodeInsideAnotherWhereANameOccursTwice) {
  Node* game = scene.createNode("GameWindow");
  Node* inGame = scene.createNode("RestartButton", game);
  Node* losing = scene.createNode("LosingWindow");
  Node* inLosing = scene.createNode("RestartButton", scene.createNode("Panel", losing));
  // A path of one part acts like a search by name: GameWindow was created first, so its button is
  // met first.
  EXPECT_EQ(scene.findPath("RestartButton"), inGame);
  // Panel is left out here: a part may lie at any depth below the one before it, and naming each
  // level works too.
  EXPECT_EQ(scene.findPath("LosingWindow/RestartButton"), inLosing);
  EXPECT_EQ(scene.findPath("LosingWindow/Panel/RestartButton"), inLosing);
  EXPECT_EQ(scene.findPath("LosingWindow/Nothing"), nullptr);
  // A button with that name exists, but an unknown first part gives null instead of falling back
  // to the name alone.
  EXPECT_EQ(scene.findPath("Nothing/RestartButton"), nullptr);
}

}  // namespace
