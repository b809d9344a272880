// The start-up queue: steps run in order, a step's own additions straight after it, and the first
// failure ends the start-up with nothing after it run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/startup.h"

namespace {

struct Case {
  const char* name;
  std::string failing;       // the step that returns false ("" none)
  bool ok;
  std::vector<std::string> ran;
};

class StartupQueue : public testing::TestWithParam<Case> {};

TEST_P(StartupQueue, RunsStepsInOrderWithEachStepsAdditionsStraightAfterIt) {
  const Case& c = GetParam();
  engine::Startup startup;
  std::vector<std::string> ran;
  auto step = [&](const std::string& name) {
    return [&, name] {
      ran.push_back(name);
      return name != c.failing;
    };
  };
  startup.add("index", [&] {
    ran.push_back("index");
    startup.add("a", step("a"));
    startup.add("b", [&] {
      ran.push_back("b");
      startup.add("b1", step("b1"));
      return c.failing != "b";
    });
    startup.add("c", step("c"));
    return true;
  });
  startup.add("scene", step("scene"));
  EXPECT_EQ(startup.runAll(), c.ok);
  EXPECT_EQ(ran, c.ran);
  EXPECT_TRUE(startup.done());
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupQueue,
                         testing::Values(Case{"AllRun", "", true, {"index", "a", "b", "b1", "c", "scene"}},
                                         Case{"AStepFails", "a", false, {"index", "a"}},
                                         Case{"AStepThatQueuedMoreFails", "b", false, {"index", "a", "b"}},
                                         Case{"TheLastFails", "scene", false, {"index", "a", "b", "b1", "c", "scene"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Startup, CountsWhatRanAndWhatIsLeftForALoadingView) {
  engine::Startup startup;
  for (const char* name : {"one", "two", "three"}) startup.add(name, [] { return true; });
  EXPECT_EQ(startup.left(), 3u);
  ASSERT_TRUE(startup.runNext());
  EXPECT_EQ(startup.lastName(), "one");
  EXPECT_EQ(startup.ran(), 1u);
  EXPECT_EQ(startup.left(), 2u);
}

}  // namespace
