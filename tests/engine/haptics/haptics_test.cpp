#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/haptics/haptics.h"

namespace {

using namespace engine;

// Plays from inside the frame, as game components do.
class Buzzer : public Component {
public:
  std::vector<std::function<void(Haptics&)>> plan;  // one entry per frame
  void update() override {
    const auto i = static_cast<std::size_t>(time().frameCount) - 1;  // frame 1 is the first
    if (i < plan.size()) plan[i](engine().system<Haptics>());
  }
};

TEST(Haptics, RecordsEveryEffectWithTheFrameThatPlayedItByDefault) {
  Engine engine;
  auto* buzzer = engine.scene().createNode("Buzzer")->addComponent<Buzzer>();
  buzzer->plan = {[](Haptics& h) { h.play(HapticPreset::LightImpact); },
                  [](Haptics&) {},
                  [](Haptics& h) {
                    h.vibrate(30);
                    h.play(HapticPreset::Failure);
                  },
                  [](Haptics& h) { h.vibrate(0); }};
  for (int i = 0; i < 6; ++i) engine.frame(1.0 / 60);
  RecordingHaptics* rec = engine.system<Haptics>().recording();
  ASSERT_NE(rec, nullptr);
  const std::vector<HapticEffect> expected{
      {HapticEffect::Kind::Preset, HapticPreset::LightImpact, 0, 1},
      {HapticEffect::Kind::Vibrate, HapticPreset::LightImpact, 30, 3},
      {HapticEffect::Kind::Preset, HapticPreset::Failure, 0, 3},
  };
  EXPECT_EQ(rec->played(), expected);
  std::vector<std::string> names;
  for (const auto& e : rec->played()) names.push_back(describe(e));
  EXPECT_EQ(names, (std::vector<std::string>{"LightImpact", "vibrate 30ms", "Failure"}));
}

// A long headless run plays thousands: the record keeps the latest, and listeners still hear all.
TEST(Haptics, TheRecordKeepsTheLatestEffectsOnlyWhileListenersHearEveryOne) {
  Engine engine;
  Haptics& haptics = engine.system<Haptics>();
  std::size_t heard = 0;
  auto sub = haptics.onPlayed.listen([&](const HapticEffect&) { ++heard; });
  const int plays = static_cast<int>(RecordingHaptics::kKept) + 500;
  for (int ms = 1; ms <= plays; ++ms) haptics.vibrate(ms);
  const auto& kept = haptics.recording()->played();
  ASSERT_EQ(kept.size(), RecordingHaptics::kKept);
  EXPECT_EQ(kept.front().milliseconds, plays - static_cast<int>(RecordingHaptics::kKept) + 1);
  EXPECT_EQ(kept.back().milliseconds, plays);
  EXPECT_EQ(heard, static_cast<std::size_t>(plays));
}

TEST(Haptics, ListenersHearEveryEffectWhateverTheBackend) {
  Engine engine;
  Haptics& haptics = engine.system<Haptics>();
  struct Silent : HapticBackend {
    int* count;
    explicit Silent(int* c) : count(c) {}
    void play(const HapticEffect&) override { ++*count; }
  };
  int played = 0;
  haptics.setBackend(std::make_unique<Silent>(&played));
  EXPECT_EQ(haptics.recording(), nullptr);
  std::vector<std::string> heard;
  auto sub = haptics.onPlayed.listen([&](const HapticEffect& e) { heard.push_back(describe(e)); });
  haptics.vibrate(30);
  haptics.play(HapticPreset::LightImpact);
  EXPECT_EQ(played, 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"vibrate 30ms", "LightImpact"}));
  haptics.setBackend(nullptr);  // back to recording, starting empty
  ASSERT_NE(haptics.recording(), nullptr);
  EXPECT_TRUE(haptics.recording()->played().empty());
}

TEST(Haptics, PresetsAreAShortLightTickAndALongStrongBuzz) {
  const Rumble light = rumbleOf({HapticEffect::Kind::Preset, HapticPreset::LightImpact});
  const Rumble failure = rumbleOf({HapticEffect::Kind::Preset, HapticPreset::Failure});
  const Rumble raw = rumbleOf({HapticEffect::Kind::Vibrate, HapticPreset::LightImpact, 30});
  EXPECT_LT(light.strength, failure.strength);
  EXPECT_LT(light.milliseconds, failure.milliseconds);
  EXPECT_EQ(raw.milliseconds, 30);
}

}  // namespace
