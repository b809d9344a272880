// What a lost level shows, in its order: a close gunner shoots the character at its stop. In the frame
// of the loss the level manager reports it, the screen flashes red, the game window goes and the
// failure buzz plays; the camera holds still and then pushes in with its shake; the red fades; the
// losing window comes after its delay; the time scale is never touched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/session.h"
#include "engine/render/camera.h"
#include "game/camera/camera_controller.h"
#include "game/content/feedback_archetype.h"
#include "game/content/data_folder.h"
#include "game/feedback/screen_flash.h"
#include "game/ui/losing_window.h"

namespace {

const char* const SHOT_AT_ONCE = R"({
  "format": "quorral-level", "version": 1,
  "scenery": [ { "name": "Ground", "position": [0, -0.5, -6], "size": [24, 1, 30] } ],
  "enemies": [ { "name": "Gunner", "kind": "gunner", "position": [0, 0, -4], "shootDeviation": 0 } ],
  "waypoints": [ { "name": "Start", "position": [0, 0, 2], "targetEnemies": ["Gunner"] },
                 { "name": "Stop", "position": [0, 0, 0] }, { "name": "End", "position": [0, 0, -8] } ]
})";

struct Frame {
  long long number = 0;
  bool cameraActive = false;
  glm::vec3 camera{0};
  float flash = 0;
  bool losingShown = false;
  float timeScale = 1;
};

TEST(LossFeedback, TheLossIsShownInItsOrderWithoutTouchingTheTimeScale) {
  const std::string level = testing::TempDir() + "loss_feedback_level.json";
  std::ofstream(level) << SHOT_AT_ONCE;
  const std::string script = testing::TempDir() + "loss_feedback_script.jsonl";
  std::ofstream(script) << R"({"frame": 12, "tap": "StartButton"})" << "\n";
  app::Options o;
  o.headless = true;
  o.frames = 60 * 8;
  o.level = level;
  o.inputPath = script;
  o.savePath = testing::TempDir() + "quorral_loss_feedback";
  std::filesystem::remove(o.savePath);
  o.untilEvent = "never";
  app::Session session(o);
  engine::Problems prepared;
  ASSERT_TRUE(session.prepare(prepared)) << prepared.text();
  std::vector<Frame> frames;
  session.timeFrames([&](long long number, double, double) {
    engine::Scene& scene = session.engine().scene();
    Frame f{number};
    f.timeScale = session.engine().time().timeScale;
    if (auto cams = scene.findAll<Quorral::CameraController>(); !cams.empty() && cams.front()->Camera()) {
      f.cameraActive = cams.front()->Active();
      f.camera = cams.front()->Camera()->node().position();
    }
    if (auto flashes = scene.findAll<Quorral::ScreenFlash>(); !flashes.empty()) f.flash = flashes.front()->Opacity();
    if (auto windows = scene.findAll<Quorral::LosingWindow>(); !windows.empty()) f.losingShown = windows.front()->IsShown();
    frames.push_back(f);
  });
  ASSERT_EQ(session.runHeadless(), 0);
  const auto& events = session.trace()->events();

  // The loss's frame and the records in it, in order.
  long long lost = -1;
  for (const auto& e : events)
    if (e["event"] == "Level.OnLevelLosing") {
      lost = e["frame"];
      break;
    }
  ASSERT_GT(lost, 0) << "the gunner never shot the character";
  std::vector<std::string> inFrame;
  for (const auto& e : events) {
    if (e["frame"] != lost) continue;
    std::string n = e["event"];
    if (n == "Haptics.Played") n += " " + e["effect"].get<std::string>();
    if (n == "GameFeedback.OnShown") n += " " + e["kind"].get<std::string>();
    if (n == "GameWindow.OnEnableAll" || n == "LosingWindow.OnEnableAll") n += e["value"].get<bool>() ? " true" : " false";
    for (const char* wanted : {"Level.OnLevelLosing", "LevelManager.OnLevelNotPassed", "GameFeedback.OnShown loss flash",
                               "GameWindow.OnEnableAll false", "Haptics.Played Failure"})
      if (n == wanted) inFrame.push_back(n);
  }
  EXPECT_EQ(inFrame, (std::vector<std::string>{"Level.OnLevelLosing", "LevelManager.OnLevelNotPassed",
                                               "GameFeedback.OnShown loss flash", "GameWindow.OnEnableAll false",
                                               "Haptics.Played Failure"}));

  // Frame by frame after it, timed by the shipped tuning.
  engine::Problems problems;
  const auto tuning = Quorral::content::loadFeedbackArchetype(Quorral::content::dataPath("archetypes/feedback.json"), problems);
  ASSERT_TRUE(tuning) << problems.text();
  auto at = [&](double seconds) -> const Frame& {
    const auto i = static_cast<std::size_t>(lost - 1 + static_cast<long long>(seconds * 60 + 0.5));
    return frames.at(std::min(i, frames.size() - 1));
  };
  const Frame& loss = at(0);
  EXPECT_FALSE(loss.cameraActive) << "the camera is frozen in the loss's frame";
  EXPECT_GT(loss.flash, 0) << "the red is up at once";
  EXPECT_LT(glm::distance(at(0.03).camera, loss.camera), 1e-4f) << "the camera holds still before its shake";
  EXPECT_GT(glm::distance(at(0.6).camera, loss.camera), 3.0f) << "then pushes in toward the character";
  EXPECT_GT(at(tuning->feedback.lossFlash.rise).flash, at(tuning->feedback.lossFlash.rise + 0.4).flash) << "the red fades";
  EXPECT_EQ(at(tuning->feedback.lossFlash.rise + tuning->feedback.lossFlash.fade + 0.05).flash, 0.0f) << "and is gone";
  EXPECT_FALSE(at(tuning->timing.losingDelay - 0.05).losingShown) << "the losing window waits for its delay";
  EXPECT_TRUE(at(tuning->timing.losingDelay + 0.05).losingShown);
  for (long long f = lost; f < lost + 120 && f <= static_cast<long long>(frames.size()); ++f)
    EXPECT_EQ(frames[static_cast<std::size_t>(f - 1)].timeScale, 1.0f) << "frame " << f;
  for (const auto& e : events)
    if (e["frame"] >= lost) EXPECT_NE(e["event"], "Time.TimeScale");
}

}  // namespace
