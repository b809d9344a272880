// Every shipped sound reads cleanly and synthesises to the samples it did when it was tuned: a hash
// per file, so a change to a sound, or to the synthesiser, is a decision made here; rendered in parts,
// the same samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/sound.h"
#include "engine/audio/synth.h"

namespace {

// Sound: the hash of its samples (engine::sampleHash) and how many there are.
const std::map<std::string, std::pair<std::string, std::size_t>> kShipped = {
    {"body_land", {"81db8a9ba87976ba", 5292}},
    {"bomb_blast", {"f4f28d1ab4d61b81", 39690}},
    {"bomb_fuse", {"7c48e2f2571bc170", 44100}},
    {"bonus_hit", {"b484d078141b494d", 30870}},
    {"bonus_miss", {"a53608cffb96ef4b", 24255}},
    {"boss_fall", {"6e54571bda5d0d3c", 39690}},
    {"boss_hit", {"5e26a93bdfeec80f", 13230}},
    {"bullet_bounce", {"b36cc4967c627c34", 6615}},
    {"button_tap", {"ea5e3aad257d0978", 1544}},
    {"coin_fly", {"6c3ca74bca2e1a2f", 1764}},
    {"coin_land", {"c9ff9b600d381d54", 4851}},
    {"defeat", {"6b3b4dd5af5e422a", 79380}},
    {"enemy_killed", {"b4c83f35baaf7ae6", 9261}},
    {"gunner_shot", {"6e38d91845f1ee0d", 3528}},
    {"gunner_warning", {"c63870de3300ad69", 9702}},
    {"helicopter_rotor", {"3028534d45022ab4", 44100}},
    {"impact", {"dea010eea0be5b55", 6174}},
    {"lasso_catch", {"e23763e0f45a7a0c", 2205}},
    {"lasso_release", {"9ebf35ff1980f5d3", 13230}},
    {"lasso_swing", {"c40eb9ed055dec62", 44100}},
    {"lasso_throw", {"666fe1dc332e4422", 10584}},
    {"music_level", {"53610150dfdd7e5c", 330750}},
    {"music_menu", {"dd6400f183c80ce9", 441000}},
    {"switch_toggle", {"267373e3c929fca0", 3087}},
    {"tutorial_hint", {"2ca8c6ff8d3565a8", 14553}},
    {"victory", {"55c48244ee6e4707", 61740}}};

TEST(ShippedSounds, EachReadsAndSynthesisesToItsKnownSamples) {
  const std::filesystem::path folder = std::filesystem::path(QUORRAL_DATA_DIR) / "sounds";
  std::map<std::string, std::pair<std::string, std::size_t>> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    engine::Problems problems;
    auto sound = engine::loadSoundFile(entry.path().string(), problems);
    ASSERT_TRUE(sound) << problems.text();
    const auto samples = engine::synthesize(sound->synth);
    found[sound->name] = {engine::sampleHash(samples), samples.size()};
    engine::SynthesisRun parts(sound->synth);  // as a start-up spread over time renders it
    while (parts.step(4096)) {
    }
    EXPECT_EQ(parts.take(), samples) << sound->name << ", rendered in parts";
  }
  std::string table;  // what the table would be now, to paste in once the change is meant
  for (const auto& [name, known] : found)
    table += "    {\"" + name + "\", {\"" + known.first + "\", " + std::to_string(known.second) + "}},\n";
  EXPECT_EQ(found, kShipped) << table;
}

}  // namespace
