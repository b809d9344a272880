#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace {

using core_test::CoreTest;
using core_test::Recorder;
using engine::Ref;
using Lines = std::vector<std::string>;

class LoadWatcher : public engine::System {
public:
  explicit LoadWatcher(engine::Engine&) {}
  core_test::Log* log = nullptr;
  void sceneWillLoad() override { log->add("system.sceneWillLoad"); }
};

class Scenes : public CoreTest {
protected:
  void SetUp() override {
    engine.registerScene(0, [this](engine::Scene& s) {
      s.createNode("boot")->addComponent<Recorder>(log, "boot");
      Recorder* keeper = s.createNode("keeper")->addComponent<Recorder>(log, "keeper");
      s.createNode("keeperChild", &keeper->node());
      s.createNode("bootChild", s.find("boot"));
    });
    engine.registerScene(1, [this](engine::Scene& s) { s.createNode("game")->addComponent<Recorder>(log, "game"); });
    engine.system<LoadWatcher>().log = &log;
  }
};

TEST_F(Scenes, ALoadAtTheEndOfTheFrameReplacesAllButTheNodesKeptAcrossLoads) {
  std::vector<int> loaded;
  engine::Subscription sub = engine.onSceneLoaded.listen([&](int i) { loaded.push_back(i); });
  engine.loadSceneNow(0);
  EXPECT_EQ(scene.buildIndex(), 0);
  Recorder* keeper = scene.find("keeper")->getComponent<Recorder>();
  Recorder* boot = scene.find("boot")->getComponent<Recorder>();
  // Asking for a child keeps its whole top-level tree.
  scene.keepAcrossLoads(scene.find("keeperChild"));
  Ref<Recorder> keeperRef(keeper), bootRef(boot);
  engine.frame(1.0 / 60);
  log.take();

  boot->whenUpdate = [this] { engine.loadScene(1); };
  engine.frame(1.0 / 60);
  EXPECT_EQ(log.take(), (Lines{"boot.fixedStep", "keeper.fixedStep", "boot.update", "keeper.update", "boot.afterUpdate", "keeper.afterUpdate",
                               "system.sceneWillLoad", "boot.onDisable", "boot.onDestroy"}))
      << "the frame finishes, then the old scene leaves";
  EXPECT_EQ(scene.buildIndex(), 1);
  EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
  EXPECT_FALSE(bootRef.present());
  EXPECT_EQ(scene.find("bootChild"), nullptr);
  ASSERT_TRUE(keeperRef.present());
  EXPECT_EQ(scene.find("keeperChild")->parent(), &keeper->node());
  EXPECT_TRUE(keeper->node().isDescendantOf(&scene.persistentRoot()));

  engine.frame(1.0 / 60);
  EXPECT_EQ(log.take(), (Lines{"game.onEnable", "game.start", "keeper.fixedStep", "game.fixedStep", "keeper.update",
                               "game.update", "keeper.afterUpdate", "game.afterUpdate"}))
      << "the kept component does not start again";

  // Loading the same scene again rebuilds it; the kept node still stays.
  engine.loadSceneNow(1);
  EXPECT_EQ(scene.findAll<Recorder>().size(), 2u);
  EXPECT_TRUE(keeperRef.present());
}

TEST_F(Scenes, AnUnknownBuildIndexSaysSoAndChangesNothing) {
  engine.loadSceneNow(0);
  testing::internal::CaptureStderr();
  engine.loadSceneNow(7);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("7"), std::string::npos) << err;
  EXPECT_EQ(scene.buildIndex(), 0);
  EXPECT_NE(scene.find("boot"), nullptr);
  EXPECT_FALSE(engine.hasScene(7));
  EXPECT_TRUE(engine.hasScene(1));
}

struct Bag : engine::Component {
  std::vector<int> items;
};

TEST_F(CoreTest, EachCopyOfATemplateIsAFreshTreeSharingNothing) {
  int built = 0;
  engine::NodeTemplate tmpl{"enemy", [&built](engine::Node& root) {
                              ++built;
                              root.addComponent<Bag>()->items = {1};
                              root.setLocalPosition({0, 1, 0});
                              root.scene().createNode("arm", &root)->addComponent<Bag>();
                            }};
  ASSERT_TRUE(tmpl.valid());
  engine::Node* holder = scene.createNode("holder");
  engine::Node* one = tmpl.instantiate(scene, holder);
  engine::Node* two = tmpl.instantiate(scene);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(one->name(), "enemy");
  EXPECT_EQ(one->parent(), holder);
  EXPECT_EQ(two->parent(), &scene.root());

  one->getComponent<Bag>()->items.push_back(2);
  one->setLocalPosition({5, 5, 5});
  one->findChild("arm")->setName("left arm");
  EXPECT_EQ(two->getComponent<Bag>()->items, std::vector<int>{1});
  EXPECT_EQ(two->localPosition(), glm::vec3(0, 1, 0));
  EXPECT_NE(two->findChild("arm"), nullptr);
  EXPECT_NE(one->getComponentInChildren<Bag>(), two->getComponentInChildren<Bag>());

  Ref<engine::Node> twoRef(two);
  scene.destroy(one);
  engine.frame(1.0 / 60);
  EXPECT_TRUE(twoRef.present());
  EXPECT_EQ(scene.findAll<Bag>().size(), 2u);
}

}  // namespace
