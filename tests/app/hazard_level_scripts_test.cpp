// The shipped levels of each fighting kind and hazard, played headless from their scripts: each is won,
// the character never dies, and the trace holds what a designer looks for in that kind, and hears.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/content/level/level_reader.h"

namespace {

using Events = std::vector<nlohmann::json>;

Events play(const std::string& level) {
  app::Options o;
  o.headless = true;
  o.frames = 3600;  // 60 s: every script, with the bot after it on the later yards, wins well inside it
  o.level = level;
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/" + level + "_win.jsonl";
  o.savePath = testing::TempDir() + "quorral_" + level + "_progress";
  std::filesystem::remove(o.savePath);  // a fresh save: settings left by an earlier run (sound off) would change what is heard
  o.untilEvent = "Level.OnLevelCompleted";  // the win ends the run; the trace stays in memory
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

std::vector<nlohmann::json> all(const Events& events, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == name) out.push_back(e);
  return out;
}

// The records of the first yard's gunners (Gunner 1 to 3) and their bullets, by the field naming them.
std::vector<nlohmann::json> firstYard(std::vector<nlohmann::json> records, const char* field) {
  std::erase_if(records, [&](const nlohmann::json& r) {
    const std::string name = r[field];
    return !(name.starts_with("Gunner 1") || name.starts_with("Gunner 2") || name.starts_with("Gunner 3"));
  });
  return records;
}

// The level as its file describes it: what the trace must show, whatever a designer puts in it.
Quorral::content::LevelDescription described(const std::string& level) {
  Quorral::content::ArchetypeShelf archetypes;
  engine::Problems problems;
  auto read = Quorral::content::readLevel(Quorral::content::levelPath(level), archetypes, problems);
  EXPECT_TRUE(read) << problems.text();
  return read.value_or(Quorral::content::LevelDescription{});
}

// The names of the killed enemies, in order.
std::vector<std::string> killed(const Events& events) {
  std::vector<std::string> out;
  for (const auto& e : all(events, "Enemy.OnKilled")) out.push_back(e["enemy"]);
  return out;
}

// How many nodes of the level's scene record (the one after its load) are of that kind.
int built(const Events& events, const std::string& kind) {
  bool loaded = false;
  for (const auto& e : events) {
    loaded = loaded || e["event"] == "LevelManager.OnLevelLoaded";
    if (!loaded || e["event"] != "scene") continue;
    int n = 0;
    for (const auto& node : e["nodes"]) n += node["kind"] == kind;
    return n;
  }
  return -1;
}

// How many times a sound was played.
int played(const Events& events, const std::string& sound) {
  int n = 0;
  for (const auto& e : all(events, "Audio.Played")) n += e["sound"] == sound;
  return n;
}

struct LevelScript {
  const char* level;
  std::function<void(const Events&)> check;  // the kind's own records
};

std::ostream& operator<<(std::ostream& os, const LevelScript& s) { return os << s.level; }

class HazardLevel : public testing::TestWithParam<LevelScript> {};

TEST_P(HazardLevel, ItsScriptWinsItAndTheTraceShowsTheKindAtWork) {
  const Events events = play(GetParam().level);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(all(events, "Level.OnLevelCompleted").size(), 1u);
  EXPECT_TRUE(all(events, "Character.OnKilled").empty());
  EXPECT_TRUE(all(events, "Level.OnLevelLosing").empty());
  EXPECT_EQ(events.back()["reason"], "until Level.OnLevelCompleted");
  GetParam().check(events);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, HazardLevel,
    testing::Values(
        LevelScript{"level_walkers",
                    [](const Events& e) {
                      EXPECT_EQ(built(e, "MovingEnemy"), static_cast<int>(described("level_walkers").walkers.size()));
                      auto k = killed(e);
                      for (const char* w : {"Walker 1", "Walker 2", "Walker 3", "Walker 4"})
                        EXPECT_EQ(std::count(k.begin(), k.end(), w), 1) << w;
                    }},
        LevelScript{"level_chasers",
                    [](const Events& e) {
                      const auto d = described("level_chasers");
                      EXPECT_EQ(built(e, "TargetingMovingEnemy"), static_cast<int>(d.chasers.size()));
                      EXPECT_EQ(killed(e).size(), d.chasers.size() + d.walkers.size() + d.enemies.size());
                    }},
        LevelScript{"level_gunners",
                    [](const Events& e) {
                      EXPECT_EQ(built(e, "StaticEnemy"), static_cast<int>(described("level_gunners").gunners.size()));
                      EXPECT_FALSE(all(e, "StaticEnemy.OnWarning").empty());
                      // In the scripted first yard the far gunner's first shot falls short, bounces and
                      // sticks in the ground.
                      auto launched = firstYard(all(e, "Bullet.Launched"), "by");
                      ASSERT_EQ(launched.size(), 1u);
                      EXPECT_EQ(launched[0]["by"], "Gunner 3");
                      EXPECT_EQ(firstYard(all(e, "Bullet.Bounced"), "bullet").size(), 2u);
                      auto stuck = firstYard(all(e, "Bullet.Stuck"), "bullet");
                      ASSERT_EQ(stuck.size(), 1u);
                      EXPECT_EQ(stuck[0]["on"], "Ground");
                      EXPECT_TRUE(all(e, "Bullet.HitCharacter").empty());
                      for (const char* sound : {"gunner_warning", "gunner_shot", "bullet_bounce"}) EXPECT_GT(played(e, sound), 0) << sound;
                    }},
        LevelScript{"level_bombs",
                    [](const Events& e) {
                      // Every bomb goes off once, each chain set off by one blow.
                      std::map<std::string, int> blasts;
                      std::vector<std::string> knocked;
                      for (const auto& b : all(e, "Bomb.Exploded")) {
                        ++blasts[b["bomb"]];
                        for (const auto& n : b["knockedDown"]) knocked.push_back(n);
                      }
                      std::map<std::string, int> once;
                      for (const auto& bomb : described("level_bombs").bombs) once[bomb.name] = 1;
                      EXPECT_EQ(blasts, once);
                      // The scripted first yard: the chain takes the three, the pair the chaser.
                      std::erase_if(knocked, [](const std::string& n) {
                        return n != "Chaser 1" && n != "Enemy 1" && n != "Enemy 2" && n != "Enemy 3" && n != "Enemy 4";
                      });
                      std::sort(knocked.begin(), knocked.end());
                      EXPECT_EQ(knocked, (std::vector<std::string>{"Chaser 1", "Enemy 1", "Enemy 2", "Enemy 3"}));
                      // Each bomb's fuse sputters from the level's start; the blasts are heard.
                      EXPECT_GE(played(e, "bomb_fuse"), 13);
                      EXPECT_GT(played(e, "bomb_blast"), 0);
                    }},
        LevelScript{"level_boss",
                    [](const Events& e) {
                      EXPECT_EQ(built(e, "BossStaticEnemy"), static_cast<int>(described("level_boss").bosses.size()));
                      // The first boss: hits counted one by one up to its health, each naming its blow:
                      // its two bombs once each, the rest by what struck it.
                      int hits = 0, health = 0;
                      std::map<std::string, int> bombs;
                      for (const auto& h : all(e, "BossStaticEnemy.OnHit")) {
                        if (h["enemy"] != "Boss") continue;
                        EXPECT_EQ(h["hits"], ++hits);
                        health = h["health"];
                        if (h["cause"] == "bomb") ++bombs[h["by"]];
                        else EXPECT_TRUE(h.contains("by")) << h.dump();
                      }
                      EXPECT_EQ(hits, health);
                      EXPECT_EQ(bombs, (std::map<std::string, int>{{"Bomb 1", 1}, {"Bomb 2", 1}}));
                      auto k = killed(e);
                      EXPECT_EQ(std::count(k.begin(), k.end(), "Boss"), 1);
                      EXPECT_EQ(std::count(k.begin(), k.end(), "Boss 2"), 1);
                      std::map<std::string, int> blasts;
                      for (const auto& b : all(e, "Bomb.Exploded")) ++blasts[b["bomb"]];
                      EXPECT_EQ(blasts["Bomb 1"], 1);
                      EXPECT_EQ(blasts["Bomb 2"], 1);
                      EXPECT_GT(played(e, "boss_hit"), 0);
                      EXPECT_GT(played(e, "boss_fall"), 0);
                    }},
        LevelScript{"level_helicopter",
                    [](const Events& e) {
                      // The first yard's helicopter (the second yard has its own).
                      auto first = [](std::vector<nlohmann::json> v) {
                        std::erase_if(v, [](const nlohmann::json& r) { return r["helicopter"] != "Helicopter"; });
                        return v;
                      };
                      auto started = first(all(e, "HelicopterAction.OnRouteStarted"));
                      auto returning = first(all(e, "HelicopterAction.OnReturning"));
                      ASSERT_EQ(started.size(), 1u);
                      ASSERT_EQ(returning.size(), 1u);
                      // It loops while the yard's encounter lasts and turns for home with its last death.
                      double lastOfYard = 0;
                      for (const auto& k : all(e, "Enemy.OnKilled"))
                        if (k["enemy"] == "Enemy 4") lastOfYard = k["t"];
                      EXPECT_LT(started[0]["t"].get<double>(), lastOfYard);
                      EXPECT_EQ(returning[0]["t"].get<double>(), lastOfYard);
                      EXPECT_GE(played(e, "helicopter_rotor"), 3);  // each of the three, from the level's start
                    }}),
    [](const testing::TestParamInfo<LevelScript>& info) { return std::string(info.param.level); });

}  // namespace
